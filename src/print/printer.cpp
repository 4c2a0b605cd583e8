#include "print/printer.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <utility>

#include "files/file_io.h"
#include "platform/messages.h"
#include "platform/pointer.h"
#include "print/print_queue.h"

namespace vantor::print {

namespace {

std::function<QString(QWidget*, const QString&)>& FileChoiceHook() {
    static std::function<QString(QWidget*, const QString&)> hook;
    return hook;
}

std::function<std::string(QWidget*, const QString&)>& FileDialogHook() {
    static std::function<std::string(QWidget*, const QString&)> hook;
    return hook;
}

std::function<std::string()>& SpeakerFileHook() {
    static std::function<std::string()> hook;
    return hook;
}

QString LineBreak() {
    return QString::fromLatin1(core::LineBreakText);
}

QString ProductTitle() {
    return QString::fromUtf8(core::ProductName);
}

// Asks for the PDF file with the toolkit's save dialog. That dialog keeps its history
// in a settings file of the user's; the program keeps no settings, so while it is open
// the user's settings folder is swapped for a temporary one that goes with it (or, if
// none can be made, for a place where no file can be written).
QString AskForPdfFile(QWidget* parent, const QString& suggested) {
    const QTemporaryDir aside;
    const QString settingsFolder = aside.isValid() ? aside.path() : QStringLiteral("/dev/null");
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, settingsFolder);
    }
    QString chosen = QFileDialog::getSaveFileName(parent, QStringLiteral("Save as PDF"), suggested,
                                                  QStringLiteral("PDF files (*.pdf)"), nullptr,
                                                  QFileDialog::DontUseNativeDialog);
    const QString userFolder =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, userFolder);
    }
    return chosen;
}

// The PDF file's path as the file system spells it (a name need not be UTF-8), or empty.
std::string ChoosePdfFile(QWidget* parent, const QString& fileName) {
    const QString speakerFile =
        SpeakerFileHook() ? QString::fromStdString(SpeakerFileHook()()) : QString();
    const QString suggested = SuggestedPdfPath(fileName, speakerFile);
    std::string chosen;
    if (FileChoiceHook()) {
        chosen = FileChoiceHook()(parent, suggested).toStdString();
    } else if (FileDialogHook()) {
        chosen = FileDialogHook()(parent, suggested);
    } else {
        chosen = QFile::encodeName(AskForPdfFile(parent, suggested)).toStdString();
    }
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
PrintStatus OfferPdf(QWidget* parent, const PrintJob& job, const QString& problem) {
    const QString question = problem + LineBreak() + LineBreak() +
                             QStringLiteral("Do you want to save ") + job.what +
                             QStringLiteral(" as a PDF file instead?");
    if (platform::ShowMessage(parent, ProductTitle(), question, platform::Icon::Exclamation,
                              platform::Buttons::YesNo) != platform::Answer::Yes) {
        return PrintStatus::NotPrinted;
    }
    const std::string path = ChoosePdfFile(parent, job.fileName);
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
        platform::ShowMessage(parent, ProductTitle(),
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
PrintStatus PrintPage(QWidget* parent, const PrintJob& job) {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        return OfferPdf(parent, job,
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
        return OfferPdf(parent, job,
                        printerName + QStringLiteral("\" reported an error, so ") + job.what +
                            QStringLiteral(" was not printed."));
    }
    if (sent.fate == JobFate::Refused || sent.fate == JobFate::Stopped) {
        const QString why = sent.reason.isEmpty()
                                ? QString()
                                : QStringLiteral(" (") + sent.reason + QStringLiteral(")");
        return OfferPdf(
            parent, job,
            printerName +
                (sent.fate == JobFate::Refused ? QStringLiteral("\" refused the page")
                                               : QStringLiteral("\" stopped the page")) +
                why + QStringLiteral(", so ") + job.what + QStringLiteral(" was not printed."));
    }
    // The page is in the queue now; whether it prints at once depends on the queue.
    if (Paused(info.printerName())) {
        platform::ShowMessage(parent, ProductTitle(), PausedPrinterMessage(info.printerName()),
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

void SetPdfFileChoiceHook(
    std::function<QString(QWidget* parent, const QString& suggestedPath)> hook) {
    FileChoiceHook() = std::move(hook);
}

void SetPdfFileDialog(
    std::function<std::string(QWidget* parent, const QString& suggestedPath)> dialog) {
    FileDialogHook() = std::move(dialog);
}

void SetSpeakerFileHook(std::function<std::string()> hook) {
    SpeakerFileHook() = std::move(hook);
}

ReportOutcome Print_Report(QWidget* parent, const files::FieldTexts& fields,
                           const core::DesignState& state, const graph::ChartFlags& charted,
                           core::Quantity quantity, const core::DriverDetails& details,
                           const graph::MeasurementLayer& measurement) {
    ReportOutcome outcome;
    ReportInput input{fields, state, charted, ReportNow(), quantity, details, measurement};
    bool drawn = false;
    PrintJob job;
    job.what = QStringLiteral("the report");
    job.title = ReportTitle();
    job.fileName = QStringLiteral("Vantor report.pdf");
    job.draw = [&](QPainter& painter) {
        outcome.captions = RenderReport(painter, input);
        drawn = true;
    };
    outcome.status = PrintPage(parent, job);
    // Nothing printed or saved: the labels stay as they are.
    if (!drawn || outcome.status == PrintStatus::NotPrinted) {
        outcome.captions = graph::F3Captions();
    }
    return outcome;
}

PrintStatus Print_Form(QWidget* clientArea) {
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
    return PrintPage(clientArea, job);
}

}  // namespace vantor::print
