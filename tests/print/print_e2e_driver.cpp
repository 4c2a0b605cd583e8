// Drives the print commands for the printer test: prints the report or the picture of a
// window on the default printer, and checks a PDF that came out of the print queue.
//   print_e2e_driver report          the report; any message is a failure
//   print_e2e_driver form            the picture of a small window; likewise
//   print_e2e_driver report-paused   the report on a paused printer: the page goes to
//                                    its queue and the one message says so
//   print_e2e_driver report-refused  the report on a queue that takes no jobs: the one
//                                    message names the printer and offers the PDF
//   print_e2e_driver check FILE [WORD]  FILE has one page, is not blank and holds WORD
//                                    (a queue that rebuilds the PDF may drop the text)
#include <QApplication>
#include <QLabel>
#include <QPrinterInfo>
#include <QTextStream>
#include <QVBoxLayout>
#include <cstdio>

#include "pdf_reading.h"
#include "platform/messages.h"
#include "print/printer.h"
#include "support/example_design.h"
#include "support/fake_services.h"

using namespace vantor;

namespace {

int Fail(const QString& why) {
    std::fprintf(stderr, "print_e2e_driver: %s\n", qPrintable(why));
    return 1;
}

int Check(const QString& path, const QString& word) {
    const testing::PdfText text = testing::ReadPdfText(path);
    if (!text.ok) {
        return Fail(text.error);
    }
    if (text.pages != 1) {
        return Fail(QStringLiteral("%1 pages").arg(text.pages));
    }
    if (!word.isEmpty() && text.Find(word) == nullptr) {
        return Fail(word + QStringLiteral(" is not on the page"));
    }
    const QImage page = testing::RenderPdfPage(path, 50);
    if (page.isNull()) {
        return Fail(QStringLiteral("the page does not render"));
    }
    int marked = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            marked += qGray(page.pixel(x, y)) < 224 ? 1 : 0;
        }
    }
    if (marked < 100) {
        return Fail(QStringLiteral("the page is blank"));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if ((args.size() == 2 || args.size() == 3) && args[0] == QStringLiteral("check")) {
        return Check(args[1], args.value(2));
    }
    if (args.size() != 1) {
        return Fail(QStringLiteral(
            "usage: report | form | report-paused | report-refused | check FILE [WORD]"));
    }
    const QString mode = args[0];
    if (QPrinterInfo::defaultPrinter().isNull()) {
        return Fail(QStringLiteral("no default printer"));
    }

    // Every message box recorded and answered No.
    testing::FakeServices services;

    QWidget window;
    window.resize(480, 240);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Frequency Response"), &window));
    auto* canvas = new QLabel(&window);
    canvas->setAutoFillBackground(true);
    QPalette palette = canvas->palette();
    palette.setColor(QPalette::Window, QColor(0, 0, 255));
    canvas->setPalette(palette);
    canvas->setMinimumHeight(120);
    layout->addWidget(canvas);
    window.show();

    print::PrintStatus status = print::PrintStatus::NotPrinted;
    if (mode == QStringLiteral("form")) {
        status = print::Print_Form(services, &window);
    } else {
        files::FieldTexts fields;
        fields.Model = "W200";
        fields.Manuf = "Acme";
        fields.fs_text = "30";
        fields.Qts_text = "0.4";
        fields.Vas_text = "50";
        const core::DesignState state = testing::ExampleDesign();
        const print::ReportOutcome outcome = print::Print_Report(
            services, &window, fields, state, graph::ChartFlags::FromState(state));
        status = outcome.status;
        if (status != print::PrintStatus::NotPrinted && status != print::PrintStatus::SavedAsPdf &&
            outcome.captions.Caption(1).value_or("") != "f3 :    28.5 Hz") {
            return Fail(QStringLiteral("the f3 caption of box 1 is wrong"));
        }
    }

    QStringList messages;
    QList<platform::Icon> icons;
    for (const platform::MessageRequest& request : services.boxes) {
        messages.append(request.text);
        icons.append(request.icon);
    }
    if (mode == QStringLiteral("report-paused")) {
        const QString expected = QStringLiteral("The printer \"") +
                                 QPrinterInfo::defaultPrinter().printerName() +
                                 QStringLiteral("\" is paused; the page waits in its queue");
        if (status != print::PrintStatus::Queued || messages != QStringList{expected} ||
            icons != QList<platform::Icon>{platform::Icon::Information}) {
            return Fail(QStringLiteral("no paused printer shown: ") + messages.join(" | "));
        }
        return 0;
    }
    if (mode == QStringLiteral("report-refused")) {
        const QString expected = QStringLiteral("The printer \"") +
                                 QPrinterInfo::defaultPrinter().printerName() +
                                 QStringLiteral(
                                     "\" refused the page (it accepts no jobs), so the "
                                     "report was not printed.\r\n\r\nDo you want to "
                                     "save the report as a PDF file instead?");
        if (status != print::PrintStatus::NotPrinted || messages != QStringList{expected} ||
            icons != QList<platform::Icon>{platform::Icon::Exclamation}) {
            return Fail(QStringLiteral("no refusal shown: ") + messages.join(" | "));
        }
        return 0;
    }
    if (!messages.isEmpty()) {
        return Fail(QStringLiteral("unexpected message: ") + messages.join(QStringLiteral(" | ")));
    }
    return status == print::PrintStatus::Printed ? 0 : Fail(QStringLiteral("not printed"));
}
