// The Filters window in the program, offscreen: opened from the designer's Tools menu over
// the real designer of a main window, it sets the drivers, the drive and the amplifier's
// limit, builds, reorders and switches the filter chain, fills a Linkwitz transform from
// a closed box, refuses every bad value where it is typed, follows the design, exports
// the chain through the file choice, and the designer's canvas notes a chain that acts
// without moving anything.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <map>

#include "core/filters.h"
#include "core/graph_geometry.h"
#include "files/dsp_export.h"
#include "support/designer_controls.h"
#include "support/example_design.h"
#include "support/find_control.h"
#include "support/main_window_fixture.h"
#include "tool_test_support.h"
#include "windows/designer/designer_window.h"
#include "windows/filters/filter_texts.h"
#include "windows/filters/filters_window.h"

using namespace vantor;
using testing::Control;
namespace designer = testing::designer;

namespace {

// The type choice's entries, in the order of core::FilterType.
enum TypeIndex { Hp = 0, Lp, HpLr, LpLr, Hp2, Lp2, Lt, Peq, Ls, Hs };

// The main window with the worked driver, its details and its two boxes (box 1 54.2 l
// tuned to 29.2 Hz, box 2 a 50 l closed box), and its designer open.
struct Program : testing::MainWindowFixture {
    Program() {
        details = testing::ExampleDetails();
        window->show();
        SetParameter("fs_text", "30");
        SetParameter("Qts_text", "0.4");
        SetParameter("Vas_text", "50");
        window->OpenDesigner();
        QVERIFY(QTest::qWaitForWindowActive(window->Designer()));
        Designer().PutInBox(1, 54.2f, 29.2f);
        Designer().PutInBox(2, 50.0f, 0.0f);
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

    windows::FiltersWindow* Open() {
        Control<QAction>(Designer(), QStringLiteral("Tools_Filters")).trigger();
        auto* form = qobject_cast<windows::FiltersWindow*>(
            &Control<QDialog>(Designer(), QStringLiteral("Filters")));
        if (form == nullptr || !form->isVisible()) {
            return nullptr;
        }
        QCoreApplication::processEvents();
        form->activateWindow();
        return QTest::qWaitForWindowActive(form) ? form : nullptr;
    }
};

QLineEdit* Field(QWidget* form, const char* name) {
    return &Control<QLineEdit>(form, QLatin1String(name));
}

void TypeAndEnter(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

void Choose(QWidget* form, const char* name, int index) {
    Control<QComboBox>(form, QLatin1String(name)).setCurrentIndex(index);
}

void Click(QWidget* form, const char* name) {
    Control<QPushButton>(form, QLatin1String(name)).click();
}

// Types a filter into the editor: its type, then its fields in the order given.
void Edit(QWidget* form, TypeIndex type,
          const std::vector<std::pair<const char*, QString>>& values) {
    Choose(form, "Type_choice", type);
    for (const auto& [name, text] : values) {
        TypeAndEnter(Field(form, name), text);
    }
}

QStringList ChainTexts(const core::DesignState& state) {
    QStringList texts;
    for (const core::Filter& filter : state.system.filters.filters) {
        texts << QString::fromStdString(core::FormatFilter(filter));
    }
    return texts;
}

QStringList TableRows(QWidget* form) {
    auto& table = Control<QTableWidget>(form, QStringLiteral("Filters_table"));
    QStringList rows;
    for (int row = 0; row < table.rowCount(); ++row) {
        rows << table.item(row, 0)->text() + QStringLiteral(" | ") + table.item(row, 1)->text();
    }
    return rows;
}

void Select(QWidget* form, int row) {
    Control<QTableWidget>(form, QStringLiteral("Filters_table")).setCurrentCell(row, 0);
}

// Every control of the designer with its place.
std::map<QString, QRect> Geometries(QWidget& root) {
    std::map<QString, QRect> places;
    for (const QWidget* widget : root.findChildren<QWidget*>()) {
        if (!widget->objectName().isEmpty() && widget->window() == &root) {
            places[widget->objectName()] = widget->geometry();
        }
    }
    return places;
}

}  // namespace

class FiltersWindowTest : public QObject {
    Q_OBJECT

private slots:
    void OpensFromTheToolsMenu();
    void BuildsReordersAndSwitchesTheChain();
    void TransformFromAClosedBox();
    void RefusesWhereTyped_data();
    void RefusesWhereTyped();
    void SetsTheDriversAndTheDrive();
    void FollowsTheDesign();
    void ExportsThroughTheFileChoice();
    void CanvasNotesAnActingChain();
    void ChainNoteAndDescriptions();
};

void FiltersWindowTest::OpensFromTheToolsMenu() {
    Program program;
    auto& action = Control<QAction>(program.Designer(), QStringLiteral("Tools_Filters"));
    QCOMPARE(action.text(), QStringLiteral("&Filters…"));
    windows::FiltersWindow* form = program.Open();
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QStringLiteral("Filters"));
    QVERIFY(!form->isModal());
    QCOMPARE(form->parentWidget(), &program.Designer());
    // The window's access keys are its own and distinct.
    QSet<QChar> keys;
    int captions = 0;
    const auto note = [&keys, &captions](const QString& text) {
        const qsizetype at = text.indexOf(QLatin1Char('&'));
        if (at >= 0 && at + 1 < text.size()) {
            keys.insert(text.at(at + 1).toLower());
            ++captions;
        }
    };
    for (const QLabel* label : form->findChildren<QLabel*>()) {
        note(label->text());
    }
    for (const QAbstractButton* button : form->findChildren<QAbstractButton*>()) {
        note(button->text());
    }
    QVERIFY(captions >= 15);
    QCOMPARE(keys.size(), captions);
    // A new design starts with one driver at the details' drive level and no filters.
    QCOMPARE(Field(form, "Drivers_text")->text(), QStringLiteral("1"));
    QCOMPARE(Field(form, "Drive_text")->text(), QStringLiteral("2.83"));
    QCOMPARE(Field(form, "Rate_text")->text(), QStringLiteral("48000"));
    QVERIFY(TableRows(form).isEmpty());
    QVERIFY(Control<QCheckBox>(form, QStringLiteral("Filters_on")).isChecked());
    testing::SaveScreenshot(form, QStringLiteral("chain_window_empty"));
}

void FiltersWindowTest::BuildsReordersAndSwitchesTheChain() {
    Program program;
    windows::FiltersWindow* form = program.Open();
    QVERIFY(form);
    program.state.DataChanged = false;
    const QString title = designer::Graph_Title(program.Designer())->text();
    const QImage before = designer::Graph(program.Designer())->Image();

    Edit(form, Hp, {{"Order_text", "4"}, {"Frequency_text", "20"}});
    Click(form, "Add_button");
    Edit(form, Peq, {{"Frequency_text", "40"}, {"Q_text", "2"}, {"Gain_text", "-3"}});
    Click(form, "Add_button");
    Edit(form, Ls, {{"Frequency_text", "100"}, {"Gain_text", "3"}, {"Q_text", "0.7"}});
    Click(form, "Add_button");
    QCOMPARE(ChainTexts(program.state), (QStringList{"hp:4:20", "peq:40:2:-3", "ls:100:3:0.7"}));
    QCOMPARE(TableRows(form), (QStringList{"hp:4:20 | Butterworth high-pass, 4th order, 20 Hz",
                                           "peq:40:2:-3 | Peaking EQ, 40 Hz, Q 2, -3 dB",
                                           "ls:100:3:0.7 | Low shelf, 100 Hz, +3 dB, Q 0.7"}));
    QVERIFY(program.state.DataChanged);
    QVERIFY(program.boxes.isEmpty());
    // The graph is drawn through the chain.
    QVERIFY(designer::Graph(program.Designer())->Image() != before);
    QCOMPARE(designer::Graph_Title(program.Designer())->text(), title);

    // Choosing a filter shows it in the editor; Change puts the edited one in its place.
    Select(form, 1);
    QCOMPARE(Control<QComboBox>(form, QStringLiteral("Type_choice")).currentIndex(), int(Peq));
    QCOMPARE(Field(form, "Gain_text")->text(), QStringLiteral("-3"));
    TypeAndEnter(Field(form, "Gain_text"), QStringLiteral("-6"));
    Click(form, "Change_button");
    QCOMPARE(ChainTexts(program.state), (QStringList{"hp:4:20", "peq:40:2:-6", "ls:100:3:0.7"}));

    // Up and down move the chosen filter, which stays chosen.
    Select(form, 2);
    Click(form, "Up_button");
    QCOMPARE(ChainTexts(program.state), (QStringList{"hp:4:20", "ls:100:3:0.7", "peq:40:2:-6"}));
    Click(form, "Up_button");
    QCOMPARE(ChainTexts(program.state), (QStringList{"ls:100:3:0.7", "hp:4:20", "peq:40:2:-6"}));
    QVERIFY(!Control<QPushButton>(form, QStringLiteral("Up_button")).isEnabled());
    Click(form, "Down_button");
    QCOMPARE(ChainTexts(program.state), (QStringList{"hp:4:20", "ls:100:3:0.7", "peq:40:2:-6"}));
    QCOMPARE(Control<QTableWidget>(form, QStringLiteral("Filters_table")).currentRow(), 1);
    Click(form, "Remove_button");
    QCOMPARE(ChainTexts(program.state), (QStringList{"hp:4:20", "peq:40:2:-6"}));
    QCOMPARE(program.Designer().CanvasNote(), QStringLiteral("Filters on: hp:4:20, peq:40:2:-6"));
    testing::SaveScreenshot(form, QStringLiteral("chain_window"));

    // The switch turns the whole chain off and on, keeping its filters.
    const QImage on = designer::Graph(program.Designer())->Image();
    Control<QCheckBox>(form, QStringLiteral("Filters_on")).setChecked(false);
    QVERIFY(!program.state.system.filters.on);
    QCOMPARE(program.state.system.filters.filters.size(), std::size_t{2});
    QVERIFY(program.Designer().CanvasNote().isEmpty());
    QVERIFY(designer::Graph(program.Designer())->Image() != on);
    Control<QCheckBox>(form, QStringLiteral("Filters_on")).setChecked(true);
    QVERIFY(program.state.system.filters.on);
    QCOMPARE(designer::Graph(program.Designer())->Image(), on);

    // Removing them all leaves the curves as they were without a chain.
    Select(form, 0);
    Click(form, "Remove_button");
    Select(form, 0);
    Click(form, "Remove_button");
    QVERIFY(program.state.system.filters.filters.empty());
    QVERIFY(!Control<QPushButton>(form, QStringLiteral("Remove_button")).isEnabled());
    QCOMPARE(designer::Graph(program.Designer())->Image(), before);
}

void FiltersWindowTest::TransformFromAClosedBox() {
    Program program;
    windows::FiltersWindow* form = program.Open();
    QVERIFY(form);
    auto& box = Control<QSpinBox>(form, QStringLiteral("Transform_box"));
    auto& button = Control<QPushButton>(form, QStringLiteral("Transform_button"));
    // Box 1 is vented: nothing is filled, and the message says why.
    box.setValue(1);
    QCOMPARE(button.text(), QStringLiteral("Linkwitz &Transform for Box 1"));
    button.click();
    QCOMPARE(program.boxes.size(), 1);
    QCOMPARE(program.boxes.takeFirst().text,
             QStringLiteral("Box 1 is not a closed box with a volume: the Linkwitz transform "
                            "starts from a closed box's fc and Qtc."));
    QVERIFY(program.state.system.filters.filters.empty());

    // Box 2, 50 l closed: fc = 30·√2, Qtc = 0.4·√2; for two drivers (Vas 100 l) √3.
    for (const auto& [drivers, ratio] :
         {std::pair{1, std::sqrt(2.0)}, std::pair{2, std::sqrt(3.0)}}) {
        program.state.system.drivers = drivers;
        box.setValue(2);
        QCOMPARE(button.text(), QStringLiteral("Linkwitz &Transform for Box 2"));
        button.click();
        QVERIFY(program.boxes.isEmpty());
        QCOMPARE(Control<QComboBox>(form, QStringLiteral("Type_choice")).currentIndex(), int(Lt));
        QCOMPARE(Control<QLabel>(form, QStringLiteral("Frequency_label")).text(),
                 QStringLiteral("f0 (Hz)"));
        QCOMPARE(Control<QLabel>(form, QStringLiteral("Q_label")).text(), QStringLiteral("Q0"));
        const double f0 = Field(form, "Frequency_text")->text().toDouble();
        const double q0 = Field(form, "Q_text")->text().toDouble();
        QVERIFY2(std::abs(f0 - 30.0 * ratio) < 0.006, qPrintable(QString::number(f0)));
        QVERIFY2(std::abs(q0 - 0.4 * ratio) < 0.0006, qPrintable(QString::number(q0)));
        QVERIFY(Field(form, "Fp_text")->text().isEmpty());
        QVERIFY(Field(form, "Qp_text")->text().isEmpty());
        QTRY_COMPARE(QApplication::focusWidget(), Field(form, "Fp_text"));
    }
    // Without fp and Qp the filter is refused, naming fp.
    Click(form, "Add_button");
    QCOMPARE(program.boxes.size(), 1);
    QVERIFY2(program.boxes.takeFirst().text.contains(QStringLiteral("fp")), "the refusal names fp");
    QVERIFY(program.state.system.filters.filters.empty());
    TypeAndEnter(Field(form, "Fp_text"), QStringLiteral("20"));
    TypeAndEnter(Field(form, "Qp_text"), QStringLiteral("0.5"));
    Click(form, "Add_button");
    QCOMPARE(program.state.system.filters.filters.size(), std::size_t{1});
    const core::Filter& lt = program.state.system.filters.filters[0];
    QCOMPARE(lt.type, core::FilterType::LinkwitzTransform);
    QCOMPARE(lt.targetHz, 20.0);
    QCOMPARE(lt.targetQ, 0.5);
    QVERIFY(std::abs(lt.hz - 30.0 * std::sqrt(3.0)) < 0.006);
}

void FiltersWindowTest::RefusesWhereTyped_data() {
    QTest::addColumn<int>("type");   // the editor's type, -1: a system field
    QTest::addColumn<int>("drive");  // Drive_choice / Limit_choice index to set first
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const QString q = QStringLiteral("Q_text");
    const QString f = QStringLiteral("Frequency_text");
    QTest::newRow("drivers 9") << -1 << 0 << "Drivers_text"
                               << "9"
                               << "the number of drivers must be 1 to 8";
    QTest::newRow("drivers 0") << -1 << 0 << "Drivers_text"
                               << "0"
                               << "the number of drivers must be 1 to 8";
    QTest::newRow("drivers 2.5") << -1 << 0 << "Drivers_text"
                                 << "2.5"
                                 << "the number of drivers must be a whole number from 1 to 8";
    QTest::newRow("volts 0") << -1 << 0 << "Drive_text"
                             << "0"
                             << "Drive level must be greater than 0.";
    QTest::newRow("watts 0") << -1 << 1 << "Drive_text"
                             << "0"
                             << "the drive power must be above 0 and at most 100000 W";
    QTest::newRow("watts text") << -1 << 1 << "Drive_text"
                                << "lots"
                                << "the drive power must be a number";
    QTest::newRow("amp volts") << -1 << 1 << "Limit_text"
                               << "20000"
                               << "the amplifier voltage must be above 0 and at most 10000 V";
    QTest::newRow("amp watts") << -1 << 2 << "Limit_text"
                               << "-5"
                               << "the amplifier power must be above 0 and at most 100000 W";
    QTest::newRow("rate") << -1 << 0 << "Rate_text"
                          << "0"
                          << "the sample rate must be above 0 Hz";
    QTest::newRow("order 9") << int(Hp) << 0 << "Order_text"
                             << "9"
                             << "the order must be 1 to 8";
    QTest::newRow("order 0") << int(Lp) << 0 << "Order_text"
                             << "0"
                             << "the order must be 1 to 8";
    QTest::newRow("lr order 3") << int(HpLr) << 0 << "Order_text"
                                << "3"
                                << "the order must be 2, 4 or 8";
    QTest::newRow("corner 0") << int(Hp) << 0 << f << "0"
                              << "the corner frequency must be above 0 Hz";
    QTest::newRow("q 0") << int(Hp2) << 0 << q << "0"
                         << "the Q must be above 0";
    QTest::newRow("q0 0") << int(Lt) << 0 << q << "0"
                          << "Q0 must be above 0";
    QTest::newRow("qp 0") << int(Lt) << 0 << "Qp_text"
                          << "0"
                          << "Qp must be above 0";
    QTest::newRow("gain 31") << int(Peq) << 0 << "Gain_text"
                             << "31"
                             << "the gain must be from -30 to 30 dB";
    QTest::newRow("shelf gain") << int(Ls) << 0 << "Gain_text"
                                << "-40"
                                << "the gain must be from -30 to 30 dB";
}

void FiltersWindowTest::RefusesWhereTyped() {
    QFETCH(int, type);
    QFETCH(int, drive);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    Program program;
    windows::FiltersWindow* form = program.Open();
    QVERIFY(form);
    if (field == QLatin1String("Drive_text")) {
        Choose(form, "Drive_choice", drive);
    } else if (field == QLatin1String("Limit_text")) {
        Choose(form, "Limit_choice", drive);
    } else if (type >= 0) {
        Choose(form, "Type_choice", type);
        // A transform's other fields given, so that only the refused one holds it back.
        if (type == int(Lt)) {
            TypeAndEnter(Field(form, "Fp_text"), QStringLiteral("20"));
            TypeAndEnter(Field(form, "Qp_text"), QStringLiteral("0.5"));
        }
    }
    const core::SystemSettings before = program.state.system;
    const std::optional<double> volts = program.details.Volts;
    QLineEdit* typed = Field(form, qPrintable(field));
    TypeAndEnter(typed, text);
    QCOMPARE(program.boxes.size(), 1);
    QCOMPARE(program.boxes.first().text, message);
    // The focus stays in the field; nothing reached the design.
    QTRY_COMPARE(QApplication::focusWidget(), typed);
    QCOMPARE(program.state.system, before);
    QCOMPARE(program.details.Volts, volts);
    if (type >= 0) {
        // Adding the filter refuses it again.
        program.boxes.clear();
        Click(form, "Add_button");
        QCOMPARE(program.boxes.size(), 1);
        QCOMPARE(program.boxes.first().text, message);
        QVERIFY(program.state.system.filters.filters.empty());
    }
}

void FiltersWindowTest::SetsTheDriversAndTheDrive() {
    Program program;
    windows::FiltersWindow* form = program.Open();
    QVERIFY(form);
    const QString keele = designer::Keele_Vb(program.Designer())->text();
    TypeAndEnter(Field(form, "Drivers_text"), QStringLiteral("2"));
    QCOMPARE(program.state.system.drivers, 2);
    // The reference boxes are the combined driver's (Vas 100 l).
    QVERIFY(designer::Keele_Vb(program.Designer())->text() != keele);
    TypeAndEnter(Field(form, "Drivers_text"), QStringLiteral("1"));
    QCOMPARE(designer::Keele_Vb(program.Designer())->text(), keele);
    TypeAndEnter(Field(form, "Drivers_text"), QStringLiteral("2"));
    Choose(form, "Wiring_choice", 1);
    QCOMPARE(program.state.system.wiring, core::Wiring::Series);
    // A drive in watts starts from the power the drive level gives into the load.
    Choose(form, "Drive_choice", 1);
    QVERIFY(program.state.system.watts.has_value());
    TypeAndEnter(Field(form, "Drive_text"), QStringLiteral("100"));
    QCOMPARE(program.state.system.watts, std::optional<double>(100.0));
    Choose(form, "Limit_choice", 1);
    TypeAndEnter(Field(form, "Limit_text"), QStringLiteral("40"));
    QCOMPARE(program.state.system.ampVolts, std::optional<double>(40.0));
    QVERIFY(!program.state.system.ampWatts);
    QCOMPARE(Control<QLabel>(form, QStringLiteral("System_note")).text(),
             QStringLiteral("Load: 12.40 \u03a9\nAmplifier: 35.21 V\nEach driver: 17.61 V\n"
                            "Limit: 40.00 V\nNo filters"));
    QVERIFY(program.boxes.isEmpty());
    // Back to volts: the details' drive level, which the field sets.
    Choose(form, "Drive_choice", 0);
    QVERIFY(!program.state.system.watts);
    // The Driver Details window, open beside, shows the drive level typed here at once.
    Control<QAction>(*program.window, QStringLiteral("Driver_Details")).trigger();
    QLineEdit* detailsVolts = &Control<QLineEdit>(*program.window, QStringLiteral("Volts_text"));
    form->activateWindow();
    TypeAndEnter(Field(form, "Drive_text"), QStringLiteral("4"));
    QCOMPARE(program.details.Volts, std::optional<double>(4.0));
    QCOMPARE(detailsVolts->text(), QStringLiteral("4"));
    Choose(form, "Limit_choice", 0);
    QVERIFY(!program.state.system.ampVolts && !program.state.system.ampWatts);
    QVERIFY(!Field(form, "Limit_text")->isVisible());
}

void FiltersWindowTest::FollowsTheDesign() {
    Program program;
    windows::FiltersWindow* form = program.Open();
    QVERIFY(form);
    // A file loaded under the window: its drivers and chain show.
    program.state.system.drivers = 3;
    program.state.system.filters.filters = {*core::ParseFilter("hp:2:25").filter};
    program.state.system.filters.on = false;
    emit program.events.DesignChanged();
    QCOMPARE(Field(form, "Drivers_text")->text(), QStringLiteral("3"));
    QCOMPARE(TableRows(form),
             QStringList{QStringLiteral("hp:2:25 | Butterworth high-pass, 2nd order, 25 Hz")});
    QVERIFY(!Control<QCheckBox>(form, QStringLiteral("Filters_on")).isChecked());
    // The details' drive level changed in the Driver Details window.
    program.details.Volts = 5.0;
    emit program.events.DetailsChanged();
    QCOMPARE(Field(form, "Drive_text")->text(), QStringLiteral("5"));
    // Wiring, a drive in watts and a limit chosen in the window.
    Choose(form, "Wiring_choice", 1);
    Choose(form, "Drive_choice", 1);
    TypeAndEnter(Field(form, "Drive_text"), QStringLiteral("100"));
    Choose(form, "Limit_choice", 2);
    TypeAndEnter(Field(form, "Limit_text"), QStringLiteral("200"));
    QCOMPARE(program.state.system.ampWatts, std::optional<double>(200.0));
    // A number typed and left uncommitted while the design changes elsewhere gives way
    // to the design's, so that it cannot be committed over the new design later.
    QLineEdit* drivers = Field(form, "Drivers_text");
    drivers->setText(QStringLiteral("2"));
    drivers->setModified(true);
    drivers->clearFocus();
    emit program.events.DesignChanged();
    QCOMPARE(drivers->text(), QStringLiteral("3"));
    QVERIFY(!drivers->isModified());
    // File > New: one driver, no filters, and so the window shows when opened again.
    program.state.DataChanged = false;
    program.window->New();
    QCOMPARE(program.state.system, core::SystemSettings{});
    QCOMPARE(Field(form, "Drivers_text")->text(), QStringLiteral("1"));
    QVERIFY(TableRows(form).isEmpty());
    QVERIFY(Control<QCheckBox>(form, QStringLiteral("Filters_on")).isChecked());
    program.SetParameter("fs_text", "30");
    program.SetParameter("Qts_text", "0.4");
    program.SetParameter("Vas_text", "50");
    program.window->OpenDesigner();
    QVERIFY(QTest::qWaitForWindowActive(program.window->Designer()));
    form = program.Open();
    QVERIFY(form);
    QCOMPARE(program.state.system, core::SystemSettings{});
    QCOMPARE(Field(form, "Drivers_text")->text(), QStringLiteral("1"));
    QCOMPARE(Control<QComboBox>(form, QStringLiteral("Wiring_choice")).currentIndex(), 0);
    QCOMPARE(Control<QComboBox>(form, QStringLiteral("Drive_choice")).currentIndex(), 0);
    QCOMPARE(Control<QComboBox>(form, QStringLiteral("Limit_choice")).currentIndex(), 0);
}

void FiltersWindowTest::ExportsThroughTheFileChoice() {
    Program program;
    windows::FiltersWindow* form = program.Open();
    QVERIFY(form);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    program.services.chosenFile = folder.filePath(QStringLiteral("sub"));
    // Nothing to export yet: the export's own message, and no file is asked for.
    Click(form, "Export_button");
    QCOMPARE(program.boxes.size(), 1);
    QCOMPARE(program.boxes.takeFirst().text, QStringLiteral("There are no filters to export."));
    QVERIFY(program.services.fileRequests.isEmpty());

    program.state.system.filters.filters = {*core::ParseFilter("hp:4:20").filter,
                                            *core::ParseFilter("peq:40:2:-3").filter};
    // A rate too low for the filters is refused in the rate field.
    TypeAndEnter(Field(form, "Rate_text"), QStringLiteral("60"));
    Click(form, "Export_button");
    QCOMPARE(program.boxes.size(), 1);
    QVERIFY(program.boxes.takeFirst().text.contains(QStringLiteral("half the sample rate")));
    QTRY_COMPARE(QApplication::focusWidget(), Field(form, "Rate_text"));
    QVERIFY(program.services.fileRequests.isEmpty());

    const struct {
        int format;
        const char* extension;
        files::DspFormat dsp;
        double rate;
    } cases[] = {{0, ".yml", files::DspFormat::CamillaDsp, 48000.0},
                 {1, ".txt", files::DspFormat::EqualizerApo, 44100.0},
                 {2, ".json", files::DspFormat::Biquads, 96000.0}};
    for (const auto& each : cases) {
        program.services.fileRequests.clear();
        Choose(form, "Export_format", each.format);
        TypeAndEnter(Field(form, "Rate_text"), QString::number(each.rate));
        Click(form, "Export_button");
        QVERIFY(program.boxes.isEmpty());
        QCOMPARE(program.services.fileRequests.size(), 1);
        const platform::FileRequest& asked = program.services.fileRequests.first();
        QVERIFY(asked.save);
        QCOMPARE(asked.kind.extension, QLatin1String(each.extension));
        QVERIFY(
            asked.suggested.endsWith(QStringLiteral("Filters") + QLatin1String(each.extension)));
        // A bare name gets the format's extension.
        QFile written(program.services.chosenFile + QLatin1String(each.extension));
        QVERIFY(written.open(QIODevice::ReadOnly));
        const files::DspExport expected =
            files::FormatDspExport(each.dsp, program.state.system.filters, each.rate);
        QVERIFY(expected.ok);
        QCOMPARE(written.readAll().toStdString(), expected.text);
    }
    // Cancelled: nothing written, nothing said.
    program.services.chosenFile.clear();
    Click(form, "Export_button");
    QVERIFY(program.boxes.isEmpty());
}

void FiltersWindowTest::CanvasNotesAnActingChain() {
    Program program;
    windows::DesignerWindow& designer = program.Designer();
    program.details.Xmax = 6.0;
    designer.ShowView(core::Quantity::Excursion);
    const std::map<QString, QRect> places = Geometries(designer);
    QVERIFY(designer.CanvasNote().isEmpty());
    testing::SaveScreenshot(&designer, QStringLiteral("chain_excursion_without"));
    const QImage without = designer::Graph(designer)->Image();

    windows::FiltersWindow* form = program.Open();
    QVERIFY(form);
    Edit(form, Hp, {{"Order_text", "4"}, {"Frequency_text", "20"}});
    Click(form, "Add_button");
    QCOMPARE(designer.CanvasNote(), QStringLiteral("Filters on: hp:4:20"));
    const QImage with = designer::Graph(designer)->Image();
    QVERIFY(with != without);
    // The note stands in the frame's top left corner: the pixels there changed.
    const QRect corner(0, 0, with.width() / 5, with.height() / 10);
    QVERIFY(with.copy(corner) != without.copy(corner));
    QCOMPARE(Geometries(designer), places);
    form->hide();
    designer.activateWindow();
    testing::SaveScreenshot(&designer, QStringLiteral("chain_excursion_with"));

    // At 100 W the view's title names the power and its voltage.
    program.state.system.watts = 100.0;
    designer.RedrawAll();
    QVERIFY(designer::Graph(designer)->Image() != with);
    testing::SaveScreenshot(&designer, QStringLiteral("chain_excursion_with_100w"));
    program.state.system.watts.reset();

    // Switched off, the canvas is the one without a chain again.
    program.state.system.filters.on = false;
    designer.RedrawAll();
    QVERIFY(designer.CanvasNote().isEmpty());
    QCOMPARE(designer::Graph(designer)->Image(), without);
    QCOMPARE(Geometries(designer), places);
    // The impedance views take no chain, and say none.
    program.state.system.filters.on = true;
    QVERIFY(!designer.CanvasNote().isEmpty());
    Control<QAction>(designer, QStringLiteral("View_Impedance")).trigger();
    QVERIFY(designer.CanvasNote().isEmpty());
}

void FiltersWindowTest::ChainNoteAndDescriptions() {
    const auto chain = [](const std::vector<std::string>& texts) {
        return *core::ParseFilterChain(texts).chain;
    };
    QCOMPARE(windows::ChainNote(chain({})), std::string());
    core::FilterChain off = chain({"hp:4:20"});
    off.on = false;
    QCOMPARE(windows::ChainNote(off), std::string());
    QCOMPARE(windows::ChainNote(chain({"hp:4:20", "peq:40:2:-3"})),
             std::string("Filters on: hp:4:20, peq:40:2:-3"));
    QCOMPARE(
        windows::ChainNote(chain({"hp:4:20", "peq:40:2:-3", "ls:100:3:0.7", "hs:2000:-2:0.7"})),
        std::string("Filters: 4 on"));
    const std::pair<const char*, const char*> words[] = {
        {"hp:1:20", "Butterworth high-pass, 1st order, 20 Hz"},
        {"lp:3:80", "Butterworth low-pass, 3rd order, 80 Hz"},
        {"hp-lr:4:80", "Linkwitz\u2013Riley high-pass, 4th order, 80 Hz"},
        {"lp-lr:8:200", "Linkwitz\u2013Riley low-pass, 8th order, 200 Hz"},
        {"hp2:25:0.7", "2nd-order high-pass, 25 Hz, Q 0.7"},
        {"lp2:90:0.5", "2nd-order low-pass, 90 Hz, Q 0.5"},
        {"lt:42.43:0.566:20:0.5", "Linkwitz transform, 42.43 Hz Q 0.566 to 20 Hz Q 0.5"},
        {"peq:40:2:0", "Peaking EQ, 40 Hz, Q 2, 0 dB"},
        {"ls:100:3:0.7", "Low shelf, 100 Hz, +3 dB, Q 0.7"},
        {"hs:2000:-2.5:0.7", "High shelf, 2000 Hz, -2.5 dB, Q 0.7"}};
    for (const auto& [text, described] : words) {
        QCOMPARE(windows::FilterDescription(*core::ParseFilter(text).filter),
                 std::string(described));
    }
}

QTEST_MAIN(FiltersWindowTest)
#include "filters_window_test.moc"
