#include "windows/export/text_file_choice.h"

#include <QDir>
#include <QFileInfo>

#include "core/design_state.h"
#include "windows/filedialog/file_dialog.h"

namespace vantor::windows {

std::string ChooseTextFile(platform::Services& services, QWidget* parent,
                           const platform::FileRequest& request) {
    QString directory = request.suggested;
    QString name;
    if (request.save && !request.suggested.isEmpty()) {
        const QFileInfo suggested(request.suggested);
        directory = suggested.absolutePath();
        name = suggested.fileName();
    }
    // The dialog starts on the program's current directory and moves it as it goes; the
    // directory is set for it here and given back afterwards.
    const QString before = QDir::currentPath();
    if (!directory.isEmpty()) {
        QDir::setCurrent(directory);
    }
    // The dialog's choice goes to a state of its own: the design's SelectedFileName
    // belongs to the speaker file.
    core::DesignState choice;
    FileDialog form(choice, services, parent);
    form.Prepare(QString::fromLatin1(request.save ? FileDialog::SaveAsMode : FileDialog::OpenMode),
                 true, request.kind);
    if (!name.isEmpty()) {
        form.SuggestName(name);
    }
    const bool chosen = form.exec() == QDialog::Accepted && !choice.FileDialogCancelled;
    QDir::setCurrent(before);
    return chosen ? choice.SelectedFileName : std::string();
}

}  // namespace vantor::windows
