// The main window: the driver's data, the File, Driver and Help menus, and the way out of the
// program through the exit check.
#pragma once

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QString>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/design_state.h"
#include "core/driver_details.h"
#include "files/design_file.h"
#include "platform/design_events.h"
#include "platform/services.h"
#include "platform/ss_panel.h"

// Qt's, with a private destructor: the application owns it and hands it out for a moment.
class QSessionManager;  // NOLINT(cppcoreguidelines-virtual-class-destructor)

namespace vantor::windows {

class FileDialog;
class DesignerWindow;
class DriverDetailsWindow;
class LibraryWindow;
class MeasureWindow;
class TolerancesWindow;

// The file caption: centred and wrapped over the lines the label has. A caption too long
// for them shows the start and the end of the file's path around an ellipsis, so that
// the file's own name stays in view; text() is always the whole caption.
class SubtitleLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

    // The caption is `before` + `name` + `after`; only `name` is ever shortened.
    void SetCaption(const QString& before, const QString& name, const QString& after);
    // The caption as drawn: the whole text when it fits, else one shortened line.
    QString ShownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool Fits() const;

    QString before_;
    QString name_;
    QString after_;
};

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // Builds the window and runs its start-up: file name "Untitled", nothing changed,
    // the caption, the file named by a non-empty command line read in, the file caption.
    // The design state and the driver details belong to the program; the window and its
    // designer edit them. The window's message boxes and beeps, and those of its file
    // dialog and About window, go through `services`. The window announces new values of
    // the driver, and a new or loaded design, through `events`, and hands them to its
    // designer and Driver Details window.
    MainWindow(core::DesignState& state, core::DriverDetails& details, platform::Services& services,
               platform::DesignEvents& events, const QString& commandLine,
               QWidget* parent = nullptr);
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    core::DesignState& State() { return state_; }
    core::DriverDetails& Details() { return details_; }

    // The seven driver texts as the fields hold them; an fs, Qts or Vas field that shows
    // a value derived from the details gives that value's text (what a save writes).
    files::FieldTexts DriverTexts() const;
    // fs, Qts and Vas as typed: the committed value of each field, 0 for one that shows
    // a value derived from the details.
    std::array<double, 3> GivenBoxParameters() const;
    // Opens the box designer as the Frequency Response button does: a zero fs, Qts or
    // Vas is refused (the focus goes into the last failing field of Vas, Qts, fs, and a
    // beep); otherwise the designer shows the design.
    void OpenDesigner();

    // The box designer, created hidden on the first call.
    DesignerWindow* EnsureDesigner();
    // The designer if it has been created, else nullptr.
    DesignerWindow* Designer() const { return designer_.get(); }

    // Asks to save unsaved work and ends the program unless the user stays. Returns true
    // when the program ends.
    bool ExitCheck();
    // True once the program is ending (all windows are being closed).
    bool ProgramEnding() const { return ending_; }

    // What happens on leaving the three parameter fields; the file reader runs these
    // after it has filled the fields.
    void fs_text_LostFocus();
    void Qts_text_LostFocus();
    void Vas_text_LostFocus();
    // After fs, Qts or Vas was committed: the designer hears of it.
    void DriverCommitted();
    // An fs, Qts or Vas field left empty (or 0) whose value follows from the driver's
    // details (Qts from Qes and Qms; fs and Vas from Mms, Cms and Sd) shows that value in
    // grey, with four significant digits, and the design uses it; typing into the field
    // makes the value given again. Nothing is derived into the design unless the details
    // give Qms, Mms, Cms or Rms. Runs after each commit of the three fields and whenever
    // the details or the design change.
    void DeriveBoxParameters();

    // File commands (file_commands.cpp). With unsaved work, New and Open first ask, as
    // the exit check does, whether to save it; Cancel, or a save that did not happen,
    // leaves everything as it was.
    void New();
    void Open();
    // Save and Save As return whether the design was written to a file.
    bool Save();
    bool SaveAs();
    // Loads a speaker file into the windows and the design state; true when loaded.
    bool ReadSpeakerFile(const QString& path);
    // Writes the design to a speaker file; true when written.
    bool WriteSpeakerFile(const QString& path);
    // The same for a path as the file system spells it (a name need not be UTF-8).
    bool ReadSpeakerFileAt(const std::string& path);
    bool WriteSpeakerFileAt(const std::string& path);
    // Shows the current file in Subtitle.
    void UpdateSubtitle();

    // File > Recent Files: the speaker file at `path` (as the file system spells it) is
    // opened as Open does, unsaved work asked about first; a file that has gone is taken
    // off the list with a message. A file opened or saved goes to the top of the list.
    void OpenRecentFile(const std::string& path);
    // The list as the menu shows it, latest first.
    std::vector<std::string> RecentFiles() const;
    // A speaker file dropped on this window or the designer: opened as Open does, unsaved
    // work asked about first. Called once the drop itself has ended.
    void OpenDroppedFile(const std::string& path);

    // Puts a driver into the design (the library's and the measurement's Use): its texts,
    // fs, Qts, Vas and details (files::ApplyDriverFile) go into the fields and the
    // details, the boxes stay, the design is marked changed and every window hears of it.
    void UseDriver(const files::SpeakerFile& driver);

    // Driver menu: the Driver Details window, made at the first call as a child window
    // of this one, filled from the details and shown in front.
    void ShowDriverDetails();
    // Driver menu: the Library window (the library folder's drivers), made at the first
    // call as a child window of this one and shown in front; its Use puts a driver into
    // the design through UseDriver.
    void ShowLibrary();
    // The Library window, once made, else nullptr.
    LibraryWindow* Library() const { return libraryWindow_; }
    // Driver > Measure From Impedance: the Measure window, made at the first call as a
    // child window of this one; its Use puts the measured driver in (UseDriver).
    void ShowMeasure();
    // Driver > Tolerances: the Tolerances window, made at the first call as a child
    // window of this one; a committed tolerance marks the design changed and redraws
    // the designer.
    void ShowTolerances();

    // Help menu.
    void ShowHint();
    void ShowGlossary();

protected:
    void closeEvent(QCloseEvent* event) override;
    // A speaker file dragged from a file manager, anywhere on the window.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What the question about unsaved work leads to: go on with the command, or stay.
    enum class SaveAnswer { GoOn, Stay };

    void CreateControls();
    void CreateMenus();
    void ConnectEvents();
    void BindIdentityField(QLineEdit* field, int maxLength, const QString& help);
    void BindParameterField(QLineEdit* field, void (MainWindow::*lostFocus)(), const QString& help);
    void ShowHelp(const QString& text);
    // Leaving fs, Qts or Vas: the typed value is committed, unless the field shows a
    // derived value and nothing was typed over it.
    void CommitParameterField(QLineEdit* field, float& value);
    // The heading the designer shows over its graph: model, manufacturer, description.
    QString GraphTitle() const;
    // Puts a loaded file's seven driver texts into the fields.
    void ShowDriverTexts(const files::FieldTexts& texts);
    // With unsaved work: a beep and the question whether to save first, its first line
    // naming what the user is trying to do. Yes saves and goes on only when the work was
    // written; No goes on; Cancel stays. Without unsaved work: go on, nothing asked.
    SaveAnswer AskToSave(const QString& attempt);
    // The question of the exit check, without ending anything.
    SaveAnswer AskBeforeExit();
    void CommitDataRequest(QSessionManager& manager);
    // Hides every window of the program and leaves the event loop.
    void EndProgram();

    // The program's file dialog, made at the first File Open or Save As as a child
    // window of this one.
    FileDialog& SharedFileDialog();

    // Puts a file just opened or saved at the top of the recent files.
    void RememberFile(const std::string& path);
    // Fills the Recent Files menu from the list.
    void FillRecentFiles();
    // Takes a dragged speaker file on any of the window's controls; true when handled.
    bool HandleFileDrag(QEvent* event);

    core::DesignState& state_;
    core::DriverDetails& details_;
    platform::Services& services_;
    platform::DesignEvents& events_;
    // A window of its own, not a child: it can be raised above and below the main window.
    std::unique_ptr<DesignerWindow> designer_;
    bool ending_ = false;
    FileDialog* fileForm_ = nullptr;
    // The Driver Details window, once made; a child window of this one.
    DriverDetailsWindow* detailsWindow_ = nullptr;
    // The Library window, once made; a child window of this one.
    LibraryWindow* libraryWindow_ = nullptr;
    // The Measure window, once made; a child window of this one.
    MeasureWindow* measureWindow_ = nullptr;
    // The Tolerances window, once made; a child window of this one.
    TolerancesWindow* tolerancesWindow_ = nullptr;

    // Controls, named as in the window's layout.
    platform::SSPanel* Panel3D1 = nullptr;
    platform::SSPanel* Panel3D2 = nullptr;
    SubtitleLabel* Subtitle = nullptr;
    platform::SSPanel* Panel3D3 = nullptr;
    QLineEdit* Model = nullptr;
    platform::SSPanel* Panel3D4 = nullptr;
    QLineEdit* Manuf = nullptr;
    platform::SSPanel* Panel3D5 = nullptr;
    QLineEdit* Desc = nullptr;
    platform::SSPanel* Panel3D6 = nullptr;
    QLineEdit* Serial = nullptr;
    platform::SSPanel* Panel3D7 = nullptr;
    QLineEdit* fs_text = nullptr;
    platform::SSPanel* Panel3D8 = nullptr;
    QLineEdit* Qts_text = nullptr;
    platform::SSPanel* Panel3D9 = nullptr;
    QLineEdit* Vas_text = nullptr;
    QPushButton* Freq = nullptr;
    QLabel* Help_Line = nullptr;

    // Menus.
    QMenu* MNU_File = nullptr;
    QAction* New_Speaker = nullptr;
    QAction* Open_Speaker_File = nullptr;
    QMenu* Recent_Files = nullptr;
    QAction* sep1 = nullptr;
    QAction* Save_Speaker_File = nullptr;
    QAction* Save_Speaker_File_As = nullptr;
    QAction* sep2 = nullptr;
    QAction* Exit_prog = nullptr;
    QMenu* MNU_Driver = nullptr;
    QAction* Driver_Details = nullptr;
    QAction* Driver_Library = nullptr;
    QAction* Driver_Measure = nullptr;
    QAction* Driver_Tolerances = nullptr;
    QMenu* MNU_Help = nullptr;
    QAction* Hint = nullptr;
    QAction* Glossary = nullptr;
    QAction* About = nullptr;
};

// Leading spaces removed (tabs are no spaces), then cut to at most maxLength characters.
QString TrimIdentityText(const QString& text, int maxLength);

}  // namespace vantor::windows
