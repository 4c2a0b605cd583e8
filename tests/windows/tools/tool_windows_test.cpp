// The designer's tool windows in the program, offscreen: open over the real designer of a
// main window, they follow the driver typed in the main window, Put in Box writes what
// they show, and their access keys are their own.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <map>
#include <optional>

#include "core/alignments.h"
#include "core/driver_details.h"
#include "core/number_text.h"
#include "core/numeric_entry.h"
#include "core/optimiser.h"
#include "support/designer_controls.h"
#include "support/find_control.h"
#include "support/main_window_fixture.h"
#include "windows/alignments/alignments_window.h"
#include "windows/designer/designer_window.h"
#include "windows/export/export_window.h"
#include "windows/measurement/measurement_window.h"
#include "windows/portoptions/port_options_window.h"

using namespace vantor;
using testing::Control;
namespace designer = testing::designer;

namespace {

// The main window with a driver typed and committed, and its designer open.
struct Program : testing::MainWindowFixture {
    Program() {
        window->show();
        SetParameter("fs_text", "30");
        SetParameter("Qts_text", "0.4");
        SetParameter("Vas_text", "50");
        window->OpenDesigner();
        QVERIFY(QTest::qWaitForWindowActive(window->Designer()));
    }

    // Types a driver parameter into the main window and leaves the field, as the user
    // does (the handler of leaving it commits the text).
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

    // Types a box's volume and tuning into the designer and leaves the fields.
    bool TypeBox(int k, const char* vb, const char* fb) {
        Designer().activateWindow();
        if (!QTest::qWaitForWindowActive(&Designer())) {
            return false;
        }
        QLineEdit* volume = testing::designer::Vb_text(Designer(), k);
        QLineEdit* tuning = testing::designer::fb_text(Designer(), k);
        volume->setFocus();
        volume->setText(QLatin1String(vb));
        tuning->setFocus();
        tuning->setText(QLatin1String(fb));
        volume->setFocus();
        return QApplication::focusWidget() == volume;
    }

    // A window of the designer opened by its menu command.
    QDialog* Open(const char* command, const char* form) {
        Control<QAction>(Designer(), QLatin1String(command)).trigger();
        return &Control<QDialog>(Designer(), QLatin1String(form));
    }
};

// What a window shows: its labels, fields and table cells, by control name (the help
// line follows the focus, not the design).
QStringList Shown(const QWidget* window) {
    QStringList shown;
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        if (label->isVisibleTo(window) && label->objectName() != QLatin1String("Help_Line")) {
            shown << label->objectName() + QStringLiteral(": ") + label->text();
        }
    }
    for (const QLineEdit* field : window->findChildren<QLineEdit*>()) {
        if (!field->objectName().isEmpty()) {
            shown << field->objectName() + QStringLiteral(": ") + field->text();
        }
    }
    for (const QTableWidget* table : window->findChildren<QTableWidget*>()) {
        for (int r = 0; r < table->rowCount(); ++r) {
            for (int c = 0; c < table->columnCount(); ++c) {
                shown << QStringLiteral("%1(%2,%3): %4")
                             .arg(table->objectName())
                             .arg(r)
                             .arg(c)
                             .arg(table->item(r, c)->text());
            }
        }
    }
    return shown;
}

// The text a numeric field holds once `text` is committed into it: «36.0» gives «36».
QString Committed(const QString& text) {
    return QString::fromStdString(core::CommitNumericField(text.toStdString()).text);
}

// The access key of a caption, upper case; none without one.
QChar AccessKey(const QString& caption) {
    for (qsizetype at = caption.indexOf(QLatin1Char('&')); at >= 0 && at + 1 < caption.size();
         at = caption.indexOf(QLatin1Char('&'), at + 2)) {
        if (caption.at(at + 1) != QLatin1Char('&')) {
            return caption.at(at + 1).toUpper();
        }
    }
    return {};
}

// Every access key of a window's own controls, with the caption that gives it.
std::multimap<QChar, QString> AccessKeys(const QWidget* window) {
    std::multimap<QChar, QString> keys;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (control->window() != window) {
            continue;
        }
        QString caption;
        if (const auto* button = qobject_cast<QAbstractButton*>(control)) {
            caption = button->text();
        } else if (const auto* label = qobject_cast<QLabel*>(control);
                   label != nullptr && label->buddy() != nullptr) {
            caption = label->text();
        } else if (const auto* group = qobject_cast<QGroupBox*>(control)) {
            caption = group->title();
        }
        if (const QChar key = AccessKey(caption); !key.isNull()) {
            keys.emplace(key, caption);
        }
    }
    return keys;
}

// The window behind which the tool window named `form` opens: the main window for the
// Driver Details, the designer for the others.
QMainWindow* WindowBehind(Program& program, const QString& form) {
    if (form == QLatin1String("DriverDetails")) {
        return program.window.get();
    }
    return &program.Designer();
}

// Opens the tool window `form` through the menu item `command` of the window behind it.
QDialog* OpenToolWindow(Program& program, const QString& command, const QString& form) {
    QMainWindow* behind = WindowBehind(program, form);
    Control<QAction>(behind, command).trigger();
    auto* window = &Control<QDialog>(behind, form);
    return window != nullptr && window->isVisible() ? window : nullptr;
}

}  // namespace

class ToolWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void OpenWindowsFollowTheDriver_data();
    void OpenWindowsFollowTheDriver();
    void OptimiserFollowsTheDriver();
    void DetailsWarningFollowsTheDriver();
    void PortOptionsFollowTheDetails();
    void MeasurementFollowsTheDesign();
    void PutInBoxWritesWhatTheWindowShows();
    void AccessKeysStayInTheirWindow_data();
    void AccessKeysStayInTheirWindow();
    void ControlsStayClearOfEachOther_data();
    void ControlsStayClearOfEachOther();
};

void ToolWindowsTest::OpenWindowsFollowTheDriver_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("form");
    QTest::newRow("Alignments") << "Tools_Alignments"
                                << "AlignmentsForm";
    QTest::newRow("Port Options") << "Tools_Port_Options"
                                  << "PortOptionsForm";
    QTest::newRow("Export") << "View_Export"
                            << "ExportForm";
}

// An open window shows, after each change of the driver in the main window or of a box
// in the designer, what the same window newly opened shows.
void ToolWindowsTest::OpenWindowsFollowTheDriver() {
    QFETCH(QString, command);
    QFETCH(QString, form);
    Program program;
    // Details that give the 17 m/s diameter and every view.
    program.details.Re = 6.0;
    program.details.Bl = 7.0;
    program.details.Sd = 220.0;
    program.details.Xmax = 6.0;
    program.details.Pe = 100.0;
    QDialog* open = program.Open(command.toLatin1().constData(), form.toLatin1().constData());
    QVERIFY(open != nullptr && open->isVisible());
    QVERIFY(program.TypeBox(1, "40", "35"));
    QCOMPARE(program.state.Vb(1), 40.0f);
    QCOMPARE(program.state.fb(1), 35.0f);

    const auto fresh = [&]() -> std::unique_ptr<QDialog> {
        std::unique_ptr<QDialog> made;
        if (form == QLatin1String("AlignmentsForm")) {
            made = std::make_unique<windows::AlignmentsWindow>(nullptr, program.state,
                                                               program.services, program.events);
        } else if (form == QLatin1String("PortOptionsForm")) {
            made = std::make_unique<windows::PortOptionsWindow>(
                nullptr, program.state, program.services, program.events, &program.details);
        } else {
            made = std::make_unique<windows::ExportWindow>(
                program.state, program.details, program.services, program.events, nullptr);
        }
        made->show();
        return made;
    };
    QCoreApplication::processEvents();
    const QStringList before = Shown(open);
    QCOMPARE(before, Shown(fresh().get()));

    program.SetParameter("Qts_text", "0.3");
    QCOMPARE(Shown(open), Shown(fresh().get()));
    QVERIFY(Shown(open) != before || form == QLatin1String("ExportForm"));
    program.SetParameter("fs_text", "0");  // no driver any more
    QCOMPARE(Shown(open), Shown(fresh().get()));
    program.SetParameter("fs_text", "25");
    QCOMPARE(Shown(open), Shown(fresh().get()));

    // A box edited in the designer.
    QVERIFY(program.TypeBox(1, "55", "30"));
    QCOMPARE(program.state.Vb(1), 55.0f);
    QCOMPARE(program.state.fb(1), 30.0f);
    QCOMPARE(Shown(open), Shown(fresh().get()));
}

// An answer shown is searched again for the new driver with the limits it was found for,
// and Put in Box puts that one in.
void ToolWindowsTest::OptimiserFollowsTheDriver() {
    Program program;
    QDialog* open = program.Open("Tools_Optimise", "OptimiseForm");
    QVERIFY(open != nullptr);
    Control<QLineEdit>(open, QStringLiteral("Max_Volume_text")).setText(QStringLiteral("60"));
    Control<QPushButton>(open, QStringLiteral("Optimise_button")).click();
    const auto result = [&] {
        QStringList texts;
        for (const char* name : {"Result_Vb", "Result_fb", "Result_f3", "Result_Peak"}) {
            texts << Control<QLabel>(open, QLatin1String(name)).text();
        }
        return texts.join(QStringLiteral(", "));
    };
    const auto expected = [&] {
        const core::OptimiserResult answer =
            core::OptimiseBox(program.state.DriverValues(), {60.0, 1.0, core::BoxKind::Vented});
        return QStringLiteral("Vb :  %1 Ltrs, fb :  %2 Hz")
            .arg(QString::fromStdString(core::PatternDouble(answer.vb, "#0.0")),
                 QString::fromStdString(core::PatternDouble(answer.fb, "#0.0")));
    };
    QVERIFY2(result().startsWith(expected()), qPrintable(result()));
    const QString before = result();

    // Typed meanwhile in the main window: the limits stay those of the answer.
    Control<QLineEdit>(open, QStringLiteral("Max_Volume_text")).setText(QStringLiteral("20"));
    program.SetParameter("Qts_text", "0.3");
    QVERIFY(result() != before);
    QVERIFY2(result().startsWith(expected()), qPrintable(result()));
    QCOMPARE(Control<QLabel>(open, QStringLiteral("Driver_text")).text(),
             QStringLiteral("fs 30 Hz    Qts 0.3    Vas 50 Ltrs"));

    const core::OptimiserResult answer =
        core::OptimiseBox(program.state.DriverValues(), {60.0, 1.0, core::BoxKind::Vented});
    Control<QSpinBox>(open, QStringLiteral("Box_number")).setValue(3);
    Control<QPushButton>(open, QStringLiteral("Put_In_Box")).click();
    QCOMPARE(designer::Vb_text(program.Designer(), 3)->text(),
             Committed(QString::fromStdString(core::PatternDouble(answer.vb, "#0.0"))));
    QCOMPARE(designer::fb_text(program.Designer(), 3)->text(),
             Committed(QString::fromStdString(core::PatternDouble(answer.fb, "#0.0"))));

    // No driver: the window says why, and nothing can be put in.
    program.SetParameter("Vas_text", "0");
    QCOMPARE(result(), QStringLiteral("Vb :, fb :, f3 :, Peak :"));
    QVERIFY(!Control<QLabel>(open, QStringLiteral("Reason_text")).text().isEmpty());
    QVERIFY(!Control<QPushButton>(open, QStringLiteral("Put_In_Box")).isEnabled());
}

// The Bl/Qes warning compares Qes with what fs and Vas give: it follows them.
void ToolWindowsTest::DetailsWarningFollowsTheDriver() {
    Program program;
    program.details.Re = 6.0;
    program.details.Bl = 7.0;
    program.details.Sd = 220.0;
    program.details.Qes = 1.0;
    // The Qes that fs 30 Hz and Vas 50 l give with these details.
    const std::optional<core::QesCheck> check = core::CheckQes(program.state, program.details);
    QVERIFY(check.has_value());
    program.details.Qes = check->computedQes;
    Control<QAction>(*program.window, QStringLiteral("Driver_Details")).trigger();
    auto* warning = &Control<QLabel>(*program.window, QStringLiteral("Qes_Warning"));
    QVERIFY(warning->isHidden());

    struct Step {
        const char* field;
        const char* text;
    };
    for (const Step step : {Step{"fs_text", "60"}, Step{"fs_text", "30"}, Step{"Vas_text", "100"},
                            Step{"Vas_text", "50"}}) {
        program.SetParameter(step.field, step.text);
        const std::optional<core::QesCheck> now = core::CheckQes(program.state, program.details);
        QVERIFY(now.has_value());
        QCOMPARE(warning->isHidden(), !now->disagree);
        QCOMPARE(warning->text(),
                 now->disagree ? QString::fromStdString(core::QesWarningText(*now)) : QString());
    }

    // Qts raised past the given Qes: the window says so, as it says for a Qes typed so;
    // Qts back below it, the line goes.
    const double qes = *program.details.Qes;
    program.SetParameter("Qts_text", QByteArray::number(qes + 0.1).constData());
    QVERIFY(!warning->isHidden());
    QVERIFY2(warning->text().startsWith(QStringLiteral("Qes must be greater than Qts.")),
             qPrintable(warning->text()));
    program.SetParameter("Qts_text", "0.4");
    QCOMPARE(warning->isHidden(), !core::CheckQes(program.state, program.details)->disagree);
    QVERIFY(!warning->text().contains(QStringLiteral("greater than Qts")));
}

// The 17 m/s line of an open Port Options window follows a detail committed in the
// Driver Details window.
void ToolWindowsTest::PortOptionsFollowTheDetails() {
    Program program;
    program.details.Re = 6.0;
    program.details.Bl = 7.0;
    program.details.Sd = 220.0;
    program.details.Xmax = 6.0;
    QVERIFY(program.TypeBox(1, "40", "35"));
    QDialog* open = program.Open("Tools_Port_Options", "PortOptionsForm");
    QVERIFY(open != nullptr && open->isVisible());
    const auto fresh = [&] {
        windows::PortOptionsWindow made(nullptr, program.state, program.services, program.events,
                                        &program.details);
        made.show();
        return Shown(&made);
    };
    const QStringList before = Shown(open);
    QCOMPARE(before, fresh());

    Control<QAction>(*program.window, QStringLiteral("Driver_Details")).trigger();
    auto* pe = &Control<QLineEdit>(*program.window, QStringLiteral("Pe_text"));
    QVERIFY(QTest::qWaitForWindowActive(pe->window()));
    pe->setFocus(Qt::TabFocusReason);
    pe->setText(QStringLiteral("100"));
    // Esc closes the Driver Details window, committing what was typed.
    QTest::keyClick(pe, Qt::Key_Escape);
    QCOMPARE(program.details.Pe, std::optional<double>(100.0));
    QCOMPARE(Shown(open), fresh());
    QVERIFY(Shown(open) != before);
}

// With a measurement loaded, the open Measurement window's offset is the model's as it
// is now: it follows the driver typed in the main window and a box edited in the designer.
void ToolWindowsTest::MeasurementFollowsTheDesign() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString measured = dir.filePath(QStringLiteral("woofer.frd"));
    {
        QFile file(measured);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("20 80 0\n100 86 -10\n200 85 -20\n800 82 -40\n2000 80 -60\n");
    }
    Program program;
    program.services.chosenFile = measured;
    QVERIFY(program.TypeBox(1, "40", "35"));
    designer::Draw_it(program.Designer(), 1)->setChecked(true);
    QDialog* open = program.Open("View_Load_Measurement", "MeasurementForm");
    QVERIFY(open != nullptr && open->isVisible());
    QVERIFY(program.Designer().Measurement().Loaded());
    auto* form = qobject_cast<windows::MeasurementWindow*>(open);
    QVERIFY(form != nullptr);
    // What the window shows is what showing it afresh gives.
    const auto current = [&] {
        const QStringList shown = Shown(open);
        form->Refresh();
        return shown == Shown(open) ? shown : QStringList{QStringLiteral("stale")};
    };
    const QStringList before = current();
    QVERIFY2(before.join(QLatin1Char(' ')).contains(QStringLiteral(" dB: the measurement meets")),
             qPrintable(before.join(QLatin1Char(' '))));

    program.SetParameter("Qts_text", "0.3");
    const QStringList afterDriver = current();
    QVERIFY(afterDriver != before);

    QVERIFY(program.TypeBox(1, "60", "30"));
    const QStringList afterBox = current();
    QVERIFY(afterBox != afterDriver);
}

// The designer's fields hold what the table or the answer shows, read as a number: «36.0»
// in the table is «36» in the field, never the 35.99633 behind it.
void ToolWindowsTest::PutInBoxWritesWhatTheWindowShows() {
    for (const char* qts : {"0.4", "0.33", "0.52"}) {
        Program program;
        program.SetParameter("Qts_text", qts);
        QDialog* open = program.Open("Tools_Alignments", "AlignmentsForm");
        auto* table = &Control<QTableWidget>(open, QStringLiteral("Alignments_table"));
        auto* put = &Control<QPushButton>(open, QStringLiteral("Put_In_Box"));
        int rows = 0;
        for (int r = 0; r < table->rowCount(); ++r) {
            table->setCurrentCell(r, 0);
            if (!put->isEnabled()) {
                continue;
            }
            ++rows;
            put->click();
            const QString name = table->item(r, 0)->text() + QStringLiteral(", Qts ") + qts;
            QCOMPARE(designer::Vb_text(program.Designer(), 1)->text(),
                     Committed(table->item(r, 2)->text()));
            QCOMPARE(designer::fb_text(program.Designer(), 1)->text(),
                     Committed(table->item(r, 3)->text()));
            QVERIFY2(std::abs(program.state.Vb(1) - table->item(r, 2)->text().toFloat()) < 1e-4f,
                     qPrintable(name));
        }
        QVERIFY(rows >= 6);
    }
}

void ToolWindowsTest::AccessKeysStayInTheirWindow_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("form");
    QTest::newRow("Alignments") << "Tools_Alignments"
                                << "AlignmentsForm";
    QTest::newRow("Optimise") << "Tools_Optimise"
                              << "OptimiseForm";
    QTest::newRow("Enclosure") << "Tools_Enclosure"
                               << "EnclosureForm";
    QTest::newRow("Port Options") << "Tools_Port_Options"
                                  << "PortOptionsForm";
    QTest::newRow("Box Type") << "Tools_Box_Type"
                              << "Box_Type";
    QTest::newRow("Export") << "View_Export"
                            << "ExportForm";
    QTest::newRow("Measurement") << "View_Load_Measurement"
                                 << "MeasurementForm";
    QTest::newRow("Driver Details") << "Driver_Details"
                                    << "DriverDetails";
}

// Each window's access keys are distinct, and an Alt+letter that is not one of them does
// nothing at all: it opens no menu of the window behind (the designer's Print, View and
// Tools, the main window's File, Driver and Help) and leaves the window active. A label's
// key moves the focus to its field in the window.
void ToolWindowsTest::AccessKeysStayInTheirWindow() {
    QFETCH(QString, command);
    QFETCH(QString, form);
    Program program;
    const bool details = form == QLatin1String("DriverDetails");
    QMainWindow* behind = WindowBehind(program, form);
    QDialog* window = OpenToolWindow(program, command, form);
    QVERIFY(window != nullptr);
    // The designer's own activation, asked for when it opened, is over first.
    QCoreApplication::processEvents();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTRY_COMPARE(QApplication::activeWindow(), window);

    const std::multimap<QChar, QString> keys = AccessKeys(window);
    QVERIFY(keys.size() >= 4);
    for (auto it = keys.begin(); it != keys.end(); it = keys.upper_bound(it->first)) {
        QStringList captions;
        for (auto same = keys.equal_range(it->first); same.first != same.second; ++same.first) {
            captions << same.first->second;
        }
        QVERIFY2(captions.size() == 1, qPrintable(captions.join(QStringLiteral(" and "))));
    }
    // The menus behind have keys the window does not use, or the test would not show
    // anything.
    int menuKeysTried = 0;
    for (const QAction* menu : behind->menuBar()->actions()) {
        menuKeysTried += keys.count(AccessKey(menu->text())) == 0 ? 1 : 0;
    }
    QVERIFY(menuKeysTried >= 1);

    // A push button (which ignores letters) has the focus for the keys that are not the
    // window's; a field would refuse the letter with a beep, a list would choose by it.
    auto* rest = &Control<QAbstractButton>(
        window, details ? QStringLiteral("Close_Button") : QStringLiteral("Close_button"));
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const QChar key = QLatin1Char(letter);
        const auto own = keys.find(key);
        const QByteArray what = QByteArray("Alt+") + letter;
        if (own != keys.end()) {
            // Only the keys of labels are pressed: a button's would act (print, close).
            QLabel* label = nullptr;
            for (QLabel* l : window->findChildren<QLabel*>()) {
                if (l->buddy() != nullptr && AccessKey(l->text()) == key) {
                    label = l;
                }
            }
            if (label == nullptr) {
                continue;
            }
            rest->setFocus();
            QTest::keyClick(rest, Qt::Key(Qt::Key_A + (letter - 'A')), Qt::AltModifier);
            QVERIFY2(QApplication::focusWidget() != nullptr &&
                         QApplication::focusWidget()->window() == window,
                     what.constData());
            QVERIFY2(label->buddy()->isAncestorOf(QApplication::focusWidget()) ||
                         QApplication::focusWidget() == label->buddy() ||
                         !label->buddy()->isEnabled(),
                     what.constData());
            continue;
        }
        rest->setFocus();
        QTest::keyClick(rest, Qt::Key(Qt::Key_A + (letter - 'A')), Qt::AltModifier);
        QVERIFY2(QApplication::activePopupWidget() == nullptr, what.constData());
        QVERIFY2(behind->menuBar()->activeAction() == nullptr, what.constData());
        QVERIFY2(QApplication::activeWindow() == window, what.constData());
        QVERIFY2(QApplication::focusWidget() == rest, what.constData());
        QVERIFY2(window->isVisible(), what.constData());
    }
}

void ToolWindowsTest::ControlsStayClearOfEachOther_data() {
    AccessKeysStayInTheirWindow_data();
}

// No control covers another of the same window (a text that grows to its full lines
// would run into its neighbour), and every control lies inside the window.
void ToolWindowsTest::ControlsStayClearOfEachOther() {
    QFETCH(QString, command);
    QFETCH(QString, form);
    Program program;
    QDialog* window = OpenToolWindow(program, command, form);
    QVERIFY(window != nullptr);
    QList<QWidget*> parents{window};
    for (QWidget* child : window->findChildren<QWidget*>()) {
        parents << child;
    }
    for (QWidget* parent : parents) {
        QList<QWidget*> controls;
        for (QObject* child : parent->children()) {
            auto* widget = qobject_cast<QWidget*>(child);
            if (widget != nullptr && !widget->isWindow() && !widget->isHidden()) {
                controls << widget;
            }
        }
        for (qsizetype a = 0; a < controls.size(); ++a) {
            QVERIFY2(parent->rect().contains(controls[a]->geometry()),
                     qPrintable(controls[a]->objectName() + QStringLiteral(" outside ") +
                                parent->objectName()));
            for (qsizetype b = a + 1; b < controls.size(); ++b) {
                // A field's own frame lies round it.
                const QString framed = QStringLiteral(" frame");
                if (controls[a]->objectName() == controls[b]->objectName() + framed ||
                    controls[b]->objectName() == controls[a]->objectName() + framed) {
                    continue;
                }
                QVERIFY2(!controls[a]->geometry().intersects(controls[b]->geometry()),
                         qPrintable(controls[a]->objectName() + QStringLiteral(" covers ") +
                                    controls[b]->objectName()));
            }
        }
    }
}

QTEST_MAIN(ToolWindowsTest)
#include "tool_windows_test.moc"
