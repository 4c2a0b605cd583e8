#include "print/enclosure_page.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPen>
#include <array>
#include <utility>

#include "core/design_state.h"
#include "core/number_text.h"
#include "graph/graph_vocabulary.h"
#include "print/report.h"

namespace vantor::print {

namespace {

using graph::TwipsPerInch;

QString Millimetres(double value) {
    return QString::fromStdString(core::PatternDouble(value, "#0.0"));
}

// Arial at a size in points, set in twips under the page's uniform twips mapping, as
// the report sets its text.
QFont PageFont(int points, bool bold) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(points * 20);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QString ProductTitle() {
    return QString::fromUtf8(core::ProductName);
}

}  // namespace

QString DimensionsText(const std::array<double, 3>& mm) {
    return Millimetres(mm[0]) + QStringLiteral(" × ") + Millimetres(mm[1]) + QStringLiteral(" × ") +
           Millimetres(mm[2]) + QStringLiteral(" mm");
}

QString PanelSizeText(const core::Panel& panel) {
    return Millimetres(panel.w) + QStringLiteral(" × ") + Millimetres(panel.h);
}

QString RatioText(const std::array<double, 3>& ratio) {
    QStringList parts;
    for (double part : ratio) {
        parts.append(QString::fromStdString(core::PlainDouble7(part, false)));
        if (parts.back().startsWith(QLatin1Char('.'))) {
            parts.back().prepend(QLatin1Char('0'));
        }
    }
    return parts.join(QStringLiteral(" : "));
}

QString EnclosurePageTitle() {
    return ProductTitle() + QStringLiteral(" enclosure");
}

void RenderEnclosurePage(QPainter& painter, const EnclosurePage& page) {
    painter.save();
    const QPaintDevice* device = painter.device();
    painter.setTransform(QTransform::fromScale(device->logicalDpiX() / TwipsPerInch,
                                               device->logicalDpiY() / TwipsPerInch));
    // The rule under the cut list's heading, as heavy as a printed grid line.
    QPen rule(Qt::black);
    rule.setWidth(graph::GridLineWidth(graph::Target::Printer, graph::LineResolution(*device)));
    rule.setCosmetic(true);
    painter.setPen(rule);
    double y = 0.0;
    auto line = [&](const QFont& font, double x, const QString& text) {
        painter.setFont(font);
        const QFontMetricsF metrics(font);
        painter.drawText(QPointF(x, y + metrics.ascent()), text);
    };
    auto advance = [&](const QFont& font) { y += QFontMetricsF(font).lineSpacing(); };

    const QFont heading = PageFont(14, true);
    const QFont bold = PageFont(10, true);
    const QFont plain = PageFont(10, false);
    constexpr double ValueX = 3600.0;  // 2.5 inch: where the values start

    line(heading, 0.0, ProductTitle() + QStringLiteral(" - Enclosure"));
    advance(heading);
    advance(plain);

    // Caption and value of each input.
    const std::array<std::pair<QString, QString>, 4> inputs{{
        {QStringLiteral("Net volume"), page.netVolume + QStringLiteral(" Ltrs")},
        {QStringLiteral("Wall thickness"), page.wallThickness + QStringLiteral(" mm")},
        {QStringLiteral("Side ratio (d : w : h)"), page.ratio},
        {QStringLiteral("Volume taken inside"), page.extraVolume + QStringLiteral(" Ltrs")},
    }};
    for (const auto& [caption, value] : inputs) {
        line(bold, 0.0, caption);
        line(plain, ValueX, value);
        advance(plain);
    }
    advance(plain);

    const core::Enclosure& e = page.enclosure;
    line(bold, 0.0, QStringLiteral("Inner (w × h × d)"));
    line(plain, ValueX, DimensionsText(e.innerMm));
    advance(plain);
    line(bold, 0.0, QStringLiteral("Outer (w × h × d)"));
    line(plain, ValueX, DimensionsText(e.outerMm));
    advance(plain);
    advance(plain);

    line(heading, 0.0, QStringLiteral("Cut list"));
    advance(heading);
    constexpr double CountX = 2160.0;
    constexpr double SizeX = 3600.0;
    line(bold, 0.0, QStringLiteral("Panel"));
    line(bold, CountX, QStringLiteral("Count"));
    line(bold, SizeX, QStringLiteral("w × h (mm)"));
    advance(bold);
    painter.drawLine(QPointF(0.0, y), QPointF(SizeX + 2880.0, y));
    y += 60.0;
    for (const core::Panel& panel : e.panels) {
        line(plain, 0.0, QString::fromStdString(panel.name));
        line(plain, CountX, QString::number(panel.count));
        line(plain, SizeX, PanelSizeText(panel));
        advance(plain);
    }
    painter.restore();
}

PrintStatus Print_Enclosure(const platform::Services& services, QWidget* parent,
                            const EnclosurePage& page) {
    PrintJob job;
    job.what = QStringLiteral("the enclosure page");
    job.title = EnclosurePageTitle();
    job.fileName = QStringLiteral("Vantor enclosure.pdf");
    job.draw = [&page](QPainter& painter) { RenderEnclosurePage(painter, page); };
    return PrintPage(services, parent, job);
}

}  // namespace vantor::print
