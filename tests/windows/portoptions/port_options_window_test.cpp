// The port options window offscreen: the numbers and warnings of the port calculation
// for a box of the design or a typed one, round and slot ports, and the refused fields.
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QTest>

#include "core/number_text.h"
#include "core/port_options.h"
#include "support/fake_services.h"
#include "tool_test_support.h"
#include "windows/portoptions/port_options_window.h"

using namespace vantor;
using testing::Control;

namespace {

QString Text(const QWidget* form, const char* name) {
    const auto* label = &Control<QLabel>(form, QLatin1String(name));
    return label != nullptr ? label->text() : QStringLiteral("<missing>");
}

// Formats the expected figures with the core's own pattern function, so that rounding and
// thousands separators follow the same rules as the core.
QString Pattern(double value, const char* pattern) {
    return QString::fromStdString(core::PatternDouble(value, pattern));
}

// The tests lean on these boxes: box 2 is an ordinary ported box and the one chosen for the port,
// box 3 is so small that its port gets very long, and boxes 1 and 4 stay empty. Boxes count from 1
// here but from 0 in Box_choice, so box 2 is index 1; index 4 is the typed box.
core::DesignState Design() {
    core::DesignState state;
    state.fs = 30.0f;
    state.Qts = 0.4f;
    state.Vas = 50.0f;
    state.Vb(2) = 50.0f;
    state.fb(2) = 40.0f;
    state.Vb(3) = 2.0f;
    state.fb(3) = 60.0f;
    state.PortBox = 2;
    state.PortDiameterText = "50";
    return state;
}

// Compares every line of the window with a port worked out by the core. A failing QCOMPARE returns
// from this helper only: the failure is recorded, but the calling test carries on with its next
// statement.
void ExpectShown(const QWidget* form, const core::PortDesign& port) {
    // A request the core refused has no figures to compare, so that is ruled out first.
    QVERIFY(port.error.empty());
    QCOMPARE(Text(form, "Area_text"), QStringLiteral("Area of one port :  ") +
                                          Pattern(port.areaMm2, "#,###,##0") +
                                          QStringLiteral(" mm²"));
    QCOMPARE(Text(form, "Effective_Length_text"), QStringLiteral("Effective length :  ") +
                                                      Pattern(port.effectiveLengthMm, "#0.0") +
                                                      QStringLiteral(" mm"));
    QCOMPARE(Text(form, "Length_text"), QStringLiteral("Length to cut :  ") +
                                            Pattern(port.lengthMm, "#0.0") + QStringLiteral(" mm"));
    QCOMPARE(Text(form, "Resonance_text"), QStringLiteral("Pipe resonance :  ") +
                                               Pattern(port.pipeResonanceHz, "#,###,##0") +
                                               QStringLiteral(" Hz"));
    // One note per line, in the core's order; with no notes the joined text is empty, so the label
    // must be empty too.
    QStringList notes;
    for (const std::string& note : port.notes) {
        notes.append(QString::fromStdString(note));
    }
    QCOMPARE(Text(form, "Warnings_text"), notes.join(QLatin1Char('\n')));
}

}  // namespace

// The windows are locals of the tests and share the two members below, which outlive them. Tests
// that count message boxes use a FakeServices of their own.
class PortOptionsWindowTest : public QObject {
    Q_OBJECT

    // The design's change signals, which the windows follow.
    vantor::testing::FakeServices services_;
    vantor::platform::DesignEvents events_;

private slots:
    void BoxOfTheDesign();
    void SlotPortsWithFreeEnds();
    void WarningsAsTheCoreGivesThem();
    void RefusedFieldsAreNamed();
    void AirSpeedDiameterLine();
    void KeyboardAndPicture();
    void KeyOfAnUnavailableFieldChangesNothing();
    void EscapeInAnOpenListClosesTheListOnly();
};

// The window is compared with the core, then with figures worked out by hand, so that an error
// common to window and core would still show.
void PortOptionsWindowTest::BoxOfTheDesign() {
    core::DesignState state = Design();
    windows::PortOptionsWindow form(nullptr, state, services_, events_);
    form.show();
    // The designer's port box and diameter are the starting point.
    QCOMPARE(Control<QComboBox>(&form, "Box_choice").currentIndex(), 1);
    QCOMPARE(Control<QLineEdit>(&form, "Box_Volume_text").text(), QStringLiteral("50"));
    QCOMPARE(Control<QLineEdit>(&form, "Tuning_text").text(), QStringLiteral("40"));
    // Volume and tuning of a design box are shown but locked; only the typed entry opens them.
    QVERIFY(!Control<QLineEdit>(&form, "Box_Volume_text").isEnabled());
    QCOMPARE(Control<QLineEdit>(&form, "Diameter_text").text(), QStringLiteral("50"));
    // Shape, number of ports and flanges are left at the request's defaults, which therefore have
    // to agree with the state in which the window opens.
    core::PortRequest request;
    request.boxLitres = 50.0;
    request.fbHz = 40.0;
    request.diameterMm = 50.0;
    ExpectShown(&form, core::DesignPort(request));
    // Independently: L_eff = c^2 S / (4 pi^2 fb^2 V) = 344^2 x 1963.5e-6 / (4 pi^2 x 1600 x
    // 0.05) = 73.6 mm; less 1.46 r = 36.5 mm of end correction: 37.1 mm to cut.
    QCOMPARE(Text(&form, "Effective_Length_text"), QStringLiteral("Effective length :  73.6 mm"));
    QCOMPARE(Text(&form, "Length_text"), QStringLiteral("Length to cut :  37.1 mm"));

    // Box 2 changed in the designer meanwhile: showing the window again reads it.
    form.hide();
    // Changed in the test's own object with no signal sent, so the new tuning can only come from
    // the window reading the design again when shown. By the formula above the effective length
    // grows by (40/30)^2, from 73.6 to 130.8 mm, which leaves about 94.3 mm to cut.
    state.fb(2) = 30.0f;
    form.show();
    QCOMPARE(Control<QLineEdit>(&form, "Tuning_text").text(), QStringLiteral("30"));
    request.fbHz = 30.0;
    ExpectShown(&form, core::DesignPort(request));
}

void PortOptionsWindowTest::KeyOfAnUnavailableFieldChangesNothing() {
    // Box 2 chosen: its volume and tuning come from the designer and cannot be typed, so
    // their keys (Alt+V, Alt+T) have nowhere to go; the drop-down with the focus must not
    // take the letter as a pick ("Typed volume and tuning" starts with T).
    core::DesignState state = Design();
    windows::PortOptionsWindow form(nullptr, state, services_, events_);
    form.show();
    auto* box = &Control<QComboBox>(&form, "Box_choice");
    QVERIFY(!Control<QLineEdit>(&form, "Tuning_text").isEnabled());
    box->setFocus();
    // The selection is checked after each key, since a later key could otherwise move it back and
    // hide a wrong pick. Index 1 is box 2.
    for (const Qt::Key key : {Qt::Key_T, Qt::Key_V, Qt::Key_Q, Qt::Key_4}) {
        QTest::keyClick(box, key, Qt::AltModifier);
        QCOMPARE(box->currentIndex(), 1);
    }
    // The plain letter still picks, as in any drop-down.
    QTest::keyClick(box, Qt::Key_T);
    QCOMPARE(box->currentIndex(), 4);
}

void PortOptionsWindowTest::EscapeInAnOpenListClosesTheListOnly() {
    core::DesignState state = Design();
    windows::PortOptionsWindow form(nullptr, state, services_, events_);
    form.show();
    // The list opens as a popup of its own, so the window has to be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto* box = &Control<QComboBox>(&form, "Box_choice");
    box->setFocus();
    box->showPopup();
    QAbstractItemView* list = box->view();
    QTRY_VERIFY(list->isVisible());
    // Sent to the list and not to the drop-down, because an open popup is what receives the keys.
    // The window must survive this first Esc.
    QTest::keyClick(list, Qt::Key_Escape);
    QTRY_VERIFY(!list->isVisible());
    QVERIFY(form.isVisible());
    // Esc again, with the list closed, closes the window.
    QTest::keyClick(box, Qt::Key_Escape);
    QVERIFY(!form.isVisible());
}

// Covers the typed box and the slot shape together, with every input away from its starting value,
// so that a field the window failed to read would show up as a different result.
void PortOptionsWindowTest::SlotPortsWithFreeEnds() {
    const core::DesignState state = Design();
    windows::PortOptionsWindow form(nullptr, state, services_, events_);
    Control<QComboBox>(&form, "Box_choice").setCurrentIndex(4);  // typed
    QVERIFY(Control<QLineEdit>(&form, "Box_Volume_text").isEnabled());
    Control<QLineEdit>(&form, "Box_Volume_text").setText(QStringLiteral("120"));
    Control<QLineEdit>(&form, "Tuning_text").setText(QStringLiteral("25"));
    Control<QComboBox>(&form, "Shape_choice").setCurrentIndex(1);
    // Choosing the slot shape locks the diameter, which has no meaning for it.
    QVERIFY(!Control<QLineEdit>(&form, "Diameter_text").isEnabled());
    Control<QLineEdit>(&form, "Slot_Width_text").setText(QStringLiteral("200"));
    Control<QLineEdit>(&form, "Slot_Height_text").setText(QStringLiteral("30"));
    Control<QSpinBox>(&form, "Port_Count").setValue(2);
    Control<QCheckBox>(&form, "Outer_Flanged").setChecked(false);
    Control<QCheckBox>(&form, "Inner_Flanged").setChecked(false);
    // Setting the fields does not stand for pressing the button, so the calculation is asked for
    // explicitly.
    form.Calculate();
    core::PortRequest request;
    request.boxLitres = 120.0;
    request.fbHz = 25.0;
    request.shape = core::PortShape::Slot;
    request.slotWidthMm = 200.0;
    request.slotHeightMm = 30.0;
    request.count = 2;
    request.ends = {false, false};
    ExpectShown(&form, core::DesignPort(request));
    // 200 x 30 mm makes 6,000 mm² for each port. The line gives one port's area, so the count of 2
    // must not double it.
    QCOMPARE(Text(&form, "Area_text"), QStringLiteral("Area of one port :  6,000 mm²"));
}

// Two kinds of warning: a pipe so long that its resonance falls low, and a port so narrow that its
// length comes out negative. The core's flags are verified first, so that a changed calculation
// fails there and not as a puzzling difference in text.
void PortOptionsWindowTest::WarningsAsTheCoreGivesThem() {
    const core::DesignState state = Design();
    windows::PortOptionsWindow form(nullptr, state, services_, events_);
    // Box 3: 2 l at 60 Hz with a 100 mm port needs 3.3 m of pipe, which resonates at
    // 52 Hz: below 4 x fb and within the plotted range.
    Control<QComboBox>(&form, "Box_choice").setCurrentIndex(2);
    Control<QLineEdit>(&form, "Diameter_text").setText(QStringLiteral("100"));
    form.Calculate();
    core::PortRequest request;
    request.boxLitres = 2.0;
    request.fbHz = 60.0;
    request.diameterMm = 100.0;
    const core::PortDesign longPort = core::DesignPort(request);
    QVERIFY(longPort.resonanceBelow4Fb && longPort.resonanceInPlottedRange);
    ExpectShown(&form, longPort);
    // One line break means two notes, one for each of the two flags verified above.
    QCOMPARE(Text(&form, "Warnings_text").count(QLatin1Char('\n')), 1);

    // Typed: 200 l at 100 Hz with a 50 mm port is too narrow (the end corrections alone
    // are longer than the acoustic length, which grows with the port's area).
    Control<QComboBox>(&form, "Box_choice").setCurrentIndex(4);
    Control<QLineEdit>(&form, "Box_Volume_text").setText(QStringLiteral("200"));
    Control<QLineEdit>(&form, "Tuning_text").setText(QStringLiteral("100"));
    Control<QLineEdit>(&form, "Diameter_text").setText(QStringLiteral("50"));
    form.Calculate();
    // Starts from the defaults again, so that nothing of box 3 is left in the second request.
    request = {};
    request.boxLitres = 200.0;
    request.fbHz = 100.0;
    request.diameterMm = 50.0;
    const core::PortDesign narrowPort = core::DesignPort(request);
    QVERIFY(narrowPort.tooNarrow);
    ExpectShown(&form, narrowPort);
    QCOMPARE(Text(&form, "Warnings_text"),
             QStringLiteral("The port is too narrow for this box and tuning: choose a wider port"));
    // The negative length is shown as it is. The effective length is only about 2.9 mm, and taking
    // off 36.5 mm of end correction leaves about -33.6 mm. The rest of the line holds no hyphen,
    // so the one found is the sign.
    QVERIFY(Text(&form, "Length_text").contains(QLatin1Char('-')));
}

// Each row spoils one input and expects one message and the focus on the control where the user
// can put it right. All rows go through the same window, so each has to undo what the row before
// it left behind.
void PortOptionsWindowTest::RefusedFieldsAreNamed() {
    testing::FakeServices services;
    core::DesignState state = Design();
    windows::PortOptionsWindow form(nullptr, state, services, events_);
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // The name of the field to clear, or an empty string to clear none, then the message expected
    // and the object name of the control that must get the focus.
    struct Refusal {
        int box;  // 0-3 user boxes, 4 typed
        int shape;
        const char* emptied;
        const char* message;
        const char* focus;
    };
    // For the empty design box the focus goes to the drop-down, since its volume field is locked
    // and could not be corrected by typing.
    for (const Refusal& r : {
             Refusal{4, 0, "Box_Volume_text", "Box volume must be greater than 0",
                     "Box_Volume_text"},
             Refusal{4, 0, "Tuning_text", "Tuning must be greater than 0", "Tuning_text"},
             Refusal{0, 0, "", "Box volume must be greater than 0", "Box_choice"},  // box 1 empty
             Refusal{1, 0, "Diameter_text", "Port diameter must be greater than 0",
                     "Diameter_text"},
             Refusal{1, 1, "Slot_Width_text", "Slot width must be greater than 0",
                     "Slot_Width_text"},
             Refusal{1, 1, "Slot_Height_text", "Slot height must be greater than 0",
                     "Slot_Height_text"},
         }) {
        // Cleared before the box and shape change, so the single message counted below also shows
        // that the changes themselves raise none.
        services.boxes.clear();
        Control<QComboBox>(&form, "Box_choice").setCurrentIndex(r.box);
        Control<QComboBox>(&form, "Shape_choice").setCurrentIndex(r.shape);
        // Fills in all the sizes again, including the one the last row cleared, so that only the
        // field emptied below can be refused.
        for (const char* name : {"Diameter_text", "Slot_Width_text", "Slot_Height_text"}) {
            Control<QLineEdit>(&form, name).setText(QStringLiteral("40"));
        }
        // Only the typed box takes its volume and tuning from these fields.
        if (r.box == 4) {
            Control<QLineEdit>(&form, "Box_Volume_text").setText(QStringLiteral("50"));
            Control<QLineEdit>(&form, "Tuning_text").setText(QStringLiteral("40"));
        }
        if (*r.emptied != '\0') {
            Control<QLineEdit>(&form, r.emptied).clear();
        }
        form.Calculate();
        QCOMPARE(services.boxes.size(), 1);
        QCOMPARE(services.boxes[0].text, QString::fromLatin1(r.message));
        QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(r.focus));
        // The area line falls back to its caption, so figures of an earlier calculation do not
        // stand beside a refusal.
        QCOMPARE(Text(&form, "Area_text"), QStringLiteral("Area of one port :"));
    }
}

// Follows one line of the window as the driver's details fill up: first the missing values by
// name, then a size at the drive level, then one at full power with the drive level's beside it.
// The same details object is altered between steps, so the order of the steps matters.
void PortOptionsWindowTest::AirSpeedDiameterLine() {
    core::DesignState state = Design();
    state.Vb(1) = 54.2f;
    state.fb(1) = 29.2f;
    state.fb(3) = 0.0f;  // sealed
    core::DriverDetails details;
    details.Re = 6.2;
    windows::PortOptionsWindow form(nullptr, state, services_, events_, &details);
    auto* box = &Control<QComboBox>(&form, "Box_choice");
    box->setCurrentIndex(0);
    // Re is already given, so only the other two are asked for.
    QCOMPARE(Text(&form, "Air_Speed_text"), QStringLiteral("Diameter for 17 m/s: needs Bl and Sd"));

    // The details are the designer's: read again on refreshing.
    details.Bl = 9.5;
    details.Sd = 214.0;
    details.Qes = 0.45;
    form.Refresh();
    // Box number 1 here is index 0 in the drop-down.
    const core::AirSpeedDiameter one = core::DiameterForAirSpeed(state, details, 1);
    QVERIFY(one.Found());
    // Without Pe: sized at the drive level, and said so.
    QCOMPARE(Text(&form, "Air_Speed_text"),
             QStringLiteral("Diameter for 17 m/s at the drive level (2.83 V): ") +
                 Pattern(one.diameterMm, "#0.0") + QStringLiteral(" mm (length ") +
                 Pattern(one.port.lengthMm, "#0.0") +
                 QStringLiteral(" mm)\nNo Pe given: sized at the drive level, not at full power"));

    // With Pe: at the drive that dissipates it, the drive level's figure beside it.
    details.Pe = 100.0;
    form.Refresh();
    const core::AirSpeedDiameter full = core::DiameterForAirSpeed(state, details, 1);
    QVERIFY(full.atPe && full.Buildable());
    // The figures at the drive level are still those worked out before Pe was set; Pe adds a line
    // and leaves them alone.
    QCOMPARE(Text(&form, "Air_Speed_text"),
             QStringLiteral("Diameter for 17 m/s at Pe (24.9 V): ") +
                 Pattern(full.diameterMm, "#0.0") + QStringLiteral(" mm (length ") +
                 Pattern(full.port.lengthMm, "#0.0") +
                 QStringLiteral(" mm)\nAt the drive level (2.83 V): ") +
                 Pattern(one.diameterMm, "#0.0") + QStringLiteral(" mm (length ") +
                 Pattern(one.port.lengthMm, "#0.0") + QStringLiteral(" mm)"));
    form.show();
    testing::SaveScreenshot(&form, QStringLiteral("port_options_17_ms"));

    // A box whose 17 m/s port is too narrow to be built: said between the two.
    box->setCurrentIndex(4);
    Control<QLineEdit>(&form, "Box_Volume_text").setText(QStringLiteral("200"));
    Control<QLineEdit>(&form, "Tuning_text").setText(QStringLiteral("80"));
    form.Calculate();
    const QStringList lines = Text(&form, "Air_Speed_text").split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 3);
    // The minus directly after the word shows a negative length, the mark of a port too narrow for
    // its box.
    QVERIFY(lines[0].contains(QStringLiteral("(length -")));
    QCOMPARE(lines[1], QStringLiteral("A port of this diameter cannot be built for this box and "
                                      "tuning: it is too narrow; choose a wider port"));
    QVERIFY(lines[2].startsWith(QStringLiteral("At the drive level (2.83 V): ")));
    testing::SaveScreenshot(&form, QStringLiteral("port_options_17_ms_too_narrow"));
    // Back to the state without Pe, so the next text must begin with the drive level again.
    details.Pe.reset();

    // A typed box with two ports, both ends flanged, on Calculate.
    box->setCurrentIndex(4);
    Control<QLineEdit>(&form, "Box_Volume_text").setText(QStringLiteral("120"));
    Control<QLineEdit>(&form, "Tuning_text").setText(QStringLiteral("22"));
    Control<QSpinBox>(&form, "Port_Count").setValue(2);
    // Only the inner end is ticked although both are flanged in the request below: the outer one
    // is flanged from the start.
    Control<QCheckBox>(&form, "Inner_Flanged").setChecked(true);
    form.Calculate();
    // No diameter is set, because that is the value being looked for.
    core::PortRequest request;
    request.boxLitres = 120.0;
    request.fbHz = 22.0;
    request.count = 2;
    request.ends = {true, true};
    const core::AirSpeedDiameter two = core::DiameterForAirSpeed(state, details, request);
    QVERIFY(two.Found());
    QVERIFY(Text(&form, "Air_Speed_text")
                .startsWith(QStringLiteral("Diameter for 17 m/s at the drive level (2.83 V): ") +
                            Pattern(two.diameterMm, "#0.0") + QStringLiteral(" mm (length ") +
                            Pattern(two.port.lengthMm, "#0.0")));

    // A sealed box has no port, nor has an empty one; without details at all.
    for (int sealedOrEmpty : {2, 3}) {
        box->setCurrentIndex(sealedOrEmpty);
        QCOMPARE(Text(&form, "Air_Speed_text"), QString());
    }
    // Without the details argument the window has no Re either, so all three values are named.
    windows::PortOptionsWindow without(nullptr, state, services_, events_);
    QCOMPARE(Text(&without, "Air_Speed_text"),
             QStringLiteral("Diameter for 17 m/s: needs Re, Bl and Sd"));
}

void PortOptionsWindowTest::KeyboardAndPicture() {
    testing::FakeServices services;
    const core::DesignState state = Design();
    windows::PortOptionsWindow form(nullptr, state, services, events_);
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(&form, Qt::Key_D, Qt::AltModifier);
    auto* diameter = &Control<QLineEdit>(&form, "Diameter_text");
    QCOMPARE(QApplication::focusWidget(), diameter);
    // The field already holds 50; without selecting it the typed digits would be added to it
    // instead of replacing it.
    diameter->selectAll();
    QTest::keyClicks(diameter, "75");
    QTest::keyClick(diameter, Qt::Key_Return);  // Calculate is the default button
    // Pi/4 x 75^2 is 4417.9 mm², shown as 4,418. The digits prove that the new diameter was used
    // and not the old 50.
    QVERIFY(Text(&form, "Area_text").startsWith(QStringLiteral("Area of one port :  4,418")));
    QTest::keyClick(&form, Qt::Key_I, Qt::AltModifier);
    // Polled, because a tick set by a shortcut may arrive only after the event loop has run.
    QTRY_VERIFY(Control<QCheckBox>(&form, "Inner_Flanged").isChecked());
    QVERIFY(services.boxes.isEmpty());
    // Calculated once more so that the picture shows figures for the flange just ticked.
    form.Calculate();
    testing::SaveScreenshot(&form, QStringLiteral("port_options"));
    // Sent to the control that has the focus, as a real key press would be, so it has to pass from
    // there to the window to close it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!form.isVisible());
}

// Provides main() with a QApplication for the widgets; the moc include must follow, as the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(PortOptionsWindowTest)
#include "port_options_window_test.moc"
