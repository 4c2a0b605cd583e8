// The report of a view other than the Response: the page prints that view's level
// labels (its unit and round values on the Response view's rows) and its limit line,
// and the Response view prints the classic page.
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>

#include "core/graph_geometry.h"
#include "pdf_reading.h"
#include "print/graph_export.h"
#include "print/report.h"
#include "support/example_design.h"
#include "support/typed_design.h"

using namespace vantor;
using testing::PdfText;

namespace {

constexpr double PageHeight = 841.89;
constexpr double Margin = 18.0;
constexpr double PrintableHeight = PageHeight - 2 * Margin;

double LogicalY(double y) {
    return Margin + y * PrintableHeight / 18710.0;
}

constexpr double PageWidth = 595.276;
// The graph frame's left edge, points from the page's left.
constexpr double FrameLeft = Margin + print::GraphOffsetX * (PageWidth - 2 * Margin) / 13553.0;

// The rows of the printed level labels, logical page units (the unit, rows 1 to 7).
constexpr std::array<double, 8> LabelRows{2410, 2950, 3500, 4055, 4605, 5155, 5705, 6255};

// The report of the worked design and details in the given view, at a fixed moment.
print::ReportInput ExampleInput(core::Quantity quantity) {
    const core::DesignState state = testing::ExampleDesign();
    return print::ReportInput{files::FieldTexts{},
                              state,
                              graph::ChartFlags::FromState(state),
                              QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)),
                              quantity,
                              testing::ExampleDetails()};
}

// The lines of a page, top to bottom, each its words joined by blanks.
QStringList PageLines(const PdfText& text) {
    QStringList lines;
    QList<double> tops;
    for (const testing::PdfWord& word : text.words) {
        if (!tops.contains(word.yMin)) {
            tops << word.yMin;
        }
    }
    std::sort(tops.begin(), tops.end());
    double last = -100;
    for (double top : tops) {
        if (top - last > 2.0) {
            lines << testing::Joined(text.Line(top, 2.0));
            last = top;
        }
    }
    return lines;
}

}  // namespace

Q_DECLARE_METATYPE(core::Quantity)

class ReportViewsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void PrintsTheViewsLabels_data();
    void PrintsTheViewsLabels();
    void StatesTheTitleTheDetailsAndTheDrive_data();
    void StatesTheTitleTheDetailsAndTheDrive();
    void ListsTheBoxesOfRadiatorAndBandpassDesigns();
    void PageOfClosedAndVentedBoxesListsNoBoxes();
    void StatesWhatRadiatorAndBandpassBoxesUse_data();
    void StatesWhatRadiatorAndBandpassBoxesUse();
    void PicturesOfRadiatorAndBandpassViews_data();
    void PicturesOfRadiatorAndBandpassViews();

private:
    QTemporaryDir dir_;
};

void ReportViewsTest::initTestCase() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY(dir_.isValid());
}

void ReportViewsTest::PrintsTheViewsLabels_data() {
    QTest::addColumn<core::Quantity>("quantity");
    QTest::addColumn<QStringList>("labels");  // the unit, rows 1 to 7
    QTest::addColumn<QString>("limitCaption");
    QTest::newRow("response") << core::Quantity::Level
                              << QStringList{"dB", "6", "3", "0", "-3", "-6", "-9", "-12"}
                              << QString();
    QTest::newRow("excursion") << core::Quantity::Excursion
                               << QStringList{"mm", "6", "5", "4", "3", "2", "1", "0"}
                               << "Xmax 6 mm";
    QTest::newRow("port air speed")
        << core::Quantity::PortAirSpeed
        << QStringList{"m/s", "30", "25", "20", "15", "10", "5", "0"} << "17 m/s";
    QTest::newRow("phase") << core::Quantity::Phase
                           << QStringList{"°", "180", "120", "60", "0", "-60", "-120", "-180"}
                           << QString();
}

void ReportViewsTest::PrintsTheViewsLabels() {
    QFETCH(core::Quantity, quantity);
    QFETCH(QStringList, labels);
    QFETCH(QString, limitCaption);
    const core::DesignState state = testing::ExampleDesign();
    const print::ReportInput input = ExampleInput(quantity);
    const QString path = dir_.filePath(QStringLiteral("view%1.pdf").arg(int(quantity)));
    const print::PdfResult result = print::WriteReportPdf(path, input);
    QVERIFY2(result.ok, qPrintable(result.error));
    const PdfText text = testing::ReadPdfText(path);
    QVERIFY2(text.ok, qPrintable(text.error));

    for (int row = 0; row < 8; ++row) {
        // The label is the only word of its row left of the graph.
        const double top = LogicalY(LabelRows[static_cast<std::size_t>(row)]);
        QStringList found;
        for (const testing::PdfWord& word : text.Line(top, 2.5)) {
            if (word.xMax < 70.0) {
                found << word.text;
                // Clear of the graph's frame, the unit too.
                QVERIFY2(word.xMax < FrameLeft,
                         qPrintable(QStringLiteral("%1 ends at %2").arg(word.text).arg(word.xMax)));
            }
        }
        QCOMPARE(found, QStringList{labels[row]});
    }
    if (!limitCaption.isEmpty()) {
        const QStringList parts = limitCaption.split(QLatin1Char(' '));
        const int at = text.IndexOf(parts.first());
        QVERIFY2(at >= 0, qPrintable(limitCaption));
        for (int n = 1; n < parts.size(); ++n) {
            QCOMPARE(text.words.at(at + n).text, parts[n]);
        }
    }
    // The f3 captions come back from every view: the boxes' f3 whatever is printed.
    QVERIFY(result.captions.Caption(1).has_value());
    QCOMPARE(result.captions.Caption(1),
             graph::MakeQuantityView(core::Quantity::Level, state, {}, input.charted)
                 .captions.Caption(1));
}

void ReportViewsTest::StatesTheTitleTheDetailsAndTheDrive_data() {
    QTest::addColumn<core::Quantity>("quantity");
    QTest::addColumn<QString>("title");  // empty: none
    QTest::addColumn<QString>("details");
    QTest::addColumn<QString>("drive");
    QTest::newRow("excursion") << core::Quantity::Excursion << "Cone excursion at 2.83 V"
                               << "Details : Re 6.2 \u03A9, Bl 9.5 T\u00B7m, Sd 214 cm\u00B2"
                               << "Drive level : 2.83 V";
    QTest::newRow("maximum SPL")
        << core::Quantity::MaxSpl << "Maximum SPL (Pe 100 W, Xmax 6 mm)"
        << "Details : Re 6.2 \u03A9, Bl 9.5 T\u00B7m, Sd 214 cm\u00B2, Xmax 6 mm, Pe 100 W, "
           "Qes 0.45"
        << "Drive level : 24.9 V (Pe 100 W into Re 6.2 \u03A9), lower where the cone reaches "
           "Xmax";
    QTest::newRow("spl") << core::Quantity::Spl << "SPL at 2.83 V, 1 m, half space"
                         << "Details : Re 6.2 \u03A9, Qes 0.45"
                         << "Drive level : 2.83 V";
    QTest::newRow("port air speed")
        << core::Quantity::PortAirSpeed << "Port air speed at 2.83 V, 50.8 mm port"
        << "Details : Re 6.2 \u03A9, Bl 9.5 T\u00B7m, Sd 214 cm\u00B2, 50.8 mm port"
        << "Drive level : 2.83 V";
    QTest::newRow("phase") << core::Quantity::Phase << "Phase of the response"
                           << "Details : none"
                           << "Drive level : not used";
    QTest::newRow("response: the classic page")
        << core::Quantity::Level << QString() << QString() << QString();
}

void ReportViewsTest::StatesTheTitleTheDetailsAndTheDrive() {
    QFETCH(core::Quantity, quantity);
    QFETCH(QString, title);
    QFETCH(QString, details);
    QFETCH(QString, drive);
    const print::ReportInput input = ExampleInput(quantity);
    const QString path = dir_.filePath(QStringLiteral("stated%1.pdf").arg(int(quantity)));
    const print::PdfResult result = print::WriteReportPdf(path, input);
    QVERIFY2(result.ok, qPrintable(result.error));
    const PdfText text = testing::ReadPdfText(path);
    QVERIFY2(text.ok, qPrintable(text.error));
    // The lines of the page, top to bottom.
    QStringList lines;
    QList<double> tops;
    for (const testing::PdfWord& word : text.words) {
        if (!tops.contains(word.yMin)) {
            tops << word.yMin;
        }
    }
    std::sort(tops.begin(), tops.end());
    double last = -100;
    for (double top : tops) {
        if (top - last > 2.0) {
            lines << testing::Joined(text.Line(top, 2.0));
            last = top;
        }
    }
    if (details.isEmpty()) {
        for (const QString& line : lines) {
            QVERIFY2(!line.startsWith("Details") && !line.startsWith("Drive"), qPrintable(line));
        }
        return;
    }
    // The two lines follow the driver's data; the title stands at the top of the graph.
    const qsizetype fs = lines.indexOf(QRegularExpression("^fs : .*"));
    QVERIFY2(fs >= 0, qPrintable(lines.join('\n')));
    QCOMPARE(lines.value(fs + 1), details);
    QCOMPARE(lines.value(fs + 2), drive);
    const QStringList titleWords = title.split(' ');
    const int at = text.IndexOf(titleWords.first());
    QVERIFY2(at >= 0, qPrintable(title));
    QStringList found;
    for (int n = 0; n < titleWords.size(); ++n) {
        found << text.words.value(at + n).text;
    }
    QCOMPARE(found.join(' '), title);
    // Inside the frame, under its top edge.
    const double frameTop = LogicalY(2500);
    QVERIFY(text.words[at].yMin > frameTop && text.words[at].yMin < frameTop + 20);
}

void ReportViewsTest::ListsTheBoxesOfRadiatorAndBandpassDesigns() {
    print::ReportInput input = ExampleInput(core::Quantity::Level);
    input.state = testing::ExampleTypedDesign();
    input.charted = graph::ChartFlags::FromState(input.state);
    const QString path = dir_.filePath(QStringLiteral("typed.pdf"));
    const print::PdfResult result = print::WriteReportPdf(path, input);
    QVERIFY2(result.ok, qPrintable(result.error));
    const PdfText text = testing::ReadPdfText(path);
    QVERIFY2(text.ok, qPrintable(text.error));
    QCOMPARE(text.pages, 1);
    const QStringList lines = PageLines(text);
    // Under the frequency caption, each box with its type, its settings and its f3.
    const qsizetype caption = lines.indexOf(QRegularExpression("^10 20 30 .* Hz$"));
    QVERIFY2(caption >= 0, qPrintable(lines.join('\n')));
    const QStringList expected{
        "Box 1 : Vented, Vb 54.2 l, fb 29.2 Hz, f3 28.5 Hz",
        "Box 2 : Passive radiator: 1 \u00D7 Sd 350 cm\u00B2, Vas 100 l, fs 18 Hz, Qms 6, Xmax 15 "
        "mm, added mass 32.1 g",
        "Vb 50 l net, fb 28 Hz, f3 34.9 Hz",
        "Box 3 : 4th-order bandpass: front chamber 20 l",
        "rear chamber 30 l, front chamber tuned to 55 Hz, f3 35.0 Hz, upper f3 86.0 Hz",
        "Box 4 : 6th-order bandpass: front chamber 20 l, rear chamber tuned to 35 Hz, rear port "
        "60 mm",
        "rear chamber 30 l, front chamber tuned to 70 Hz, f3 35.9 Hz, upper f3 106.9 Hz"};
    QCOMPARE(lines.mid(caption + 1), expected);
    // Every line inside the printable area, the box lines below the graph.
    const double graphBottom = LogicalY(print::GraphOffsetY + core::FrameHeight);
    for (const testing::PdfWord& word : text.words) {
        QVERIFY2(word.xMax < PageWidth - Margin, qPrintable(word.text));
    }
    QVERIFY(text.Find("Passive")->yMin > graphBottom + 10);
    // A box whose tuning its radiator cannot reach is listed, with the reason.
    input.state.fb(2) = 40.0f;
    const QString unreachable = dir_.filePath(QStringLiteral("unreachable.pdf"));
    QVERIFY(print::WriteReportPdf(unreachable, input).ok);
    const QStringList refused = PageLines(testing::ReadPdfText(unreachable));
    QVERIFY2(
        refused.contains("Box 2 : Passive radiator: 1 \u00D7 Sd 350 cm\u00B2, Vas 100 l, fs 18 "
                         "Hz, Qms 6, Xmax 15 mm, added mass not reached, highest tuning "
                         "31.2 Hz"),
        qPrintable(refused.join('\n')));
    QVERIFY(refused.contains("Vb 50 l net, fb 40 Hz"));
}

void ReportViewsTest::PageOfClosedAndVentedBoxesListsNoBoxes() {
    // The worked design's page, and the same with a radiator box that is not charted:
    // the same picture, and no line names a box.
    const print::ReportInput classic = ExampleInput(core::Quantity::Level);
    print::ReportInput uncharted = classic;
    uncharted.state.TypeOf(3) = testing::ExampleTypedDesign().TypeOf(2);
    uncharted.state.Vb(3) = 50.0f;
    uncharted.state.fb(3) = 28.0f;
    const QString classicPath = dir_.filePath(QStringLiteral("classic.pdf"));
    const QString unchartedPath = dir_.filePath(QStringLiteral("uncharted.pdf"));
    QVERIFY(print::WriteReportPdf(classicPath, classic).ok);
    QVERIFY(print::WriteReportPdf(unchartedPath, uncharted).ok);
    const QImage classicPage = testing::RenderPdfPage(classicPath, 100);
    QVERIFY(!classicPage.isNull());
    QCOMPARE(testing::RenderPdfPage(unchartedPath, 100), classicPage);
    for (const QString& line : PageLines(testing::ReadPdfText(classicPath))) {
        QVERIFY2(!line.startsWith("Box"), qPrintable(line));
    }
}

void ReportViewsTest::StatesWhatRadiatorAndBandpassBoxesUse_data() {
    QTest::addColumn<core::Quantity>("quantity");
    QTest::addColumn<QString>("details");
    QTest::addColumn<QString>("drive");
    QTest::newRow("maximum SPL")
        << core::Quantity::MaxSpl
        << "Details : Re 6.2 \u03A9, Bl 9.5 T\u00B7m, Sd 214 cm\u00B2, Xmax 6 mm, Pe 100 W, "
           "Qes 0.45"
        << "Drive level : 24.9 V (Pe 100 W into Re 6.2 \u03A9), lower where the cone or a "
           "radiator reaches Xmax";
    QTest::newRow("port air speed")
        << core::Quantity::PortAirSpeed
        << "Details : Re 6.2 \u03A9, Bl 9.5 T\u00B7m, Sd 214 cm\u00B2, 50.8 mm port, Box 4 rear "
           "port 60 mm"
        << "Drive level : 2.83 V";
    QTest::newRow("radiator excursion")
        << core::Quantity::RadiatorExcursion
        << "Details : Re 6.2 \u03A9, Bl 9.5 T\u00B7m, Sd 214 cm\u00B2"
        << "Drive level : 2.83 V";
}

void ReportViewsTest::StatesWhatRadiatorAndBandpassBoxesUse() {
    QFETCH(core::Quantity, quantity);
    QFETCH(QString, details);
    QFETCH(QString, drive);
    print::ReportInput input = ExampleInput(quantity);
    input.state = testing::ExampleTypedDesign();
    input.charted = graph::ChartFlags::FromState(input.state);
    const QString path = dir_.filePath(QStringLiteral("typed%1.pdf").arg(int(quantity)));
    QVERIFY(print::WriteReportPdf(path, input).ok);
    const QStringList lines = PageLines(testing::ReadPdfText(path));
    const qsizetype fs = lines.indexOf(QRegularExpression("^fs : .*"));
    QVERIFY2(fs >= 0, qPrintable(lines.join('\n')));
    QCOMPARE(lines.value(fs + 1), details);
    QCOMPARE(lines.value(fs + 2), drive);
}

void ReportViewsTest::PicturesOfRadiatorAndBandpassViews_data() {
    QTest::addColumn<core::Quantity>("quantity");
    QTest::addColumn<QList<int>>("colouredSlots");  // the boxes whose colour the picture shows
    QTest::newRow("response") << core::Quantity::Level << QList<int>{2, 3, 4};
    QTest::newRow("radiator excursion") << core::Quantity::RadiatorExcursion << QList<int>{2};
    QTest::newRow("port air speed") << core::Quantity::PortAirSpeed << QList<int>{3, 4};
}

void ReportViewsTest::PicturesOfRadiatorAndBandpassViews() {
    QFETCH(core::Quantity, quantity);
    QFETCH(QList<int>, colouredSlots);
    const core::DesignState state = testing::ExampleTypedDesign();
    const graph::QuantityView view = graph::MakeQuantityView(
        quantity, state, testing::ExampleDetails(), graph::ChartFlags::FromState(state));
    const QString png = dir_.filePath(QStringLiteral("picture%1.png").arg(int(quantity)));
    const QString svg = dir_.filePath(QStringLiteral("picture%1.svg").arg(int(quantity)));
    QVERIFY(print::WriteGraphPng(png, print::DefaultPictureWidth, view).ok);
    QVERIFY(print::WriteGraphSvg(svg, print::DefaultPictureWidth, view).ok);
    const QImage image(png);
    QCOMPARE(image.width(), print::DefaultPictureWidth);
    for (int slot = 2; slot <= 4; ++slot) {
        const QRgb colour = graph::SlotColour(slot).rgb();
        int pixels = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                pixels += image.pixel(x, y) == colour ? 1 : 0;
            }
        }
        // Box 2's red caption of the f3 labels is not in the picture: only curves count.
        QVERIFY2((pixels > 30) == colouredSlots.contains(slot),
                 qPrintable(QStringLiteral("box %1: %2 pixels").arg(slot).arg(pixels)));
    }
    QFile file(svg);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(text.contains("<svg"));
    if (quantity == core::Quantity::PortAirSpeed) {
        // The rear port's dashed curve in box 4's colour, beside its solid front port.
        QVERIFY(QString::fromUtf8(text).contains(
            QRegularExpression(R"(<g [^>]*stroke="#ff00ff"[^>]*stroke-dasharray)")));
        QVERIFY(QString::fromUtf8(text).contains(
            QRegularExpression(R"(<g [^>]*stroke="#ff00ff" stroke-opacity="1" stroke-width)")));
    }
}

QTEST_MAIN(ReportViewsTest)
#include "report_views_test.moc"
