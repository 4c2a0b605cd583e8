// The main window offscreen: its layout, menus, fields, help texts and exit check.
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <array>
#include <memory>
#include <utility>

#include "platform/design_events.h"
#include "platform/messages.h"
#include "platform/pointer.h"
#include "platform/ss_panel.h"
#include "support/fake_services.h"
#include "support/find_control.h"
#include "windows/designer/designer_window.h"
#include "windows/main/main_window.h"

using vantor::core::DesignState;
using vantor::platform::Answer;
using vantor::platform::Buttons;
using vantor::platform::Icon;
using vantor::platform::MessageRequest;
using vantor::platform::SSPanel;
using vantor::testing::Control;
using vantor::windows::MainWindow;

Q_DECLARE_METATYPE(vantor::platform::Answer)

namespace {

// A control by name; when it is missing, the test fails listing the names there are.
template <typename T = QWidget>
T* Find(QObject* root, const QString& name) {
    return &vantor::testing::Control<T>(root, name);
}

QRect Twips(int left, int top, int width, int height) {
    return QRect(qRound(left / 15.0), qRound(top / 15.0), qRound(width / 15.0),
                 qRound(height / 15.0));
}

const QString ExitText = QStringLiteral(
    "You are trying to exit without saving data !!\r\nWould you like to save your data ?");

// One main window on its own design state, with every beep counted and every message
// box answered.
struct Fixture {
    DesignState state;
    vantor::core::DriverDetails details;
    vantor::testing::FakeServices services;
    vantor::platform::DesignEvents events;
    std::unique_ptr<MainWindow> window;
    QList<MessageRequest>& boxes = services.boxes;
    Answer& answer = services.answer;
    int& beeps = services.beeps;

    explicit Fixture(const QString& commandLine = QString()) {
        state.LineBreak = "\r\n";
        answer = Answer::Ok;
        window = std::make_unique<MainWindow>(state, details, services, events, commandLine);
    }
    ~Fixture() { window.reset(); }

    bool Show() {
        window->show();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window.get());
    }

    QLineEdit* Field(const QString& name) { return Find<QLineEdit>(window.get(), name); }
};

bool Focus(QWidget* widget) {
    widget->setFocus(Qt::OtherFocusReason);
    return QApplication::focusWidget() == widget;
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void Layout_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<double>("points");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<int>("bevel");  // 0 no panel, 1 raised, 2 inset
        QTest::addColumn<int>("bevelWidth");
        const QColor grey(192, 192, 192);
        const QColor cyan(0, 255, 255);
        auto row = [](const char* name, const char* parent, QRect geometry, const char* caption,
                      double points, bool bold, QColor colour, int bevel, int bevelWidth) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(parent)
                                << geometry << QString::fromLatin1(caption) << points << bold
                                << colour << bevel << bevelWidth;
        };
        row("Panel3D2", "Panel3D1", Twips(1920, 240, 5535, 615), "Vantor 2.0", 13.5, true, grey, 1,
            3);
        row("Subtitle", "Panel3D1", Twips(2400, 960, 4275, 435), "New File", 9, true, grey, 0, 0);
        row("Label1", "Panel3D1", Twips(240, 1740, 735, 255), "Model :", 9, true, grey, 0, 0);
        row("Panel3D3", "Panel3D1", Twips(960, 1680, 2175, 315), "", 0, true, cyan, 2, 1);
        row("Model", "Panel3D3", Twips(30, 30, 2115, 255), "", 9, true, cyan, 0, 0);
        row("Label2", "Panel3D1", Twips(3480, 1740, 1335, 255), "Manufacturer :", 9, true, grey, 0,
            0);
        row("Panel3D4", "Panel3D1", Twips(4800, 1680, 3795, 315), "", 0, true, cyan, 2, 1);
        row("Manuf", "Panel3D4", Twips(30, 30, 3735, 255), "", 9, true, cyan, 0, 0);
        row("Label3", "Panel3D1", Twips(300, 2280, 615, 255), "Desc :", 9, true, grey, 0, 0);
        row("Panel3D5", "Panel3D1", Twips(960, 2220, 3675, 315), "", 0, true, cyan, 2, 1);
        row("Desc", "Panel3D5", Twips(30, 30, 3615, 255), "", 9, true, cyan, 0, 0);
        row("Label4", "Panel3D1", Twips(4860, 2280, 975, 255), "Serial No :", 9, true, grey, 0, 0);
        row("Panel3D6", "Panel3D1", Twips(5820, 2220, 2775, 315), "", 0, true, cyan, 2, 1);
        row("Serial", "Panel3D6", Twips(30, 30, 2715, 255), "", 9, true, cyan, 0, 0);
        row("Label6", "Panel3D1", Twips(660, 2820, 255, 255), "fs :", 9, true, grey, 0, 0);
        row("Panel3D7", "Panel3D1", Twips(960, 2760, 675, 310), "", 0, true, cyan, 2, 1);
        row("fs_text", "Panel3D7", Twips(30, 30, 615, 255), "", 9, true, cyan, 0, 0);
        row("Label7", "Panel3D1", Twips(1680, 2820, 255, 255), "Hz", 9, true, grey, 0, 0);
        row("Label8", "Panel3D1", Twips(2160, 2820, 465, 255), "Qts :", 9, true, grey, 0, 0);
        row("Panel3D8", "Panel3D1", Twips(2640, 2760, 675, 315), "", 0, true, cyan, 2, 1);
        row("Qts_text", "Panel3D8", Twips(30, 30, 615, 255), "", 9, true, cyan, 0, 0);
        row("Label9", "Panel3D1", Twips(3480, 2820, 465, 255), "Vas :", 9, true, grey, 0, 0);
        row("Panel3D9", "Panel3D1", Twips(3960, 2760, 675, 315), "", 0, true, cyan, 2, 1);
        row("Vas_text", "Panel3D9", Twips(30, 30, 615, 255), "", 9, true, cyan, 0, 0);
        row("Label10", "Panel3D1", Twips(4680, 2820, 465, 255), "Ltrs", 9, true, grey, 0, 0);
        row("Freq", "Panel3D1", Twips(3120, 3720, 2655, 375), "Frequency &Response Graphs", 9, true,
            QColor(), 0, 0);
        // Help_Line sizes itself to its text: only its place is fixed.
        row("Help_Line", "Panel3D1", Twips(120, 4320, 0, 0), "", 9, false, grey, 0, 0);
    }
    void Layout() {
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QRect, geometry);
        QFETCH(QString, caption);
        QFETCH(double, points);
        QFETCH(bool, bold);
        QFETCH(QColor, colour);
        QFETCH(int, bevel);
        QFETCH(int, bevelWidth);
        Fixture f;
        QWidget* control = Find(f.window.get(), name);
        QVERIFY(control != nullptr);
        QCOMPARE(control->parentWidget()->objectName(), parent);
        if (geometry.width() > 0) {
            QCOMPARE(control->geometry(), geometry);
        } else {
            QCOMPARE(control->pos(), geometry.topLeft());
        }
        if (auto* panel = qobject_cast<SSPanel*>(control)) {
            QCOMPARE(panel->Caption(), caption);
            QCOMPARE(panel->Fill(), colour);
            QCOMPARE(int(panel->GetBevel()) + 1, bevel);
            QCOMPARE(panel->BevelWidth(), bevelWidth);
            if (points > 0) {
                QCOMPARE(panel->CaptionFont().family(), QStringLiteral("Arial"));
                QCOMPARE(panel->CaptionFont().pointSizeF(), points);
                QCOMPARE(panel->CaptionFont().bold(), bold);
            }
            return;
        }
        QCOMPARE(bevel, 0);
        QCOMPARE(control->font().family(), QStringLiteral("Arial"));
        QCOMPARE(control->font().pointSizeF(), points);
        QCOMPARE(control->font().bold(), bold);
        if (auto* label = qobject_cast<QLabel*>(control)) {
            QCOMPARE(label->text(), caption);
            QCOMPARE(label->palette().color(QPalette::Window), colour);
            QVERIFY(label->autoFillBackground());
        } else if (auto* field = qobject_cast<QLineEdit*>(control)) {
            QCOMPARE(field->text(), caption);
            QVERIFY(!field->hasFrame());
            QCOMPARE(field->palette().color(QPalette::Base), colour);
            QCOMPARE(field->palette().color(QPalette::Text), QColor(Qt::black));
        } else if (auto* button = qobject_cast<QPushButton*>(control)) {
            QCOMPARE(button->text(), caption);
        } else {
            QFAIL("unexpected kind of control");
        }
    }

    void Window() {
        Fixture f;
        MainWindow& w = *f.window;
        QCOMPARE(w.objectName(), QStringLiteral("Cabinet1"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Vantor - Box and Port Designer"));
        QCOMPARE(w.font().pointSizeF(), 8.25);
        QCOMPARE(w.font().family(), QStringLiteral("MS Sans Serif"));
        // The background panel fills the window below the menu bar.
        auto* back = Find<SSPanel>(&w, QStringLiteral("Panel3D1"));
        QCOMPARE(back->parentWidget(), &w);
        QCOMPARE(back->Fill(), QColor(192, 192, 192));
        QCOMPARE(back->GetBevel(), SSPanel::Bevel::Raised);
        QCOMPARE(back->BevelWidth(), 2);
        QVERIFY(f.Show());
        QCOMPARE(back->geometry(), QRect(0, w.menuBar()->height(), 597, 313));
        QCOMPARE(w.size(), QSize(597, 313 + w.menuBar()->height()));
        // Fixed in size, with no maximise button.
        QCOMPARE(w.minimumSize(), w.maximumSize());
        QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(w.windowFlags() & Qt::WindowCloseButtonHint);
        QCOMPARE(w.palette().color(QPalette::Window), QColor(166, 202, 240));
        // The menu bar keeps the desktop's colours and font, not the window's.
        QCOMPARE(w.menuBar()->palette().color(QPalette::Window),
                 QApplication::palette(w.menuBar()).color(QPalette::Window));
        QCOMPARE(w.menuBar()->font().family(), QApplication::font(w.menuBar()).family());
    }

    void FocusOrder() {
        Fixture f;
        QStringList order;
        QWidget* start = Find(f.window.get(), QStringLiteral("Freq"));
        QWidget* w = start;
        do {
            if (w->focusPolicy() & Qt::TabFocus) {
                order << w->objectName();
            }
            w = w->nextInFocusChain();
        } while (w != start && order.size() < 20);
        QCOMPARE(order, QStringList({"Freq", "Model", "Manuf", "Desc", "Serial", "fs_text",
                                     "Qts_text", "Vas_text"}));
        QVERIFY(f.Show());
        QCOMPARE(QApplication::focusWidget(), start);
        QCOMPARE(Control<QLabel>(*f.window, "Help_Line").text(),
                 QStringLiteral("Space Bar or Click to display Frequency Response Graphs"));
    }

    void Menus_data() {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("shortcuts");
        QTest::newRow("File")
            << "MNU_File"
            << QStringList{"New_Speaker",       "Open_Speaker_File",    "Recent_Files", "sep1",
                           "Save_Speaker_File", "Save_Speaker_File_As", "sep2",         "Exit_prog"}
            << QStringList{"&New Speaker",
                           "&Open Speaker File ...",
                           "Recent &Files",
                           "",
                           "&Save Speaker File",
                           "Save Speaker File &As ...",
                           "",
                           "E&xit"}
            << QStringList{"", "", "", "", "F12", "", "", "Ctrl+X"};
        QTest::newRow("Driver") << "MNU_Driver"
                                << QStringList{"Driver_Details", "Driver_Library", "Driver_Measure"}
                                << QStringList{"&Details\u2026", "&Library\u2026",
                                               "&Measure From Impedance\u2026"}
                                << QStringList{"", "", ""};
        QTest::newRow("Help") << "MNU_Help" << QStringList{"Hint", "Glossary", "About"}
                              << QStringList{"&Hint", "&Glossary", "&About"}
                              << QStringList{"", "", ""};
    }
    void Menus() {
        QFETCH(QString, menu);
        QFETCH(QStringList, names);
        QFETCH(QStringList, captions);
        QFETCH(QStringList, shortcuts);
        Fixture f;
        QStringList barMenus;
        for (QAction* action : f.window->menuBar()->actions()) {
            barMenus << action->menu()->objectName() + "=" + action->text();
        }
        QCOMPARE(barMenus, QStringList({"MNU_File=&File", "MNU_Driver=&Driver", "MNU_Help=&Help"}));
        auto* m = Find<QMenu>(f.window.get(), menu);
        QVERIFY(m != nullptr);
        QStringList gotNames;
        QStringList gotCaptions;
        QStringList gotShortcuts;
        for (QAction* action : m->actions()) {
            gotNames << action->objectName();
            gotCaptions << action->text();
            gotShortcuts << action->shortcut().toString();
            QCOMPARE(action->isSeparator(), action->objectName().startsWith("sep"));
        }
        QCOMPARE(gotNames, names);
        QCOMPARE(gotCaptions, captions);
        QCOMPARE(gotShortcuts, shortcuts);
    }

    void HelpTexts_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        struct Term {
            const char* term;
            int spaces;
            const char* explanation;
        };
        const Term terms[] = {
            {"fb", 5, "Resonance frequency of Loudspeaker Cabinet"},
            {"fs", 5, "Free air resonance frequency of Speaker Driver in Hertz"},
            {"f3", 5, "Frequency at which response is -3dB relative to midrange"},
            {"Pd", 4, "Port Diameter"},
            {"Pl", 5, "Port Length"},
            {"Qts", 3, "Total Q of Speaker Driver"},
            {"Vb", 5, "Internal volume of Speaker Cabinet. 1 cu ft = 28.31 Ltrs"},
        };
        QString glossary;
        for (const Term& t : terms) {
            glossary += QString::fromLatin1(t.term) + QString(t.spaces, QLatin1Char(' ')) +
                        QString::fromLatin1(t.explanation) + QLatin1Char('\r');
        }
        QTest::newRow("glossary") << "Glossary"
                                  << "Glossary" << glossary;
        const QString hint = QString::fromUtf8(
            "The aim of Cabinet design is to come up with an acceptable\r"
            "frequency response in the smallest possible Cabinet volume.\r"
            "\r"
            "A response within a \xC2\xB1"
            "2dB band down to about 40 Hz is good.\r"
            "\r"
            "Choose a port with atleast 1/6th the Area of the Driver.\r"
            "A port length between 3-8 inch (7-20 cm) is OK.\r"
            "\r"
            "An fb of 0 is equivalent to a sealed enclosure.\r"
            "\r"
            "Keep atleast a 3 inch (7 cm) clearance between port end inside cabinet and nearest "
            "wadding");
        QTest::newRow("hint") << "Hint"
                              << "Cabinet Design Hint" << hint;
    }
    void HelpTexts() {
        QFETCH(QString, item);
        QFETCH(QString, title);
        QFETCH(QString, text);
        Fixture f;
        f.state.DataChanged = true;
        Find<QAction>(f.window.get(), item)->trigger();
        QCOMPARE(f.boxes.size(), 1);
        QCOMPARE(f.boxes[0].title, title);
        QCOMPARE(f.boxes[0].text, text);
        QCOMPARE(f.boxes[0].icon, Icon::Information);
        QCOMPARE(f.boxes[0].buttons, Buttons::Ok);
        QVERIFY(text.contains(QChar(0x00B1)) == (item == "Hint"));
        QVERIFY(f.state.DataChanged);
        f.state.DataChanged = false;
        Find<QAction>(f.window.get(), item)->trigger();
        QVERIFY(!f.state.DataChanged);
        QCOMPARE(f.beeps, 0);
    }

    void HelpLineOnFocus_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("help");
        QTest::newRow("Model") << "Model"
                               << "Enter Model Number of Speaker";
        QTest::newRow("Manuf") << "Manuf"
                               << "Enter Manufacturer's name";
        QTest::newRow("Desc") << "Desc"
                              << "Enter Description of Speaker i.e. Size, RMS Power ...";
        QTest::newRow("Serial") << "Serial"
                                << "Enter Speaker's serial number";
        QTest::newRow("fs_text") << "fs_text"
                                 << "Enter Speaker's free air resonance frequency in Hertz";
        QTest::newRow("Qts_text") << "Qts_text"
                                  << "Enter Total Driver Q Factor";
        QTest::newRow("Vas_text") << "Vas_text"
                                  << "Enter Compliance Equivalent Volume. 1 cu ft = 28.31 Ltrs ";
        QTest::newRow("Freq") << "Freq"
                              << "Space Bar or Click to display Frequency Response Graphs";
    }
    void HelpLineOnFocus() {
        QFETCH(QString, control);
        QFETCH(QString, help);
        Fixture f;
        QVERIFY(f.Show());
        QVERIFY(Focus(&Control<QLineEdit>(*f.window, "Model")));
        QVERIFY(Focus(Find(f.window.get(), control)));
        QLabel* line = &Control<QLabel>(*f.window, "Help_Line");
        QCOMPARE(line->text(), help);
        // The label is as wide as its text and stays in its place.
        QVERIFY(line->width() >= line->fontMetrics().horizontalAdvance(help));
        QVERIFY(line->width() <= line->fontMetrics().horizontalAdvance(help) + 10);
        QCOMPARE(line->pos(), QPoint(8, 288));
    }

    // Text typed (or put) into a field, then the field is left for a control that shows
    // no help of its own.
    void LeavingFields_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("left");
        QTest::addColumn<double>("stored");  // fs, Qts or Vas afterwards; NaN: identity field
        QTest::addColumn<bool>("helpKept");
        const double identity = qQNaN();
        const QString sixty = QString(60, QLatin1Char('d'));
        QTest::newRow("Model leading spaces") << "Model"
                                              << "   ABC"
                                              << "ABC" << identity << false;
        QTest::newRow("Model trailing spaces kept") << "Model"
                                                    << "  A B  "
                                                    << "A B  " << identity << false;
        QTest::newRow("Model tab is no space") << "Model"
                                               << "\tABC"
                                               << "\tABC" << identity << false;
        QTest::newRow("Model cut to 20") << "Model"
                                         << "123456789012345678901234"
                                         << "12345678901234567890" << identity << false;
        QTest::newRow("Model cut after trimming") << "Model"
                                                  << "    123456789012345678901234"
                                                  << "12345678901234567890" << identity << false;
        QTest::newRow("Model cut keeps whole characters")
            << "Model" << QString(19, QLatin1Char('a')) + QStringLiteral("\U0001F50Ab")
            << QString(19, QLatin1Char('a')) + QStringLiteral("\U0001F50A") << identity << false;
        QTest::newRow("Manuf cut to 50") << "Manuf" << sixty << sixty.left(50) << identity << false;
        QTest::newRow("Desc 60 characters") << "Desc"
                                            << " " + sixty << sixty.left(50) << identity << false;
        QTest::newRow("Serial cut to 35")
            << "Serial" << sixty << sixty.left(35) << identity << false;
        QTest::newRow("Serial empty") << "Serial"
                                      << ""
                                      << "" << identity << false;
        QTest::newRow("fs plain") << "fs_text"
                                  << "25.5"
                                  << "25.5" << 25.5 << true;
        QTest::newRow("fs second point") << "fs_text"
                                         << "12.5.3"
                                         << "12.5" << 12.5 << true;
        QTest::newRow("fs with unit") << "fs_text"
                                      << "40 Hz"
                                      << "40" << 40.0 << true;
        QTest::newRow("fs empty") << "fs_text"
                                  << ""
                                  << "0" << 0.0 << true;
        QTest::newRow("Qts point four") << "Qts_text"
                                        << ".4"
                                        << "0.4" << double(0.4f) << true;
        QTest::newRow("Qts point three eight") << "Qts_text"
                                               << ".38"
                                               << "0.38" << double(0.38f) << true;
        QTest::newRow("Qts comma") << "Qts_text"
                                   << "1,5"
                                   << "1" << 1.0 << true;
        QTest::newRow("Qts negative") << "Qts_text"
                                      << "-0.5"
                                      << "-.5" << -0.5 << true;
        QTest::newRow("Vas clamped") << "Vas_text"
                                     << "50000"
                                     << "32767" << 32767.0 << true;
        QTest::newRow("Vas half over") << "Vas_text"
                                       << "32767.5"
                                       << "32767" << 32767.0 << true;
        QTest::newRow("Vas letters") << "Vas_text"
                                     << "abc"
                                     << "0" << 0.0 << true;
        QTest::newRow("Vas spaces inside") << "Vas_text"
                                           << "1 2"
                                           << "12" << 12.0 << true;
    }
    void LeavingFields() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, left);
        QFETCH(double, stored);
        QFETCH(bool, helpKept);
        Fixture f;
        auto* elsewhere = new QLineEdit(&Control<vantor::platform::SSPanel>(*f.window, "Panel3D1"));
        elsewhere->move(400, 0);
        QVERIFY(f.Show());
        QLineEdit* edit = f.Field(field);
        QVERIFY(Focus(edit));
        const QString help = Control<QLabel>(*f.window, "Help_Line").text();
        QVERIFY(!help.isEmpty());
        edit->setText(text);
        QCOMPARE(edit->text(), text);
        QVERIFY(Focus(elsewhere));
        QCOMPARE(edit->text(), left);
        QCOMPARE(Control<QLabel>(*f.window, "Help_Line").text(), helpKept ? help : QString());
        const float value = field == "fs_text"    ? f.state.fs
                            : field == "Qts_text" ? f.state.Qts
                                                  : f.state.Vas;
        if (qIsNaN(stored)) {
            QCOMPARE(f.state.fs, 0.0f);
            QCOMPARE(f.state.Qts, 0.0f);
            QCOMPARE(f.state.Vas, 0.0f);
        } else {
            QCOMPARE(value, float(stored));
        }
        QCOMPARE(f.beeps, 0);
        QCOMPARE(f.boxes.size(), 0);
    }

    // An identity field that has been left shows the start of its text, also when the
    // text is wider than the field.
    void LeftIdentityFieldShowsItsStart_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("length");
        QTest::newRow("Model") << "Model" << 20;
        QTest::newRow("Manuf") << "Manuf" << 50;
        QTest::newRow("Desc") << "Desc" << 50;
        QTest::newRow("Serial") << "Serial" << 35;
    }
    void LeftIdentityFieldShowsItsStart() {
        QFETCH(QString, field);
        QFETCH(int, length);
        Fixture f;
        QVERIFY(f.Show());
        QLineEdit* edit = f.Field(field);
        QVERIFY(Focus(edit));
        const QString text =
            QStringLiteral("Start") + QString(length - 8, QLatin1Char('W')) + QStringLiteral("End");
        QTest::keyClicks(edit, text);
        QVERIFY(edit->fontMetrics().horizontalAdvance(text) > edit->width());
        QCOMPARE(edit->cursorPosition(), length);
        QVERIFY(Focus(&Control<QPushButton>(*f.window, "Freq")));
        QCOMPARE(edit->text(), text);
        QCOMPARE(edit->cursorPosition(), 0);
    }

    // The file caption names the file even when its path is too long for the label: the
    // middle of the path gives way. text() stays the whole caption.
    void SubtitleKeepsTheFileName_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("whole");
        QTest::newRow("short") << "/home/user/woofer.spk" << true;
        QTest::newRow("two lines") << "/home/user/speakers/2024/projects/woofer.spk" << true;
        QTest::newRow("long, no breaks")
            << "/home/user/" + QString(80, QLatin1Char('x')) + "/woofer.spk" << false;
        QTest::newRow("deep") << "/home/user/speakers/loudspeaker-designs-for-the-living-room/"
                                 "projects-of-the-year-2024/bass-reflex/woofer.spk"
                              << false;
    }
    void SubtitleKeepsTheFileName() {
        QFETCH(QString, path);
        QFETCH(bool, whole);
        Fixture f;
        QVERIFY(f.Show());
        f.state.CurrentFileName = path.toStdString();
        f.window->UpdateSubtitle();
        const QString caption = QStringLiteral("File '") + path + "'";
        QCOMPARE(Control<vantor::windows::SubtitleLabel>(*f.window, "Subtitle").text(), caption);
        const QString shown =
            Control<vantor::windows::SubtitleLabel>(*f.window, "Subtitle").ShownText();
        if (whole) {
            QCOMPARE(shown, caption);
            return;
        }
        QVERIFY2(shown.startsWith(QStringLiteral("File '/home/")), qPrintable(shown));
        QVERIFY2(shown.endsWith(QStringLiteral("/woofer.spk'")), qPrintable(shown));
        QVERIFY(shown.contains(QChar(0x2026)));
        QVERIFY(
            Control<vantor::windows::SubtitleLabel>(*f.window, "Subtitle")
                .fontMetrics()
                .horizontalAdvance(shown) <=
            Control<vantor::windows::SubtitleLabel>(*f.window, "Subtitle").contentsRect().width());
    }

    // The window offers what its layout lists: a title and a close button, no window
    // menu, no minimise or maximise button, a fixed size.
    void WindowFrame() {
        Fixture f;
        QVERIFY(f.Show());
        const Qt::WindowFlags flags = f.window->windowHandle()->flags();
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Window);
        QVERIFY(flags & Qt::WindowTitleHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(flags & Qt::CustomizeWindowHint);
        QVERIFY(!(flags & Qt::WindowSystemMenuHint));
        QVERIFY(!(flags & Qt::WindowMinMaxButtonsHint));
        QCOMPARE(f.window->minimumSize(), f.window->maximumSize());
    }

    void TextChangeMarksDesignChanged_data() {
        QTest::addColumn<QString>("field");
        for (const char* name :
             {"Model", "Manuf", "Desc", "Serial", "fs_text", "Qts_text", "Vas_text"}) {
            QTest::newRow(name) << QString::fromLatin1(name);
        }
    }
    void TextChangeMarksDesignChanged() {
        QFETCH(QString, field);
        Fixture f;
        QVERIFY(!f.state.DataChanged);
        f.Field(field)->setText(QStringLiteral("7"));
        QVERIFY(f.state.DataChanged);
        f.state.DataChanged = false;
        QTest::keyClick(f.Field(field), Qt::Key_Backspace);
        QVERIFY(f.state.DataChanged);
    }

    void KeysTyped_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("beeps");
        QTest::newRow("fs digits and points") << "fs_text"
                                              << "1.2.3"
                                              << "1.2.3" << 0;
        QTest::newRow("fs minus") << "fs_text"
                                  << "-4"
                                  << "4" << 1;
        QTest::newRow("fs comma") << "fs_text"
                                  << "1,5"
                                  << "15" << 1;
        QTest::newRow("fs space and letters") << "fs_text"
                                              << "4 Hz"
                                              << "4" << 3;
        QTest::newRow("Qts anything") << "Qts_text"
                                      << "-1,5 x"
                                      << "-1,5 x" << 0;
        QTest::newRow("Vas anything") << "Vas_text"
                                      << "abc-,"
                                      << "abc-," << 0;
        QTest::newRow("Model anything") << "Model"
                                        << "A-1, b"
                                        << "A-1, b" << 0;
    }
    void KeysTyped() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(int, beeps);
        Fixture f;
        QTest::keyClicks(f.Field(field), typed);
        QCOMPARE(f.Field(field)->text(), text);
        QCOMPARE(f.beeps, beeps);
    }

    void CtrlVRefusedInFs() {
        Fixture f;
        QVERIFY(f.Show());
        QApplication::clipboard()->setText(QStringLiteral("55"));
        QVERIFY(Focus(&Control<QLineEdit>(*f.window, "fs_text")));
        QTest::keyClick(&Control<QLineEdit>(*f.window, "fs_text"), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(Control<QLineEdit>(*f.window, "fs_text").text(), QString());
        QCOMPARE(f.beeps, 1);
        QVERIFY(Focus(&Control<QLineEdit>(*f.window, "Qts_text")));
        QTest::keyClick(&Control<QLineEdit>(*f.window, "Qts_text"), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(Control<QLineEdit>(*f.window, "Qts_text").text(), QStringLiteral("55"));
    }

    void StartUp() {
        DesignState state;
        vantor::core::DriverDetails details;
        state.DataChanged = true;
        state.CurrentFileName = "/tmp/old.spk";
        vantor::testing::FakeServices services;
        vantor::platform::DesignEvents events;
        MainWindow window(state, details, services, events, QString());
        QCOMPARE(state.CurrentFileName, std::string("Untitled"));
        QVERIFY(!state.DataChanged);
        QCOMPARE(Control<vantor::windows::SubtitleLabel>(window, "Subtitle").text(),
                 QStringLiteral("New File"));
        QCOMPARE(state.SelectedFileName, std::string());
        QVERIFY(window.Designer() == nullptr);
        auto* designer = window.EnsureDesigner();
        QVERIFY(designer != nullptr);
        QVERIFY(!designer->isVisible());
        QCOMPARE(window.EnsureDesigner(), designer);
    }

    // A command line naming no readable file: the path is taken whole, the reader
    // reports it, and the window starts as a new file.
    void StartUpWithUnreadableFile() {
        const QString path = QStringLiteral("/nonexistent dir/driver one.spk");
        Fixture f(path);
        QCOMPARE(f.state.SelectedFileName, path.toStdString());
        QCOMPARE(f.boxes.size(), 1);
        QCOMPARE(Control<vantor::windows::SubtitleLabel>(*f.window, "Subtitle").text(),
                 QStringLiteral("New File"));
        QCOMPARE(f.state.CurrentFileName, std::string("Untitled"));
        QVERIFY(!f.state.DataChanged);
    }

    // A zero fs, Qts or Vas: the focus goes into the last failing field of Vas, Qts, fs,
    // one beep, and the designer stays closed with nothing filled in.
    void OpeningRefusesZeroParameters_data() {
        QTest::addColumn<float>("fs");
        QTest::addColumn<float>("qts");
        QTest::addColumn<float>("vas");
        QTest::addColumn<QString>("focus");
        QTest::newRow("all zero") << 0.0f << 0.0f << 0.0f << "fs_text";
        QTest::newRow("only Vas zero") << 30.0f << 0.4f << 0.0f << "Vas_text";
        QTest::newRow("only Qts zero") << 30.0f << 0.0f << 50.0f << "Qts_text";
        QTest::newRow("only fs zero") << 0.0f << 0.4f << 50.0f << "fs_text";
        QTest::newRow("Qts and Vas zero") << 30.0f << 0.0f << 0.0f << "Qts_text";
        QTest::newRow("fs and Vas zero") << 0.0f << 0.4f << 0.0f << "fs_text";
    }
    void OpeningRefusesZeroParameters() {
        QFETCH(float, fs);
        QFETCH(float, qts);
        QFETCH(float, vas);
        QFETCH(QString, focus);
        Fixture f;
        QVERIFY(f.Show());
        f.Field("fs_text")->setText(QString::number(double(fs)));
        f.Field("Qts_text")->setText(QString::number(double(qts)));
        f.Field("Vas_text")->setText(QString::number(double(vas)));
        f.Field("Model")->setText("M");
        QVERIFY(Focus(f.Field("Model")));
        f.state.fs = fs;
        f.state.Qts = qts;
        f.state.Vas = vas;
        f.state.Vb(5) = 7;
        f.state.VbFocusCount = 5;
        f.state.DataChanged = true;

        f.window->OpenDesigner();
        QApplication::processEvents();

        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        QCOMPARE(f.beeps, 1);
        QCOMPARE(f.state.VbFocusCount, std::int16_t(0));
        QVERIFY(f.window->Designer() == nullptr);
        QCOMPARE(f.state.Vb(5), 7.0f);
        QVERIFY(f.state.DataChanged);
        QCOMPARE(vantor::platform::GetPointer(f.window.get()), vantor::platform::Pointer::Default);
    }

    void FreqOpensDesigner() {
        Fixture f;
        QVERIFY(f.Show());
        Control<QPushButton>(*f.window, "Freq").click();
        // Zero parameters: refused with one beep, the focus in fs_text.
        QCOMPARE(f.beeps, 1);
        QCOMPARE(QApplication::focusWidget(), &Control<QLineEdit>(*f.window, "fs_text"));
        QVERIFY(f.window->Designer() == nullptr || !f.window->Designer()->isVisible());
        // Values are committed on leaving their fields.
        for (auto [field, text] : {std::pair{&Control<QLineEdit>(*f.window, "fs_text"), "30"},
                                   std::pair{&Control<QLineEdit>(*f.window, "Qts_text"), "0.35"},
                                   std::pair{&Control<QLineEdit>(*f.window, "Vas_text"), "100"}}) {
            QVERIFY(Focus(field));
            field->setText(QString::fromLatin1(text));
        }
        QVERIFY(Focus(&Control<QPushButton>(*f.window, "Freq")));
        f.state.DataChanged = false;
        Control<QPushButton>(*f.window, "Freq").click();
        QVERIFY(f.window->Designer() != nullptr);
        QTRY_VERIFY(f.window->Designer()->isVisible());
        QCOMPARE(f.state.fs, 30.0f);
        QVERIFY(f.state.Vb(5) > 0.0f);
        QVERIFY(!f.state.DataChanged);
    }

    // The exit check from the menu, the window being closed and Ctrl+X in a field.
    void ExitCheck_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("ends");
        for (const char* how : {"menu", "close", "Ctrl+X in Model", "Ctrl+X in fs_text"}) {
            const QByteArray h(how);
            QTest::newRow(h + ", nothing changed") << QString(how) << false << Answer::Ok << true;
            QTest::newRow(h + ", No") << QString(how) << true << Answer::No << true;
            QTest::newRow(h + ", Cancel") << QString(how) << true << Answer::Cancel << false;
        }
    }
    void ExitCheck() {
        QFETCH(QString, how);
        QFETCH(bool, changed);
        QFETCH(Answer, answer);
        QFETCH(bool, ends);
        Fixture f;
        f.answer = answer;
        QVERIFY(f.Show());
        if (changed) {
            Control<QLineEdit>(*f.window, "Model").setText(QStringLiteral("  DRV-1"));
            Control<QLineEdit>(*f.window, "fs_text").setText(QStringLiteral("2"));
        }
        QVERIFY(f.state.DataChanged == changed);
        if (how == "menu") {
            Control<QAction>(*f.window, "Exit_prog").trigger();
        } else if (how == "close") {
            QCOMPARE(f.window->close(), ends);
        } else {
            QLineEdit* field = how.endsWith("Model") ? &Control<QLineEdit>(*f.window, "Model")
                                                     : &Control<QLineEdit>(*f.window, "fs_text");
            QVERIFY(Focus(field));
            field->selectAll();
            QTest::keyClick(field, Qt::Key_X, Qt::ControlModifier);
        }
        QCOMPARE(f.boxes.size(), changed ? 1 : 0);
        QCOMPARE(f.beeps, changed ? 1 : 0);
        if (changed) {
            QCOMPARE(f.boxes[0].title, QStringLiteral("Vantor"));
            QCOMPARE(f.boxes[0].text, ExitText);
            QCOMPARE(f.boxes[0].icon, Icon::Exclamation);
            QCOMPARE(f.boxes[0].buttons, Buttons::YesNoCancel);
        }
        QCOMPARE(f.window->ProgramEnding(), ends);
        QCOMPARE(f.window->isVisible(), !ends);
        if (!ends) {
            // Everything as it was, nothing cut, nothing committed.
            QCOMPARE(Control<QLineEdit>(*f.window, "Model").text(), QStringLiteral("  DRV-1"));
            QCOMPARE(Control<QLineEdit>(*f.window, "fs_text").text(), QStringLiteral("2"));
            QVERIFY(f.state.DataChanged);
            QCOMPARE(f.state.fs, 0.0f);
        }
    }

    // Yes saves first; the program ends only when the design was really written.
    void ExitWithSave_data() {
        QTest::addColumn<QString>("file");  // "" untitled, save dialog cancelled
        QTest::addColumn<bool>("ends");
        QTest::newRow("written") << "driver.spk" << true;
        QTest::newRow("write fails") << "missing-folder/driver.spk" << false;
        QTest::newRow("save dialog cancelled") << "" << false;
    }
    void ExitWithSave() {
        QFETCH(QString, file);
        QFETCH(bool, ends);
        QTemporaryDir dir;
        Fixture f;
        f.answer = Answer::Yes;
        QVERIFY(f.Show());
        Control<QLineEdit>(*f.window, "Model").setText(QStringLiteral("DRV-1"));
        const QString path = dir.filePath(file);
        if (!file.isEmpty()) {
            f.state.CurrentFileName = path.toStdString();
        } else {
            QTimer::singleShot(0, this, [] {
                QTRY_VERIFY(QApplication::activeModalWidget() != nullptr);
                QWidget* dialog = QApplication::activeModalWidget();
                QCOMPARE(dialog->windowTitle(), QStringLiteral("File Save As"));
                QTest::keyClick(dialog, Qt::Key_Escape);
            });
        }
        Control<QAction>(*f.window, "Exit_prog").trigger();
        QCOMPARE(f.window->ProgramEnding(), ends);
        QCOMPARE(f.window->isVisible(), !ends);
        QCOMPARE(QFile::exists(path) && !file.isEmpty(), ends);
        QCOMPARE(Control<QLineEdit>(*f.window, "Model").text(), QStringLiteral("DRV-1"));
        QCOMPARE(f.state.DataChanged, !ends);
        QCOMPARE(f.boxes[0].text, ExitText);
    }

    // Driver > Details opens the details window over the main window with the stored
    // details; a new speaker empties it, and an edit there marks the design changed.
    // Qts left empty follows from the details' Qes and Qms: the design uses it, the field
    // shows it in grey with four significant digits, a save writes it, and typing into
    // the field makes Qts given again.
    void DerivedQts() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("worked.spk"));
        {
            Fixture f;
            auto* elsewhere =
                new QLineEdit(&Control<vantor::platform::SSPanel>(*f.window, "Panel3D1"));
            elsewhere->move(400, 0);
            QVERIFY(f.Show());
            QLineEdit* fs = f.Field(QStringLiteral("fs_text"));
            QLineEdit* qts = f.Field(QStringLiteral("Qts_text"));
            QLineEdit* vas = f.Field(QStringLiteral("Vas_text"));
            for (const auto& [field, text] :
                 {std::pair{fs, QStringLiteral("30")}, std::pair{vas, QStringLiteral("50")},
                  std::pair{qts, QString()}}) {
                QVERIFY(Focus(field));
                field->setText(text);
                QVERIFY(Focus(elsewhere));
            }
            QCOMPARE(qts->text(), QStringLiteral("0"));
            QCOMPARE(f.state.Qts, 0.0f);
            f.details.Qes = 0.45;
            f.details.Qms = 4.0;
            f.state.DataChanged = false;
            QSignalSpy designChanged(&f.events, &vantor::platform::DesignEvents::DesignChanged);
            emit f.events.DetailsChanged();
            QCOMPARE(qts->text(), QString());
            QCOMPARE(qts->placeholderText(), QStringLiteral("0.4045"));
            QCOMPARE(qts->palette().color(QPalette::PlaceholderText), QColor(128, 128, 128));
            QCOMPARE(qts->toolTip(), QStringLiteral("Derived from Qes and Qms"));
            QCOMPARE(f.state.Qts, float(0.45 * 4.0 / 4.45));
            QCOMPARE(designChanged.count(), 1);
            QVERIFY(!f.state.DataChanged);
            QCOMPARE(f.window->DriverTexts().Qts_text, std::string("0.4045"));
            QCOMPARE(f.window->GivenBoxParameters(), (std::array<double, 3>{30.0, 0.0, 50.0}));
            // fs and Vas are given: black, no placeholder.
            QVERIFY(fs->placeholderText().isEmpty() && vas->placeholderText().isEmpty());
            // Leaving the field untouched keeps the derived value.
            QVERIFY(Focus(qts));
            QVERIFY(Focus(elsewhere));
            QCOMPARE(qts->text(), QString());
            QCOMPARE(f.state.Qts, float(0.45 * 4.0 / 4.45));
            // The designer opens with it.
            f.window->OpenDesigner();
            QCOMPARE(f.beeps, 0);
            QVERIFY(f.window->Designer()->isVisible());
            f.window->Designer()->hide();
            // A save writes the derived text into the Qts line.
            QVERIFY(f.window->WriteSpeakerFile(path));
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QList<QByteArray> lines = file.readAll().split('\n');
            QVERIFY(lines.size() > 7);
            QCOMPARE(lines.at(6).trimmed(), QByteArray("0.4045"));

            // Typed over, Qts is given again.
            QVERIFY(Focus(qts));
            qts->setText(QStringLiteral("0.38"));
            QVERIFY(Focus(elsewhere));
            QCOMPARE(f.state.Qts, 0.38f);
            QVERIFY(qts->placeholderText().isEmpty());
            QVERIFY(qts->toolTip().isEmpty());
            // Emptied again, it is derived again.
            QVERIFY(Focus(qts));
            qts->setText(QString());
            QVERIFY(Focus(elsewhere));
            QCOMPARE(qts->text(), QString());
            QCOMPARE(qts->placeholderText(), QStringLiteral("0.4045"));
            // What it came from gone, the design has no Qts.
            f.details.Qms.reset();
            emit f.events.DetailsChanged();
            QVERIFY(qts->placeholderText().isEmpty());
            QCOMPARE(f.state.Qts, 0.0f);
        }
        // The file read back holds a complete driver, Qts given.
        Fixture g(path);
        QCOMPARE(g.Field(QStringLiteral("Qts_text"))->text(), QStringLiteral("0.4045"));
        QVERIFY(g.Field(QStringLiteral("Qts_text"))->placeholderText().isEmpty());
        QCOMPARE(g.state.Qts, 0.4045f);
        QCOMPARE(g.details.Qms, std::optional<double>(4.0));
    }

    // The Driver Details window starts from fs, Qts and Vas as typed: a Qes below the Qts
    // derived from the old Qes is no Qes below a given Qts, and Qts follows the new one.
    void DetailsWindowStartsFromTheTypedParameters() {
        Fixture f;
        QVERIFY(f.Show());
        f.details.Qes = 0.45;
        f.details.Qms = 4.0;
        emit f.events.DetailsChanged();
        QCOMPARE(f.Field(QStringLiteral("Qts_text"))->placeholderText(), QStringLiteral("0.4045"));
        Control<QAction>(*f.window, "Driver_Details").trigger();
        auto* details = &Control<QDialog>(*f.window, "DriverDetails");
        details->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), details);
        QLineEdit& qes = Control<QLineEdit>(details, "Qes_text");
        QVERIFY(Focus(&qes));
        qes.selectAll();
        QTest::keyClicks(&qes, QStringLiteral("0.42"));
        QVERIFY(Focus(&Control<QPushButton>(details, "Close_Button")));
        QCOMPARE(qes.text(), QStringLiteral("0.42"));
        QCOMPARE(f.boxes.size(), 0);
        QCOMPARE(f.details.Qes, std::optional<double>(0.42));
        QCOMPARE(f.Field(QStringLiteral("Qts_text"))->placeholderText(), QStringLiteral("0.3801"));
        QCOMPARE(f.state.Qts, float(0.42 * 4.0 / 4.42));
    }

    // Without Qms, Mms, Cms or Rms nothing is derived into the design, even where the
    // first eight details would give a value: fs, Qts and Vas stay as typed.
    void NothingDerivedFromTheFirstDetails() {
        Fixture f;
        QVERIFY(f.Show());
        f.state.fs = 30.0f;
        f.state.Qts = 0.4f;
        f.details.Re = 6.2;
        f.details.Bl = 9.5;
        f.details.Sd = 214.0;
        f.details.Qes = 0.45;
        emit f.events.DetailsChanged();
        QCOMPARE(f.state.Vas, 0.0f);
        QVERIFY(f.Field(QStringLiteral("Vas_text"))->placeholderText().isEmpty());
    }

    void DriverDetailsOpensFromTheMenu() {
        Fixture f;
        f.state.Qts = 0.4f;
        f.details.Re = 6.2;
        f.details.Qes = 0.45;
        QVERIFY(f.Show());
        Control<QAction>(*f.window, "Driver_Details").trigger();
        auto* details = f.window->findChild<QDialog*>();
        QVERIFY(details != nullptr);
        QVERIFY(details->isVisible());
        QCOMPARE(details->windowTitle(), QStringLiteral("Driver Details"));
        QCOMPARE(Control<QLineEdit>(details, "Re_text").text(), QStringLiteral("6.2"));
        QCOMPARE(Control<QLineEdit>(details, "Qes_text").text(), QStringLiteral("0.45"));
        f.window->New();
        QVERIFY(!f.details.Re.has_value());
        QCOMPARE(Control<QLineEdit>(details, "Re_text").text(), QString());
        QVERIFY(!f.state.DataChanged);
        // The same window comes back the next time.
        Control<QAction>(*f.window, "Driver_Details").trigger();
        QCOMPARE(f.window->findChildren<QDialog*>().size(), 1);
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
