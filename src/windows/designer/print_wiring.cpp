#include "windows/designer/print_wiring.h"

#include <QAction>

#include "platform/geometry.h"
#include "print/printer.h"
#include "windows/designer/freq_graph.h"

namespace vantor::windows {

namespace {

// The report prints the texts as the window shows them.
print::ReportFields ReportFieldsOf(const files::FieldTexts& texts) {
    using platform::FromStd;
    return {FromStd(texts.Model),   FromStd(texts.Manuf),   FromStd(texts.Desc),
            FromStd(texts.Serial),  FromStd(texts.fs_text), FromStd(texts.Qts_text),
            FromStd(texts.Vas_text)};
}

}  // namespace

void ConnectPrintCommands(Freq_Graph& designer, std::function<files::FieldTexts()> fieldTexts) {
    Freq_Graph* window = &designer;
    QObject::connect(designer.Print_Report, &QAction::triggered, window,
                     [window, fieldTexts = std::move(fieldTexts)] {
                         const print::ReportFields fields =
                             ReportFieldsOf(fieldTexts ? fieldTexts() : files::FieldTexts{});
                         // The report prints the view the graph shows, with the
                         // measurement laid over it as on the screen.
                         const print::ReportOutcome outcome = print::Print_Report(
                             window->services_, window, fields, window->State(),
                             window->ChartedBoxes(), window->CurrentView(), window->Details(),
                             window->Measurement().Layer(window->State()));
                         // The printed curve pass rewrites the f3 labels, as a redraw
                         // does; the screen graph stays as it is.
                         window->ApplyF3Captions(outcome.captions);
                     });
    QObject::connect(designer.Print_Form, &QAction::triggered, window, [window] {
        QWidget* client = window->centralWidget() != nullptr ? window->centralWidget() : window;
        print::Print_Form(window->services_, client);
    });
}

}  // namespace vantor::windows
