// Box Type: the enclosure type of a user box (closed, vented, passive radiator, fourth-
// or sixth-order bandpass) and the parameters of that type, beside the box's volume and
// tuning as its panel shows them, with the box's f3 and the figures of its type.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QString>
#include <array>
#include <optional>

#include "core/box_types.h"
#include "core/design_state.h"
#include "platform/design_events.h"
#include "platform/services.h"
#include "windows/tools/tool_window.h"

class QShowEvent;

namespace vantor::windows {

// The types the window offers, in the order of its list.
using core::BoxTypeChoice;

class BoxTypeWindow : public ToolWindow {
    Q_OBJECT

public:
    // The window edits the type settings, the volume and the tuning of the user boxes of
    // `state`, and follows the design while shown, as `events` tell of its changes.
    BoxTypeWindow(QWidget* parent, core::DesignState& state, platform::Services& services,
                  const platform::DesignEvents& events);
    ~BoxTypeWindow() override;
    BoxTypeWindow(const BoxTypeWindow&) = delete;
    BoxTypeWindow& operator=(const BoxTypeWindow&) = delete;

    // The user box shown (1 to 4).
    int Slot() const;
    // Shows user box `slot`; anything outside 1 to 4 leaves the box shown as it is.
    void ShowBox(int slot);
    // Shows the box as the design holds it now (also done on showing).
    void Refresh();
    // Closing (Esc, Close, the title bar) commits a value being typed first; one that is
    // refused keeps the window open.
    void reject() override;

signals:
    // The window changed user box `slot` in the design: its type or a setting of its
    // type, its volume or its tuning. The design is marked changed; whoever shows the
    // box (the designer's panel, the graph) shows it again.
    void boxChanged(int slot);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The typed values, in the order of the window.
    enum class Field {
        Vb,
        Fb,
        RadiatorSd,
        RadiatorVas,
        RadiatorFs,
        RadiatorQms,
        RadiatorXmax,
        RadiatorCount,
        RadiatorMass,
        Front,
        RearFb,
        RearPortDiameter
    };
    static constexpr std::size_t FieldCount = 12;
    struct Row {
        Field field = Field::Vb;
        QLabel* label = nullptr;
        QLineEdit* text = nullptr;
    };

    void CreateRow(Field field, const QString& caption, int top, const QString& help);
    Row& RowOf(Field field) { return rows_.at(static_cast<std::size_t>(field)); }
    // The type the window shows for the box: the design's, or Vented while a closed box
    // waits for its tuning.
    BoxTypeChoice ShownChoice() const;
    void TypeChosen(int index);
    // Commits a row as the user leaves it or presses Enter: a value typed is checked and
    // goes into the design, or is refused with a message naming the field and the row
    // shows the design's value again. Returns false for a refusal.
    bool CommitRow(Row& row, bool keepFocus);
    std::optional<core::BoxRefusal> Refusal(Field field, double value) const;
    // Puts an accepted value into the design.
    void Apply(Field field, double value);
    // The text of a row for the design's value; empty for a figure not given yet.
    QString StoredText(Field field) const;
    void ShowRows(BoxTypeChoice choice);
    void ShowResults(BoxTypeChoice choice);
    // Why the box cannot be computed (or, for a closed box made vented, that it waits
    // for its tuning); empty when it can.
    QString Note(BoxTypeChoice choice) const;
    // The box changed: marked changed, told, shown again.
    void Changed();
    Row* FocusedRow();

    core::DesignState& state_;

    QSpinBox* box_ = nullptr;
    QComboBox* type_ = nullptr;
    std::array<Row, FieldCount> rows_{};
    QLabel* f3Text_ = nullptr;
    QLabel* f3HighText_ = nullptr;
    QLabel* peakText_ = nullptr;
    QLabel* massText_ = nullptr;
    QLabel* highestText_ = nullptr;
    QLabel* noteText_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    // A closed box for which Vented was chosen: it stays closed until a tuning is typed.
    bool awaitingTuning_ = false;
    // The window is filling its controls: their change handlers change nothing.
    bool refreshing_ = false;
};

}  // namespace vantor::windows
