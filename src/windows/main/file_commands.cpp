// The File menu's commands and the steps around reading and writing a speaker file.
#include <sys/stat.h>
#include <QApplication>
#include <QCoreApplication>
#include <QDropEvent>
#include <QFontMetrics>

#include <cerrno>
#include <filesystem>

#include "core/alignment.h"
#include "core/design_state.h"
#include "files/design_file.h"
#include "files/file_io.h"
#include "files/recent_files.h"
#include "platform/design_events.h"
#include "platform/dropped_files.h"
#include "platform/geometry.h"
#include "platform/messages.h"
#include "platform/pointer.h"
#include "windows/designer/designer_window.h"
#include "windows/details/driver_details_window.h"
#include "windows/filedialog/file_dialog.h"
#include "windows/library/library_window.h"
#include "windows/main/main_window.h"

namespace vantor::windows {

using platform::FromStd;
using platform::ToStd;

namespace {

// The first eight characters of an untitled design's name.
bool IsUntitled(const std::string& name) {
    return name.compare(0, 8, core::UntitledName) == 0;
}

QString TrimmedRight(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' ')) {
        --end;
    }
    return text.left(end);
}

// A loaded file or a new speaker replaced the driver, the boxes and the details: the open
// windows that show them follow.
void NotifyNewDesign(platform::DesignEvents& events) {
    emit events.DesignChanged();
    emit events.DetailsChanged();
}

}  // namespace

FileDialog& MainWindow::SharedFileDialog() {
    if (fileForm_ == nullptr) {
        fileForm_ = new FileDialog(state_, services_, this);
    }
    return *fileForm_;
}

void MainWindow::New() {
    // Unsaved work is offered for saving before it is thrown away.
    if (AskToSave(QStringLiteral("start a new speaker")) == SaveAnswer::Stay) {
        return;
    }
    // The help line is emptied first: Model, when it gains the focus now, shows its own.
    Help_Line->setText(QString());
    Help_Line->adjustSize();
    // The focus goes to Model first, so that a parameter field being left commits its
    // old text now rather than an emptied field marking the new design as changed.
    Model->setFocus(Qt::OtherFocusReason);

    state_.CurrentFileName = core::UntitledName;
    UpdateSubtitle();
    for (QLineEdit* field : {Model, Manuf, Desc, Serial, fs_text, Qts_text, Vas_text}) {
        field->setText(QString());
    }
    core::ResetForNewSpeaker(state_);
    // A new speaker has none of the old driver's details.
    details_ = core::DriverDetails{};
    state_.DataChanged = false;
    if (detailsWindow_ != nullptr) {
        detailsWindow_->Refresh();
    }
    NotifyNewDesign(events_);

    if (designer_ != nullptr) {
        designer_->hide();
        designer_->ReturnToResponseView();
    }
}

void MainWindow::Open() {
    // Asked before the dialog: the file chosen there replaces the work.
    if (AskToSave(QStringLiteral("open a file")) == SaveAnswer::Stay) {
        return;
    }
    FileDialog& form = SharedFileDialog();
    form.Prepare(QString::fromLatin1(FileDialog::OpenMode), true);
    form.exec();
    if (!state_.FileDialogCancelled) {
        ReadSpeakerFileAt(state_.SelectedFileName);
    }
}

bool MainWindow::Save() {
    if (!IsUntitled(state_.CurrentFileName)) {
        // The writer replaces the old file only with the complete new one, so nothing
        // is deleted beforehand.
        if (!WriteSpeakerFileAt(state_.CurrentFileName)) {
            return false;
        }
        state_.DataChanged = false;
        return true;
    }
    return SaveAs();
}

bool MainWindow::SaveAs() {
    FileDialog& form = SharedFileDialog();
    form.Prepare(QString::fromLatin1(FileDialog::SaveAsMode), false);
    form.exec();
    if (state_.FileDialogCancelled) {
        return false;
    }
    // The design takes the new name only once it has been written there: a failed
    // save leaves the name, the caption and the changed flag as they were.
    if (!WriteSpeakerFileAt(state_.SelectedFileName)) {
        return false;
    }
    state_.CurrentFileName = state_.SelectedFileName;
    UpdateSubtitle();
    state_.DataChanged = false;
    return true;
}

bool MainWindow::WriteSpeakerFile(const QString& path) {
    return WriteSpeakerFileAt(ToStd(path));
}

bool MainWindow::WriteSpeakerFileAt(const std::string& path) {
    platform::BusyPointer busy({this});
    const files::SpeakerFile record = files::MakeSpeakerFile(state_, DriverTexts(), details_);
    const std::optional<files::FileError> error = files::WriteSpeakerFile(path, record);
    busy.Restore();
    if (error) {
        services_.Message(this, QString::fromLatin1(core::ProductName),
                          FromStd(files::WriteErrorText(*error)), platform::Icon::Exclamation);
        return false;
    }
    RememberFile(path);
    return true;
}

bool MainWindow::ReadSpeakerFile(const QString& path) {
    return ReadSpeakerFileAt(ToStd(path));
}

bool MainWindow::ReadSpeakerFileAt(const std::string& path) {
    platform::BusyPointer busy({this});
    DesignerWindow* designer = EnsureDesigner();

    // The whole file is read and checked before anything changes.
    const files::ReadResult result = files::ReadSpeakerFile(path);
    if (result.status == files::ReadStatus::Rejected) {
        busy.Restore();
        services_.Message(this, FromStd(files::RejectionTitle()),
                          FromStd(files::RejectionText(path)), platform::Icon::Information);
        return false;
    }
    if (result.status != files::ReadStatus::Loaded) {
        busy.Restore();
        services_.Message(this, QString::fromLatin1(core::ProductName),
                          FromStd(files::ReadErrorText(result.error)), platform::Icon::Exclamation);
        return false;
    }
    const files::SpeakerFile& file = result.file;

    state_.CurrentFileName = path;
    UpdateSubtitle();
    RememberFile(path);

    // The data side of a load is the command line's too; the windows then show it.
    files::FieldTexts texts;
    files::ApplySpeakerFile(file, state_, texts, details_);
    ShowDriverTexts(texts);
    if (detailsWindow_ != nullptr) {
        detailsWindow_->Refresh();
    }
    designer->KeepViewIfShowable();
    QCoreApplication::processEvents();
    designer->ShowLoadedBoxes(file);
    QCoreApplication::processEvents();
    state_.DataChanged = false;
    NotifyNewDesign(events_);

    if (designer->isVisible()) {
        OpenDesigner();
    }

    Model->setCursorPosition(static_cast<int>(Model->text().size()));
    raise();
    activateWindow();
    Model->setFocus(Qt::OtherFocusReason);
    return true;
}

void MainWindow::UseDriver(const files::SpeakerFile& driver) {
    // The library says what it put in after this, so a driver from elsewhere clears it.
    if (libraryWindow_ != nullptr) {
        libraryWindow_->ForgetStatus();
    }
    files::FieldTexts texts;
    files::ApplyDriverFile(driver, state_, texts, details_);
    ShowDriverTexts(texts);
    if (detailsWindow_ != nullptr) {
        detailsWindow_->Refresh();
    }
    state_.DataChanged = true;
    emit events_.DesignChanged();
    emit events_.DetailsChanged();
    DriverCommitted();
    // The curves on view, and the heading over them, are the new driver's at once.
    if (designer_ != nullptr && designer_->isVisible()) {
        designer_->ShowGraphTitle(GraphTitle());
    }
    if (designer_ != nullptr && designer_->isVisible() &&
        core::CheckParameters(state_).AllUsable()) {
        designer_->RedrawAll();
    }
    state_.DataChanged = true;
}

void MainWindow::ShowDriverTexts(const files::FieldTexts& texts) {
    Model->setText(FromStd(texts.Model));
    Manuf->setText(FromStd(texts.Manuf));
    Desc->setText(FromStd(texts.Desc));
    Serial->setText(FromStd(texts.Serial));
    // The fields that do not take the focus show the start of their text.
    for (QLineEdit* field : {Manuf, Desc, Serial}) {
        field->setCursorPosition(0);
    }
    fs_text->setText(FromStd(texts.fs_text));
    Qts_text->setText(FromStd(texts.Qts_text));
    Vas_text->setText(FromStd(texts.Vas_text));
}

// ---- recent and dropped files

std::vector<std::string> MainWindow::RecentFiles() const {
    return files::ReadRecentFiles(services_.recentFilesList ? services_.recentFilesList()
                                                            : std::string());
}

void MainWindow::RememberFile(const std::string& path) {
    const std::string list = services_.recentFilesList ? services_.recentFilesList() : "";
    if (list.empty()) {
        return;
    }
    // Kept as a full path, so that it opens from any folder. A list that cannot be
    // written is no reason to trouble the user: the file itself was read or written.
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(path, ec).lexically_normal();
    (void)files::WriteRecentFiles(
        list, files::WithRecentFile(files::ReadRecentFiles(list), ec ? path : full.string()));
}

void MainWindow::FillRecentFiles() {
    Recent_Files->clear();
    const std::vector<std::string> list = RecentFiles();
    // A long path is shortened in its middle (its folder's start and the file's name
    // stay), to about sixty characters; the whole path is the entry's tool tip.
    Recent_Files->setToolTipsVisible(true);
    const QFontMetrics metrics(Recent_Files->font());
    const int widest = metrics.averageCharWidth() * 60;
    int number = 0;
    for (const std::string& path : list) {
        ++number;
        const QString whole = FromStd(path);
        // The folder gives way first; the file's name is cut only when it alone is
        // too long.
        const qsizetype slash = whole.lastIndexOf(QLatin1Char('/'));
        const QString name = whole.mid(slash + 1);
        const int nameWidth = metrics.horizontalAdvance(name);
        QString shown = whole;
        if (metrics.horizontalAdvance(whole) > widest) {
            shown = nameWidth * 4 > widest * 3 || slash < 0
                        ? metrics.elidedText(whole, Qt::ElideMiddle, widest)
                        : metrics.elidedText(whole.left(slash + 1), Qt::ElideMiddle,
                                             widest - nameWidth) +
                              name;
        }
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* entry = Recent_Files->addAction(QLatin1Char('&') + QString::number(number) +
                                                 QLatin1Char(' ') + shown);
        entry->setToolTip(whole);
        entry->setObjectName(QStringLiteral("Recent_File_%1").arg(number));
        connect(entry, &QAction::triggered, this, [this, path] { OpenRecentFile(path); });
    }
    Recent_Files->setEnabled(!list.empty());
}

void MainWindow::OpenRecentFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
        const std::string list = services_.recentFilesList ? services_.recentFilesList() : "";
        if (!list.empty()) {
            (void)files::WriteRecentFiles(
                list, files::WithoutRecentFile(files::ReadRecentFiles(list), path));
        }
        services_.Message(this, QString::fromLatin1(core::ProductName),
                          QStringLiteral("The file ") + FromStd(path) +
                              QStringLiteral(" is no longer there; it has been taken off the "
                                             "list of recent files."),
                          platform::Icon::Exclamation);
        return;
    }
    if (AskToSave(QStringLiteral("open a file")) == SaveAnswer::Stay) {
        return;
    }
    ReadSpeakerFileAt(path);
}

void MainWindow::OpenDroppedFile(const std::string& path) {
    if (AskToSave(QStringLiteral("open a file")) == SaveAnswer::Stay) {
        return;
    }
    ReadSpeakerFileAt(path);
}

bool MainWindow::HandleFileDrag(QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* move = static_cast<QDragMoveEvent*>(event);
            if (platform::DroppedSpeakerFile(move->mimeData()).empty()) {
                return false;
            }
            move->setDropAction(Qt::CopyAction);
            move->accept();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const std::string path = platform::DroppedSpeakerFile(drop->mimeData());
            if (path.empty()) {
                return false;
            }
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            // The file manager waits until the drop has ended: the question and the
            // load come after it.
            platform::OpenAfterTheDrop(this, path,
                                       [this](const std::string& file) { OpenDroppedFile(file); });
            return true;
        }
        default:
            return false;
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched->isWidgetType() && HandleFileDrag(event)) {
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::UpdateSubtitle() {
    const QString name = TrimmedRight(FromStd(state_.CurrentFileName));
    if (name == QLatin1String(core::UntitledName)) {
        Subtitle->SetCaption(QStringLiteral("New File"), QString(), QString());
    } else {
        Subtitle->SetCaption(QStringLiteral("File '"), name, QStringLiteral("'"));
    }
    Subtitle->repaint();
}

}  // namespace vantor::windows
