// What the designer's "&Print" menu prints: "Report" prints the one-page report with the
// main window's field texts and shows the f3 captions of its curve pass in the designer's
// labels; "Form" prints a picture of the designer's client area.
#pragma once

#include "files/design_file.h"
#include "windows/designer/designer_window.h"

namespace vantor::windows {

// Prints what `kind` names for `designer`; `fieldTexts` are the main window's seven
// fields as they stand when the command is chosen (the Form does not use them).
void PrintFromDesigner(DesignerWindow& designer, DesignerWindow::PrintKind kind,
                       const files::FieldTexts& fieldTexts);

}  // namespace vantor::windows
