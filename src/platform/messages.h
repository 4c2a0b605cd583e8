// The modal message box as the windows ask for it, and the frame of the program's fixed
// dialogs, which every modal window of the program uses. The windows show their boxes
// and beep through the platform::Services they were handed (services.h).
#pragma once

#include <QFontMetrics>
#include <QString>
#include <QWidget>

namespace vantor::platform {

enum class Icon { None, Information, Exclamation, Question, Stop };
enum class Buttons { Ok, YesNo, YesNoCancel };
enum class Answer { Ok, Yes, No, Cancel };

struct MessageRequest {
    QString title;
    QString text;  // as given: lines joined by CR LF or by a lone CR
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    Answer defaultButton = Answer::Ok;
};

// The request of a box with these parts; the default button is Ok for an Ok box, else Yes.
MessageRequest MakeMessageRequest(const QString& title, const QString& text, Icon icon,
                                  Buttons buttons = Buttons::Ok);

// The text as a box shows it: CR LF and lone CR become line feeds.
QString DisplayText(const QString& text);

// Every run of characters without a blank or a line break that is wider than `width`
// shortened in its middle with an ellipsis, so that its start and its end (a quote that
// closes it, a file's name at the end of a path) stay in view.
QString ShortenLongWords(const QString& text, const QFontMetrics& metrics, int width);
// The widest word a message box shows whole on `window`'s screen, in pixels.
int MessageWordWidth(const QWidget* window);

// A dialog window with a title bar and a close button only: no window menu, no minimise
// or maximise button. Applied to a window before it is first shown; its size is fixed
// by the caller.
void MakeFixedDialog(QWidget* window);
// A modal window that the window manager minimises anyway (some offer it whatever the
// window asks for, and take the windows beneath along) comes straight back with those
// windows: a modal window never leaves the program where the user cannot reach it.
void KeepModalWindowInView(QWidget* window);
// The same for any window whose frame offers no minimise button: a window manager that
// minimises it anyway (openbox offers it whatever the window asks for) sees it come
// straight back, so that a program without a task bar is never left out of reach.
void KeepWindowInView(QWidget* window);

}  // namespace vantor::platform
