#include "windows/tools/tool_window.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>

#include "core/design_state.h"
#include "core/number_text.h"
#include "core/numeric_entry.h"
#include "platform/design_events.h"
#include "platform/focus.h"
#include "platform/geometry.h"
#include "platform/layout_widgets.h"
#include "platform/messages.h"
#include "platform/numeric_field.h"

namespace vantor::windows {

using platform::PlaceTwips;

namespace {

// A control that is not available shows grey text, and a field a grey background, so
// that the user sees which inputs apply.
void GreyWhenDisabled(QWidget* widget, bool field) {
    QPalette palette = widget->palette();
    const QColor grey(112, 112, 112);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, grey);
    }
    if (field) {
        palette.setColor(QPalette::Disabled, QPalette::Base, platform::LightGrey());
        palette.setColor(QPalette::Disabled, QPalette::Window, platform::LightGrey());
    }
    widget->setPalette(palette);
}

// Keeps the inset frame around a field in the field's colour when it is disabled or
// enabled again.
class FrameFollowsField : public QObject {
public:
    FrameFollowsField(QWidget* field, platform::SSPanel* frame) : QObject(field), frame_(frame) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::EnabledChange) {
            const auto* field = static_cast<QWidget*>(watched);
            frame_->SetFill(field->isEnabled() ? platform::Cyan() : platform::LightGrey());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    platform::SSPanel* frame_;
};

// The window's own keys, seen before the control with the focus sees them:
// - Esc closes the window from any control (the numeric fields would take it as a refused
//   character); an open drop-down list gets it first and closes, as everywhere, since
//   the key then goes to the list and never reaches a control;
// - an Alt+letter or Alt+digit that no access key of the window took (the access keys
//   act before the key reaches a control) is swallowed: a list or drop-down would
//   otherwise pick its first item starting with that letter, so the key of a field that
//   is unavailable just now would change another field.
class WindowKeys : public QObject {
public:
    explicit WindowKeys(QWidget* window) : QObject(window), window_(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<const QKeyEvent*>(event);
            const Qt::KeyboardModifiers held = key->modifiers() & ~Qt::KeypadModifier;
            if (key->key() == Qt::Key_Escape && held == Qt::NoModifier) {
                window_->close();
                return true;
            }
            const bool letter = (key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z) ||
                                (key->key() >= Qt::Key_0 && key->key() <= Qt::Key_9);
            if (held == Qt::AltModifier && letter) {
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* window_;
};

}  // namespace

void ToolWindow::showEvent(QShowEvent* event) {
    // Every control made by now, whoever made it (lists and tables too), and the window.
    installEventFilter(windowKeys_);
    for (QWidget* control : findChildren<QWidget*>()) {
        if (control->isWindow()) {
            continue;  // a drop-down's list keeps its own keys
        }
        control->removeEventFilter(windowKeys_);
        control->installEventFilter(windowKeys_);
    }
    QDialog::showEvent(event);
}

ToolWindow::ToolWindow(QWidget* parent, platform::Services& services, const QString& name,
                       const QString& title, int widthTwips, int heightTwips)
    : QDialog(parent), services_(services), windowKeys_(new WindowKeys(this)) {
    setObjectName(name);
    setWindowTitle(title);
    // A dialog of the designer, kept above it: a title and a close button, nothing to
    // minimise or maximise. Not a tool window: the toolkit lets the keys of an active
    // tool window reach its parent's shortcuts, so Alt+P here would open the designer's
    // Print menu; a dialog's access keys are its own.
    platform::MakeFixedDialog(this);
    setModal(false);
    setFixedSize(platform::twips(widthTwips), platform::twips(heightTwips));
    platform::SetColours(this, platform::SkyBlue(), Qt::black);
    GreyWhenDisabled(this, false);
    setFont(platform::ArialFont(9, true));

    helpLine_ = CreateLabel(this, QStringLiteral("Help_Line"), QString(), 120, heightTwips - 330,
                            widthTwips - 240, 225);
    helpLine_->setFont(platform::ArialFont(9, false));
}

ToolWindow::~ToolWindow() {
    // The controls outlive the window's own parts for a moment (the toolkit deletes them
    // last); a focus move or a change while they go must reach no handler of a window
    // that is no longer whole.
    platform::FocusEvents& focus = Services().Focus();
    for (QWidget* control : findChildren<QWidget*>()) {
        control->disconnect(this);
        focus.DropHandlers(control);
    }
}

QLabel* ToolWindow::CreateLabel(QWidget* parent, const QString& name, const QString& caption,
                                int left, int top, int width, int height, QWidget* buddy) {
    // A label with an access key for a control takes the "&" as its mark.
    platform::LabelLook look;
    look.plainText = buddy == nullptr;
    QLabel* label =
        platform::MakeLabel(parent, name, caption, QRect(left, top, width, height), look);
    if (buddy != nullptr) {
        label->setBuddy(buddy);
    }
    return label;
}

QLineEdit* ToolWindow::CreateField(QWidget* parent, const QString& name, int left, int top,
                                   int width, int height, const QString& help) {
    // As in the designer: no border of its own, an inset panel 30 twips around it.
    const platform::FramedField made = platform::MakeFramedField(
        parent, name, name + QStringLiteral(" frame"), QRect(left, top, width, height));
    QLineEdit* field = made.field;
    GreyWhenDisabled(field, true);
    field->installEventFilter(new FrameFollowsField(field, made.frame));
    platform::InstallNumericKeyFilter(field, Services());
    Services().Focus().OnLoseFocus(field, [field] { platform::CommitNumericField(field); });
    SetHelp(field, help);
    return field;
}

QPushButton* ToolWindow::CreateButton(QWidget* parent, const QString& name, const QString& caption,
                                      int left, int top, int width, int height,
                                      const QString& help) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    PlaceTwips(button, left, top, width, height);
    // The access key moves the focus first, so the field being left is committed.
    platform::TakeFocusOnAccessKey(button);
    SetHelp(button, help);
    return button;
}

QComboBox* ToolWindow::CreateChoice(QWidget* parent, const QString& name, const QStringList& items,
                                    int left, int top, int width, int height, const QString& help) {
    auto* choice = new QComboBox(parent);
    choice->setObjectName(name);
    choice->addItems(items);
    platform::SetColours(choice, platform::Cyan(), Qt::black);
    GreyWhenDisabled(choice, true);
    PlaceTwips(choice, left, top, width, height);
    SetHelp(choice, help);
    return choice;
}

QCheckBox* ToolWindow::CreateCheck(QWidget* parent, const QString& name, const QString& caption,
                                   int left, int top, int width, int height, const QString& help) {
    auto* check = new QCheckBox(caption, parent);
    check->setObjectName(name);
    PlaceTwips(check, left, top, width, height);
    SetHelp(check, help);
    return check;
}

QSpinBox* ToolWindow::CreateSpin(QWidget* parent, const QString& name, int minimum, int maximum,
                                 int left, int top, int width, int height, const QString& help) {
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(name);
    spin->setRange(minimum, maximum);
    platform::SetColours(spin, platform::Cyan(), Qt::black);
    GreyWhenDisabled(spin, true);
    PlaceTwips(spin, left, top, width, height);
    SetHelp(spin, help);
    return spin;
}

PutInBoxRow ToolWindow::CreatePutInBoxRow(int top, int closeLeft, const QString& putInBoxHelp) {
    PutInBoxRow row;
    row.boxNumber =
        CreateSpin(this, QStringLiteral("Box_number"), core::FirstSlot, core::LastUserSlot, 720,
                   top + 20, 615, 330, QStringLiteral("The user box 1 to 4 that Put in Box fills"));
    row.boxLabel = CreateLabel(this, QStringLiteral("Box_label"), QStringLiteral("Bo&x"), 120,
                               top + 60, 540, 255, row.boxNumber);
    row.putInBox = CreateButton(this, QStringLiteral("Put_In_Box"), QStringLiteral("Put in &Box"),
                                1560, top, 1815, 375, putInBoxHelp);
    row.close = CreateButton(this, QStringLiteral("Close_button"), QStringLiteral("Clos&e"),
                             closeLeft, top, 1815, 375, QStringLiteral("Close the window (Esc)"));
    setTabOrder(row.boxNumber, row.putInBox);
    setTabOrder(row.putInBox, row.close);
    connect(row.close, &QPushButton::clicked, this, &QWidget::close);
    return row;
}

QTableWidget* ToolWindow::CreateTable(QWidget* parent, const QString& name,
                                      const QStringList& headers,
                                      const std::vector<int>& columnTwips, int left, int top,
                                      int width, int height, const QString& help) {
    auto* table = new QTableWidget(0, static_cast<int>(headers.size()), parent);
    table->setObjectName(name);
    table->setHorizontalHeaderLabels(headers);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setTabKeyNavigation(false);
    table->setWordWrap(false);
    table->verticalHeader()->setVisible(false);
    table->verticalHeader()->setDefaultSectionSize(platform::twips(255));
    table->horizontalHeader()->setHighlightSections(false);
    table->horizontalHeader()->setStretchLastSection(true);
    platform::SetColours(table, platform::Cyan(), Qt::black);
    for (std::size_t c = 0; c < columnTwips.size(); ++c) {
        table->setColumnWidth(static_cast<int>(c), platform::twips(columnTwips[c]));
    }
    PlaceTwips(table, left, top, width, height);
    SetHelp(table, help);
    return table;
}

platform::SSPanel* ToolWindow::CreatePanel(const QString& name, int left, int top, int width,
                                           int height) {
    auto* panel =
        new platform::SSPanel(this, platform::SSPanel::Bevel::Raised, 2, platform::LightGrey());
    panel->setObjectName(name);
    PlaceTwips(panel, left, top, width, height);
    return panel;
}

void ToolWindow::FollowDesign(const platform::DesignEvents& events, std::function<void()> refresh) {
    auto follow = [this, refresh = std::move(refresh)] {
        if (isVisible()) {
            refresh();
        }
    };
    connect(&events, &platform::DesignEvents::DesignChanged, this, follow);
    connect(&events, &platform::DesignEvents::DetailsChanged, this, follow);
}

void ToolWindow::SetHelp(QWidget* control, const QString& help) {
    if (help.isEmpty()) {
        return;
    }
    Services().Focus().OnGainFocus(control, [this, help] { helpLine_->setText(help); });
}

void ToolWindow::RefuseField(QWidget* field, const QString& text) {
    Services().Message(this, QString::fromUtf8(core::ProductName), text,
                       platform::Icon::Exclamation);
    if (field != nullptr) {
        TakeFocusBack(field);
        if (auto* edit = qobject_cast<QLineEdit*>(field)) {
            edit->selectAll();
        }
    }
}

void ToolWindow::TakeFocusBack(QWidget* control) {
    if (!isVisible()) {
        return;
    }
    raise();
    activateWindow();
    if (control != nullptr && control->window() == this) {
        control->setFocus(Qt::OtherFocusReason);
    }
}

QString Cell(const std::string& text) {
    return platform::FromStd(text);
}

}  // namespace vantor::windows

namespace vantor::windows {

float ShownNumber(const QString& text) {
    return core::StoreSingle(core::LeadingNumber(platform::ToStd(text)));
}

QString FieldText(float value) {
    return Cell(core::CommitNumericField(core::PlainSingle(value, false)).text);
}

QString DriverText(const core::DesignState& state) {
    return QStringLiteral("fs %1 Hz    Qts %2    Vas %3 Ltrs")
        .arg(FieldText(state.fs), FieldText(state.Qts), FieldText(state.Vas));
}

}  // namespace vantor::windows
