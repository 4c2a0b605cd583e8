// What the windows ask of the world outside the program: message boxes, the beep, the
// clock, the mounted volumes, the system information and where the recent files are
// kept. The program makes one
// Services (System()) and hands it to each window it creates; tests hand their own.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <string>

#include "platform/messages.h"
#include "platform/system_probes.h"

namespace vantor::platform {

struct Services {
    // Shows a modal message box over `parent` and returns the button pressed.
    std::function<Answer(QWidget* parent, const MessageRequest& request)> messageBox;
    // The system beep.
    std::function<void()> beep;
    // The date and time now.
    std::function<QDateTime()> clock;
    // The root directories of the mounted volumes that hold files, in any order.
    std::function<QStringList()> mountedVolumes;
    // The operating mode, the free memory and the coprocessor.
    std::function<SystemInformation()> systemInformation;
    // The file that keeps the list of recent speaker files, as the file system spells
    // it; empty when no list is kept.
    std::function<std::string()> recentFilesList;

    // The real ones: the toolkit's message box and beep, the system clock, the volumes,
    // the facts of the running system and the user's state folder.
    static Services System();

    // The services of the running program, for the code that has not been handed its
    // own (platform::Beep and platform::ShowMessage): the ones last made current, else
    // one System() of the program's own.
    static Services& Current();
    // Makes `services` current and returns the ones that were; nullptr makes the
    // program's own System() current again. The services must outlive their turn.
    static Services* SetCurrent(Services* services);

    // A message box made of its parts, as ShowMessage makes it.
    Answer Message(QWidget* parent, const QString& title, const QString& text, Icon icon,
                   Buttons buttons = Buttons::Ok) const;
};

// The toolkit's modal message box, as Services::System() shows it.
Answer ShowMessageBox(QWidget* parent, const MessageRequest& request);

}  // namespace vantor::platform
