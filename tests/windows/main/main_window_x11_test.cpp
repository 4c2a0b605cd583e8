// The main window in a real X session with a window manager: the first focus and the
// Tab order, menus and message boxes opened from a field (no commit, the help line
// stays), the window manager's close button, and a screenshot checked at a few points.
#include <QApplication>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "platform/design_events.h"
#include "platform/messages.h"
#include "support/fake_services.h"
#include "support/find_control.h"
#include "windows/designer/designer_window.h"
#include "windows/filedialog/file_dialog.h"
#include "windows/main/main_window.h"

using vantor::core::DesignState;
using vantor::platform::Answer;
using vantor::platform::MessageRequest;
using vantor::testing::Control;
using vantor::windows::MainWindow;

Q_DECLARE_METATYPE(vantor::platform::Answer)

namespace {

const QString FreqHelp = QStringLiteral("Space Bar or Click to display Frequency Response Graphs");

struct Fixture {
    DesignState state;
    vantor::core::DriverDetails details;
    vantor::testing::FakeServices services;
    vantor::platform::DesignEvents events;
    std::unique_ptr<MainWindow> window;
    QList<MessageRequest>& boxes = services.boxes;
    int& beeps = services.beeps;

    // With `answer`, message boxes are answered without being shown.
    explicit Fixture(std::optional<Answer> answer = std::nullopt) {
        state.LineBreak = "\r\n";
        if (answer) {
            services.messageBox = [this, answer](QWidget*, const MessageRequest& request) {
                boxes << request;
                return *answer;
            };
        } else {
            services.ShowRealBoxes();
        }
        window = std::make_unique<MainWindow>(state, details, services, events, QString());
    }
    ~Fixture() { window.reset(); }

    bool Show() {
        window->show();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window.get());
    }
};

bool WaitForFocus(QWidget* widget) {
    return QTest::qWaitFor([widget] { return QApplication::focusWidget() == widget; }, 5000);
}

int XdoTool(const QStringList& arguments) {
    return QProcess::execute(QStringLiteral("xdotool"), arguments);
}

// True once the window manager itself counts the window as the active one (its key
// bindings act on that window).
bool WaitForWindowManagerFocus(const QWidget& window) {
    return QTest::qWaitFor(
        [&window] {
            QProcess xdotool;
            xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")});
            xdotool.waitForFinished(5000);
            return xdotool.readAllStandardOutput().trimmed().toULongLong() == window.winId();
        },
        5000);
}

// Counts the close requests a window receives.
class CloseCounter : public QObject {
public:
    explicit CloseCounter(QWidget* window) : QObject(window) { window->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Close) {
            ++count;
        }
        return false;
    }
};

// Presses Alt+F4, openbox's close key, until the window has been asked to close (the
// window manager may still be settling its focus after the windows of the test before).
bool CloseByWindowManager(QWidget& window) {
    auto* closes = new CloseCounter(&window);
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!WaitForWindowManagerFocus(window)) {
            continue;
        }
        XdoTool(
            {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("alt+F4")});
        if (QTest::qWaitFor([closes] { return closes->count > 0; }, 3000)) {
            return closes->count == 1;
        }
    }
    return false;
}

}  // namespace

class MainWindowX11Test : public QObject {
    Q_OBJECT

private slots:
    void FirstFocusAndTabOrder() {
        Fixture f;
        QVERIFY(f.Show());
        MainWindow& w = *f.window;
        QVERIFY(WaitForFocus(&Control<QPushButton>(w, "Freq")));
        QCOMPARE(Control<QLabel>(w, "Help_Line").text(), FreqHelp);
        const QList<QPair<QWidget*, QString>> round = {
            {&Control<QLineEdit>(w, "Model"), "Enter Model Number of Speaker"},
            {&Control<QLineEdit>(w, "Manuf"), "Enter Manufacturer's name"},
            {&Control<QLineEdit>(w, "Desc"),
             "Enter Description of Speaker i.e. Size, RMS Power ..."},
            {&Control<QLineEdit>(w, "Serial"), "Enter Speaker's serial number"},
            {&Control<QLineEdit>(w, "fs_text"),
             "Enter Speaker's free air resonance frequency in Hertz"},
            {&Control<QLineEdit>(w, "Qts_text"), "Enter Total Driver Q Factor"},
            {&Control<QLineEdit>(w, "Vas_text"),
             "Enter Compliance Equivalent Volume. 1 cu ft = 28.31 Ltrs "},
            {&Control<QPushButton>(w, "Freq"), FreqHelp},
        };
        for (const auto& [control, help] : round) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY2(WaitForFocus(control), qPrintable(control->objectName()));
            QCOMPARE(Control<QLabel>(w, "Help_Line").text(), help);
        }
        QTest::keyClick(&Control<QPushButton>(w, "Freq"), Qt::Key_Tab, Qt::ShiftModifier);
        QVERIFY(WaitForFocus(&Control<QLineEdit>(w, "Vas_text")));
        // Leaving the parameter fields committed them: empty fields now read 0.
        QCOMPARE(Control<QLineEdit>(w, "fs_text").text(), QStringLiteral("0"));
    }

    // A menu opened from a field, closed again or used for a message box: the field is
    // not left, so nothing is trimmed or committed and its help line stays.
    void MenuFromFieldIsNoLeaving_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("how");
        for (const char* how : {"Alt+F", "click on File", "Help > Glossary"}) {
            QTest::newRow(QByteArray("fs_text, ") + how) << "fs_text"
                                                         << ".5" << how;
            QTest::newRow(QByteArray("Model, ") + how) << "Model"
                                                       << "   ABC" << how;
        }
    }
    void MenuFromFieldIsNoLeaving() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, how);
        Fixture f;
        QVERIFY(f.Show());
        MainWindow& w = *f.window;
        auto* edit = w.findChild<QLineEdit*>(field);
        edit->setFocus();
        QVERIFY(WaitForFocus(edit));
        QTest::keyClicks(edit, text);
        const QString help = Control<QLabel>(w, "Help_Line").text();
        QMenuBar* bar = w.menuBar();
        if (how == "Alt+F") {
            QTest::keyClick(edit, Qt::Key_F, Qt::AltModifier);
            QTRY_VERIFY(Control<QMenu>(w, "MNU_File").isVisible());
            QTest::keyClick(&Control<QMenu>(w, "MNU_File"), Qt::Key_Escape);
        } else if (how == "click on File") {
            QTest::mouseClick(
                bar, Qt::LeftButton, {},
                bar->actionGeometry(Control<QMenu>(w, "MNU_File").menuAction()).center());
            QTRY_VERIFY(Control<QMenu>(w, "MNU_File").isVisible());
            QTest::keyClick(&Control<QMenu>(w, "MNU_File"), Qt::Key_Escape);
        } else {
            // The real box, closed with Escape once it is up.
            QTimer::singleShot(0, [] {
                QTRY_VERIFY(QApplication::activeModalWidget() != nullptr);
                QTRY_VERIFY(QApplication::activeModalWidget()->isActiveWindow());
                QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape);
            });
            QTest::keyClick(edit, Qt::Key_H, Qt::AltModifier);
            QTRY_VERIFY(Control<QMenu>(w, "MNU_Help").isVisible());
            QTest::keyClick(&Control<QMenu>(w, "MNU_Help"), Qt::Key_G);
            QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        }
        QTRY_VERIFY(!Control<QMenu>(w, "MNU_File").isVisible() &&
                    !Control<QMenu>(w, "MNU_Help").isVisible());
        if (QApplication::focusWidget() == bar) {
            QTest::keyClick(bar, Qt::Key_Escape);
        }
        QVERIFY2(WaitForFocus(edit), QApplication::focusWidget()
                                         ? qPrintable(QApplication::focusWidget()->objectName())
                                         : "no focus");
        QCOMPARE(edit->text(), text);
        QCOMPARE(f.state.fs, 0.0f);
        QCOMPARE(Control<QLabel>(w, "Help_Line").text(), help);
        // Leaving the field now does what leaving does.
        QTest::keyClick(edit, Qt::Key_Tab);
        QVERIFY(edit->text() != text);
    }

    // Alt+R from a parameter field: the field is left, and so committed, before the
    // button's click opens the designer with the value.
    void AccessKeyOfFreqCommitsFirst() {
        Fixture f;
        QVERIFY(f.Show());
        MainWindow& w = *f.window;
        Control<QLineEdit>(w, "fs_text").setFocus();
        QVERIFY(WaitForFocus(&Control<QLineEdit>(w, "fs_text")));
        QTest::keyClicks(&Control<QLineEdit>(w, "fs_text"), QStringLiteral("30"));
        QTest::keyClick(&Control<QLineEdit>(w, "fs_text"), Qt::Key_Tab);
        QVERIFY(WaitForFocus(&Control<QLineEdit>(w, "Qts_text")));
        QTest::keyClicks(&Control<QLineEdit>(w, "Qts_text"), QStringLiteral(".35"));
        QTest::keyClick(&Control<QLineEdit>(w, "Qts_text"), Qt::Key_Tab);
        QVERIFY(WaitForFocus(&Control<QLineEdit>(w, "Vas_text")));
        QTest::keyClicks(&Control<QLineEdit>(w, "Vas_text"), QStringLiteral("100"));
        QCOMPARE(f.state.Vas, 0.0f);
        QTest::keyClick(&Control<QLineEdit>(w, "Vas_text"), Qt::Key_R, Qt::AltModifier);
        QTRY_VERIFY(w.Designer() != nullptr && w.Designer()->isVisible());
        QCOMPARE(f.state.Vas, 100.0f);
        QCOMPARE(Control<QLineEdit>(w, "Qts_text").text(), QStringLiteral("0.35"));
        QCOMPARE(f.beeps, 0);
        QVERIFY(f.state.Vb(5) > 0.0f);
    }

    // The window manager's close (Alt+F4 in openbox) runs the exit check.
    void WindowManagerClose_data() {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("ends");
        QTest::newRow("nothing changed") << false << Answer::Cancel << true;
        QTest::newRow("Cancel") << true << Answer::Cancel << false;
        QTest::newRow("No") << true << Answer::No << true;
    }
    void WindowManagerClose() {
        QFETCH(bool, changed);
        QFETCH(Answer, answer);
        QFETCH(bool, ends);
        Fixture f(answer);
        QVERIFY(f.Show());
        if (changed) {
            Control<QLineEdit>(*f.window, "Serial").setText(QStringLiteral("S-1"));
        }
        QVERIFY(CloseByWindowManager(*f.window));
        if (ends) {
            QTRY_VERIFY(f.window->ProgramEnding());
            QTRY_VERIFY(!f.window->isVisible());
        } else {
            QTRY_COMPARE(f.boxes.size(), 1);
            QCoreApplication::processEvents();
            QVERIFY(f.window->isVisible());
            QVERIFY(!f.window->ProgramEnding());
            QCOMPARE(Control<QLineEdit>(*f.window, "Serial").text(), QStringLiteral("S-1"));
        }
        QCOMPARE(f.boxes.size(), changed ? 1 : 0);
        QCOMPARE(f.beeps, changed ? 1 : 0);
    }

    // The window manager minimises the modal file dialog (openbox offers it whatever the
    // window asks for, and takes the main window along): both come straight back, the
    // dialog on top, and the dialog can still be used.
    void MinimisedFileDialogComesBack() {
        Fixture f;
        QVERIFY(f.Show());
        bool back = false;
        bool mainBack = false;
        QTimer::singleShot(0, [&] {
            vantor::windows::FileDialog* form = nullptr;
            QTRY_VERIFY((form = qobject_cast<vantor::windows::FileDialog*>(
                             QApplication::activeModalWidget())) != nullptr);
            QTRY_VERIFY(form->isActiveWindow());
            XdoTool({QStringLiteral("windowminimize"), QString::number(form->winId())});
            // Minimised, then brought back by the program.
            QTest::qWait(500);
            back = QTest::qWaitFor(
                [form] {
                    return form->isVisible() && !form->isMinimized() && form->isActiveWindow();
                },
                5000);
            mainBack = !f.window->isMinimized();
            QImage shot = form->screen()->grabWindow(0).toImage();
            shot.save(QStringLiteral("minimised_dialog_back.png"));
            Control<QPushButton>(*form, "BTN_Cancel").click();
        });
        f.window->Open();
        QVERIFY(back);
        QVERIFY(mainBack);
        QVERIFY(f.state.FileDialogCancelled);
    }

    // The main window has no minimise button; a window manager that minimises it anyway
    // (openbox does, and there may be no task bar to bring it back) sees it come straight
    // back, in front and active.
    void MinimisedMainWindowComesBack() {
        Fixture f;
        QVERIFY(f.Show());
        QVERIFY(WaitForWindowManagerFocus(*f.window));
        XdoTool({QStringLiteral("windowminimize"), QString::number(f.window->winId())});
        QTest::qWait(500);
        QVERIFY(QTest::qWaitFor(
            [&f] {
                return f.window->isVisible() && !f.window->isMinimized() &&
                       f.window->isActiveWindow();
            },
            5000));
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"),
                    {QStringLiteral("-id"), QString::number(f.window->winId()),
                     QStringLiteral("WM_STATE")});
        QVERIFY(xprop.waitForFinished(5000));
        const QString state = QString::fromLocal8Bit(xprop.readAllStandardOutput());
        QVERIFY2(state.contains(QStringLiteral("Normal")), qPrintable(state));
    }

    // The window as the X server shows it, saved as main_window.png and checked at a
    // few points of the layout.
    void Screenshot() {
        Fixture f;
        QVERIFY(f.Show());
        MainWindow& w = *f.window;
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(WaitForFocus(&Control<QPushButton>(w, "Freq")));
        const QPoint origin =
            Control<vantor::platform::SSPanel>(w, "Panel3D1").pos();  // below the menu bar
        const QColor grey(192, 192, 192);
        const QColor cyan(0, 255, 255);
        // Grab until the server shows the painted window (the help line's text is the
        // last thing drawn at start-up).
        QImage shot;
        auto painted = [&] {
            shot = w.screen()->grabWindow(w.winId()).toImage();
            return shot.size() == w.size() &&
                   QColor(shot.pixel(origin + QPoint(136, 122))) == cyan &&
                   QColor(shot.pixel(origin + QPoint(20, 60))) == grey;
        };
        QVERIFY(QTest::qWaitFor(painted, 5000));
        QVERIFY(shot.save(QStringLiteral("main_window.png")));
        auto at = [&](int x, int y) { return QColor(shot.pixel(origin + QPoint(x, y))); };
        // The light grey background, inside the raised bevel of the full-window panel.
        QCOMPARE(at(20, 60), grey);
        QCOMPARE(at(590, 300), grey);
        QVERIFY(at(0, 0).lightness() > grey.lightness());
        QVERIFY(at(596, 312).lightness() < grey.lightness());
        // Model: its inset panel at (64,112) 145x21, the field 2 pixels inside it.
        QVERIFY(at(64, 112).lightness() < grey.lightness());
        QVERIFY(at(208, 132).lightness() > grey.lightness());
        QCOMPARE(at(65, 120), cyan);
        QCOMPARE(at(136, 122), cyan);
        QCOMPARE(at(63, 120), grey);
        // fs_text and Vas_text fields.
        QCOMPARE(at(86, 194), cyan);
        QCOMPARE(at(286, 194), cyan);
        // The title banner at (128,16) 369x41: raised bevel, grey, dark caption centred.
        QVERIFY(at(128, 16).lightness() > grey.lightness());
        QVERIFY(at(496, 56).lightness() < grey.lightness());
        QCOMPARE(at(135, 22), grey);
        int dark = 0;
        int left = 1000;
        int right = 0;
        for (int y = 19; y < 54; ++y) {
            for (int x = 131; x < 494; ++x) {
                if (at(x, y).lightness() < 80) {
                    ++dark;
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        QVERIFY(dark > 100);
        QVERIFY(qAbs((left + right) / 2 - (128 + 184)) <= 4);
    }
};

QTEST_MAIN(MainWindowX11Test)
#include "main_window_x11_test.moc"
