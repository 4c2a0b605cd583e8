// FileDialog: the program's own modal dialog for choosing a file, to open or to save under
// a name. It shows a name field, the files of the current directory that match its
// pattern, a directory list and a drive list (the mounted volumes). For speaker files
// (its usual kind) opening also previews the model, manufacturer and description of the
// file named and refuses a file that is no speaker file; other kinds of file (response
// and impedance files) have their own pattern and extension and no preview.
//
// Use, by Open and Save As:
//
//     form.Prepare(FileDialog::OpenMode, true);  // or SaveAsMode, false
//     form.exec();
//     if (!state.FileDialogCancelled) { ... state.SelectedFileName ... }
//
// The main window makes its dialog once, as a child window of its own (so it goes with
// it), and afterwards only hides and shows it again, so its drive,
// directory, pattern, name field and LastAction carry over between showings. OK sets
// SelectedFileName to the full path of the chosen file and FileDialogCancelled to
// false; Cancel, Esc and closing the window set FileDialogCancelled to true and leave
// SelectedFileName alone. While it is shown, the program's current directory is the one
// the dialog shows, and it stays there afterwards.
//
// In Save As mode the dialog asks before a name of an existing file is taken, but it
// never deletes anything: the save that follows replaces the old file only with the
// complete new one.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <cstdint>
#include <map>
#include <string>

#include "core/design_state.h"
#include "platform/file_choice.h"
#include "platform/services.h"
#include "platform/ss_panel.h"
#include "windows/filedialog/file_lists.h"

namespace vantor::windows {

// The kind of file a dialog chooses (platform/file_choice.h).
using FileKind = platform::FileKind;

class FileDialog : public QDialog {
    Q_OBJECT

public:
    // The two modes; the caption of the window is the mode.
    static constexpr const char* OpenMode = "File Open";
    static constexpr const char* SaveAsMode = "File Save As";
    // The initial pattern of the file list and the extension added to bare names.
    static constexpr const char* SpeakerPattern = FileKind::SpeakerPattern;
    static constexpr const char* DefaultExtension = FileKind::SpeakerExtension;

    // Makes a dialog on the program's current directory. Its messages, beeps and the
    // mounted volumes of its drive list come from `services`.
    FileDialog(core::DesignState& state, platform::Services& services, QWidget* parent = nullptr);

    // Before each showing: the caption becomes the mode, the three preview lines are
    // emptied and, with `rereadFiles`, the file list reads its directory again. The
    // lists are brought up to date with the disk meanwhile (a directory that has gone
    // is left for the nearest one that is still there). A `kind` other than the one
    // last shown puts its pattern in the file list and the name field; the same kind
    // keeps the pattern the user last gave.
    void Prepare(const QString& mode, bool rereadFiles, const FileKind& kind = FileKind::Speaker());
    // Puts `name` in the name field, selected, as though typed (a suggested name).
    void SuggestName(const QString& name);

    // The steps of the dialog, public so that tests can run them as the handlers do.
    // `text` and `name` are in-out: they come back holding the bare file name.
    bool ValidatePath(QString& text);
    bool ValidateFileName(QString& name);
    bool PreviewSpeakerFile();
    void SelectNameField();

    QString Mode() const { return windowTitle(); }
    const FileKind& Kind() const { return kind_; }
    std::int16_t LastAction() const { return lastAction_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    // Esc: the cancel button.
    void reject() override;

private:
    void CreateControls(const QString& start);
    QLabel* CreateLabel(const char* name, const QString& text, int left, int top, int width,
                        int height);
    platform::SSPanel* CreateInsetPanel(const char* name, int left, int top, int width, int height,
                                        const QColor& fill);

    // Handlers.
    Q_SLOT void TXT_TextBox_Change();
    Q_SLOT void DIR_Dirs_Click();
    Q_SLOT void DIR_Dirs_DblClick(const QString& entry);
    Q_SLOT void DIR_Dirs_Change();
    Q_SLOT void FIL_Files_Click(const QString& name);
    Q_SLOT void FIL_Files_DblClick(const QString& name);
    Q_SLOT void FIL_Files_PathChange();
    Q_SLOT void FIL_Files_PatternChange();
    Q_SLOT void DRV_Drives_Change();
    Q_SLOT void BTN_Ok_Click();
    Q_SLOT void BTN_Cancel_Click();

    // The rest of ValidateFileName once the name is settled: `existing` is the name of
    // the file it names in the current directory, empty when there is none.
    bool TakeName(QString& name, const QString& existing);
    // A name chosen in the file list stands for that one file: its characters, "\\",
    // "*" and "?" included, are the name's own. True while the name field holds it.
    bool NamesListedFile(const QString& name) const;
    void TakeListedFile(const QString& name);
    // The full path of `name` in the directory shown, as the file system spells it.
    std::string ChosenPath(const QString& name) const;
    // Sets the directory list's path and reports a directory that cannot be entered.
    void GoToDirectory(const QString& path);
    // The directory that a volume was last shown at (its root at first).
    QString DriveDirectory(const QString& root) const;
    void ClearPreview();
    void ShowRejection(const QString& text);

    core::DesignState& state_;
    platform::Services& services_;
    FileKind kind_ = FileKind::Speaker();
    std::int16_t lastAction_ = 0;
    // The file last chosen in the file list, as shown and as its bytes, and whether the
    // name field still holds it as chosen there (typing makes it a typed text).
    QString listedName_;
    QByteArray listedBytes_;
    bool listedInField_ = false;
    // The last directory shown on each volume: a volume's "current directory".
    std::map<QString, QString> driveDirectories_;

    // The controls, by the names of the dialog.
    platform::SSPanel* Panel3D1 = nullptr;
    QLabel* LAB_FileName = nullptr;
    platform::SSPanel* Panel3D2 = nullptr;
    QLineEdit* TXT_TextBox = nullptr;
    QLabel* LAB_Model = nullptr;
    QLabel* LAB_Manuf = nullptr;
    QLabel* LAB_Desc = nullptr;
    platform::SSPanel* Panel3D3 = nullptr;
    FileList* FIL_Files = nullptr;
    QLabel* LAB_Directories = nullptr;
    QLabel* LAB_CurrentDir = nullptr;
    platform::SSPanel* Panel3D4 = nullptr;
    DirectoryList* DIR_Dirs = nullptr;
    QLabel* LAB_Drives = nullptr;
    platform::SSPanel* Panel3D5 = nullptr;
    DriveList* DRV_Drives = nullptr;
    QPushButton* BTN_Ok = nullptr;
    QPushButton* BTN_Cancel = nullptr;
};

}  // namespace vantor::windows
