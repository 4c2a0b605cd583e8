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

class AlignmentsWindow : public ToolWindow {
    Q_OBJECT

public:
    // The table follows the design while shown, as `events` tell of its changes.
    AlignmentsWindow(QWidget* parent, const core::DesignState& state, platform::Services& services,
                     const platform::DesignEvents& events);

    // Recomputes the table from the driver in the design state (also done on showing).
    void Refresh();

signals:
    // The user put the chosen box into user box `slot` (1 to 4): the volume in litres
    // and the tuning in Hz as the window shows them (0 Hz: closed).
    void boxPutIn(int slot, float vb, float fb);

protected:
    void showEvent(QShowEvent* event) override;

private:
    Q_SLOT void CurrentRowChanged();
    Q_SLOT void PutInBox();

    const core::DesignState& state_;
    std::vector<core::AlignmentRow> rows_;

    QLabel* driverText_ = nullptr;
    QTableWidget* table_ = nullptr;
    QLabel* missingText_ = nullptr;
    PutInBoxRow putInBoxRow_;
};

}  // namespace vantor::windows
