// "Gains focus" and "loses focus" as moves of the keyboard focus between two controls of
// the program. A menu or menu bar taking the keyboard, a message box or a window marked
// as aside (modal dialogs), another application becoming active, or the focus coming
// back from any of them, is no move. A move delivers the loss of the old control first,
// then the gain of the new one.
//
// The program keeps one registry (platform::Services::focus); the windows register the
// handlers of their controls with the one they were handed.
#pragma once

#include <QAbstractButton>
#include <QObject>
#include <QPainter>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>
#include <unordered_map>

namespace vantor::platform {

class FocusEvents : public QObject {
    Q_OBJECT

public:
    // A registry listening to the application's focus changes; made once the
    // application is.
    FocusEvents();

    void OnGainFocus(QWidget* control, std::function<void()> handler);
    void OnLoseFocus(QWidget* control, std::function<void()> handler);
    // Drops both handlers of a control, if it has any (a window about to go).
    void DropHandlers(QWidget* control);

    // Focus inside this top-level window (a dialog, a message box) is no move: leaving
    // a control for it and coming back from it deliver nothing.
    static void SetFocusAside(QWidget* window);

    // The program control that last gained focus, or nullptr.
    // cppcheck-suppress CastIntegerToAddressAtReturn ; current_ is a QPointer, not an integer
    QWidget* Current() const { return current_; }

    // Forgets the current control, so that the next focus is a move even if it is the
    // same control (used when a window is shown anew).
    void Forget() { current_ = nullptr; }

private:
    void FocusChanged(QWidget* old, QWidget* now);
    static bool IsAside(QWidget* widget);

    struct Handlers {
        std::function<void()> gain;
        std::function<void()> lose;
    };
    std::unordered_map<QWidget*, Handlers> handlers_;
    QPointer<QWidget> current_;
};

// Draws the keyboard focus mark of a control that paints itself: a dotted rectangle
// along the inside of `area`. Drawn whenever the control has the focus, however the
// focus came there, so that the user can see where the keyboard acts.
void DrawFocusMark(QPainter& painter, const QRect& area);

// Pressing the button's access key (Alt+letter) moves the focus onto the button before
// it is clicked, as a mouse click does, so the control being left gets its loss first.
// (Qt clicks a button by its access key without moving the focus.)
void TakeFocusOnAccessKey(QAbstractButton* button);

}  // namespace vantor::platform
