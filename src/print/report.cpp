#include "print/report.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/graph_geometry.h"
#include "core/number_text.h"
#include "core/quantities.h"
#include "core/response.h"
#include "graph/graph_vocabulary.h"

namespace vantor::print {

namespace {

using graph::TwipsPerInch;

// Arial at a size in points, set in twips: the text is drawn under a uniform twips
// mapping, so the font engine works at a whole number of units (20 to the point) and the
// point size prints exactly at any printer resolution.
QFont ReportFont(int points, bool bold) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(points * 20);
    font.setBold(bold);
    // Unhinted outlines: advances and line heights are the font's design values.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// The print position of the page, in twips from the top-left corner of the printable
// area: text is placed by its top-left corner; ending a line returns to the left edge
// one line height further down.
class PrintHead {
public:
    explicit PrintHead(QPainter& painter) : painter_(painter) {
        const QPaintDevice* device = painter.device();
        painter_.setTransform(QTransform::fromScale(device->logicalDpiX() / TwipsPerInch,
                                                    device->logicalDpiY() / TwipsPerInch));
    }

    void SetFont(const QFont& font) {
        painter_.setFont(font);
        metrics_ = QFontMetricsF(font);
        columnWidth_ = PrintColumnWidth(font);
    }

    void MoveTo(double x, double y) {
        x_ = x;
        y_ = y;
    }
    void SetX(double x) { x_ = x; }

    void Print(const QString& text) {
        if (!text.isEmpty()) {
            painter_.drawText(QPointF(x_, y_ + metrics_.ascent()), text);
            x_ += metrics_.horizontalAdvance(text);
        }
    }

    // The width of a text in the current font, in twips.
    double Advance(const QString& text) const { return metrics_.horizontalAdvance(text); }

    void EndLine() {
        x_ = 0.0;
        y_ += metrics_.lineSpacing();
    }

    // Column 1 starts at the left edge; a column whose start the print position has
    // already passed is reached on the next line.
    void Column(int column) {
        const double start = (column - 1) * columnWidth_;
        if (x_ > start) {
            EndLine();
        }
        x_ = start;
    }

private:
    QPainter& painter_;
    QFontMetricsF metrics_{QFont()};
    double columnWidth_ = 0.0;
    double x_ = 0.0;
    double y_ = 0.0;
};

// Where the level labels of the Response view stand on the logical page: the unit,
// then rows 1 to 7, each placed by hand for its text.
struct LabelPosition {
    double x;
    double y;
};

constexpr std::array<LabelPosition, 8> LevelLabelPositions{{
    {800, 2410},
    {900, 2950},
    {900, 3500},
    {900, 4055},
    {850, 4605},
    {850, 5155},
    {850, 5705},
    {740, 6255},
}};
// The other views end their row labels here, right-aligned, where the Response view's
// labels end (their unit stands where "dB" does).
constexpr double LevelLabelRight = 1045.0;

// The date line's place, unless the date is too long for it.
constexpr double DateX = 8200.0;

constexpr double CaptionY = 6400.0;
// Where the list of boxes starts, under the frequency caption.
constexpr double BoxesY = 7000.0;

// The boxes the page lists: none unless a charted user box is a radiator or bandpass
// box (a page of closed and vented boxes stays as it always was); then every charted
// box in slot order, a radiator or bandpass box even when it cannot be drawn.
std::vector<int> ListedBoxes(const ReportInput& input) {
    std::vector<int> boxes;
    bool typed = false;
    for (int slot = core::FirstSlot; slot <= core::LastSlot; ++slot) {
        const bool other = input.state.EnclosureOf(slot) != core::EnclosureType::Standard;
        if (!input.charted.Checked(slot)) {
            continue;
        }
        if (other || core::IsSlotCharted(input.state, slot, true)) {
            boxes.push_back(slot);
        }
        typed = typed || other;
    }
    return typed ? boxes : std::vector<int>{};
}

// The rear ports of the charted sixth-order boxes, which the port air speed draws too:
// ", Box 4 rear port 60 mm"; empty for the other views.
std::string RearPortsText(const ReportInput& input) {
    std::string text;
    if (input.quantity != core::Quantity::PortAirSpeed) {
        return text;
    }
    for (int slot = core::FirstSlot; slot <= core::LastUserSlot; ++slot) {
        const float rear = input.state.TypeOf(slot).rearPortDiameter;
        if (input.state.EnclosureOf(slot) == core::EnclosureType::Bandpass6 &&
            core::IsSlotCharted(input.state, slot, input.charted.Checked(slot))) {
            text += ", Box " + std::to_string(slot) +
                    (rear > 0.0f && std::isfinite(rear)
                         ? " rear port " + core::PlainDouble7Zero(rear) + " mm"
                         : std::string(" no rear port diameter"));
        }
    }
    return text;
}

}  // namespace

QString FrequencyCaption() {
    return graph::PrintedFrequencyScale();
}

std::vector<double> SpreadLabels(const std::vector<LabelSpan>& labels) {
    // Groups of labels set side by side, left to right; a new label that touches the
    // group before it joins it, and the joined group may then touch the one before.
    struct Group {
        std::size_t first = 0;
        std::size_t last = 0;
        double left = 0.0;
        double right = 0.0;  // where its last label ends
    };
    const auto place = [&labels](std::size_t first, std::size_t last) {
        // The group's start that puts its labels, on average, where they want to be.
        double offset = 0.0;
        double sum = 0.0;
        for (std::size_t k = first; k <= last; ++k) {
            if (k > first) {
                offset += labels[k].gap;
            }
            sum += labels[k].ideal - offset;
            offset += labels[k].width;
        }
        const double left = sum / static_cast<double>(last - first + 1);
        return Group{first, last, left, left + offset};
    };
    std::vector<Group> groups;
    for (std::size_t n = 0; n < labels.size(); ++n) {
        groups.push_back(place(n, n));
        while (groups.size() > 1) {
            const Group& before = groups[groups.size() - 2];
            const Group& now = groups.back();
            if (before.right + labels[now.first].gap <= now.left) {
                break;
            }
            const Group joined = place(before.first, now.last);
            groups.pop_back();
            groups.back() = joined;
        }
    }
    std::vector<double> lefts(labels.size());
    for (const Group& group : groups) {
        double x = group.left;
        for (std::size_t k = group.first; k <= group.last; ++k) {
            if (k > group.first) {
                x += labels[k].gap;
            }
            lefts[k] = x;
            x += labels[k].width;
        }
    }
    return lefts;
}

QString ReportDateText(const QDateTime& moment, const QLocale& locale) {
    return locale.toString(moment, QStringLiteral("dddd, dd MMMM, yyyy  HH:mm:ss"));
}

double PrintColumnWidth(const QFont& font) {
    // Letter frequencies per thousand characters of English text, and the space: the
    // classic definition of a font's average character width.
    static const std::array<std::pair<char, int>, 27> weights{{
        {'a', 64}, {'b', 14}, {'c', 27}, {'d', 35}, {'e', 100}, {'f', 20},  {'g', 14},
        {'h', 42}, {'i', 63}, {'j', 3},  {'k', 6},  {'l', 35},  {'m', 20},  {'n', 56},
        {'o', 56}, {'p', 17}, {'q', 4},  {'r', 49}, {'s', 56},  {'t', 71},  {'u', 31},
        {'v', 10}, {'w', 18}, {'x', 3},  {'y', 18}, {'z', 2},   {' ', 166},
    }};
    const QFontMetricsF metrics(font);
    double sum = 0.0;
    for (const auto& [character, weight] : weights) {
        sum += weight * metrics.horizontalAdvance(QLatin1Char(character));
    }
    return sum / 1000.0;
}

graph::F3Captions RenderReport(QPainter& painter, const ReportInput& input) {
    QPaintDevice* device = painter.device();
    painter.save();
    painter.resetTransform();
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);

    PrintHead head(painter);
    const files::FieldTexts& fields = input.fields;
    const auto typed = [](const std::string& utf8) { return QString::fromStdString(utf8); };

    // Heading, version and date, in twips from the top-left of the printable area.
    head.SetFont(ReportFont(24, true));
    head.MoveTo(450, 100);
    head.Print(QString::fromUtf8(core::ProductName));
    head.EndLine();

    head.SetFont(ReportFont(12, true));
    head.MoveTo(4700, 325);
    head.Print(QStringLiteral("Version ") + QString::fromUtf8(core::ProductVersion));
    head.EndLine();

    head.SetFont(ReportFont(9, false));
    // A long date (a long day or month name) ends at the printable area's right edge
    // rather than past it.
    const QString date = ReportDateText(input.now);
    const double printableWidth = device->width() * TwipsPerInch / device->logicalDpiX();
    head.MoveTo(std::max(0.0, std::min(DateX, printableWidth - head.Advance(date))), 360);
    head.Print(date);
    head.EndLine();

    head.Print(QStringLiteral(" "));
    head.EndLine();

    // The driver's data on three lines, with print columns 30 and 75.
    head.SetX(450);
    head.Print(QStringLiteral("Speaker : ") + typed(fields.Model));
    head.Column(75);
    head.Print(QStringLiteral("Manufacturer : ") + typed(fields.Manuf));
    head.EndLine();

    head.SetX(450);
    head.Print(QStringLiteral("Description : ") + typed(fields.Desc));
    head.Column(75);
    head.Print(QStringLiteral("Serial No : ") + typed(fields.Serial));
    head.EndLine();

    head.SetX(450);
    head.Print(QStringLiteral("fs : ") + typed(fields.fs_text) + QStringLiteral(" Hz"));
    head.Column(30);
    head.Print(QStringLiteral("Qts : ") + typed(fields.Qts_text));
    head.Column(75);
    head.Print(QStringLiteral("Vas : ") + typed(fields.Vas_text) + QStringLiteral(" Ltrs"));
    head.EndLine();

    // The views other than the Response say what their curves used.
    if (input.quantity != core::Quantity::Level) {
        const double portDiameterMm = core::PortDiameterMillimetres(input.state.PortDiameterText);
        head.SetX(450);
        head.Print(QStringLiteral("Details : ") +
                   QString::fromStdString(
                       core::ViewDetailsText(input.quantity, input.details, portDiameterMm) +
                       RearPortsText(input)));
        head.EndLine();
        head.SetX(450);
        head.Print(QStringLiteral("Drive level : ") +
                   QString::fromStdString(
                       core::ViewDriveText(input.quantity, input.details, input.state.system,
                                           graph::ChartsRadiatorBox(input.state, input.charted))));
        head.EndLine();
    }

    // The graph part on the logical page stretched over the printable area. Texts are
    // placed at their mapped positions but drawn unstretched at their point sizes.
    head.SetFont(ReportFont(9, false));
    const double pageX = device->width() / LogicalPageWidth;
    const double pageY = device->height() / LogicalPageHeight;
    const double twipsX = pageX * TwipsPerInch / device->logicalDpiX();
    const double twipsY = pageY * TwipsPerInch / device->logicalDpiY();
    const graph::QuantityView view = graph::FitViewToMeasurement(
        graph::MakeQuantityView(input.quantity, input.state, input.details, input.charted),
        input.measurement, input.details);
    const std::array<QString, 8> levels = graph::LevelLabelTexts(view.axis);
    for (std::size_t n = 0; n < levels.size(); ++n) {
        const LabelPosition& at = LevelLabelPositions[n];
        double x = at.x * twipsX;
        // The other views' unit ("mm", "ohm") ends where "dB" does, clear of the frame.
        if (input.quantity != core::Quantity::Level) {
            x = LevelLabelRight * twipsX - head.Advance(levels[n]);
        }
        head.MoveTo(x, at.y * twipsY);
        head.Print(levels[n]);
        head.EndLine();
    }
    // The frequency numbers on one line, each centred under its grid line (the first
    // starts at the frame, clear of the lowest level label), numbers that would touch set
    // apart by half a blank; the unit follows the last number a blank further on.
    {
        const auto& marks = graph::FrequencyScaleMarks;
        const double blank = head.Advance(QStringLiteral(" "));
        std::vector<LabelSpan> spans;
        for (std::size_t n = 0; n < marks.size(); ++n) {
            const QString text = QLatin1String(marks[n].text);
            const double line = (GraphOffsetX + core::XOfFrequency(marks[n].frequency)) * twipsX;
            const double width = head.Advance(text);
            const bool unit = n + 1 == marks.size();
            spans.push_back({n == 0 ? line : line - width / 2, width, unit ? 2 * blank : blank});
        }
        const std::vector<double> lefts = SpreadLabels(spans);
        for (std::size_t n = 0; n < marks.size(); ++n) {
            head.MoveTo(lefts[n], CaptionY * twipsY);
            head.Print(QLatin1String(marks[n].text));
        }
        head.EndLine();
    }

    // A design with radiator or bandpass boxes lists its charted boxes under the graph,
    // the type of each with its settings: the graph alone does not tell them apart.
    if (const std::vector<int> boxes = ListedBoxes(input); !boxes.empty()) {
        const double indent = 450.0 + head.Advance(QStringLiteral("Box 0 : "));
        head.MoveTo(450, BoxesY * twipsY);
        for (int slot : boxes) {
            head.SetX(450);
            head.Print(QStringLiteral("Box %1 : ").arg(slot));
            const QString type = QString::fromStdString(core::BoxTypeText(input.state, slot));
            const QString figures = QString::fromStdString(core::BoxFiguresText(input.state, slot));
            if (input.state.EnclosureOf(slot) == core::EnclosureType::Standard) {
                head.Print(type + QStringLiteral(", ") + figures);
            } else {
                head.Print(type);
                head.EndLine();
                head.SetX(indent);
                head.Print(figures);
            }
            head.EndLine();
        }
    }

    // Lines follow the mapping; their pen widths stay in device pixels, as many as the
    // printer's resolution needs for a line as heavy as on the screen.
    painter.setTransform(QTransform::fromScale(pageX, pageY));
    graph::DrawQuantityGrid(painter, graph::Target::Printer, view.axis, GraphOffsetX, GraphOffsetY);
    graph::F3Captions captions = graph::DrawQuantityCurves(painter, graph::Target::Printer, view,
                                                           GraphOffsetX, GraphOffsetY);
    graph::DrawMeasurementLayer(painter, graph::Target::Printer, view, input.measurement,
                                GraphOffsetX, GraphOffsetY);
    painter.restore();
    return captions;
}

QDateTime ReportNow() {
    return QDateTime::currentDateTime();
}

QMarginsF ReportPdfMarginsMillimetres() {
    return QMarginsF(6.35, 6.35, 6.35, 6.35);
}

bool PaintPagePdf(QIODevice& device, const QString& title,
                  const std::function<void(QPainter&)>& draw, QString* error) {
    const auto fail = [error](const QString& why) {
        if (error != nullptr) {
            *error = why;
        }
        return false;
    };
    QPdfWriter writer(&device);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     ReportPdfMarginsMillimetres(), QPageLayout::Millimeter));
    writer.setResolution(ReportPdfResolution);
    writer.setCreator(QString::fromUtf8(core::ProductName));
    writer.setTitle(title);
    QPainter painter;
    if (!painter.begin(&writer)) {
        return fail(QStringLiteral("The PDF document could not be started."));
    }
    draw(painter);
    if (!painter.end()) {
        return fail(QStringLiteral("The PDF document could not be completed."));
    }
    return true;
}

bool WritePagePdf(const QString& path, const QString& title,
                  const std::function<void(QPainter&)>& draw, QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error != nullptr) {
            *error = file.errorString();
        }
        return false;
    }
    if (!PaintPagePdf(file, title, draw, error)) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error != nullptr) {
            *error = file.errorString();
        }
        return false;
    }
    return true;
}

PdfResult WriteReportPdf(const QString& path, const ReportInput& input) {
    PdfResult result;
    result.ok = WritePagePdf(
        path, ReportTitle(),
        [&](QPainter& painter) { result.captions = RenderReport(painter, input); }, &result.error);
    return result;
}

QString ReportTitle() {
    return QString::fromUtf8(core::ProductName) + QStringLiteral(" report");
}

}  // namespace vantor::print
