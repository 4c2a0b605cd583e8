#include "platform/services.h"

#include <QApplication>
#include <cstdlib>

#include "files/recent_files.h"

namespace vantor::platform {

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

Answer Services::Message(QWidget* parent, const QString& title, const QString& text, Icon icon,
                         Buttons buttons) const {
    return messageBox(parent, MakeMessageRequest(title, text, icon, buttons));
}

}  // namespace vantor::platform
