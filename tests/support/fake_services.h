// Services for tests: every message box is recorded and answered instead of shown,
// every beep counted, every file choice recorded and answered with `chosenFile` (none:
// cancelled); there is no speaker file; the clock, the volumes and the system information are the
// real ones until a test puts its own in place; no list of recent files is kept unless
// a test names its file; the focus registry is a registry of their own.
#pragma once

#include <QList>
#include <deque>
#include <string>

#include "platform/messages.h"
#include "platform/services.h"

namespace vantor::testing {

struct FakeServices : platform::Services {
    QList<platform::MessageRequest> boxes;
    // The answers to questions (boxes with more than an OK button), first to last; once
    // they are used up, `answer`. A box with only an OK button is answered OK.
    std::deque<platform::Answer> answers;
    platform::Answer answer = platform::Answer::No;
    int beeps = 0;
    // The files asked for, first to last, and the path (UTF-8) every choice answers with;
    // an empty path cancels.
    QList<platform::FileRequest> fileRequests;
    QString chosenFile;

    FakeServices() : platform::Services(platform::Services::System()) {
        messageBox = [this](QWidget*, const platform::MessageRequest& request) {
            boxes << request;
            if (request.buttons == platform::Buttons::Ok) {
                return platform::Answer::Ok;
            }
            if (answers.empty()) {
                return answer;
            }
            const platform::Answer next = answers.front();
            answers.pop_front();
            return next;
        };
        beep = [this] { ++beeps; };
        chooseFile = [this](QWidget*, const platform::FileRequest& request) {
            fileRequests << request;
            return chosenFile.toStdString();
        };
        // No list of recent files unless a test keeps one.
        recentFilesList = [] { return std::string(); };
    }
    ~FakeServices() = default;
    FakeServices(const FakeServices&) = delete;
    FakeServices& operator=(const FakeServices&) = delete;
    FakeServices(FakeServices&&) = delete;
    FakeServices& operator=(FakeServices&&) = delete;

    // Message boxes shown for real from now on (tests under a window manager).
    void ShowRealBoxes() { messageBox = platform::ShowMessageBox; }
};

}  // namespace vantor::testing
