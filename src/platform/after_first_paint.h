// Work that can wait until a window has been painted once. It runs from the event loop
// right after the window's first paint (of the window itself or of any control in it)
// has been handled and handed to the display, so it never holds back the first picture;
// or earlier, where the program needs it before that (RunNow).
#pragma once

#include <QObject>
#include <QWidget>
#include <functional>

namespace vantor::platform {

class AfterFirstPaint : public QObject {
    Q_OBJECT

public:
    // Watches `window` (a top-level window) from now on; `work` runs once.
    AfterFirstPaint(QWidget* window, std::function<void()> work);

    // Runs the work now if it has not run yet; afterwards nothing is left to run.
    void RunNow();
    // True once the work has run.
    bool Done() const { return done_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void StopWatching();

    QWidget* window_;
    std::function<void()> work_;
    bool watching_ = false;
    bool queued_ = false;
    bool done_ = false;
};

// Runs `work` from the event loop once what is being handled now is over, unless
// `context` is gone by then: for work that may not run where it is asked for (inside a
// notification that holds the toolkit's locks).
void RunSoon(QObject* context, std::function<void()> work);

}  // namespace vantor::platform
