// The one-page report: heading, date and time, the driver's data as typed in the main
// window, and the response graph of the charted boxes with its axis labels. It draws on
// any paged Qt paint device (a printer, a PDF file) and touches no widget.
#pragma once

#include <QDateTime>
#include <QIODevice>
#include <QLocale>
#include <QMarginsF>
#include <QPainter>
#include <QString>
#include <functional>
#include <vector>

#include "core/design_state.h"
#include "files/design_file.h"
#include "graph/measurement_overlay.h"
#include "graph/response_graph.h"

namespace vantor::print {

// What the report needs besides the device: the texts of the main window's seven fields
// (printed exactly as they stand, UTF-8 as everywhere in the files), the design, the six chart
// check boxes, the moment printed in the date line, and the view it prints (the designer's view
// shown) with the driver details that view needs. The Response view, the default, prints the
// classic page.
struct ReportInput {
    files::FieldTexts fields;
    core::DesignState state;
    graph::ChartFlags charted;
    QDateTime now;
    core::Quantity quantity = core::Quantity::Level;
    core::DriverDetails details{};
    // A measurement drawn over the graph as the designer draws it; none by default.
    graph::MeasurementLayer measurement{};
};

// The logical page of the graph part, stretched over the printable area.
inline constexpr double LogicalPageWidth = 13553.0;
inline constexpr double LogicalPageHeight = 18710.0;
// Where the graph's top-left corner lies on the logical page.
inline constexpr double GraphOffsetX = 1100.0;
inline constexpr double GraphOffsetY = 2500.0;

// The words of the frequency-axis caption under the printed graph (spaced with blanks as
// one line; the page places each number under its own grid line).
QString FrequencyCaption();

// Labels along a line, each wanting to start at `ideal` and as wide as `width`, with at
// least `gap` between it and the one before (in any one unit, left to right).
struct LabelSpan {
    double ideal = 0.0;
    double width = 0.0;
    double gap = 0.0;
};
// Where each label starts: at its ideal place where it is clear of its neighbours;
// labels that would touch are set side by side, as a group as near as it can be to where
// its members want to be (the mean of their wishes), so that no label moves further than
// its crowding needs.
std::vector<double> SpreadLabels(const std::vector<LabelSpan>& labels);

// The date line: "dddd, dd MMMM, yyyy  HH:mm:ss" with the day and month names of the
// given locale (the default locale, which is the system's unless a test pins it).
QString ReportDateText(const QDateTime& moment, const QLocale& locale = QLocale());

// The width of one print column in the font's own units: the average character of the
// font, weighted by how often letters and the space occur in text.
double PrintColumnWidth(const QFont& font);

// Draws the whole report on a painter that is active on a paged device whose painter
// coordinates are device pixels from the top-left corner of the printable area (a
// QPrinter or a QPdfWriter). Returns the f3 captions the curve pass computed, for the
// designer's labels.
graph::F3Captions RenderReport(QPainter& painter, const ReportInput& input);

// The date and time now, for a report dated by the system clock (the command-line
// program's; the designer's printed report reads the clock of its services).
QDateTime ReportNow();

// The document name of a printed or saved report.
QString ReportTitle();

// The page of the exported PDF: A4 portrait with a printer's usual unprintable margin.
QMarginsF ReportPdfMarginsMillimetres();
// The resolution of exported PDF pages in dots per inch, that of a usual printer: grid
// lines are then 2 device pixels (1/150 inch) wide and the frame line 4.
inline constexpr int ReportPdfResolution = 300;

// Writes one PDF page: A4 portrait with the margins above, at ReportPdfResolution.
// `draw` paints on a painter whose coordinates are device pixels from the top-left
// corner of the printable area. The file is replaced only when the whole document was
// written; on failure `error` says why.
bool WritePagePdf(const QString& path, const QString& title,
                  const std::function<void(QPainter&)>& draw, QString* error);
// The same page written to `device` (a buffer, a file already open for writing).
bool PaintPagePdf(QIODevice& device, const QString& title,
                  const std::function<void(QPainter&)>& draw, QString* error);

struct PdfResult {
    bool ok = false;
    QString error;  // why the file could not be written, when not ok
    graph::F3Captions captions;
};

// Writes the report as a one-page A4 PDF. The file is replaced only when the whole
// document was written.
PdfResult WriteReportPdf(const QString& path, const ReportInput& input);

}  // namespace vantor::print
