// The startup window: a borderless title screen that leads on to the main window, or
// ends the program after 15 seconds without a choice. Started with a command line, it
// shows a compact form with the busy pointer and goes on by itself after 1.5 seconds.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <functional>

#include "core/design_state.h"
#include "platform/after_first_paint.h"
#include "platform/services.h"
#include "platform/ss_panel.h"

namespace vantor::windows {

// What the startup window leads to, given by the program (and by tests).
struct StartupLinks {
    // Creates the main window, whose start-up runs at once (including the opening of a
    // command-line file), and returns it without showing it.
    std::function<QWidget*()> CreateMainWindow;
    // Creates the box designer hidden; called after the main window exists.
    std::function<void(QWidget* mainWindow)> CreateDesigner;
    // Lets the startup window go once it has led on to the main window: its owner
    // destroys it here, before the main window is shown. Called with the window hidden
    // and disabled; nothing of the window is used after it. Empty: it stays hidden.
    std::function<void()> Dismiss;
    // Ends the program at once. Empty: leave the event loop.
    std::function<void()> EndProgram;
    // Shows the About window modally. Empty: the AboutBox.
    std::function<void(QWidget* parent)> ShowAbout;
    // Work that can wait until the window has been painted once (the program's window
    // icon): runs right after the first paint, and at the latest before the window leads
    // on to the main window or opens the About window. Empty: nothing.
    std::function<void()> AfterFirstPaint;
    // Timer intervals in milliseconds.
    int AutoExitInterval = 15000;
    int AutoProceedInterval = 1500;
};

class CPRT : public QDialog {
    Q_OBJECT

public:
    // Builds the window and runs its load sequence. A non-empty command line gives the
    // compact form. Its owner destroys it when it leads on to the main window (the
    // Dismiss link). The beep and the About window's system information come from `services`.
    CPRT(core::DesignState& state, platform::Services& services, const QString& commandLine,
         StartupLinks links);

    // True in the compact form (started with a command line).
    bool Compact() const { return compact_; }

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
    StartupLinks links_;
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
