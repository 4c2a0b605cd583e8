// One main window on its own design state for window tests, made with FakeServices:
// every message box is recorded and answered, every beep counted, and a command that
// shows the file dialog can be given the steps to take in it.
#pragma once

#include <QList>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

#include "core/design_state.h"
#include "platform/messages.h"
#include "support/fake_services.h"
#include "support/find_control.h"
#include "windows/filedialog/file_dialog.h"
#include "windows/main/main_window.h"

namespace vantor::testing {

struct MainWindowFixture {
    core::DesignState state;
    core::DriverDetails details;
    FakeServices services;
    platform::DesignEvents events;
    std::unique_ptr<windows::MainWindow> window;
    QList<platform::MessageRequest>& boxes = services.boxes;
    platform::Answer& answer = services.answer;  // to questions; one-button boxes get OK
    int& beeps = services.beeps;
    int dialogs = 0;

    explicit MainWindowFixture(const QString& commandLine = QString()) {
        state.LineBreak = "\r\n";
        window =
            std::make_unique<windows::MainWindow>(state, details, services, events, commandLine);
    }
    ~MainWindowFixture() { window.reset(); }
    MainWindowFixture(const MainWindowFixture&) = delete;
    MainWindowFixture& operator=(const MainWindowFixture&) = delete;

    // Runs a command that shows the file dialog; `steps` act in it once it is up, and
    // whatever leaves it open is cancelled.
    void WithDialog(const std::function<void(windows::FileDialog&)>& steps,
                    const std::function<void()>& command) {
        // The main window's dialog, made at its first showing.
        QTimer::singleShot(0, window.get(), [this, steps] {
            ++dialogs;
            auto* form = window->findChild<windows::FileDialog*>(QStringLiteral("FileForm"));
            if (form != nullptr && form->isVisible()) {
                steps(*form);
            }
            if (form != nullptr && form->isVisible()) {
                Control<QPushButton>(*form, QStringLiteral("BTN_Cancel")).click();
            }
        });
        command();
    }

    // The question New and Open ask before unsaved work would be thrown away, for
    // `attempt` ("start a new speaker", "open a file"), as the exit check words its own.
    static QString SaveQuestion(const QString& attempt) {
        return QStringLiteral("You are trying to ") + attempt +
               QStringLiteral(" without saving data !!\r\nWould you like to save your data ?");
    }
    // Takes that question off the front of the recorded boxes; true when it was there,
    // asked as the exit check asks (exclamation, Yes/No/Cancel, the product's title).
    bool TakeSaveQuestion(const QString& attempt) {
        if (boxes.isEmpty() || boxes.first().text != SaveQuestion(attempt) ||
            boxes.first().title != QStringLiteral("Vantor") ||
            boxes.first().icon != platform::Icon::Exclamation ||
            boxes.first().buttons != platform::Buttons::YesNoCancel) {
            return false;
        }
        boxes.removeFirst();
        return true;
    }

    // Types a name into the dialog's name field and presses OK.
    static void Choose(windows::FileDialog& form, const QString& name) {
        Control<QLineEdit>(form, QStringLiteral("TXT_TextBox")).setText(name);
        Control<QPushButton>(form, QStringLiteral("BTN_Ok")).click();
    }
};

}  // namespace vantor::testing
