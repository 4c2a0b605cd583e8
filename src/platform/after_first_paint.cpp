#include "platform/after_first_paint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <utility>

namespace vantor::platform {

AfterFirstPaint::AfterFirstPaint(QWidget* window, std::function<void()> work)
    : QObject(window), window_(window), work_(std::move(work)), watching_(true) {
    // The window's controls paint it (a panel covering it whole gets the paint events, not
    // the window), so the paint events of the whole program are watched until the first
    // one of this window; then the filter goes.
    QCoreApplication::instance()->installEventFilter(this);
}

bool AfterFirstPaint::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == window_) {
        StopWatching();
        if (!queued_ && !done_) {
            queued_ = true;
            // A zero timer fires once the event loop is reached again: after the paint of
            // the whole window and its flush to the display.
            QTimer::singleShot(0, this, [this] { RunNow(); });
        }
    }
    return false;
}

void AfterFirstPaint::RunNow() {
    StopWatching();
    if (done_) {
        return;
    }
    done_ = true;
    const std::function<void()> work = std::exchange(work_, nullptr);
    if (work) {
        work();
    }
}

void AfterFirstPaint::StopWatching() {
    if (watching_) {
        watching_ = false;
        QCoreApplication::instance()->removeEventFilter(this);
    }
}

void RunSoon(QObject* context, std::function<void()> work) {
    QTimer::singleShot(0, context, [work = std::move(work)] { work(); });
}

}  // namespace vantor::platform
