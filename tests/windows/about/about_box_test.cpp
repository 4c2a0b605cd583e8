// The About window: its information texts, what it reads from the system, its layout
// and the three ways of closing it.
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QtTest>
#include <fstream>
#include <iterator>

#include "platform/geometry.h"
#include "support/fake_services.h"
#include "support/find_control.h"
#include "windows/about/about_box.h"
#include "windows/about/system_info.h"

using vantor::testing::Control;
using vantor::windows::AboutBox;
using vantor::windows::CoprocessorFlag;
using vantor::windows::EnhancedModeFlag;
using vantor::windows::SystemInformation;

Q_DECLARE_METATYPE(std::uint32_t)
Q_DECLARE_METATYPE(std::uint64_t)

namespace {

const QString CrLf = QStringLiteral("\r\n");

std::string ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

class AboutBoxTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() {
        services_.systemInformation = vantor::platform::Services::System().systemInformation;
    }

    void infoTexts_data();
    void infoTexts();
    void meminfo_data();
    void meminfo();
    void cpuinfo_data();
    void cpuinfo();
    void runningSystem();
    void windowShowsTheInformation();
    void layout();
    void readsAnewOnEveryOpening();
    void closes_data();
    void closes();
    void comesBackWhenMinimised();

private:
    vantor::testing::FakeServices services_;
};

void AboutBoxTest::infoTexts_data() {
    QTest::addColumn<std::uint32_t>("flags");
    QTest::addColumn<std::uint64_t>("kilobytes");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("memory");
    QTest::addColumn<QString>("coprocessor");

    QTest::newRow("both bits, 1,048,576 KB: two separators")
        << (EnhancedModeFlag | CoprocessorFlag) << std::uint64_t{1048576} << "386 Enhanced Mode"
        << "1,048,576 KB"
        << "Present";
    QTest::newRow("no bits, 999 KB: no separator")
        << std::uint32_t{0} << std::uint64_t{999} << "Standard Mode"
        << "999 KB"
        << "None";
    QTest::newRow("mode bit only, 1,000 KB")
        << EnhancedModeFlag << std::uint64_t{1000} << "386 Enhanced Mode"
        << "1,000 KB"
        << "None";
    QTest::newRow("coprocessor bit only, nothing free")
        << CoprocessorFlag << std::uint64_t{0} << "Standard Mode"
        << "0 KB"
        << "Present";
    QTest::newRow("other bits are not read")
        << std::uint32_t{0xFBDF} << std::uint64_t{1} << "Standard Mode"
        << "1 KB"
        << "None";
    QTest::newRow("beyond 32 bits of bytes")
        << (EnhancedModeFlag | CoprocessorFlag) << std::uint64_t{67108864} << "386 Enhanced Mode"
        << "67,108,864 KB"
        << "Present";
}

void AboutBoxTest::infoTexts() {
    QFETCH(std::uint32_t, flags);
    QFETCH(std::uint64_t, kilobytes);
    QFETCH(QString, mode);
    QFETCH(QString, memory);
    QFETCH(QString, coprocessor);

    const auto texts = vantor::windows::InfoLabelTexts({flags, kilobytes}, CrLf);
    QCOMPARE(texts.names, mode + CrLf + "Free Memory:" + CrLf + "Math Co-processor:");
    QCOMPARE(texts.values, CrLf + memory + CrLf + coprocessor);
}

void AboutBoxTest::meminfo_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<std::uint64_t>("kilobytes");

    QTest::newRow("MemAvailable wins over MemFree")
        << QByteArray(
               "MemTotal:       16318480 kB\nMemFree:          512000 kB\n"
               "MemAvailable:   12345678 kB\nBuffers:          100 kB\n")
        << std::uint64_t{12345678};
    QTest::newRow("older kernel: MemFree")
        << QByteArray("MemTotal: 1000 kB\nMemFree: 250 kB\n") << std::uint64_t{250};
    QTest::newRow("last line without line feed")
        << QByteArray("MemFree: 1 kB\nMemAvailable: 777 kB") << std::uint64_t{777};
    QTest::newRow("a longer key is another key")
        << QByteArray("MemAvailableX: 5 kB\nMemFree: 6 kB\n") << std::uint64_t{6};
    QTest::newRow("unreadable file") << QByteArray() << std::uint64_t{0};
    QTest::newRow("no number") << QByteArray("MemAvailable: kB\n") << std::uint64_t{0};
}

void AboutBoxTest::meminfo() {
    QFETCH(QByteArray, text);
    QFETCH(std::uint64_t, kilobytes);
    QCOMPARE(vantor::windows::FreeKilobytesFromMeminfo(text.toStdString()), kilobytes);
}

void AboutBoxTest::cpuinfo_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("fpu");

    QTest::newRow("x86 with fpu") << QByteArray(
                                         "processor\t: 0\nflags\t\t: fpu vme de pse tsc msr\n")
                                  << true;
    QTest::newRow("x86 without fpu")
        << QByteArray("processor\t: 0\nflags\t\t: vme de pse fpu_exception\n") << false;
    QTest::newRow("fpu outside the flags line")
        << QByteArray("fpu\t\t: yes\nflags\t\t: vme de\n") << false;
    QTest::newRow("ARM features with fp") << QByteArray("Features\t: fp asimd evtstrm\n") << true;
    QTest::newRow("empty") << QByteArray() << false;
}

void AboutBoxTest::cpuinfo() {
    QFETCH(QByteArray, text);
    QFETCH(bool, fpu);
    QCOMPARE(vantor::windows::CpuinfoHasFpu(text.toStdString()), fpu);
}

void AboutBoxTest::runningSystem() {
    const SystemInformation info = vantor::platform::ReadSystemInformation();
    QVERIFY((info.flags & EnhancedModeFlag) != 0);
    // The processor's answer agrees with what the kernel reports about it.
    const std::string cpuinfo = ReadFile("/proc/cpuinfo");
    if (!cpuinfo.empty()) {
        QCOMPARE((info.flags & CoprocessorFlag) != 0, vantor::windows::CpuinfoHasFpu(cpuinfo));
    }
    QVERIFY(info.freeMemoryKilobytes > 0);
}

void AboutBoxTest::windowShowsTheInformation() {
    services_.systemInformation = [] {
        return SystemInformation{EnhancedModeFlag | CoprocessorFlag, 1048576};
    };
    vantor::core::DesignState state;
    AboutBox box(state, services_);
    QCOMPARE(QString::fromStdString(state.LineBreak), CrLf);
    QCOMPARE(Control<QLabel>(box, "Lbl_Info").text(),
             QString("386 Enhanced Mode\nFree Memory:\nMath Co-processor:"));
    QCOMPARE(Control<QLabel>(box, "Lbl_InfoValues").text(), QString("\n1,048,576 KB\nPresent"));
    QCOMPARE(Control<QLabel>(box, "Lbl_Version").text(), QString("Version 2.0 for Windows"));
    QCOMPARE(box.windowTitle(), QString("About Vantor"));
}

void AboutBoxTest::layout() {
    vantor::core::DesignState state;
    AboutBox box(state, services_);
    using vantor::platform::TwipsRect;

    QVERIFY(box.windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(box.size(), TwipsRect(0, 0, 6495, 4215).size());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(box.pos(), QPoint(screen.left() + (screen.width() - box.width()) / 2,
                               screen.top() + (screen.height() - box.height()) / 2));

    const struct {
        QWidget* control;
        QRect twips;
    } controls[] = {
        {&Control<vantor::platform::SSPanel>(box, "Panel3D1"), TwipsRect(0, 0, 6495, 4215)},
        {&Control<vantor::platform::SSPanel>(box, "Panel3D2"), TwipsRect(1200, 480, 4695, 1095)},
        {&Control<QLabel>(box, "Picture1"), TwipsRect(420, 720, 510, 525)},
        {&Control<QLabel>(box, "Label1"), TwipsRect(1245, 1680, 4650, 360)},
        {&Control<QLabel>(box, "Lbl_Version"), TwipsRect(1245, 2205, 4365, 240)},
        {&Control<QLabel>(box, "Lbl_Microsoft"), TwipsRect(1245, 2475, 4365, 240)},
        {&Control<QFrame>(box, "Pic_HorizontalLine"), TwipsRect(1200, 2760, 4620, 45)},
        {&Control<QLabel>(box, "Lbl_Info"), TwipsRect(1245, 2910, 1875, 705)},
        {&Control<QLabel>(box, "Lbl_InfoValues"), TwipsRect(3150, 2910, 1410, 705)},
        {&Control<QPushButton>(box, "Cmd_OK"), TwipsRect(4920, 3165, 1035, 360)},
    };
    for (const auto& c : controls) {
        QCOMPARE(c.control->geometry(), c.twips);
    }

    QCOMPARE(Control<vantor::platform::SSPanel>(box, "Panel3D2").Caption(), QString("Vantor"));
    QCOMPARE(Control<vantor::platform::SSPanel>(box, "Panel3D2").CaptionFont().pointSizeF(), 39.75);
    QCOMPARE(Control<vantor::platform::SSPanel>(box, "Panel3D2").Fill(), QColor(0, 255, 255));
    QCOMPARE(Control<vantor::platform::SSPanel>(box, "Panel3D1").Fill(), QColor(192, 192, 192));
    QCOMPARE(Control<QFrame>(box, "Pic_HorizontalLine").palette().color(QPalette::Window),
             QColor(0, 0, 0));
    for (QLabel* label : {&Control<QLabel>(box, "Label1"), &Control<QLabel>(box, "Lbl_Version"),
                          &Control<QLabel>(box, "Lbl_Microsoft"), &Control<QLabel>(box, "Lbl_Info"),
                          &Control<QLabel>(box, "Lbl_InfoValues")}) {
        QCOMPARE(label->font().family(), QString("Arial"));
        QCOMPARE(label->font().pointSizeF(), 9.0);
        QVERIFY(label->font().bold());
        QCOMPARE(label->palette().color(QPalette::Window), QColor(192, 192, 192));
    }
    QCOMPARE(Control<QPushButton>(box, "Cmd_OK").text(), QString("&Ok"));
    QVERIFY(Control<QPushButton>(box, "Cmd_OK").isDefault());
    QVERIFY(!Control<QLabel>(box, "Picture1").pixmap().isNull());
    QCOMPARE(Control<QLabel>(box, "Picture1").pixmap().size(), QSize(32, 32));
    QVERIFY(!box.windowIcon().isNull());
}

void AboutBoxTest::readsAnewOnEveryOpening() {
    std::uint64_t kilobytes = 999;
    services_.systemInformation = [&kilobytes] { return SystemInformation{0, kilobytes}; };
    vantor::core::DesignState state;
    {
        AboutBox first(state, services_);
        QCOMPARE(Control<QLabel>(first, "Lbl_InfoValues").text(), QString("\n999 KB\nNone"));
    }
    kilobytes = 1000;
    AboutBox second(state, services_);
    QCOMPARE(Control<QLabel>(second, "Lbl_InfoValues").text(), QString("\n1,000 KB\nNone"));
    QCOMPARE(Control<QLabel>(second, "Lbl_Info").text(),
             QString("Standard Mode\nFree Memory:\nMath Co-processor:"));
}

void AboutBoxTest::closes_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Enter") << "Enter";
    QTest::newRow("Esc") << "Esc";
    QTest::newRow("click on Ok") << "click";
}

void AboutBoxTest::closes() {
    QFETCH(QString, how);
    vantor::core::DesignState state;
    QPointer<AboutBox> box = new AboutBox(state, services_);
    box->setAttribute(Qt::WA_DeleteOnClose);
    bool tried = false;
    QTimer::singleShot(0, this, [&] {
        tried = true;
        QVERIFY(box->isVisible());
        if (how == "Enter") {
            QTest::keyClick(box, Qt::Key_Return);
        } else if (how == "Esc") {
            QTest::keyClick(box, Qt::Key_Escape);
        } else {
            QTest::mouseClick(&Control<QPushButton>(*box, "Cmd_OK"), Qt::LeftButton);
        }
        // Should the keys fail, the test ends instead of waiting for ever.
        if (box != nullptr && box->isVisible()) {
            box->done(-1);
        }
    });
    const int result = box->exec();
    QVERIFY(tried);
    QVERIFY(result != -1);
    QTRY_VERIFY(box.isNull());
}

// The window has no frame and so no minimise button, but a window manager may minimise
// it anyway: it comes straight back, over the window beneath, which comes back too.
void AboutBoxTest::comesBackWhenMinimised() {
    vantor::core::DesignState state;
    QWidget beneath;
    beneath.show();
    QVERIFY(QTest::qWaitForWindowExposed(&beneath));
    AboutBox box(state, services_, &beneath);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    beneath.setWindowState(Qt::WindowMinimized);
    box.setWindowState(Qt::WindowMinimized);
    QTRY_VERIFY(!box.isMinimized());
    QVERIFY(box.isVisible());
    QVERIFY(!beneath.isMinimized());
}

QTEST_MAIN(AboutBoxTest)
#include "about_box_test.moc"
