#include "windows/designer/print_wiring.h"

#include <QAction>

#include "print/printer.h"
#include "windows/designer/freq_graph.h"

namespace vantor::windows {

void ConnectPrintCommands(Freq_Graph& designer, std::function<files::FieldTexts()> fieldTexts) {
    Freq_Graph* window = &designer;
    QObject::connect(
        designer.Print_Report, &QAction::triggered, window,
        [window, fieldTexts = std::move(fieldTexts)] {
            const files::FieldTexts fields = fieldTexts ? fieldTexts() : files::FieldTexts{};
            // The report prints the view the graph shows, with the
            // measurement laid over it as on the screen.
            const print::ReportOutcome outcome = print::Print_Report(
                window, fields, window->State(), window->ChartedBoxes(), window->CurrentView(),
                window->Details(), window->Measurement().Layer(window->State()));
            // The printed curve pass rewrites the f3 labels, as a redraw
            // does; the screen graph stays as it is.
            window->ApplyF3Captions(outcome.captions);
        });
    QObject::connect(designer.Print_Form, &QAction::triggered, window, [window] {
        QWidget* client = window->centralWidget() != nullptr ? window->centralWidget() : window;
        print::Print_Form(client);
    });
}

}  // namespace vantor::windows
