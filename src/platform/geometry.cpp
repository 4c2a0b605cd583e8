#include "platform/geometry.h"

#include <QPalette>
#include <QVariant>
#include <cmath>

#include "graph/palette.h"

namespace vantor::platform {

int twips(int value) {
    return static_cast<int>(std::lround(static_cast<double>(value) / TwipsPerPixel));
}

double twipsF(double value) {
    return value / TwipsPerPixel;
}

QRect TwipsRect(int left, int top, int width, int height) {
    return QRect(twips(left), twips(top), twips(width), twips(height));
}

namespace {
// Dynamic properties: a widget's twips rectangle, and a scaled layout's factor and origin.
constexpr const char* TwipsProperty = "vantorTwipsRect";
constexpr const char* ScaleProperty = "vantorLayoutScale";
constexpr const char* OriginProperty = "vantorLayoutOrigin";

// The scaled layout a widget lies in: its nearest ancestor (or itself) that has a scale.
const QWidget* ScaledContainer(const QWidget* widget) {
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        if (w->property(ScaleProperty).isValid()) {
            return w;
        }
        if (w->isWindow()) {
            break;
        }
    }
    return nullptr;
}

int Scaled(int twipsValue, double factor) {
    return static_cast<int>(std::lround(twipsValue * factor / TwipsPerPixel));
}
}  // namespace

void PlaceTwips(QWidget* widget, int left, int top, int width, int height) {
    const QRect twipsRect(left, top, width, height);
    widget->setProperty(TwipsProperty, twipsRect);
    QWidget* parent = widget->parentWidget();
    const QWidget* container = parent != nullptr ? ScaledContainer(parent) : nullptr;
    if (container == nullptr) {
        widget->setGeometry(TwipsRect(left, top, width, height));
        return;
    }
    const double factor = container->property(ScaleProperty).toDouble();
    const QPoint origin =
        parent == container ? container->property(OriginProperty).toPoint() : QPoint();
    widget->setGeometry(ScaledTwipsRect(twipsRect, factor, origin));
}

std::optional<QRect> PlacedTwips(const QWidget* widget) {
    const QVariant value = widget->property(TwipsProperty);
    if (!value.isValid()) {
        return std::nullopt;
    }
    return value.toRect();
}

void SetLayoutScale(QWidget* container, double factor, QPoint origin) {
    container->setProperty(ScaleProperty, factor);
    container->setProperty(OriginProperty, origin);
}

double LayoutScale(const QWidget* widget) {
    const QWidget* container = ScaledContainer(widget);
    return container == nullptr ? 1.0 : container->property(ScaleProperty).toDouble();
}

int ScaledTwips(const QWidget* widget, double value) {
    return static_cast<int>(std::lround(value * LayoutScale(widget) / TwipsPerPixel));
}

QRect ScaledTwipsRect(const QRect& twipsRect, double factor, QPoint origin) {
    return QRect(Scaled(twipsRect.x(), factor) + origin.x(),
                 Scaled(twipsRect.y(), factor) + origin.y(), Scaled(twipsRect.width(), factor),
                 Scaled(twipsRect.height(), factor));
}

QColor FromBgr(std::uint32_t bbggrr) {
    return QColor(static_cast<int>(bbggrr & 0xFF), static_cast<int>((bbggrr >> 8) & 0xFF),
                  static_cast<int>((bbggrr >> 16) & 0xFF));
}

QColor FromRgb(std::uint32_t rrggbb) {
    return QColor(static_cast<int>((rrggbb >> 16) & 0xFF), static_cast<int>((rrggbb >> 8) & 0xFF),
                  static_cast<int>(rrggbb & 0xFF));
}

QColor SkyBlue() {
    return FromRgb(graph::SkyBlueRgb);
}
QColor LightGrey() {
    return FromRgb(graph::LightGreyRgb);
}
QColor Cyan() {
    return FromRgb(graph::CyanRgb);
}

QFont ArialFont(double points, bool bold) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

void SetColours(QWidget* widget, const QColor& background) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::Button, background);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void SetColours(QWidget* widget, const QColor& background, const QColor& text) {
    SetColours(widget, background);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::ButtonText, text);
    widget->setPalette(palette);
}

std::string ToStd(const QString& text) {
    return text.toStdString();
}

QString FromStd(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace vantor::platform
