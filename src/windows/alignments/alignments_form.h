// The table of classic alignments for the driver of the design, from which a box can be
// put into one of the designer's user boxes.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <vector>

#include "core/alignments.h"
#include "core/design_state.h"
#include "windows/tools/tool_window.h"

namespace vantor::windows {

class AlignmentsForm : public ToolWindow {
    Q_OBJECT

public:
    AlignmentsForm(QWidget* parent, const core::DesignState& state, PutInBoxHook putInBox);

    // Recomputes the table from the driver in the design state (also done on showing).
    void Refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CurrentRowChanged();
    void PutInBox();

    const core::DesignState& state_;
    PutInBoxHook putInBox_;
    std::vector<core::AlignmentRow> rows_;

    QLabel* driverText_ = nullptr;
    QTableWidget* table_ = nullptr;
    QLabel* missingText_ = nullptr;
    PutInBoxRow putInBoxRow_;
};

}  // namespace vantor::windows
