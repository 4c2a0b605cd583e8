// The File menu's commands through the real windows and the program's own dialog:
// New, Open, Save, Save As, the file caption, rejected and short files, failed saves,
// the designer refreshed after a load, and a file named on the command line.
#include <dirent.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

#include "platform/messages.h"
#include "support/designer_controls.h"
#include "support/main_window_fixture.h"
#include "support/sample_speaker_file.h"
#include "windows/designer/designer_window.h"
#include "windows/filedialog/file_dialog.h"
#include "windows/main/main_window.h"

using vantor::core::DesignState;
using vantor::platform::Answer;
using vantor::platform::Buttons;
using vantor::platform::MessageRequest;
using vantor::testing::Control;
using vantor::windows::DesignerWindow;
using vantor::windows::FileDialog;
using vantor::windows::MainWindow;
using namespace vantor::testing::designer;

Q_DECLARE_METATYPE(vantor::platform::Answer)

namespace {

// A valid speaker file: a driver, box 1 charted 50 l / 40 Hz, box 3 0.5 l sealed,
// port box 1 with a 50.8 mm port.
QByteArray SampleFile() {
    vantor::testing::SampleSpeakerFile sample;
    sample.model = "W-25";
    sample.manufacturer = "Acme Audio";
    sample.description = "10 inch woofer, 100 W";
    sample.serial = "SN-0042";
    sample.boxes = {{{"50.00", "40.00", true},
                     {"0.00", "0.00", false},
                     {"0.50", "0.00", false},
                     {"0.00", "0.00", false}}};
    sample.portBox = "1";
    return QByteArray::fromStdString(sample.Bytes());
}

bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Drags the file at `path` onto `target` as a file manager does (a "text/uri-list") and
// drops it; true when the drag was taken. What the drop starts runs once events are let
// run.
bool DropFile(QWidget* target, const QString& path) {
    QMimeData data;
    data.setData(QStringLiteral("text/uri-list"), QUrl::fromLocalFile(path).toEncoded() + "\r\n");
    data.setText(path);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) {
        return false;
    }
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

// The shared main-window fixture with a driver to type.
struct Fixture : vantor::testing::MainWindowFixture {
    using MainWindowFixture::MainWindowFixture;

    void TypeDriver() {
        Control<QLineEdit>(*window, "Model").setText(QStringLiteral("Model X"));
        Control<QLineEdit>(*window, "Manuf").setText(QStringLiteral("Maker"));
        Control<QLineEdit>(*window, "Desc").setText(QStringLiteral("Desc"));
        Control<QLineEdit>(*window, "Serial").setText(QStringLiteral("42"));
        Control<QLineEdit>(*window, "fs_text").setText(QStringLiteral("30"));
        window->fs_text_LostFocus();
        Control<QLineEdit>(*window, "Qts_text").setText(QStringLiteral(".4"));
        window->Qts_text_LostFocus();
        Control<QLineEdit>(*window, "Vas_text").setText(QStringLiteral("100"));
        window->Vas_text_LostFocus();
    }
};

}  // namespace

class FileCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void init() { QVERIFY(dir_.isValid()); }

    void NewResetsTheDesign() {
        Fixture f;
        f.TypeDriver();
        f.state.Vb(2) = 20;
        f.state.fb(6) = 3;
        f.state.BoxShown(5) = 1;
        f.state.PortBox = 2;
        f.state.PortDiameterText = "30 mm";
        f.state.CurrentFileName = "/tmp/old.spk";
        f.state.SelectedFileName = "/tmp/old.spk";
        f.window->EnsureDesigner()->show();
        f.window->New();

        for (QLineEdit* field :
             {&Control<QLineEdit>(*f.window, "Model"), &Control<QLineEdit>(*f.window, "Manuf"),
              &Control<QLineEdit>(*f.window, "Desc"), &Control<QLineEdit>(*f.window, "Serial"),
              &Control<QLineEdit>(*f.window, "fs_text"), &Control<QLineEdit>(*f.window, "Qts_text"),
              &Control<QLineEdit>(*f.window, "Vas_text")}) {
            QCOMPARE(field->text(), QString());
        }
        QCOMPARE(f.state.fs, 0.0f);
        QCOMPARE(f.state.Qts, 0.0f);
        QCOMPARE(f.state.Vas, 0.0f);
        for (int slot = 1; slot <= 6; ++slot) {
            QCOMPARE(f.state.Vb(slot), 0.0f);
            QCOMPARE(f.state.fb(slot), 0.0f);
            QCOMPARE(f.state.BoxShown(slot), std::int16_t{0});
        }
        QCOMPARE(f.state.PortBox, std::int16_t{0});
        QCOMPARE(f.state.PortDiameterText, std::string());
        QCOMPARE(f.state.CurrentFileName, std::string("Untitled"));
        QCOMPARE(f.state.SelectedFileName, std::string("/tmp/old.spk"));
        QCOMPARE(f.state.LineBreak, std::string("\r\n"));
        QVERIFY(!f.state.DataChanged);
        QCOMPARE(Control<vantor::windows::SubtitleLabel>(*f.window, "Subtitle").text(),
                 QStringLiteral("New File"));
        QVERIFY(!f.window->EnsureDesigner()->isVisible());
        QVERIFY(f.TakeSaveQuestion(QStringLiteral("start a new speaker")));
        QVERIFY(f.boxes.isEmpty());
    }

    // New empties the help line and then puts the focus into Model, whose help shows
    // when the focus really moved there.
    // The main window makes its dialog at the first showing, as a window of its own that
    // it owns; later commands show the same dialog, and it goes with the main window.
    void TheDialogIsMadeOnceAndGoesWithTheMainWindow() {
        QPointer<FileDialog> first;
        QPointer<FileDialog> second;
        {
            Fixture f;
            QVERIFY(f.window->findChild<FileDialog*>() == nullptr);
            f.WithDialog([&first](FileDialog& form) { first = &form; }, [&f] { f.window->Open(); });
            f.WithDialog([&second](FileDialog& form) { second = &form; },
                         [&f] { f.window->SaveAs(); });
            QVERIFY(!first.isNull());
            QCOMPARE(second.data(), first.data());
            QCOMPARE(first->parentWidget(), f.window.get());
            QVERIFY(first->isWindow());
        }
        QVERIFY(first.isNull());
        Fixture other;
        other.WithDialog([&second](FileDialog& form) { second = &form; },
                         [&other] { other.window->Open(); });
        QVERIFY(!second.isNull());
        QCOMPARE(second->parentWidget(), other.window.get());
    }

    void NewFocusesModelWithItsHelp_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("help");
        const QString modelHelp = QStringLiteral("Enter Model Number of Speaker");
        QTest::newRow("from fs_text") << "fs_text" << modelHelp;
        QTest::newRow("from Serial") << "Serial" << modelHelp;
        QTest::newRow("from Freq") << "Freq" << modelHelp;
        QTest::newRow("already in Model") << "Model" << QString();
    }
    void NewFocusesModelWithItsHelp() {
        QFETCH(QString, from);
        QFETCH(QString, help);
        Fixture f;
        f.window->show();
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        auto* start = f.window->findChild<QWidget*>(from);
        QVERIFY(start != nullptr);
        start->setFocus(Qt::OtherFocusReason);
        QCOMPARE(QApplication::focusWidget(), start);
        f.TypeDriver();
        QVERIFY(!Control<QLabel>(*f.window, "Help_Line").text().isEmpty());
        f.window->New();
        QCOMPARE(QApplication::focusWidget(), &Control<QLineEdit>(*f.window, "Model"));
        QCOMPARE(Control<QLabel>(*f.window, "Help_Line").text(), help);
        QVERIFY(!f.state.DataChanged);
        QCOMPARE(Control<QLineEdit>(*f.window, "fs_text").text(), QString());
    }

    // New and Open with unsaved work first ask whether to save it, as the exit check
    // does: Yes saves and goes on only when the work was written, No goes on, Cancel
    // stays. Without unsaved work they ask nothing.
    void NewAndOpenOfferToSaveFirst_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<bool>("named");  // the work has a file to be saved to
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<bool>("saved");
        // Open's question comes first for a recent file and a file dropped on the main
        // window or on the designer as well.
        for (const char* command : {"New", "Open", "Recent", "Drop", "DesignerDrop"}) {
            const QString c = QString::fromLatin1(command);
            QTest::addRow("%s, nothing changed", command)
                << c << false << true << Answer::Cancel << true << false;
            QTest::addRow("%s, Cancel", command)
                << c << true << true << Answer::Cancel << false << false;
            QTest::addRow("%s, No", command) << c << true << true << Answer::No << true << false;
            QTest::addRow("%s, Yes", command) << c << true << true << Answer::Yes << true << true;
            QTest::addRow("%s, Yes, Save As cancelled", command)
                << c << true << false << Answer::Yes << false << false;
        }
    }
    void NewAndOpenOfferToSaveFirst() {
        QFETCH(QString, command);
        QFETCH(bool, changed);
        QFETCH(bool, named);
        QFETCH(Answer, answer);
        QFETCH(bool, goesOn);
        QFETCH(bool, saved);
        QDir::setCurrent(dir_.path());
        const QString sample = dir_.filePath(QStringLiteral("sample.spk"));
        QVERIFY(WriteBytes(sample, SampleFile()));
        const QString work = dir_.filePath(QStringLiteral("work.spk"));
        QFile::remove(work);
        Fixture f;
        f.TypeDriver();
        f.state.DataChanged = changed;
        const std::string name = named ? work.toStdString() : std::string("Untitled");
        f.state.CurrentFileName = name;
        f.answer = answer;
        // The recent files: the sample alone.
        const QString list = dir_.filePath(QStringLiteral("state/vantor/recent"));
        QDir().mkpath(QFileInfo(list).absolutePath());
        QVERIFY(WriteBytes(list, QFile::encodeName(sample) + '\n'));
        f.services.recentFilesList = [list] { return list.toStdString(); };
        DesignerWindow* designer = f.window->EnsureDesigner();
        QStringList dialogs;
        // A drop opens its file once the drop has ended: dropped first, it runs below.
        bool dropTaken = true;
        if (command == "Drop") {
            dropTaken = DropFile(&Control<QLineEdit>(*f.window, "Model"), sample);
        } else if (command == "DesignerDrop") {
            dropTaken = DropFile(designer->findChild<QWidget*>(QStringLiteral("Graph")), sample);
        }
        f.WithDialog(
            [&dialogs](FileDialog& form) {
                dialogs << form.windowTitle();
                if (form.windowTitle() == QLatin1String(FileDialog::OpenMode)) {
                    Fixture::Choose(form, QStringLiteral("sample.spk"));
                }
            },
            [&] {
                if (command == "New") {
                    f.window->New();
                } else if (command == "Open") {
                    f.window->Open();
                } else if (command == "Recent") {
                    emit Control<QMenu>(*f.window, "MNU_File").aboutToShow();
                    f.window->findChild<QAction*>(QStringLiteral("Recent_File_1"))->trigger();
                } else {
                    QCoreApplication::processEvents();
                }
            });

        QVERIFY(dropTaken);
        const QString attempt = command == "New" ? "start a new speaker" : "open a file";
        QCOMPARE(f.TakeSaveQuestion(attempt), changed);
        QVERIFY(f.boxes.isEmpty());
        QCOMPARE(f.beeps, changed ? 1 : 0);
        QCOMPARE(QFile::exists(work), saved);
        if (saved) {
            QVERIFY(ReadBytes(work).startsWith("Vantor 2.0\r\nModel X\r\nMaker\r\n"));
        }
        QStringList expectedDialogs;
        if (answer == Answer::Yes && !named) {
            expectedDialogs << FileDialog::SaveAsMode;
        }
        if (goesOn && command == "Open") {
            expectedDialogs << FileDialog::OpenMode;
        }
        f.services.recentFilesList = [] { return std::string(); };
        QCOMPARE(dialogs, expectedDialogs);
        if (!goesOn) {
            QCOMPARE(Control<QLineEdit>(*f.window, "Model").text(), QStringLiteral("Model X"));
            QCOMPARE(Control<QLineEdit>(*f.window, "fs_text").text(), QStringLiteral("30"));
            QCOMPARE(f.state.fs, 30.0f);
            QVERIFY(f.state.DataChanged);
            QCOMPARE(f.state.CurrentFileName, name);
            return;
        }
        QVERIFY(!f.state.DataChanged);
        if (command == "New") {
            QCOMPARE(Control<QLineEdit>(*f.window, "Model").text(), QString());
            QCOMPARE(f.state.CurrentFileName, std::string("Untitled"));
        } else {
            QCOMPARE(Control<QLineEdit>(*f.window, "Model").text(), QStringLiteral("W-25"));
            QCOMPARE(QString::fromStdString(f.state.CurrentFileName), sample);
        }
    }

    // File > Recent Files: the last eight files opened or saved, latest first, kept in
    // their list file; a file that has gone is taken off with a message. The File menu
    // keeps its items, the submenu beside them, every access key once.
    void RecentFilesMenu() {
        QDir::setCurrent(dir_.path());
        const QString list = dir_.filePath(QStringLiteral("state/vantor/recent"));
        QFile::remove(list);
        Fixture f;
        f.services.recentFilesList = [list] { return list.toStdString(); };
        QMenu* file = &Control<QMenu>(*f.window, "MNU_File");
        QStringList captions;
        for (QAction* item : file->actions()) {
            captions << (item->isSeparator() ? QStringLiteral("-") : item->text());
        }
        QCOMPARE(captions,
                 (QStringList{"&New Speaker", "&Open Speaker File ...", "Recent &Files", "-",
                              "&Save Speaker File", "Save Speaker File &As ...", "-", "E&xit"}));
        QStringList keys;
        for (const QString& caption : captions) {
            const qsizetype amp = caption.indexOf(QLatin1Char('&'));
            if (amp >= 0) {
                keys << caption.mid(amp + 1, 1).toLower();
            }
        }
        keys.removeDuplicates();
        QCOMPARE(keys.size(), 6);
        QMenu* recent = &Control<QMenu>(*f.window, "Recent_Files");
        emit file->aboutToShow();
        QVERIFY(!recent->isEnabled());  // nothing opened or saved yet

        // Nine files: each saved in turn, then one of them opened.
        QStringList paths;
        for (int k = 1; k <= 9; ++k) {
            paths << dir_.filePath(QStringLiteral("box %1.spk").arg(k));
            QVERIFY(f.window->WriteSpeakerFile(paths.last()));
        }
        QVERIFY(f.window->ReadSpeakerFile(paths[4]));
        emit file->aboutToShow();
        QVERIFY(recent->isEnabled());
        QStringList entries;
        for (QAction* entry : recent->actions()) {
            entries << entry->text();
        }
        QCOMPARE(entries, (QStringList{"&1 " + paths[4], "&2 " + paths[8], "&3 " + paths[7],
                                       "&4 " + paths[6], "&5 " + paths[5], "&6 " + paths[3],
                                       "&7 " + paths[2], "&8 " + paths[1]}));
        QCOMPARE(ReadBytes(list),
                 QFile::encodeName(paths[4] + "\n" + paths[8] + "\n" + paths[7] + "\n" + paths[6] +
                                   "\n" + paths[5] + "\n" + paths[3] + "\n" + paths[2] + "\n" +
                                   paths[1] + "\n"));

        // One that has gone: a message, off the list, nothing else changes.
        QVERIFY(QFile::remove(paths[7]));
        f.boxes.clear();
        recent->actions()[2]->trigger();
        QCOMPARE(f.boxes.size(), 1);
        QCOMPARE(f.boxes[0].text, QStringLiteral("The file ") + paths[7] +
                                      QStringLiteral(" is no longer there; it has been taken off "
                                                     "the list of recent files."));
        QCOMPARE(QString::fromStdString(f.state.CurrentFileName), paths[4]);
        emit file->aboutToShow();
        QCOMPARE(recent->actions().size(), 7);
        QVERIFY(!ReadBytes(list).contains(QFile::encodeName(paths[7])));

        // Another opens from the list, and goes to its top.
        recent->actions()[1]->trigger();
        QCOMPARE(QString::fromStdString(f.state.CurrentFileName), paths[8]);
        emit file->aboutToShow();
        QCOMPARE(recent->actions()[0]->text(), "&1 " + paths[8]);
        QCOMPARE(recent->actions()[0]->toolTip(), paths[8]);

        // A long path is shortened in its middle, its file's name whole; the tip has it all.
        const QString deep = dir_.filePath(QString(120, QLatin1Char('d')) + QStringLiteral("/") +
                                           QString(100, QLatin1Char('e')));
        QVERIFY(QDir().mkpath(deep));
        const QString longPath = deep + QStringLiteral("/worked woofer & port design.spk");
        QVERIFY(f.window->WriteSpeakerFile(longPath));
        emit file->aboutToShow();
        QAction* top = recent->actions()[0];
        QCOMPARE(top->toolTip(), longPath);
        QVERIFY2(top->text().size() < 80, qPrintable(top->text()));
        QVERIFY(top->text().contains(QChar(0x2026)));
        QVERIFY2(top->text().endsWith(QStringLiteral("/worked woofer && port design.spk")),
                 qPrintable(top->text()));
        QVERIFY(top->text().startsWith(QStringLiteral("&1 ") + dir_.path().left(8)));
        top->trigger();
        QCOMPARE(QString::fromStdString(f.state.CurrentFileName), longPath);
    }

    // The fields that do not take the focus after a load show the start of their text.
    void LoadedFieldsShowTheirStart() {
        const QString path = dir_.filePath(QStringLiteral("sample.spk"));
        QVERIFY(WriteBytes(path, SampleFile()));
        Fixture f;
        QVERIFY(f.window->ReadSpeakerFile(path));
        for (QLineEdit* field :
             {&Control<QLineEdit>(*f.window, "Manuf"), &Control<QLineEdit>(*f.window, "Desc"),
              &Control<QLineEdit>(*f.window, "Serial")}) {
            QVERIFY(!field->text().isEmpty());
            QCOMPARE(field->cursorPosition(), 0);
        }
        // Model has the focus, with the caret after its text.
        QCOMPARE(Control<QLineEdit>(*f.window, "Model").cursorPosition(),
                 int(Control<QLineEdit>(*f.window, "Model").text().size()));
    }

    // A file whose name holds "\\", "?" and bytes that are no UTF-8, chosen in the
    // dialog's list: it opens, and Save writes it back under the same name.
    void OddFileNameOpensAndSaves() {
        const QString folder = dir_.filePath(QStringLiteral("odd"));
        QVERIFY(QDir().mkpath(folder));
        QDir::setCurrent(folder);
        const QByteArray name = "caf\xe9 back\\slash?.spk";
        const QByteArray path = QFile::encodeName(folder) + "/" + name;
        {
            FILE* raw = std::fopen(path.constData(), "wb");
            QVERIFY(raw != nullptr);
            const QByteArray bytes = SampleFile();
            std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), raw);
            std::fclose(raw);
        }
        Fixture f;
        f.WithDialog(
            [&name](FileDialog& form) {
                Control<vantor::windows::FileList>(form, "FIL_Files").Refresh();
                const int row = Control<vantor::windows::FileList>(form, "FIL_Files")
                                    .RowOf(QString::fromUtf8(name));
                QVERIFY2(row >= 0, qPrintable(Control<vantor::windows::FileList>(form, "FIL_Files")
                                                  .FileNames()
                                                  .join(", ")));
                QListWidget* list = &Control<vantor::windows::FileList>(form, "FIL_Files");
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualItemRect(list->item(row)).center());
                Control<QPushButton>(form, "BTN_Ok").click();
            },
            [&f] { f.window->Open(); });
        QVERIFY(f.boxes.isEmpty());
        QCOMPARE(Control<QLineEdit>(*f.window, "Model").text(), QStringLiteral("W-25"));
        QCOMPARE(QByteArray::fromStdString(f.state.CurrentFileName), path);
        QCOMPARE(Control<vantor::windows::SubtitleLabel>(*f.window, "Subtitle").text(),
                 "File '" + QString::fromUtf8(path) + "'");
        Control<QLineEdit>(*f.window, "Model").setText(QStringLiteral("Changed"));
        QVERIFY(f.window->Save());
        QVERIFY(f.boxes.isEmpty());
        FILE* raw = std::fopen(path.constData(), "rb");
        QVERIFY(raw != nullptr);
        char head[32] = {};
        const std::size_t read = std::fread(head, 1, sizeof head - 1, raw);
        std::fclose(raw);
        QVERIFY(
            QByteArray(head, static_cast<qsizetype>(read)).startsWith("Vantor 2.0\r\nChanged\r\n"));
        // No other file beside it.
        DIR* listing = ::opendir(QFile::encodeName(folder).constData());
        QVERIFY(listing != nullptr);
        QStringList entries;
        while (const dirent* entry = ::readdir(listing)) {
            entries << QString::fromUtf8(entry->d_name);
        }
        ::closedir(listing);
        QCOMPARE(entries.size(), 3);  // ".", ".." and the file
        QDir::setCurrent(dir_.path());
    }

    void SaveAsThenOpenGivesEverythingBack() {
        Fixture f;
        QDir::setCurrent(dir_.path());
        f.TypeDriver();
        DesignerWindow* designer = f.window->EnsureDesigner();
        Vb_text(*designer, 2)->setText(QStringLiteral("33.3333"));
        f.state.Vb(2) = 33.3333f;
        f.state.fb(2) = 41.5f;
        f.state.BoxShown(2) = 1;
        f.state.PortBox = 2;
        f.state.PortDiameterText = "76.2 mm, 3'";
        f.state.DataChanged = true;

        f.WithDialog([](FileDialog& form) { Fixture::Choose(form, QStringLiteral("woofer")); },
                     [&f] { f.window->SaveAs(); });
        const QString path = dir_.filePath(QStringLiteral("woofer.spk"));
        QVERIFY2(QFile::exists(path), qPrintable(path));
        QCOMPARE(QString::fromStdString(f.state.CurrentFileName), path);
        QCOMPARE(Control<vantor::windows::SubtitleLabel>(*f.window, "Subtitle").text(),
                 QStringLiteral("File '") + path + "'");
        QVERIFY(!f.state.DataChanged);
        const QByteArray bytes = ReadBytes(path);
        QVERIFY(bytes.startsWith(
            "Vantor 2.0\r\nModel X\r\nMaker\r\nDesc\r\n42\r\n30\r\n0.4\r\n100\r\n"));
        QCOMPARE(bytes.count("\r\n"), 37);
        QVERIFY(bytes.endsWith("\r\n2\r\n76.2 mm, 3'\r\n"));

        f.window->New();
        f.WithDialog([](FileDialog& form) { Fixture::Choose(form, QStringLiteral("woofer.spk")); },
                     [&f] { f.window->Open(); });
        QCOMPARE(Control<QLineEdit>(*f.window, "Model").text(), QStringLiteral("Model X"));
        QCOMPARE(Control<QLineEdit>(*f.window, "Serial").text(), QStringLiteral("42"));
        QCOMPARE(Control<QLineEdit>(*f.window, "Qts_text").text(), QStringLiteral("0.4"));
        QCOMPARE(f.state.Qts, 0.4f);
        QCOMPARE(Vb_text(*designer, 2)->text(), QStringLiteral("33.33"));
        QCOMPARE(f.state.Vb(2), 33.33f);
        QCOMPARE(f.state.fb(2), 41.5f);
        QCOMPARE(f.state.BoxShown(2), std::int16_t{1});
        QCOMPARE(f.state.PortBox, std::int16_t{2});
        QVERIFY(Box(*designer, 2)->isChecked());
        QCOMPARE(f.state.PortDiameterText, std::string("76.2 mm, 3'"));
        QCOMPARE(Port_Dia_text(*designer)->currentText(), QStringLiteral("76.2 mm, 3'"));
        QVERIFY(!f.state.DataChanged);
        QVERIFY(!designer->isVisible());
        QCOMPARE(QString::fromStdString(f.state.CurrentFileName), path);
    }

    void SaveOfAnUntitledDesignIsSaveAs() {
        Fixture f;
        QDir::setCurrent(dir_.path());
        f.TypeDriver();
        f.WithDialog(
            [](FileDialog& form) {
                QCOMPARE(form.windowTitle(), QStringLiteral("File Save As"));
                Fixture::Choose(form, QStringLiteral("untitled-save"));
            },
            [&f] { QVERIFY(f.window->Save()); });
        QCOMPARE(f.dialogs, 1);
        QVERIFY(QFile::exists(dir_.filePath(QStringLiteral("untitled-save.spk"))));

        // Once named, Save writes without asking.
        Control<QLineEdit>(*f.window, "Model").setText(QStringLiteral("Changed"));
        QVERIFY(f.state.DataChanged);
        QVERIFY(f.window->Save());
        QCOMPARE(f.dialogs, 1);
        QVERIFY(!f.state.DataChanged);
        QVERIFY(ReadBytes(dir_.filePath(QStringLiteral("untitled-save.spk")))
                    .startsWith("Vantor 2.0\r\nChanged\r\n"));
    }

    void CancelledDialogsChangeNothing() {
        Fixture f;
        f.TypeDriver();
        QVERIFY(f.state.DataChanged);
        f.WithDialog([](FileDialog& form) { Control<QPushButton>(form, "BTN_Cancel").click(); },
                     [&f] { f.window->Open(); });
        f.WithDialog([](FileDialog& form) { Control<QPushButton>(form, "BTN_Cancel").click(); },
                     [&f] { QVERIFY(!f.window->SaveAs()); });
        QCOMPARE(f.dialogs, 2);
        QVERIFY(f.state.DataChanged);
        QCOMPARE(f.state.CurrentFileName, std::string("Untitled"));
        QCOMPARE(Control<QLineEdit>(*f.window, "Model").text(), QStringLiteral("Model X"));
    }

    void BadFilesChangeNothing_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");  // %1 stands for the path
        const QByteArray good = SampleFile();
        QTest::newRow("lower-case header")
            << QByteArray("vantor 2.0\r\n" + good.mid(12)) << "Vantor- File Opener"
            << "%1 is not a valid Vantor data file !!";
        QTest::newRow("short header") << QByteArray("Vant\r\n") << "Vantor- File Opener"
                                      << "%1 is not a valid Vantor data file !!";
        QTest::newRow("ends at line 20") << good.left(good.indexOf("50.00")) << "Vantor"
                                         << "Error no  62 reading file";
        QTest::newRow("ends before line 37") << good.left(good.lastIndexOf("50.8")) << "Vantor"
                                             << "Error no  62 reading file";
    }
    void BadFilesChangeNothing() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, title);
        QFETCH(QString, text);
        const QString path = dir_.filePath(QStringLiteral("bad.spk"));
        QVERIFY(WriteBytes(path, bytes));
        Fixture f;
        f.TypeDriver();
        f.state.Vb(1) = 12;
        f.state.CurrentFileName = "/somewhere/else.spk";
        f.window->UpdateSubtitle();
        QVERIFY(!f.window->ReadSpeakerFile(path));
        QCOMPARE(f.boxes.size(), 1);
        QCOMPARE(f.boxes[0].title, title);
        QCOMPARE(f.boxes[0].text, text.contains(QLatin1String("%1")) ? text.arg(path) : text);
        QCOMPARE(Control<QLineEdit>(*f.window, "Model").text(), QStringLiteral("Model X"));
        QCOMPARE(Control<QLineEdit>(*f.window, "fs_text").text(), QStringLiteral("30"));
        QCOMPARE(f.state.Vb(1), 12.0f);
        QVERIFY(f.state.DataChanged);
        QCOMPARE(f.state.CurrentFileName, std::string("/somewhere/else.spk"));
        QCOMPARE(Control<vantor::windows::SubtitleLabel>(*f.window, "Subtitle").text(),
                 QStringLiteral("File '/somewhere/else.spk'"));
    }

    void MissingFileShowsTheReadError() {
        Fixture f;
        QVERIFY(!f.window->ReadSpeakerFile(dir_.filePath(QStringLiteral("none.spk"))));
        QCOMPARE(f.boxes.size(), 1);
        QCOMPARE(f.boxes[0].text, QStringLiteral("Error no  53 reading file"));
        QCOMPARE(f.boxes[0].title, QStringLiteral("Vantor"));
    }

    // The driver details after line 37 go through the program: Open then Save writes
    // them back as they were read, and New leaves none for the next driver.
    void OpenThenSaveKeepsTheDriverDetails() {
        const QByteArray details = "Vantor details 1\r\nRe=6.4\r\nXmax=5\r\nKms=32.5 g\r\n";
        const QString path = dir_.filePath(QStringLiteral("detailed.spk"));
        QVERIFY(WriteBytes(path, SampleFile() + details));
        Fixture f;
        QVERIFY(f.window->ReadSpeakerFile(path));
        QCOMPARE(f.details.Re, std::optional<double>(6.4));
        QCOMPARE(f.details.Xmax, std::optional<double>(5.0));
        QCOMPARE(f.details.laterKeys.size(), std::size_t{1});

        f.state.DataChanged = true;
        QVERIFY(f.window->Save());
        QVERIFY(f.boxes.isEmpty());
        const QByteArray saved = ReadBytes(path);
        QCOMPARE(saved.count("\r\n"), 37 + 4);
        QVERIFY(saved.endsWith("\r\n1\r\n50.8 mm, 2'\r\n" + details));

        f.window->New();
        QVERIFY(f.details.Empty());
    }

    // A details line that cannot be read refuses the whole file with the reason, not
    // with an error number; nothing of the design changes.
    void UnreadableDetailsShowTheirReason() {
        const QString path = dir_.filePath(QStringLiteral("bad details.spk"));
        QVERIFY(WriteBytes(path, SampleFile() + "Vantor details 1\r\nRe=6\r\nBl 7\r\n"));
        Fixture f;
        f.details.Re = 8.0;
        QVERIFY(!f.window->ReadSpeakerFile(path));
        QCOMPARE(f.boxes.size(), 1);
        QCOMPARE(f.boxes[0].text,
                 QStringLiteral("Line 40 is not a driver detail: it has no \"=\"."));
        QCOMPARE(f.boxes[0].title, QStringLiteral("Vantor"));
        QCOMPARE(f.boxes[0].icon, vantor::platform::Icon::Exclamation);
        QCOMPARE(f.details.Re, std::optional<double>(8.0));
        QCOMPARE(Control<QLineEdit>(*f.window, "Model").text(), QString());
        QCOMPARE(f.state.CurrentFileName, std::string("Untitled"));
    }

    void FailedSaveKeepsTheWork() {
        Fixture f;
        f.TypeDriver();
        const QString target = dir_.filePath(QStringLiteral("gone/x.spk"));
        f.state.CurrentFileName = target.toStdString();
        QVERIFY(!f.window->Save());
        QCOMPARE(f.boxes.size(), 1);
        QVERIFY2(f.boxes[0].text.startsWith(QStringLiteral("Error no  76 writing file")),
                 qPrintable(f.boxes[0].text));
        QVERIFY(f.state.DataChanged);
        QCOMPARE(f.state.CurrentFileName, target.toStdString());

        // Save As to a directory that vanished: the name stays the old one.
        QDir(dir_.path()).mkdir(QStringLiteral("sub"));
        QDir::setCurrent(dir_.filePath(QStringLiteral("sub")));
        f.WithDialog(
            [this](FileDialog& form) {
                Control<QLineEdit>(form, "TXT_TextBox").setText(QStringLiteral("new"));
                QDir(dir_.filePath(QStringLiteral("sub"))).removeRecursively();
                Control<QPushButton>(form, "BTN_Ok").click();
            },
            [&f] { QVERIFY(!f.window->SaveAs()); });
        QVERIFY(f.state.DataChanged);
        QCOMPARE(f.state.CurrentFileName, target.toStdString());
        QDir::setCurrent(dir_.path());
    }

    void ExitCheckStaysWhenNothingWasSaved() {
        Fixture f;
        f.TypeDriver();
        f.answer = Answer::Yes;
        f.WithDialog([](FileDialog& form) { Control<QPushButton>(form, "BTN_Cancel").click(); },
                     [&f] { QVERIFY(!f.window->ExitCheck()); });
        QVERIFY(!f.window->ProgramEnding());
        QVERIFY(f.state.DataChanged);
        QCOMPARE(Control<QLineEdit>(*f.window, "Model").text(), QStringLiteral("Model X"));
    }

    void OpenRefreshesAVisibleDesigner() {
        const QString path = dir_.filePath(QStringLiteral("sample.spk"));
        QVERIFY(WriteBytes(path, SampleFile()));
        Fixture f;
        f.window->show();
        DesignerWindow* designer = f.window->EnsureDesigner();
        designer->show();
        QVERIFY(f.window->ReadSpeakerFile(path));
        // The designer shows the loaded boxes in its own text form and fresh alignments.
        QCOMPARE(Vb_text(*designer, 1)->text(), QStringLiteral("50"));
        QCOMPARE(Vb_text(*designer, 3)->text(), QStringLiteral(".5"));
        QCOMPARE(Keele_Vb(*designer)->text(), QStringLiteral("Vb :   108.1"));
        QCOMPARE(Dovan_fb(*designer)->text(), QStringLiteral("fb :   23.00"));
        QVERIFY(Draw_it(*designer, 1)->isChecked());
        QCOMPARE(Graph_Title(*designer)->text(),
                 QStringLiteral("W-25  Acme Audio  10 inch woofer, 100 W"));
        QCOMPARE(f.state.fs, 30.0f);
    }

    // New brings the designer back to the Response view; Open keeps the view only for a
    // design that has the details it needs.
    void NewAndOpenChooseTheDesignersView_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("view");  // before the command
        QTest::addColumn<bool>("kept");
        QTest::newRow("new") << "new"
                             << "View_Excursion" << false;
        QTest::newRow("open a file with the details") << "open details"
                                                      << "View_Excursion" << true;
        QTest::newRow("open a file without them") << "open"
                                                  << "View_Excursion" << false;
        QTest::newRow("open: a view that needs none") << "open"
                                                      << "View_Phase" << true;
    }
    void NewAndOpenChooseTheDesignersView() {
        QFETCH(QString, command);
        QFETCH(QString, view);
        QFETCH(bool, kept);
        const QString path = dir_.filePath(QStringLiteral("views.spk"));
        QByteArray bytes = SampleFile();
        if (command == "open details") {
            bytes += "Vantor details 1\r\nRe=6.2\r\nBl=9.5\r\nSd=214\r\n";
        }
        QVERIFY(WriteBytes(path, bytes));
        Fixture f;
        f.details.Re = 6.2;
        f.details.Bl = 9.5;
        f.details.Sd = 214;
        DesignerWindow* designer = f.window->EnsureDesigner();
        Control<QAction>(designer, view).trigger();
        QCOMPARE(Control<QAction>(designer, view).isChecked(), true);
        if (command == "new") {
            f.window->New();
        } else {
            QVERIFY(f.window->ReadSpeakerFile(path));
        }
        QCOMPARE(Control<QAction>(designer, view).isChecked(), kept);
        QCOMPARE(Control<QAction>(designer, "View_Response").isChecked(), !kept);
        QCOMPARE(designer->CurrentView() == vantor::core::Quantity::Level, !kept);
        if (!kept) {
            QCOMPARE(Y_Axis(*designer, 7)->text(), QStringLiteral("-12"));
        }
    }

    // The designer's "Driver Details…" opens the main window's Driver Details window.
    void DesignersDriverDetailsOpensTheSameWindow() {
        Fixture f;
        f.details.Re = 6.2;
        f.window->show();
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        DesignerWindow* designer = f.window->EnsureDesigner();
        auto* item = &Control<QAction>(designer, "View_Driver_Details");
        QVERIFY(item->isEnabled());
        item->trigger();
        QList<QDialog*> windows = f.window->findChildren<QDialog*>();
        QCOMPARE(windows.size(), 1);
        QVERIFY(windows[0]->isVisible());
        QCOMPARE(windows[0]->windowTitle(), QStringLiteral("Driver Details"));
        QCOMPARE(Control<QLineEdit>(windows[0], "Re_text").text(), QStringLiteral("6.2"));
        // The main window's own item shows the same window.
        windows[0]->hide();
        Control<QAction>(*f.window, "Driver_Details").trigger();
        QCOMPARE(f.window->findChildren<QDialog*>().size(), 1);
        QVERIFY(windows[0]->isVisible());
    }

    // A refusal on the designer's canvas goes as soon as the main window puts its cause
    // right.
    void QtsCommittedInTheMainWindowClearsTheCanvasRefusal() {
        Fixture f;
        f.details.Re = 6.2;
        f.details.Le = 0.5;
        f.details.Qes = 0.45;
        f.TypeDriver();
        Control<QLineEdit>(*f.window, "Qts_text").setText(QStringLiteral(".5"));
        f.window->Qts_text_LostFocus();
        f.window->show();
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        f.window->OpenDesigner();
        DesignerWindow* designer = f.window->EnsureDesigner();
        QTRY_VERIFY(designer->isVisible() && f.state.VbFocusCount > 0);
        Control<QAction>(designer, "View_Impedance").trigger();
        const QImage refused = Graph(*designer)->Image().copy();
        Control<QLineEdit>(*f.window, "Qts_text").setText(QStringLiteral(".4"));
        f.window->Qts_text_LostFocus();
        const QImage drawn = Graph(*designer)->Image().copy();
        QVERIFY(drawn != refused);
        // What the canvas shows now is what Redraw All draws.
        Redraw(*designer)->setEnabled(true);
        designer->RedrawAll();
        QCOMPARE(Graph(*designer)->Image(), drawn);
        // A change that keeps the canvas true leaves it alone.
        Control<QLineEdit>(*f.window, "Vas_text").setText(QStringLiteral("80"));
        f.window->Vas_text_LostFocus();
        QCOMPARE(Graph(*designer)->Image(), drawn);
    }

    void OpenKeepsAHiddenDesignerHidden() {
        const QString path = dir_.filePath(QStringLiteral("sample.spk"));
        QVERIFY(WriteBytes(path, SampleFile()));
        Fixture f;
        QVERIFY(f.window->ReadSpeakerFile(path));
        DesignerWindow* designer = f.window->EnsureDesigner();
        QVERIFY(!designer->isVisible());
        // The raw line texts stand in the fields.
        QCOMPARE(Vb_text(*designer, 1)->text(), QStringLiteral("50.00"));
        QCOMPARE(Vb_text(*designer, 3)->text(), QStringLiteral("0.50"));
        QCOMPARE(Control<QLineEdit>(*f.window, "Qts_text").text(), QStringLiteral("0.4"));
        QVERIFY(!f.state.DataChanged);
        QCOMPARE(Control<vantor::windows::SubtitleLabel>(*f.window, "Subtitle").text(),
                 QStringLiteral("File '") + path + "'");
    }

    void CommandLineFileIsReadAtStartUp() {
        const QString path = dir_.filePath(QStringLiteral("start.spk"));
        QVERIFY(WriteBytes(path, SampleFile()));
        {
            Fixture f(path);
            QCOMPARE(Control<QLineEdit>(*f.window, "Model").text(), QStringLiteral("W-25"));
            QCOMPARE(QString::fromStdString(f.state.CurrentFileName), path);
            QCOMPARE(QString::fromStdString(f.state.SelectedFileName), path);
            QVERIFY(!f.state.DataChanged);
            QCOMPARE(Control<vantor::windows::SubtitleLabel>(*f.window, "Subtitle").text(),
                     QStringLiteral("File '") + path + "'");
        }
        {
            Fixture f(dir_.filePath(QStringLiteral("missing.spk")));
            QCOMPARE(f.boxes.size(), 1);
            QCOMPARE(f.boxes[0].text, QStringLiteral("Error no  53 reading file"));
            QCOMPARE(Control<QLineEdit>(*f.window, "Model").text(), QString());
            QCOMPARE(Control<vantor::windows::SubtitleLabel>(*f.window, "Subtitle").text(),
                     QStringLiteral("New File"));
            QVERIFY(!f.state.DataChanged);
        }
    }

private:
    QTemporaryDir dir_;
};

QTEST_MAIN(FileCommandsTest)
#include "file_commands_test.moc"
