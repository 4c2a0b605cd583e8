// vantor-cli report: the one-page report as a PDF, the same page the designer's
// Print > Report puts on the printer.
#include <iostream>

#include "cli/cli_commands.h"
#include "cli/cli_exports.h"
#include "cli/cli_gui.h"
#include "cli/cli_measurement.h"
#include "cli/cli_quantity.h"
#include "print/report.h"

namespace vantor::cli {

std::string ReportUsage() {
    return std::string(
               "usage: vantor-cli report [FILE.spk] [design options] -o REPORT.pdf|-\n"
               "                         [--quantity Q]\n"
               "                         [--measurement FILE [--match-hz F] [--match-box N]]\n"
               "\n"
               "Writes the one-page report (heading, date and time, the driver's data and\n"
               "the response graph) as an A4 PDF. The old REPORT.pdf is replaced only once\n"
               "the new one is complete.\n") +
           std::string(ExportChartUsage) +
           "\n"
           "Design options:\n" +
           std::string(DesignOptionsUsage) +
           "Output:\n"
           "  -o, --output FILE the PDF file to write; \"-\" for standard output\n" +
           std::string(QuantityUsage) + std::string(MeasurementUsage);
}

int RunReport(Arguments& args) {
    std::optional<std::string> file;
    std::optional<std::string> output;
    core::Quantity quantity = core::Quantity::Level;
    DesignOptions options;
    MeasurementOptions measurement;
    while (!args.Done()) {
        if (options.Take(args) || measurement.Take(args)) {
            continue;
        }
        if (auto value = args.Value("-o")) {
            output = *value;
        } else if (auto longValue = args.Value("--output")) {
            output = *longValue;
        } else if (auto quantityValue = args.Value("--quantity")) {
            quantity = ParseQuantity(*quantityValue);
        } else {
            args.TakeFile(file);
        }
    }
    if (!output || output->empty()) {
        throw UsageError("the PDF file to write (-o REPORT.pdf) is missing");
    }
    Design design = NewDesign();
    graph::MeasurementOverlay overlay;
    if (const int status =
            LoadMeasuredDesign(std::cerr, file, options, measurement, design, overlay);
        status != ExitSuccess) {
        return status;
    }

    const OffscreenGui gui;
    print::ReportInput input{design.fields,
                             design.state,
                             graph::ChartFlags::FromState(design.state),
                             print::ReportNow(),
                             quantity,
                             design.details,
                             overlay.Layer(design.state)};
    const ExportTarget target(*output, QStringLiteral("report.pdf"));
    const print::PdfResult result = print::WriteReportPdf(target.Path(), input);
    if (!result.ok) {
        std::cerr << FileProblem(*output, result.error.toStdString()) << '\n';
        return ExitWriteFailed;
    }
    return target.Finish() ? ExitSuccess : ExitWriteFailed;
}

}  // namespace vantor::cli
