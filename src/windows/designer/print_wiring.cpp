#include "windows/designer/print_wiring.h"

#include "print/printer.h"

namespace vantor::windows {

void PrintFromDesigner(DesignerWindow& designer, DesignerWindow::PrintKind kind,
                       const files::FieldTexts& fieldTexts) {
    if (kind == DesignerWindow::PrintKind::Form) {
        QWidget* client =
            designer.centralWidget() != nullptr ? designer.centralWidget() : &designer;
        print::Print_Form(designer.Services(), client);
        return;
    }
    // The report prints the view the graph shows, with the measurement laid over it as on
    // the screen.
    const print::ReportOutcome outcome = print::Print_Report(
        designer.Services(), &designer, fieldTexts, designer.State(), designer.ChartedBoxes(),
        designer.CurrentView(), designer.Details(), designer.Measurement().Layer(designer.State()));
    // The printed curve pass rewrites the f3 labels, as a redraw does; the screen graph
    // stays as it is.
    designer.ApplyF3Captions(outcome.captions);
}

}  // namespace vantor::windows
