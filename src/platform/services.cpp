#include "platform/services.h"

#include <QApplication>
#include <cstdlib>
#include <utility>

#include "files/recent_files.h"

namespace vantor::platform {

namespace {

// The services made current, nullptr for the program's own.
struct CurrentSlot {
    Services* services = nullptr;
};

Services*& CurrentServices() {
    static CurrentSlot slot;
    return slot.services;
}

Services& ProgramServices() {
    static Services services = Services::System();
    return services;
}

}  // namespace

Services Services::System() {
    Services services;
    services.messageBox = ShowMessageBox;
    services.beep = [] { QApplication::beep(); };
    services.clock = [] { return QDateTime::currentDateTime(); };
    services.mountedVolumes = MountedVolumeRoots;
    services.systemInformation = ReadSystemInformation;
    services.recentFilesList = [] {
        return files::RecentFilesPath(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
    };
    services.chooseFile = [](QWidget*, const FileRequest&) { return std::string(); };
    services.speakerFile = [] { return std::string(); };
    services.focus = std::make_shared<FocusEvents>();
    return services;
}

Services& Services::Current() {
    Services* current = CurrentServices();
    return current != nullptr ? *current : ProgramServices();
}

Services* Services::SetCurrent(Services* services) {
    return std::exchange(CurrentServices(), services);
}

Answer Services::Message(QWidget* parent, const QString& title, const QString& text, Icon icon,
                         Buttons buttons) const {
    return messageBox(parent, MakeMessageRequest(title, text, icon, buttons));
}

}  // namespace vantor::platform
