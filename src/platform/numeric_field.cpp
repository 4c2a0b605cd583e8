#include "platform/numeric_field.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QShortcutEvent>
#include <cstdint>

#include "core/numeric_entry.h"
#include "platform/geometry.h"

namespace vantor::platform {

namespace {

// Backspace and Enter held with Ctrl type the control characters DEL (127) and line
// feed (10), which the filter refuses like every other Ctrl combination; left alone, the
// field would take Ctrl+Backspace as "delete the word before the caret", and Ctrl+Delete
// (which types nothing) as "delete the word after it".
bool IsCtrlEditingKey(const QKeyEvent* key) {
    if ((key->modifiers() & Qt::ControlModifier) == 0) {
        return false;
    }
    switch (key->key()) {
        case Qt::Key_Backspace:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Delete:
            return true;
        default:
            return false;
    }
}

// A key other than Backspace itself that types the backspace code (8): Ctrl+H.
bool IsBackspaceCode(const QKeyEvent* key) {
    return key->key() != Qt::Key_Backspace && key->text() == QStringLiteral("\b");
}

// Keys that are no typed character: they move the caret or the focus, or are modifiers.
bool IsCharacterKey(const QKeyEvent* key) {
    switch (key->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Delete:
            return false;
        default:
            return !key->text().isEmpty();
    }
}

class NumericKeyFilter : public QObject {
public:
    NumericKeyFilter(QObject* parent, const Services& services)
        : QObject(parent), services_(services) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress: {
                auto* key = static_cast<QKeyEvent*>(event);
                if (key->matches(QKeySequence::Paste)) {
                    // Pasting would bypass the filter; it is refused like any Ctrl key.
                    services_.beep();
                    return true;
                }
                if (IsCtrlEditingKey(key)) {
                    services_.beep();
                    return true;
                }
                if (!IsCharacterKey(key)) {
                    return false;
                }
                if (IsBackspaceCode(key)) {
                    // Ctrl+H types the backspace code, which passes the filter: it acts
                    // as the Backspace key does.
                    if (auto* field = qobject_cast<QLineEdit*>(watched);
                        field != nullptr && !field->isReadOnly()) {
                        field->backspace();
                    }
                    return true;
                }
                for (QChar c : key->text()) {
                    auto code =
                        static_cast<std::int16_t>(c.unicode() > 0x7FFF ? 0x7FFF : c.unicode());
                    if (core::FilterNumericKey(code)) {
                        services_.beep();
                        return true;
                    }
                }
                return false;
            }
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
                // The middle button pastes the selection on X11: refused.
                if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton) {
                    return true;
                }
                return false;
            default:
                return QObject::eventFilter(watched, event);
        }
    }

private:
    const Services& services_;
};

class MenuShortcutRouter : public QObject {
public:
    MenuShortcutRouter(QObject* parent, QList<QKeySequence> keys)
        : QObject(parent), keys_(std::move(keys)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride) {
            auto* key = static_cast<QKeyEvent*>(event);
            const QKeySequence pressed(key->keyCombination());
            for (const QKeySequence& k : keys_) {
                if (k.matches(pressed) == QKeySequence::ExactMatch) {
                    // Not taken by the field: the window's shortcut runs instead.
                    event->ignore();
                    return true;
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QList<QKeySequence> keys_;
};

}  // namespace

void InstallNumericKeyFilter(QLineEdit* field, const Services& services) {
    field->installEventFilter(new NumericKeyFilter(field, services));
    field->setContextMenuPolicy(Qt::NoContextMenu);
    field->setAttribute(Qt::WA_InputMethodEnabled, false);
    field->setDragEnabled(false);
    // Text dropped into the field would bypass the filter too.
    field->setAcceptDrops(false);
}

double CommitNumericField(QLineEdit* field) {
    const core::CommittedNumber committed = core::CommitNumericField(ToStd(field->text()));
    field->setText(FromStd(committed.text));
    return committed.value;
}

void RouteShortcutsToMenu(QLineEdit* field, const QList<QKeySequence>& keys) {
    field->installEventFilter(new MenuShortcutRouter(field, keys));
}

}  // namespace vantor::platform
