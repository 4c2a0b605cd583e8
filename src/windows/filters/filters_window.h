// Filters: the system in front of the boxes. The number of drivers and their wiring,
// the drive (the details' drive level in volts, or a power in watts), the amplifier's
// limit, and the chain of up to eight filters acting on the drive of every user box,
// with the chain's export for the DSP that builds it.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QString>
#include <QTableWidget>
#include <array>
#include <optional>
#include <string>

#include "core/design_state.h"
#include "core/driver_details.h"
#include "core/filters.h"
#include "platform/design_events.h"
#include "platform/services.h"
#include "windows/tools/tool_window.h"

class QShowEvent;

namespace vantor::windows {

class FiltersWindow : public ToolWindow {
    Q_OBJECT

public:
    // The window edits `state.system` and the drive level of `details` (when given;
    // without them it keeps a drive level of its own), and follows the design while
    // shown, as `events` tell of its changes.
    FiltersWindow(QWidget* parent, core::DesignState& state, core::DriverDetails* details,
                  platform::Services& services, const platform::DesignEvents& events);
    ~FiltersWindow() override;
    FiltersWindow(const FiltersWindow&) = delete;
    FiltersWindow& operator=(const FiltersWindow&) = delete;

    // Shows the system as the design holds it now (also done on showing). A value being
    // typed and the filter being edited stay as they are.
    void Refresh();
    // Closing commits a value being typed first; one that is refused keeps the window open.
    void reject() override;

signals:
    // The window changed the drivers, the wiring, the drive, the amplifier's limit or the
    // chain in the design, which is marked changed: the graph is drawn again.
    void systemChanged();
    // The window changed the details' drive level.
    void driveLevelChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The typed values of the system and of the filter being edited.
    enum class Field { Drivers, Drive, Limit, Order, Hz, Q, Gain, TargetHz, TargetQ, Rate };
    static constexpr std::size_t FieldCount = 10;
    struct Row {
        Field field = Field::Drivers;
        QLabel* label = nullptr;  // none for the drive, the limit and the rate
        QLineEdit* text = nullptr;
        QWidget* frame = nullptr;
    };

    QLineEdit* CreateTextField(Field field, const QString& name, int left, int top, int width,
                               const QString& help);
    QLabel* CreateFieldLabel(Field field, const QString& name, int left, int top, int width);
    Row& RowOf(Field field) { return rows_.at(static_cast<std::size_t>(field)); }
    Row* FocusedRow();

    // Why the text of a row cannot be taken, naming the field; empty when it can (an empty
    // filter field is looked at only when the filter is added or changed).
    std::string Refusal(Field field, const QString& text) const;
    // Commits a system row as the user leaves it or presses Enter, or checks a filter
    // row. Returns false for a refusal, which shows the design's value again.
    bool CommitRow(Row& row, bool keepFocus);
    void ApplySystem(Field field, double value);
    QString StoredText(Field field) const;

    void DriveChosen(int index);
    void LimitChosen(int index);
    void WiringChosen(int index);
    void SwitchChanged(bool on);

    // The filter of the editor, or why it cannot be made (the field to put right in
    // `refused`).
    core::FilterType EditedType() const;
    core::FilterParse EditedFilter(Field* refused) const;
    // The editor shows the fields of its type and their captions.
    void ShowEditorRows();
    void ShowInEditor(const core::Filter& filter);
    void AddFilter();
    void ChangeFilter();
    void RemoveFilter();
    void MoveFilter(int by);
    void FillTransform();
    void ExportFilters();

    int SelectedRow() const;
    void ShowChain(int select);
    // ShowChain, and the chosen filter in the editor.
    void ShowChosen(int select);
    void ShowSystemNote();
    // The system changed: marked changed, told, shown again.
    void Changed(bool driveLevel = false);

    core::DesignState& state_;
    core::DriverDetails ownDetails_;
    core::DriverDetails& details_;

    std::array<Row, FieldCount> rows_{};
    QComboBox* wiring_ = nullptr;
    QComboBox* drive_ = nullptr;
    QComboBox* limit_ = nullptr;
    QLabel* systemNote_ = nullptr;
    QCheckBox* on_ = nullptr;
    QTableWidget* table_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* up_ = nullptr;
    QPushButton* down_ = nullptr;
    QComboBox* type_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* change_ = nullptr;
    QSpinBox* transformBox_ = nullptr;
    QPushButton* transform_ = nullptr;
    QComboBox* format_ = nullptr;
    QPushButton* export_ = nullptr;
    QPushButton* close_ = nullptr;
    // The window is filling its controls: their change handlers change nothing.
    bool refreshing_ = false;
};

}  // namespace vantor::windows
