// The enclosure page: the inputs, the inner and outer dimensions and the cut list of a
// designed enclosure on one printed page, and the texts the enclosure window shows for
// the same numbers. The page draws on any paged Qt paint device.
#pragma once

#include <QPainter>
#include <QString>
#include <QWidget>
#include <array>

#include "core/enclosure.h"
#include "print/printer.h"

namespace vantor::print {

struct EnclosurePage {
    // The inputs as their fields show them.
    QString netVolume;      // litres
    QString wallThickness;  // mm
    QString ratio;          // "1 : 1.26 : 1.59"
    QString extraVolume;    // litres
    core::Enclosure enclosure;
};

// Width x height x depth in millimetres: «391.3 × 493.8 × 310.5 mm».
QString DimensionsText(const std::array<double, 3>& mm);
// One panel's size, width x height in millimetres: «427.3 × 529.8».
QString PanelSizeText(const core::Panel& panel);
// A side ratio as depth : width : height: «1 : 1.26 : 1.59».
QString RatioText(const std::array<double, 3>& ratio);

// The document name of a printed or saved enclosure page.
QString EnclosurePageTitle();

// Draws the page on a painter active on a paged device whose coordinates are device
// pixels from the top-left corner of the printable area (a QPrinter, a QPdfWriter), or
// on an image of the same size in pixels.
void RenderEnclosurePage(QPainter& painter, const EnclosurePage& page);

// Prints the page on the system's default printer like the designer's print commands:
// with no printer, or when the printer reports an error, a message says so and offers
// to save the page as a PDF file instead; on a paused printer the page waits in its
// queue and a message says so. `parent` owns the messages (shown through `services`) and
// shows the busy pointer.
PrintStatus Print_Enclosure(const platform::Services& services, QWidget* parent,
                            const EnclosurePage& page);

}  // namespace vantor::print
