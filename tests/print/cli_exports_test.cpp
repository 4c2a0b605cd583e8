// The exports of vantor-cli, run as a user runs them, without a display: the report as
// a one-page PDF, the graph as SVG and PNG, the response samples as CSV, and the exit
// codes of bad requests.
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <map>

#include "core/graph_geometry.h"
#include "core/quantities.h"
#include "core/response.h"
#include "graph/measurement_overlay.h"
#include "pdf_reading.h"
#include "print/graph_export.h"

using namespace vantor;

namespace {

// What one call of the program left behind. An exitCode of -1 with both byte arrays empty means it
// did not finish normally, so a test that expects 0, 1, 2 or 3 fails on it.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs vantor-cli with no display and no platform chosen.
Run Cli(const QStringList& arguments) {
    // The child inherits the rest of the test's environment and loses only these three variables.
    // A platform set for the test process itself, or a desktop session around it, therefore cannot
    // help the program run.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(VANTOR_CLI_PATH), arguments);
    Run run;
    // waitForFinished takes milliseconds, so the limit is one minute. A program that cannot start,
    // runs over the limit or crashes leaves the Run at its defaults, and its output is not copied.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        return run;
    }
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// qRgb sets alpha to 255, so a pixel must have its alpha bits set too before it is compared with
// this value.
QRgb Rgb(int r, int g, int b) {
    return qRgb(r, g, b);
}

}  // namespace

// Qt Test runs initTestCase first and the other slots in the order declared here, calling each
// _data slot to build the rows of the slot it is named after. The order matters: ReportIsOnePage
// leaves report.pdf in the shared folder, and two rows of BadRequests hand that file to the
// program as a wrong kind of input.
class CliExportsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void ReportIsOnePage();
    void SvgHoldsTheCurvesInTheirColours();
    void PngHasTheAskedWidth_data();
    void PngHasTheAskedWidth();
    void LinesAndLabelsScaleWithThePicture_data();
    void LinesAndLabelsScaleWithThePicture();
    void ResponseCsv();
    void StandardOutput_data();
    void StandardOutput();
    void BadRequests_data();
    void BadRequests();
    void ViewsTakeTheDesignsDetails();
    void MeasurementOverTheGraph_data();
    void MeasurementOverTheGraph();
    void MeasurementOnTheReport();

private:
    // Only builds the name; nothing is created on disk. The tests share one folder, so two tests
    // that use the same name overwrite each other's file.
    QString Path(const QString& name) const { return dir_.filePath(name); }

    // The folder and everything in it are removed when the test object is destroyed.
    QTemporaryDir dir_;
    // Set in initTestCase and only read afterwards. The tests count on the file keeping the design
    // saved there.
    QString speakerFile_;
};

// A failure here makes Qt Test skip the other tests, which all need the speaker file. The numbers
// given to save are repeated in SavedDesign, and the expected report lines, CSV header and known
// sample follow from them, so a change here has to be carried to those places.
void CliExportsTest::initTestCase() {
    QVERIFY(dir_.isValid());
    speakerFile_ = Path(QStringLiteral("woofer.spk"));
    // Box 1 is not charted; 2 (red) is sealed, 3 (blue) and 4 (magenta) vented.
    const Run save = Cli({QStringLiteral("save"),           speakerFile_,
                          QStringLiteral("--fs"),           QStringLiteral("30"),
                          QStringLiteral("--qts"),          QStringLiteral("0.5"),
                          QStringLiteral("--vas"),          QStringLiteral("50"),
                          QStringLiteral("--box"),          QStringLiteral("1=20,0,hide"),
                          QStringLiteral("--box"),          QStringLiteral("2=50,0,show"),
                          QStringLiteral("--box"),          QStringLiteral("3=54.2,29.2,show"),
                          QStringLiteral("--box"),          QStringLiteral("4=30,40,show"),
                          QStringLiteral("--model"),        QStringLiteral("W200"),
                          QStringLiteral("--manufacturer"), QStringLiteral("Acme")});
    QVERIFY2(save.exitCode == 0, save.err.constData());
}

void CliExportsTest::ReportIsOnePage() {
    const QString pdf = Path(QStringLiteral("report.pdf"));
    const Run run = Cli({QStringLiteral("report"), speakerFile_, QStringLiteral("-o"), pdf});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QVERIFY2(run.err.isEmpty(), run.err.constData());
    const testing::PdfText text = testing::ReadPdfText(pdf);
    QVERIFY2(text.ok, qPrintable(text.error));
    QCOMPARE(text.pages, 1);
    // A4.
    QVERIFY(std::abs(text.pageWidth - 595.3) < 1 && std::abs(text.pageHeight - 841.9) < 1);
    // Finding one word and then joining everything at its height checks that labels and values
    // stand on the same printed line in reading order, which a plain search for each word would
    // not show.
    const testing::PdfWord* speaker = text.Find(QStringLiteral("Speaker"));
    QVERIFY(speaker != nullptr);
    QCOMPARE(testing::Joined(text.Line(speaker->yMin)),
             QStringLiteral("Speaker : W200 Manufacturer : Acme"));
    const testing::PdfWord* fs = text.Find(QStringLiteral("fs"));
    QVERIFY(fs != nullptr);
    QCOMPARE(testing::Joined(text.Line(fs->yMin)),
             QStringLiteral("fs : 30 Hz Qts : 0.5 Vas : 50 Ltrs"));
}

void CliExportsTest::SvgHoldsTheCurvesInTheirColours() {
    const QString svg = Path(QStringLiteral("graph.svg"));
    const Run run = Cli({QStringLiteral("graph"), speakerFile_, QStringLiteral("-o"), svg});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QFile file(svg);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    // The stroke in force for each element: a group's stroke applies to what it holds.
    QList<QString> strokes{QStringLiteral("none")};
    // Counts polyline, path and line elements by the stroke colour in force. A colour that never
    // occurs reads as 0 through operator[], so the checks below fail in the ordinary way.
    std::map<QString, int> linesByStroke;
    QString width;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto attributes = xml.attributes();
            if (xml.name() == QStringLiteral("svg")) {
                width = attributes.value(QStringLiteral("viewBox")).toString();
            }
            // An element without its own stroke takes that of its parent. With a group of stroke
            // #ff0000 around a bare polyline, the group pushes #ff0000, the polyline finds it as
            // the last entry, and the red count goes up by one.
            QString stroke = attributes.hasAttribute(QStringLiteral("stroke"))
                                 ? attributes.value(QStringLiteral("stroke")).toString()
                                 : strokes.last();
            if (xml.name() == QStringLiteral("polyline") || xml.name() == QStringLiteral("path") ||
                xml.name() == QStringLiteral("line")) {
                // Hex colours may be written in either case, so they are lowered to match the keys
                // looked up below.
                ++linesByStroke[stroke.toLower()];
            }
            // Every start element pushes exactly one entry, drawn or not, because every end
            // element pops one. The reader reports an end for self-closing elements as well, so
            // the stack stays level and the initial "none" is never popped.
            strokes.append(stroke);
        } else if (xml.isEndElement()) {
            strokes.removeLast();
        }
    }
    // The loop also ends on malformed XML, so without this check a broken file could be judged by
    // the part read before the error.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(width, QStringLiteral("0 0 %1 %2")
                        .arg(print::DefaultPictureWidth)
                        .arg(print::PictureHeightFor(print::DefaultPictureWidth)));
    // Slots 2, 3 and 4 in red, blue and magenta; the grid in black.
    QVERIFY2(linesByStroke["#ff0000"] > 50, "no red curve");
    QVERIFY2(linesByStroke["#0000ff"] > 50, "no blue curve");
    QVERIFY2(linesByStroke["#ff00ff"] > 50, "no magenta curve");
    // A lower bound: anything else stroked in black is counted along with the grid lines.
    QVERIFY(linesByStroke["#000000"] >= 21);
}

void CliExportsTest::PngHasTheAskedWidth_data() {
    QTest::addColumn<QStringList>("widthArguments");
    QTest::addColumn<int>("width");
    QTest::newRow("default") << QStringList{} << print::DefaultPictureWidth;
    QTest::newRow("wide") << QStringList{QStringLiteral("--width"), QStringLiteral("1234")} << 1234;
    // Uses the joined form --width=100, while the row above gives the value as a separate
    // argument; both spellings have to work.
    QTest::newRow("narrowest") << QStringList{QStringLiteral("--width=100")} << 100;
}

void CliExportsTest::PngHasTheAskedWidth() {
    QFETCH(QStringList, widthArguments);
    QFETCH(int, width);
    // No --format is given, so the picture kind has to come from the file name, here with the
    // ending in capitals. The width in the name keeps the rows from overwriting each other's
    // pictures.
    const QString png = Path(QStringLiteral("graph-%1.PNG").arg(width));
    const Run run =
        Cli(QStringList{QStringLiteral("graph"), speakerFile_, QStringLiteral("-o"), png} +
            widthArguments);
    QVERIFY2(run.exitCode == 0, run.err.constData());
    const QImage image(png, "PNG");
    QVERIFY(!image.isNull());
    QCOMPARE(image.width(), width);
    QCOMPARE(image.height(), print::PictureHeightFor(width));
    // Only the row of width 100 stops here, with its size checked. The pixel counts below are
    // meant for the larger pictures.
    if (width < 400) {
        return;
    }
    int red = 0;
    int cyan = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Forcing alpha to 255 leaves only red, green and blue to compare. The match is exact,
            // so pixels blended at the edge of a line count for neither colour.
            const QRgb pixel = image.pixel(x, y) | 0xff000000u;
            red += pixel == Rgb(255, 0, 0) ? 1 : 0;
            cyan += pixel == Rgb(0, 255, 255) ? 1 : 0;
        }
    }
    QVERIFY(red > 100);
    // More than half of the picture must be pure cyan, which shows that the background was painted
    // as well as the curves.
    QVERIFY(cyan > image.width() * image.height() / 2);
}

void CliExportsTest::LinesAndLabelsScaleWithThePicture_data() {
    QTest::addColumn<int>("width");
    QTest::newRow("own size") << 800;
    QTest::newRow("twice") << 1600;
    QTest::newRow("four times") << 3200;
}

void CliExportsTest::LinesAndLabelsScaleWithThePicture() {
    QFETCH(int, width);
    const QString png = Path(QStringLiteral("scaled-%1.png").arg(width));
    const Run run = Cli({QStringLiteral("graph"), speakerFile_, QStringLiteral("-o"), png,
                         QStringLiteral("--width"), QString::number(width)});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    const QImage image(png, "PNG");
    QVERIFY(!image.isNull());
    // The lengths in pixels expected below are those of a picture 800 wide times this ratio, which
    // is 1, 2 or 4 for the three rows.
    const double ratio = width / 800.0;
    const double pixelsPerTwip = width / print::PictureWidth;
    // qGray weighs the channels as (11r + 16g + 5b) / 32. The cyan background gives 167 and counts
    // as light, but pure red gives 87 and pure blue 39, so those curves are dark like the black
    // lines. A place chosen for measuring must therefore be clear of them.
    const auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 100; };
    // The run of dark pixels across a vertical line, along a row in the canvas's middle.
    const int row = static_cast<int>((720 + 1900 - print::PictureTop) * pixelsPerTwip);
    // Returns the thickness in pixels of the first dark line at or after a position. It steps back
    // 2 * ratio + 2 pixels first, 10 in the picture 3200 wide, so that rounding does not start the
    // count inside the line and make it too small. With no dark pixel up to the right edge the
    // result is 0.
    const auto runAt = [&](double twipsX) {
        int x = static_cast<int>(twipsX * pixelsPerTwip) - 2 * static_cast<int>(ratio) - 2;
        while (x < image.width() && !dark(x, row)) {
            ++x;
        }
        int n = 0;
        while (x < image.width() && dark(x, row)) {
            ++x;
            ++n;
        }
        return n;
    };
    // The frame's left line, 3 pixels at the window's size, and the grid line at 200 Hz,
    // 1 pixel: as many times heavier as the picture is larger.
    QVERIFY2(std::abs(runAt(600 - 20) - 3 * ratio) <= 1, qPrintable(QString::number(runAt(580))));
    // One pixel either way is allowed for rounding. At 3200 wide the ratio is 4, so a grid line of
    // 3 to 5 pixels passes, as does a frame line of 11 to 13.
    QVERIFY2(std::abs(runAt(600 + core::XOfFrequency(200) - 15) - ratio) <= 1,
             qPrintable(QString::number(runAt(600 + core::XOfFrequency(200) - 15))));
    // "90" and "100" under their lines with a clear gap between them, as wide as a blank
    // of the labels' font (a quarter of its height) grows with the picture.
    const int top = static_cast<int>((4680 - print::PictureTop) * pixelsPerTwip);
    const int bottom = static_cast<int>((4680 + 255 - print::PictureTop) * pixelsPerTwip);
    // The search runs from the line at 90 Hz to the line at 100 Hz, so it covers the space between
    // the two labels that stand under them.
    const int from = static_cast<int>((600 + core::XOfFrequency(90)) * pixelsPerTwip);
    const int to = static_cast<int>((600 + core::XOfFrequency(100)) * pixelsPerTwip);
    int widestGap = 0;
    int gap = 0;
    // A column is clear when none of its pixels in the label row is dark. Clear columns add to the
    // current gap, a dark one sets it back to 0, and the widest gap is kept. It must reach 2, 4
    // and 8 pixels at the three widths.
    for (int x = from; x <= to; ++x) {
        bool clear = true;
        for (int y = top; y < bottom && clear; ++y) {
            clear = !dark(x, y);
        }
        gap = clear ? gap + 1 : 0;
        widestGap = std::max(widestGap, gap);
    }
    QVERIFY2(widestGap >= 2 * ratio, qPrintable(QString::number(widestGap)));
}

void CliExportsTest::ResponseCsv() {
    const Run run = Cli({QStringLiteral("response"), speakerFile_, QStringLiteral("--csv")});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    const QStringList lines =
        QString::fromUtf8(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One header line and one line for each frequency of the sweep; the empty piece after the last
    // line break was dropped by the split.
    QCOMPARE(lines.size(), 1 + core::SweepLength);
    // Box 1 was saved as hidden, so it has no column, and the others keep their own numbers
    // instead of being counted from 1.
    QCOMPARE(lines.first(), QStringLiteral("f (Hz),Box 2 (dB),Box 3 (dB),Box 4 (dB)"));
    bool sawKnownSample = false;
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList cells = lines[i].split(QLatin1Char(','));
        QCOMPARE(cells.size(), 4);
        bool ok = false;
        const double f = cells[0].toDouble(&ok);
        QVERIFY(ok);
        QVERIFY(std::abs(f - core::SweepFrequencies().at(i - 1)) < 1e-3);
        for (int c = 1; c < 4; ++c) {
            cells[c].toDouble(&ok);
            QVERIFY2(ok, qPrintable(lines[i]));
        }
        // The sealed box of slot 2 lies at -3.125 dB at 41.878 Hz.
        if (std::abs(f - 41.878) < 0.01) {
            // The value can be worked out by hand. With Vas 50 in a sealed box of 50, fs 30 and
            // Qts 0.5 both grow by the square root of 2, to 42.43 Hz and 0.707. With x = 41.878 /
            // 42.43, x^4 is about 0.949, and 10 log10(0.949 / 1.949) gives -3.125 dB.
            QVERIFY(std::abs(cells[1].toDouble() - -3.125) < 0.01);
            sawKnownSample = true;
        }
    }
    // Without this flag the check on the known sample would pass unnoticed if no frequency came
    // near 41.878 Hz.
    QVERIFY(sawKnownSample);
    QVERIFY(std::abs(lines.last().split(QLatin1Char(',')).first().toDouble() - 775.455) < 0.01);
}

// "-o -" puts the bytes on standard output: the same picture as in a file, a PDF report.
void CliExportsTest::StandardOutput_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("sameAsFile");  // empty: the bytes differ (the report's date)
    QTest::addColumn<QByteArray>("start");
    QTest::newRow("svg") << QStringList{"graph", "--format", "svg"} << QStringLiteral("s.svg")
                         << QByteArray("<?xml");
    // The format is given in capitals and in the joined form here, in small letters and as a
    // separate argument in the svg row. The expected start is the eight-byte PNG signature.
    QTest::newRow("png") << QStringList{"graph", "--format=PNG", "--width", "300"}
                         << QStringLiteral("s.png") << QByteArray("\x89PNG\r\n\x1a\n");
    QTest::newRow("pdf") << QStringList{"report"} << QString() << QByteArray("%PDF-");
}

void CliExportsTest::StandardOutput() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, sameAsFile);
    QFETCH(QByteArray, start);
    const Run run =
        Cli(arguments + QStringList{speakerFile_, QStringLiteral("-o"), QStringLiteral("-")});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QVERIFY2(run.err.isEmpty(), run.err.constData());
    QVERIFY(run.out.startsWith(start));
    // The second run differs from the first only in the target after -o, so the bytes must agree
    // exactly. For the report only the first bytes are checked.
    if (!sameAsFile.isEmpty()) {
        const Run toFile =
            Cli(arguments + QStringList{speakerFile_, QStringLiteral("-o"), Path(sameAsFile)});
        QCOMPARE(toFile.exitCode, 0);
        QFile file(Path(sameAsFile));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll() == run.out);
    }
}

void CliExportsTest::BadRequests_data() {
    QTest::addColumn<QStringList>("arguments");
    // The rows expect 2 for a request that is wrong in itself, 1 for an input file that is missing
    // or refused, and 3 for an output that cannot be written.
    QTest::addColumn<int>("exitCode");
    const QString spk = QStringLiteral("@spk");
    // The placeholders @spk and @dir are filled in by BadRequests. The folder named here must
    // never be created, since the rows that expect exit code 3 depend on its absence.
    const QString missing = QStringLiteral("@dir/no such folder/out");
    QTest::newRow("report without output") << QStringList{"report", spk} << 2;
    QTest::newRow("graph without output") << QStringList{"graph", spk} << 2;
    QTest::newRow("graph of an unknown kind") << QStringList{"graph", spk, "-o", "@dir/g.jpg"} << 2;
    QTest::newRow("width zero") << QStringList{"graph", spk, "-o", "@dir/g.png", "--width", "0"}
                                << 2;
    QTest::newRow("width not a number")
        << QStringList{"graph", spk, "-o", "@dir/g.png", "--width", "wide"} << 2;
    QTest::newRow("width too large")
        << QStringList{"graph", spk, "-o", "@dir/g.png", "--width", "100000"} << 2;
    QTest::newRow("unknown option") << QStringList{"response", spk, "--json"} << 2;
    // With "-" there is no file ending to tell the kind of picture, so --format is required.
    QTest::newRow("picture to standard output without a format")
        << QStringList{"graph", spk, "-o", "-"} << 2;
    QTest::newRow("unknown picture format")
        << QStringList{"graph", spk, "-o", "-", "--format", "gif"} << 2;
    QTest::newRow("strict with a word for fs")
        << QStringList{"report", spk, "--fs", "abc", "--strict", "-o", "@dir/r3.pdf"} << 2;
    QTest::newRow("report into a missing folder")
        << QStringList{"report", spk, "-o", missing + ".pdf"} << 3;
    QTest::newRow("svg into a missing folder")
        << QStringList{"graph", spk, "-o", missing + ".svg"} << 3;
    QTest::newRow("png into a missing folder")
        << QStringList{"graph", spk, "-o", missing + ".png"} << 3;
    // The report written by ReportIsOnePage stands in for a file that is not a speaker file.
    QTest::newRow("report of a file that is not a speaker file")
        << QStringList{"report", "@dir/report.pdf", "-o", "@dir/r2.pdf"} << 1;
    QTest::newRow("response of a missing file") << QStringList{"response", "@dir/none.spk"} << 1;
    QTest::newRow("graph of an unknown quantity")
        << QStringList{"graph", spk, "-o", "@dir/q.svg", "--quantity", "loudness"} << 2;
    QTest::newRow("report with a refused detail")
        << QStringList{"report", spk, "--re", "0", "-o", "@dir/r4.pdf"} << 2;
    QTest::newRow("match frequency without a measurement")
        << QStringList{"graph", spk, "-o", "@dir/m1.svg", "--match-hz", "40"} << 2;
    QTest::newRow("match box without a measurement")
        << QStringList{"report", spk, "-o", "@dir/m1.pdf", "--match-box", "2"} << 2;
    // In a full run m.txt does not exist yet, as the tests that write it come later. Expecting 2
    // and not 1 in this row and the two after it means that the match options are judged before
    // the missing file is reported.
    QTest::newRow("match box 7")
        << QStringList{"graph",         spk,          "-o",          "@dir/m1.svg",
                       "--measurement", "@dir/m.txt", "--match-box", "7"}
        << 2;
    QTest::newRow("match frequency 0")
        << QStringList{"graph",         spk,          "-o",         "@dir/m1.svg",
                       "--measurement", "@dir/m.txt", "--match-hz", "0"}
        << 2;
    QTest::newRow("strict with a unit on the match frequency")
        << QStringList{"graph",      spk,          "-o",   "@dir/m1.svg", "--measurement",
                       "@dir/m.txt", "--match-hz", "40Hz", "--strict"}
        << 2;
    QTest::newRow("measurement missing")
        << QStringList{"graph", spk, "-o", "@dir/m1.svg", "--measurement", "@dir/none.frd"} << 1;
    // The PDF from ReportIsOnePage exists but is no measurement, which makes this a different case
    // from the missing file in the row above.
    QTest::newRow("measurement refused")
        << QStringList{"report", spk, "-o", "@dir/m1.pdf", "--measurement", "@dir/report.pdf"} << 1;
}

void CliExportsTest::BadRequests() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    for (QString& argument : arguments) {
        argument.replace(QStringLiteral("@spk"), speakerFile_);
        argument.replace(QStringLiteral("@dir"), dir_.path());
    }
    const Run run = Cli(arguments);
    QCOMPARE(run.exitCode, exitCode);
    // Errors belong on standard error alone, so that a caller who pipes the output never receives
    // a message as data.
    QVERIFY(run.out.isEmpty());
    // A file problem is one line "vantor-cli: FILE: reason"; a usage error one line and
    // a pointer to the help.
    const QList<QByteArray> lines = run.err.split('\n');
    // Splitting on line breaks leaves an empty last piece after the final one. Two lines for a
    // usage error thus give 3 pieces, and one line for a file problem gives 2.
    QCOMPARE(lines.size(), exitCode == 2 ? 3 : 2);
    QVERIFY2(lines.first().startsWith("vantor-cli"), run.err.constData());
    if (exitCode == 2) {
        QVERIFY2(lines[1].startsWith("Try 'vantor-cli " + arguments.first().toUtf8() + " --help'"),
                 run.err.constData());
    } else {
        // In the rows that expect 1 or 3 the file at fault lies in the test folder, so its path
        // must follow the program name directly.
        QVERIFY2(lines.first().startsWith("vantor-cli: " + dir_.path().toUtf8()),
                 run.err.constData());
    }
    // These four names occur only in rows that must be refused, so finding one of them means that
    // a refused request still wrote its output. No other test may use them, because the folder is
    // shared.
    QVERIFY(!QFile::exists(Path(QStringLiteral("g.jpg"))));
    QVERIFY(!QFile::exists(Path(QStringLiteral("r3.pdf"))));
    QVERIFY(!QFile::exists(Path(QStringLiteral("m1.svg"))));
    QVERIFY(!QFile::exists(Path(QStringLiteral("m1.pdf"))));
}

// The tests defined below this line run as well: the class declaration lists them, and the moc
// file included at the end holds the tables Qt Test finds them by.
QTEST_MAIN(CliExportsTest)
// A view other than the response draws with the details the design carries, whether
// they come from the detail options or the file; without them it says what is missing.
void CliExportsTest::ViewsTakeTheDesignsDetails() {
    const QString withDetails = Path(QStringLiteral("excursion.svg"));
    const Run given = Cli({QStringLiteral("graph"), speakerFile_, QStringLiteral("-o"), withDetails,
                           QStringLiteral("--quantity"), QStringLiteral("excursion"),
                           QStringLiteral("--re"), QStringLiteral("6.2"), QStringLiteral("--bl"),
                           QStringLiteral("9.5"), QStringLiteral("--sd"), QStringLiteral("214"),
                           QStringLiteral("--xmax"), QStringLiteral("6")});
    QVERIFY2(given.exitCode == 0, given.err.constData());
    QFile drawn(withDetails);
    QVERIFY(drawn.open(QIODevice::ReadOnly));
    const QByteArray picture = drawn.readAll();
    // Text in the SVG can be searched as plain bytes, so the caption has to be written as text and
    // in one piece.
    QVERIFY2(picture.contains("Xmax 6 mm"), "no Xmax limit line caption");
    QVERIFY(!picture.contains("needs"));

    // The same file is drawn again without the options. The text about missing details also shows
    // that the first run did not store its options in the speaker file.
    const QString withoutDetails = Path(QStringLiteral("excursion-bare.svg"));
    const Run bare =
        Cli({QStringLiteral("graph"), speakerFile_, QStringLiteral("-o"), withoutDetails,
             QStringLiteral("--quantity"), QStringLiteral("excursion")});
    // Missing details are not an error: the program still writes a picture and returns 0, and the
    // picture carries the explanation.
    QVERIFY2(bare.exitCode == 0, bare.err.constData());
    QFile message(withoutDetails);
    QVERIFY(message.open(QIODevice::ReadOnly));
    QVERIFY2(message.readAll().contains("Excursion needs Re, Bl and Sd"),
             "no missing-details text");
}

namespace {

// The design of the speaker file initTestCase writes, for the offsets by hand.
core::DesignState SavedDesign() {
    // Has to agree with the save command in initTestCase, or the offsets expected below belong to
    // another design. Box 1 is not set, as no row asks for its level.
    core::DesignState state;
    state.fs = 30;
    state.Qts = 0.5f;
    state.Vas = 50;
    state.Vb(2) = 50;
    state.Vb(3) = 54.2f;
    state.fb(3) = 29.2f;
    state.Vb(4) = 30;
    state.fb(4) = 40;
    return state;
}

// A linear export: column names, a first row at 0 Hz, decimal commas; flat at 85 dB.
const QByteArray MeasuredText = "Freq;SPL;Phase\n0;-300;0\n20;85;0\n200;85,0;-20\n2000;85;-60\n";
// Separated by blanks, with no column names and no row at 0 Hz, so reading it must leave standard
// error empty.
const QByteArray MeasuredImpedance = "10 8 0\n30 60 0\n50 12 0\n300 7 0\n2000 9 0\n";

// Counts only pixels of exactly this colour, after forcing alpha to 255. Blended edge pixels are
// left out, so the result is less than the area the curve covers.
int OrangePixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += (image.pixel(x, y) | 0xff000000u) == Rgb(255, 128, 0) ? 1 : 0;
        }
    }
    return count;
}

}  // namespace

void CliExportsTest::MeasurementOverTheGraph_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("legend");
    QTest::addColumn<bool>("curve");
    const core::DesignState state = SavedDesign();
    // The measured curve is flat at 85 dB, so the offset that lays it on a box's curve is that
    // box's level minus 85 at any frequency the file covers. Box 2 is almost at 0 dB at 200 Hz,
    // which gives about -85. The level is dereferenced unchecked, so a row may only ask for a box
    // and frequency that have one.
    const auto offset = [&](int box, double hz) {
        return QString::fromStdString(graph::SignedDbText(*core::LevelDb(state, box, hz) - 85.0));
    };
    QTest::newRow("response, matched by default")
        << QStringList{"--measurement", "@dir/m.txt"}
        << "Measured: m.txt, offset " + offset(2, 200.0) << true;
    // 40 Hz is not a row of the file. It lies between the rows at 20 and 200 Hz, both 85 dB, so
    // the value in between is 85 as well.
    QTest::newRow("response, matched to box 3 at 40 Hz")
        << QStringList{"--measurement", "@dir/m.txt", "--match-hz", "40", "--match-box", "3"}
        << "Measured: m.txt, offset " + offset(3, 40.0) << true;
    // Another view is no error either: the run succeeds, and the legend gives the reason why no
    // curve is drawn.
    QTest::newRow("response, in another view")
        << QStringList{"--measurement", "@dir/m.txt", "--quantity", "phase"}
        << "The measurement shows in the Response view only" << false;
    QTest::newRow("impedance, in the Impedance view")
        << QStringList{"--measurement", "@dir/drive.zma",
                       "--quantity",    "impedance",
                       "--re",          "6.2",
                       "--bl",          "9.5",
                       "--sd",          "214",
                       "--qes",         "0.6"}
        << "Measured: drive.zma" << true;
    QTest::newRow("impedance, never as a level")
        << QStringList{"--measurement", "@dir/drive.zma"}
        << "The measured impedance shows in the Impedance view only" << false;
}

// graph --measurement draws the measured curve and its legend as the designer does.
void CliExportsTest::MeasurementOverTheGraph() {
    QFETCH(QStringList, options);
    QFETCH(QString, legend);
    QFETCH(bool, curve);
    // Both files are written anew for each row. Each QFile closes at the end of its turn, which
    // flushes the bytes to disk before the program reads them.
    for (const auto& [name, bytes] : {std::pair{QStringLiteral("m.txt"), MeasuredText},
                                      std::pair{QStringLiteral("drive.zma"), MeasuredImpedance}}) {
        QFile file(Path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // The path of the measurement must stay second in every row's options, because the expected
    // message on standard error is built from options[1].
    for (QString& option : options) {
        option.replace(QStringLiteral("@dir"), dir_.path());
    }
    const QString svg = Path(QStringLiteral("measured.svg"));
    const QString png = Path(QStringLiteral("measured.png"));
    // The same request is drawn twice because each format answers one question: the SVG can be
    // searched for the legend's text, and the PNG can be counted for the curve's pixels.
    const Run drawnSvg = Cli(QStringList{"graph", speakerFile_, "-o", svg} + options);
    QVERIFY2(drawnSvg.exitCode == 0, drawnSvg.err.constData());
    const Run drawnPng = Cli(QStringList{"graph", speakerFile_, "-o", png} + options);
    QVERIFY2(drawnPng.exitCode == 0, drawnPng.err.constData());
    // The row at 0 Hz is named once on standard error; nothing else is said.
    QCOMPARE(drawnPng.err,
             options[1].endsWith(QStringLiteral("m.txt"))
                 ? "vantor-cli: " + options[1].toUtf8() + ": the row at 0 Hz on line 2 is skipped\n"
                 : QByteArray());
    QFile file(svg);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray picture = file.readAll();
    QVERIFY2(picture.contains(legend.toUtf8()), qPrintable(legend));
    const QImage image(png, "PNG");
    QVERIFY(!image.isNull());
    const int orange = OrangePixels(image);
    // Where no curve is expected the count must be exactly 0, so nothing else in the picture, the
    // legend included, may use this orange.
    QVERIFY2(curve ? orange > 200 : orange == 0, qPrintable(QString::number(orange)));
}

void CliExportsTest::MeasurementOnTheReport() {
    // Writes its own copy of the measurement, so the test does not depend on
    // MeasurementOverTheGraph having run.
    QFile measured(Path(QStringLiteral("m.txt")));
    QVERIFY(measured.open(QIODevice::WriteOnly));
    measured.write(MeasuredText);
    // Closing flushes the buffered bytes. Without it the program could find the file empty, since
    // the QFile stays open until the end of the test.
    measured.close();
    const QString pdf = Path(QStringLiteral("measured.pdf"));
    const Run run = Cli({QStringLiteral("report"), speakerFile_, QStringLiteral("-o"), pdf,
                         QStringLiteral("--measurement"), measured.fileName(),
                         QStringLiteral("--match-box=4")});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    const testing::PdfText text = testing::ReadPdfText(pdf);
    QVERIFY2(text.ok, qPrintable(text.error));
    const testing::PdfWord* word = text.Find(QStringLiteral("Measured:"));
    QVERIFY(word != nullptr);
    // Only the box is given on the command line, so the expected offset is that of box 4 at the
    // default 200 Hz.
    const core::DesignState state = SavedDesign();
    QCOMPARE(testing::Joined(text.Line(word->yMin)),
             "Measured: m.txt, offset " + QString::fromStdString(graph::SignedDbText(
                                              *core::LevelDb(state, 4, 200.0) - 85.0)));
}

#include "cli_exports_test.moc"
