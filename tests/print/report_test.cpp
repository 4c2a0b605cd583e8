// The report as a PDF read back: every text at its place on the page, the date line, the
// print columns, the frequency caption, and the graph drawn on the page.
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include "core/graph_geometry.h"
#include "core/response.h"
#include "pdf_reading.h"
#include "print/report.h"

using namespace vantor;
using testing::PdfText;
using testing::PdfWord;

namespace {

// The exported page: A4 with 6.35 mm (18 point) margins all round.
constexpr double PageWidth = 595.276;
constexpr double PageHeight = 841.89;
constexpr double Margin = 18.0;
constexpr double PrintableWidth = PageWidth - 2 * Margin;
constexpr double PrintableHeight = PageHeight - 2 * Margin;

// Arial's metrics (Liberation Sans has the same): the average character is 904/2048 em,
// a line is ascent, descent and gap, 2355/2048 em.
constexpr double NinePointColumn = 9.0 * 904.0 / 2048.0;
constexpr double NinePointLine = 9.0 * 2355.0 / 2048.0;

constexpr double Tolerance = 1.5;  // points

double TwipX(double twips) {
    return Margin + twips / 20.0;
}
double TwipY(double twips) {
    return Margin + twips / 20.0;
}
double LogicalX(double x) {
    return Margin + x * PrintableWidth / 13553.0;
}
double LogicalY(double y) {
    return Margin + y * PrintableHeight / 18710.0;
}
double ColumnX(int column) {
    return Margin + (column - 1) * NinePointColumn;
}
// Top of the n-th 9-point line under the date line (the date line is 0).
double DataLineY(int n) {
    return TwipY(360) + n * NinePointLine;
}

files::FieldTexts TypicalFields() {
    files::FieldTexts fields;
    fields.Model = "W200";
    fields.Manuf = "Acme";
    fields.Desc = "Woofer";
    fields.Serial = "12345";
    fields.fs_text = "30";
    fields.Qts_text = "0.5";
    fields.Vas_text = "50";
    return fields;
}

core::DesignState SealedInSlot2() {
    core::DesignState state;
    state.fs = 30;
    state.Qts = 0.5f;
    state.Vas = 50;
    state.Vb(2) = 50;
    state.fb(2) = 0;
    state.BoxShown(2) = 1;
    return state;
}

QDateTime FixedMoment() {
    return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
}

print::ReportInput Input(const files::FieldTexts& fields,
                         const core::DesignState& state = SealedInSlot2()) {
    return print::ReportInput{fields, state, graph::ChartFlags::FromState(state), FixedMoment()};
}

}  // namespace

Q_DECLARE_METATYPE(files::FieldTexts)

class ReportTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void DateText_data();
    void DateText();
    void FrequencyCaptionIsExact();

    void OnePageWithCaptions();
    void TextPositions_data();
    void TextPositions();
    void DataLines_data();
    void DataLines();
    void CaptionNumbersStandUnderTheirLines();
    void LabelsSpreadAsLittleAsTheirCrowdingNeeds_data();
    void LabelsSpreadAsLittleAsTheirCrowdingNeeds();
    void GraphOnThePage();
    void NoBoxChartedPrintsTheEmptyGrid();
    void LinesAsHeavyAsOnTheScreen_data();
    void LinesAsHeavyAsOnTheScreen();
    void UnwritablePathKeepsNothing();
    void LongDateEndsInsideThePage_data();
    void LongDateEndsInsideThePage();

private:
    QString Write(const print::ReportInput& input, const QString& name);

    QTemporaryDir dir_;
    QString typicalPdf_;
    PdfText typical_;
    print::PdfResult typicalResult_;
};

void ReportTest::initTestCase() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY(dir_.isValid());
    typicalPdf_ = dir_.filePath(QStringLiteral("typical.pdf"));
    typicalResult_ = print::WriteReportPdf(typicalPdf_, Input(TypicalFields()));
    QVERIFY2(typicalResult_.ok, qPrintable(typicalResult_.error));
    typical_ = testing::ReadPdfText(typicalPdf_);
    QVERIFY2(typical_.ok, qPrintable(typical_.error));
}

QString ReportTest::Write(const print::ReportInput& input, const QString& name) {
    const QString path = dir_.filePath(name);
    const print::PdfResult result = print::WriteReportPdf(path, input);
    if (!result.ok) {
        qWarning("%s", qPrintable(result.error));
        return {};
    }
    return path;
}

void ReportTest::DateText_data() {
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("afternoon") << FixedMoment() << english << "Tuesday, 05 March, 2024  14:07:09";
    QTest::newRow("midnight") << QDateTime(QDate(2024, 1, 1), QTime(0, 0, 0)) << english
                              << "Monday, 01 January, 2024  00:00:00";
    QTest::newRow("last second of the year") << QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59))
                                             << english << "Friday, 31 December, 1999  23:59:59";
    QTest::newRow("names in the system's language")
        << FixedMoment() << QLocale(QLocale::German, QLocale::Germany)
        << "Dienstag, 05 März, 2024  14:07:09";
}

void ReportTest::DateText() {
    QFETCH(QDateTime, moment);
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QCOMPARE(print::ReportDateText(moment, locale), text);
}

void ReportTest::FrequencyCaptionIsExact() {
    const QString caption = print::FrequencyCaption();
    QCOMPARE(caption.size(), 165);
    QCOMPARE(caption, QStringLiteral("10                            20               30         40"
                                     "      50    60   70   80 90 100                        200"
                                     "             300       400    500  600  700  Hz"));
}

void ReportTest::OnePageWithCaptions() {
    QCOMPARE(typical_.pages, 1);
    QVERIFY(std::abs(typical_.pageWidth - PageWidth) < 1);
    QVERIFY(std::abs(typical_.pageHeight - PageHeight) < 1);
    // The curve pass hands back the labels' captions: the charted sealed box in slot 2,
    // the reset caption for the other user slots, nothing for the uncharted alignments.
    QCOMPARE(typicalResult_.captions.Caption(2).value_or("none"), "f3 :    42.5 Hz");
    QCOMPARE(typicalResult_.captions.Caption(1).value_or("none"), "f3 : ");
    QCOMPARE(typicalResult_.captions.Caption(4).value_or("none"), "f3 : ");
    QVERIFY(!typicalResult_.captions.Caption(5).has_value());
    QVERIFY(!typicalResult_.captions.Caption(6).has_value());
}

void ReportTest::TextPositions_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");

    QTest::newRow("heading") << "Vantor" << TwipX(450) << TwipY(100);
    QTest::newRow("version") << "Version" << TwipX(4700) << TwipY(325);
    QTest::newRow("date") << "Tuesday," << TwipX(8200) << TwipY(360);
    QTest::newRow("speaker") << "Speaker" << TwipX(450) << DataLineY(2);
    QTest::newRow("manufacturer at column 75") << "Manufacturer" << ColumnX(75) << DataLineY(2);
    QTest::newRow("description") << "Description" << TwipX(450) << DataLineY(3);
    QTest::newRow("serial at column 75") << "Serial" << ColumnX(75) << DataLineY(3);
    QTest::newRow("fs") << "fs" << TwipX(450) << DataLineY(4);
    QTest::newRow("qts at column 30") << "Qts" << ColumnX(30) << DataLineY(4);
    QTest::newRow("vas at column 75") << "Vas" << ColumnX(75) << DataLineY(4);

    QTest::newRow("dB") << "dB" << LogicalX(800) << LogicalY(2410);
    QTest::newRow("6") << "6" << LogicalX(900) << LogicalY(2950);
    QTest::newRow("3") << "3" << LogicalX(900) << LogicalY(3500);
    QTest::newRow("0") << "0" << LogicalX(900) << LogicalY(4055);
    QTest::newRow("-3") << "-3" << LogicalX(850) << LogicalY(4605);
    QTest::newRow("-6") << "-6" << LogicalX(850) << LogicalY(5155);
    QTest::newRow("-9") << "-9" << LogicalX(850) << LogicalY(5705);
    QTest::newRow("-12") << "-12" << LogicalX(740) << LogicalY(6255);
    // The frequency scale's first number starts at the frame's left edge.
    QTest::newRow("caption") << "10" << LogicalX(print::GraphOffsetX) << LogicalY(6400);
}

void ReportTest::TextPositions() {
    QFETCH(QString, word);
    QFETCH(double, x);
    QFETCH(double, y);
    const PdfWord* found = typical_.Find(word);
    QVERIFY2(found != nullptr, qPrintable(word + " not on the page"));
    QVERIFY2(std::abs(found->xMin - x) < Tolerance && std::abs(found->yMin - y) < Tolerance,
             qPrintable(QStringLiteral("%1 at %2,%3; expected %4,%5")
                            .arg(word)
                            .arg(found->xMin)
                            .arg(found->yMin)
                            .arg(x)
                            .arg(y)));
}

void ReportTest::DataLines_data() {
    QTest::addColumn<files::FieldTexts>("fields");
    // The words of the lines under the date line, one text per line.
    QTest::addColumn<QStringList>("lines");
    // The line of the "Manufacturer" entry (2 when the model fits).
    QTest::addColumn<int>("manufacturerLine");

    QTest::newRow("typical") << TypicalFields()
                             << QStringList{"Speaker : W200 Manufacturer : Acme",
                                            "Description : Woofer Serial No : 12345",
                                            "fs : 30 Hz Qts : 0.5 Vas : 50 Ltrs"}
                             << 2;

    QTest::newRow("empty fields print their captions alone")
        << files::FieldTexts{}
        << QStringList{"Speaker : Manufacturer :", "Description : Serial No :",
                       "fs : Hz Qts : Vas : Ltrs"}
        << 2;

    files::FieldTexts abc = TypicalFields();
    abc.fs_text = "abc";
    QTest::newRow("text in fs printed as typed")
        << abc
        << QStringList{"Speaker : W200 Manufacturer : Acme",
                       "Description : Woofer Serial No : 12345",
                       "fs : abc Hz Qts : 0.5 Vas : 50 Ltrs"}
        << 2;

    files::FieldTexts longModel = TypicalFields();
    longModel.Model = "Reference subwoofer with a very long model name, XL-2000";
    QTest::newRow("long model pushes the manufacturer to the next line")
        << longModel
        << QStringList{"Speaker : Reference subwoofer with a very long model name, XL-2000",
                       "Manufacturer : Acme", "Description : Woofer Serial No : 12345",
                       "fs : 30 Hz Qts : 0.5 Vas : 50 Ltrs"}
        << 3;

    // The texts are UTF-8, as the files and the fields hand them over.
    files::FieldTexts accented = TypicalFields();
    accented.Manuf = "Müller";
    accented.Desc = "Tieftöner 20 cm";
    QTest::newRow("texts beyond ASCII printed as typed")
        << accented
        << QStringList{"Speaker : W200 Manufacturer : Müller",
                       "Description : Tieftöner 20 cm Serial No : 12345",
                       "fs : 30 Hz Qts : 0.5 Vas : 50 Ltrs"}
        << 2;
}

void ReportTest::DataLines() {
    QFETCH(files::FieldTexts, fields);
    QFETCH(QStringList, lines);
    QFETCH(int, manufacturerLine);

    const QString path =
        Write(Input(fields), QString::fromLatin1(QTest::currentDataTag()) + ".pdf");
    QVERIFY(!path.isEmpty());
    const PdfText text = testing::ReadPdfText(path);
    QVERIFY2(text.ok, qPrintable(text.error));

    // Line 1 holds the single blank, so nothing is printed there.
    QVERIFY(text.Line(DataLineY(1)).isEmpty());
    for (int i = 0; i < lines.size(); ++i) {
        const QList<PdfWord> line = text.Line(DataLineY(2 + i));
        QCOMPARE(testing::Joined(line), lines[i]);
        // The first entry of every line starts at 450 twips, except an entry that was
        // pushed to the next line, which starts at its column.
        const double start = line.first().text == "Manufacturer" ? ColumnX(75) : TwipX(450);
        QVERIFY2(std::abs(line.first().xMin - start) < Tolerance,
                 qPrintable(QStringLiteral("line %1 starts at %2").arg(i).arg(line.first().xMin)));
    }
    const PdfWord* manufacturer = text.Find(QStringLiteral("Manufacturer"));
    QVERIFY(manufacturer != nullptr);
    QVERIFY(std::abs(manufacturer->xMin - ColumnX(75)) < Tolerance);
    QVERIFY(std::abs(manufacturer->yMin - DataLineY(manufacturerLine)) < Tolerance);
}

void ReportTest::CaptionNumbersStandUnderTheirLines() {
    // Each number of the frequency scale is printed across its own grid line, so that a
    // frequency read off the page is the one drawn there; the first starts at the frame,
    // clear of the lowest level label; none touches the next; the unit follows the last.
    const QStringList numbers =
        print::FrequencyCaption().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QCOMPARE(numbers.size(), 17);
    const QList<PdfWord> line = typical_.Line(LogicalY(6400));
    QCOMPARE(testing::Joined(line), numbers.join(QLatin1Char(' ')));
    const auto lineX = [](double hz) {
        return LogicalX(print::GraphOffsetX + core::XOfFrequency(hz));
    };
    QVERIFY2(std::abs(line[0].xMin - lineX(10)) < Tolerance,
             qPrintable(QString::number(line[0].xMin)));
    for (int i = 1; i + 1 < numbers.size(); ++i) {
        const double at = lineX(numbers[i].toDouble());
        const double middle = (line[i].xMin + line[i].xMax) / 2;
        const double halfWidth = (line[i].xMax - line[i].xMin) / 2;
        QVERIFY2(std::abs(middle - at) < halfWidth * 0.75,
                 qPrintable(QStringLiteral("%1 from %2 to %3, its line at %4")
                                .arg(numbers[i])
                                .arg(line[i].xMin)
                                .arg(line[i].xMax)
                                .arg(at)));
    }
    for (int i = 1; i < numbers.size(); ++i) {
        QVERIFY2(line[i].xMin > line[i - 1].xMax + 1.0,
                 qPrintable(QStringLiteral("%1 touches %2").arg(numbers[i - 1], numbers[i])));
    }
    QVERIFY(line.last().xMin > lineX(700));
    QVERIFY(line.last().xMax < PageWidth - Margin);
    const PdfWord* lowest = typical_.Find(QStringLiteral("-12"));
    QVERIFY(lowest != nullptr);
    QVERIFY(lowest->xMax < line[0].xMin);
}

void ReportTest::LabelsSpreadAsLittleAsTheirCrowdingNeeds_data() {
    QTest::addColumn<QList<double>>("ideal");
    QTest::addColumn<double>("width");
    QTest::addColumn<QList<double>>("expected");
    QTest::newRow("apart: where they want")
        << QList<double>{0, 20, 40} << 10.0 << QList<double>{0, 20, 40};
    QTest::newRow("two touching: moved apart alike")
        << QList<double>{0, 8} << 10.0 << QList<double>{-2, 10};
    QTest::newRow("three crowded: the group about their mean")
        << QList<double>{0, 5, 10} << 10.0 << QList<double>{-7, 5, 17};
    QTest::newRow("a group that reaches the one before takes it in")
        << QList<double>{0, 20, 21, 22} << 10.0 << QList<double>{-2.25, 9.75, 21.75, 33.75};
    QTest::newRow("none") << QList<double>{} << 10.0 << QList<double>{};
}

void ReportTest::LabelsSpreadAsLittleAsTheirCrowdingNeeds() {
    QFETCH(QList<double>, ideal);
    QFETCH(double, width);
    QFETCH(QList<double>, expected);
    std::vector<print::LabelSpan> spans;
    for (const double x : ideal) {
        spans.push_back({x, width, 2.0});
    }
    const std::vector<double> lefts = print::SpreadLabels(spans);
    QCOMPARE(qsizetype(lefts.size()), expected.size());
    for (qsizetype n = 0; n < expected.size(); ++n) {
        QVERIFY2(std::abs(lefts[std::size_t(n)] - expected[n]) < 1e-9,
                 qPrintable(QStringLiteral("%1: %2, expected %3")
                                .arg(n)
                                .arg(lefts[std::size_t(n)])
                                .arg(expected[n])));
    }
}

namespace {

bool Dark(QRgb pixel) {
    return qRed(pixel) < 80 && qGreen(pixel) < 80 && qBlue(pixel) < 80;
}
bool Red(QRgb pixel) {
    return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

// Whether a pixel passing `test` lies within `radius` of (x, y).
template <typename Test>
bool Near(const QImage& image, double x, double y, Test test, int radius = 2) {
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const QPoint p(int(std::lround(x)) + dx, int(std::lround(y)) + dy);
            if (image.valid(p) && test(image.pixel(p))) {
                return true;
            }
        }
    }
    return false;
}

int CountRed(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            n += Red(image.pixel(x, y)) ? 1 : 0;
        }
    }
    return n;
}

constexpr int RenderDpi = 150;

double Px(double points) {
    return points * RenderDpi / 72.0;
}

}  // namespace

void ReportTest::GraphOnThePage() {
    const QImage page = testing::RenderPdfPage(typicalPdf_, RenderDpi);
    QVERIFY(!page.isNull());

    // The frame from (1100, 2500) to (12070, 6375) on the logical page.
    const double left = Px(LogicalX(1100));
    const double right = Px(LogicalX(12070));
    const double top = Px(LogicalY(2500));
    const double bottom = Px(LogicalY(6375));
    const double midX = (left + right) / 2;
    const double midY = (top + bottom) / 2;
    QVERIFY(Near(page, left, midY, Dark));
    QVERIFY(Near(page, right, midY, Dark));
    QVERIFY(Near(page, midX, top, Dark));
    QVERIFY(Near(page, midX, bottom, Dark));
    // Inside the frame, away from grid lines: paper.
    QVERIFY(!Near(page, Px(LogicalX(1100 + core::XOfFrequency(15))),
                  Px(LogicalY(2500 + core::YOfLevel(7.5))), Dark));
    // A grid line: 100 Hz.
    QVERIFY(Near(page, Px(LogicalX(1100 + core::XOfFrequency(100))), midY, Dark));

    // The sealed box of slot 2 in red at its level at 100 Hz and at 30 Hz.
    const core::DesignState state = SealedInSlot2();
    for (const float f : {30.0f, 100.0f}) {
        const double x = Px(LogicalX(1100 + core::XOfFrequency(f)));
        const double y = Px(LogicalY(2500 + core::YOfLevel(core::ResponseLevel(state, 2, f))));
        QVERIFY2(Near(page, x, y, Red, 3), qPrintable(QStringLiteral("no red at %1 Hz").arg(f)));
    }
    // And no red outside the frame.
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            if (Red(page.pixel(x, y)) &&
                (x < left - 2 || x > right + 2 || y < top - 2 || y > bottom + 2)) {
                QFAIL(qPrintable(QStringLiteral("red outside the frame at %1,%2").arg(x).arg(y)));
            }
        }
    }
}

void ReportTest::NoBoxChartedPrintsTheEmptyGrid() {
    core::DesignState state = SealedInSlot2();
    state.BoxShown(2) = 0;
    const QString path = Write(Input(TypicalFields(), state), QStringLiteral("empty-grid.pdf"));
    QVERIFY(!path.isEmpty());
    const PdfText text = testing::ReadPdfText(path);
    QCOMPARE(text.pages, 1);
    QVERIFY(text.Find(QStringLiteral("Vantor")) != nullptr);
    QVERIFY(text.Find(QStringLiteral("-12")) != nullptr);
    QVERIFY(text.Find(QStringLiteral("Hz")) != nullptr);
    const QImage page = testing::RenderPdfPage(path, RenderDpi);
    QVERIFY(!page.isNull());
    QCOMPARE(CountRed(page), 0);
    QVERIFY(Near(page, Px(LogicalX(1100)), Px(LogicalY(4000)), Dark));
}

namespace {

// Where the lines near the graph's top-right corner lie on a device whose printable area
// is `size` device pixels: the right and top frame edges, the 700 Hz and the +6 dB grid
// lines, and a row and a column that cross them away from every other line.
struct CornerLines {
    double rightEdge, grid700Hz, crossingRow;  // x, x, y
    double topEdge, grid6dB, crossingColumn;   // y, y, x
};

CornerLines CornerLinesOn(const QSizeF& size) {
    const auto x = [&](double logical) { return logical * size.width() / 13553.0; };
    const auto y = [&](double logical) { return logical * size.height() / 18710.0; };
    return {x(1100 + core::FrameWidth),    x(1100 + core::XOfFrequency(700)),
            y(2500 + core::YOfLevel(7.5)), y(2500),
            y(2500 + core::YOfLevel(6)),   x(1100 + core::XOfFrequency(750))};
}

// The dark pixels within `reach` of (x, y) along a row or a column: the thickness of
// the one line crossing there.
int Thickness(const QImage& image, double x, double y, bool alongRow, int reach) {
    int n = 0;
    for (int d = -reach; d <= reach; ++d) {
        const QPoint p = alongRow ? QPoint(int(std::lround(x)) + d, int(std::lround(y)))
                                  : QPoint(int(std::lround(x)), int(std::lround(y)) + d);
        n += image.valid(p) && qGray(image.pixel(p)) < 128 ? 1 : 0;
    }
    return n;
}

enum class Device { Image, PrinterPdf, ExportedPdf };

}  // namespace

void ReportTest::LinesAsHeavyAsOnTheScreen_data() {
    QTest::addColumn<Device>("device");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("grid");  // device pixels; the frame is twice as wide
    // At least a quarter point: 300 dpi 1.04 pixels, 600 dpi 2.08, 1200 dpi 4.17.
    for (const auto& [dpi, grid] : {std::pair{300, 2}, std::pair{600, 3}, std::pair{1200, 5}}) {
        QTest::addRow("image, %d dpi", dpi) << Device::Image << dpi << grid;
        QTest::addRow("printer PDF, %d dpi", dpi) << Device::PrinterPdf << dpi << grid;
    }
    QTest::newRow("exported PDF") << Device::ExportedPdf << print::ReportPdfResolution << 2;
}

void ReportTest::LinesAsHeavyAsOnTheScreen() {
    QFETCH(Device, device);
    QFETCH(int, dpi);
    QFETCH(int, grid);
    QVERIFY(grid * 72.0 / dpi >= 0.25);
    QCOMPARE(graph::GridLineWidth(graph::Target::Printer, dpi), grid);
    QCOMPARE(graph::FrameLineWidth(graph::Target::Printer, dpi), 2 * grid);

    core::DesignState state = SealedInSlot2();
    state.BoxShown(2) = 0;  // grid and frame alone
    const print::ReportInput input = Input(TypicalFields(), state);
    QImage picture;
    CornerLines at{};
    if (device == Device::Image) {
        // A narrow, tall page: the graph part lies below the data lines, and the image
        // stays small at a printer's resolution.
        picture = QImage(3 * dpi, int(7.5 * dpi), QImage::Format_Grayscale8);
        picture.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
        picture.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
        picture.fill(Qt::white);
        QPainter painter(&picture);
        print::RenderReport(painter, input);
        painter.end();
        at = CornerLinesOn(picture.size());
    } else {
        const QString path =
            dir_.filePath(QStringLiteral("lines-%1-%2.pdf").arg(int(device)).arg(dpi));
        QSizeF printable;
        if (device == Device::PrinterPdf) {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            printer.setResolution(dpi);
            printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                              print::ReportPdfMarginsMillimetres(),
                                              QPageLayout::Millimeter));
            QCOMPARE(printer.logicalDpiX(), dpi);
            QPainter painter;
            QVERIFY(painter.begin(&printer));
            print::RenderReport(painter, input);
            QVERIFY(painter.end());
            printable = QSizeF(printer.width(), printer.height());
        } else {
            QVERIFY(print::WriteReportPdf(path, input).ok);
            printable = QSizeF(PrintableWidth, PrintableHeight) * dpi / 72.0;
        }
        // The page at the device's resolution, from above the top-left of the corner's
        // lines to beyond the right edge.
        const CornerLines page = CornerLinesOn(printable);
        const double margin = Margin * dpi / 72.0;
        const QRect region(int(margin + page.grid700Hz) - dpi / 10,
                           int(margin + page.topEdge) - dpi / 10, dpi / 2, dpi / 2);
        picture = testing::RenderPdfRegion(path, dpi, region);
        QCOMPARE(picture.size(), region.size());
        const QPointF shift = QPointF(margin, margin) - QPointF(region.topLeft());
        at = {page.rightEdge + shift.x(),   page.grid700Hz + shift.x(),
              page.crossingRow + shift.y(), page.topEdge + shift.y(),
              page.grid6dB + shift.y(),     page.crossingColumn + shift.x()};
    }

    // The image holds the device's own pixels; a rendered PDF may gain one where a
    // line's edge falls between two of them.
    const int slack = device == Device::Image ? 0 : 1;
    const int reach = dpi / 40;
    const struct {
        const char* line;
        int thickness;
        int expected;
    } lines[] = {
        {"right frame edge", Thickness(picture, at.rightEdge, at.crossingRow, true, reach),
         2 * grid},
        {"top frame edge", Thickness(picture, at.crossingColumn, at.topEdge, false, reach),
         2 * grid},
        {"700 Hz line", Thickness(picture, at.grid700Hz, at.crossingRow, true, reach), grid},
        {"+6 dB line", Thickness(picture, at.crossingColumn, at.grid6dB, false, reach), grid},
    };
    for (const auto& line : lines) {
        QVERIFY2(line.thickness >= line.expected && line.thickness <= line.expected + slack,
                 qPrintable(QStringLiteral("%1: %2 pixels, expected %3")
                                .arg(QLatin1String(line.line))
                                .arg(line.thickness)
                                .arg(line.expected)));
    }
}

void ReportTest::UnwritablePathKeepsNothing() {
    const QString path = dir_.filePath(QStringLiteral("no such folder/report.pdf"));
    const print::PdfResult result = print::WriteReportPdf(path, Input(TypicalFields()));
    QVERIFY(!result.ok);
    QVERIFY(!result.error.isEmpty());
    QVERIFY(!QFile::exists(path));
}

void ReportTest::LongDateEndsInsideThePage_data() {
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("firstWord");
    QTest::newRow("Wednesday in September")
        << QDateTime(QDate(2023, 9, 27), QTime(23, 59, 59))
        << QLocale(QLocale::English, QLocale::UnitedStates) << "Wednesday,";
    QTest::newRow("German Thursday in September")
        << QDateTime(QDate(2023, 9, 28), QTime(8, 8, 8))
        << QLocale(QLocale::German, QLocale::Germany) << "Donnerstag,";
}

void ReportTest::LongDateEndsInsideThePage() {
    QFETCH(QDateTime, moment);
    QFETCH(QLocale, locale);
    QFETCH(QString, firstWord);
    QLocale::setDefault(locale);
    print::ReportInput input = Input(TypicalFields());
    input.now = moment;
    const QString path = Write(input, QStringLiteral("long date.pdf"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY(!path.isEmpty());
    const PdfText text = testing::ReadPdfText(path);
    QVERIFY2(text.ok, qPrintable(text.error));
    const PdfWord* first = text.Find(firstWord);
    QVERIFY(first != nullptr);
    // The date line stays on its line and ends at the right margin at the latest.
    const QList<PdfWord> line = text.Line(first->yMin);
    QVERIFY(std::abs(first->yMin - TwipY(360)) < Tolerance);
    QCOMPARE(testing::Joined(line).split(' ').last(), moment.toString("HH:mm:ss"));
    QVERIFY2(line.last().xMax <= PageWidth - Margin + 0.5,
             qPrintable(QString::number(line.last().xMax)));
    QVERIFY(first->xMin > TwipX(4700));
}

QTEST_MAIN(ReportTest)
#include "report_test.moc"
