// The startup window: layout, load sequence, buttons, timers, the About window from the
// icon, the compact form and the order of the open-designer sequence. Timers run with
// intervals the tests choose, or their handlers are called directly.
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include "platform/geometry.h"
#include "platform/messages.h"
#include "platform/pointer.h"
#include "platform/program_icons.h"
#include "support/fake_services.h"
#include "support/find_control.h"
#include "windows/about/about_box.h"
#include "windows/startup/startup_window.h"

using vantor::platform::GetPointer;
using vantor::platform::Pointer;
using vantor::platform::TwipsRect;
using vantor::testing::Control;
using vantor::windows::StartupIntervals;
using vantor::windows::StartupWindow;

namespace {

// What the startup window did with the program around it.
struct Record {
    int ends = 0;
    int abouts = 0;
    QStringList steps;
    QPointer<QWidget> mainWindow;
};

// Stands in for the program around the startup window: records what the window asks
// for instead of making the real windows. The main window is a plain widget owned by the
// test, made busy and shown as the program does; with `dismiss` the startup window is
// destroyed when it has finished, as the program lets it go. With `recordAbout` false the
// test answers the About request itself.
void ConnectRecording(StartupWindow* cprt, Record& record, std::unique_ptr<QWidget>& mainWindow,
                      bool dismiss = false, bool recordAbout = true) {
    QObject::connect(cprt, &StartupWindow::endRequested, cprt, [&record] { ++record.ends; });
    if (recordAbout) {
        QObject::connect(cprt, &StartupWindow::aboutRequested, cprt,
                         [&record] { ++record.abouts; });
    }
    QObject::connect(cprt, &StartupWindow::mainWindowRequested, cprt, [&record, &mainWindow] {
        record.steps << QStringLiteral("main window");
        mainWindow = std::make_unique<QWidget>();
        record.mainWindow = mainWindow.get();
        vantor::platform::SetPointer(mainWindow.get(), Pointer::Busy);
    });
    QObject::connect(cprt, &StartupWindow::designerRequested, cprt, [&record] {
        record.steps << (record.mainWindow != nullptr
                             ? QStringLiteral("designer after main window")
                             : QStringLiteral("designer without main window"));
    });
    QObject::connect(cprt, &StartupWindow::finished, cprt, [cprt, dismiss, &mainWindow] {
        if (dismiss) {
            delete cprt;
        }
        mainWindow->show();
        vantor::platform::SetPointer(mainWindow.get(), Pointer::Default);
    });
}

// Records, at the moment the main window is shown, whether the startup window is gone.
class ShowWatcher : public QObject {
public:
    ShowWatcher(QWidget* mainWindow, QPointer<StartupWindow> startup, QStringList& steps)
        : startup_(std::move(startup)), steps_(steps) {
        mainWindow->installEventFilter(this);
    }
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            steps_ << (startup_.isNull() ? QStringLiteral("shown, startup window gone")
                                         : QStringLiteral("shown, startup window still there"));
        }
        return false;
    }

private:
    QPointer<StartupWindow> startup_;
    QStringList& steps_;
};

// Lets the queued open-designer sequence run.
void LetEventsRun() {
    QCoreApplication::processEvents();
}

// Runs the events until a timer of `interval` ms started now has fired `periods` times:
// by then a window's timer of that interval that were still running would have fired as
// often, however slowly the machine runs. Fails after five seconds.
bool RunPeriods(int interval, int periods) {
    int fired = 0;
    QTimer probe;
    probe.setInterval(interval);
    QObject::connect(&probe, &QTimer::timeout, [&fired] { ++fired; });
    probe.start();
    return QTest::qWaitFor([&fired, periods] { return fired >= periods; }, 5000);
}

}  // namespace

class StartupWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init() { beeps_ = 0; }

    void layout();
    void loadSequence_data();
    void loadSequence();
    void focusOrder();
    void iconShowsTheFocusMark();
    void exitEndsTheProgram_data();
    void exitEndsTheProgram();
    void escapeDoesNothing();
    void crossoverOnlyBeeps();
    void autoExitAfterItsPeriod();
    void aboutStopsTheAutoExit_data();
    void aboutStopsTheAutoExit();
    void aboutLongerThanThePeriod();
    void realAboutBoxFromTheIcon();
    void openDesignerOrder_data();
    void openDesignerOrder();
    void compactFormProceedsByItself();
    void compactFormIgnoresTheHiddenButtons();
    void compactFormWaitsForTheAboutWindow();
    void iconsAfterTheFirstPaint_data();
    void iconsAfterTheFirstPaint();
    void pictureIsTheIconsRender_data();
    void pictureIsTheIconsRender();

private:
    vantor::testing::FakeServices services_;
    int& beeps_ = services_.beeps;
};

void StartupWindowTest::layout() {
    vantor::core::DesignState state;
    Record record;
    std::unique_ptr<QWidget> mainWindow;
    auto* cprt = new StartupWindow(state, services_, QString());
    std::unique_ptr<StartupWindow> owner(cprt);
    ConnectRecording(cprt, record, mainWindow);

    QVERIFY(cprt->windowFlags().testFlag(Qt::FramelessWindowHint));
    const struct {
        QWidget* control;
        QRect twips;
        QString text;
        double points;
    } controls[] = {
        {&Control<vantor::platform::SSPanel>(*cprt, "Panel3D1"),
         TwipsRect(0, 0, 6975, 6615),
         {},
         0},
        {&Control<vantor::platform::SSPanel>(*cprt, "Panel3D2"),
         TwipsRect(1080, 300, 4695, 1095),
         {},
         39.75},
        {&Control<QLabel>(*cprt, "Label5"), TwipsRect(360, 1680, 6255, 375),
         Control<QLabel>(*cprt, "Label5").text(), 12},
        {&Control<QLabel>(*cprt, "Picture1"), TwipsRect(3180, 2280, 630, 525), {}, 0},
        {&Control<QLabel>(*cprt, "VersionString"), TwipsRect(840, 3000, 5175, 375),
         "Version 2.0 for Windows", 12},
        {&Control<QLabel>(*cprt, "Label2"), TwipsRect(960, 3480, 5175, 375),
         Control<QLabel>(*cprt, "Label2").text(), 12},
        {&Control<QLabel>(*cprt, "Label3"), TwipsRect(960, 3840, 5175, 375),
         Control<QLabel>(*cprt, "Label3").text(), 12},
        {&Control<QLabel>(*cprt, "Label4"), TwipsRect(960, 4200, 5175, 375),
         Control<QLabel>(*cprt, "Label4").text(), 12},
        {&Control<QPushButton>(*cprt, "CabinetDesign"), TwipsRect(480, 4920, 2895, 375),
         "&Box and Port Designer", 9},
        {&Control<QPushButton>(*cprt, "CrossoverDesign"), TwipsRect(3720, 4920, 2895, 375),
         "&Crossover Designer", 9},
        {&Control<QPushButton>(*cprt, "ExitProg"), TwipsRect(2280, 5640, 2175, 615), "E&xit", 9},
    };
    for (const auto& c : controls) {
        QCOMPARE(c.control->geometry(), c.twips);
        if (auto* label = qobject_cast<QLabel*>(c.control); label != nullptr && c.points > 0) {
            QVERIFY2(!label->text().isEmpty(), qPrintable(label->objectName()));
            QCOMPARE(label->text(), c.text);
            QCOMPARE(label->palette().color(QPalette::Window), QColor(192, 192, 192));
        }
        if (auto* button = qobject_cast<QPushButton*>(c.control); button != nullptr) {
            QCOMPARE(button->text(), c.text);
        }
        if (c.points > 0) {
            const QFont font =
                c.control == &Control<vantor::platform::SSPanel>(*cprt, "Panel3D2")
                    ? Control<vantor::platform::SSPanel>(*cprt, "Panel3D2").CaptionFont()
                    : c.control->font();
            QCOMPARE(font.family(), QString("Arial"));
            QCOMPARE(font.pointSizeF(), c.points);
            QVERIFY(font.bold());
        }
    }
    QCOMPARE(Control<QLabel>(*cprt, "Label5").alignment() & Qt::AlignHorizontal_Mask,
             Qt::AlignLeft);
    QCOMPARE(Control<QLabel>(*cprt, "VersionString").alignment() & Qt::AlignHorizontal_Mask,
             Qt::AlignHCenter);
    QCOMPARE(Control<vantor::platform::SSPanel>(*cprt, "Panel3D2").Caption(), QString("Vantor"));
    QCOMPARE(Control<vantor::platform::SSPanel>(*cprt, "Panel3D2").Fill(), QColor(0, 255, 255));
    QCOMPARE(Control<vantor::platform::SSPanel>(*cprt, "Panel3D1").Fill(), QColor(192, 192, 192));
    QCOMPARE(Control<vantor::platform::SSPanel>(*cprt, "Panel3D1").BevelWidth(), 3);
    QCOMPARE(Control<vantor::platform::SSPanel>(*cprt, "Panel3D2").BevelWidth(), 4);
    QVERIFY(Control<QPushButton>(*cprt, "ExitProg").isDefault());
    QVERIFY(!Control<QPushButton>(*cprt, "CabinetDesign").isDefault());
    QCOMPARE(Control<QLabel>(*cprt, "Picture1").pixmap().size(), QSize(32, 32));
}

void StartupWindowTest::loadSequence_data() {
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<bool>("compact");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("height");

    QTest::newRow("no command line: full title screen") << QString() << false << 1170 << 6615;
    QTest::newRow("a file: compact form") << "/tmp/box.spk" << true << 2000 << 4630;
    QTest::newRow("anything at all: compact form") << "no such file" << true << 2000 << 4630;
}

void StartupWindowTest::loadSequence() {
    QFETCH(QString, commandLine);
    QFETCH(bool, compact);
    QFETCH(int, top);
    QFETCH(int, height);

    vantor::core::DesignState state;
    Record record;
    std::unique_ptr<QWidget> mainWindow;
    std::unique_ptr<StartupWindow> cprt(new StartupWindow(state, services_, commandLine));
    ConnectRecording(cprt.get(), record, mainWindow);

    QCOMPARE(QString::fromStdString(state.LineBreak), QString("\r\n"));
    QCOMPARE(cprt->windowTitle(), QString("Vantor"));
    QCOMPARE(Control<QLabel>(*cprt, "VersionString").text(), QString("Version 2.0 for Windows"));
    QCOMPARE(cprt->Compact(), compact);

    const QPoint origin = QGuiApplication::primaryScreen()->geometry().topLeft();
    QCOMPARE(cprt->geometry(), TwipsRect(2550, top, 6960, height).translated(origin));
    QCOMPARE(Control<vantor::platform::SSPanel>(*cprt, "Panel3D1").height(),
             TwipsRect(0, 0, 0, height).height());

    QVERIFY(Control<QTimer>(*cprt, "Timer1").isActive());
    QCOMPARE(Control<QTimer>(*cprt, "Timer1").interval(), 15000);
    QCOMPARE(Control<QTimer>(*cprt, "Timer2").isActive(), compact);
    QCOMPARE(Control<QTimer>(*cprt, "Timer2").interval(), 1500);
    QCOMPARE(GetPointer(cprt.get()), compact ? Pointer::Busy : Pointer::Default);
    // The compact form hides nothing: the buttons are merely out of sight.
    for (QPushButton* button : {&Control<QPushButton>(*cprt, "CabinetDesign"),
                                &Control<QPushButton>(*cprt, "CrossoverDesign"),
                                &Control<QPushButton>(*cprt, "ExitProg")}) {
        QVERIFY(!button->isHidden());
        QVERIFY(button->isEnabled());
        QCOMPARE(button->geometry().top() >= cprt->height(), compact);
    }
    QCOMPARE(record.ends, 0);
    QVERIFY(record.steps.isEmpty());
}

void StartupWindowTest::focusOrder() {
    vantor::core::DesignState state;
    Record record;
    std::unique_ptr<QWidget> mainWindow;
    std::unique_ptr<StartupWindow> cprt(new StartupWindow(state, services_, QString()));
    ConnectRecording(cprt.get(), record, mainWindow);
    cprt->show();
    QVERIFY(QTest::qWaitForWindowActive(cprt.get()));
    QCOMPARE(QApplication::focusWidget(), &Control<QLabel>(*cprt, "Picture1"));
    const QList<QWidget*> order{
        &Control<QPushButton>(*cprt, "CabinetDesign"), &Control<QPushButton>(*cprt, "ExitProg"),
        &Control<QPushButton>(*cprt, "CrossoverDesign"), &Control<QLabel>(*cprt, "Picture1")};
    for (QWidget* next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
}

// The icon has the focus from the start: a mark shows it, also without a Tab first.
void StartupWindowTest::iconShowsTheFocusMark() {
    vantor::core::DesignState state;
    Record record;
    std::unique_ptr<QWidget> mainWindow;
    std::unique_ptr<StartupWindow> cprt(new StartupWindow(state, services_, QString()));
    ConnectRecording(cprt.get(), record, mainWindow);
    cprt->show();
    QVERIFY(QTest::qWaitForWindowActive(cprt.get()));
    QCOMPARE(QApplication::focusWidget(), &Control<QLabel>(*cprt, "Picture1"));
    // Dark pixels on the top row of the picture, above the icon.
    const auto markedPixels = [&cprt] {
        const QImage picture = Control<QLabel>(*cprt, "Picture1").grab().toImage();
        int dark = 0;
        for (int x = 0; x < picture.width(); ++x) {
            dark += qGray(picture.pixel(x, 0)) < 64 ? 1 : 0;
        }
        return dark;
    };
    QVERIFY2(markedPixels() >= 8, "no focus mark on the icon");
    QTest::keyClick(&Control<QLabel>(*cprt, "Picture1"), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), &Control<QPushButton>(*cprt, "CabinetDesign"));
    QCOMPARE(markedPixels(), 0);
    QCOMPARE(Control<QLabel>(*cprt, "Picture1").pixmap().size(), QSize(32, 32));
}

void StartupWindowTest::exitEndsTheProgram_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("click on Exit") << "click";
    QTest::newRow("Enter on the title screen") << "Enter";
    QTest::newRow("closed by the window manager") << "close";
}

void StartupWindowTest::exitEndsTheProgram() {
    QFETCH(QString, how);
    vantor::core::DesignState state;
    Record record;
    std::unique_ptr<QWidget> mainWindow;
    std::unique_ptr<StartupWindow> cprt(new StartupWindow(state, services_, QString()));
    ConnectRecording(cprt.get(), record, mainWindow);
    cprt->show();
    QVERIFY(QTest::qWaitForWindowExposed(cprt.get()));
    if (how == "click") {
        QTest::mouseClick(&Control<QPushButton>(*cprt, "ExitProg"), Qt::LeftButton);
    } else if (how == "Enter") {
        QTest::keyClick(cprt.get(), Qt::Key_Return);
    } else {
        cprt->close();
    }
    QCOMPARE(record.ends, 1);
    QVERIFY(!Control<QTimer>(*cprt, "Timer1").isActive());
    QVERIFY(record.steps.isEmpty());
}

void StartupWindowTest::escapeDoesNothing() {
    vantor::core::DesignState state;
    Record record;
    std::unique_ptr<QWidget> mainWindow;
    std::unique_ptr<StartupWindow> cprt(new StartupWindow(state, services_, QString()));
    ConnectRecording(cprt.get(), record, mainWindow);
    cprt->show();
    QVERIFY(QTest::qWaitForWindowExposed(cprt.get()));
    QTest::keyClick(cprt.get(), Qt::Key_Escape);
    QVERIFY(cprt->isVisible());
    QCOMPARE(record.ends, 0);
    QVERIFY(Control<QTimer>(*cprt, "Timer1").isActive());
}

void StartupWindowTest::crossoverOnlyBeeps() {
    vantor::core::DesignState state;
    Record record;
    std::unique_ptr<QWidget> mainWindow;
    std::unique_ptr<StartupWindow> cprt(new StartupWindow(state, services_, QString()));
    ConnectRecording(cprt.get(), record, mainWindow);
    // Some of the period passes first, so that a restarted timer would show.
    QTRY_VERIFY(Control<QTimer>(*cprt, "Timer1").remainingTime() <= 14800);
    for (int i = 1; i <= 3; ++i) {
        QTest::mouseClick(&Control<QPushButton>(*cprt, "CrossoverDesign"), Qt::LeftButton);
        QCOMPARE(beeps_, i);
    }
    // The same 15-second period goes on: the timer was not restarted.
    QVERIFY(Control<QTimer>(*cprt, "Timer1").isActive());
    QVERIFY(Control<QTimer>(*cprt, "Timer1").remainingTime() <= 14800);
    QCOMPARE(record.ends, 0);
    QCOMPARE(record.abouts, 0);
    QVERIFY(record.steps.isEmpty());
}

void StartupWindowTest::autoExitAfterItsPeriod() {
    vantor::core::DesignState state;
    Record record;
    std::unique_ptr<QWidget> mainWindow;
    StartupIntervals intervals;
    intervals.AutoExitInterval = 20;
    std::unique_ptr<StartupWindow> cprt(new StartupWindow(state, services_, QString(), intervals));
    ConnectRecording(cprt.get(), record, mainWindow);
    cprt->show();
    QTRY_COMPARE(record.ends, 1);
    QVERIFY(!Control<QTimer>(*cprt, "Timer1").isActive());
    QVERIFY(RunPeriods(20, 3));
    QCOMPARE(record.ends, 1);
}

void StartupWindowTest::aboutStopsTheAutoExit_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("click on the icon") << "click";
    QTest::newRow("double-click on the icon") << "double-click";
    QTest::newRow("Space on the focused icon") << "Space";
}

void StartupWindowTest::aboutStopsTheAutoExit() {
    QFETCH(QString, how);
    vantor::core::DesignState state;
    Record record;
    std::unique_ptr<QWidget> mainWindow;
    bool timerRanDuringAbout = true;
    std::unique_ptr<StartupWindow> cprt(new StartupWindow(state, services_, QString()));
    ConnectRecording(cprt.get(), record, mainWindow, false, false);
    QTimer* timer1 = &Control<QTimer>(*cprt, "Timer1");
    QObject::connect(cprt.get(), &StartupWindow::aboutRequested, [&] {
        ++record.abouts;
        timerRanDuringAbout = timer1->isActive();
    });

    auto* picture = &Control<QLabel>(*cprt, "Picture1");
    if (how == "double-click") {
        QTest::mouseDClick(picture, Qt::LeftButton);
    } else if (how == "Space") {
        cprt->show();
        QVERIFY(QTest::qWaitForWindowActive(cprt.get()));
        QCOMPARE(QApplication::focusWidget(), picture);
        QTest::keyClick(picture, Qt::Key_Space);
        // One key, one About window; Enter stays with the default button.
        QCOMPARE(record.abouts, 1);
    } else {
        QTest::mouseClick(picture, Qt::LeftButton);
    }
    QVERIFY(record.abouts >= 1);
    QVERIFY(!timerRanDuringAbout);
    // A fresh period: a new timer, with (nearly) the whole interval ahead.
    QVERIFY(timer1->isActive());
    QVERIFY(timer1->remainingTime() > 14000);
    QCOMPARE(record.ends, 0);
}

void StartupWindowTest::aboutLongerThanThePeriod() {
    vantor::core::DesignState state;
    Record record;
    std::unique_ptr<QWidget> mainWindow;
    StartupIntervals intervals;
    intervals.AutoExitInterval = 30;
    int endsDuringAbout = -1;
    std::unique_ptr<StartupWindow> cprt(new StartupWindow(state, services_, QString(), intervals));
    ConnectRecording(cprt.get(), record, mainWindow, false, false);
    QObject::connect(cprt.get(), &StartupWindow::aboutRequested, [&] {
        QVERIFY(RunPeriods(30, 4));  // four periods with the About window open
        endsDuringAbout = record.ends;
    });
    cprt->Picture1Click();
    QCOMPARE(endsDuringAbout, 0);
    QCOMPARE(record.ends, 0);  // not at once on closing
    QTRY_COMPARE(record.ends, 1);
}

void StartupWindowTest::realAboutBoxFromTheIcon() {
    vantor::core::DesignState state;
    Record record;
    std::unique_ptr<QWidget> mainWindow;
    std::unique_ptr<StartupWindow> cprt(new StartupWindow(state, services_, QString()));
    ConnectRecording(cprt.get(), record, mainWindow, false, false);
    // The real About window, as the program shows it.
    StartupWindow* startup = cprt.get();
    QObject::connect(startup, &StartupWindow::aboutRequested, startup, [&state, this, startup] {
        vantor::windows::ShowAboutBox(state, services_, startup);
    });
    cprt->show();
    QVERIFY(QTest::qWaitForWindowExposed(cprt.get()));

    QString seen;
    QTimer::singleShot(0, this, [&] {
        QWidget* about = QApplication::activeModalWidget();
        if (about == nullptr) {
            return;
        }
        seen = about->objectName();
        QVERIFY(!Control<QTimer>(*cprt, "Timer1").isActive());
        QTest::keyClick(about, Qt::Key_Escape);
    });
    QTest::mouseClick(&Control<QLabel>(*cprt, "Picture1"), Qt::LeftButton);
    QCOMPARE(seen, QString("AboutBox"));
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY(Control<QTimer>(*cprt, "Timer1").isActive());
}

void StartupWindowTest::openDesignerOrder_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Box and Port Designer button") << "button";
    QTest::newRow("auto-proceed timer") << "timer";
}

void StartupWindowTest::openDesignerOrder() {
    QFETCH(QString, how);
    vantor::core::DesignState state;
    Record record;
    std::unique_ptr<QWidget> mainWindow;
    QPointer<StartupWindow> cprt;
    std::unique_ptr<ShowWatcher> watcher;
    Pointer startupPointer = Pointer::Default;
    bool startupStillUp = false;
    bool autoExitStopped = false;
    const QString commandLine = how == "timer" ? QStringLiteral("box.spk") : QString();
    cprt = new StartupWindow(state, services_, commandLine);
    QObject::connect(cprt.data(), &StartupWindow::mainWindowRequested, [&] {
        // The startup window is still there, busy, and no longer counting down.
        startupStillUp = !cprt.isNull() && cprt->isVisible();
        startupPointer = GetPointer(cprt.data());
        autoExitStopped = !Control<QTimer>(*cprt, "Timer1").isActive() &&
                          !Control<QTimer>(*cprt, "Timer2").isActive();
    });
    ConnectRecording(cprt.data(), record, mainWindow, true);
    QObject::connect(cprt.data(), &StartupWindow::mainWindowRequested, [&] {
        watcher = std::make_unique<ShowWatcher>(mainWindow.get(), cprt, record.steps);
    });
    cprt->show();
    QVERIFY(QTest::qWaitForWindowActive(cprt.data()));

    if (how == "button") {
        QTest::mouseClick(&Control<QPushButton>(*cprt, "CabinetDesign"), Qt::LeftButton);
    } else {
        cprt->Timer2Tick();
    }
    LetEventsRun();

    QVERIFY(cprt.isNull());
    QCOMPARE(record.steps, QStringList({"main window", "designer after main window",
                                        "shown, startup window gone"}));
    QVERIFY(startupStillUp);
    QCOMPARE(startupPointer, Pointer::Busy);
    QVERIFY(autoExitStopped);
    QVERIFY(mainWindow->isVisible());
    QCOMPARE(GetPointer(mainWindow.get()), Pointer::Default);
    QCOMPARE(record.ends, 0);
}

void StartupWindowTest::compactFormProceedsByItself() {
    vantor::core::DesignState state;
    Record record;
    std::unique_ptr<QWidget> mainWindow;
    StartupIntervals intervals;
    intervals.AutoProceedInterval = 20;
    QPointer<StartupWindow> cprt =
        new StartupWindow(state, services_, QStringLiteral("box.spk"), intervals);
    ConnectRecording(cprt.data(), record, mainWindow, true);
    cprt->show();
    QTRY_VERIFY(cprt.isNull());
    QVERIFY(mainWindow != nullptr && mainWindow->isVisible());
    QCOMPARE(record.steps.size(), 2);
    QCOMPARE(record.ends, 0);
}

void StartupWindowTest::compactFormIgnoresTheHiddenButtons() {
    vantor::core::DesignState state;
    Record record;
    std::unique_ptr<QWidget> mainWindow;
    std::unique_ptr<StartupWindow> cprt(
        new StartupWindow(state, services_, QStringLiteral("box.spk")));
    ConnectRecording(cprt.get(), record, mainWindow);
    cprt->show();
    QVERIFY(QTest::qWaitForWindowActive(cprt.get()));
    QTest::keyClick(cprt.get(), Qt::Key_Return);
    QTest::keyClick(cprt.get(), Qt::Key_Enter, Qt::KeypadModifier);
    // Tab never reaches a button out of sight.
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), &Control<QLabel>(*cprt, "Picture1"));
    }
    QCOMPARE(record.ends, 0);
    QCOMPARE(beeps_, 0);
    QVERIFY(record.steps.isEmpty());
    QVERIFY(Control<QTimer>(*cprt, "Timer2").isActive());
}

void StartupWindowTest::compactFormWaitsForTheAboutWindow() {
    vantor::core::DesignState state;
    Record record;
    std::unique_ptr<QWidget> mainWindow;
    StartupIntervals intervals;
    intervals.AutoProceedInterval = 20;
    bool startupKeptDuringAbout = false;
    QStringList stepsDuringAbout{"not asked"};
    QPointer<StartupWindow> cprt =
        new StartupWindow(state, services_, QStringLiteral("box.spk"), intervals);
    ConnectRecording(cprt.data(), record, mainWindow, true, false);
    QObject::connect(cprt.data(), &StartupWindow::aboutRequested, [&] {
        // The 1.5-second timer's time comes with the About window open.
        QVERIFY(RunPeriods(20, 6));
        startupKeptDuringAbout = !cprt.isNull();
        stepsDuringAbout = record.steps;
    });
    cprt->show();
    QVERIFY(QTest::qWaitForWindowExposed(cprt.data()));
    cprt->Picture1Click();

    // Nothing went on while the About window was open; it goes on once it is closed.
    QVERIFY(startupKeptDuringAbout);
    QVERIFY(stepsDuringAbout.isEmpty());
    QVERIFY(!cprt.isNull());
    QVERIFY(!Control<QTimer>(*cprt, "Timer1").isActive());
    QVERIFY(!Control<QTimer>(*cprt, "Timer2").isActive());
    QTRY_VERIFY(cprt.isNull());
    QCOMPARE(record.steps, QStringList({"main window", "designer after main window"}));
    QVERIFY(mainWindow != nullptr && mainWindow->isVisible());
    QCOMPARE(record.ends, 0);
}

// Counts the paint events of one window's controls.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* window) : window_(window) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == window_) {
            ++paints;
        }
        return false;
    }
    int paints = 0;

private:
    QWidget* window_;
};

void StartupWindowTest::iconsAfterTheFirstPaint_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("steps");
    // Shown: the window icon and the program's work wait for the first picture.
    QTest::newRow("shown and painted") << "paint" << QStringList{"icons after a paint"};
    // Never painted (no display shows it): they come before the next window all the same.
    QTest::newRow("Box and Port Designer before any paint")
        << "designer"
        << QStringList{"icons before any paint", "main window", "designer after main window"};
    QTest::newRow("About window before any paint")
        << "about" << QStringList{"icons before any paint", "about"};
}

void StartupWindowTest::iconsAfterTheFirstPaint() {
    QFETCH(QString, how);
    QFETCH(QStringList, steps);
    vantor::core::DesignState state;
    Record record;
    std::unique_ptr<QWidget> mainWindow;
    std::unique_ptr<PaintCounter> counter;
    QIcon iconWhenAsked;
    std::unique_ptr<StartupWindow> cprt(new StartupWindow(state, services_, QString()));
    StartupWindow* window = cprt.get();
    ConnectRecording(window, record, mainWindow, false, false);
    QObject::connect(window, &StartupWindow::firstPainted, [&] {
        record.steps << (counter->paints > 0 ? QStringLiteral("icons after a paint")
                                             : QStringLiteral("icons before any paint"));
        iconWhenAsked = window->windowIcon();
    });
    QObject::connect(window, &StartupWindow::aboutRequested,
                     [&record] { record.steps << QStringLiteral("about"); });
    counter = std::make_unique<PaintCounter>(window);
    // The auto-exit timer runs from the creation of the window, icons or not.
    QVERIFY(Control<QTimer>(*cprt, "Timer1").isActive());

    if (how == "paint") {
        cprt->show();
        QVERIFY(QTest::qWaitForWindowExposed(cprt.get()));
        QTRY_COMPARE(record.steps, steps);
    } else {
        if (how == "designer") {
            cprt->OpenDesigner();
        } else {
            cprt->Picture1Click();
        }
        LetEventsRun();
        QCOMPARE(record.steps, steps);
    }
    // The window carries the program icon in all its sizes by the time the work runs.
    QCOMPARE(iconWhenAsked.availableSizes(),
             QList<QSize>({{16, 16}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}}));
    // Once only, whatever follows.
    if (how == "paint") {
        cprt->Picture1Click();
        cprt->update();
        LetEventsRun();
        QCOMPARE(record.steps, QStringList({"icons after a paint", "about"}));
    }
}

void StartupWindowTest::pictureIsTheIconsRender_data() {
    QTest::addColumn<double>("ratio");
    for (const double ratio : {1.0, 1.25, 1.5, 2.0, 3.0, 4.0}) {
        QTest::newRow(qPrintable(QString::number(ratio))) << ratio;
    }
}

void StartupWindowTest::pictureIsTheIconsRender() {
    // The title screen's picture is the icon's own render at the screen's ratio, read
    // alone where a render of that size exists.
    QFETCH(double, ratio);
    QIcon reference;
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        reference.addFile(QStringLiteral(":/icons/vantor/%1.png").arg(size), QSize(size, size));
    }
    const QPixmap expected = reference.pixmap(QSize(32, 32), ratio);
    const QPixmap picture = vantor::windows::ProgramPicture(ratio);
    QCOMPARE(picture.devicePixelRatio(), expected.devicePixelRatio());
    QCOMPARE(picture.deviceIndependentSize(), QSizeF(32, 32));
    QCOMPARE(picture.toImage().convertToFormat(QImage::Format_ARGB32),
             expected.toImage().convertToFormat(QImage::Format_ARGB32));
}

QTEST_MAIN(StartupWindowTest)
#include "startup_window_test.moc"
