// The Tolerances window: the spread of the driver's fs, Qts and Vas between units, each
// as ± percent from 0 to 50, an empty field meaning none. Modeless; each field commits on
// leaving it or on Enter; the designer draws the band of the nominal driver and the
// corners around every curve (core/tolerances.h).
#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>

#include "core/design_state.h"
#include "core/tolerances.h"
#include "platform/design_events.h"
#include "platform/services.h"
#include "platform/ss_panel.h"

namespace vantor::windows {

class TolerancesWindow : public QDialog {
    Q_OBJECT

public:
    // Shows the design's tolerances at once; edits `state.tolerances` in place and marks
    // the design changed. It follows a design replaced elsewhere (File > New, Open, a
    // driver put in) through `events`; its beeps, messages and focus moves go through
    // `services`. All three outlive it.
    TolerancesWindow(core::DesignState& state, platform::DesignEvents& events,
                     platform::Services& services, QWidget* parent = nullptr);
    ~TolerancesWindow() override;
    TolerancesWindow(const TolerancesWindow&) = delete;
    TolerancesWindow& operator=(const TolerancesWindow&) = delete;

    // Shows the stored tolerances again; leaves DataChanged as it was.
    void Refresh();

signals:
    // A tolerance's stored value changed (the designer redraws).
    void tolerancesChanged();

protected:
    // Esc and the close control: a value still being typed is committed first; a refused
    // one keeps the window open with the focus in its field.
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row {
        core::ToleranceField field{};
        QLabel* label = nullptr;
        platform::SSPanel* panel = nullptr;
        QLineEdit* text = nullptr;
        QLabel* unit = nullptr;
    };

    void CreateControls();
    void BindField(Row& row);
    // Commits a field's text into the tolerances; false when the value was refused.
    bool CommitField(Row& row, bool keepFocusInWindow);
    QString StoredText(core::ToleranceField field) const;
    Row* FocusedRow();

    core::DesignState& state_;
    platform::DesignEvents& events_;
    platform::Services& services_;

    platform::SSPanel* panel_ = nullptr;
    std::array<Row, 3> rows_{};
    QLabel* note_ = nullptr;
    QPushButton* close_ = nullptr;
};

}  // namespace vantor::windows
