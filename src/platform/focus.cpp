#include "platform/focus.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QShortcutEvent>

namespace vantor::platform {

namespace {
const char* const AsideProperty = "vantorFocusAside";
}

FocusEvents::FocusEvents() {
    connect(qApp, &QApplication::focusChanged, this, &FocusEvents::FocusChanged);
}

void FocusEvents::OnGainFocus(QWidget* control, std::function<void()> handler) {
    auto [it, inserted] = handlers_.try_emplace(control);
    it->second.gain = std::move(handler);
    if (inserted) {
        connect(control, &QObject::destroyed, this, [this, control] { handlers_.erase(control); });
    }
}

void FocusEvents::DropHandlers(QWidget* control) {
    if (const auto it = handlers_.find(control); it != handlers_.end()) {
        it->second = Handlers{};
    }
}

void FocusEvents::OnLoseFocus(QWidget* control, std::function<void()> handler) {
    auto [it, inserted] = handlers_.try_emplace(control);
    it->second.lose = std::move(handler);
    if (inserted) {
        connect(control, &QObject::destroyed, this, [this, control] { handlers_.erase(control); });
    }
}

void FocusEvents::SetFocusAside(QWidget* window) {
    if (window != nullptr) {
        window->setProperty(AsideProperty, true);
    }
}

bool FocusEvents::IsAside(QWidget* widget) {
    if (qobject_cast<QMenu*>(widget) != nullptr || qobject_cast<QMenuBar*>(widget) != nullptr) {
        return true;
    }
    QWidget* window = widget->window();
    if (window == nullptr) {
        return false;
    }
    // Pop-ups (menus, drop-down lists) take the keyboard only for a moment.
    if (window->windowType() == Qt::Popup) {
        return true;
    }
    return window->property(AsideProperty).toBool() ||
           qobject_cast<QMessageBox*>(window) != nullptr;
}

void FocusEvents::FocusChanged(QWidget* /*old*/, QWidget* now) {
    // Focus that left the program or went to a menu, a message box or a dialog set
    // aside is no move; neither is focus coming back to the control that had it.
    if (now == nullptr || IsAside(now) || now == current_) {
        return;
    }
    QPointer<QWidget> previous = current_;
    QPointer<QWidget> next = now;
    current_ = now;
    if (previous) {
        auto it = handlers_.find(previous.data());
        if (it != handlers_.end() && it->second.lose) {
            auto lose = it->second.lose;
            lose();
        }
    }
    // A loss handler that moved the focus elsewhere has already delivered that move; one
    // that deleted the control has cleared `next`.
    // cppcheck-suppress knownConditionTrueFalse ; a QPointer, cleared when the widget goes
    if (!next || current_ != next) {
        return;
    }
    auto it = handlers_.find(next.data());
    if (it != handlers_.end() && it->second.gain) {
        auto gain = it->second.gain;
        gain();
    }
}

namespace {

class AccessKeyFocus : public QObject {
public:
    explicit AccessKeyFocus(QAbstractButton* button) : QObject(button), button_(button) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == button_ && event->type() == QEvent::Shortcut &&
            !static_cast<QShortcutEvent*>(event)->isAmbiguous() && button_->isEnabled() &&
            (button_->focusPolicy() & Qt::TabFocus) != 0) {
            button_->setFocus(Qt::ShortcutFocusReason);
        }
        return false;
    }

private:
    QAbstractButton* button_;
};

}  // namespace

void DrawFocusMark(QPainter& painter, const QRect& area) {
    if (area.width() < 2 || area.height() < 2) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(Qt::black, 0, Qt::DotLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    painter.restore();
}

void TakeFocusOnAccessKey(QAbstractButton* button) {
    if (button != nullptr) {
        button->installEventFilter(new AccessKeyFocus(button));
    }
}

}  // namespace vantor::platform
