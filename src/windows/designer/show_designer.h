// Opening the box designer from the main window: checks the driver parameters, computes
// the two alignment boxes, fills the designer from the design state and shows it.
#pragma once

#include <QLineEdit>
#include <QWidget>

#include "core/design_state.h"
#include "windows/designer/freq_graph.h"

namespace vantor::windows {

// The main window's fields that opening the designer reads or focuses.
struct DriverFields {
    QWidget* window = nullptr;  // shows the busy pointer meanwhile
    QLineEdit* Model = nullptr;
    QLineEdit* Manuf = nullptr;
    QLineEdit* Desc = nullptr;
    QLineEdit* fs_text = nullptr;
    QLineEdit* Qts_text = nullptr;
    QLineEdit* Vas_text = nullptr;
};

// Refuses a zero fs, Qts or Vas (focus into the last failing field of Vas, Qts, fs, and
// a beep); otherwise fills the designer and shows it with the focus in Vb_text(1), which
// draws the graph. DataChanged is left as it was.
void ShowDesigner(core::DesignState& state, const DriverFields& fields, Freq_Graph& designer);

}  // namespace vantor::windows
