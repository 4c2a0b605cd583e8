// The system beep and the modal message box. Both go through one function each, so
// that tests can count beeps and answer boxes.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>

namespace vantor::platform {

void Beep();
// Replaces the beep (tests count calls); an empty function restores the real beep.
void SetBeepHook(std::function<void()> hook);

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

// Shows a modal message box and returns the button pressed. The text is plain text
// (never rich text); a carriage return, alone or before a line feed, starts a new line.
// Closing the box without a button gives Cancel for Yes/No/Cancel, No for Yes/No and
// Ok for Ok.
Answer ShowMessage(QWidget* parent, const MessageRequest& request);
Answer ShowMessage(QWidget* parent, const QString& title, const QString& text, Icon icon,
                   Buttons buttons = Buttons::Ok);

// Answers every message box instead of showing it (tests); an empty function restores
// the real boxes.
void SetMessageHook(std::function<Answer(const MessageRequest&)> hook);

// The text as a box shows it: CR LF and lone CR become line feeds.
QString DisplayText(const QString& text);

}  // namespace vantor::platform
