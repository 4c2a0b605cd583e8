// The Measure window offscreen, opened from the main window's Driver menu: the worked
// driver measured from its impedance files, the results table, Use into the design,
// and the refusals naming their field or file.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "support/main_window_fixture.h"
#include "windows/measure/measure_window.h"

using vantor::testing::Control;
using vantor::testing::MainWindowFixture;
using vantor::windows::MeasureWindow;

namespace {

// VANTOR_TEST_DATA has to be a string literal set at build time, since it is joined to "/measure/"
// by the compiler. The name is read as Latin-1, so file names passed here stay within ASCII.
QString DataFile(const char* name) {
    return QStringLiteral(VANTOR_TEST_DATA "/measure/") + QLatin1String(name);
}

// The window is opened through the menu action, so the wiring of that action is tested along with
// it. It is then looked up by object name from the main window; use the reference only while the
// fixture is alive.
MeasureWindow& OpenMeasure(MainWindowFixture& f) {
    Control<QAction>(*f.window, QStringLiteral("Driver_Measure")).trigger();
    auto& window = Control<MeasureWindow>(*f.window, QStringLiteral("Measure"));
    return window;
}

// QLineEdit::setText emits textChanged but not textEdited, so this fills a field as a program
// does, not as a key press does. EditingAFieldClearsTheResults sends a real key for that reason.
void Type(MeasureWindow& window, const char* field, const QString& text) {
    Control<QLineEdit>(window, QLatin1String(field)).setText(text);
}

// The results table's column (1 the fit, 2 the three-point start) by parameter name.
QString Cell(MeasureWindow& window, const QString& parameter, int column) {
    // Rows are found by the text in column 0, so a new order of rows does not disturb the tests.
    auto& table = Control<QTableWidget>(window, QStringLiteral("Results_table"));
    for (int row = 0; row < table.rowCount(); ++row) {
        if (table.item(row, 0)->text() == parameter) {
            return table.item(row, column)->text();
        }
    }
    // An unknown name comes back as text, so a failed QCOMPARE shows which row was not there.
    return QStringLiteral("no row ") + parameter;
}

// The kind is chosen before the figure is typed, because the figure belongs to the kind current at
// that moment; in the other order the 20 would be kept for the kind left behind. Nothing is
// measured yet, so a caller may still change a field.
void ChooseAddedMass(MeasureWindow& window) {
    Control<QComboBox>(window, QStringLiteral("Second_choice")).setCurrentIndex(1);
    Type(window, "Second_Figure_text", QStringLiteral("20"));
    Type(window, "Second_File_text", DataFile("worked_20g.zma"));
}

}  // namespace

// The tests share no state: a fresh MainWindowFixture is built in each, and again for each pass of
// a loop, so details, design state and recorded message boxes start anew.
class MeasureWindowTest : public QObject {
    Q_OBJECT

private slots:
    // A mass typed for the added-mass curve never stands as a box volume: each kind of
    // second curve keeps its own figure.
    void EachKindOfSecondCurveKeepsItsFigure() {
        MainWindowFixture f;
        MeasureWindow& window = OpenMeasure(f);
        auto& kind = Control<QComboBox>(window, QStringLiteral("Second_choice"));
        auto& figure = Control<QLineEdit>(window, QStringLiteral("Second_Figure_text"));
        kind.setCurrentIndex(1);
        figure.setText(QStringLiteral("20"));
        kind.setCurrentIndex(2);
        // The box kind has had no figure yet, so the field must be empty here and not still show
        // the 20 of the mass.
        QCOMPARE(figure.text(), QString());
        figure.setText(QStringLiteral("50"));
        kind.setCurrentIndex(1);
        // Going back must bring out the 20, and going forward again the 50, so a figure is kept on
        // leaving a kind as well as restored on entering it.
        QCOMPARE(figure.text(), QStringLiteral("20"));
        kind.setCurrentIndex(2);
        QCOMPARE(figure.text(), QStringLiteral("50"));
    }

    void MeasuresTheWorkedDriverWithAnAddedMass() {
        MainWindowFixture f;
        // Sd is set before the window opens, because the window's Sd field is expected to be
        // filled from the details. The cone area is needed to turn the compliance found with the
        // added mass into Vas.
        f.details.Sd = 214.0;
        MeasureWindow& window = OpenMeasure(f);
        QVERIFY(window.isVisible());
        QCOMPARE(Control<QLineEdit>(window, QStringLiteral("Measure_Sd_text")).text(),
                 QStringLiteral("214"));
        QVERIFY(!Control<QPushButton>(window, QStringLiteral("Use_button")).isEnabled());
        Type(window, "Free_Air_text", DataFile("worked_free.zma"));
        ChooseAddedMass(window);
        Control<QPushButton>(window, QStringLiteral("Measure_button")).click();
        // A refused measurement puts its reason in a message box, which becomes the failure text
        // here. The condition keeps first() from being called on an empty list.
        QVERIFY2(f.boxes.isEmpty(), f.boxes.isEmpty() ? "" : qPrintable(f.boxes.first().text));
        // The figures agree with each other: Qts = 3.6 · 0.45 / 4.05 = 0.4, fs = 1 / (2π·√(0.036
        // kg · 0.0007819 m/N)) = 30 Hz and Bl = √(2π · 30 · 0.036 · 6.2 / 0.45) = 9.669. A change
        // to one expected value therefore calls for changes to others.
        const QList<QPair<QString, QString>> expected = {
            {"fs (Hz)", "30"},        {"Qms", "3.6"},       {"Qes", "0.45"},   {"Qts", "0.4"},
            {"Re (ohms)", "6.2"},     {"Le (mH)", "0.5"},   {"Vas (l)", "50"}, {"Mms (g)", "36"},
            {"Cms (mm/N)", "0.7819"}, {"Bl (T·m)", "9.669"}};
        // The cells are compared as text, so the rounding of the table is checked together with
        // the values.
        for (const auto& [name, value] : expected) {
            QCOMPARE(Cell(window, name, 1), value);
        }
        // The three-point start is given for what it estimates, and close to the fit.
        QVERIFY(std::fabs(Cell(window, "fs (Hz)", 2).toDouble() - 30.0) < 0.5);
        // The three-point start makes no estimate of Le, and a value that is not there is shown as
        // an en dash, not as 0.
        QCOMPARE(Cell(window, "Le (mH)", 2), QStringLiteral("–"));
        QVERIFY(Cell(window, "Residual (ohms)", 1).toDouble() < 1e-3);
        QVERIFY(!Control<vantor::windows::ImpedanceGraph>(window, QStringLiteral("Impedance_graph"))
                     .Empty());
        const QString message = Control<QLabel>(window, QStringLiteral("Message_text")).text();
        QVERIFY2(message.contains(QStringLiteral("Fitted up to ")), qPrintable(message));
        QVERIFY(Control<QPushButton>(window, QStringLiteral("Use_button")).isEnabled());

        // The picture is saved just when VANTOR_SCREENSHOTS names a folder, so an ordinary run
        // leaves no files behind.
        const QString folder = qEnvironmentVariable("VANTOR_SCREENSHOTS");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            QVERIFY(window.grab().save(folder + QStringLiteral("/measure_window.png")));
        }
    }

    // Results that no longer match the fields cannot be used.
    void EditingAFieldClearsTheResults() {
        // Each field gets its own window and its own measurement; otherwise results cleared by the
        // first edit would let the later fields pass.
        for (const char* field : {"Free_Air_text", "Measure_Sd_text", "Measure_Re_text"}) {
            MainWindowFixture f;
            MeasureWindow& window = OpenMeasure(f);
            Type(window, "Free_Air_text", DataFile("worked_free.zma"));
            // Measure() returns true when there are results. The free-air file alone is enough for
            // that, so Sd and Re can stay empty until one is edited.
            QVERIFY(window.Measure());
            auto& edited = Control<QLineEdit>(window, QLatin1String(field));
            // With the caret at the end and nothing selected, the key adds a "1" to the text: the
            // file name ends in ".zma1", and an empty field becomes "1".
            edited.setFocus();
            edited.end(false);
            QTest::keyClick(&edited, Qt::Key_1);
            // The field name is the failure text, as the loop would otherwise not tell which edit
            // failed.
            QVERIFY2(!window.Result().has_value(), field);
            QVERIFY(!Control<QPushButton>(window, QStringLiteral("Use_button")).isEnabled());
            QCOMPARE(Cell(window, "fs (Hz)", 1), QStringLiteral("–"));
        }
    }

    void FreeAirAloneGivesNoVasAndSaysWhy() {
        MainWindowFixture f;
        MeasureWindow& window = OpenMeasure(f);
        Type(window, "Free_Air_text", DataFile("worked_free.zma"));
        Type(window, "Measure_Re_text", QStringLiteral("6.2"));
        QVERIFY(window.Measure());
        // The free-air curve gives fs and the Q values, but fs fixes just the product of Mms and
        // Cms. A second curve is needed to separate the two, and Vas and Bl follow from them.
        for (const char* name : {"Vas (l)", "Mms (g)", "Cms (mm/N)", "Bl (T·m)"}) {
            QCOMPARE(Cell(window, QString::fromUtf8(name), 1), QStringLiteral("–"));
        }
        QCOMPARE(Cell(window, "fs (Hz)", 1), QStringLiteral("30"));
        QVERIFY(Control<QLabel>(window, QStringLiteral("Message_text"))
                    .text()
                    .contains(QStringLiteral("Vas, Mms, Cms and Bl need a second curve.")));
    }

    // Use: the measured fs, Qts and Vas in the main window's fields, the details in the
    // Driver Details window, the design marked changed; the texts of the design stay.
    void UsePutsTheMeasuredDriverIntoTheDesign() {
        MainWindowFixture f;
        Control<QLineEdit>(*f.window, QStringLiteral("Model")).setText(QStringLiteral("W8"));
        f.details.Sd = 214.0;
        f.details.Xmax = 6.0;
        // The flag is cleared after the setup, so the check further down cannot be met by the
        // typing of the model name.
        f.state.DataChanged = false;
        MeasureWindow& window = OpenMeasure(f);
        Type(window, "Free_Air_text", DataFile("worked_free.zma"));
        ChooseAddedMass(window);
        QVERIFY(window.Measure());
        Control<QPushButton>(window, QStringLiteral("Use_button")).click();
        QCOMPARE(Control<QLineEdit>(*f.window, QStringLiteral("fs_text")).text(),
                 QStringLiteral("30"));
        QCOMPARE(Control<QLineEdit>(*f.window, QStringLiteral("Qts_text")).text(),
                 QStringLiteral("0.4"));
        QCOMPARE(Control<QLineEdit>(*f.window, QStringLiteral("Vas_text")).text(),
                 QStringLiteral("50"));
        QCOMPARE(Control<QLineEdit>(*f.window, QStringLiteral("Model")).text(),
                 QStringLiteral("W8"));
        QVERIFY(f.state.DataChanged);
        QCOMPARE(f.state.fs, 30.0f);
        // Optionals are compared exactly, and an empty one would fail. Bl must thus be stored as
        // the rounded 9.669 of the table, not as the longer figure of the fit.
        QCOMPARE(f.details.Re, std::optional<double>(6.2));
        QCOMPARE(f.details.Qes, std::optional<double>(0.45));
        QCOMPARE(f.details.Bl, std::optional<double>(9.669));
        // Sd and Xmax were in the details beforehand and must come through Use unchanged.
        QCOMPARE(f.details.Sd, std::optional<double>(214.0));
        QCOMPARE(f.details.Xmax, std::optional<double>(6.0));
        // The details window is opened after Use, so it has to show the new values from the start.
        Control<QAction>(*f.window, QStringLiteral("Driver_Details")).trigger();
        QCOMPARE(Control<QLineEdit>(*f.window, QStringLiteral("Re_text")).text(),
                 QStringLiteral("6.2"));
        QCOMPARE(Control<QLineEdit>(*f.window, QStringLiteral("Bl_text")).text(),
                 QStringLiteral("9.669"));
    }

    // A file that gives no measurement is named with the reason; a refused field is
    // named; either way the results are cleared and Use does nothing.
    void RefusalsNameTheFileOrTheField() {
        QTemporaryDir dir;
        const QString flat = dir.filePath(QStringLiteral("flat.zma"));
        const QString bad = dir.filePath(QStringLiteral("bad.zma"));
        {
            QFile file(flat);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Forty rows a quarter octave apart run from 10 Hz to 10 · 2^(39/4), about 8611 Hz,
            // all at 6.2 ohms. The file is readable and long enough, but has no peak to take as a
            // resonance.
            for (int k = 0; k < 40; ++k) {
                file.write(QByteArray::number(10.0 * std::pow(2.0, k / 4.0)) + " 6.2\n");
            }
            QFile other(bad);
            QVERIFY(other.open(QIODevice::WriteOnly));
            other.write("10 6\n20 x\n");
        }
        // The texts in says must all occur in the message; focus is the object name of the field
        // where the user is left to correct the input.
        struct Case {
            QString freeAir;
            QString re;
            bool second;
            QString secondFile;
            QStringList says;
            const char* focus;
        };
        const QList<Case> cases = {
            {flat, "", false, "", {flat, "holds no resonance"}, "Free_Air_text"},
            {bad, "", false, "", {bad, "line 2: "}, "Free_Air_text"},
            {DataFile("worked_free.zma"),
             "",
             true,
             flat,
             {flat, "holds no resonance"},
             "Second_File_text"},
            {DataFile("worked_free.zma"),
             "0",
             false,
             "",
             {"Re must be greater than 0."},
             "Measure_Re_text"},
            {"", "", false, "", {"Enter or choose the free-air impedance file."}, "Free_Air_text"},
        };
        for (const Case& c : cases) {
            MainWindowFixture f;
            MeasureWindow& window = OpenMeasure(f);
            // A good measurement comes first, so that the empty results checked below were cleared
            // by the refusal and were not simply never filled.
            Type(window, "Free_Air_text", DataFile("worked_free.zma"));
            QVERIFY(window.Measure());
            Type(window, "Free_Air_text", c.freeAir);
            Type(window, "Measure_Re_text", c.re);
            if (c.second) {
                // The helper enters a good second file, which the next line replaces; kind and
                // mass stay valid, so the file is the one thing to refuse.
                ChooseAddedMass(window);
                Type(window, "Second_File_text", c.secondFile);
            }
            QVERIFY(!window.Measure());
            QCOMPARE(f.boxes.size(), 1);
            for (const QString& part : c.says) {
                QVERIFY2(f.boxes.first().text.contains(part), qPrintable(f.boxes.first().text));
            }
            QCOMPARE(Cell(window, "fs (Hz)", 1), QStringLiteral("–"));
            QVERIFY(!window.Result().has_value());
            QVERIFY(!Control<QPushButton>(window, QStringLiteral("Use_button")).isEnabled());
            // QWidget::focusWidget gives the child last focused within this window, even if the
            // window itself is not the active one.
            QCOMPARE(window.focusWidget()->objectName(), QLatin1String(c.focus));
        }
    }

    void BrowseFillsTheFileFields() {
        MainWindowFixture f;
        MeasureWindow& window = OpenMeasure(f);
        f.services.chosenFile = DataFile("worked_free.zma");
        Control<QPushButton>(window, QStringLiteral("Free_Air_Browse")).click();
        QCOMPARE(Control<QLineEdit>(window, QStringLiteral("Free_Air_text")).text(),
                 DataFile("worked_free.zma"));
        // No second curve is chosen at the start, so there is no file to browse for until the next
        // line picks a kind.
        QVERIFY(!Control<QPushButton>(window, QStringLiteral("Second_Browse")).isEnabled());
        Control<QComboBox>(window, QStringLiteral("Second_choice")).setCurrentIndex(2);
        QCOMPARE(Control<QLabel>(window, QStringLiteral("Second_Figure_label")).text(),
                 QStringLiteral("Box (&l)"));
        f.services.chosenFile = DataFile("worked_box20.zma");
        Control<QPushButton>(window, QStringLiteral("Second_Browse")).click();
        QCOMPARE(Control<QLineEdit>(window, QStringLiteral("Second_File_text")).text(),
                 DataFile("worked_box20.zma"));
        // An empty choice stands for a cancelled dialog, which must leave the file name already in
        // the field.
        f.services.chosenFile.clear();
        Control<QPushButton>(window, QStringLiteral("Second_Browse")).click();
        QCOMPARE(Control<QLineEdit>(window, QStringLiteral("Second_File_text")).text(),
                 DataFile("worked_box20.zma"));
    }
};

QTEST_MAIN(MeasureWindowTest)
#include "measure_window_test.moc"
