#include "platform/messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "platform/focus.h"

namespace vantor::platform {

namespace {

std::function<void()>& BeepHook() {
    static std::function<void()> hook;
    return hook;
}

std::function<Answer(const MessageRequest&)>& MessageHook() {
    static std::function<Answer(const MessageRequest&)> hook;
    return hook;
}

QMessageBox::Icon ToQt(Icon icon) {
    switch (icon) {
        case Icon::Information:
            return QMessageBox::Information;
        case Icon::Exclamation:
            return QMessageBox::Warning;
        case Icon::Question:
            return QMessageBox::Question;
        case Icon::Stop:
            return QMessageBox::Critical;
        case Icon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton ToQt(Answer answer) {
    switch (answer) {
        case Answer::Yes:
            return QMessageBox::Yes;
        case Answer::No:
            return QMessageBox::No;
        case Answer::Cancel:
            return QMessageBox::Cancel;
        case Answer::Ok:
            break;
    }
    return QMessageBox::Ok;
}

}  // namespace

void Beep() {
    if (BeepHook()) {
        BeepHook()();
        return;
    }
    QApplication::beep();
}

void SetBeepHook(std::function<void()> hook) {
    BeepHook() = std::move(hook);
}

void SetMessageHook(std::function<Answer(const MessageRequest&)> hook) {
    MessageHook() = std::move(hook);
}

QString DisplayText(const QString& text) {
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

Answer ShowMessage(QWidget* parent, const QString& title, const QString& text, Icon icon,
                   Buttons buttons) {
    MessageRequest request;
    request.title = title;
    request.text = text;
    request.icon = icon;
    request.buttons = buttons;
    request.defaultButton = buttons == Buttons::Ok ? Answer::Ok : Answer::Yes;
    return ShowMessage(parent, request);
}

Answer ShowMessage(QWidget* parent, const MessageRequest& request) {
    if (MessageHook()) {
        return MessageHook()(request);
    }
    QMessageBox box(parent);
    box.setWindowTitle(request.title);
    box.setTextFormat(Qt::PlainText);
    box.setText(DisplayText(request.text));
    box.setIcon(ToQt(request.icon));
    Answer escapeAnswer = Answer::Ok;
    switch (request.buttons) {
        case Buttons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case Buttons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            escapeAnswer = Answer::No;
            break;
        case Buttons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            escapeAnswer = Answer::Cancel;
            break;
    }
    box.setDefaultButton(ToQt(request.defaultButton));
    box.setEscapeButton(ToQt(escapeAnswer));
    FocusEvents::SetFocusAside(&box);
    const int pressed = box.exec();
    // The keyboard goes back to the window that asked, also where the window manager
    // would leave no window active.
    if (parent != nullptr && QApplication::activeWindow() == nullptr && parent->isVisible()) {
        parent->window()->activateWindow();
    }
    switch (pressed) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        case QMessageBox::Cancel:
            return Answer::Cancel;
        case QMessageBox::Ok:
            return Answer::Ok;
        default:
            return escapeAnswer;
    }
}

}  // namespace vantor::platform
