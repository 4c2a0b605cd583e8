// The start-up with the real main window: the command-line file is read (or refused)
// while the startup window is still up, the designer is created after the main window,
// and the main window appears only when the startup window is gone.
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>
#include <fstream>

#include "platform/design_events.h"
#include "platform/messages.h"
#include "platform/pointer.h"
#include "support/fake_services.h"
#include "support/find_control.h"
#include "windows/main/main_window.h"
#include "windows/startup/startup_window.h"

using vantor::testing::Control;
using vantor::windows::MainWindow;
using vantor::windows::StartupWindow;

namespace {

// What the main window looked like when it was shown.
class ShowWatcher : public QObject {
public:
    ShowWatcher(MainWindow* mainWindow, QPointer<StartupWindow> startup)
        : mainWindow_(mainWindow), startup_(std::move(startup)) {
        mainWindow->installEventFilter(this);
    }
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Show && !shown) {
            shown = true;
            startupGone = startup_.isNull();
            model = Control<QLineEdit>(*mainWindow_, "Model").text();
            subtitle = Control<vantor::windows::SubtitleLabel>(*mainWindow_, "Subtitle").text();
        }
        return false;
    }
    bool shown = false;
    bool startupGone = false;
    QString model;
    QString subtitle;

private:
    MainWindow* mainWindow_;
    QPointer<StartupWindow> startup_;
};

}  // namespace

class StartupMainTest : public QObject {
    Q_OBJECT

private slots:
    void commandLineFile_data();
    void commandLineFile();
};

void StartupMainTest::commandLineFile_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("subtitleNamesTheFile");
    QTest::addColumn<int>("messages");

    QTest::newRow("a speaker file, its name with a space") << "valid"
                                                           << "Woofer 12" << true << 0;
    QTest::newRow("no such file: read error") << "missing"
                                              << "" << false << 1;
    QTest::newRow("not a speaker file: rejected") << "invalid"
                                                  << "" << false << 1;
}

void StartupMainTest::commandLineFile() {
    QFETCH(QString, file);
    QFETCH(QString, model);
    QFETCH(bool, subtitleNamesTheFile);
    QFETCH(int, messages);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("my box.spk"));
    if (file == "valid") {
        vantor::core::DesignState written;
        vantor::core::DriverDetails writtenDetails;
        vantor::testing::FakeServices writerServices;
        vantor::platform::DesignEvents writerEvents;
        MainWindow writer(written, writtenDetails, writerServices, writerEvents, QString());
        Control<QLineEdit>(writer, "Model").setText(QStringLiteral("Woofer 12"));
        Control<QLineEdit>(writer, "fs_text").setText(QStringLiteral("27"));
        writer.fs_text_LostFocus();
        QVERIFY(writer.WriteSpeakerFile(path));
    } else if (file == "invalid") {
        std::ofstream(path.toStdString(), std::ios::binary) << "Not a speaker\r\n";
    }

    vantor::core::DesignState state;
    vantor::core::DriverDetails details;
    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<ShowWatcher> watcher;
    QPointer<StartupWindow> cprt;
    QStringList order;
    int ends = 0;
    int shownMessages = 0;
    bool messageWhileMainHidden = true;
    vantor::testing::FakeServices services;
    vantor::platform::DesignEvents events;
    services.messageBox = [&](QWidget*, const vantor::platform::MessageRequest&) {
        ++shownMessages;
        messageWhileMainHidden = messageWhileMainHidden && !cprt.isNull() &&
                                 (mainWindow == nullptr || !mainWindow->isVisible());
        return vantor::platform::Answer::Ok;
    };

    // The startup window's requests answered as the program answers them.
    cprt = new StartupWindow(state, services, path);
    QObject::connect(cprt.data(), &StartupWindow::endRequested, [&ends] { ++ends; });
    QObject::connect(cprt.data(), &StartupWindow::mainWindowRequested, [&] {
        mainWindow = std::make_unique<MainWindow>(state, details, services, events, path);
        vantor::platform::SetPointer(mainWindow.get(), vantor::platform::Pointer::Busy);
        order << QStringLiteral("main window");
        watcher = std::make_unique<ShowWatcher>(mainWindow.get(), cprt);
    });
    QObject::connect(cprt.data(), &StartupWindow::designerRequested, [&] {
        QVERIFY(mainWindow != nullptr);
        mainWindow->EnsureDesigner();
        order << QStringLiteral("designer");
    });
    QObject::connect(cprt.data(), &StartupWindow::finished, [&] {
        delete cprt.data();
        mainWindow->show();
        vantor::platform::SetPointer(mainWindow.get(), vantor::platform::Pointer::Default);
    });
    cprt->show();
    cprt->Timer2Tick();
    QCoreApplication::processEvents();

    QVERIFY(cprt.isNull());
    QCOMPARE(order, QStringList({"main window", "designer"}));
    QVERIFY(watcher->shown);
    QVERIFY(watcher->startupGone);
    QCOMPARE(watcher->model, model);
    QCOMPARE(watcher->subtitle, subtitleNamesTheFile ? "File '" + path + "'" : QString("New File"));
    QCOMPARE(shownMessages, messages);
    QVERIFY(messageWhileMainHidden);
    QCOMPARE(ends, 0);
    QVERIFY(mainWindow->isVisible());
}

QTEST_MAIN(StartupMainTest)
#include "startup_main_test.moc"
