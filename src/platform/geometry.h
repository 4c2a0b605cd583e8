// Twips, colours and fonts: the units in which every window's layout is written.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantor::platform {

// 15 twips to a device-independent pixel (96 dpi).
inline constexpr int TwipsPerPixel = 15;

// Twips to device-independent pixels, rounded to the nearest pixel.
int twips(int value);
double twipsF(double value);
QRect TwipsRect(int left, int top, int width, int height);
// Sets a widget's geometry from twips relative to its parent. The twips are kept with
// the widget, so that a layout drawn larger or smaller can be placed again from them;
// inside a scaled layout (SetLayoutScale on an ancestor) the rectangle is placed at that
// scale at once.
void PlaceTwips(QWidget* widget, int left, int top, int width, int height);
// The twips rectangle PlaceTwips last gave a widget, if any.
std::optional<QRect> PlacedTwips(const QWidget* widget);

// A layout drawn at `factor` times its size, its top-left corner at `origin` pixels of
// the container: twips rectangles of the container's children are placed at
// round(twips x factor / 15) + origin, those of their own children at the factor alone.
void SetLayoutScale(QWidget* container, double factor, QPoint origin);
// The factor of the nearest scaled layout that holds a widget (the widget itself
// included); 1 outside any.
double LayoutScale(const QWidget* widget);
// A length in twips as pixels of the layout that holds a widget.
int ScaledTwips(const QWidget* widget, double value);
// The pixel rectangle of a twips rectangle at a factor, shifted by an origin: each of
// left, top, width and height rounded on its own, as twips() rounds them at factor 1.
QRect ScaledTwipsRect(const QRect& twipsRect, double factor, QPoint origin = QPoint());

// A colour written as &H00BBGGRR&.
QColor FromBgr(std::uint32_t bbggrr);
// A colour written as 0xRRGGBB.
QColor FromRgb(std::uint32_t rrggbb);

// Palette of the windows, from the program's palette (graph/palette.h).
QColor SkyBlue();    // 166, 202, 240
QColor LightGrey();  // 192, 192, 192
QColor Cyan();       // 0, 255, 255

// "Arial" at a point size; bold unless told otherwise.
QFont ArialFont(double points, bool bold = true);

// Sets the background colour of a widget (auto-filled) and optionally its text colour.
void SetColours(QWidget* widget, const QColor& background);
void SetColours(QWidget* widget, const QColor& background, const QColor& text);

// Text conversion between the windows (QString) and the core (UTF-8 std::string).
std::string ToStd(const QString& text);
QString FromStd(std::string_view text);

}  // namespace vantor::platform
