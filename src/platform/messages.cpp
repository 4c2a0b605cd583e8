#include "platform/messages.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>

#include "platform/focus.h"
#include "platform/services.h"

namespace vantor::platform {

namespace {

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

// Brings a window back when it has been minimised, together with the windows that were in
// view when it was shown (a window manager may minimise those along with it).
class ModalWindowKeeper : public QObject {
public:
    explicit ModalWindowKeeper(QWidget* window) : QObject(window), window_(window) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_) {
            return false;
        }
        if (event->type() == QEvent::Show) {
            inView_.clear();
            for (QWidget* other : QApplication::topLevelWidgets()) {
                if (other != window_ && other->isVisible() && !other->isMinimized()) {
                    inView_.append(other);
                }
            }
        } else if (event->type() == QEvent::WindowStateChange && window_->isMinimized()) {
            // Once the window manager has finished with the change.
            QTimer::singleShot(0, this, [this] { Restore(); });
        }
        return false;
    }

private:
    void Restore() {
        if (window_.isNull() || !window_->isVisible() || !window_->isMinimized()) {
            return;
        }
        // The windows beneath first, so that the modal window ends up on top.
        for (const QPointer<QWidget>& other : inView_) {
            if (!other.isNull() && other->isVisible() && other->isMinimized()) {
                other->setWindowState(other->windowState() & ~Qt::WindowMinimized);
            }
        }
        window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
        window_->raise();
        window_->activateWindow();
    }

    QPointer<QWidget> window_;
    QList<QPointer<QWidget>> inView_;
};

}  // namespace

void MakeFixedDialog(QWidget* window) {
    // Qt adds the window menu to any window with a close button when the flags are set
    // the usual way; these are handed to the window system as they are.
    window->overrideWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
}

void KeepModalWindowInView(QWidget* window) {
    new ModalWindowKeeper(window);
}

void KeepWindowInView(QWidget* window) {
    new ModalWindowKeeper(window);
}

QString ShortenLongWords(const QString& text, const QFontMetrics& metrics, int width) {
    QString out;
    QString word;
    auto flush = [&] {
        out += metrics.horizontalAdvance(word) > width
                   ? metrics.elidedText(word, Qt::ElideMiddle, width)
                   : word;
        word.clear();
    };
    for (const QChar c : text) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\n')) {
            flush();
            out += c;
        } else {
            word += c;
        }
    }
    flush();
    return out;
}

int MessageWordWidth(const QWidget* window) {
    const QScreen* screen = window != nullptr ? window->screen() : nullptr;
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    const int screenWidth = screen != nullptr ? screen->availableGeometry().width() : 800;
    // A message box keeps to half the screen and at most 500 pixels unless a word needs
    // more; the icon, the margins and a few words before it ("Filename too long: '")
    // share the rest of the line with it.
    return std::max(std::min(screenWidth / 2, 500) - 200, 100);
}

QString DisplayText(const QString& text) {
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

MessageRequest MakeMessageRequest(const QString& title, const QString& text, Icon icon,
                                  Buttons buttons) {
    MessageRequest request;
    request.title = title;
    request.text = text;
    request.icon = icon;
    request.buttons = buttons;
    request.defaultButton = buttons == Buttons::Ok ? Answer::Ok : Answer::Yes;
    return request;
}

Answer ShowMessageBox(QWidget* parent, const MessageRequest& request) {
    QMessageBox box(parent);
    MakeFixedDialog(&box);
    KeepModalWindowInView(&box);
    box.setWindowTitle(request.title);
    box.setTextFormat(Qt::PlainText);
    // A word too wide for the box (a long file name) would widen it beyond the screen
    // and be cut off at its end.
    box.setText(ShortenLongWords(DisplayText(request.text), box.fontMetrics(),
                                 MessageWordWidth(parent != nullptr ? parent : &box)));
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
