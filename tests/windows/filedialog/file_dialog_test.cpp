// The file dialog in a temporary directory tree, with message boxes answered and beeps
// counted: choosing, previewing, navigating, the refusals and their messages, the
// replace question, the ways out, and the lists' own behaviour.
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>

#include "core/design_state.h"
#include "platform/geometry.h"
#include "platform/messages.h"
#include "platform/services.h"
#include "support/fake_services.h"
#include "support/find_control.h"
#include "support/sample_speaker_file.h"
#include "windows/filedialog/file_dialog.h"
#include "windows/filedialog/folder_access.h"

using vantor::core::DesignState;
using vantor::platform::Answer;
using vantor::platform::Buttons;
using vantor::platform::Icon;
using vantor::platform::MessageRequest;
using vantor::testing::Control;
using vantor::windows::FileDialog;
using vantor::windows::FileKind;

// The kind column of OtherKindsListAndNameTheirFiles_data stores its values in a QVariant, which
// needs the type known to the meta-type system. The macro has to stand at global scope and before
// the first addColumn or QFETCH that uses FileKind.
Q_DECLARE_METATYPE(vantor::windows::FileKind)

namespace {

// Sets only the three texts the dialog's preview shows; the rest of the sample keeps its defaults,
// so the bytes still make a complete speaker file that the preview accepts.
QByteArray SpeakerBytes(const QByteArray& model, const QByteArray& manufacturer,
                        const QByteArray& description) {
    vantor::testing::SampleSpeakerFile sample;
    sample.model = model.toStdString();
    sample.manufacturer = manufacturer.toStdString();
    sample.description = description.toStdString();
    return QByteArray::fromStdString(sample.Bytes());
}

// WriteOnly truncates, so a file that init already made is replaced, as bad.spk is in the first
// row of PreviewRefusals. The bytes reach the disk when the local QFile is destroyed on return. A
// failed open marks the test as failed but returns only from this helper.
void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(bytes);
}

// A file that cannot be opened and an empty one both give an empty array. The tests that compare
// before and after therefore read files init has filled.
QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes a file whose name is given as bytes (it need not be UTF-8).
void WriteRaw(const QString& directory, const QByteArray& name, const QByteArray& bytes) {
    // The directory goes through the file system encoding, while the name is appended byte for
    // byte. Through a QString, a lone byte such as 0xE9 would become the replacement character and
    // another file would be made.
    const QByteArray path = QFile::encodeName(directory) + "/" + name;
    // The C call takes the path as bytes. QFile would want the name as a QString, which cannot
    // carry every byte sequence.
    FILE* file = std::fopen(path.constData(), "wb");
    QVERIFY2(file != nullptr, path.constData());
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), file);
    std::fclose(file);
}

// Resolves symbolic links and relative parts; a path that does not exist gives an empty string.
// The tests compare with QDir::currentPath(), which reports the resolved directory, so a temporary
// directory reached through a link would otherwise not compare equal.
QString Canonical(const QString& path) {
    return QFileInfo(path).canonicalFilePath();
}

}  // namespace

// Each private slot is one test, run once for each row of its _data function if it has one. Every
// run has its own directory tree, state and dialog from init, so tests do not depend on each
// other. The helpers drive the dialog through its controls, found by object name, and results are
// read from state_, the controls and the recorded boxes and beeps.
class FileDialogTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init before and cleanup after every test run, and once for each data row. The
    // _data functions run before init, so they cannot use the row's root_.
    void init();
    void cleanup();

    void LayoutFollowsTheTable_data();
    void LayoutFollowsTheTable();
    void StartsOnTheCurrentDirectory();
    void ClickedFileIsPreviewedAndChosen_data();
    void ClickedFileIsPreviewedAndChosen();
    void PreviewRefusals_data();
    void PreviewRefusals();
    void SaveAsShowsNoPreview();
    void PatternRelistsAndReselects_data();
    void PatternRelistsAndReselects();
    void TypedDirectoryNavigates_data();
    void TypedDirectoryNavigates();
    void TypedPathChoosesFileThere_data();
    void TypedPathChoosesFileThere();
    void RefusedNameReturnsToTheDirectory_data();
    void RefusedNameReturnsToTheDirectory();
    void NameLengthLimit_data();
    void NameLengthLimit();
    void SaveAsNewNameKeepsCaseAndAddsExtension();
    void ReplaceQuestion_data();
    void ReplaceQuestion();
    void CancelEscapeAndCloseCancel_data();
    void CancelEscapeAndCloseCancel();
    void OkReturnsFromExec();
    void UpperCaseFileIsListedAndOpened();
    void CaseBlindLookupNeedsOneMatch();
    void DirectoryClickThenOk_data();
    void DirectoryClickThenOk();
    void DirectoryDoubleClickEntersIt();
    void DirectoryListShowsPathAndSubdirectories();
    void DriveListChangesVolumes();
    void UnreadableDriveReturnsToTheShownOne();
    void StateCarriesOverBetweenShowings();
    void VanishedDirectoryAndFile();
    void OddFilesAreNeitherListedNorOpened();
    void ListedNamesAreNamesOnly_data();
    void ListedNamesAreNamesOnly();
    void NamesShownAlikeOpenTheirOwnFile();
    void WindowFrame();
    void LongNameFitsTheMessageBox();
    void PatternsAndPaths_data();
    void PatternsAndPaths();
    void OtherKindsListAndNameTheirFiles_data();
    void OtherKindsListAndNameTheirFiles();
    void OpeningWithoutPreviewTakesAnyFile();

private:
    // The default kind makes a plain Show(mode) a showing for speaker files, which also takes the
    // dialog back from another kind.
    void Show(const char* mode, const FileKind& kind = FileKind::Speaker());
    // A new dialog on the test's directory, for a changed volume list.
    void RemakeForm() {
        // The old dialog goes first, then the current directory is set, because a new dialog
        // starts on the current directory. A test sets services_.mountedVolumes before calling
        // this and shows the dialog afterwards.
        form_.reset();
        QVERIFY(QDir::setCurrent(root_));
        form_ = std::make_unique<FileDialog>(state_, services_);
    }
    // With twice, a single click is followed by a double-click on the same spot, as a real mouse
    // would deliver them.
    void ClickFile(const QString& name, bool twice = false);
    void ClickDirectory(const QString& path, bool twice = false);
    void TypeAndOk(const QString& text);
    // root_ has no slash at its end, so "sub" becomes root_ + "/sub". The result is compared as
    // text with the paths the dialog reports.
    QString Path(const QString& relative) const { return root_ + "/" + relative; }

    // Owns the directory tree on disk; resetting it deletes the tree with all that a test added.
    std::unique_ptr<QTemporaryDir> temp_;
    // Canonical path of the tree. Expected paths are built from this one and not from
    // temp_->path(), which may go through a link.
    QString root_;
    // The dialog leaves its outcome here: SelectedFileName for the chosen path and
    // FileDialogCancelled for the way out. It has to outlive form_.
    DesignState state_;
    // The dialog's messages are recorded and answered (its question, whether to replace
    // a file, by the next of `answers`, else No) and its beeps counted; its volumes are the
    // real ones unless a test gives its own.
    vantor::testing::FakeServices services_;
    // Forgets the boxes, answers and beeps so far.
    void ForgetBoxes() {
        // The tests check box counts and beeps as totals, so a test with several stages calls this
        // before a stage to count from zero. Unused answers go too, or they would reply to a later
        // question.
        services_.boxes.clear();
        services_.answers.clear();
        services_.beeps = 0;
    }
    // Declared last, so it is destroyed before the state and services it was given. RemakeForm and
    // cleanup also drop it explicitly.
    std::unique_ptr<FileDialog> form_;
};

// Builds the tree the tests share. Two speaker files, two text files and four directories lie at
// the top; below them, "sub" has a file and a further level, and "upper" has a file with its name
// all in capitals.
void FileDialogTest::init() {
    temp_ = std::make_unique<QTemporaryDir>();
    QVERIFY(temp_->isValid());
    root_ = Canonical(temp_->path());
    QDir dir(root_);
    // mkpath makes the missing levels as well, so "sub" and "sub/deeper" come from one call.
    QVERIFY(dir.mkpath("sub/deeper"));
    QVERIFY(dir.mkpath("upper"));
    // "Beta" and "alpha" differ in the case of the first letter, so the order of the directory
    // list shows whether it sorts blind to case: alpha first if so, Beta first in byte order.
    QVERIFY(dir.mkpath("Beta"));
    QVERIFY(dir.mkpath("alpha"));
    WriteBytes(Path("woofer.spk"), SpeakerBytes("W-200", "Acme", "Eight inch woofer"));
    // Has the right extension but not the header line of a speaker file, so it is listed and then
    // refused by the preview.
    WriteBytes(Path("bad.spk"), "Hello\r\nthere\r\n");
    WriteBytes(Path("notes.txt"), "notes");
    WriteBytes(Path("readme.txt"), "readme");
    WriteBytes(Path("sub/inner.spk"), SpeakerBytes("In-1", "Inner Co", "Inside"));
    WriteBytes(Path("upper/WOOFER.SPK"), SpeakerBytes("UP", "Upper Co", "Loud"));

    ForgetBoxes();
    state_ = DesignState{};
    // A marker no test chooses. A refusal, a navigation or a cancel must leave it as it is, and
    // the tests compare with it to prove that nothing was written.
    state_.SelectedFileName = "previous";
    // Must come before the dialog is made: its lists start on the current directory, which
    // StartsOnTheCurrentDirectory checks without showing or preparing anything.
    QVERIFY(QDir::setCurrent(root_));
    form_ = std::make_unique<FileDialog>(state_, services_);
}

void FileDialogTest::cleanup() {
    // The dialog goes before the directory it stands on is deleted.
    form_.reset();
    // services_ lives as long as the test object, so a volume list that a drive test has put in
    // would otherwise reach the following tests.
    services_.mountedVolumes = vantor::platform::Services::System().mountedVolumes;
    // Choosing and navigating change the current directory of the whole process. It is moved out
    // of the tree before the tree is deleted.
    QDir::setCurrent(QDir::tempPath());
    temp_.reset();
}

void FileDialogTest::Show(const char* mode, const FileKind& kind) {
    // Mode and kind are set before the window appears, so that the title, pattern and listing are
    // already right when a test looks. The mode is the same text the window title shows, "File
    // Open" or "File Save As".
    form_->Prepare(QString::fromLatin1(mode), true, kind);
    form_->show();
    // The lists have laid out their rows once the window is exposed; before that, the row
    // rectangles used by the click helpers need not be right.
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

void FileDialogTest::ClickFile(const QString& name, bool twice) {
    // Taken once for the check and the click. If several entries show the same text this gives the
    // first of them, which is why NamesShownAlikeOpenTheirOwnFile clicks for itself.
    const int row = Control<vantor::windows::FileList>(*form_, "FIL_Files").RowOf(name);
    // Stops the helper before a row of -1 reaches list->item, which would return null, and prints
    // what was listed. The test that called it runs on, already marked as failed.
    QVERIFY2(
        row >= 0,
        qPrintable(name + " not in " +
                   Control<vantor::windows::FileList>(*form_, "FIL_Files").FileNames().join(", ")));
    QListWidget* list = &Control<vantor::windows::FileList>(*form_, "FIL_Files");
    // visualItemRect is in viewport coordinates, so the mouse events go to the viewport and not to
    // the list widget around it.
    const QPoint at = list->visualItemRect(list->item(row)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    // The position is not computed again, so this relies on the first click leaving the list in
    // place.
    if (twice) {
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }
}

// Entries are named by full path, because the list holds the ancestors of the shown directory as
// well as its subdirectories. ClickDirectory(root_) from inside "sub" therefore goes up, and
// ClickDirectory(Path("sub")) from the root goes down.
void FileDialogTest::ClickDirectory(const QString& path, bool twice) {
    const int row = Control<vantor::windows::DirectoryList>(*form_, "DIR_Dirs").RowOf(path);
    QVERIFY2(
        row >= 0,
        qPrintable(
            path + " not in " +
            Control<vantor::windows::DirectoryList>(*form_, "DIR_Dirs").EntryPaths().join(", ")));
    QListWidget* list = &Control<vantor::windows::DirectoryList>(*form_, "DIR_Dirs");
    const QPoint at = list->visualItemRect(list->item(row)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    if (twice) {
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }
}

// Sends the text as a user's edits would arrive and not with setText, because the dialog tells a
// typed name from one picked in the list. It ends with a click on OK; the tests of the Return key
// send that key themselves.
void FileDialogTest::TypeAndOk(const QString& text) {
    Control<QLineEdit>(*form_, "TXT_TextBox").setFocus();
    Control<QLineEdit>(*form_, "TXT_TextBox").selectAll();
    // Everything is selected, so one Backspace empties the field, whatever the last step left
    // there.
    QTest::keyClick(&Control<QLineEdit>(*form_, "TXT_TextBox"), Qt::Key_Backspace);
    // Key clicks know only ASCII; other letters go in as a typed string would.
    bool ascii = true;
    for (const QChar c : text) {
        ascii = ascii && c.unicode() < 128;
    }
    if (ascii) {
        QTest::keyClicks(&Control<QLineEdit>(*form_, "TXT_TextBox"), text);
    } else {
        Control<QLineEdit>(*form_, "TXT_TextBox").insert(text);
    }
    // Catches characters lost on the way, for instance by a length limit on the field, before OK
    // acts on another text than the test meant. On a difference the helper returns without
    // pressing OK.
    QCOMPARE(Control<QLineEdit>(*form_, "TXT_TextBox").text(), text);
    QTest::mouseClick(&Control<QPushButton>(*form_, "BTN_Ok"), Qt::LeftButton);
}

// ---- the window and its controls

void FileDialogTest::LayoutFollowsTheTable_data() {
    // Positions are in twips and relative to the parent widget, which is why the name field and
    // the three lists all stand at 30, 30: each sits in a panel of its own. An empty text means
    // that the text is not compared.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<QString>("text");
    // The panel is 4875 twips high, 15 more than the 4860 of the window that
    // StartsOnTheCurrentDirectory checks.
    QTest::addRow("Panel3D1") << "Panel3D1" << QRect(0, 0, 5715, 4875) << "";
    QTest::addRow("LAB_FileName") << "LAB_FileName" << QRect(120, 300, 1200, 240) << "File &Name:";
    QTest::addRow("Panel3D2") << "Panel3D2" << QRect(195, 585, 2670, 310) << "";
    QTest::addRow("TXT_TextBox") << "TXT_TextBox" << QRect(30, 30, 2610, 255) << "*.spk";
    QTest::addRow("LAB_Model") << "LAB_Model" << QRect(2940, 600, 2655, 240) << "";
    QTest::addRow("LAB_Manuf") << "LAB_Manuf" << QRect(195, 1020, 5295, 240) << "";
    QTest::addRow("LAB_Desc") << "LAB_Desc" << QRect(195, 1260, 5295, 240) << "";
    QTest::addRow("Panel3D3") << "Panel3D3" << QRect(180, 1620, 2505, 2340) << "";
    QTest::addRow("FIL_Files") << "FIL_Files" << QRect(30, 30, 2445, 2280) << "";
    QTest::addRow("LAB_Directories")
        << "LAB_Directories" << QRect(2940, 1620, 1200, 240) << "&Directories:";
    QTest::addRow("LAB_CurrentDir") << "LAB_CurrentDir" << QRect(2940, 1920, 2445, 225) << "";
    QTest::addRow("Panel3D4") << "Panel3D4" << QRect(2910, 2190, 2520, 1620) << "";
    QTest::addRow("DIR_Dirs") << "DIR_Dirs" << QRect(30, 30, 2460, 1560) << "";
    QTest::addRow("LAB_Drives") << "LAB_Drives" << QRect(2940, 3900, 765, 255) << "Dri&ves:";
    QTest::addRow("Panel3D5") << "Panel3D5" << QRect(2955, 4245, 2535, 405) << "";
    QTest::addRow("DRV_Drives") << "DRV_Drives" << QRect(30, 30, 2475, 345) << "";
    QTest::addRow("BTN_Ok") << "BTN_Ok" << QRect(300, 4170, 1125, 420) << "OK";
    QTest::addRow("BTN_Cancel") << "BTN_Cancel" << QRect(1680, 4170, 1125, 420) << "Cancel";
}

void FileDialogTest::LayoutFollowsTheTable() {
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    QFETCH(QString, text);
    // The search goes through all levels, so controls inside the panels are found too.
    auto* control = form_->findChild<QWidget*>(name);
    if (control == nullptr) {
        QStringList found;
        // When the control is missing, the names that do exist are collected, so that the failure
        // message shows a misspelt or renamed control at once.
        for (const QWidget* child : form_->findChildren<QWidget*>()) {
            if (!child->objectName().isEmpty()) {
                found.append(child->objectName());
            }
        }
        QFAIL(qPrintable(name + " missing; found: " + found.join(", ")));
    }
    // The expected rectangle goes through TwipsRect, so the row compares in pixels without fixing
    // a screen resolution, and rounding is the same as that function's.
    QCOMPARE(control->geometry(),
             vantor::platform::TwipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    if (!text.isEmpty()) {
        // Labels, buttons and the line edit all have a property called "text", so one lookup by
        // name serves every row. Mnemonic ampersands are part of it, as in "File &Name:".
        const QVariant shown = control->property("text");
        QCOMPARE(shown.toString(), text);
    }
}

// Looks at a new dialog in two stages: first what the constructor alone has set up, then what
// Prepare and showing add, namely the title, the focus and the tab order.
void FileDialogTest::StartsOnTheCurrentDirectory() {
    QCOMPARE(form_->size(), QSize(vantor::platform::twips(5715), vantor::platform::twips(4860)));
    QCOMPARE(Control<vantor::windows::DirectoryList>(*form_, "DIR_Dirs").Path(), root_);
    QCOMPARE(Control<vantor::windows::FileList>(*form_, "FIL_Files").Path(), root_);
    QCOMPARE(Control<vantor::windows::FileList>(*form_, "FIL_Files").Pattern(), QString("*.spk"));
    QCOMPARE(Control<QLabel>(*form_, "LAB_CurrentDir").text(), root_);
    // Nothing has been clicked or typed yet. A click in the directory list makes this 2, as
    // DirectoryClickThenOk checks.
    QCOMPARE(form_->LastAction(), 0);
    // The two text files of the tree are left out by the starting pattern "*.spk", and so are the
    // directories.
    QCOMPARE(Control<vantor::windows::FileList>(*form_, "FIL_Files").FileNames(),
             QStringList({"bad.spk", "woofer.spk"}));
    QVERIFY(Control<QPushButton>(*form_, "BTN_Ok").isDefault());
    // Panel and field have the same colour, so the strip of panel around the field does not show
    // as a frame.
    QCOMPARE(Control<vantor::platform::SSPanel>(*form_, "Panel3D2").Fill(), QColor(0, 255, 255));
    QCOMPARE(Control<QLineEdit>(*form_, "TXT_TextBox").palette().color(QPalette::Base),
             QColor(0, 255, 255));
    QCOMPARE(Control<vantor::platform::SSPanel>(*form_, "Panel3D1").Fill(), QColor(192, 192, 192));
    QCOMPARE(Control<vantor::platform::SSPanel>(*form_, "Panel3D1").BevelWidth(), 3);
    QCOMPARE(Control<vantor::platform::SSPanel>(*form_, "Panel3D4").Fill(), QColor(Qt::white));
    // File contents go into this label. As plain text, a manufacturer with tags in it is shown
    // letter for letter instead of being formatted.
    QCOMPARE(Control<QLabel>(*form_, "LAB_Manuf").textFormat(), Qt::PlainText);
    QVERIFY(!(form_->windowFlags() & Qt::WindowMinMaxButtonsHint));
    QVERIFY(!(form_->windowFlags() & Qt::WindowContextHelpButtonHint));

    Show(FileDialog::OpenMode);
    QCOMPARE(form_->windowTitle(), QString("File Open"));
    QCOMPARE(form_->focusWidget(), &Control<QPushButton>(*form_, "BTN_Cancel"));
    // Tab order: Cancel, OK, name field, files, directories, drives.
    const QList<QWidget*> order = {&Control<QPushButton>(*form_, "BTN_Ok"),
                                   &Control<QLineEdit>(*form_, "TXT_TextBox"),
                                   &Control<vantor::windows::FileList>(*form_, "FIL_Files"),
                                   &Control<vantor::windows::DirectoryList>(*form_, "DIR_Dirs"),
                                   &Control<vantor::windows::DriveList>(*form_, "DRV_Drives")};
    // The tab order is walked from Cancel, where the focus begins. The walk carries on from one
    // expected control to the next, so a control in the wrong place fails at its predecessor.
    QWidget* at = &Control<QPushButton>(*form_, "BTN_Cancel");
    for (QWidget* next : order) {
        // The focus chain also holds labels, panels and other widgets that Tab skips, so the loop
        // steps over them. The chain is a ring, so the walk ends at the latest when it comes round
        // to a control that takes Tab.
        do {
            at = at->nextInFocusChain();
        } while (!(at->focusPolicy() & Qt::TabFocus));
        QCOMPARE(at, next);
    }
}

// ---- opening

void FileDialogTest::ClickedFileIsPreviewedAndChosen_data() {
    // Both rows must end in the same state: a double-click in the list stands for a click and then
    // OK.
    QTest::addColumn<bool>("doubleClick");
    QTest::addRow("click, then OK") << false;
    QTest::addRow("double-click") << true;
}

void FileDialogTest::ClickedFileIsPreviewedAndChosen() {
    QFETCH(bool, doubleClick);
    Show(FileDialog::OpenMode);
    ClickFile("woofer.spk");
    QCOMPARE(Control<QLineEdit>(*form_, "TXT_TextBox").text(), QString("woofer.spk"));
    QCOMPARE(Control<QLabel>(*form_, "LAB_Model").text(), QString("W-200"));
    QCOMPARE(Control<QLabel>(*form_, "LAB_Manuf").text(), QString("Acme"));
    QCOMPARE(Control<QLabel>(*form_, "LAB_Manuf").palette().color(QPalette::WindowText),
             QColor(Qt::black));
    QCOMPARE(Control<QLabel>(*form_, "LAB_Desc").text(), QString("Eight inch woofer"));
    // The first click previews and fills the name field but does not choose: the window is still
    // open here in both rows.
    QVERIFY(form_->isVisible());
    if (doubleClick) {
        // Sends another single click before the double-click. The file is previewed again, which
        // must neither beep nor show a box.
        ClickFile("woofer.spk", true);
    } else {
        QTest::mouseClick(&Control<QPushButton>(*form_, "BTN_Ok"), Qt::LeftButton);
    }
    QVERIFY(!form_->isVisible());
    // The state gets the full path, while the name field shows the bare name.
    QCOMPARE(QString::fromStdString(state_.SelectedFileName), Path("woofer.spk"));
    QVERIFY(!state_.FileDialogCancelled);
    QCOMPARE(services_.beeps, 0);
    QVERIFY(services_.boxes.isEmpty());
    // The name is left selected in the hidden field, so after another showing the first key typed
    // replaces it.
    QCOMPARE(Control<QLineEdit>(*form_, "TXT_TextBox").selectedText(), QString("woofer.spk"));
    QCOMPARE(QDir::currentPath(), root_);
}

// The ways a listed file can fail the preview. In each of them the refusal is written in the
// manufacturer line and not in a message box.
void FileDialogTest::PreviewRefusals_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("manufacturerLine");
    const QString rejection = "Not a valid Vantor data file !!!";
    QTest::addRow("other header") << "bad.spk" << QByteArray("Hello\r\n") << rejection;
    // The header is compared with case: the three lines after it would be enough, and still the
    // file is refused.
    QTest::addRow("lower-case header")
        << "lower.spk" << QByteArray("vantor 2.0\r\na\r\nb\r\nc\r\n") << rejection;
    // A right header is not sufficient. One line follows where the preview wants more.
    QTest::addRow("header only") << "short.spk" << QByteArray("Vantor 2.0\r\nM\r\n") << rejection;
    QTest::addRow("empty file") << "empty.spk" << QByteArray() << rejection;
}

void FileDialogTest::PreviewRefusals() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, manufacturerLine);
    // Written before the dialog is shown, because showing reads the directory; a file made later
    // would not be in the list.
    WriteBytes(Path(name), bytes);
    Show(FileDialog::OpenMode);
    // A valid file comes first, so that the model and description lines hold text which the
    // refusal then has to clear. On an untouched dialog the checks for empty labels would pass
    // anyway.
    ClickFile("woofer.spk");
    QCOMPARE(Control<QLabel>(*form_, "LAB_Model").text(), QString("W-200"));
    ClickFile(name);
    QCOMPARE(Control<QLabel>(*form_, "LAB_Manuf").text(), manufacturerLine);
    QCOMPARE(Control<QLabel>(*form_, "LAB_Manuf").palette().color(QPalette::WindowText),
             QColor(255, 0, 0));
    QCOMPARE(Control<QLabel>(*form_, "LAB_Model").text(), QString());
    QCOMPARE(Control<QLabel>(*form_, "LAB_Desc").text(), QString());
    // One beep for the click on the refused file; the click on the valid file before it made none.
    QCOMPARE(services_.beeps, 1);
    // OK only beeps: the preview refuses again, and OK adds its own beep.
    QTest::mouseClick(&Control<QPushButton>(*form_, "BTN_Ok"), Qt::LeftButton);
    QVERIFY(form_->isVisible());
    // The total is 3: one from the click, one from the preview that OK repeats, and one from OK
    // itself.
    QCOMPARE(services_.beeps, 3);
    QVERIFY(services_.boxes.isEmpty());
    QCOMPARE(state_.SelectedFileName, std::string("previous"));
    // A valid file afterwards turns the line black again.
    ClickFile("woofer.spk");
    QCOMPARE(Control<QLabel>(*form_, "LAB_Manuf").palette().color(QPalette::WindowText),
             QColor(Qt::black));
}

// When saving, the content of the clicked file does not matter, as it may be about to be replaced.
// Even bad.spk is named without a beep or a refusal.
void FileDialogTest::SaveAsShowsNoPreview() {
    Show(FileDialog::SaveAsMode);
    ClickFile("woofer.spk");
    QCOMPARE(Control<QLineEdit>(*form_, "TXT_TextBox").text(), QString("woofer.spk"));
    QCOMPARE(Control<QLabel>(*form_, "LAB_Model").text(), QString());
    QCOMPARE(Control<QLabel>(*form_, "LAB_Manuf").text(), QString());
    // This file would turn the line red and beep in open mode.
    ClickFile("bad.spk");
    QCOMPARE(Control<QLabel>(*form_, "LAB_Manuf").text(), QString());
    QCOMPARE(services_.beeps, 0);
}

// ---- what the name field accepts

void FileDialogTest::PatternRelistsAndReselects_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<int>("beeps");
    // Opening speaker files, OK beeps once although the pattern is taken and the list changes;
    // saving the same pattern is silent. OpeningWithoutPreviewTakesAnyFile shows that opening a
    // kind without a preview is silent too.
    QTest::addRow("open *.txt") << "File Open"
                                << "*.txt" << QStringList{"notes.txt", "readme.txt"} << 1;
    QTest::addRow("save as *.txt") << "File Save As"
                                   << "*.txt" << QStringList{"notes.txt", "readme.txt"} << 0;
    QTest::addRow("question mark") << "File Save As"
                                   << "?otes.*" << QStringList{"notes.txt"} << 0;
    // A text without a dot gets the extension added before it is used, also when it is a pattern:
    // "*" becomes "*.spk", so the text files stay hidden.
    QTest::addRow("star alone gets .spk") << "File Save As"
                                          << "*" << QStringList{"bad.spk", "woofer.spk"} << 0;
    // A semicolon separates patterns, and the list is the union of their matches in one common
    // order: bad.spk from the first, the two text files from the second.
    QTest::addRow("two patterns") << "File Save As"
                                  << "bad.*;*.txt"
                                  << QStringList{"bad.spk", "notes.txt", "readme.txt"} << 0;
}

void FileDialogTest::PatternRelistsAndReselects() {
    QFETCH(QString, mode);
    QFETCH(QString, pattern);
    QFETCH(QStringList, listed);
    QFETCH(int, beeps);
    Show(mode.toLatin1().constData());
    TypeAndOk(pattern);
    QVERIFY(form_->isVisible());
    QCOMPARE(Control<vantor::windows::FileList>(*form_, "FIL_Files").FileNames(), listed);
    // Repeats the extension rule for the expected text: "*" has no dot and becomes "*.spk", while
    // "?otes.*" has one and stays as typed.
    const QString shown = pattern.contains('.') ? pattern : pattern + ".spk";
    QCOMPARE(Control<vantor::windows::FileList>(*form_, "FIL_Files").Pattern(), shown);
    QCOMPARE(Control<QLineEdit>(*form_, "TXT_TextBox").text(), shown);
    // The pattern stays selected, so the user can type a name straight over it.
    QCOMPARE(Control<QLineEdit>(*form_, "TXT_TextBox").selectedText(), shown);
    QCOMPARE(services_.beeps, beeps);
    QVERIFY(services_.boxes.isEmpty());
    QCOMPARE(state_.SelectedFileName, std::string("previous"));
    QCOMPARE(Control<vantor::windows::DirectoryList>(*form_, "DIR_Dirs").Path(), root_);
}

// Where start is empty the dialog stays on the root of the tree. In typed, "@" stands for that
// root, which is not yet known when the rows are made. The rows in open mode expect one beep,
// those in save mode none.
void FileDialogTest::TypedDirectoryNavigates_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("landing");
    QTest::addColumn<int>("beeps");
    QTest::addRow("subdirectory, open") << "File Open"
                                        << ""
                                        << "sub"
                                        << "sub" << 1;
    QTest::addRow("subdirectory, save as") << "File Save As"
                                           << ""
                                           << "sub"
                                           << "sub" << 0;
    QTest::addRow("two levels") << "File Save As"
                                << ""
                                << "sub/deeper"
                                << "sub/deeper" << 0;
    // A typed backslash is read as a separator, so both spellings of the path end in the same
    // directory.
    QTest::addRow("backslashes") << "File Save As"
                                 << ""
                                 << "sub\\deeper"
                                 << "sub/deeper" << 0;
    // The result is the parent's own path, not "sub/deeper/..".
    QTest::addRow("up one level") << "File Open"
                                  << "sub/deeper"
                                  << ".."
                                  << "sub" << 1;
    QTest::addRow("absolute path") << "File Save As"
                                   << "sub"
                                   << "@/upper"
                                   << "upper" << 0;
}

void FileDialogTest::TypedDirectoryNavigates() {
    QFETCH(QString, mode);
    QFETCH(QString, start);
    QFETCH(QString, typed);
    QFETCH(QString, landing);
    QFETCH(int, beeps);
    // Done here and not in the table, because init has by now made this row's directory.
    typed.replace("@", root_);
    Show(mode.toLatin1().constData());
    if (!start.isEmpty()) {
        // Moves the directory list directly, without typing, so no beep is counted for it. A
        // return of 0 means that the directory could be shown.
        QCOMPARE(Control<vantor::windows::DirectoryList>(*form_, "DIR_Dirs").SetPath(Path(start)),
                 0);
    }
    TypeAndOk(typed);
    QVERIFY(form_->isVisible());
    // A move has to reach four places: the directory list, the file list, the label with the path
    // and the current directory of the process. Names typed later are relative, so one that lagged
    // behind would make them point elsewhere.
    QCOMPARE(Control<vantor::windows::DirectoryList>(*form_, "DIR_Dirs").Path(), Path(landing));
    QCOMPARE(Control<vantor::windows::FileList>(*form_, "FIL_Files").Path(), Path(landing));
    QCOMPARE(Control<QLabel>(*form_, "LAB_CurrentDir").text(), Path(landing));
    QCOMPARE(QDir::currentPath(), Path(landing));
    // The typed directory is used up: the field returns to the pattern, selected for typing over.
    QCOMPARE(Control<QLineEdit>(*form_, "TXT_TextBox").text(), QString("*.spk"));
    QCOMPARE(Control<QLineEdit>(*form_, "TXT_TextBox").selectedText(), QString("*.spk"));
    QCOMPARE(services_.beeps, beeps);
    QCOMPARE(state_.SelectedFileName, std::string("previous"));
}

// A path with a file name at its end moves to the directory and chooses the file in one OK. The
// last row names a file that does not exist, which is enough for saving as long as the directory
// does.
void FileDialogTest::TypedPathChoosesFileThere_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen");
    QTest::addRow("open, relative") << "File Open"
                                    << "sub/inner.spk"
                                    << "sub/inner.spk";
    // The extension is added to the last part of the path: "sub/inner" is looked up as
    // "sub/inner.spk".
    QTest::addRow("open, no extension") << "File Open"
                                        << "sub/inner"
                                        << "sub/inner.spk";
    QTest::addRow("open, absolute") << "File Open"
                                    << "@/sub/inner.spk"
                                    << "sub/inner.spk";
    QTest::addRow("open, backslash") << "File Open"
                                     << "sub\\inner.spk"
                                     << "sub/inner.spk";
    QTest::addRow("save as, new") << "File Save As"
                                  << "sub/deeper/Box"
                                  << "sub/deeper/Box.spk";
}

void FileDialogTest::TypedPathChoosesFileThere() {
    QFETCH(QString, mode);
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    typed.replace("@", root_);
    Show(mode.toLatin1().constData());
    TypeAndOk(typed);
    QVERIFY(!form_->isVisible());
    QVERIFY(services_.boxes.isEmpty());
    QCOMPARE(QString::fromStdString(state_.SelectedFileName), Path(chosen));
    // For "sub/inner.spk" this is the "sub" directory. Although the window has closed, its list
    // and the current directory must have gone there.
    const QString directory = QFileInfo(Path(chosen)).path();
    QCOMPARE(Control<vantor::windows::DirectoryList>(*form_, "DIR_Dirs").Path(), directory);
    QCOMPARE(QDir::currentPath(), directory);
    // The directory part is dropped from the field; the lists now show it instead.
    QCOMPARE(Control<QLineEdit>(*form_, "TXT_TextBox").text(), QFileInfo(chosen).fileName());
}

void FileDialogTest::RefusedNameReturnsToTheDirectory_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    // The message quotes the directory part alone, since that is what is missing; the file name is
    // not mentioned.
    QTest::addRow("invalid path") << "File Open"
                                  << "nosuch/woofer.spk"
                                  << "Vantor"
                                  << "Invalid path: 'nosuch'";
    // The whole typed directory is quoted, although its first part, "sub", exists.
    QTest::addRow("invalid path, save as") << "File Save As"
                                           << "sub/nosuch/x"
                                           << "Vantor"
                                           << "Invalid path: 'sub/nosuch'";
    QTest::addRow("no such file there") << "File Open"
                                        << "sub/missing.spk"
                                        << "Vantor"
                                        << "No such file: missing.spk";
    // No answer is queued, so the fake services reply No to the question and the name counts as
    // refused.
    QTest::addRow("replace answered No") << "File Save As"
                                         << "sub/inner"
                                         << "Vantor"
                                         << "Replace existing inner.spk ?";
    // 252 letters and the four of ".spk" make 256 bytes, one over the limit. The recorded box
    // holds the full text; the shortening belongs to the real box, which LongNameFitsTheMessageBox
    // looks at.
    QTest::addRow("too long there") << "File Save As"
                                    << "sub/" + QString(252, 'n') << "Vantor 2.0"
                                    << "Filename too long: '" + QString(252, 'n') + ".spk'";
}

// Each of these names leads to another directory, or would, and is then refused. The dialog must
// be back where it was, in its lists and in the current directory alike, or the user's next
// relative name would be read from the wrong place.
void FileDialogTest::RefusedNameReturnsToTheDirectory() {
    QFETCH(QString, mode);
    QFETCH(QString, typed);
    QFETCH(QString, title);
    QFETCH(QString, text);
    Show(mode.toLatin1().constData());
    const QByteArray inner = ReadBytes(Path("sub/inner.spk"));
    Control<QLineEdit>(*form_, "TXT_TextBox").setFocus();
    Control<QLineEdit>(*form_, "TXT_TextBox").setText(typed);
    // Return in the field presses the default button, so this runs the same way as OK without the
    // mouse.
    QTest::keyClick(&Control<QLineEdit>(*form_, "TXT_TextBox"), Qt::Key_Return);
    QVERIFY(form_->isVisible());
    QVERIFY(!services_.boxes.isEmpty());
    QCOMPARE(services_.boxes.first().title, title);
    QCOMPARE(services_.boxes.first().text, text);
    QCOMPARE(Control<vantor::windows::DirectoryList>(*form_, "DIR_Dirs").Path(), root_);
    QCOMPARE(Control<QLabel>(*form_, "LAB_CurrentDir").text(), root_);
    QCOMPARE(QDir::currentPath(), root_);
    QCOMPARE(state_.SelectedFileName, std::string("previous"));
    // Answering No to the question must leave the bytes on disk untouched; in the other rows no
    // question of that file arises and the check holds just the same.
    QCOMPARE(ReadBytes(Path("sub/inner.spk")), inner);
}

void FileDialogTest::NameLengthLimit_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    // The limit is the file system's, 255 bytes, counted with the added extension.
    QTest::addRow("255 bytes") << QString(251, 'a') << true;
    QTest::addRow("256 bytes") << QString(252, 'a') << false;
    // The letter 0xE9 takes two bytes in UTF-8: 125 of them make 250, "x" makes 251 and ".spk"
    // 255. One more, in the next row, gives 257. Both names are about 130 characters long, so a
    // limit counted in characters would let the second one through.
    QTest::addRow("255 bytes with two-byte letters") << QString(125, QChar(0xE9)) + "x" << true;
    QTest::addRow("257 bytes with two-byte letters") << QString(126, QChar(0xE9)) + "x" << false;
}

void FileDialogTest::NameLengthLimit() {
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    Show(FileDialog::SaveAsMode);
    TypeAndOk(typed);
    // Accepted means that the window has closed; a refused name leaves it open for another try.
    QCOMPARE(!form_->isVisible(), accepted);
    if (accepted) {
        QVERIFY(services_.boxes.isEmpty());
        QCOMPARE(QString::fromStdString(state_.SelectedFileName), Path(typed + ".spk"));
        return;
    }
    // The message names the text with the extension added, because that is the name whose bytes
    // were counted.
    QCOMPARE(services_.boxes.size(), 1);
    QCOMPARE(services_.boxes[0].title, QString("Vantor 2.0"));
    QCOMPARE(services_.boxes[0].text, "Filename too long: '" + typed + ".spk'");
    QCOMPARE(services_.boxes[0].icon, Icon::None);
    QCOMPARE(services_.boxes[0].buttons, Buttons::Ok);
}

// ---- saving

void FileDialogTest::SaveAsNewNameKeepsCaseAndAddsExtension() {
    Show(FileDialog::SaveAsMode);
    TypeAndOk("NewBox");
    QVERIFY(!form_->isVisible());
    QVERIFY(services_.boxes.isEmpty());
    // The capitals stay as typed. A lookup blind to case finds no file in the tree to take the
    // spelling from.
    QCOMPARE(QString::fromStdString(state_.SelectedFileName), Path("NewBox.spk"));
    QCOMPARE(Control<QLineEdit>(*form_, "TXT_TextBox").text(), QString("NewBox.spk"));
    QVERIFY(!state_.FileDialogCancelled);
    // The dialog only chooses the name; the file is made by the save.
    QVERIFY(!QFileInfo::exists(Path("NewBox.spk")));
}

void FileDialogTest::ReplaceQuestion_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("chosen");
    QTest::addRow("Yes") << "woofer.spk" << int(Answer::Yes) << true;
    QTest::addRow("No") << "woofer.spk" << int(Answer::No) << false;
    // "WOOFER" becomes "WOOFER.spk", which has woofer.spk as its one match without regard to case.
    // The question and the chosen path then use the name on disk, so no second file differing in
    // case comes about.
    QTest::addRow("Yes, typed in capitals without extension")
        << "WOOFER" << int(Answer::Yes) << true;
}

void FileDialogTest::ReplaceQuestion() {
    QFETCH(QString, typed);
    QFETCH(int, answer);
    QFETCH(bool, chosen);
    const QByteArray old = ReadBytes(Path("woofer.spk"));
    Show(FileDialog::SaveAsMode);
    // The answer has to be queued before OK is pressed, because the question is asked and answered
    // inside that click.
    services_.answers.push_back(static_cast<Answer>(answer));
    TypeAndOk(typed);
    QCOMPARE(services_.boxes.size(), 1);
    const MessageRequest& question = services_.boxes[0];
    QCOMPARE(question.title, QString("Vantor"));
    QCOMPARE(question.text, QString("Replace existing woofer.spk ?"));
    QCOMPARE(question.icon, Icon::Question);
    QCOMPARE(question.buttons, Buttons::YesNo);
    // With No as the default button, a Return pressed without reading does not replace the file.
    QCOMPARE(question.defaultButton, Answer::No);
    // Yes closes the window with the name chosen; No leaves it open and the state as it was.
    QCOMPARE(form_->isVisible(), !chosen);
    // Whatever the answer, the old file is still there: the save replaces it in one step.
    QCOMPARE(ReadBytes(Path("woofer.spk")), old);
    if (chosen) {
        QCOMPARE(QString::fromStdString(state_.SelectedFileName), Path("woofer.spk"));
        QVERIFY(!state_.FileDialogCancelled);
    } else {
        QCOMPARE(state_.SelectedFileName, std::string("previous"));
    }
}

// ---- ways out

void FileDialogTest::CancelEscapeAndCloseCancel_data() {
    QTest::addColumn<QString>("how");
    QTest::addRow("Cancel") << "cancel";
    QTest::addRow("Esc") << "escape";
    QTest::addRow("closing the window") << "close";
}

void FileDialogTest::CancelEscapeAndCloseCancel() {
    QFETCH(QString, how);
    // This test does not use Show: it runs the dialog with exec, as it needs the return value and
    // the event loop of a modal dialog.
    form_->Prepare(FileDialog::OpenMode, true);
    Control<QLineEdit>(*form_, "TXT_TextBox").setText("woofer.spk");
    // exec does not return until the dialog ends, so the user's action is queued first and runs
    // inside the loop that exec starts. With the dialog as context object, the call is dropped if
    // the dialog is gone.
    QTimer::singleShot(0, form_.get(), [this, how] {
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        if (how == "cancel") {
            QTest::mouseClick(&Control<QPushButton>(*form_, "BTN_Cancel"), Qt::LeftButton);
        } else if (how == "escape") {
            // The key goes to the file list and not to the window, which proves that Escape
            // cancels also while a child control has the focus.
            QTest::keyClick(&Control<vantor::windows::FileList>(*form_, "FIL_Files"),
                            Qt::Key_Escape);
        } else {
            form_->close();
        }
    });
    // Set to the opposite of the expected value, so the check afterwards shows that the dialog
    // wrote it.
    state_.FileDialogCancelled = false;
    const int result = form_->exec();
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(!form_->isVisible());
    QVERIFY(state_.FileDialogCancelled);
    QCOMPARE(state_.SelectedFileName, std::string("previous"));
    // After Cancel and Escape the name field has the focus for the next showing. For closing the
    // window the test makes no claim about it.
    if (how != "close") {
        QCOMPARE(form_->focusWidget(), &Control<QLineEdit>(*form_, "TXT_TextBox"));
    }
    // The dialog is only hidden: it shows again as it was left.
    QCOMPARE(Control<QLineEdit>(*form_, "TXT_TextBox").text(), QString("woofer.spk"));
}

void FileDialogTest::OkReturnsFromExec() {
    form_->Prepare(FileDialog::OpenMode, true);
    QTimer::singleShot(0, form_.get(), [this] {
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        Control<QLineEdit>(*form_, "TXT_TextBox").setFocus();
        Control<QLineEdit>(*form_, "TXT_TextBox").setText("woofer");
        QTest::keyClick(&Control<QLineEdit>(*form_, "TXT_TextBox"), Qt::Key_Return);
    });
    // Starts from the opposite value again: accepting has to clear a cancel left by an earlier
    // showing.
    state_.FileDialogCancelled = true;
    QCOMPARE(form_->exec(), int(QDialog::Accepted));
    QVERIFY(!state_.FileDialogCancelled);
    // The typed "woofer" has no extension; the path in the state has it.
    QCOMPARE(QString::fromStdString(state_.SelectedFileName), Path("woofer.spk"));
}

// ---- case

void FileDialogTest::UpperCaseFileIsListedAndOpened() {
    Show(FileDialog::OpenMode);
    QCOMPARE(Control<vantor::windows::DirectoryList>(*form_, "DIR_Dirs").SetPath(Path("upper")), 0);
    // The pattern "*.spk" matches without regard to case, and the list keeps the spelling of the
    // disk.
    QCOMPARE(Control<vantor::windows::FileList>(*form_, "FIL_Files").FileNames(),
             QStringList{"WOOFER.SPK"});
    ClickFile("WOOFER.SPK");
    QCOMPARE(Control<QLabel>(*form_, "LAB_Model").text(), QString("UP"));
    // Typed in lower case and without extension, it is found as the only match.
    TypeAndOk("woofer");
    QVERIFY(!form_->isVisible());
    QVERIFY(services_.boxes.isEmpty());
    QCOMPARE(QString::fromStdString(state_.SelectedFileName), Path("upper/WOOFER.SPK"));
    // The field shows the file's own spelling and not the "woofer" that was typed.
    QCOMPARE(Control<QLineEdit>(*form_, "TXT_TextBox").text(), QString("WOOFER.SPK"));
}

// Two names that differ in case alone are two files here. "woofer.spk" matches both and equals
// neither, so the dialog refuses instead of picking one, while an exact name goes to its file
// directly.
void FileDialogTest::CaseBlindLookupNeedsOneMatch() {
    WriteBytes(Path("upper/Woofer.spk"), SpeakerBytes("Other", "Co", "D"));
    Show(FileDialog::OpenMode);
    QCOMPARE(Control<vantor::windows::DirectoryList>(*form_, "DIR_Dirs").SetPath(Path("upper")), 0);
    TypeAndOk("woofer");
    QVERIFY(form_->isVisible());
    QCOMPARE(services_.boxes.size(), 1);
    QCOMPARE(services_.boxes[0].text, QString("No such file: woofer.spk"));
    QCOMPARE(services_.boxes[0].title, QString("Vantor"));
    QCOMPARE(services_.boxes[0].icon, Icon::None);
    // The exact name still opens.
    services_.boxes.clear();
    TypeAndOk("Woofer.spk");
    QVERIFY(!form_->isVisible());
    QCOMPARE(QString::fromStdString(state_.SelectedFileName), Path("upper/Woofer.spk"));
}

// ---- the directory list

void FileDialogTest::DirectoryClickThenOk_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("nameField");
    QTest::addColumn<QString>("landing");
    QTest::addColumn<int>("beeps");
    // With a directory clicked last, OK is meant for the directory. In open mode this works only
    // if the name field holds a file that passes; with the pattern still in the field OK beeps and
    // stays. Saving makes no such demand.
    QTest::addRow("save as goes in") << "File Save As"
                                     << "*.spk"
                                     << "sub" << 0;
    QTest::addRow("open without a valid name only beeps") << "File Open"
                                                          << "*.spk"
                                                          << "" << 1;
    QTest::addRow("open with a valid name goes in") << "File Open"
                                                    << "woofer.spk"
                                                    << "sub" << 0;
}

void FileDialogTest::DirectoryClickThenOk() {
    QFETCH(QString, mode);
    QFETCH(QString, nameField);
    QFETCH(QString, landing);
    QFETCH(int, beeps);
    Show(mode.toLatin1().constData());
    // The name is set before the directory is clicked, because OK goes by what was used last.
    Control<QLineEdit>(*form_, "TXT_TextBox").setText(nameField);
    ClickDirectory(Path("sub"));
    // Marks the directory list as the control used last, which makes the following OK enter the
    // directory instead of choosing woofer.spk.
    QCOMPARE(form_->LastAction(), 2);
    QCOMPARE(Control<vantor::windows::DirectoryList>(*form_, "DIR_Dirs").Path(),
             root_);  // a click alone does not go in
    QTest::mouseClick(&Control<QPushButton>(*form_, "BTN_Ok"), Qt::LeftButton);
    QVERIFY(form_->isVisible());
    // An empty landing means that the dialog has not moved.
    QCOMPARE(Control<vantor::windows::DirectoryList>(*form_, "DIR_Dirs").Path(),
             landing.isEmpty() ? root_ : Path(landing));
    QCOMPARE(services_.beeps, beeps);
    QCOMPARE(state_.SelectedFileName, std::string("previous"));
}

void FileDialogTest::DirectoryDoubleClickEntersIt() {
    Show(FileDialog::OpenMode);
    // Fills the preview lines, so that their being empty after the move means something.
    ClickFile("woofer.spk");
    ClickDirectory(Path("sub"), true);
    QCOMPARE(Control<vantor::windows::DirectoryList>(*form_, "DIR_Dirs").Path(), Path("sub"));
    QCOMPARE(Control<vantor::windows::FileList>(*form_, "FIL_Files").FileNames(),
             QStringList{"inner.spk"});
    QCOMPARE(QDir::currentPath(), Path("sub"));
    QCOMPARE(Control<QLabel>(*form_, "LAB_CurrentDir").text(), Path("sub"));
    // The preview lines are emptied with every move, and the pattern comes back.
    QCOMPARE(Control<QLabel>(*form_, "LAB_Model").text(), QString());
    QCOMPARE(Control<QLineEdit>(*form_, "TXT_TextBox").text(), QString("*.spk"));
    // Up again through the entry of the parent.
    ClickDirectory(root_, true);
    QCOMPARE(Control<vantor::windows::DirectoryList>(*form_, "DIR_Dirs").Path(), root_);
    QCOMPARE(services_.beeps, 0);
}

void FileDialogTest::DirectoryListShowsPathAndSubdirectories() {
    // A link that loops back to its own directory, and hidden directories.
    QVERIFY(QFile::link(root_, Path("loop")));
    QVERIFY(QDir(root_).mkdir(".hidden"));
    QVERIFY(QDir(root_).mkdir("with space 'q' \u00e9"));
    // The link and the directories were made after the list had been read. Moving away and back
    // makes it read the root again.
    QCOMPARE(Control<vantor::windows::DirectoryList>(*form_, "DIR_Dirs").SetPath(Path("sub")), 0);
    Control<vantor::windows::DirectoryList>(*form_, "DIR_Dirs").SetPath(root_);
    QStringList expected;
    QString walked;
    expected << "/";
    // Builds the entries above the subdirectories: for a root of /tmp/x these are "/", "/tmp" and
    // "/tmp/x". The list shows the whole way down to the current directory.
    for (const QString& piece : root_.split('/', Qt::SkipEmptyParts)) {
        walked += "/" + piece;
        expected << walked;
    }
    // Subdirectories follow in an order blind to case, alpha before Beta. The link counts as a
    // directory, and ".hidden" is missing because hidden directories are not shown.
    expected << Path("alpha") << Path("Beta") << Path("loop") << Path("sub") << Path("upper")
             << Path("with space 'q' \u00e9");
    QCOMPARE(Control<vantor::windows::DirectoryList>(*form_, "DIR_Dirs").EntryPaths(), expected);
    // The selected row is the shown directory itself, which stands in the middle of the list and
    // not at its top.
    QCOMPARE(Control<vantor::windows::DirectoryList>(*form_, "DIR_Dirs").SelectedPath(), root_);

    // Going through the loop lands in the directory it names, not in a longer path.
    Show(FileDialog::SaveAsMode);
    // The link is entered like a directory. If the path were not resolved it would grow to "loop",
    // "loop/loop" and so on with each double-click.
    ClickDirectory(Path("loop"), true);
    QCOMPARE(Control<vantor::windows::DirectoryList>(*form_, "DIR_Dirs").Path(), root_);
    ClickDirectory(Path("with space 'q' \u00e9"), true);
    QCOMPARE(Control<vantor::windows::DirectoryList>(*form_, "DIR_Dirs").Path(),
             Path("with space 'q' \u00e9"));
    // Quotes, a blank and a letter outside ASCII are ordinary characters of a name and must come
    // through unchanged. The last of them makes TypeAndOk insert the text instead of sending keys.
    TypeAndOk("it's \u00e9 \"x\"");
    QCOMPARE(QString::fromStdString(state_.SelectedFileName),
             Path("with space 'q' \u00e9/it's \u00e9 \"x\".spk"));
}

// ---- the drive list

void FileDialogTest::DriveListChangesVolumes() {
    QVERIFY(QDir(root_).mkpath("volA/deep"));
    // An ordinary directory plays the mounted volume, so the test needs no real second disk.
    const QString volumeA = Path("volA");
    // The path is captured by value, because the function stays in services_ after this test
    // function has returned, until cleanup replaces it.
    services_.mountedVolumes = [volumeA] { return QStringList{volumeA}; };
    RemakeForm();
    Show(FileDialog::SaveAsMode);
    // The function reports one volume; the root "/" is put first by the dialog.
    QCOMPARE(Control<vantor::windows::DriveList>(*form_, "DRV_Drives").Drives(),
             QStringList({"/", volumeA}));
    QCOMPARE(Control<vantor::windows::DriveList>(*form_, "DRV_Drives").Drive(), QString("/"));

    // Emitted by hand, since changing the index of a combo box from code does not emit activated.
    // The index is not touched here, so the drive checked next was set by the dialog in response.
    emit Control<vantor::windows::DriveList>(*form_, "DRV_Drives").activated(1);
    QCOMPARE(Control<vantor::windows::DriveList>(*form_, "DRV_Drives").Drive(), volumeA);
    QCOMPARE(Control<vantor::windows::DirectoryList>(*form_, "DIR_Dirs").Path(), volumeA);
    QCOMPARE(QDir::currentPath(), volumeA);
    // Leaves the volume one level down, to have a place worth remembering.
    TypeAndOk("deep");
    QCOMPARE(Control<vantor::windows::DirectoryList>(*form_, "DIR_Dirs").Path(), Path("volA/deep"));

    // Each volume comes back at the directory it was left at.
    emit Control<vantor::windows::DriveList>(*form_, "DRV_Drives").activated(0);
    // The directory for "/" is root_, where the dialog stood before the first change, and not the
    // top of the volume.
    QCOMPARE(Control<vantor::windows::DirectoryList>(*form_, "DIR_Dirs").Path(), root_);
    emit Control<vantor::windows::DriveList>(*form_, "DRV_Drives").activated(1);
    QCOMPARE(Control<vantor::windows::DirectoryList>(*form_, "DIR_Dirs").Path(), Path("volA/deep"));
    QVERIFY(services_.boxes.isEmpty());
    QCOMPARE(services_.beeps, 0);
}

void FileDialogTest::UnreadableDriveReturnsToTheShownOne() {
    // This directory is never created. It stands for a volume that is still offered but cannot be
    // read.
    const QString gone = Path("unplugged");
    services_.mountedVolumes = [gone] { return QStringList{gone}; };
    RemakeForm();
    Show(FileDialog::SaveAsMode);
    // Put in after showing and away from the pattern, so it can be seen that the failed change
    // leaves the field alone.
    Control<QLineEdit>(*form_, "TXT_TextBox").setText("kept.spk");
    QCOMPARE(Control<vantor::windows::DriveList>(*form_, "DRV_Drives").Drives(),
             QStringList({"/", gone}));
    emit Control<vantor::windows::DriveList>(*form_, "DRV_Drives").activated(1);
    QCOMPARE(services_.beeps, 1);
    QCOMPARE(services_.boxes.size(), 1);
    QCOMPARE(services_.boxes[0].title, QString("Vantor Error"));
    // The text is the error number, " : " and the system's own words for it. Taking both from
    // ENOENT and strerror keeps the test independent of the wording.
    QCOMPARE(services_.boxes[0].text, QString::number(ENOENT) + " : " + strerror(ENOENT));
    QCOMPARE(services_.boxes[0].icon, Icon::Stop);
    // The combo box has to be set back as well as the lists; otherwise it would name one volume
    // while the directories of another were shown.
    QCOMPARE(Control<vantor::windows::DriveList>(*form_, "DRV_Drives").Drive(), QString("/"));
    QCOMPARE(Control<vantor::windows::DriveList>(*form_, "DRV_Drives").currentIndex(), 0);
    QCOMPARE(Control<vantor::windows::DirectoryList>(*form_, "DIR_Dirs").Path(), root_);
    QCOMPARE(QDir::currentPath(), root_);
    QCOMPARE(Control<QLineEdit>(*form_, "TXT_TextBox").text(), QString("kept.spk"));
}

// ---- between showings, and a disk that changes meanwhile

void FileDialogTest::StateCarriesOverBetweenShowings() {
    Show(FileDialog::SaveAsMode);
    // In save mode, entering a directory and then giving a pattern both leave the window open, so
    // the state to be carried over is built up step by step.
    TypeAndOk("sub");
    TypeAndOk("*.txt");
    Control<QLineEdit>(*form_, "TXT_TextBox").setText("half typed");
    // Cancelling does not undo the directory, the pattern or the text; only the choice is given
    // up.
    QTest::mouseClick(&Control<QPushButton>(*form_, "BTN_Cancel"), Qt::LeftButton);
    QVERIFY(!form_->isVisible());

    // Made while the dialog is hidden. It appears later only if showing reads the directory again.
    WriteBytes(Path("sub/late.txt"), "late");
    // Saving shows no preview, so the label is given a text by hand. Showing must clear it, or an
    // old preview would stand beside another name.
    Control<QLabel>(*form_, "LAB_Model").setText("stale");
    Show(FileDialog::OpenMode);
    QCOMPARE(form_->windowTitle(), QString("File Open"));
    QCOMPARE(Control<QLabel>(*form_, "LAB_Model").text(), QString());
    QCOMPARE(Control<vantor::windows::DirectoryList>(*form_, "DIR_Dirs").Path(), Path("sub"));
    QCOMPARE(Control<vantor::windows::FileList>(*form_, "FIL_Files").Pattern(), QString("*.txt"));
    // The one match of "*.txt" in "sub"; the text files in the root do not count there.
    QCOMPARE(Control<vantor::windows::FileList>(*form_, "FIL_Files").FileNames(),
             QStringList{"late.txt"});
    QCOMPARE(Control<QLineEdit>(*form_, "TXT_TextBox").text(), QString("half typed"));
    QCOMPARE(form_->LastAction(), 1);
    // A new dialog begins on Cancel, but after Cancel was pressed the next showing begins in the
    // name field.
    QCOMPARE(form_->focusWidget(), &Control<QLineEdit>(*form_, "TXT_TextBox"));
}

void FileDialogTest::VanishedDirectoryAndFile() {
    Show(FileDialog::OpenMode);
    TypeAndOk("sub/deeper");
    QCOMPARE(Control<vantor::windows::DirectoryList>(*form_, "DIR_Dirs").Path(),
             Path("sub/deeper"));
    form_->hide();
    // Removes "sub" with "sub/deeper" in it, which is also the current directory of the process at
    // this moment.
    QVERIFY(QDir(Path("sub")).removeRecursively());
    Show(FileDialog::OpenMode);
    // Both lower levels are gone, so the dialog climbs to the nearest directory that still exists.
    // It does so silently: the box counted further down is the first of the test.
    QCOMPARE(Control<vantor::windows::DirectoryList>(*form_, "DIR_Dirs").Path(), root_);
    QCOMPARE(QDir::currentPath(), root_);

    // A listed directory that is deleted before it is double-clicked.
    QVERIFY(QDir(Path("alpha")).removeRecursively());
    ClickDirectory(Path("alpha"), true);
    // The double-click failed, so the dialog stays where it was. The list had still offered the
    // entry, because it was read before the deletion.
    QCOMPARE(Control<vantor::windows::DirectoryList>(*form_, "DIR_Dirs").Path(), root_);
    QCOMPARE(QDir::currentPath(), root_);
    QCOMPARE(services_.boxes.size(), 1);
    QCOMPARE(services_.boxes[0].title, QString("Vantor Error"));
    QCOMPARE(services_.boxes[0].text, QString::number(ENOENT) + " : " + strerror(ENOENT));
    QCOMPARE(services_.boxes[0].icon, Icon::Stop);

    // A listed file that is deleted before it is clicked.
    QVERIFY(QFile::remove(Path("woofer.spk")));
    ForgetBoxes();
    ClickFile("woofer.spk");
    // In open mode a single click reads the file for its preview, so the loss is noticed at the
    // click and not first at OK.
    QCOMPARE(services_.boxes.size(), 1);
    QCOMPARE(services_.boxes[0].text, QString("No such file: woofer.spk"));
    QVERIFY(form_->isVisible());
}

void FileDialogTest::OddFilesAreNeitherListedNorOpened() {
    // A named pipe with the right extension. Opening one for reading waits for a writer, so the
    // dialog has to tell it from a file before it opens it.
    QVERIFY(::mkfifo(QFile::encodeName(Path("pipe.spk")).constData(), 0600) == 0);
    // Points to a name that does not exist. The link after it points to a real file and is listed
    // and opened like one.
    QVERIFY(QFile::link(Path("nowhere.spk"), Path("dangling.spk")));
    QVERIFY(QFile::link(Path("woofer.spk"), Path("linked.spk")));
    QVERIFY(QDir(root_).mkdir("folder.spk"));
    // Tags in the name and in the contents, and ampersands that a label could take for mnemonics,
    // must all be shown as they are.
    WriteBytes(Path("<b>rich<i>.spk"), SpeakerBytes("<b>M</b>", "A & B", "&Desc"));
    Show(FileDialog::OpenMode);
    Control<vantor::windows::FileList>(*form_, "FIL_Files").Refresh();
    // The pipe, the broken link and the directory match "*.spk" too, but only entries that lead to
    // an ordinary file are listed.
    QCOMPARE(Control<vantor::windows::FileList>(*form_, "FIL_Files").FileNames(),
             QStringList({"<b>rich<i>.spk", "bad.spk", "linked.spk", "woofer.spk"}));

    TypeAndOk("pipe.spk");  // a pipe would never end a read: it is no file to open
    QVERIFY(form_->isVisible());
    QCOMPARE(services_.boxes.last().text, QString("No such file: pipe.spk"));
    TypeAndOk("dangling.spk");
    QCOMPARE(services_.boxes.last().text, QString("No such file: dangling.spk"));
    // Remembered so that the next step can show that entering the directory adds no message.
    const qsizetype messages = services_.boxes.size();
    TypeAndOk("folder.spk");  // a directory is entered, not opened
    QCOMPARE(Control<vantor::windows::DirectoryList>(*form_, "DIR_Dirs").Path(),
             Path("folder.spk"));
    QCOMPARE(services_.boxes.size(), messages);
    Control<vantor::windows::DirectoryList>(*form_, "DIR_Dirs").SetPath(root_);

    ClickFile("<b>rich<i>.spk");
    QCOMPARE(Control<QLabel>(*form_, "LAB_Model").text(), QString("<b>M</b>"));
    QCOMPARE(Control<QLabel>(*form_, "LAB_Model").textFormat(), Qt::PlainText);
    QCOMPARE(Control<QLabel>(*form_, "LAB_Manuf").text(), QString("A & B"));
    ClickFile("linked.spk", true);
    QVERIFY(!form_->isVisible());
    // The state gets the path of the link, not of the file it points to. For directories it is
    // different: entering a link gives the resolved path.
    QCOMPARE(QString::fromStdString(state_.SelectedFileName), Path("linked.spk"));
}

// ---- the pieces under the lists

void FileDialogTest::PatternsAndPaths_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("matches");
    QTest::addRow("extension in capitals") << "WOOFER.SPK"
                                           << "*.spk" << true;
    QTest::addRow("other extension") << "woofer.spkx"
                                     << "*.spk" << false;
    QTest::addRow("question mark is one character") << "ab.spk"
                                                    << "a?.spk" << true;
    // "?" stands for exactly one character, so "a.spk" fails where "ab.spk" passes.
    QTest::addRow("question mark is not none") << "a.spk"
                                               << "a?.spk" << false;
    QTest::addRow("brackets stand for themselves") << "[1].spk"
                                                   << "[1]*" << true;
    // As a character class "[1]*" would match "1.spk". Together with the row before, this shows
    // that brackets are plain characters.
    QTest::addRow("brackets are no class") << "1.spk"
                                           << "[1]*" << false;
    QTest::addRow("second pattern") << "a.txt"
                                    << "*.spk;*.txt" << true;
    // A name that begins with a dot is matched only by a pattern that begins with one too, so
    // "*.spk" does not bring hidden files into the list.
    QTest::addRow("hidden file, plain pattern") << ".x.spk"
                                                << "*.spk" << false;
    QTest::addRow("hidden file, dotted pattern") << ".x.spk"
                                                 << ".*.spk" << true;
    // If the pattern became a regular expression without escaping, "+" and the parentheses would
    // have a meaning there and this name would not match.
    QTest::addRow("regex characters") << "a+b(1).spk"
                                      << "a+b(?).spk" << true;
    // Blanks separate a list of patterns such as this one, so any of the four may match.
    QTest::addRow("patterns separated by blanks") << "room.csv"
                                                  << "*.frd *.zma *.txt *.csv" << true;
    QTest::addRow("none of the blank-separated patterns") << "room.spk"
                                                          << "*.frd *.zma *.txt *.csv" << false;
    QTest::addRow("a blank inside a name pattern") << "my box 2.spk"
                                                   << "my box*.spk" << true;
    // Split at the blank, the second half "box*.spk" would match this name. The blank belongs to
    // the pattern here, which is what sets it apart from the list above.
    QTest::addRow("a blank inside a name pattern, not split") << "box.spk"
                                                              << "my box*.spk" << false;
}

void FileDialogTest::PatternsAndPaths() {
    QFETCH(QString, name);
    QFETCH(QString, pattern);
    QFETCH(bool, matches);
    QCOMPARE(vantor::windows::MatchesPattern(name, pattern), matches);
    // Joining never doubles the separator at the root.
    QCOMPARE(vantor::windows::JoinPath("/", name), "/" + name);
    // Away from the root, one separator is put between directory and name.
    QCOMPARE(vantor::windows::JoinPath("/a", name), "/a/" + name);
    const QStringList volumes{"/", "/mnt/usb", "/mnt/usb2"};
    // The text "/mnt/usb" also begins this path, but the deeper volume "/mnt/usb2" is the right
    // one. A volume counts only if it ends at a separator or is the whole path, so "/mnt/usbx"
    // below falls back to "/".
    QCOMPARE(vantor::windows::VolumeOf("/mnt/usb2/x", volumes), QString("/mnt/usb2"));
    QCOMPARE(vantor::windows::VolumeOf("/mnt/usb", volumes), QString("/mnt/usb"));
    QCOMPARE(vantor::windows::VolumeOf("/mnt/usbx", volumes), QString("/"));
}

// On Linux "\\", "?" and "*" are characters of a name like any other, and a name need not
// be UTF-8: an entry of the file list is listed, previewed and chosen as the file it is.
// Only a text typed into the name field is read as a path or a pattern.
void FileDialogTest::ListedNamesAreNamesOnly_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("typedMessage");  // the message when typed; empty: a pattern
    // Typed, the backslash splits the text into the directory "back" and the name "slash.spk", and
    // that directory does not exist.
    QTest::addRow("backslash") << QByteArray("back\\slash.spk") << "back\\slash.spk"
                               << "Invalid path: 'back'";
    QTest::addRow("question mark") << QByteArray("what?.spk") << "what?.spk"
                                   << "";
    QTest::addRow("star") << QByteArray("star*.spk") << "star*.spk"
                          << "";
    // The byte 0xE9 alone is not valid UTF-8, so the list shows the replacement character in its
    // place. Typed, that character is just a letter, and no file has a name with it.
    QTest::addRow("not UTF-8") << QByteArray("caf\xe9.spk") << QString::fromUtf8("caf\uFFFD.spk")
                               << QString::fromUtf8("No such file: caf\uFFFD.spk");
    // A text with a backslash and wildcards is split into directory and name first: the typed form
    // is refused for its directory and is not taken as a pattern.
    QTest::addRow("not UTF-8, all of it")
        << QByteArray("\xff\xfe\\?*.spk") << QString::fromUtf8("\uFFFD\uFFFD\\?*.spk")
        << QString::fromUtf8("Invalid path: '\uFFFD\uFFFD'");
}

void FileDialogTest::ListedNamesAreNamesOnly() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QFETCH(QString, typedMessage);
    WriteRaw(root_, bytes, SpeakerBytes("Odd", "Odd Co", "Odd name"));
    // Expected path as bytes, with the raw name at its end. The text shown in the list cannot be
    // turned back into it.
    const QByteArray path = QFile::encodeName(root_) + "/" + bytes;
    // Goes through both ways of choosing with the same dialog, first a click and OK, then a
    // double-click. The second round also shows that the first left nothing behind that disturbs
    // it.
    for (const bool twice : {false, true}) {
        ForgetBoxes();
        Show(FileDialog::OpenMode);
        QVERIFY2(
            Control<vantor::windows::FileList>(*form_, "FIL_Files").FileNames().contains(shown),
            qPrintable(
                Control<vantor::windows::FileList>(*form_, "FIL_Files").FileNames().join(", ")));
        ClickFile(shown, twice);
        if (!twice) {
            QCOMPARE(Control<QLineEdit>(*form_, "TXT_TextBox").text(), shown);
            QCOMPARE(Control<QLabel>(*form_, "LAB_Model").text(), QString("Odd"));
            QCOMPARE(Control<QLabel>(*form_, "LAB_Manuf").text(), QString("Odd Co"));
            // Names with "?" or "*" now stand in the field, and they have not been taken for a new
            // pattern.
            QCOMPARE(Control<vantor::windows::FileList>(*form_, "FIL_Files").Pattern(),
                     QString("*.spk"));
            QTest::mouseClick(&Control<QPushButton>(*form_, "BTN_Ok"), Qt::LeftButton);
        }
        QVERIFY(!form_->isVisible());
        QVERIFY(services_.boxes.isEmpty());
        QCOMPARE(services_.beeps, 0);
        // Compared as bytes, because as QStrings a name with the replacement character in place of
        // the raw byte could pass for equal.
        QCOMPARE(QByteArray::fromStdString(state_.SelectedFileName), path);
    }

    // Typed, the same text is a path or a pattern.
    Show(FileDialog::OpenMode);
    TypeAndOk(shown);
    QVERIFY(form_->isVisible());
    // An empty typedMessage marks the rows whose text is a pattern: it becomes the pattern of the
    // list and the window stays open.
    if (typedMessage.isEmpty()) {
        QCOMPARE(Control<vantor::windows::FileList>(*form_, "FIL_Files").Pattern(), shown);
        QCOMPARE(Control<QLineEdit>(*form_, "TXT_TextBox").text(), shown);
    } else {
        QVERIFY(!services_.boxes.isEmpty());
        QCOMPARE(services_.boxes.first().text, typedMessage);
    }
    // Chosen in the list and then typed over: typed again.
    Control<vantor::windows::FileList>(*form_, "FIL_Files").SetPattern(QStringLiteral("*.spk"));
    ClickFile(shown);
    services_.boxes.clear();
    // The edit that follows ends with the very text it began with. End drops the selection, or
    // Backspace would empty the field; then the last "k" is deleted and typed again.
    Control<QLineEdit>(*form_, "TXT_TextBox").setFocus();
    QTest::keyClick(&Control<QLineEdit>(*form_, "TXT_TextBox"), Qt::Key_End);
    QTest::keyClick(&Control<QLineEdit>(*form_, "TXT_TextBox"), Qt::Key_Backspace);
    QTest::keyClicks(&Control<QLineEdit>(*form_, "TXT_TextBox"), QStringLiteral("k"));
    QCOMPARE(Control<QLineEdit>(*form_, "TXT_TextBox").text(), shown);
    QTest::mouseClick(&Control<QPushButton>(*form_, "BTN_Ok"), Qt::LeftButton);
    // The text is the same as after the click, but it has been typed, so it is read as a path or a
    // pattern again and the file is not chosen. What counts is where the text came from, not a
    // comparison with the list.
    QVERIFY(form_->isVisible());
}

// Two names that are no UTF-8 may look the same in the list; each entry opens its own.
void FileDialogTest::NamesShownAlikeOpenTheirOwnFile() {
    // The bytes 0xE8 and 0xE9 are both invalid alone and both appear as the replacement character.
    // The models First and Second tell which file was really read.
    WriteRaw(root_, "twin\xe8.spk", SpeakerBytes("First", "", ""));
    WriteRaw(root_, "twin\xe9.spk", SpeakerBytes("Second", "", ""));
    Show(FileDialog::OpenMode);
    const QString shown = QString::fromUtf8("twin\uFFFD.spk");
    QCOMPARE(Control<vantor::windows::FileList>(*form_, "FIL_Files").FileNames().count(shown), 2);
    QListWidget* list = &Control<vantor::windows::FileList>(*form_, "FIL_Files");
    // RowOf finds the first of the two; names shown alike stand next to each other, so the second
    // is one row down. ClickFile would reach only the first.
    const int second = Control<vantor::windows::FileList>(*form_, "FIL_Files").RowOf(shown) + 1;
    QCOMPARE(list->item(second)->text(), shown);
    const QPoint at = list->visualItemRect(list->item(second)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(Control<QLabel>(*form_, "LAB_Model").text(), QString("Second"));
    QTest::mouseClick(&Control<QPushButton>(*form_, "BTN_Ok"), Qt::LeftButton);
    QVERIFY(!form_->isVisible());
    // The choice too goes by the entry and not by its text, down to the last byte.
    QCOMPARE(QByteArray::fromStdString(state_.SelectedFileName),
             QFile::encodeName(root_) + "/twin\xe9.spk");
}

// The window offers what its layout lists: a title and a close button, no window menu,
// no minimise or maximise button, a fixed size; and a minimised dialog comes back.
void FileDialogTest::WindowFrame() {
    Show(FileDialog::OpenMode);
    // The flags come from the native window, which exists once the dialog has been shown, so they
    // are those the window system was asked for.
    const Qt::WindowFlags flags = form_->windowHandle()->flags();
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
    QVERIFY(flags & Qt::WindowTitleHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowSystemMenuHint));
    QVERIFY(!(flags & Qt::WindowMinMaxButtonsHint));
    // Equal minimum and maximum sizes are what keeps the window from being resized.
    QCOMPARE(form_->minimumSize(), form_->maximumSize());
    form_->setWindowState(Qt::WindowMinimized);
    // Window states change through events, so the check is repeated until it holds or its time
    // runs out.
    QTRY_VERIFY(!form_->isMinimized());
    QVERIFY(form_->isVisible());
}

// A name too long for the file system is shown shortened in its middle, so that the box
// stays on the screen and the closing quote is seen.
void FileDialogTest::LongNameFitsTheMessageBox() {
    Show(FileDialog::SaveAsMode);
    // 5 + 280 + 3 letters make 288, and with ".spk" 292 bytes, well over 255. The different
    // beginning and end show which parts of the name survive the shortening.
    const QString typed =
        QStringLiteral("start") + QString(280, QLatin1Char('n')) + QStringLiteral("end");
    // The recording function is kept and put back after the box has been seen. services_ outlives
    // this test, and the following ones count on recorded boxes.
    const auto recordBoxes = services_.messageBox;
    services_.ShowRealBoxes();
    QString shown;
    QRect box;
    Qt::WindowFlags flags;
    // The real box runs its own event loop inside TypeAndOk, so the code after that call cannot
    // answer it. The timer fires within that loop, reads the box and presses its button.
    QTimer answer;
    connect(&answer, &QTimer::timeout, &answer, [&] {
        auto* message = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The timer may fire before the box is up. It then does nothing and tries again ten
        // milliseconds later.
        if (message == nullptr || !message->isVisible()) {
            return;
        }
        // Stopped before the click, so that it does not fire again for a box already answered.
        answer.stop();
        shown = message->text();
        // Geometry and flags are read while the box is still open; after the click it closes and
        // is gone.
        box = message->frameGeometry();
        flags = message->windowHandle()->flags();
        message->button(QMessageBox::Ok)->click();
    });
    answer.start(10);
    TypeAndOk(typed);
    services_.messageBox = recordBoxes;
    QVERIFY(form_->isVisible());
    QVERIFY2(shown.startsWith(QStringLiteral("Filename too long: 'startnnn")), qPrintable(shown));
    QVERIFY2(shown.endsWith(QStringLiteral("nnnend.spk'")), qPrintable(shown));
    // The character 0x2026 is the ellipsis that marks the cut.
    QVERIFY(shown.contains(QChar(0x2026)));
    // The whole message is shorter than the 288 letters of the typed name alone.
    QVERIFY(shown.size() < typed.size());
    const QRect screen = form_->screen()->availableGeometry();
    // The box may take half the width of the screen, with 50 pixels to spare for its margins and
    // frame.
    QVERIFY2(box.width() <= screen.width() / 2 + 50, qPrintable(QString::number(box.width())));
    QVERIFY(!(flags & Qt::WindowSystemMenuHint));
    QVERIFY(!(flags & Qt::WindowMinMaxButtonsHint));
    QVERIFY(flags & Qt::WindowCloseButtonHint);
}

// ---- other kinds of file

void FileDialogTest::OtherKindsListAndNameTheirFiles_data() {
    QTest::addColumn<FileKind>("kind");
    QTest::addColumn<QString>("listed");
    QTest::addColumn<QString>("named");
    // The last two columns are the one file the kind lists and the name that "Box 1" becomes with
    // the kind's own extension.
    QTest::addRow("response") << FileKind::Response() << "room.frd"
                              << "Box 1.frd";
    QTest::addRow("impedance") << FileKind::Impedance() << "drive.zma"
                               << "Box 1.zma";
}

void FileDialogTest::OtherKindsListAndNameTheirFiles() {
    QFETCH(FileKind, kind);
    QFETCH(QString, listed);
    QFETCH(QString, named);
    // Both files exist in both rows, so each row shows that the other kind's file is left out
    // along with the speaker files.
    WriteBytes(Path("room.frd"), "20 80.5 0\n");
    WriteBytes(Path("drive.zma"), "20 7.2 0\n");
    Show(FileDialog::SaveAsMode, kind);
    QCOMPARE(Control<vantor::windows::FileList>(*form_, "FIL_Files").FileNames(),
             QStringList{listed});
    // Another kind than the dialog had before puts that kind's pattern in the field and selects
    // it.
    QCOMPARE(Control<QLineEdit>(*form_, "TXT_TextBox").text(), kind.pattern);
    QCOMPARE(Control<QLineEdit>(*form_, "TXT_TextBox").selectedText(), kind.pattern);
    // The blank in the name neither splits it nor counts as a pattern.
    TypeAndOk("Box 1");
    QVERIFY(!form_->isVisible());
    QVERIFY(services_.boxes.isEmpty());
    QCOMPARE(QString::fromStdString(state_.SelectedFileName), Path(named));
    QVERIFY(!state_.FileDialogCancelled);

    // Shown again for the same kind, the pattern the user typed stays; for speaker files
    // the dialog is back on "*.spk" and ".spk".
    Show(FileDialog::SaveAsMode, kind);
    TypeAndOk("*.txt");
    Show(FileDialog::SaveAsMode, kind);
    QCOMPARE(Control<vantor::windows::FileList>(*form_, "FIL_Files").Pattern(), QString("*.txt"));
    Show(FileDialog::SaveAsMode);
    QCOMPARE(Control<vantor::windows::FileList>(*form_, "FIL_Files").FileNames(),
             (QStringList{"bad.spk", "woofer.spk"}));
    QCOMPARE(Control<QLineEdit>(*form_, "TXT_TextBox").text(), QString("*.spk"));
    TypeAndOk("NewBox");
    // The extension has gone back with the kind: the same dialog that added the other kind's
    // extension to "Box 1" now adds ".spk".
    QCOMPARE(QString::fromStdString(state_.SelectedFileName), Path("NewBox.spk"));
}

// Response files have no preview, so opening them reads nothing beforehand. Any existing file can
// be chosen, and neither the beeps nor the refusals of the speaker preview occur.
void FileDialogTest::OpeningWithoutPreviewTakesAnyFile() {
    WriteBytes(Path("room.frd"), "20 80.5 0\n");
    // The header of a speaker file and nothing after it. The speaker preview would refuse this;
    // here it is opened like any other.
    WriteBytes(Path("plain.frd"), "Vantor 2.0\r\n");
    Show(FileDialog::OpenMode, FileKind::Response());
    QCOMPARE(Control<vantor::windows::FileList>(*form_, "FIL_Files").FileNames(),
             (QStringList{"plain.frd", "room.frd"}));
    // A click names the file and previews nothing; OK takes it.
    ClickFile("room.frd");
    QCOMPARE(Control<QLineEdit>(*form_, "TXT_TextBox").text(), QString("room.frd"));
    // The three preview lines stay empty, without even the refusal that a speaker file's preview
    // would write.
    for (const char* label : {"LAB_Model", "LAB_Manuf", "LAB_Desc"}) {
        QCOMPARE(Control<QLabel>(*form_, label).text(), QString());
    }
    QTest::mouseClick(&Control<QPushButton>(*form_, "BTN_Ok"), Qt::LeftButton);
    QVERIFY(!form_->isVisible());
    QCOMPARE(QString::fromStdString(state_.SelectedFileName), Path("room.frd"));

    // A typed pattern lists other files, without a beep; a bare name gets ".frd"; a
    // name of no file is refused as before.
    Show(FileDialog::OpenMode, FileKind::Response());
    TypeAndOk("*.txt");
    QVERIFY(form_->isVisible());
    QCOMPARE(Control<vantor::windows::FileList>(*form_, "FIL_Files").FileNames(),
             (QStringList{"notes.txt", "readme.txt"}));
    ClickFile("notes.txt", true);
    QVERIFY(!form_->isVisible());
    QCOMPARE(QString::fromStdString(state_.SelectedFileName), Path("notes.txt"));
    Show(FileDialog::OpenMode, FileKind::Response());
    // The list is still on "*.txt" from the showing before, yet the name gets ".frd": the added
    // extension comes from the kind and not from the pattern.
    TypeAndOk("plain");
    QVERIFY(!form_->isVisible());
    QCOMPARE(QString::fromStdString(state_.SelectedFileName), Path("plain.frd"));
    Show(FileDialog::OpenMode, FileKind::Response());
    TypeAndOk("missing");
    QVERIFY(form_->isVisible());
    // The first box of the whole test, so none of the choices before it has raised one.
    QCOMPARE(services_.boxes.size(), 1);
    QCOMPARE(services_.boxes.front().text, QString("No such file: missing.frd"));
    // Counts all showings since init: clicks, patterns, choices and the refused name were all
    // silent.
    QCOMPARE(services_.beeps, 0);
    for (const char* label : {"LAB_Model", "LAB_Manuf", "LAB_Desc"}) {
        QCOMPARE(Control<QLabel>(*form_, label).text(), QString());
    }
}

// Makes a main with a QApplication that runs the slots. As the class with Q_OBJECT is defined in
// this source file, its moc output has to be included after it, or the meta-object would be
// missing at link time.
QTEST_MAIN(FileDialogTest)
#include "file_dialog_test.moc"
