// The Export window offscreen: the FRD and ZMA files it writes, line for line against
// the core's own functions, and the exports it refuses without writing anything.
#include <fcntl.h>
#include <unistd.h>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <array>

#include "core/quantities.h"
#include "files/export_formats.h"
#include "support/example_design.h"
#include "support/fake_services.h"
#include "support/typed_design.h"
#include "tool_test_support.h"
#include "windows/export/export_window.h"
#include "windows/export/text_file_choice.h"
#include "windows/filedialog/file_dialog.h"

using namespace vantor;
using testing::Control;

namespace {

core::DesignState Design() {
    core::DesignState state = testing::ExampleDriver();
    state.Vb(2) = 50.0f;
    state.fb(2) = 40.0f;
    state.Vb(3) = 0.0f;  // no response
    state.Vb(5) = 42.5f;
    state.fb(5) = 31.0f;
    return state;
}

core::DriverDetails FullDetails() {
    core::DriverDetails details;
    details.Re = 5.6;
    details.Le = 0.5;
    details.Bl = 9.0;
    details.Sd = 220.0;
    details.Qes = 0.45;
    return details;
}

QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The expected file, from the core functions directly.
std::string Expected(const core::DesignState& state, const core::DriverDetails& details, int slot,
                     bool zma, bool spl, const files::ExportRange& range, double volts) {
    core::DriverDetails driven = details;
    driven.Volts = volts;
    std::vector<files::FrequencyPoint> points;
    for (double f : files::ExportFrequencies(range).frequencies) {
        if (zma) {
            points.push_back({f, *core::ImpedanceOhms(state, driven, slot, f),
                              *core::ImpedancePhaseDegrees(state, driven, slot, f)});
        } else {
            points.push_back(
                {f, spl ? *core::SplDb(state, driven, slot, f) : *core::LevelDb(state, slot, f),
                 *core::PhaseDegrees(state, driven, slot, f)});
        }
    }
    const std::vector<std::string> header = windows::ExportHeader(state, slot, volts);
    return zma ? files::FormatZma(points, header).text : files::FormatFrd(points, header).text;
}

struct Setup {
    QString box;     // item text start
    int format = 0;  // 0 FRD, 1 ZMA
    QString from, to, points, volts;
};

void Fill(windows::ExportWindow& form, const Setup& setup) {
    auto* box = &Control<QComboBox>(&form, "Box_choice");
    box->setCurrentIndex(box->findText(setup.box, Qt::MatchStartsWith));
    Control<QComboBox>(&form, "Format_choice").setCurrentIndex(setup.format);
    Control<QLineEdit>(&form, "From_text").setText(setup.from);
    Control<QLineEdit>(&form, "To_text").setText(setup.to);
    Control<QLineEdit>(&form, "Points_text").setText(setup.points);
    Control<QLineEdit>(&form, "Drive_text").setText(setup.volts);
}

}  // namespace

class ExportWindowTest : public QObject {
    Q_OBJECT

    // The design's change signals, which the windows follow.
    vantor::testing::FakeServices services_;
    vantor::platform::DesignEvents events_;

private slots:
    void WritesWhatTheCoreGives_data();
    void WritesWhatTheCoreGives();
    void HeaderLines();
    void Refused_data();
    void Refused();
    void ReplacesAnOldFileAndReportsAFailedWrite();
    void OnlyBoxesWithAResponseAreOffered();
    void ExportsRadiatorAndBandpassBoxes_data();
    void ExportsRadiatorAndBandpassBoxes();
    void NamesTheTypeOfEachBox();
    void ChoosesWithTheProgramsOwnDialog();
    void ChoosesNamesThatAreNoUtf8_data();
    void ChoosesNamesThatAreNoUtf8();
};

void ExportWindowTest::WritesWhatTheCoreGives_data() {
    QTest::addColumn<bool>("withDetails");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("slot");
    QTest::addColumn<bool>("spl");
    QTest::newRow("FRD without details: level relative to the pass band")
        << false << 0 << 2 << false;
    QTest::newRow("FRD with details: SPL at the drive level") << true << 0 << 2 << true;
    QTest::newRow("FRD of the Keele box") << true << 0 << 5 << true;
    QTest::newRow("ZMA") << true << 1 << 2 << false;
}

void ExportWindowTest::WritesWhatTheCoreGives() {
    QFETCH(bool, withDetails);
    QFETCH(int, format);
    QFETCH(int, slot);
    QFETCH(bool, spl);
    QTemporaryDir dir;
    testing::FakeServices services;
    services.chosenFile = dir.filePath(QStringLiteral("out"));  // no extension: one is added
    core::DesignState state = Design();
    const core::DriverDetails details = withDetails ? FullDetails() : core::DriverDetails{};
    windows::ExportWindow form(state, details, services, events_, nullptr);
    form.show();
    Fill(form, {QStringLiteral("Box %1").arg(slot), format, QStringLiteral("15"),
                QStringLiteral("300"), QStringLiteral("6"), QStringLiteral("5")});
    form.Export();
    QCOMPARE(services.fileRequests.size(), 1);
    QVERIFY(services.fileRequests.last().save);
    QVERIFY(services.fileRequests.last().kind ==
            (format == 1 ? windows::FileKind::Impedance() : windows::FileKind::Response()));
    const QString written = services.chosenFile + (format == 1 ? ".zma" : ".frd");
    const files::ExportRange range{15.0, 300.0, 6};
    QCOMPARE(Read(written), QByteArray::fromStdString(
                                Expected(state, details, slot, format == 1, spl, range, 5.0)));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QFileInfo(written).fileName()});
}

void ExportWindowTest::HeaderLines() {
    QTemporaryDir dir;
    testing::FakeServices services;
    services.chosenFile = dir.filePath(QStringLiteral("box.frd"));
    core::DesignState state = Design();
    const core::DriverDetails details;
    windows::ExportWindow form(state, details, services, events_, nullptr);
    form.show();
    Fill(form, {QStringLiteral("Box 2"), 0, QStringLiteral("20"), QStringLiteral("40"),
                QStringLiteral("1"), QStringLiteral("2.83")});
    form.Export();
    const QList<QByteArray> lines = Read(services.chosenFile).split('\n');
    QCOMPARE(lines.size(), 6);  // three header lines, 20 and 40 Hz, and the end
    QCOMPARE(lines[0], QByteArray("* Vantor export\r"));
    QCOMPARE(lines[1], QByteArray("* Box 2: Vb 50 l, fb 40 Hz\r"));
    QCOMPARE(lines[2], QByteArray("* Drive level 2.83 V\r"));
    QVERIFY(lines[3].startsWith("20 "));
    QVERIFY(lines[4].startsWith("40 "));
    testing::SaveScreenshot(&form, QStringLiteral("export_form"));
}

void ExportWindowTest::Refused_data() {
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("volts");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("ZMA without details") << 2 << 1 << "10"
                                         << "2.83"
                                         << "A ZMA export needs the driver's Re, Le and Qes."
                                         << "Format_choice";
    QTest::newRow("box without a response")
        << 3 << 0 << "10"
        << "2.83"
        << "Box 3 has no response to export: it needs a volume above 0.001 l, a tuning of 0 Hz "
           "or more, and the driver's fs and Qts."
        << "Box_choice";
    QTest::newRow("no drive level") << 2 << 0 << "10"
                                    << "0"
                                    << "Drive level must be greater than 0."
                                    << "Drive_text";
    QTest::newRow("range upside down") << 2 << 0 << "500"
                                       << "2.83"
                                       << ""
                                       << "To_text";
}

void ExportWindowTest::Refused() {
    QFETCH(int, slot);
    QFETCH(int, format);
    QFETCH(QString, from);
    QFETCH(QString, volts);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QTemporaryDir dir;
    testing::FakeServices services;
    services.chosenFile = dir.filePath(QStringLiteral("never.frd"));
    core::DesignState state = Design();
    const core::DriverDetails details;
    windows::ExportWindow form(state, details, services, events_, nullptr);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    Fill(form, {QStringLiteral("Box 2"), format, from, QStringLiteral("400"), QStringLiteral("12"),
                volts});
    // A box the list greys is still refused when it is the one chosen.
    Control<QComboBox>(&form, "Box_choice").setCurrentIndex(slot - 1);
    form.Export();
    QCOMPARE(services.fileRequests.size(), 0);
    QCOMPARE(services.boxes.size(), 1);
    if (!message.isEmpty()) {
        QCOMPARE(services.boxes[0].text, message);
    }
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

void ExportWindowTest::ReplacesAnOldFileAndReportsAFailedWrite() {
    QTemporaryDir dir;
    testing::FakeServices services;
    services.chosenFile = dir.filePath(QStringLiteral("old.frd"));
    {
        QFile old(services.chosenFile);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old contents\r\n");
    }
    core::DesignState state = Design();
    const core::DriverDetails details;
    windows::ExportWindow form(state, details, services, events_, nullptr);
    form.show();
    Fill(form, {QStringLiteral("Box 2"), 0, QStringLiteral("20"), QStringLiteral("40"),
                QStringLiteral("1"), QStringLiteral("2.83")});
    form.Export();
    QVERIFY(Read(services.chosenFile).startsWith("* Vantor export\r\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("old.frd")});
    QVERIFY(services.boxes.isEmpty());

    // A folder that is not there: reported, nothing written.
    services.chosenFile = dir.filePath(QStringLiteral("gone/new.frd"));
    form.Export();
    QCOMPARE(services.boxes.size(), 1);
    QVERIFY2(services.boxes[0].text.startsWith(
                 QStringLiteral("The export could not be written to ") + services.chosenFile),
             qPrintable(services.boxes[0].text));
    QVERIFY(!QFile::exists(services.chosenFile));

    // Cancelled: nothing written, nothing said.
    services.chosenFile.clear();
    form.Export();
    QCOMPARE(services.boxes.size(), 1);
}

void ExportWindowTest::OnlyBoxesWithAResponseAreOffered() {
    core::DesignState state = Design();
    const core::DriverDetails details;
    windows::ExportWindow form(state, details, services_, events_, nullptr);
    auto* box = &Control<QComboBox>(&form, "Box_choice");
    auto* model = qobject_cast<QStandardItemModel*>(box->model());
    QVERIFY(model != nullptr);
    const auto offered = [&] {
        QList<int> enabled;
        for (int row = 0; row < 6; ++row) {
            if (model->item(row)->isEnabled()) {
                enabled.append(row + 1);
            }
        }
        return enabled;
    };
    form.Refresh();
    QCOMPARE(offered(), (QList<int>{2, 5}));
    QCOMPARE(box->currentIndex(), 1);  // box 1 has no response: the first that has
    // A new box appears on the next showing; without any box, Export is not offered.
    state.Vb(1) = 30.0f;
    form.show();
    QCOMPARE(offered(), (QList<int>{1, 2, 5}));
    state.fs = 0.0f;
    form.Refresh();
    QCOMPARE(offered(), QList<int>{});
    QVERIFY(!Control<QPushButton>(&form, "Export_button").isEnabled());
}

void ExportWindowTest::ExportsRadiatorAndBandpassBoxes_data() {
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("format");
    QTest::addColumn<QByteArray>("typeLine");
    QTest::newRow("radiator box, FRD")
        << 2 << 0
        << QByteArray(
               "* Passive radiator: 1 x Sd 350 cm2, Vas 100 l, fs 18 Hz, Qms 6, Xmax 15 "
               "mm, added mass 32.1 g\r");
    QTest::newRow("radiator box, ZMA")
        << 2 << 1
        << QByteArray(
               "* Passive radiator: 1 x Sd 350 cm2, Vas 100 l, fs 18 Hz, Qms 6, Xmax 15 "
               "mm, added mass 32.1 g\r");
    QTest::newRow("fourth-order bandpass, FRD")
        << 3 << 0 << QByteArray("* 4th-order bandpass: front chamber 20 l\r");
    QTest::newRow("sixth-order bandpass, ZMA")
        << 4 << 1
        << QByteArray(
               "* 6th-order bandpass: front chamber 20 l, rear chamber tuned to 35 Hz, rear "
               "port 60 mm\r");
}

void ExportWindowTest::ExportsRadiatorAndBandpassBoxes() {
    QFETCH(int, slot);
    QFETCH(int, format);
    QFETCH(QByteArray, typeLine);
    QTemporaryDir dir;
    testing::FakeServices services;
    services.chosenFile = dir.filePath(QStringLiteral("typed"));
    core::DesignState state = testing::ExampleTypedDesign();
    const core::DriverDetails details = FullDetails();
    windows::ExportWindow form(state, details, services, events_, nullptr);
    form.show();
    Fill(form, {QStringLiteral("Box %1").arg(slot), format, QStringLiteral("15"),
                QStringLiteral("300"), QStringLiteral("6"), QStringLiteral("2.83")});
    form.Export();
    const QString written = services.chosenFile + (format == 1 ? ".zma" : ".frd");
    const files::ExportRange range{15.0, 300.0, 6};
    // The values are the core's for the box's type, the SPL in an FRD file.
    const QByteArray bytes = Read(written);
    QCOMPARE(bytes, QByteArray::fromStdString(
                        Expected(state, details, slot, format == 1, format == 0, range, 2.83)));
    // The type with its settings stands after the box's line, in ASCII.
    const QList<QByteArray> lines = bytes.split('\n');
    QCOMPARE(lines[1],
             QByteArray("* Box ") + QByteArray::number(slot) + QByteArray(": Vb ") +
                 QByteArray::fromStdString(files::ExportNumber(state.Vb(slot))) + " l, fb " +
                 QByteArray::fromStdString(files::ExportNumber(state.fb(slot))) + " Hz\r");
    QCOMPARE(lines[2], typeLine);
    QCOMPARE(lines[3], QByteArray("* Drive level 2.83 V\r"));
    for (char c : bytes) {
        QVERIFY(static_cast<unsigned char>(c) < 128);
    }
    // The vented box beside them keeps its three header lines.
    const std::vector<std::string> vented = windows::ExportHeader(state, 1, 2.83);
    QCOMPARE(vented.size(), std::size_t(3));
}

void ExportWindowTest::NamesTheTypeOfEachBox() {
    core::DesignState state = testing::ExampleTypedDesign();
    const core::DriverDetails details;
    windows::ExportWindow form(state, details, services_, events_, nullptr);
    auto* box = &Control<QComboBox>(&form, "Box_choice");
    const auto items = [box] {
        QStringList texts;
        for (int row = 0; row < box->count(); ++row) {
            texts << box->itemText(row);
        }
        return texts;
    };
    form.Refresh();
    QCOMPARE(items(), QStringList({"Box 1", "Box 2 (Passive radiator)",
                                   "Box 3 (4th-order bandpass)", "Box 4 (6th-order bandpass)",
                                   "Box 5 (Keele's Alignment)", "Box 6 (Dovan's Alignment)"}));
    // A box made vented again reads as it always did.
    state.TypeOf(2).type = core::EnclosureType::Standard;
    form.Refresh();
    QCOMPARE(box->itemText(1), QString("Box 2"));
}

// The choice is made in the program's own file dialog, on the suggested directory with
// the suggested name; Cancel chooses nothing, and the program's current
// directory is given back either way.
void ExportWindowTest::ChoosesWithTheProgramsOwnDialog() {
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    const QString before = QDir::currentPath();
    const QString folder = QFileInfo(dir.path()).canonicalFilePath();
    QFile old(folder + QStringLiteral("/room.frd"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.close();
    testing::FakeServices services;
    platform::FileRequest ask;
    ask.kind = windows::FileKind::Response();
    ask.suggested = folder + QStringLiteral("/Box 1.frd");
    ask.save = true;
    for (const bool ok : {true, false}) {
        QStringList listed;
        QString field;
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<windows::FileDialog*>(QApplication::activeModalWidget());
            QVERIFY(form != nullptr);
            QCOMPARE(form->Mode(), QString(windows::FileDialog::SaveAsMode));
            listed = form->findChild<windows::FileList*>(QStringLiteral("FIL_Files"))->FileNames();
            auto* name = form->findChild<QLineEdit*>(QStringLiteral("TXT_TextBox"));
            field = name->text();
            if (ok) {
                name->setText(QStringLiteral("Sealed"));
            }
            form->findChild<QPushButton*>(ok ? QStringLiteral("BTN_Ok")
                                             : QStringLiteral("BTN_Cancel"))
                ->click();
        });
        const QString chosen =
            QString::fromStdString(windows::ChooseTextFile(services, nullptr, ask));
        QCOMPARE(listed, QStringList{QStringLiteral("room.frd")});
        QCOMPARE(field, QStringLiteral("Box 1.frd"));
        QCOMPARE(chosen, ok ? folder + QStringLiteral("/Sealed.frd") : QString());
        QCOMPARE(QDir::currentPath(), before);
    }
    QDir::setCurrent(QDir::tempPath());
}

// A file whose name is no UTF-8 (a Latin-1 "é" here), as the dialog lists it, comes back
// as the bytes of its name, so that it opens or is replaced as the file it is: for each
// kind of file the program chooses through its own dialog.
void ExportWindowTest::ChoosesNamesThatAreNoUtf8_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("save");
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("measurement to load") << 0 << false << QByteArray("caf\xe9.frd");
    QTest::newRow("response export replacing it") << 0 << true << QByteArray("caf\xe9.frd");
    QTest::newRow("impedance export replacing it") << 1 << true << QByteArray("caf\xe9.zma");
    QTest::newRow("PDF page replacing it") << 2 << true << QByteArray("caf\xe9.pdf");
}

void ExportWindowTest::ChoosesNamesThatAreNoUtf8() {
    QFETCH(int, kind);
    QFETCH(bool, save);
    QFETCH(QByteArray, name);
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(QFileInfo(dir.path()).canonicalFilePath());
    const QByteArray path = folder + '/' + name;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    QVERIFY(fd >= 0);
    QVERIFY(::write(fd, "20 85\n", 6) == 6);
    ::close(fd);
    // Every question answered Yes.
    testing::FakeServices services;
    services.answer = platform::Answer::Yes;
    const QList<platform::MessageRequest>& asked = services.boxes;
    const std::array<windows::FileKind, 3> kinds{
        windows::FileKind::Response(), windows::FileKind::Impedance(), windows::FileKind::Pdf()};
    platform::FileRequest ask;
    ask.kind = kinds.at(static_cast<std::size_t>(kind));
    ask.suggested = QFile::decodeName(folder) + (save ? QStringLiteral("/Box 1") : QString());
    ask.save = save;
    QStringList listed;
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<windows::FileDialog*>(QApplication::activeModalWidget());
        QVERIFY(form != nullptr);
        auto* list = form->findChild<windows::FileList*>(QStringLiteral("FIL_Files"));
        listed = list->FileNames();
        for (int row = 0; row < list->count(); ++row) {
            if (list->NameBytes(row) == name) {
                const QPoint at = list->visualItemRect(list->item(row)).center();
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
                return;
            }
        }
        form->findChild<QPushButton*>(QStringLiteral("BTN_Cancel"))->click();
    });
    const std::string chosen = windows::ChooseTextFile(services, nullptr, ask);
    ::unlink(path.constData());
    QCOMPARE(listed.size(), 1);
    QCOMPARE(QByteArray::fromStdString(chosen), path);
    // Asked only whether to replace it, never told that it is not there.
    QCOMPARE(asked.size(), save ? 1 : 0);
    if (save) {
        QVERIFY(asked[0].text.startsWith(QStringLiteral("Replace existing ")));
    }
}

QTEST_MAIN(ExportWindowTest)
#include "export_window_test.moc"
