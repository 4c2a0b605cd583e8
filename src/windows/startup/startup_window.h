// The startup window: a borderless title screen that leads on to the main window, or
// ends the program after 15 seconds without a choice. Started with a command line, it
// shows a compact form with the busy pointer and goes on by itself after 1.5 seconds.
// The program owns the windows it leads to: the window asks for them by its signals.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QTimer>

#include "core/design_state.h"
#include "platform/after_first_paint.h"
#include "platform/services.h"
#include "platform/ss_panel.h"

namespace vantor::windows {

// The startup window's timers, in milliseconds (tests shorten them).
struct StartupIntervals {
    int AutoExitInterval = 15000;
    int AutoProceedInterval = 1500;
};

class StartupWindow : public QDialog {
    Q_OBJECT

public:
    // Builds the window and runs its load sequence. A non-empty command line gives the
    // compact form. Its owner may destroy it when it has finished. The beep comes from
    // `services`.
    StartupWindow(core::DesignState& state, platform::Services& services,
                  const QString& commandLine, StartupIntervals intervals = {});

    // True in the compact form (started with a command line).
    bool Compact() const { return compact_; }

signals:
    // The window has been painted once, or is about to lead on to another window before
    // any paint: work that could wait for the first picture (the program's window icon)
    // is due. Told once.
    void firstPainted();
    // The open-designer sequence asks its owner, in this order, for the main window
    // (made, its start-up run with a command-line file read, not shown), then for the
    // box designer (made hidden); the startup window is still up, busy, and no longer
    // counting down.
    void mainWindowRequested();
    void designerRequested();
    // The sequence has ended: the window is hidden and disabled, and nothing of it is
    // used after this. Its owner lets it go here and shows the main window.
    void finished();
    // The icon was chosen: the About window is to be shown modally over this one.
    void aboutRequested();
    // The program is to end at once (Exit, the auto-exit, the window closed).
    void endRequested();

public slots:
    // Event handlers.
    // CabinetDesign clicked, or Timer2: the open-designer sequence runs as soon as the
    // event loop is reached again.
    void OpenDesigner();
    void CrossoverDesignClick();
    void ExitProgClick();
    void Picture1Click();
    void Timer1Tick();
    void Timer2Tick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void ConnectEvents();
    void Load(bool hasCommandLine);
    QLabel* AddLabel(const char* name, const QString& text, int left, int top, int width,
                     Qt::Alignment alignment);
    QPushButton* AddButton(const char* name, const QString& caption, int left, int top, int width,
                           int height);
    void QueueOpenDesigner();
    void RunOpenDesigner();
    void EndProgram();

    core::DesignState& state_;
    platform::Services& services_;
    StartupIntervals intervals_;
    platform::AfterFirstPaint* afterFirstPaint_ = nullptr;
    bool compact_ = false;
    bool leaving_ = false;
    // The About window is open over this window; an open-designer sequence that comes
    // due meanwhile waits until it is closed.
    bool aboutOpen_ = false;
    bool openPending_ = false;

    // Controls, named as in the window's layout.
    platform::SSPanel* Panel3D1 = nullptr;
    platform::SSPanel* Panel3D2 = nullptr;
    QLabel* Picture1 = nullptr;
    QLabel* VersionString = nullptr;
    QPushButton* CabinetDesign = nullptr;
    QPushButton* CrossoverDesign = nullptr;
    QPushButton* ExitProg = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;
};

}  // namespace vantor::windows
