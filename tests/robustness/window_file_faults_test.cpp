// Saving and opening through the real windows and the program's own dialog when the
// file system says no: texts a speaker file cannot hold, a full disk, no permission, a
// directory where a file should be, a file that goes away between the preview and
// OK, a file another program holds, a link that leads round in a circle, names with
// blanks, quotes and letters beyond ASCII, and a directory the user may not enter.
// Each failed save shows its message, leaves the old file as it was and keeps the
// work marked unsaved, so the exit check still offers to save it.
//
// Permissions mean nothing to root: run as root, the program first becomes the user
// "nobody" (and says so when it cannot, skipping the tests that need it).
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "platform/design_events.h"
#include "platform/messages.h"
#include "support/lock_holder.h"
#include "support/main_window_fixture.h"
#include "support/sample_speaker_file.h"
#include "windows/designer/designer_window.h"
#include "windows/filedialog/file_dialog.h"
#include "windows/main/main_window.h"

using vantor::core::DesignState;
using vantor::platform::Answer;
using vantor::platform::Buttons;
using vantor::platform::Icon;
using vantor::platform::MessageRequest;
using vantor::testing::Control;
using vantor::windows::FileDialog;
using vantor::windows::MainWindow;

namespace {

// Whether file permissions bind this process (it is no root, or no longer root).
bool permissionsBind = false;
QString privilegeNote;

void DropRootPrivileges() {
    if (::geteuid() != 0) {
        permissionsBind = true;
        return;
    }
    const gid_t nobodyGroup = 65534;
    const uid_t nobody = 65534;
    if (::setgroups(0, nullptr) != 0 || ::setgid(nobodyGroup) != 0 || ::setuid(nobody) != 0) {
        privilegeNote = QStringLiteral(
            "running as root and cannot become the user nobody: permissions cannot be tested");
        return;
    }
    permissionsBind = ::geteuid() == nobody;
    // A home and a runtime directory of its own, so that nothing reaches for root's.
    char home[] = "/tmp/vantor-robust-XXXXXX";
    if (::mkdtemp(home) != nullptr) {
        ::setenv("HOME", home, 1);
        ::setenv("XDG_RUNTIME_DIR", home, 1);
    }
}

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A valid speaker file for driver `model`.
QByteArray SpeakerBytes(const QByteArray& model) {
    vantor::testing::SampleSpeakerFile sample;
    sample.model = model.toStdString();
    sample.manufacturer = "Old maker";
    sample.description = "Old description";
    sample.serial = "S-1";
    for (auto& box : sample.boxes) {
        box = {"50.00", "40.00", true};
    }
    sample.portBox = "1";
    return QByteArray::fromStdString(sample.Bytes());
}

// The entries of a directory, hidden ones included.
QStringList Entries(const QString& directory) {
    return QDir(directory).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Writes larger than `bytes` fail as a full disk does (EFBIG, reported as 61) for as
// long as the guard lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = old_;
        limited.rlim_cur = bytes;
        ok_ = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        ::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool Ok() const { return ok_; }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = SIG_DFL;
    bool ok_ = false;
};

// The shared main-window fixture with a driver to type and the work to look at.
struct Fixture : vantor::testing::MainWindowFixture {
    void TypeDriver() {
        Control<QLineEdit>(*window, "Model").setText(QStringLiteral("New model"));
        Control<QLineEdit>(*window, "Manuf").setText(QStringLiteral("New maker"));
        Control<QLineEdit>(*window, "fs_text").setText(QStringLiteral("25"));
        window->fs_text_LostFocus();
        Control<QLineEdit>(*window, "Qts_text").setText(QStringLiteral(".35"));
        window->Qts_text_LostFocus();
        Control<QLineEdit>(*window, "Vas_text").setText(QStringLiteral("80"));
        window->Vas_text_LostFocus();
    }

    // The work as the user sees it.
    QStringList Work() const {
        return {Control<QLineEdit>(*window, "Model").text(),
                Control<QLineEdit>(*window, "Manuf").text(),
                Control<QLineEdit>(*window, "Desc").text(),
                Control<QLineEdit>(*window, "Serial").text(),
                Control<QLineEdit>(*window, "fs_text").text(),
                Control<QLineEdit>(*window, "Qts_text").text(),
                Control<QLineEdit>(*window, "Vas_text").text()};
    }
};

}  // namespace

class WindowFileFaultsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (!privilegeNote.isEmpty()) {
            qInfo("%s", qPrintable(privilegeNote));
        }
    }

    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        root_ = QFileInfo(dir_->path()).canonicalFilePath();
        QVERIFY(QDir::setCurrent(root_));
        oldFile_ = Path(QStringLiteral("woofer.spk"));
        QVERIFY(WriteBytes(oldFile_, SpeakerBytes("Old model")));
    }

    void cleanup() {
        QDir::setCurrent(QDir::tempPath());
        // Tests take permissions away; give them back so that everything can go.
        for (const QString& entry : Entries(root_)) {
            QFile::setPermissions(Path(entry),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        QFile::setPermissions(root_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        dir_.reset();
    }

    // ---- saves that fail

    void UnstorableTextIsRefusedAtSave_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("Model, Greek letter")
            << "Model" << QStringLiteral("\u03A9-200")
            << QStringLiteral(
                   "The model text holds the character \"\u03A9\", which a speaker "
                   "file cannot store.");
        QTest::newRow("Manuf, CJK ideograph")
            << "Manuf" << QStringLiteral("\u4E2D Audio")
            << QStringLiteral(
                   "The manufacturer text holds the character \"\u4E2D\", which a "
                   "speaker file cannot store.");
        QTest::newRow("Desc, emoji")
            << "Desc" << QStringLiteral("Loud \U0001F50A")
            << QStringLiteral(
                   "The description text holds the character \"\U0001F50A\", which "
                   "a speaker file cannot store.");
        QTest::newRow("Serial, pasted line break")
            << "Serial" << QStringLiteral("A-1\nA-2")
            << QStringLiteral(
                   "The serial number text holds a line break, which a speaker file "
                   "cannot store.");
        QTest::newRow("Qts_text, not yet committed")
            << "Qts_text" << QStringLiteral("0.4\u2248")
            << QStringLiteral(
                   "The Qts text holds the character \"\u2248\", which a speaker "
                   "file cannot store.");
    }
    void UnstorableTextIsRefusedAtSave() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        Fixture f;
        QVERIFY(f.window->ReadSpeakerFile(oldFile_));
        f.window->findChild<QLineEdit*>(field)->setText(text);
        QVERIFY(f.state.DataChanged);
        const QStringList work = f.Work();

        // Save over the file it came from.
        QVERIFY(!f.window->Save());
        QCOMPARE(f.boxes.size(), 1);
        QCOMPARE(f.boxes[0].text, message);
        QCOMPARE(f.boxes[0].title, QStringLiteral("Vantor"));
        QCOMPARE(f.boxes[0].icon, Icon::Exclamation);
        ExpectNothingLost(f, work);

        // Save As under a new name: nothing is created, the name stays the old one.
        f.WithDialog([](FileDialog& form) { Fixture::Choose(form, QStringLiteral("other")); },
                     [&f] { QVERIFY(!f.window->SaveAs()); });
        QCOMPARE(f.boxes.size(), 2);
        QCOMPARE(f.boxes[1].text, message);
        QVERIFY(!QFile::exists(Path(QStringLiteral("other.spk"))));
        ExpectNothingLost(f, work);
    }

    void DiskFull() {
        Fixture f;
        QVERIFY(f.window->ReadSpeakerFile(oldFile_));
        f.TypeDriver();
        const QStringList work = f.Work();
        {
            FileSizeLimit full(64);
            QVERIFY(full.Ok());
            QVERIFY(!f.window->Save());
            f.WithDialog([](FileDialog& form) { Fixture::Choose(form, QStringLiteral("fresh")); },
                         [&f] { QVERIFY(!f.window->SaveAs()); });
            // The exit check's Yes saves, fails, and keeps the program with the work.
            f.answer = Answer::Yes;
            QVERIFY(!f.window->ExitCheck());
        }
        QCOMPARE(f.boxes.size(), 4);
        for (int n : {0, 1, 3}) {
            QCOMPARE(f.boxes[n].text, QStringLiteral("Error no  61 writing file: Disk full"));
            QCOMPARE(f.boxes[n].icon, Icon::Exclamation);
        }
        QCOMPARE(f.boxes[2].buttons, Buttons::YesNoCancel);  // the exit question
        QVERIFY(!QFile::exists(Path(QStringLiteral("fresh.spk"))));
        QVERIFY(!f.window->ProgramEnding());
        ExpectNothingLost(f, work);

        // With room again, the same Save writes the work.
        QVERIFY(f.window->Save());
        QVERIFY(!f.state.DataChanged);
        QVERIFY(ReadBytes(oldFile_).startsWith("Vantor 2.0\r\nNew model\r\nNew maker\r\n"));
        QCOMPARE(Entries(root_), QStringList{QStringLiteral("woofer.spk")});
    }

    void PermissionDenied_data() {
        QTest::addColumn<bool>("directoryProtected");
        QTest::newRow("file write-protected") << false;
        QTest::newRow("directory write-protected") << true;
    }
    void PermissionDenied() {
        QFETCH(bool, directoryProtected);
        if (!permissionsBind) {
            QSKIP(qPrintable(privilegeNote));
        }
        Fixture f;
        QVERIFY(f.window->ReadSpeakerFile(oldFile_));
        f.TypeDriver();
        const QStringList work = f.Work();
        const auto readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
        const auto enterable = readOnly | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
        QVERIFY(directoryProtected ? QFile::setPermissions(root_, enterable)
                                   : QFile::setPermissions(oldFile_, readOnly));

        QVERIFY(!f.window->Save());
        f.answer = Answer::Yes;
        QVERIFY(!f.window->ExitCheck());
        QCOMPARE(f.boxes.size(), 3);
        for (int n : {0, 2}) {
            QCOMPARE(f.boxes[n].text,
                     QStringLiteral("Error no  70 writing file: Permission denied"));
        }
        QVERIFY(!f.window->ProgramEnding());
        ExpectNothingLost(f, work);
    }

    void DirectoryWhereTheFileWas() {
        // The file the design came from has been replaced by a directory meanwhile.
        Fixture f;
        QVERIFY(f.window->ReadSpeakerFile(oldFile_));
        f.TypeDriver();
        QVERIFY(QFile::remove(oldFile_));
        QVERIFY(QDir(root_).mkdir(QStringLiteral("woofer.spk")));
        QVERIFY(!f.window->Save());
        QCOMPARE(f.boxes.size(), 1);
        QCOMPARE(f.boxes[0].text,
                 QStringLiteral("Error no  75 writing file: Path/File access error"));
        QVERIFY(QFileInfo(oldFile_).isDir());
        QVERIFY(f.state.DataChanged);

        // Reading it, as Open or the command line would, says why and changes nothing.
        const QStringList work = f.Work();
        QVERIFY(!f.window->ReadSpeakerFile(oldFile_));
        QCOMPARE(f.boxes.last().text, QStringLiteral("Error no  75 reading file"));
        QCOMPARE(f.Work(), work);
        QVERIFY(f.state.DataChanged);

        // In the dialog, the name of a directory goes into it and opens nothing.
        int dialogs = 0;
        f.WithDialog(
            [this, &dialogs](FileDialog& form) {
                ++dialogs;
                Fixture::Choose(form, QStringLiteral("woofer.spk"));
                QVERIFY(form.isVisible());
                QCOMPARE(Control<vantor::windows::DirectoryList>(form, "DIR_Dirs").Path(),
                         oldFile_);
            },
            [&f] { f.window->Open(); });
        QCOMPARE(dialogs, 1);
        QCOMPARE(f.Work(), work);
    }

    // ---- files that change under the dialog

    void FileVanishesBetweenPreviewAndOk() {
        Fixture f;
        f.TypeDriver();
        const QStringList work = f.Work();
        f.WithDialog(
            [this](FileDialog& form) {
                Control<vantor::windows::FileList>(form, "FIL_Files").Refresh();
                Fixture::Choose(form, QStringLiteral("woofer.spk"));
                // Chosen, but not yet read: OK has closed the dialog. It goes now.
                QVERIFY(!form.isVisible());
                QVERIFY(QFile::remove(oldFile_));
            },
            [&f] { f.window->Open(); });
        QVERIFY(f.TakeSaveQuestion(QStringLiteral("open a file")));
        QCOMPARE(f.boxes.size(), 1);
        QCOMPARE(f.boxes[0].text, QStringLiteral("Error no  53 reading file"));
        QCOMPARE(f.Work(), work);
        QVERIFY(f.state.DataChanged);
        QCOMPARE(f.state.CurrentFileName, std::string("Untitled"));

        // Previewed in the dialog, gone before OK: the dialog says so and stays open.
        QVERIFY(WriteBytes(oldFile_, SpeakerBytes("Old model")));
        f.boxes.clear();
        bool stayedOpen = false;
        f.WithDialog(
            [this, &f, &stayedOpen](FileDialog& form) {
                Control<vantor::windows::FileList>(form, "FIL_Files").Refresh();
                Control<QLineEdit>(form, "TXT_TextBox").setText(QStringLiteral("woofer.spk"));
                QVERIFY(form.PreviewSpeakerFile());
                QCOMPARE(Control<QLabel>(form, "LAB_Model").text(), QStringLiteral("Old model"));
                QVERIFY(QFile::remove(oldFile_));
                const int beeps = f.beeps;
                Control<QPushButton>(form, "BTN_Ok").click();
                stayedOpen = form.isVisible();
                QCOMPARE(f.beeps, beeps + 1);
            },
            [&f] { f.window->Open(); });
        QVERIFY(stayedOpen);
        QVERIFY(f.TakeSaveQuestion(QStringLiteral("open a file")));
        QCOMPARE(f.boxes.size(), 1);
        QCOMPARE(f.boxes[0].text, QStringLiteral("No such file: woofer.spk"));
        QCOMPARE(f.Work(), work);
    }

    void FileHeldByAnotherProgram() {
        int ready[2];
        int release[2];
        QVERIFY(::pipe(ready) == 0 && ::pipe(release) == 0);
        const QByteArray local = QFile::encodeName(oldFile_);
        const pid_t holder = ::fork();
        QVERIFY(holder >= 0);
        if (holder == 0) {
            // The other program: holds the file open for writing with every lock there is.
            if (vantor::testing::HoldLockedUntilReleased(local.constData(), ready[1], release[0]) <
                0) {
                ::_exit(2);
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        char signal = 0;
        const bool locked = ::read(ready[0], &signal, 1) == 1;

        Fixture f;
        if (locked) {
            f.WithDialog([](FileDialog& form) { Fixture::Choose(form, QStringLiteral("woofer")); },
                         [&f] { f.window->Open(); });
            QCOMPARE(Control<QLineEdit>(*f.window, "Model").text(), QStringLiteral("Old model"));
            Control<QLineEdit>(*f.window, "Model").setText(QStringLiteral("Changed while held"));
            QVERIFY(f.window->Save());
        }
        (void)!::write(release[1], &signal, 1);
        int status = 0;
        ::waitpid(holder, &status, 0);
        ::close(ready[0]);
        ::close(release[1]);
        QVERIFY2(locked, "the other program could not lock the file");
        QVERIFY(f.boxes.isEmpty());
        QVERIFY(ReadBytes(oldFile_).startsWith("Vantor 2.0\r\nChanged while held\r\n"));
    }

    void LinkLoop() {
        const QString loop = Path(QStringLiteral("loop.spk"));
        QVERIFY(QFile::link(Path(QStringLiteral("round.spk")), loop));
        QVERIFY(QFile::link(loop, Path(QStringLiteral("round.spk"))));
        Fixture f;
        f.TypeDriver();
        QStringList listed;
        f.WithDialog(
            [&listed](FileDialog& form) {
                Control<vantor::windows::FileList>(form, "FIL_Files").Refresh();
                listed = Control<vantor::windows::FileList>(form, "FIL_Files").FileNames();
                Fixture::Choose(form, QStringLiteral("loop.spk"));
            },
            [&f] { f.window->Open(); });
        // Not listed and not opened: it leads to no file.
        QCOMPARE(listed, QStringList{QStringLiteral("woofer.spk")});
        QVERIFY(f.TakeSaveQuestion(QStringLiteral("open a file")));
        QCOMPARE(f.boxes.size(), 1);
        QCOMPARE(f.boxes[0].text, QStringLiteral("No such file: loop.spk"));
        QCOMPARE(Control<QLineEdit>(*f.window, "Model").text(), QStringLiteral("New model"));

        // Read directly, as from the command line: the error, nothing changed.
        QVERIFY(!f.window->ReadSpeakerFile(loop));
        QCOMPARE(f.boxes.last().text, QStringLiteral("Error no  75 reading file"));

        // Saved under that name: the name then holds the file (nothing was stored there).
        f.WithDialog([](FileDialog& form) { Fixture::Choose(form, QStringLiteral("loop")); },
                     [&f] { QVERIFY(f.window->SaveAs()); });
        QVERIFY(!QFileInfo(loop).isSymLink());
        QVERIFY(ReadBytes(loop).startsWith("Vantor 2.0\r\nNew model\r\n"));
    }

    void LeftoverTemporaryIsNeverOffered() {
        // What a save killed half-way leaves beside the file: hidden, never listed, never
        // taken for the file, and not in the way of the next save.
        const QString leftover = Path(QStringLiteral(".woofer.spk.tmp-k1lled00"));
        QVERIFY(WriteBytes(leftover, SpeakerBytes("Half").left(40)));
        Fixture f;
        QStringList listed;
        QStringList listedByStar;
        f.WithDialog(
            [&](FileDialog& form) {
                Control<vantor::windows::FileList>(form, "FIL_Files").Refresh();
                listed = Control<vantor::windows::FileList>(form, "FIL_Files").FileNames();
                Fixture::Choose(form, QStringLiteral("*.*"));
                listedByStar = Control<vantor::windows::FileList>(form, "FIL_Files").FileNames();
                Fixture::Choose(form, QStringLiteral("woofer"));
            },
            [&f] { f.window->Open(); });
        QCOMPARE(listed, QStringList{QStringLiteral("woofer.spk")});
        QCOMPARE(listedByStar, QStringList{QStringLiteral("woofer.spk")});
        QCOMPARE(Control<QLineEdit>(*f.window, "Model").text(), QStringLiteral("Old model"));
        Control<QLineEdit>(*f.window, "Model").setText(QStringLiteral("After the crash"));
        QVERIFY(f.window->Save());
        QVERIFY(ReadBytes(oldFile_).startsWith("Vantor 2.0\r\nAfter the crash\r\n"));
        QCOMPARE(Entries(root_), QStringList({QStringLiteral(".woofer.spk.tmp-k1lled00"),
                                              QStringLiteral("woofer.spk")}));
    }

    void AwkwardNames_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name");
        QTest::newRow("blanks") << "my big box"
                                << "my big box.spk";
        QTest::newRow("quotes") << "it's \"the\" box"
                                << "it's \"the\" box.spk";
        QTest::newRow("shell characters") << "box $HOME `x` & 1;2"
                                          << "box $HOME `x` & 1;2.spk";
        QTest::newRow("letters beyond ASCII")
            << QStringLiteral("Gr\u00F6\u00DFe \u00FCber \u03A9")
            << QStringLiteral("Gr\u00F6\u00DFe \u00FCber \u03A9.spk");
        QTest::newRow("CJK") << QStringLiteral("\u65E5\u672C")
                             << QStringLiteral("\u65E5\u672C.spk");
    }
    void AwkwardNames() {
        QFETCH(QString, typed);
        QFETCH(QString, name);
        const QString sub = Path(QStringLiteral("folder ") + name);
        QVERIFY(QDir(root_).mkdir(QFileInfo(sub).fileName()));
        QVERIFY(QDir::setCurrent(sub));
        const QString path = sub + QLatin1Char('/') + name;
        {
            Fixture f;
            f.TypeDriver();
            f.WithDialog([&typed](FileDialog& form) { Fixture::Choose(form, typed); },
                         [&f] { QVERIFY(f.window->SaveAs()); });
            QCOMPARE(QString::fromStdString(f.state.CurrentFileName), path);
            QCOMPARE(Control<vantor::windows::SubtitleLabel>(*f.window, "Subtitle").text(),
                     QStringLiteral("File '") + path + "'");
            QVERIFY(ReadBytes(path).startsWith("Vantor 2.0\r\nNew model\r\n"));
            // Saved again over itself, then opened by name and by the list.
            Control<QLineEdit>(*f.window, "Desc").setText(QStringLiteral("second"));
            QVERIFY(f.window->Save());
            f.window->New();
            QStringList listed;
            f.WithDialog(
                [&name, &listed](FileDialog& form) {
                    Control<vantor::windows::FileList>(form, "FIL_Files").Refresh();
                    listed = Control<vantor::windows::FileList>(form, "FIL_Files").FileNames();
                    Fixture::Choose(form, name);
                },
                [&f] { f.window->Open(); });
            QCOMPARE(listed, QStringList{name});
            QCOMPARE(Control<QLineEdit>(*f.window, "Model").text(), QStringLiteral("New model"));
            QCOMPARE(Control<QLineEdit>(*f.window, "Desc").text(), QStringLiteral("second"));
            QCOMPARE(QString::fromStdString(f.state.CurrentFileName), path);
            QVERIFY(f.boxes.isEmpty());
        }
        // Named on the command line, the whole text is the path.
        DesignState state;
        vantor::core::DriverDetails details;
        vantor::testing::FakeServices services;
        services.answer = Answer::Ok;
        vantor::platform::DesignEvents events;
        MainWindow window(state, details, services, events, path);
        QCOMPARE(Control<QLineEdit>(window, "Model").text(), QStringLiteral("New model"));
        QCOMPARE(Control<vantor::windows::SubtitleLabel>(window, "Subtitle").text(),
                 QStringLiteral("File '") + path + "'");
        QCOMPARE(Entries(sub), QStringList{name});
    }

    void DirectoryTheUserMayNotEnter() {
        if (!permissionsBind) {
            QSKIP(qPrintable(privilegeNote));
        }
        QVERIFY(QDir(root_).mkdir(QStringLiteral("locked")));
        QVERIFY(QDir(root_).mkdir(QStringLiteral("unlisted")));
        const QString locked = Path(QStringLiteral("locked"));
        const QString unlisted = Path(QStringLiteral("unlisted"));
        QVERIFY(WriteBytes(unlisted + QStringLiteral("/inside.spk"), SpeakerBytes("Inside")));
        QVERIFY(QFile::setPermissions(locked, QFileDevice::Permissions()));
        // May be entered, not listed.
        QVERIFY(
            QFile::setPermissions(unlisted, QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
        Fixture f;
        f.TypeDriver();
        const QStringList work = f.Work();
        QString afterLocked;
        QString afterTypedPath;
        QString afterUnlisted;
        QStringList unlistedFiles;
        f.WithDialog(
            [&](FileDialog& form) {
                // Double-clicked in the directory list: the message, the dialog stays.
                const int row =
                    Control<vantor::windows::DirectoryList>(form, "DIR_Dirs").RowOf(locked);
                QVERIFY(row >= 0);
                QListWidget* list = &Control<vantor::windows::DirectoryList>(form, "DIR_Dirs");
                const QPoint at = list->visualItemRect(list->item(row)).center();
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
                afterLocked = Control<vantor::windows::DirectoryList>(form, "DIR_Dirs").Path();
                // A path through it, typed.
                Fixture::Choose(form, QStringLiteral("locked/x.spk"));
                afterTypedPath = Control<vantor::windows::DirectoryList>(form, "DIR_Dirs").Path();
                // One that may be entered but not listed shows no files, and a name typed
                // there still opens.
                Fixture::Choose(form, QStringLiteral("unlisted"));
                afterUnlisted = Control<vantor::windows::DirectoryList>(form, "DIR_Dirs").Path();
                unlistedFiles = Control<vantor::windows::FileList>(form, "FIL_Files").FileNames();
                Fixture::Choose(form, QStringLiteral("inside.spk"));
            },
            [&f] { f.window->Open(); });
        QCOMPARE(afterLocked, root_);
        QCOMPARE(afterTypedPath, root_);
        QCOMPARE(afterUnlisted, unlisted);
        QVERIFY(unlistedFiles.isEmpty());
        QVERIFY(f.TakeSaveQuestion(QStringLiteral("open a file")));
        QVERIFY2(f.boxes.size() >= 2, qPrintable(QString::number(f.boxes.size())));
        QCOMPARE(f.boxes[0].title, QStringLiteral("Vantor Error"));
        QCOMPARE(f.boxes[0].text, QString::number(EACCES) + " : " + strerror(EACCES));
        QCOMPARE(f.boxes[0].icon, Icon::Stop);
        QCOMPARE(f.boxes[1].text, QStringLiteral("Invalid path: 'locked'"));
        QCOMPARE(Control<QLineEdit>(*f.window, "Model").text(), QStringLiteral("Inside"));
        QVERIFY(f.Work() != work);
    }

private:
    QString Path(const QString& name) const { return root_ + QLatin1Char('/') + name; }

    // After a failed save: the old file as it was, no file or temporary beside it, the
    // work on screen and still marked unsaved, under its old name.
    void ExpectNothingLost(Fixture& f, const QStringList& work) {
        QCOMPARE(ReadBytes(oldFile_), SpeakerBytes("Old model"));
        QCOMPARE(Entries(root_), QStringList{QStringLiteral("woofer.spk")});
        QCOMPARE(f.Work(), work);
        QVERIFY(f.state.DataChanged);
        QCOMPARE(QString::fromStdString(f.state.CurrentFileName), oldFile_);
        QCOMPARE(Control<vantor::windows::SubtitleLabel>(*f.window, "Subtitle").text(),
                 QStringLiteral("File '") + oldFile_ + "'");
    }

    std::unique_ptr<QTemporaryDir> dir_;
    QString root_;
    QString oldFile_;
};

int main(int argc, char** argv) {
    DropRootPrivileges();
    QApplication app(argc, argv);
    WindowFileFaultsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_file_faults_test.moc"
