// What the windows ask of the world outside the program: message boxes, the beep, the
// clock, the mounted volumes, the system information, where the recent files are kept,
// the choice of a file, the design's speaker file and the registry of focus moves. The
// program makes one Services (System(), completed by the file choice and the speaker
// file) and hands it to each window and to the printing; tests hand their own.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "platform/file_choice.h"
#include "platform/focus.h"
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
    // Asks the user for a file of a kind (the program's file dialog) and returns the path
    // chosen, as the file system spells it (a name need not be UTF-8), or empty when the
    // user cancelled.
    std::function<std::string(QWidget* parent, const FileRequest& request)> chooseFile;
    // The design's speaker file (its full path, or "Untitled"), beside which a printed
    // page saved as a PDF file is suggested; empty when there is none.
    std::function<std::string()> speakerFile;
    // The registry of the focus moves between the program's controls (focus.h): one for
    // the program, shared by the copies of these services.
    std::shared_ptr<FocusEvents> focus;

    // The real ones: the toolkit's message box and beep, the system clock, the volumes,
    // the facts of the running system, the user's state folder and a focus registry of
    // their own. No file can be chosen and there is no speaker file until the program
    // puts its file dialog and its design in place. Made once the application is.
    static Services System();

    // A message box made of its parts (MakeMessageRequest).
    Answer Message(QWidget* parent, const QString& title, const QString& text, Icon icon,
                   Buttons buttons = Buttons::Ok) const;
    // The focus registry.
    FocusEvents& Focus() const { return *focus; }
};

// The toolkit's modal message box, as Services::System() shows it; returns the button
// pressed. It shows plain text (never rich text); a carriage return, alone or before a
// line feed, starts a new line. Closing the box without a button gives Cancel for
// Yes/No/Cancel, No for Yes/No and Ok for Ok.
Answer ShowMessageBox(QWidget* parent, const MessageRequest& request);

}  // namespace vantor::platform
