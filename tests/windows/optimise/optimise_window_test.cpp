// The optimiser window offscreen: the core's answer as shown, putting it into a box,
// the plain reason when no box fits, and a refused largest volume.
#include <QApplication>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include "core/number_text.h"
#include "core/optimiser.h"
#include "support/example_design.h"
#include "support/fake_services.h"
#include "tool_test_support.h"
#include "windows/optimise/optimise_window.h"

using namespace vantor;
using testing::Control;

// Lets the data tables below carry a BoxKind: QTest::addColumn and QFETCH pass values through Qt's
// meta-type system. The macro has to stand at global scope, ahead of the first use of the type.
Q_DECLARE_METATYPE(core::BoxKind)

namespace {

using vantor::testing::Driver;

// The tests compare the whole label text, so caption, spaces and unit count as much as the number:
// a second space after a colon in the window is part of what is expected here.
QString Text(const QWidget* form, const char* name) {
    const auto* label = &Control<QLabel>(form, QLatin1String(name));
    return label != nullptr ? label->text() : QStringLiteral("<missing>");
}

// Only sets the form up; the caller still has to click Optimise_button. setText sends no key
// events, so the refusal of single characters is not exercised this way, only in
// KeyboardAndPicture.
void Fill(windows::OptimiseWindow& form, const QString& maxVolume, const QString& maxBump,
          core::BoxKind kind) {
    Control<QLineEdit>(&form, "Max_Volume_text").setText(maxVolume);
    Control<QLineEdit>(&form, "Max_Bump_text").setText(maxBump);
    Control<QRadioButton>(&form, kind == core::BoxKind::Sealed ? "Closed_option" : "Vented_option")
        .setChecked(true);
}

}  // namespace

// Each test builds its own window on the stack. Tests that look at message boxes or beeps also
// make a local FakeServices, so their counts start from nothing whatever ran before; the shared
// one serves where no count is checked.
class OptimiseWindowTest : public QObject {
    Q_OBJECT

    // The design's change signals, which the windows follow.
    vantor::testing::FakeServices services_;
    // A member, so that it outlives the windows, which are locals of the test functions.
    vantor::platform::DesignEvents events_;

private slots:
    // QTest pairs this with the slot of the same name without _data and runs that slot once per
    // row, so the two have to be renamed together.
    void ShowsTheCoresAnswer_data();
    void ShowsTheCoresAnswer();
    void NothingFitsGivesThePlainReason_data();
    void NothingFitsGivesThePlainReason();
    void RefusedLargestVolumeNamesTheField();
    void KeyboardAndPicture();
};

void OptimiseWindowTest::ShowsTheCoresAnswer_data() {
    QTest::addColumn<core::BoxKind>("kind");
    QTest::addColumn<double>("maxVolume");
    QTest::newRow("Vented60l") << core::BoxKind::Vented << 60.0;
    QTest::newRow("Closed40l") << core::BoxKind::Sealed << 40.0;
}

// Runs the core's optimiser on the same driver and limits and compares the window with that
// result. What is tested is the passing on and the formatting, not the figures themselves.
void OptimiseWindowTest::ShowsTheCoresAnswer() {
    QFETCH(core::BoxKind, kind);
    QFETCH(double, maxVolume);
    const core::DesignState state = Driver(30.0f, 0.4f, 50.0f);
    windows::OptimiseWindow form(nullptr, state, services_, events_);
    // Has to be connected before the button is clicked, or the signal would go uncounted.
    QSignalSpy calls(&form, &windows::OptimiseWindow::boxPutIn);
    QCOMPARE(Control<QLineEdit>(&form, "Max_Bump_text").text(), QStringLiteral("1"));
    auto* put = &Control<QPushButton>(&form, "Put_In_Box");
    QVERIFY(!put->isEnabled());  // nothing to put yet

    // Typed as 1.0 on purpose: the field reading 1 after the click shows that the window rewrote
    // it, where typing 1 would prove nothing.
    Fill(form, QString::number(maxVolume), QStringLiteral("1.0"), kind);
    Control<QPushButton>(&form, "Optimise_button").click();
    const core::OptimiserResult expected =
        core::OptimiseBox(state.DriverValues(), {maxVolume, 1.0, kind});
    QVERIFY(expected.found);
    // Committed in normal form, and the core's answer shown.
    QCOMPARE(Control<QLineEdit>(&form, "Max_Bump_text").text(), QStringLiteral("1"));
    QCOMPARE(Text(&form, "Result_Vb"),
             QStringLiteral("Vb :  %1 Ltrs")
                 .arg(QString::fromStdString(core::PatternSingle(expected.vb, "#0.0"))));
    // A closed box has no tuning, so its line is a fixed text and expected.fb is not formatted at
    // all.
    if (kind == core::BoxKind::Sealed) {
        QCOMPARE(Text(&form, "Result_fb"), QStringLiteral("fb :  0 Hz (closed)"));
    } else {
        QCOMPARE(Text(&form, "Result_fb"),
                 QStringLiteral("fb :  %1 Hz")
                     .arg(QString::fromStdString(core::PatternSingle(expected.fb, "#0.0"))));
    }
    // f3 goes through the double pattern function, unlike the other three figures, which use the
    // single one. The test has to use the same function as the window, or the last digit could
    // round differently.
    QCOMPARE(Text(&form, "Result_f3"),
             QStringLiteral("f3 :    %1 Hz")
                 .arg(QString::fromStdString(core::PatternDouble(expected.measures.f3, "#.0"))));
    QCOMPARE(Text(&form, "Result_Peak"), QStringLiteral("Peak :  %1 dB")
                                             .arg(QString::fromStdString(core::PatternSingle(
                                                 expected.measures.highestDb, "#0.00"))));
    QVERIFY(Text(&form, "Reason_text").isEmpty());
    // The answer stays within the limits the user gave, at every frequency.
    QVERIFY(expected.vb <= maxVolume);
    QVERIFY(expected.measures.highestDb <= 1.0f);

    QVERIFY(put->isEnabled());
    // The number chosen here has to come back as the first argument of the signal.
    Control<QSpinBox>(&form, "Box_number").setValue(2);
    put->click();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0][0].toInt(), 2);
    // The box as the window shows it: «Vb :  23.4 Ltrs» puts 23.4 in.
    QCOMPARE(calls[0][1].toFloat(),
             QString::fromStdString(core::PatternSingle(expected.vb, "#0.0")).toFloat());
    // The third argument is the tuning; a closed box goes out with 0 there.
    QCOMPARE(calls[0][2].toFloat(),
             kind == core::BoxKind::Sealed
                 ? 0.0f
                 : QString::fromStdString(core::PatternSingle(expected.fb, "#0.0")).toFloat());
}

// The columns run Qts, fs, Vas, while Driver takes fs, Qts, Vas. All are floats, so a swapped pair
// compiles without a word; QFETCH goes by name and keeps them apart.
void OptimiseWindowTest::NothingFitsGivesThePlainReason_data() {
    QTest::addColumn<float>("qts");
    QTest::addColumn<float>("fs");
    QTest::addColumn<float>("vas");
    QTest::addColumn<QString>("maxVolume");
    QTest::addColumn<QString>("maxBump");
    QTest::addColumn<core::BoxKind>("kind");
    QTest::addColumn<QString>("reason");
    const QString none = QStringLiteral(
        "No box up to the largest volume keeps its response within the highest level");
    // Qts 2: every closed box up to 1000 l peaks by 6 dB or more.
    QTest::newRow("Qts2Closed1000l") << 2.0f << 5.0f << 500.0f << "1000"
                                     << "1" << core::BoxKind::Sealed << none;
    // Every box within the volume peaks above 0 dB somewhere, the smallest ones above the
    // sweep, where no sample sees it.
    QTest::newRow("Qts055Closed10l0dB") << 0.55f << 30.0f << 50.0f << "10"
                                        << "0" << core::BoxKind::Sealed << none;
    // The same 0 dB limit for a vented box, with a volume of only a tenth of the driver's Vas (5
    // of 50 l).
    QTest::newRow("Qts04Vented5l0dB") << 0.4f << 30.0f << 50.0f << "5"
                                      << "0" << core::BoxKind::Vented << none;
    // The driver missing: said in the window as well.
    QTest::newRow("NoDriver") << 0.4f << 0.0f << 50.0f << "60"
                              << "1" << core::BoxKind::Vented << "fs, Qts and Vas must be above 0";
}

void OptimiseWindowTest::NothingFitsGivesThePlainReason() {
    QFETCH(float, qts);
    QFETCH(float, fs);
    QFETCH(float, vas);
    QFETCH(QString, maxVolume);
    QFETCH(QString, maxBump);
    QFETCH(core::BoxKind, kind);
    QFETCH(QString, reason);
    testing::FakeServices services;
    const core::DesignState state = Driver(fs, qts, vas);
    windows::OptimiseWindow form(nullptr, state, services, events_);
    Fill(form, maxVolume, maxBump, kind);
    Control<QPushButton>(&form, "Optimise_button").click();
    QCOMPARE(Text(&form, "Reason_text"), reason);
    // With no answer the captions stand alone, so no figure can be taken for a result beside the
    // reason.
    QCOMPARE(Text(&form, "Result_Vb"), QStringLiteral("Vb :"));
    QCOMPARE(Text(&form, "Result_f3"), QStringLiteral("f3 :"));
    QCOMPARE(Text(&form, "Result_Peak"), QStringLiteral("Peak :"));
    QVERIFY(!Control<QPushButton>(&form, "Put_In_Box").isEnabled());
    QVERIFY(services.boxes.isEmpty());  // an answer, not a refused field
}

// An empty field and a number below the limit (0.001 against 0.002 litre) are refused alike: one
// message box that begins with the field's caption, and the focus in that field.
void OptimiseWindowTest::RefusedLargestVolumeNamesTheField() {
    testing::FakeServices services;
    const core::DesignState state = Driver(30.0f, 0.4f, 50.0f);
    windows::OptimiseWindow form(nullptr, state, services, events_);
    form.show();
    form.activateWindow();
    // QApplication::focusWidget() gives a widget only while a window of the application is active,
    // so the focus checks below depend on this wait.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    for (const QString& typed : {QString(), QStringLiteral("0.001")}) {
        // Both inputs go through the same window and services, so the first refusal must be
        // dropped before the second is counted.
        services.boxes.clear();
        Fill(form, typed, QStringLiteral("1"), core::BoxKind::Vented);
        Control<QPushButton>(&form, "Optimise_button").click();
        QCOMPARE(services.boxes.size(), 1);
        QCOMPARE(services.boxes[0].text,
                 QStringLiteral("Max volume (l)\r\nThe largest box must be above 0.002 litre"));
        QCOMPARE(services.boxes[0].icon, platform::Icon::Exclamation);
        QCOMPARE(QApplication::focusWidget(), &Control<QLineEdit>(&form, "Max_Volume_text"));
    }
}

void OptimiseWindowTest::KeyboardAndPicture() {
    testing::FakeServices services;
    const core::DesignState state = Driver(30.0f, 0.4f, 50.0f);
    windows::OptimiseWindow form(nullptr, state, services, events_);
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Alt+M to the largest volume, type it, Enter runs the optimiser.
    QTest::keyClick(&form, Qt::Key_M, Qt::AltModifier);
    auto* maxVolume = &Control<QLineEdit>(&form, "Max_Volume_text");
    QCOMPARE(QApplication::focusWidget(), maxVolume);
    // Sent as single key presses, unlike setText, so each character meets the field's filter: 6
    // and 0 stay, and the minus costs exactly one beep.
    QTest::keyClicks(maxVolume, "6-0");  // the minus is refused with a beep
    QCOMPARE(maxVolume->text(), QStringLiteral("60"));
    QCOMPARE(services.beeps, 1);
    QTest::keyClick(maxVolume, Qt::Key_Return);
    // The two spaces after the colon tell a shown figure from the bare caption, which ends at the
    // colon.
    QVERIFY(Text(&form, "Result_Vb").startsWith(QStringLiteral("Vb :  ")));
    QTest::keyClick(&form, Qt::Key_L, Qt::AltModifier);
    // A button reached by its shortcut may change only once the event loop has run, so this polls
    // instead of checking at once.
    QTRY_VERIFY(Control<QRadioButton>(&form, "Closed_option").isChecked());
    testing::SaveScreenshot(&form, QStringLiteral("optimise"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!form.isVisible());
}

// Supplies main() with a QApplication, which widgets need. The moc include below is required
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(OptimiseWindowTest)
#include "optimise_window_test.moc"
