// The Driver Details window: the optional details of the driver beyond fs, Qts and Vas
// (Re, Le, Bl, Sd, Xmax, Pe, Qes, the drive level, Qms, Mms, Cms and Rms) and the two
// figures that only follow from them (Vd and EBP). Modeless; each field commits on
// leaving it like the main window's parameter fields, an empty field meaning "no value".
// An empty field whose value follows from the others shows it in grey, read-only, until
// what it came from is cleared.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <array>
#include <functional>
#include <optional>

#include "core/design_state.h"
#include "core/driver_details.h"
#include "core/driver_parameters.h"
#include "platform/design_events.h"
#include "platform/services.h"
#include "platform/ss_panel.h"

namespace vantor::windows {

class DriverDetailsWindow : public QDialog {
    Q_OBJECT

public:
    // Shows the stored details at once. The window edits `details` in place and marks
    // `state` changed; it announces a changed detail through `events`, and its Qes
    // warning follows the driver through them; its beeps, message boxes and focus moves
    // go through `services`. All four outlive it.
    DriverDetailsWindow(core::DesignState& state, core::DriverDetails& details,
                        platform::DesignEvents& events, platform::Services& services,
                        QWidget* parent = nullptr);
    ~DriverDetailsWindow() override;
    DriverDetailsWindow(const DriverDetailsWindow&) = delete;
    DriverDetailsWindow& operator=(const DriverDetailsWindow&) = delete;

    // Shows the stored values again (after a file was loaded or a new speaker begun) and
    // the Qes warning for them. Leaves DataChanged as it was.
    void Refresh();

    // fs, Qts and Vas as the user gave them (0: not given), which the derived values and
    // the refusals start from. Without a source they are the design state's; the main
    // window gives the values typed into its fields, leaving out those it derived.
    using GivenBoxParameters = std::function<std::array<double, 3>()>;
    void SetGivenBoxParameters(GivenBoxParameters given);

    // The rows: the twelve details in field order, then Vd and EBP.
    static constexpr std::size_t RowCount = core::DetailFieldCount + 2;

signals:
    // A detail's stored value changed (the designer redraws).
    void detailsChanged();

protected:
    // Esc and the close control: a value still being typed is committed first; a refused
    // one keeps the window open with the focus in its field.
    void reject() override;
    // Esc in a field closes the window (the numeric key filter would refuse it).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row {
        // The detail the row edits; none for Vd and EBP, which are only derived.
        std::optional<core::DetailField> field;
        // The parameter it shows; none for the drive level.
        std::optional<core::DriverParameter> parameter;
        QString help;
        // The relation a shown derived value came from ("Derived from Qes and Qms"),
        // empty while the field shows no derived value.
        QString derivedFrom;
        QLabel* label = nullptr;
        platform::SSPanel* panel = nullptr;
        QLineEdit* text = nullptr;
        QLabel* unit = nullptr;
    };

    void CreateControls();
    void BindField(Row& row, const QString& help);
    // Commits a field's text into the details; false when the value was refused.
    bool CommitField(Row& row, bool keepFocusInWindow);
    QString StoredText(const Row& row) const;
    std::array<double, 3> Given() const;
    // The derived values in the empty fields, and the warnings.
    void ShowDerived(const core::ParameterDerivation& derivation);
    void ShowHelp(const QString& text);
    Row* FocusedRow();

    Q_SLOT void UpdateWarning();

    core::DesignState& state_;
    core::DriverDetails& details_;
    platform::DesignEvents& events_;
    platform::Services& services_;

    platform::SSPanel* panel_ = nullptr;
    std::array<Row, RowCount> rows_{};
    GivenBoxParameters given_;
    QLabel* warning_ = nullptr;
    QPushButton* close_ = nullptr;
    QLabel* helpLine_ = nullptr;
};

}  // namespace vantor::windows
