// The frame shared by the designer's tool windows: a modeless, fixed-size window over
// the designer with the designer's font and palette, Esc to close, a help line at the
// bottom, and the helpers that build its controls from twips.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStringList>
#include <QTableWidget>
#include <functional>
#include <vector>

#include "core/design_state.h"
#include "platform/design_events.h"
#include "platform/services.h"
#include "platform/ss_panel.h"

namespace vantor::windows {

// The row at the foot of a design aid that fills a user box.
struct PutInBoxRow {
    QSpinBox* boxNumber = nullptr;  // the user box 1 to 4
    QLabel* boxLabel = nullptr;
    QPushButton* putInBox = nullptr;
    QPushButton* close = nullptr;
};

class ToolWindow : public QDialog {
    Q_OBJECT

public:
    // A window of the given client size in twips, owned by (and kept above) `parent`. Its
    // beep and message boxes go through `services`, which must outlive the window.
    ToolWindow(QWidget* parent, platform::Services& services, const QString& name,
               const QString& title, int widthTwips, int heightTwips);
    ~ToolWindow() override;
    ToolWindow(const ToolWindow&) = delete;
    ToolWindow& operator=(const ToolWindow&) = delete;

protected:
    void showEvent(QShowEvent* event) override;

    // A label; with a buddy its access key moves the focus to the buddy.
    static QLabel* CreateLabel(QWidget* parent, const QString& name, const QString& caption,
                               int left, int top, int width, int height, QWidget* buddy = nullptr);
    // A numeric field in its inset cyan frame: digits and full stop only, committed in
    // its normal form when the user leaves it.
    QLineEdit* CreateField(QWidget* parent, const QString& name, int left, int top, int width,
                           int height, const QString& help);
    QPushButton* CreateButton(QWidget* parent, const QString& name, const QString& caption,
                              int left, int top, int width, int height, const QString& help);
    QComboBox* CreateChoice(QWidget* parent, const QString& name, const QStringList& items,
                            int left, int top, int width, int height, const QString& help);
    QCheckBox* CreateCheck(QWidget* parent, const QString& name, const QString& caption, int left,
                           int top, int width, int height, const QString& help);
    QSpinBox* CreateSpin(QWidget* parent, const QString& name, int minimum, int maximum, int left,
                         int top, int width, int height, const QString& help);
    // A read-only table with one row selected at a time; column widths in twips.
    QTableWidget* CreateTable(QWidget* parent, const QString& name, const QStringList& headers,
                              const std::vector<int>& columnTwips, int left, int top, int width,
                              int height, const QString& help);
    // The "Box_number" spin with its "Bo&x" label, the "Put in &Box" button (its help
    // `putInBoxHelp`) and the "Clos&e" button at `closeLeft`, the buttons' tops at `top`
    // (twips). Tab runs from the spin to Put in Box to Close; Close closes the window.
    PutInBoxRow CreatePutInBoxRow(int top, int closeLeft, const QString& putInBoxHelp);
    // A raised light grey panel for results.
    platform::SSPanel* CreatePanel(const QString& name, int left, int top, int width, int height);

    // While the window is shown, `refresh` runs whenever `events` tell that the driver, a
    // box or a driver detail of the design changed (a hidden window is refreshed when
    // shown again).
    void FollowDesign(const platform::DesignEvents& events, std::function<void()> refresh);

    // Shows `help` in the help line whenever the control gains the focus.
    void SetHelp(QWidget* control, const QString& help);
    // Tells the user a field was refused (the text names the field) and puts the focus
    // into it.
    void RefuseField(QWidget* field, const QString& text);
    // After a message box or a dialog of the window has closed: the window is active
    // again, with the focus on `control`. The window manager may hand the focus to the
    // designer behind when they close.
    void TakeFocusBack(QWidget* control);

    QLabel* HelpLine() const { return helpLine_; }

    // The services the window was handed.
    platform::Services& Services() const { return services_; }

private:
    QLabel* helpLine_ = nullptr;
    platform::Services& services_;
    QObject* windowKeys_ = nullptr;
};

// A value's text for a table cell or result label.
QString Cell(const std::string& text);
// The number a cell or result label shows, as a box's 32-bit value: «36.0» gives 36.
// Put in Box hands on what the window shows, so that the designer's field agrees with it.
float ShownNumber(const QString& text);
// A stored value as a numeric field shows it once committed: «0.4», «50».
QString FieldText(float value);
// The driver of the design: «fs 30 Hz    Qts 0.4    Vas 50 Ltrs».
QString DriverText(const core::DesignState& state);

}  // namespace vantor::windows
