// The enclosure window offscreen: dimensions and cut list as the core gives them, the
// refused fields named, and the printed page drawn into a PDF and an image; printing
// itself runs against a print server that does not exist.
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QTest>

#include "core/enclosure.h"
#include "pdf_reading.h"
#include "print/enclosure_page.h"
#include "print/report.h"
#include "support/fake_services.h"
#include "tool_test_support.h"
#include "windows/enclosure/enclosure_window.h"

using namespace vantor;
using testing::Control;

namespace {

QString Text(const QWidget* form, const char* name) {
    const auto* label = &Control<QLabel>(form, QLatin1String(name));
    return label != nullptr ? label->text() : QStringLiteral("<missing>");
}

void Fill(windows::EnclosureWindow& form, const QString& net, const QString& wall, int ratio,
          const QString& extra) {
    Control<QLineEdit>(&form, "Net_Volume_text").setText(net);
    Control<QLineEdit>(&form, "Wall_text").setText(wall);
    Control<QComboBox>(&form, "Ratio_choice").setCurrentIndex(ratio);
    Control<QLineEdit>(&form, "Extra_Volume_text").setText(extra);
}

print::EnclosurePage ExamplePage() {
    print::EnclosurePage page;
    page.netVolume = QStringLiteral("55");
    page.wallThickness = QStringLiteral("18");
    page.ratio = print::RatioText(core::StandardRatio);
    page.extraVolume = QStringLiteral("5");
    page.enclosure = core::DesignEnclosure({55.0, 18.0, core::StandardRatio, 5.0});
    return page;
}

}  // namespace

class EnclosureWindowTest : public QObject {
    Q_OBJECT

private slots:
    void ShowsDimensionsAndCutList();
    void UserRatio();
    void RefusedFieldsAreNamed_data();
    void RefusedFieldsAreNamed();
    void PageInAPdf();
    void PageInAnImage();
    void PrintWithoutPrinterOffersPdf();
    void KeyboardAndPicture();

private:
    vantor::testing::FakeServices services_;
};

void EnclosureWindowTest::ShowsDimensionsAndCutList() {
    windows::EnclosureWindow form(nullptr, services_);
    auto* ratio = &Control<QComboBox>(&form, "Ratio_choice");
    QCOMPARE(ratio->count(), 3);
    QCOMPARE(ratio->itemText(0), QStringLiteral("1 : 1.26 : 1.59"));
    QCOMPARE(ratio->itemText(1), QStringLiteral("1 : 1.618 : 2.618"));
    QCOMPARE(ratio->itemText(2), QStringLiteral("User given"));
    QCOMPARE(ratio->currentIndex(), 0);
    QVERIFY(!Control<QLineEdit>(&form, "Ratio_Depth_text").isEnabled());

    Fill(form, QStringLiteral("55"), QStringLiteral("18"), 0, QStringLiteral("5"));
    Control<QPushButton>(&form, "Calculate_button").click();
    // 60 l inside at 1 : 1.26 : 1.59: depth (60e6 / 2.00340)^(1/3) = 310.547 mm, width
    // 391.290, height 493.770; 18 mm walls add 36 to each.
    QCOMPARE(Text(&form, "Inner_text"), QStringLiteral("391.3 × 493.8 × 310.5 mm"));
    QCOMPARE(Text(&form, "Outer_text"), QStringLiteral("427.3 × 529.8 × 346.5 mm"));
    auto* cut = &Control<QTableWidget>(&form, "Cut_List");
    QCOMPARE(cut->rowCount(), 3);
    const QStringList rows[] = {{"Front/back", "2", "427.3 × 529.8"},
                                {"Sides", "2", "310.5 × 529.8"},
                                {"Top/bottom", "2", "391.3 × 310.5"}};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            QCOMPARE(cut->item(r, c)->text(), rows[r][c]);
        }
    }
}

void EnclosureWindowTest::UserRatio() {
    windows::EnclosureWindow form(nullptr, services_);
    Fill(form, QStringLiteral("1"), QStringLiteral("10"), 2, QStringLiteral("0"));
    for (const char* name : {"Ratio_Depth_text", "Ratio_Width_text", "Ratio_Height_text"}) {
        QVERIFY(Control<QLineEdit>(&form, name).isEnabled());
    }
    // 1 : 1 : 1 of one litre: a 100 mm cube inside.
    const auto page = form.Calculate();
    QVERIFY(page);
    QCOMPARE(page->ratio, QStringLiteral("1 : 1 : 1"));
    QCOMPARE(Text(&form, "Inner_text"), QStringLiteral("100.0 × 100.0 × 100.0 mm"));
    QCOMPARE(Text(&form, "Outer_text"), QStringLiteral("120.0 × 120.0 × 120.0 mm"));
}

void EnclosureWindowTest::RefusedFieldsAreNamed_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("NetEmpty") << "Net_Volume_text"
                              << ""
                              << "Net volume must be greater than 0";
    QTest::newRow("NetZero") << "Net_Volume_text"
                             << "0"
                             << "Net volume must be greater than 0";
    // A minus cannot be typed; text set by code still reaches the core.
    QTest::newRow("WallNegative") << "Wall_text"
                                  << "-1"
                                  << "Wall thickness must be greater than 0";
    QTest::newRow("WallZero") << "Wall_text"
                              << "0"
                              << "Wall thickness must be greater than 0";
    QTest::newRow("ExtraNegative") << "Extra_Volume_text"
                                   << "-0.5"
                                   << "Volume taken inside must be 0 or more";
    QTest::newRow("RatioDepthZero") << "Ratio_Depth_text"
                                    << "0"
                                    << "Each part of the side ratio must be greater than 0";
    QTest::newRow("RatioHeightEmpty") << "Ratio_Height_text"
                                      << ""
                                      << "Each part of the side ratio must be greater than 0";
}

void EnclosureWindowTest::RefusedFieldsAreNamed() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    testing::FakeServices services;
    windows::EnclosureWindow form(nullptr, services);
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    Fill(form, QStringLiteral("55"), QStringLiteral("18"), 2, QStringLiteral("0"));
    Control<QLineEdit>(&form, qPrintable(field)).setText(typed);
    Control<QPushButton>(&form, "Calculate_button").click();
    QCOMPARE(services.boxes.size(), 1);
    QCOMPARE(services.boxes[0].text, message);
    QCOMPARE(QApplication::focusWidget(), &Control<QLineEdit>(&form, qPrintable(field)));
    QVERIFY(Text(&form, "Inner_text").isEmpty());
    QCOMPARE(Control<QTableWidget>(&form, "Cut_List").rowCount(), 0);
    // Print calculates first: a refused field prints nothing.
    services.boxes.clear();
    Control<QPushButton>(&form, "Print_button").click();
    QCOMPARE(services.boxes.size(), 1);
    QCOMPARE(services.boxes[0].text, message);
}

void EnclosureWindowTest::PageInAPdf() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("enclosure.pdf"));
    QString error;
    const print::EnclosurePage page = ExamplePage();
    QVERIFY2(print::WritePagePdf(
                 path, print::EnclosurePageTitle(),
                 [&page](QPainter& painter) { print::RenderEnclosurePage(painter, page); }, &error),
             qPrintable(error));
    const testing::PdfText text = testing::ReadPdfText(path);
    QVERIFY2(text.ok, qPrintable(text.error));
    QCOMPARE(text.pages, 1);
    const testing::PdfWord* heading = text.Find(QStringLiteral("Enclosure"));
    QVERIFY(heading);
    // Each input, dimension and panel on its own line, value after caption.
    struct Line {
        const char* first;
        const char* rest;
    };
    for (const Line& line :
         {Line{"Net", "Net volume 55 Ltrs"}, Line{"Wall", "Wall thickness 18 mm"},
          Line{"Side", "Side ratio (d : w : h) 1 : 1.26 : 1.59"},
          Line{"Volume", "Volume taken inside 5 Ltrs"},
          Line{"Inner", "Inner (w × h × d) 391.3 × 493.8 × 310.5 mm"},
          Line{"Outer", "Outer (w × h × d) 427.3 × 529.8 × 346.5 mm"},
          Line{"Front/back", "Front/back 2 427.3 × 529.8"}, Line{"Sides", "Sides 2 310.5 × 529.8"},
          Line{"Top/bottom", "Top/bottom 2 391.3 × 310.5"}}) {
        const testing::PdfWord* word = text.Find(QLatin1String(line.first));
        QVERIFY2(word, line.first);
        QCOMPARE(testing::Joined(text.Line(word->yMin)), QString::fromUtf8(line.rest));
        QVERIFY(word->yMin > heading->yMin);
    }
    // The body is 10 point text.
    const testing::PdfWord* net = text.Find(QStringLiteral("Net"));
    QVERIFY(std::abs((net->yMax - net->yMin) - 10.0) < 2.5);
}

void EnclosureWindowTest::PageInAnImage() {
    QImage image(850, 1100, QImage::Format_RGB32);  // a letter page at 100 dpi
    image.setDotsPerMeterX(3937);
    image.setDotsPerMeterY(3937);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        print::RenderEnclosurePage(painter, ExamplePage());
    }
    // Ink at the top-left, where the heading is, and nothing below the cut list.
    int inkTop = 0;
    int inkBottom = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                (y < 100 ? inkTop : (y > 600 ? inkBottom : inkTop)) += 1;
            }
        }
    }
    QVERIFY(inkTop > 500);
    QCOMPARE(inkBottom, 0);
    const QString folder = qEnvironmentVariable("VANTOR_SCREENSHOTS");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        QVERIFY(image.save(QDir(folder).filePath(QStringLiteral("enclosure_page.png"))));
    }
}

void EnclosureWindowTest::PrintWithoutPrinterOffersPdf() {
    QVERIFY(QPrinterInfo::defaultPrinter().isNull());
    // The offer of a PDF file is declined.
    testing::FakeServices services;
    windows::EnclosureWindow form(nullptr, services);
    Fill(form, QStringLiteral("55"), QStringLiteral("18"), 0, QStringLiteral("5"));
    QCOMPARE(print::Print_Enclosure(services, &form, ExamplePage()),
             print::PrintStatus::NotPrinted);
    QCOMPARE(services.boxes.size(), 1);
    QCOMPARE(
        services.boxes[0].text,
        QStringLiteral("No printer is installed, so the enclosure page cannot be printed."
                       "\r\n\r\nDo you want to save the enclosure page as a PDF file instead?"));
    QCOMPARE(services.boxes[0].buttons, platform::Buttons::YesNo);
    // The window's Print button goes the same way after calculating.
    services.boxes.clear();
    Control<QPushButton>(&form, "Print_button").click();
    QCOMPARE(services.boxes.size(), 1);
    QVERIFY(services.boxes[0].text.startsWith(QStringLiteral("No printer is installed")));
    QCOMPARE(Text(&form, "Inner_text"), QStringLiteral("391.3 × 493.8 × 310.5 mm"));
}

void EnclosureWindowTest::KeyboardAndPicture() {
    testing::FakeServices services;
    windows::EnclosureWindow form(nullptr, services);
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTest::keyClick(&form, Qt::Key_N, Qt::AltModifier);
    auto* net = &Control<QLineEdit>(&form, "Net_Volume_text");
    QCOMPARE(QApplication::focusWidget(), net);
    QTest::keyClicks(net, ".5");
    // Leaving the field commits it in its normal form.
    QTest::keyClick(&form, Qt::Key_W, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), &Control<QLineEdit>(&form, "Wall_text"));
    QCOMPARE(net->text(), QStringLiteral("0.5"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // Calculate is the default
    QCOMPARE(Control<QTableWidget>(&form, "Cut_List").rowCount(), 3);
    QVERIFY(services.boxes.isEmpty());
    Fill(form, QStringLiteral("55"), QStringLiteral("18"), 0, QStringLiteral("5"));
    form.Calculate();
    testing::SaveScreenshot(&form, QStringLiteral("enclosure"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!form.isVisible());
}

QTEST_MAIN(EnclosureWindowTest)
#include "enclosure_window_test.moc"
