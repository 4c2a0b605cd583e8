// The designer's two print commands on the system's default printer, synchronous and
// without a printer dialog. When there is no printer, or the printer reports an error,
// or the print system refuses or stops the job, a message names the printer and offers
// to save the page as a PDF file instead. A paused printer is no error: the page is
// sent, waits in the printer's queue, and a message says so. The messages, the choice of
// the PDF file and the speaker file it is suggested beside come from the
// platform::Services handed in; the report's date line reads their clock.
#pragma once

#include <QPainter>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>

#include "core/design_state.h"
#include "graph/response_graph.h"
#include "platform/services.h"
#include "print/report.h"

namespace vantor::print {

enum class PrintStatus {
    Printed,     // the page went to the default printer
    Queued,      // the page went to the default printer, whose queue is paused: it waits
    SavedAsPdf,  // no printer or a printer error; the page was saved as a PDF file
    NotPrinted   // no printer or a printer error, and no PDF was saved (declined or failed)
};

struct ReportOutcome {
    PrintStatus status = PrintStatus::NotPrinted;
    // The f3 captions of the curve pass when the report was drawn (printed or saved);
    // empty when nothing was drawn, so that the labels stay as they are.
    graph::F3Captions captions;
};

// Prints the one-page report. `parent` owns the messages and shows the busy pointer.
// `quantity` is the view shown (its labels, grid, limit line and curves are printed;
// the f3 captions come back from the Response view only), `details` the driver details
// it needs, `measurement` the measurement laid over the graph as the screen shows it.
ReportOutcome Print_Report(const platform::Services& services, QWidget* parent,
                           const files::FieldTexts& fields, const core::DesignState& state,
                           const graph::ChartFlags& charted,
                           core::Quantity quantity = core::Quantity::Level,
                           const core::DriverDetails& details = core::DriverDetails{},
                           const graph::MeasurementLayer& measurement = {});

// Prints a picture of `clientArea` (the window's client area, every control as shown)
// at its on-screen size from the top-left corner of the printable area; a picture
// larger than the printable area is scaled down to fit it.
PrintStatus Print_Form(const platform::Services& services, QWidget* clientArea);

// A page for the default printer: what it is for the messages ("the report"), its
// document name, the suggested name of its PDF file, and the drawing, on a painter whose
// coordinates are device pixels from the top-left corner of the printable area.
struct PrintJob {
    QString what;
    QString title;
    QString fileName;
    std::function<void(QPainter&)> draw;
};

// Prints one page on the default printer as the print commands do: without a printer,
// or when the page cannot be handed over, or the print system refuses or stops the job,
// the PDF offer naming the printer; on a paused printer the page is handed over and the
// message "The printer "X" is paused; the page waits in its queue".
PrintStatus PrintPage(const platform::Services& services, QWidget* parent, const PrintJob& job);

// The message shown after a page went to the queue of the paused printer `printerName`.
QString PausedPrinterMessage(const QString& printerName);

// The suggested file of the PDF fallback: beside the speaker file `speakerFile` (its
// full path) when its folder is there, otherwise in the user's documents folder (or the
// home folder when there is none).
QString SuggestedPdfPath(const QString& fileName, const QString& speakerFile = QString());

}  // namespace vantor::print
