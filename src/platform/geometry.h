// Twips, colours and fonts: the units in which every window's layout is written.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <string>
#include <string_view>

namespace vantor::platform {

// 15 twips to a device-independent pixel (96 dpi).
inline constexpr int TwipsPerPixel = 15;

// Twips to device-independent pixels, rounded to the nearest pixel.
int twips(int value);
double twipsF(double value);
QRect TwipsRect(int left, int top, int width, int height);
// Sets a widget's geometry from twips relative to its parent.
void PlaceTwips(QWidget* widget, int left, int top, int width, int height);

// A colour written as &H00BBGGRR&.
QColor FromBgr(std::uint32_t bbggrr);
// A colour written as 0xRRGGBB.
QColor FromRgb(std::uint32_t rrggbb);

// Palette of the windows.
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
