// The Box Type window in the program, offscreen: opened from the designer's Tools menu
// over the real designer of a main window, it sets a user box's type and parameters,
// turns the radiator's added mass into the tuning and back, refuses what the box cannot
// be computed with (and so does a radiator box's panel), follows the panels, and the
// panels mark the type without moving anything.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <map>
#include <memory>

#include "core/box_types.h"
#include "core/number_text.h"
#include "platform/geometry.h"
#include "support/designer_controls.h"
#include "support/find_control.h"
#include "support/main_window_fixture.h"
#include "tool_test_support.h"
#include "windows/boxtype/box_type_window.h"
#include "windows/designer/designer_scale.h"
#include "windows/designer/designer_window.h"

using namespace vantor;
using testing::Control;
namespace designer = testing::designer;
using windows::BoxTypeChoice;

Q_DECLARE_METATYPE(BoxTypeChoice)

namespace {

// The example radiator: Sd 350 cm², Vas 100 l, fs 18 Hz, Qms 6, Xmax 15 mm, one of them.
core::PassiveRadiator ExampleRadiator() {
    core::PassiveRadiator radiator;
    radiator.Sd = 350.0f;
    radiator.Vas = 100.0f;
    radiator.fs = 18.0f;
    radiator.Qms = 6.0f;
    radiator.Xmax = 15.0f;
    radiator.count = 1;
    return radiator;
}

// The main window with the worked driver typed and committed, and its designer open.
struct Program : testing::MainWindowFixture {
    Program() {
        window->show();
        SetParameter("fs_text", "30");
        SetParameter("Qts_text", "0.4");
        SetParameter("Vas_text", "50");
        window->OpenDesigner();
        QVERIFY(QTest::qWaitForWindowActive(window->Designer()));
    }

    void SetParameter(const char* name, const char* text) {
        Control<QLineEdit>(*window, QLatin1String(name)).setText(QLatin1String(text));
        const QString field = QLatin1String(name);
        if (field == QLatin1String("fs_text")) {
            window->fs_text_LostFocus();
        } else if (field == QLatin1String("Qts_text")) {
            window->Qts_text_LostFocus();
        } else {
            window->Vas_text_LostFocus();
        }
    }

    windows::DesignerWindow& Designer() { return *window->Designer(); }

    // Types a value into a designer field and leaves it for `next`, as the user does.
    bool TypeInPanel(QLineEdit* field, const char* text, QWidget* next) {
        Designer().activateWindow();
        if (!QTest::qWaitForWindowActive(&Designer())) {
            return false;
        }
        field->setFocus();
        if (!QTest::qWaitFor([field] { return QApplication::focusWidget() == field; })) {
            return false;
        }
        field->setText(QLatin1String(text));
        // A refused value keeps the focus in the field.
        next->setFocus();
        return true;
    }

    // Box 1 holds the example boxes' figures: 50 l tuned to 28 Hz, the example radiator,
    // a 20 l front chamber and a rear chamber tuned to 35 Hz; put in as the panel would.
    void ExampleBox() {
        core::BoxTypeSettings& settings = state.TypeOf(1);
        settings.radiator = ExampleRadiator();
        settings.front = 20.0f;
        settings.rearFb = 35.0f;
        Designer().PutInBox(1, 50.0f, 28.0f);
    }

    windows::BoxTypeWindow* Open() {
        Control<QAction>(Designer(), QStringLiteral("Tools_Box_Type")).trigger();
        auto* form = qobject_cast<windows::BoxTypeWindow*>(
            &Control<QDialog>(Designer(), QStringLiteral("Box_Type")));
        if (form == nullptr || !form->isVisible()) {
            return nullptr;
        }
        // The designer's own activation, asked for when it opened, is over first.
        QCoreApplication::processEvents();
        form->activateWindow();
        return QTest::qWaitForWindowActive(form) ? form : nullptr;
    }
};

QLineEdit* Field(QWidget* form, const char* name) {
    return &Control<QLineEdit>(form, QLatin1String(name));
}

QString Result(QWidget* form, const char* name) {
    return Control<QLabel>(form, QLatin1String(name)).text();
}

// Types into a field of the window and presses Enter, which commits it.
void TypeAndEnter(QLineEdit* field, const QString& text) {
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

void Choose(QWidget* form, BoxTypeChoice choice) {
    Control<QComboBox>(form, QStringLiteral("Type_choice"))
        .setCurrentIndex(static_cast<int>(choice));
}

// What the window shows: its visible labels and fields, and which fields take input.
QStringList Shown(const QWidget* form) {
    QStringList shown;
    for (const QLabel* label : form->findChildren<QLabel*>()) {
        if (label->isVisibleTo(form) && label->objectName() != QLatin1String("Help_Line")) {
            shown << label->objectName() + QStringLiteral(": ") + label->text();
        }
    }
    for (const QLineEdit* field : form->findChildren<QLineEdit*>()) {
        if (field->isVisibleTo(form) && field->objectName().endsWith(QLatin1String("_text"))) {
            shown << field->objectName() +
                         (field->isEnabled() ? QStringLiteral(": ") : QStringLiteral(" (off): ")) +
                         field->text();
        }
    }
    shown << QStringLiteral("type: ") +
                 Control<QComboBox>(form, QStringLiteral("Type_choice")).currentText();
    return shown;
}

// The names of the fields a user can type into.
QStringList OpenFields(const QWidget* form) {
    QStringList names;
    for (const QLineEdit* field : form->findChildren<QLineEdit*>()) {
        if (field->isVisibleTo(form) && field->isEnabled() &&
            field->objectName().endsWith(QLatin1String("_text"))) {
            names << field->objectName();
        }
    }
    names.sort();
    return names;
}

// No visible control of the window covers another (a field's own frame lies round it).
bool ControlsStayClear(const QWidget* form, QString* which) {
    QList<const QWidget*> parents{form};
    for (const QWidget* child : form->findChildren<QWidget*>()) {
        parents << child;
    }
    for (const QWidget* parent : parents) {
        QList<const QWidget*> controls;
        for (const QObject* child : parent->children()) {
            const auto* widget = qobject_cast<const QWidget*>(child);
            if (widget != nullptr && !widget->isWindow() && !widget->isHidden()) {
                controls << widget;
            }
        }
        for (qsizetype a = 0; a < controls.size(); ++a) {
            if (!parent->rect().contains(controls[a]->geometry())) {
                *which = controls[a]->objectName() + QStringLiteral(" outside");
                return false;
            }
            for (qsizetype b = a + 1; b < controls.size(); ++b) {
                const QString an = controls[a]->objectName();
                const QString bn = controls[b]->objectName();
                if (an == bn + QStringLiteral(" frame") || bn == an + QStringLiteral(" frame")) {
                    continue;
                }
                if (controls[a]->geometry().intersects(controls[b]->geometry())) {
                    *which = an + QStringLiteral(" covers ") + bn;
                    return false;
                }
            }
        }
    }
    return true;
}

}  // namespace

class BoxTypeWindowTest : public QObject {
    Q_OBJECT

private slots:
    void OpensFromTheToolsMenuOnTheLastPanel();
    void SwitchingTypes_data();
    void SwitchingTypes();
    void VentedWaitsForATuning();
    void AddedMassAndTuningFollowEachOther();
    void UnreachableTuningIsRefusedInTheWindowAndThePanel();
    void BandpassPanelRefusesUnusableValues();
    void BadInputsAreRefused_data();
    void BadInputsAreRefused();
    void FollowsThePanelsAndTheDesign();
    void TypeMarkShowsWithoutMovingTheLayout();
    void DraggedPanelTakesItsType();
};

// Tools > Box Type opens the one window over the designer, on the box whose panel last
// had the focus; Esc closes it, and it opens again where it was.
void BoxTypeWindowTest::OpensFromTheToolsMenuOnTheLastPanel() {
    Program program;
    windows::BoxTypeWindow* form = program.Open();
    QVERIFY(form != nullptr);
    QCOMPARE(form->windowTitle(), QStringLiteral("Box Type"));
    QCOMPARE(form->parentWidget(), &program.Designer());
    QVERIFY(!form->isModal());
    QCOMPARE(form->minimumSize(), form->maximumSize());
    // The designer opened with the focus in box 1's volume.
    QCOMPARE(Control<QSpinBox>(form, QStringLiteral("Box_number")).value(), 1);
    QCOMPARE(Control<QComboBox>(form, QStringLiteral("Type_choice")).currentText(),
             QStringLiteral("Closed"));
    QCOMPARE(Control<QComboBox>(form, QStringLiteral("Type_choice")).count(), 5);
    testing::SaveScreenshot(form, QStringLiteral("box_type_closed"));

    QVERIFY(QTest::qWaitForWindowActive(form));
    form->move(form->pos() + QPoint(40, 30));
    const QPoint place = form->pos();
    QTest::keyClick(&Control<QSpinBox>(form, QStringLiteral("Box_number")), Qt::Key_Escape);
    QVERIFY(!form->isVisible());

    QVERIFY(program.TypeInPanel(designer::fb_text(program.Designer(), 3), "",
                                designer::Vb_text(program.Designer(), 3)));
    QCOMPARE(program.Open(), form);
    QCOMPARE(program.Designer().findChildren<windows::BoxTypeWindow*>().size(), 1);
    QCOMPARE(Control<QSpinBox>(form, QStringLiteral("Box_number")).value(), 3);
    QCOMPARE(form->pos(), place);
    // Another box chosen in the window stays when it opens again without a panel used.
    form->ShowBox(4);
    form->close();
    QCOMPARE(program.Open(), form);
    QCOMPARE(Control<QSpinBox>(form, QStringLiteral("Box_number")).value(), 4);
}

void BoxTypeWindowTest::SwitchingTypes_data() {
    QTest::addColumn<BoxTypeChoice>("choice");
    QTest::addColumn<int>("type");
    QTest::addColumn<float>("fb");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("results");
    const auto standard = static_cast<int>(core::EnclosureType::Standard);
    QTest::newRow("closed") << BoxTypeChoice::Closed << standard << 0.0f << QString()
                            << QStringList{"Vb_text"}
                            << QStringList{"&Net volume (l)", "T&uning (Hz)"}
                            << QStringList{"Result_f3"};
    QTest::newRow("vented") << BoxTypeChoice::Vented << standard << 28.0f << QString()
                            << QStringList{"Vb_text", "fb_text"}
                            << QStringList{"&Net volume (l)", "T&uning (Hz)"}
                            << QStringList{"Result_f3"};
    QTest::newRow("passive radiator")
        << BoxTypeChoice::PassiveRadiator << static_cast<int>(core::EnclosureType::PassiveRadiator)
        << 28.0f << "PR"
        << QStringList{"Added_Mass_text",
                       "Radiator_Count_text",
                       "Radiator_Qms_text",
                       "Radiator_Sd_text",
                       "Radiator_Vas_text",
                       "Radiator_Xmax_text",
                       "Radiator_fs_text",
                       "Vb_text",
                       "fb_text"}
        << QStringList{"&Net volume (l)", "T&uning (Hz)"}
        << QStringList{"Result_f3", "Result_Mass", "Result_Highest"};
    QTest::newRow("4th-order bandpass")
        << BoxTypeChoice::Bandpass4 << static_cast<int>(core::EnclosureType::Bandpass4) << 28.0f
        << "BP4" << QStringList{"Front_text", "Vb_text", "fb_text"}
        << QStringList{"&Rear chamber (l)", "&Front tuning (Hz)"}
        << QStringList{"Result_f3", "Result_f3_high", "Result_Peak"};
    QTest::newRow("6th-order bandpass")
        << BoxTypeChoice::Bandpass6 << static_cast<int>(core::EnclosureType::Bandpass6) << 28.0f
        << "BP6"
        << QStringList{"Front_text", "Rear_Port_Dia_text", "Rear_fb_text", "Vb_text", "fb_text"}
        << QStringList{"&Rear chamber (l)", "&Front tuning (Hz)"}
        << QStringList{"Result_f3", "Result_f3_high", "Result_Peak"};
}

// Each type: the design's box, the panel's tuning and mark, the rows the window offers
// with their labels, and its results; the graph is redrawn and the design changed.
void BoxTypeWindowTest::SwitchingTypes() {
    QFETCH(BoxTypeChoice, choice);
    QFETCH(int, type);
    QFETCH(float, fb);
    QFETCH(QString, mark);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, results);
    Program program;
    program.ExampleBox();
    windows::BoxTypeWindow* form = program.Open();
    QVERIFY(form != nullptr);
    QCOMPARE(Control<QComboBox>(form, QStringLiteral("Type_choice")).currentText(),
             QStringLiteral("Vented"));
    // Away from the type first, so that every row changes something.
    Choose(form, choice == BoxTypeChoice::PassiveRadiator ? BoxTypeChoice::Bandpass4
                                                          : BoxTypeChoice::PassiveRadiator);
    QCOMPARE(program.state.fb(1), 28.0f);
    designer::Vb_text(program.Designer(), 2)->setText(QStringLiteral("12"));  // out of date
    program.state.DataChanged = false;
    QVERIFY(designer::Redraw(program.Designer())->isEnabled());

    Choose(form, choice);
    QCOMPARE(static_cast<int>(program.state.TypeOf(1).type), type);
    QCOMPARE(program.state.fb(1), fb);
    QCOMPARE(program.state.Vb(1), 50.0f);
    QCOMPARE(designer::fb_text(program.Designer(), 1)->text(),
             QString::fromStdString(core::PlainSingle(fb, false)));
    QVERIFY(program.state.DataChanged);
    QVERIFY(!designer::Redraw(program.Designer())->isEnabled());
    // The other types' settings stay for a change back.
    QCOMPARE(program.state.TypeOf(1).radiator, ExampleRadiator());
    QCOMPARE(program.state.TypeOf(1).front, 20.0f);

    auto* shownMark = &Control<QLabel>(&program.Designer(), QStringLiteral("Type_text(1)"));
    QCOMPARE(shownMark->text(), mark);
    QCOMPARE(shownMark->isVisible(), !mark.isEmpty());
    QCOMPARE(OpenFields(form), fields);
    QCOMPARE(Control<QLabel>(form, QStringLiteral("Vb_label")).text(), labels[0]);
    QCOMPARE(Control<QLabel>(form, QStringLiteral("fb_label")).text(), labels[1]);
    QCOMPARE(Field(form, "Vb_text")->text(), QStringLiteral("50"));
    for (const char* name :
         {"Result_f3", "Result_f3_high", "Result_Peak", "Result_Mass", "Result_Highest"}) {
        const QLabel& label = Control<QLabel>(form, QLatin1String(name));
        QCOMPARE(label.isVisible(), results.contains(QLatin1String(name)));
    }
    QString which;
    QVERIFY2(ControlsStayClear(form, &which), qPrintable(which));

    // The figures of the example boxes of each type.
    const std::map<BoxTypeChoice, QStringList> figures{
        {BoxTypeChoice::PassiveRadiator,
         {"Result_f3: f3 :  34.9 Hz", "Result_Mass: Added mass :  32.1 g",
          "Result_Highest: Highest tuning :  31.2 Hz"}},
        {BoxTypeChoice::Closed, {"Result_f3: f3 :  "}},
    };
    const QStringList shown = Shown(form);
    if (const auto it = figures.find(choice); it != figures.end()) {
        for (const QString& line : it->second) {
            QVERIFY2(shown.filter(line).size() == 1, qPrintable(line + " in " + shown.join(", ")));
        }
    }
    QVERIFY2(Result(form, "Note_text").isEmpty(), qPrintable(Result(form, "Note_text")));
    testing::SaveScreenshot(
        form, QStringLiteral("box_type_") + QString::fromLatin1(QTest::currentDataTag())
                                                .replace(QLatin1Char(' '), QLatin1Char('_')));
}

// Vented for a closed box makes up no tuning: the box stays closed until one is typed
// in the window's tuning field, which the window asks for.
void BoxTypeWindowTest::VentedWaitsForATuning() {
    Program program;
    program.Designer().PutInBox(2, 40.0f, 0.0f);
    program.state.DataChanged = false;
    windows::BoxTypeWindow* form = program.Open();
    QVERIFY(form != nullptr);
    form->ShowBox(2);
    QCOMPARE(Control<QComboBox>(form, QStringLiteral("Type_choice")).currentText(),
             QStringLiteral("Closed"));
    Choose(form, BoxTypeChoice::Vented);
    QCOMPARE(program.state.fb(2), 0.0f);
    QVERIFY(!program.state.DataChanged);
    QCOMPARE(Control<QComboBox>(form, QStringLiteral("Type_choice")).currentText(),
             QStringLiteral("Vented"));
    QVERIFY(Field(form, "fb_text")->isEnabled());
    QVERIFY2(Result(form, "Note_text").contains(QStringLiteral("Tuning (Hz)")),
             qPrintable(Result(form, "Note_text")));
    QCOMPARE(Result(form, "Result_f3"), QStringLiteral("f3 :"));
    // A tuning of 0 cannot make it vented.
    TypeAndEnter(Field(form, "fb_text"), QStringLiteral("0"));
    QCOMPARE(program.boxes.size(), 1);
    QCOMPARE(program.boxes.takeFirst().text, QStringLiteral("fb must be above 0"));
    TypeAndEnter(Field(form, "fb_text"), QStringLiteral("35"));
    QCOMPARE(program.state.fb(2), 35.0f);
    QCOMPARE(program.state.TypeOf(2).type, core::EnclosureType::Standard);
    QCOMPARE(designer::fb_text(program.Designer(), 2)->text(), QStringLiteral("35"));
    QVERIFY(program.state.DataChanged);
    QVERIFY(Result(form, "Note_text").isEmpty());
    QVERIFY(Result(form, "Result_f3").endsWith(QStringLiteral(" Hz")));

    // With the keyboard: a volume typed, Tab, a tuning typed; the tuning replaces the one
    // the field showed, though the volume's commit refreshed the window in between.
    Choose(form, BoxTypeChoice::Closed);
    QTRY_COMPARE(QApplication::activeWindow(), form);
    QLineEdit* volume = Field(form, "Vb_text");
    volume->setFocus(Qt::TabFocusReason);
    Choose(form, BoxTypeChoice::Bandpass4);
    volume->selectAll();
    QTest::keyClicks(volume, QStringLiteral("30"));
    QTest::keyClick(volume, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Field(form, "fb_text"));
    QTest::keyClicks(Field(form, "fb_text"), QStringLiteral("55"));
    QTest::keyClick(Field(form, "fb_text"), Qt::Key_Tab);
    QCOMPARE(program.state.Vb(2), 30.0f);
    QCOMPARE(program.state.fb(2), 55.0f);
    QCOMPARE(designer::fb_text(program.Designer(), 2)->text(), QStringLiteral("55"));
    QVERIFY(program.boxes.isEmpty());
}

// Typing fb (in the window or the panel) shows the added mass it needs; typing the mass
// sets the panel's fb to the tuning it gives.
void BoxTypeWindowTest::AddedMassAndTuningFollowEachOther() {
    Program program;
    program.ExampleBox();
    windows::BoxTypeWindow* form = program.Open();
    QVERIFY(form != nullptr);
    Choose(form, BoxTypeChoice::PassiveRadiator);
    const core::PassiveRadiator radiator = ExampleRadiator();
    QCOMPARE(Field(form, "Added_Mass_text")->text(), QStringLiteral("32.1"));

    const auto massText = [&](double fb) {
        const auto grams = core::RadiatorAddedMassFor(radiator, 50.0, fb).grams;
        return QString::fromStdString(core::PatternDouble(*grams, "#0.0"));
    };
    // fb in the window.
    TypeAndEnter(Field(form, "fb_text"), QStringLiteral("25"));
    QCOMPARE(program.state.fb(1), 25.0f);
    QCOMPARE(designer::fb_text(program.Designer(), 1)->text(), QStringLiteral("25"));
    QCOMPARE(Field(form, "Added_Mass_text")->text(), massText(25.0));
    QCOMPARE(Result(form, "Result_Mass"),
             QStringLiteral("Added mass :  ") + massText(25.0) + QStringLiteral(" g"));

    // The mass sets the tuning, to 0.01 Hz as the panel and the file keep it; the mass
    // shown is the one typed.
    TypeAndEnter(Field(form, "Added_Mass_text"), QStringLiteral("20"));
    const double tuning = core::RadiatorTuningHz(radiator, 50.0, 20.0);
    QCOMPARE(program.state.fb(1), core::RadiatorPanelTuning(radiator, 50.0, 20.0));
    QVERIFY2(std::abs(program.state.fb(1) - tuning) < 0.005,
             qPrintable(QString::number(program.state.fb(1))));
    QCOMPARE(designer::fb_text(program.Designer(), 1)->text(),
             QString::fromStdString(core::PlainSingle(program.state.fb(1), false)));
    QCOMPARE(Field(form, "Added_Mass_text")->text(), QStringLiteral("20"));
    QCOMPARE(Field(form, "fb_text")->text(), designer::fb_text(program.Designer(), 1)->text());

    // No mass at all: the highest tuning, rounded down to 0.01 Hz so that it stays in
    // reach.
    TypeAndEnter(Field(form, "Added_Mass_text"), QStringLiteral("0"));
    QCOMPARE(Result(form, "Result_Highest"), QStringLiteral("Highest tuning :  31.2 Hz"));
    const double highest = core::RadiatorHighestTuningHz(radiator, 50.0);
    QVERIFY(program.state.fb(1) <= highest && program.state.fb(1) > highest - 0.01);

    // fb in the panel.
    QVERIFY(program.TypeInPanel(designer::fb_text(program.Designer(), 1), "28",
                                designer::Vb_text(program.Designer(), 1)));
    QCOMPARE(program.state.fb(1), 28.0f);
    QCOMPARE(Field(form, "Added_Mass_text")->text(), QStringLiteral("32.1"));
    // Two radiators share the mass.
    TypeAndEnter(Field(form, "Radiator_Count_text"), QStringLiteral("2"));
    QCOMPARE(program.state.TypeOf(1).radiator.count, 2);
    QCOMPARE(program.state.fb(1), 28.0f);
    QVERIFY(Result(form, "Result_Mass").endsWith(QStringLiteral(" g each")));
    QVERIFY(program.boxes.isEmpty());
}

// A tuning above the radiators' highest is refused, naming that highest, where it is
// typed: in the window and in a radiator box's panel. A vented box's panel takes it.
void BoxTypeWindowTest::UnreachableTuningIsRefusedInTheWindowAndThePanel() {
    Program program;
    program.ExampleBox();
    program.Designer().PutInBox(2, 50.0f, 28.0f);
    windows::BoxTypeWindow* form = program.Open();
    QVERIFY(form != nullptr);
    Choose(form, BoxTypeChoice::PassiveRadiator);
    const QString refusal =
        QString::fromStdString(core::CheckRadiatorTuning(ExampleRadiator(), 50.0, 40.0)->message);
    QCOMPARE(refusal,
             QStringLiteral("fb 40.0 Hz is above the highest tuning of the radiators, 31.2 Hz"));

    TypeAndEnter(Field(form, "fb_text"), QStringLiteral("40"));
    QCOMPARE(program.boxes.size(), 1);
    QCOMPARE(program.boxes.takeFirst().text, refusal);
    QCOMPARE(program.state.fb(1), 28.0f);
    QCOMPARE(Field(form, "fb_text")->text(), QStringLiteral("28"));
    QCOMPARE(designer::fb_text(program.Designer(), 1)->text(), QStringLiteral("28"));

    // The panel of the radiator box: the field shows the design's tuning again and keeps
    // the focus.
    QLineEdit* panelFb = designer::fb_text(program.Designer(), 1);
    QVERIFY(program.TypeInPanel(panelFb, "40", designer::Vb_text(program.Designer(), 1)));
    QCOMPARE(program.boxes.size(), 1);
    QCOMPARE(program.boxes.takeFirst().text, refusal);
    QCOMPARE(program.state.fb(1), 28.0f);
    QCOMPARE(panelFb->text(), QStringLiteral("28"));
    QTRY_COMPARE(QApplication::focusWidget(), panelFb);
    // Enter in the panel is refused the same way.
    panelFb->setText(QStringLiteral("45"));
    QTest::keyClick(panelFb, Qt::Key_Return);
    QCOMPARE(program.boxes.size(), 1);
    QCOMPARE(
        program.boxes.takeFirst().text,
        QString::fromStdString(core::CheckRadiatorTuning(ExampleRadiator(), 50.0, 45.0)->message));
    QCOMPARE(program.state.fb(1), 28.0f);
    // A reachable tuning goes in.
    QVERIFY(program.TypeInPanel(panelFb, "30", designer::Vb_text(program.Designer(), 1)));
    QCOMPARE(program.state.fb(1), 30.0f);

    // Box 2 is vented: its panel takes any tuning, as it always has.
    QVERIFY(program.TypeInPanel(designer::fb_text(program.Designer(), 2), "40",
                                designer::Vb_text(program.Designer(), 2)));
    QCOMPARE(program.state.fb(2), 40.0f);
    QVERIFY(program.boxes.isEmpty());
}

// A bandpass box's panel refuses a volume or tuning of 0; a closed box's takes them.
void BoxTypeWindowTest::BandpassPanelRefusesUnusableValues() {
    Program program;
    program.ExampleBox();
    windows::BoxTypeWindow* form = program.Open();
    QVERIFY(form != nullptr);
    Choose(form, BoxTypeChoice::Bandpass6);
    QLineEdit* vb = designer::Vb_text(program.Designer(), 1);
    QLineEdit* fb = designer::fb_text(program.Designer(), 1);
    QVERIFY(program.TypeInPanel(vb, "0", fb));
    QVERIFY(program.TypeInPanel(fb, "0", vb));
    QCOMPARE(program.boxes.size(), 2);
    QCOMPARE(program.boxes[0].text, QStringLiteral("Vb must be above 0"));
    QCOMPARE(program.boxes[1].text, QStringLiteral("fb must be above 0"));
    program.boxes.clear();
    QCOMPARE(program.state.Vb(1), 50.0f);
    QCOMPARE(program.state.fb(1), 28.0f);

    Choose(form, BoxTypeChoice::Closed);
    QVERIFY(program.TypeInPanel(vb, "0", fb));
    QCOMPARE(program.state.Vb(1), 0.0f);
    QVERIFY(program.boxes.isEmpty());
}

void BoxTypeWindowTest::BadInputsAreRefused_data() {
    QTest::addColumn<BoxTypeChoice>("choice");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    const auto pr = BoxTypeChoice::PassiveRadiator;
    const auto row = [](const char* name, BoxTypeChoice choice, const char* field,
                        const char* typed, const char* message) {
        QTest::newRow(name) << choice << field << typed << message;
    };
    row("Vb 0", pr, "Vb_text", "0", "Vb must be above 0");
    row("fb 0", pr, "fb_text", "0", "fb must be above 0");
    row("Sd 0", pr, "Radiator_Sd_text", "0", "Radiator Sd must be above 0");
    row("Vas 0", pr, "Radiator_Vas_text", "0", "Radiator Vas must be above 0");
    row("fs 0", pr, "Radiator_fs_text", "0", "Radiator fs must be above 0");
    row("Qms 0", pr, "Radiator_Qms_text", "0", "Radiator Qms must be above 0");
    row("Qms .", pr, "Radiator_Qms_text", ".", "Radiator Qms must be above 0");
    row("Xmax 0", pr, "Radiator_Xmax_text", "0", "Radiator Xmax must be above 0");
    row("count 0", pr, "Radiator_Count_text", "0", "The number of radiators must be 1 to 4");
    row("count 5", pr, "Radiator_Count_text", "5", "The number of radiators must be 1 to 4");
    row("count 1.5", pr, "Radiator_Count_text", "1.5", "The number of radiators must be 1 to 4");
    row("front 0", BoxTypeChoice::Bandpass4, "Front_text", "0", "Front chamber must be above 0");
    row("front tuning 0", BoxTypeChoice::Bandpass4, "fb_text", "0", "fb must be above 0");
    row("rear chamber 0", BoxTypeChoice::Bandpass6, "Vb_text", "0", "Vb must be above 0");
    row("rear tuning 0", BoxTypeChoice::Bandpass6, "Rear_fb_text", "0", "Rear fb must be above 0");
    row("vented fb 0", BoxTypeChoice::Vented, "fb_text", "0", "fb must be above 0");
    // Letters never reach a field: each one beeps.
    row("text", pr, "Radiator_Qms_text", "abc", "");
}

// Every value the box cannot be computed with is refused where it is typed, with a
// message naming the field; the design keeps the box as it was, the field shows it and
// keeps the focus.
void BoxTypeWindowTest::BadInputsAreRefused() {
    QFETCH(BoxTypeChoice, choice);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    Program program;
    program.ExampleBox();
    windows::BoxTypeWindow* form = program.Open();
    QVERIFY(form != nullptr);
    Choose(form, choice);
    QTRY_COMPARE(QApplication::activeWindow(), form);
    const core::BoxTypeSettings settings = program.state.TypeOf(1);
    const float vb = program.state.Vb(1);
    const float fb = program.state.fb(1);
    program.state.DataChanged = false;
    QLineEdit* input = Field(form, field.toLatin1().constData());
    QVERIFY(input->isEnabled());
    input->setFocus();
    const QString before = input->text();
    const int beeps = program.beeps;

    TypeAndEnter(input, typed);
    if (message.isEmpty()) {
        QCOMPARE(program.beeps - beeps, typed.size());
        QVERIFY(program.boxes.isEmpty());
    } else {
        QCOMPARE(program.boxes.size(), 1);
        QCOMPARE(program.boxes.first().text, message);
        QCOMPARE(program.boxes.first().icon, platform::Icon::Exclamation);
        program.boxes.clear();
    }
    QVERIFY(program.state.TypeOf(1) == settings);
    QCOMPARE(program.state.Vb(1), vb);
    QCOMPARE(program.state.fb(1), fb);
    QVERIFY(!program.state.DataChanged);
    QCOMPARE(input->text(), before);
    QCOMPARE(QApplication::focusWidget(), input);

    // Leaving the field with a refused value: refused the same way, the focus back.
    if (!message.isEmpty()) {
        input->selectAll();
        QTest::keyClicks(input, typed);
        Control<QComboBox>(form, QStringLiteral("Type_choice")).setFocus();
        QCOMPARE(program.boxes.size(), 1);
        QCOMPARE(program.boxes.takeFirst().text, message);
        QCOMPARE(input->text(), before);
        QTRY_COMPARE(QApplication::focusWidget(), input);
        // Esc with a refused value keeps the window open.
        input->selectAll();
        QTest::keyClicks(input, typed);
        QTest::keyClick(input, Qt::Key_Escape);
        QCOMPARE(program.boxes.size(), 1);
        program.boxes.clear();
        QVERIFY(form->isVisible());
        QCOMPARE(program.state.fb(1), fb);
    }
}

// The open window shows at once what a window opened afresh shows: after a box typed in
// a panel, a box put in by Alignments, a type chosen, and File > New.
void BoxTypeWindowTest::FollowsThePanelsAndTheDesign() {
    Program program;
    program.ExampleBox();
    windows::BoxTypeWindow* form = program.Open();
    QVERIFY(form != nullptr);
    Choose(form, BoxTypeChoice::PassiveRadiator);
    const auto fresh = [&] {
        windows::BoxTypeWindow made(nullptr, program.state, program.services, program.events);
        made.ShowBox(form->Slot());
        made.show();
        return Shown(&made);
    };
    QCOMPARE(Shown(form), fresh());

    // A volume typed in the panel: the net volume, the mass and the highest tuning follow.
    const QString highest = Result(form, "Result_Highest");
    QVERIFY(program.TypeInPanel(designer::Vb_text(program.Designer(), 1), "40",
                                designer::fb_text(program.Designer(), 1)));
    QCOMPARE(Field(form, "Vb_text")->text(), QStringLiteral("40"));
    QVERIFY(Result(form, "Result_Highest") != highest);
    QCOMPARE(Shown(form), fresh());

    // A volume the radiators cannot be tuned to 28 Hz in is refused in the panel, naming
    // the highest tuning it would leave; the box and the window stay as they were.
    program.boxes.clear();
    program.TypeInPanel(designer::Vb_text(program.Designer(), 1), "120",
                        designer::fb_text(program.Designer(), 1));
    QCOMPARE(program.boxes.size(), 1);
    QVERIFY2(program.boxes.first().text.startsWith(
                 QStringLiteral("Vb 120 would leave the tuning out of reach: fb 28.0 Hz is above "
                                "the highest tuning of the radiators, ")),
             qPrintable(program.boxes.first().text));
    program.boxes.clear();
    QCOMPARE(program.state.Vb(1), 40.0f);
    QCOMPARE(Field(form, "Vb_text")->text(), QStringLiteral("40"));
    QCOMPARE(Shown(form), fresh());

    // A box put in by the Alignments window.
    Control<QAction>(program.Designer(), QStringLiteral("Tools_Alignments")).trigger();
    QDialog* alignments = &Control<QDialog>(&program.Designer(), QStringLiteral("AlignmentsForm"));
    Control<QTableWidget>(alignments, QStringLiteral("Alignments_table")).setCurrentCell(0, 0);
    Control<QSpinBox>(alignments, QStringLiteral("Box_number")).setValue(1);
    Control<QPushButton>(alignments, QStringLiteral("Put_In_Box")).click();
    QCOMPARE(Field(form, "Vb_text")->text(), designer::Vb_text(program.Designer(), 1)->text());
    QCOMPARE(Field(form, "fb_text")->text(), designer::fb_text(program.Designer(), 1)->text());
    QCOMPARE(Shown(form), fresh());

    // A text typed into the window and left uncommitted while the design changes
    // elsewhere (the window inactive) gives way to the new design, so that it cannot be
    // committed over it later.
    QLineEdit* volume = Field(form, "Vb_text");
    volume->setText(QStringLiteral("77"));
    volume->setModified(true);
    volume->clearFocus();
    program.state.Vb(1) = 41.0f;
    emit program.events.DesignChanged();
    QCOMPARE(volume->text(), QStringLiteral("41"));
    QVERIFY(!volume->isModified());

    // File > New: every box closed and empty again.
    program.state.DataChanged = false;
    program.window->New();
    if (!form->isVisible()) {
        form->show();
    }
    QCOMPARE(Control<QComboBox>(form, QStringLiteral("Type_choice")).currentText(),
             QStringLiteral("Closed"));
    QCOMPARE(Field(form, "Vb_text")->text(), QStringLiteral("0"));
    QCOMPARE(Shown(form), fresh());
    QVERIFY(program.boxes.isEmpty());
}

// The panel marks its box's type right of its f3 line; every control of the panels stays
// where it was, at the layout's own size and at another, and the mark scales as the f3
// line does. A closed or vented box shows none.
void BoxTypeWindowTest::TypeMarkShowsWithoutMovingTheLayout() {
    Program program;
    program.ExampleBox();
    windows::DesignerWindow& window = program.Designer();
    const auto* scaler = window.centralWidget()->findChild<windows::DesignerScaler*>(
        QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(scaler != nullptr);
    const int menu = window.menuBar()->height();
    const auto showWithClient = [&](QSize client) {
        window.setWindowState(Qt::WindowNoState);
        window.resize(client.width(), client.height() + menu);
        return QTest::qWaitFor([&] { return window.centralWidget()->size() == client; });
    };
    const auto places = [&] {
        std::map<QString, QRect> geometry;
        for (const QWidget* control : window.centralWidget()->findChildren<QWidget*>()) {
            // The layout's controls, each placed from its twips.
            if (platform::PlacedTwips(control) &&
                !control->objectName().startsWith(QLatin1String("Type_text"))) {
                geometry[control->objectName()] = control->geometry();
            }
        }
        return geometry;
    };
    windows::BoxTypeWindow* form = program.Open();
    QVERIFY(form != nullptr);
    const QSize own(platform::twips(windows::DesignerScaler::LayoutWidth),
                    platform::twips(windows::DesignerScaler::LayoutHeight));
    QVERIFY(showWithClient(own));
    QCOMPARE(scaler->Factor(), 1.0);
    auto* mark = &Control<QLabel>(&window, QStringLiteral("Type_text(1)"));
    QVERIFY(mark->isHidden());
    const std::map<QString, QRect> before = places();
    const QFont f3Font = designer::f3_text(window, 1)->font();

    const std::pair<BoxTypeChoice, const char*> marks[] = {{BoxTypeChoice::PassiveRadiator, "PR"},
                                                           {BoxTypeChoice::Bandpass4, "BP4"},
                                                           {BoxTypeChoice::Bandpass6, "BP6"}};
    for (const auto& [choice, text] : marks) {
        Choose(form, choice);
        QCOMPARE(mark->text(), QLatin1String(text));
        QVERIFY(mark->isVisible());
        QCOMPARE(mark->parentWidget(), designer::Cabinet(window, 1));
        QCOMPARE(mark->geometry(), platform::TwipsRect(1395, 1080, 375, 255));
        QVERIFY(!mark->geometry().intersects(designer::f3_text(window, 1)->geometry()));
        // The mark's text fits its box.
        QVERIFY(mark->fontMetrics().horizontalAdvance(mark->text()) <= mark->width());
        QVERIFY(places() == before);
        designer::f3_text(window, 1)->repaint();
        QCOMPARE(designer::f3_text(window, 1)->font(), f3Font);
        for (int k = 2; k <= core::LastUserSlot; ++k) {
            QVERIFY(Control<QLabel>(&window, QStringLiteral("Type_text(%1)").arg(k)).isHidden());
        }
    }

    // Twice the size: the mark where the layout puts it at that factor.
    QVERIFY(showWithClient(own * 2));
    QCOMPARE(scaler->Factor(), 2.0);
    QCOMPARE(mark->geometry(), platform::ScaledTwipsRect(QRect(1395, 1080, 375, 255), 2.0));
    QCOMPARE(designer::f3_text(window, 1)->geometry(),
             platform::ScaledTwipsRect(QRect(120, 1080, 1215, 255), 2.0));

    Choose(form, BoxTypeChoice::Vented);
    QVERIFY(mark->isHidden());
    QVERIFY(showWithClient(own));
    QVERIFY(places() == before);

    // For looking at: the example boxes of the three types beside a vented box.
    Choose(form, BoxTypeChoice::PassiveRadiator);
    core::BoxTypeSettings bandpass = program.state.TypeOf(1);
    bandpass.front = 20.0f;
    bandpass.rearFb = 35.0f;
    program.state.TypeOf(2) = bandpass;
    program.state.TypeOf(3) = bandpass;
    window.PutInBox(2, 30.0f, 55.0f);
    window.PutInBox(3, 30.0f, 70.0f);
    window.PutInBox(4, 54.2f, 29.2f);
    for (const auto& [slot, choice] :
         {std::pair{2, BoxTypeChoice::Bandpass4}, std::pair{3, BoxTypeChoice::Bandpass6}}) {
        form->ShowBox(slot);
        Choose(form, choice);
    }
    QCOMPARE(Control<QLabel>(&window, QStringLiteral("Type_text(2)")).text(),
             QStringLiteral("BP4"));
    QCOMPARE(Control<QLabel>(&window, QStringLiteral("Type_text(3)")).text(),
             QStringLiteral("BP6"));
    QVERIFY(Control<QLabel>(&window, QStringLiteral("Type_text(4)")).isHidden());
    QVERIFY(places() == before);
    testing::SaveScreenshot(&window, QStringLiteral("designer_type_marks"));
}

// A panel dropped on another swaps the boxes with their types; the marks go with them.
void BoxTypeWindowTest::DraggedPanelTakesItsType() {
    Program program;
    program.ExampleBox();
    program.Designer().PutInBox(2, 30.0f, 40.0f);
    windows::BoxTypeWindow* form = program.Open();
    QVERIFY(form != nullptr);
    Choose(form, BoxTypeChoice::PassiveRadiator);
    const core::BoxTypeSettings radiatorBox = program.state.TypeOf(1);

    program.Designer().DropPanel(1, windows::DropTarget{windows::DropKind::UserPanel, 2});
    QVERIFY(program.state.TypeOf(2) == radiatorBox);
    QCOMPARE(program.state.TypeOf(1).type, core::EnclosureType::Standard);
    QCOMPARE(program.state.Vb(2), 50.0f);
    QCOMPARE(program.state.fb(2), 28.0f);
    QCOMPARE(program.state.fb(1), 40.0f);
    QVERIFY(Control<QLabel>(&program.Designer(), QStringLiteral("Type_text(1)")).isHidden());
    QCOMPARE(Control<QLabel>(&program.Designer(), QStringLiteral("Type_text(2)")).text(),
             QStringLiteral("PR"));
    // The window shows box 1 as it now is.
    QCOMPARE(Control<QComboBox>(form, QStringLiteral("Type_choice")).currentText(),
             QStringLiteral("Vented"));

    // A box put in by a design aid is closed or vented: the mark goes, even when the
    // volume and tuning stay as they were.
    form->ShowBox(2);
    program.Designer().PutInBox(2, 50.0f, 28.0f);
    QCOMPARE(program.state.TypeOf(2).type, core::EnclosureType::Standard);
    QVERIFY(Control<QLabel>(&program.Designer(), QStringLiteral("Type_text(2)")).isHidden());
    QCOMPARE(Control<QComboBox>(form, QStringLiteral("Type_choice")).currentText(),
             QStringLiteral("Vented"));
    QVERIFY(program.boxes.isEmpty());
}

QTEST_MAIN(BoxTypeWindowTest)
#include "box_type_window_test.moc"
