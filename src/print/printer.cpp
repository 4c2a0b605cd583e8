#include "print/printer.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <algorithm>

#include "files/file_io.h"
#include "platform/messages.h"
#include "platform/pointer.h"
#include "print/print_queue.h"

namespace vantor::print {

namespace {

QString LineBreak() {
    return QString::fromLatin1(core::LineBreakText);
}

QString ProductTitle() {
    return QString::fromUtf8(core::ProductName);
}

// The PDF file's path as the file system spells it (a name need not be UTF-8), or empty.
std::string ChoosePdfFile(const platform::Services& services, QWidget* parent,
                          const QString& fileName) {
    const QString suggested =
        SuggestedPdfPath(fileName, QString::fromStdString(services.speakerFile()));
    std::string chosen = services.chooseFile(parent, {platform::FileKind::Pdf(), suggested, true});
    if (!chosen.empty() && QFileInfo(QString::fromStdString(chosen)).suffix().isEmpty()) {
        chosen += ".pdf";
    }
    return chosen;
}

// Writes the page to `path` as the speaker file is written: the old file is replaced
// only by the complete new one, through a short temporary name.
bool WritePdfAt(const std::string& path, const PrintJob& job, QString* error) {
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!PaintPagePdf(buffer, job.title, job.draw, error)) {
            return false;
        }
    }
    const std::optional<files::FileError> failed = files::WriteBytesAtomically(
        path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (failed && error != nullptr) {
        *error = QString::fromStdString(files::WriteErrorText(*failed));
    }
    return !failed;
}

// The fallback after a failed print: offer a PDF file, ask where, write it.
PrintStatus OfferPdf(const platform::Services& services, QWidget* parent, const PrintJob& job,
                     const QString& problem) {
    const QString question = problem + LineBreak() + LineBreak() +
                             QStringLiteral("Do you want to save ") + job.what +
                             QStringLiteral(" as a PDF file instead?");
    if (services.Message(parent, ProductTitle(), question, platform::Icon::Exclamation,
                         platform::Buttons::YesNo) != platform::Answer::Yes) {
        return PrintStatus::NotPrinted;
    }
    const std::string path = ChoosePdfFile(services, parent, job.fileName);
    if (path.empty()) {
        return PrintStatus::NotPrinted;
    }
    QString error;
    bool written = false;
    {
        platform::BusyPointer busy({parent != nullptr ? parent->window() : nullptr});
        written = WritePdfAt(path, job, &error);
    }
    if (!written) {
        services.Message(parent, ProductTitle(),
                         QStringLiteral("The PDF file could not be written:") + LineBreak() +
                             QString::fromStdString(path) + LineBreak() + error,
                         platform::Icon::Stop);
        return PrintStatus::NotPrinted;
    }
    return PrintStatus::SavedAsPdf;
}

// Whether a printer's queue is stopped. The print system reports a stopped queue (paused
// by its administrator, or stopped after its device failed) as the device state Error,
// the only state besides Idle and Active it gives; such a queue still takes jobs and
// keeps them until it is started again.
bool Paused(const QString& printerName) {
    return QPrinterInfo::printerInfo(printerName).state() == QPrinter::Error;
}

}  // namespace

QString PausedPrinterMessage(const QString& printerName) {
    return QStringLiteral("The printer \"") + printerName +
           QStringLiteral("\" is paused; the page waits in its queue");
}

// One page on the default printer; a page that cannot be handed over ends in the PDF
// offer, a page handed to a paused printer in a message that it waits there.
PrintStatus PrintPage(const platform::Services& services, QWidget* parent, const PrintJob& job) {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        return OfferPdf(services, parent, job,
                        QStringLiteral("No printer is installed, so ") + job.what +
                            QStringLiteral(" cannot be printed."));
    }

    bool printed = false;
    JobCheck sent;
    {
        platform::BusyPointer busy({parent != nullptr ? parent->window() : nullptr});
        // The print system is asked afterwards what became of the page: the toolkit
        // hands it over without saying whether the queue took it.
        const std::optional<int> before = LastJobNumber(info.printerName());
        QPrinter printer(info, QPrinter::HighResolution);
        printer.setDocName(job.title);
        printer.setCreator(ProductTitle());
        printer.setFullPage(false);
        printer.setCopyCount(1);
        QPainter painter;
        if (painter.begin(&printer)) {
            job.draw(painter);
            printed = painter.end() && printer.printerState() != QPrinter::Error;
        }
        if (printed) {
            sent = CheckSentJob(info.printerName(), before, job.title);
        }
    }
    const QString printerName = QStringLiteral("The printer \"") + info.printerName();
    if (!printed) {
        return OfferPdf(services, parent, job,
                        printerName + QStringLiteral("\" reported an error, so ") + job.what +
                            QStringLiteral(" was not printed."));
    }
    if (sent.fate == JobFate::Refused || sent.fate == JobFate::Stopped) {
        const QString why = sent.reason.isEmpty()
                                ? QString()
                                : QStringLiteral(" (") + sent.reason + QStringLiteral(")");
        return OfferPdf(
            services, parent, job,
            printerName +
                (sent.fate == JobFate::Refused ? QStringLiteral("\" refused the page")
                                               : QStringLiteral("\" stopped the page")) +
                why + QStringLiteral(", so ") + job.what + QStringLiteral(" was not printed."));
    }
    // The page is in the queue now; whether it prints at once depends on the queue.
    if (Paused(info.printerName())) {
        services.Message(parent, ProductTitle(), PausedPrinterMessage(info.printerName()),
                         platform::Icon::Information);
        return PrintStatus::Queued;
    }
    return PrintStatus::Printed;
}

QString SuggestedPdfPath(const QString& fileName, const QString& speakerFile) {
    // Beside the design's speaker file when it has one whose folder is still there.
    const QString trimmed = speakerFile.trimmed();
    if (!trimmed.isEmpty() && !trimmed.startsWith(QLatin1String(core::UntitledName))) {
        const QFileInfo speaker(trimmed);
        if (speaker.isAbsolute() && speaker.dir().exists()) {
            return speaker.dir().filePath(fileName);
        }
    }
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists()) {
        folder = QDir::homePath();
    }
    return QDir(folder).filePath(fileName);
}

ReportOutcome Print_Report(const platform::Services& services, QWidget* parent,
                           const files::FieldTexts& fields, const core::DesignState& state,
                           const graph::ChartFlags& charted, core::Quantity quantity,
                           const core::DriverDetails& details,
                           const graph::MeasurementLayer& measurement) {
    ReportOutcome outcome;
    ReportInput input{fields, state, charted, services.clock(), quantity, details, measurement};
    bool drawn = false;
    PrintJob job;
    job.what = QStringLiteral("the report");
    job.title = ReportTitle();
    job.fileName = QStringLiteral("Vantor report.pdf");
    job.draw = [&](QPainter& painter) {
        outcome.captions = RenderReport(painter, input);
        drawn = true;
    };
    outcome.status = PrintPage(services, parent, job);
    // Nothing printed or saved: the labels stay as they are.
    if (!drawn || outcome.status == PrintStatus::NotPrinted) {
        outcome.captions = graph::F3Captions();
    }
    return outcome;
}

PrintStatus Print_Form(const platform::Services& services, QWidget* clientArea) {
    PrintJob job;
    job.what = QStringLiteral("the picture of the window");
    job.title = ProductTitle() + QStringLiteral(" window");
    job.fileName = QStringLiteral("Vantor window.pdf");
    job.draw = [clientArea](QPainter& painter) {
        if (clientArea == nullptr) {
            return;
        }
        // On-screen size: the widget's pixels at the screen's resolution become the
        // same length on paper.
        const QPaintDevice* device = painter.device();
        const double screenDpi = std::max(1, clientArea->logicalDpiX());
        double scale = device->logicalDpiX() / screenDpi;
        const QSizeF onPaper = QSizeF(clientArea->size()) * scale;
        if (onPaper.width() > device->width() || onPaper.height() > device->height()) {
            scale *=
                std::min(device->width() / onPaper.width(), device->height() / onPaper.height());
        }
        painter.save();
        painter.scale(scale, scale);
        const QRect shown(QPoint(0, 0), clientArea->size());
        clientArea->render(&painter, QPoint(), QRegion(shown),
                           QWidget::DrawWindowBackground | QWidget::DrawChildren);
        // Controls that reach past the window's edges are cut off there on screen. A
        // PDF page draws the widgets without their clipping, so the paper beyond the
        // window's edges is painted blank again: the page shows what the window shows.
        // The printable area and the margins around it.
        const QRectF page = painter.worldTransform().inverted().mapRect(QRectF(
            -device->width(), -device->height(), 3.0 * device->width(), 3.0 * device->height()));
        const QRectF right(shown.right() + 1, page.top(), page.right() - shown.right(),
                           page.height());
        const QRectF below(page.left(), shown.bottom() + 1, page.width(),
                           page.bottom() - shown.bottom());
        for (const QRectF& beyond : {right, below}) {
            if (beyond.isValid()) {
                painter.fillRect(beyond, Qt::white);
            }
        }
        painter.restore();
    };
    return PrintPage(services, clientArea, job);
}

}  // namespace vantor::print
