// The measured response beside the model: loading (a refused file names its line and
// changes nothing), the default match frequency, the offset against a hand value, the
// matched box, and the Measurement window's controls and picture.
#include <fcntl.h>
#include <unistd.h>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>

#include "core/graph_geometry.h"
#include "core/quantities.h"
#include "graph/measurement_curve.h"
#include "graph/response_graph.h"
#include "support/fake_services.h"
#include "tool_test_support.h"
#include "windows/export/text_file_choice.h"
#include "windows/filedialog/file_dialog.h"
#include "windows/measurement/measurement_overlay.h"
#include "windows/measurement/measurement_window.h"

using namespace vantor;
using testing::Control;

namespace {

// The sealed box of the graph's worked case: fs 30 Hz, Qts 0.5, Vas 50 l, Vb 50 l.
core::DesignState SealedDesign() {
    // Box 2 is sealed because its fb is 0, and it is the charted one. Box 3 is vented, 20 l at 45
    // Hz, and has all its figures but is not charted, so the tests can tell a chosen box from the
    // first charted one. Box 4 is given no figures here.
    core::DesignState state;
    state.fs = 30.0f;
    state.Qts = 0.5f;
    state.Vas = 50.0f;
    state.Vb(2) = 50.0f;
    state.fb(2) = 0.0f;
    state.BoxShown(2) = -1;
    state.Vb(3) = 20.0f;
    state.fb(3) = 45.0f;
    return state;
}

// The level of that box at 200 Hz by hand: with u = f/fs = 6.667 and alpha = Vas/Vb = 1,
// 20·log10(u² / |1 + alpha - u² + j·u/Qts|) = 20·log10(44.444 / 44.490).
constexpr double SealedLevelAt200 = -0.0087856;

// Writes input files into a temporary folder that is removed together with this object, so it has
// to live as long as the paths it returned are in use.
class Files {
public:
    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = dir_.filePath(name);
        QFile file(path);
        // A short write counts as a failure too. qFatal ends the run, since QVERIFY returns
        // without a value and cannot be used in a function that returns a path. The file is closed
        // on return, so the caller can read it at once.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            qFatal("cannot write %s", qPrintable(path));
        }
        return path;
    }

private:
    QTemporaryDir dir_;
};

// The level is 85 dB in all rows, so the measured value is 85 at whatever frequency is matched,
// with no interpolation to allow for. The phase column varies and must not affect the level.
const QByteArray Flat85 = "* measured\n20 85 0\n200 85 -10\n2000 85 -20\n20000 85 -30\n";

}  // namespace

// The windows built here work on an overlay and a design that belong to the test. Both are
// declared before the window, so they outlive it; events_ belongs to the test object and outlives
// them all.
class MeasurementWindowTest : public QObject {
    Q_OBJECT

    // The design's change signals, which the windows follow.
    vantor::platform::DesignEvents events_;

private slots:
    void OffsetAt200HzAgainstHandValue();
    void BadFileNamesItsLineAndKeepsThePreviousOne();
    // Qt Test pairs a function with the one of the same name ending in _data, and runs it once for
    // each row set up there. Renaming one without the other breaks the pair.
    void DefaultMatchFrequency_data();
    void DefaultMatchFrequency();
    void MatchedBox();
    void WindowLoadsMatchesAndClears();
    void LoadsANameThatIsNoUtf8();
    void LoadDialogOffersEveryMeasurementFile();
    void EnterInTheMatchControlsOpensNoDialog_data();
    void EnterInTheMatchControlsOpensNoDialog();
    void WindowShowsTheNoteAndTheImpedance();
    void PictureOverTheModel();
};

void MeasurementWindowTest::OffsetAt200HzAgainstHandValue() {
    Files files;
    windows::MeasurementOverlay overlay;
    // Load returns the problem, if there is one, so an empty result means success.
    QVERIFY(!overlay.Load(files.Write("flat.frd", Flat85).toStdString()));
    QCOMPARE(overlay.matchHz, 200.0);
    const files::OffsetResult offset = overlay.Offset(SealedDesign());
    QVERIFY2(offset.ok, offset.message.c_str());
    QCOMPARE(offset.measured, 85.0);
    // The offset is what must be added to the measurement to reach the model: -0.0088 - 85 =
    // -85.0088 dB. The tolerance leaves room for the rounding of the hand value.
    QVERIFY2(std::abs(offset.offset - (SealedLevelAt200 - 85.0)) < 1e-4,
             qPrintable(QString::number(offset.offset, 'g', 10)));
}

void MeasurementWindowTest::BadFileNamesItsLineAndKeepsThePreviousOne() {
    Files files;
    windows::MeasurementOverlay overlay;
    const std::string good = files.Write("good.frd", Flat85).toStdString();
    QVERIFY(!overlay.Load(good));
    // Neither value is what a fresh overlay holds or a load would set (200 Hz here), so a refused
    // load that reset them would be noticed.
    overlay.matchHz = 150.0;
    overlay.matchSlot = 3;
    const windows::MeasurementOverlay before = overlay;

    const QString bad = files.Write("bad.frd", "20 85\n40 86\n30 87\n");
    const std::optional<std::string> problem = overlay.Load(bad.toStdString());
    QVERIFY(problem.has_value());
    QVERIFY2(problem->find("line 3") != std::string::npos, problem->c_str());
    QVERIFY(overlay.measurement == before.measurement);
    QCOMPARE(overlay.fileName, good);
    QCOMPARE(overlay.matchHz, 150.0);
    QCOMPARE(overlay.matchSlot, 3);

    // The path of an existing file with ".gone" added names no file. A file that cannot be opened
    // must be reported as well and also leaves the loaded one in place.
    const std::optional<std::string> missing =
        overlay.Load(files.Write("x", "").toStdString() + ".gone");
    QVERIFY(missing.has_value());
    QCOMPARE(overlay.fileName, good);
}

// The rows follow one rule: 200 Hz if the measurement covers it, otherwise 800 Hz, otherwise the
// end of the measurement nearest to them. A range of 300 to 20000 Hz gives 800, and 20 to 150 Hz
// gives 150.
void MeasurementWindowTest::DefaultMatchFrequency_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<double>("expected");
    QTest::newRow("covers 200 Hz") << QByteArray("20 80\n20000 80\n") << 200.0;
    QTest::newRow("starts above 200 Hz") << QByteArray("300 80\n20000 80\n") << 800.0;
    QTest::newRow("ends below 200 Hz: its top") << QByteArray("20 80\n150 80\n") << 150.0;
    QTest::newRow("starts above 800 Hz: its bottom") << QByteArray("1000 80\n5000 80\n") << 1000.0;
}

void MeasurementWindowTest::DefaultMatchFrequency() {
    QFETCH(QByteArray, bytes);
    QFETCH(double, expected);
    Files files;
    windows::MeasurementOverlay overlay;
    // No row expects 55, so a load that left the old frequency alone would fail in all of them.
    overlay.matchHz = 55.0;
    QVERIFY(!overlay.Load(files.Write("m.frd", bytes).toStdString()));
    QCOMPARE(overlay.matchHz, expected);
}

void MeasurementWindowTest::MatchedBox() {
    core::DesignState state = SealedDesign();
    windows::MeasurementOverlay overlay;
    // Box 2 could be calculated, but without a measurement there is nothing to match it to.
    QVERIFY(!overlay.Offset(state).ok);
    // The measurement is put in directly, without Load, so matchHz keeps its default of 200 Hz, on
    // which the check of Box 3 relies.
    overlay.measurement =
        files::ParseMeasurement(Flat85.toStdString(), files::MeasurementKind::Response).measurement;
    // The first charted box, or the chosen one, charted or not.
    QCOMPARE(overlay.MatchBox(state), std::optional<int>(2));
    overlay.matchSlot = 3;
    QCOMPARE(overlay.MatchBox(state), std::optional<int>(3));
    const files::OffsetResult vented = overlay.Offset(state);
    QVERIFY(vented.ok);
    // There is no hand value for the vented box, so the expected level comes from the model
    // itself. This checks which box is used and the subtraction, not the response.
    QVERIFY(std::abs(vented.offset - (*core::LevelDb(state, 3, 200.0) - 85.0)) < 1e-9);
    // Nothing charted: no box to match.
    overlay.matchSlot = windows::FirstChartedBox;
    // Box 2 was the one charted box, so the automatic choice now has none to fall back on,
    // although Box 3 still has valid figures.
    state.BoxShown(2) = 0;
    QCOMPARE(overlay.MatchBox(state), std::nullopt);
    QVERIFY(!overlay.Offset(state).ok);
    // A chosen box without a response.
    overlay.matchSlot = 4;
    const files::OffsetResult none = overlay.Offset(state);
    QVERIFY(!none.ok);
    QCOMPARE(QString::fromStdString(none.message), QStringLiteral("Box 4 cannot be calculated."));
}

void MeasurementWindowTest::WindowLoadsMatchesAndClears() {
    Files files;
    const QString good = files.Write("good.frd", Flat85);
    const QString bad = files.Write("bad.frd", "20 85\n40 x\n");
    QString answer = good;
    testing::FakeServices services;
    // The answer is captured by reference, so each later assignment to it changes what the next
    // file choice returns.
    services.chooseFile = [&](QWidget*, const platform::FileRequest& request) {
        if (request.save || !(request.kind == windows::FileKind::Measurement())) {
            qWarning("asked for something other than a measurement file to open");
        }
        return answer.toStdString();
    };
    const core::DesignState state = SealedDesign();
    windows::MeasurementOverlay overlay;
    windows::MeasurementWindow form(overlay, state, services, events_, nullptr);
    // The spy is connected before the first load, and its count runs on through the whole test;
    // the numbers below are totals, not changes per step.
    QSignalSpy changes(&form, &windows::MeasurementWindow::measurementChanged);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto* fileText = &Control<QLabel>(&form, "File_text");
    auto* offsetText = &Control<QLabel>(&form, "Offset_text");
    auto* frequency = &Control<QLineEdit>(&form, "Match_Frequency_text");
    auto* box = &Control<QComboBox>(&form, "Match_Box_choice");
    auto* clear = &Control<QPushButton>(&form, "Clear_button");
    QVERIFY(fileText && offsetText && frequency && box && clear);
    QCOMPARE(fileText->text(), QStringLiteral("No measurement loaded"));
    QVERIFY(!clear->isEnabled());
    testing::SaveScreenshot(&form, QStringLiteral("measurement_form_empty"));

    Control<QPushButton>(&form, "Load_button").click();
    QCOMPARE(changes.count(), 1);
    QVERIFY(overlay.Loaded());
    QCOMPARE(fileText->text(), QStringLiteral("File: ") + good);
    QCOMPARE(frequency->text(), QStringLiteral("200"));
    // -85.0088 is shown with two decimals as -85.01, and Box 2 is named because no box has been
    // chosen yet.
    QVERIFY2(offsetText->text().startsWith(QStringLiteral("Offset -85.01 dB: the measurement "
                                                          "meets Box 2 at 200 Hz.")),
             qPrintable(offsetText->text()));
    QVERIFY(clear->isEnabled());
    testing::SaveScreenshot(&form, QStringLiteral("measurement_form_loaded"));

    // A refused file: the message names the line, the loaded one stays.
    answer = bad;
    form.Load();
    QCOMPARE(changes.count(), 1);
    QCOMPARE(services.boxes.size(), 1);
    QVERIFY2(services.boxes[0].text.contains(QStringLiteral("line 2")),
             qPrintable(services.boxes[0].text));
    QCOMPARE(overlay.fileName, good.toStdString());
    QCOMPARE(fileText->text(), QStringLiteral("File: ") + good);

    // A cancelled choice changes nothing.
    answer.clear();
    // The empty answer stands for a cancelled choice. It must be told apart from a file that
    // cannot be read, so no change is signalled.
    form.Load();
    QCOMPARE(changes.count(), 1);

    // The match frequency and box.
    frequency->setText(QStringLiteral("100"));
    // setText does not emit editingFinished, which a user causes by leaving the field or pressing
    // Enter, so the test emits it.
    emit frequency->editingFinished();
    QCOMPARE(overlay.matchHz, 100.0);
    QCOMPARE(changes.count(), 2);
    // Entry 3 of the list stands for Box 3, which can be chosen although it is not charted.
    box->setCurrentIndex(3);
    QCOMPARE(overlay.matchSlot, 3);
    QCOMPARE(changes.count(), 3);
    QVERIFY2(offsetText->text().contains(QStringLiteral("meets Box 3 at 100 Hz")),
             qPrintable(offsetText->text()));
    // Outside the measurement: said so, drawn as measured.
    frequency->setText(QStringLiteral("10"));
    // The measurement starts at 20 Hz, so it has no level at 10 Hz to match. The entry is still
    // taken as a change, the fourth.
    emit frequency->editingFinished();
    QVERIFY2(offsetText->text().contains(QStringLiteral("not 10 Hz")),
             qPrintable(offsetText->text()));

    clear->click();
    // Clear makes the fifth change. It removes the measurement but keeps the chosen box for the
    // next one.
    QCOMPARE(changes.count(), 5);
    QVERIFY(!overlay.Loaded());
    QCOMPARE(fileText->text(), QStringLiteral("No measurement loaded"));
    QCOMPARE(overlay.matchSlot, 3);
}

// A measurement whose name is no UTF-8 (a Latin-1 "é"), chosen in the program's own
// dialog, is loaded: the dialog's choice keeps the bytes of the name.
void MeasurementWindowTest::LoadsANameThatIsNoUtf8() {
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    // The hex escape ends at the full stop because that is no hex digit; a letter from a to f in
    // its place would be read as part of the byte.
    const QByteArray path = folder + "/mesure\xe9.frd";
    // The file is made with the system call, as a QString could not carry the byte 0xE9 through to
    // the file name unchanged.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    QVERIFY(fd >= 0);
    QVERIFY(::write(fd, Flat85.constData(), static_cast<size_t>(Flat85.size())) == Flat85.size());
    ::close(fd);
    // The program's own dialog.
    testing::FakeServices services;
    // The real dialog takes the place of the fake's ready answer, since the way a name passes
    // through the dialog is what is tested.
    services.chooseFile = [&services](QWidget* parent, const platform::FileRequest& request) {
        return windows::ChooseTextFile(services, parent, request);
    };
    const core::DesignState state = SealedDesign();
    windows::MeasurementOverlay overlay;
    windows::MeasurementWindow form(overlay, state, services, events_, nullptr);
    form.show();
    // The file dialog is expected to list the current folder, which holds just this one file.
    QVERIFY(QDir::setCurrent(dir.path()));
    // Load does not return while the modal dialog is open. The timer is therefore set beforehand
    // and fires inside the dialog's own event loop, where the dialog can be found as the active
    // modal widget.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<windows::FileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog != nullptr);
        auto* list = dialog->findChild<windows::FileList*>(QStringLiteral("FIL_Files"));
        QCOMPARE(list->count(), 1);
        // The position is relative to the viewport, so the clicks go there and not to the list
        // itself. The double click accepts the file and closes the dialog, which lets Load return.
        const QPoint at = list->visualItemRect(list->item(0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    });
    form.Load();
    ::unlink(path.constData());
    // The current folder is moved away before the temporary one is removed at the end of the test.
    QDir::setCurrent(QDir::tempPath());
    QCOMPARE(services.boxes.size(), 0);
    QVERIFY(overlay.Loaded());
    // The names are compared as bytes, because a detour through QString would lose the 0xE9 that
    // the test is about.
    QCOMPARE(QByteArray::fromStdString(overlay.fileName), path);
}

void MeasurementWindowTest::LoadDialogOffersEveryMeasurementFile() {
    const windows::FileKind kind = windows::FileKind::Measurement();
    // Responses and impedances are offered by one pattern list, as the same Load button opens
    // both.
    QCOMPARE(kind.pattern, QStringLiteral("*.frd *.zma *.txt *.csv"));
    QCOMPARE(kind.extension, QStringLiteral(".frd"));
    QVERIFY(!kind.previewSpeakerFile);
}

// The second column is the number of dialogs one key press should open: none from the two match
// controls, one from the Load button. The last row shows that the keys do arrive.
void MeasurementWindowTest::EnterInTheMatchControlsOpensNoDialog_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("dialogs");
    QTest::newRow("box list") << "Match_Box_choice" << 0;
    QTest::newRow("frequency field") << "Match_Frequency_text" << 0;
    QTest::newRow("Load button") << "Load_button" << 1;
}

void MeasurementWindowTest::EnterInTheMatchControlsOpensNoDialog() {
    QFETCH(QString, control);
    QFETCH(int, dialogs);
    // Every file choice cancelled.
    testing::FakeServices services;
    const core::DesignState state = SealedDesign();
    windows::MeasurementOverlay overlay;
    windows::MeasurementWindow form(overlay, state, services, events_, nullptr);
    form.show();
    // A widget gets the keyboard focus only in an active window, so being visible is not enough
    // here.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Tab from the first control to the one asked for, as a user gets there.
    auto* target = &Control<QWidget>(&form, control);
    QVERIFY(target);
    target->setFocus(Qt::TabFocusReason);
    // The focus may change a little later than it is asked for, so the check is repeated until it
    // holds or times out.
    QTRY_COMPARE(QApplication::focusWidget(), target);
    QTest::keyClick(target, Qt::Key_Return);
    QTest::keyClick(target, Qt::Key_Enter, Qt::KeypadModifier);
    // Return and the keypad's Enter are different key codes and both are pressed, so the Load
    // button gives 2 · 1 = 2 requests and the others 0.
    QCOMPARE(services.fileRequests.size(), 2 * dialogs);
    QVERIFY(form.isVisible());
}

void MeasurementWindowTest::WindowShowsTheNoteAndTheImpedance() {
    Files files;
    const QString linear = files.Write("linear.txt", "Freq;SPL\n0;-300\n20;85\n2000;85\n");
    const QString impedance = files.Write("drive.zma", "20 7 0\n40 30 0\n2000 9 0\n");
    testing::FakeServices services;
    services.chosenFile = linear;
    const core::DesignState state = SealedDesign();
    windows::MeasurementOverlay overlay;
    windows::MeasurementWindow form(overlay, state, services, events_, nullptr);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto* offsetText = &Control<QLabel>(&form, "Offset_text");
    auto* frequency = &Control<QLineEdit>(&form, "Match_Frequency_text");
    auto* box = &Control<QComboBox>(&form, "Match_Box_choice");

    form.Load();
    QVERIFY(overlay.Loaded());
    // The offset is the same -85.01 dB as with the plain file, so the skipped -300 dB has no
    // influence on the level at 200 Hz.
    QCOMPARE(offsetText->text(),
             QStringLiteral("Offset -85.01 dB: the measurement meets Box 2 at 200 Hz. The row at "
                            "0 Hz on line 2 is skipped."));
    QVERIFY(frequency->isEnabled() && box->isEnabled());

    // An impedance is drawn as measured: nothing to match.
    services.chosenFile = impedance;
    form.Load();
    QVERIFY(overlay.IsImpedance());
    QCOMPARE(offsetText->text(),
             QStringLiteral("An impedance: drawn as measured in the Impedance view."));
    // Matching moves a level in dB, which an impedance does not have, so both controls are
    // switched off.
    QVERIFY(!frequency->isEnabled() && !box->isEnabled());
    testing::SaveScreenshot(&form, QStringLiteral("measurement_form_impedance"));
    // The skipped row is mentioned in the window's text and must not raise a message box.
    QVERIFY(services.boxes.isEmpty());
}

void MeasurementWindowTest::PictureOverTheModel() {
    // The designer's picture with the measurement: matched at 200 Hz, the flat
    // measurement lies on the model's pass band, just below 0 dB.
    const core::DesignState state = SealedDesign();
    windows::MeasurementOverlay overlay;
    overlay.measurement =
        files::ParseMeasurement(Flat85.toStdString(), files::MeasurementKind::Response).measurement;
    QImage image(732, 259, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter is confined to this block so that it has finished with the image before
        // pixels are read. The measurement is drawn last, on top of the grid and the model's
        // curve.
        QPainter painter(&image);
        painter.setTransform(graph::ScreenTransform());
        graph::EraseScreenGraph(painter);
        graph::DrawGrid(painter, graph::Target::Screen, 0, 0);
        graph::DrawCurves(painter, graph::Target::Screen, state,
                          graph::ChartFlags::FromState(state), 0, 0);
        overlay.Draw(painter, graph::Target::Screen, state, 0, 0);
    }
    const int row = int(std::lround(core::YOfLevel(SealedLevelAt200) / graph::ScreenTwipsPerPixel));
    // At 50 Hz the model is already about 1.8 dB down, while the shifted measurement is still at
    // -0.009 dB. The two lines are apart there, so the pixel found belongs to the measurement.
    const int column = int(std::lround(core::XOfFrequency(50.0) / graph::ScreenTwipsPerPixel));
    bool found = false;
    for (int y = row - 1; y <= row + 1; ++y) {
        // One row above and below is accepted for rounding in the drawing, but the colour has to
        // match exactly.
        found = found || image.pixel(column, y) == graph::MeasurementColour().rgb();
    }
    QVERIFY(found);
    const QString folder = qEnvironmentVariable("VANTOR_SCREENSHOTS");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        QVERIFY(image.save(folder + QStringLiteral("/measurement_over_model.png")));
    }
}

QTEST_MAIN(MeasurementWindowTest)
#include "measurement_window_test.moc"
