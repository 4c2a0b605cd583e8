// The designer's Print menu: Report prints the main window's fields and the current
// design and rewrites the f3 labels, leaving the screen graph alone; Form prints the
// window as shown. No printer is installed, so both go to the PDF fallback.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "pdf_reading.h"
#include "platform/geometry.h"
#include "platform/messages.h"
#include "platform/services.h"
#include "print/printer.h"
#include "support/designer_controls.h"
#include "support/fake_services.h"
#include "windows/designer/designer_window.h"
#include "windows/designer/print_wiring.h"

using namespace vantor;
using namespace vantor::testing::designer;
using vantor::testing::Control;

namespace {

// Prints what the designer's Print menu asks for, with empty driver texts.
void PrintWithoutFields(windows::DesignerWindow& designer) {
    QObject::connect(&designer, &windows::DesignerWindow::printRequested, &designer,
                     [&designer](windows::DesignerWindow::PrintKind kind) {
                         windows::PrintFromDesigner(designer, kind, files::FieldTexts{});
                     });
}

}  // namespace

class PrintWiringTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void ReportPrintsCurrentDataAndRewritesTheLabels();
    void ReportPrintsTheViewShown();
    void ReportPrintsTheMeasurementShown();
    void FormPrintsTheWindow();
    void FormOfASmallWindowShowsOnlyWhatTheWindowShows();
    void PrintingGoesThroughTheDesignersServices();

private:
    core::DesignState state_;
    core::DriverDetails details_;
    platform::DesignEvents events_;
    QTemporaryDir dir_;
    // Every question answered Yes; a measurement is loaded from `measured_`, a page
    // saved as `chosen_`.
    testing::FakeServices services_;
    QString chosen_;
    QString measured_;
};

void PrintWiringTest::initTestCase() {
    QVERIFY(dir_.isValid());
    services_.answer = platform::Answer::Yes;
    services_.chooseFile = [this](QWidget*, const platform::FileRequest& request) {
        return (request.kind == platform::FileKind::Pdf() ? chosen_ : measured_).toStdString();
    };
    state_.fs = 30;
    state_.Qts = 0.5f;
    state_.Vas = 50;
    state_.Vb(2) = 50;
    state_.BoxShown(2) = 1;
}

void PrintWiringTest::cleanup() {}

void PrintWiringTest::ReportPrintsCurrentDataAndRewritesTheLabels() {
    windows::DesignerWindow designer(state_, details_, services_, events_);
    int asked = 0;
    QObject::connect(&designer, &windows::DesignerWindow::printRequested, &designer,
                     [&asked, &designer](windows::DesignerWindow::PrintKind kind) {
                         ++asked;
                         files::FieldTexts fields;
                         fields.Model = "W200";
                         fields.fs_text = "abc";
                         windows::PrintFromDesigner(designer, kind, fields);
                     });
    Draw_it(designer, 2)->setChecked(true);
    f3_text(designer, 1)->setText(QStringLiteral("f3 :"));
    f3_text(designer, 2)->setText(QStringLiteral("f3 :"));
    f3_text(designer, 5)->setText(QStringLiteral("kept"));
    Graph(designer)->EnsureImage();
    const QImage before = Graph(designer)->Image().copy();

    chosen_ = dir_.filePath(QStringLiteral("report.pdf"));
    Print_Report(designer)->trigger();

    QCOMPARE(asked, 1);
    QCOMPARE(f3_text(designer, 1)->text(), QStringLiteral("f3 : "));
    QCOMPARE(f3_text(designer, 2)->text(), QStringLiteral("f3 :    42.5 Hz"));
    QCOMPARE(f3_text(designer, 5)->text(), QStringLiteral("kept"));
    QCOMPARE(Graph(designer)->Image(), before);

    const testing::PdfText text = testing::ReadPdfText(chosen_);
    QVERIFY2(text.ok, qPrintable(text.error));
    QCOMPARE(text.pages, 1);
    const testing::PdfWord* fs = text.Find(QStringLiteral("fs"));
    QVERIFY(fs != nullptr);
    QVERIFY(testing::Joined(text.Line(fs->yMin)).startsWith(QStringLiteral("fs : abc Hz Qts :")));
    QVERIFY(text.Find(QStringLiteral("W200")) != nullptr);
}

void PrintWiringTest::ReportPrintsTheViewShown() {
    // The Excursion view with the details it needs: the page shows the excursion's
    // limit line caption, and the f3 labels show the boxes' f3, as in every view.
    core::DriverDetails details;
    details.Re = 6.2;
    details.Bl = 9.5;
    details.Sd = 214;
    details.Xmax = 6;
    windows::DesignerWindow designer(state_, details, services_, events_);
    PrintWithoutFields(designer);
    Draw_it(designer, 2)->setChecked(true);
    Control<QAction>(&designer, QStringLiteral("View_Excursion")).trigger();
    QCOMPARE(designer.CurrentView(), core::Quantity::Excursion);
    f3_text(designer, 2)->setText(QStringLiteral("kept"));

    chosen_ = dir_.filePath(QStringLiteral("excursion report.pdf"));
    Print_Report(designer)->trigger();

    QCOMPARE(f3_text(designer, 2)->text(), QStringLiteral("f3 :    42.5 Hz"));
    const testing::PdfText text = testing::ReadPdfText(chosen_);
    QVERIFY2(text.ok, qPrintable(text.error));
    const int at = text.IndexOf(QStringLiteral("Xmax"));
    QVERIFY(at >= 0);
    QCOMPARE(text.words.at(at + 1).text, QStringLiteral("6"));
    QCOMPARE(text.words.at(at + 2).text, QStringLiteral("mm"));

    // Back in the Response view the report is the classic one again.
    Control<QAction>(&designer, QStringLiteral("View_Response")).trigger();
    chosen_ = dir_.filePath(QStringLiteral("response report.pdf"));
    Print_Report(designer)->trigger();
    const testing::PdfText classic = testing::ReadPdfText(chosen_);
    QVERIFY2(classic.ok, qPrintable(classic.error));
    QCOMPARE(classic.IndexOf(QStringLiteral("Xmax")), -1);
    QCOMPARE(f3_text(designer, 2)->text(), QStringLiteral("f3 :    42.5 Hz"));
}

void PrintWiringTest::ReportPrintsTheMeasurementShown() {
    // A measurement laid over the Response view is on the page too, with its legend, as
    // the screen shows it; cleared, it is gone from both.
    measured_ = dir_.filePath(QStringLiteral("woofer.frd"));
    {
        QFile file(measured_);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("20 80 0\n100 86 -10\n200 85 -20\n800 82 -40\n2000 80 -60\n");
    }
    windows::DesignerWindow designer(state_, details_, services_, events_);
    PrintWithoutFields(designer);
    Draw_it(designer, 2)->setChecked(true);
    Control<QAction>(&designer, QStringLiteral("View_Load_Measurement")).trigger();
    QVERIFY(designer.Measurement().Loaded());

    chosen_ = dir_.filePath(QStringLiteral("measured report.pdf"));
    Print_Report(designer)->trigger();
    const testing::PdfText text = testing::ReadPdfText(chosen_);
    QVERIFY2(text.ok, qPrintable(text.error));
    const int at = text.IndexOf(QStringLiteral("Measured:"));
    QVERIFY(at >= 0);
    QCOMPARE(text.words.at(at + 1).text, QStringLiteral("woofer.frd,"));

    Control<QAction>(&designer, QStringLiteral("View_Clear_Measurement")).trigger();
    chosen_ = dir_.filePath(QStringLiteral("cleared report.pdf"));
    Print_Report(designer)->trigger();
    const testing::PdfText cleared = testing::ReadPdfText(chosen_);
    QVERIFY2(cleared.ok, qPrintable(cleared.error));
    QCOMPARE(cleared.IndexOf(QStringLiteral("Measured:")), -1);
}

void PrintWiringTest::FormPrintsTheWindow() {
    windows::DesignerWindow designer(state_, details_, services_, events_);
    PrintWithoutFields(designer);
    designer.resize(900, 700);
    designer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&designer));
    chosen_ = dir_.filePath(QStringLiteral("form.pdf"));
    Print_Form(designer)->trigger();
    const testing::PdfText text = testing::ReadPdfText(chosen_);
    QVERIFY2(text.ok, qPrintable(text.error));
    QCOMPARE(text.pages, 1);
    QVERIFY(text.Find(QStringLiteral("Redraw")) != nullptr);
    // The client area only: the menu bar is not part of the picture.
    QVERIFY(text.Find(QStringLiteral("Print")) == nullptr);
}

// A window smaller than its layout at half size (the smallest the layout is drawn) cuts
// its controls off at its edges; the picture on paper ends there too, with the window's
// background up to its edges.
void PrintWiringTest::FormOfASmallWindowShowsOnlyWhatTheWindowShows() {
    windows::DesignerWindow designer(state_, details_, services_, events_);
    PrintWithoutFields(designer);
    designer.setWindowState(Qt::WindowNoState);
    designer.resize(380, 250);
    designer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&designer));
    QWidget* client = designer.centralWidget();
    QTRY_COMPARE(client->width(), 380);
    chosen_ = dir_.filePath(QStringLiteral("small form.pdf"));
    Print_Form(designer)->trigger();

    // At 96 dots per inch a screen pixel is one dot; the picture starts at the printable
    // area's corner, 6.35 mm in.
    const QImage page = testing::RenderPdfPage(chosen_, 96);
    QVERIFY(!page.isNull());
    const int margin = int(std::lround(6.35 / 25.4 * 96));
    const QRect picture(margin, margin, client->width(), client->height());
    const QImage shown = client->grab().toImage();
    const QRgb skyBlue = platform::SkyBlue().rgb();
    int outside = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            if (!picture.adjusted(-1, -1, 1, 1).contains(x, y) &&
                page.pixel(x, y) != qRgb(255, 255, 255)) {
                ++outside;
            }
        }
    }
    QCOMPARE(outside, 0);
    // Along the right and bottom edges the picture shows what the window does there:
    // its background where the window shows its background.
    int compared = 0;
    int differing = 0;
    for (int y = 2; y < picture.height() - 2; y += 3) {
        for (int x : {picture.width() - 3, picture.width() / 2}) {
            const bool background = shown.pixel(x, y) == skyBlue;
            if (background) {
                ++compared;
                differing += page.pixel(picture.x() + x, picture.y() + y) == skyBlue ? 0 : 1;
            }
        }
    }
    QVERIFY(compared > 20);
    QCOMPARE(differing, 0);
}

// The offer of a PDF file, the file choice and the date line come from the services the
// designer was handed, also while others are current.
void PrintWiringTest::PrintingGoesThroughTheDesignersServices() {
    windows::DesignerWindow designer(state_, details_, services_, events_);
    PrintWithoutFields(designer);
    Draw_it(designer, 2)->setChecked(true);
    testing::FakeServices current;
    services_.boxes.clear();
    const auto clock = services_.clock;
    services_.clock = [] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); };
    chosen_ = dir_.filePath(QStringLiteral("services report.pdf"));
    Print_Report(designer)->trigger();
    services_.clock = clock;
    QCOMPARE(services_.boxes.size(), 1);
    QVERIFY(services_.boxes.first().text.startsWith(QStringLiteral("No printer is installed")));
    QVERIFY(current.boxes.isEmpty());
    QVERIFY(current.fileRequests.isEmpty());
    const testing::PdfText text = testing::ReadPdfText(chosen_);
    QVERIFY2(text.ok, qPrintable(text.error));
    QVERIFY(text.Find(QStringLiteral("Tuesday,")) != nullptr);
    services_.boxes.clear();
}

QTEST_MAIN(PrintWiringTest)
#include "print_wiring_test.moc"
