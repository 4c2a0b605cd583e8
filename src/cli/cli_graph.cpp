// vantor-cli graph: the response graph as the designer draws it, as SVG or PNG.
#include <charconv>
#include <iostream>

#include "cli/cli_commands.h"
#include "cli/cli_exports.h"
#include "cli/cli_gui.h"
#include "cli/cli_measurement.h"
#include "cli/cli_quantity.h"
#include "print/graph_export.h"

namespace vantor::cli {

std::string GraphUsage() {
    return std::string(
               "usage: vantor-cli graph [FILE.spk] [design options] -o GRAPH.svg|GRAPH.png\n"
               "                        [--format svg|png] [--width PX] [--quantity Q]\n"
               "                        [--measurement FILE [--match-hz F] [--match-box N]]\n"
               "\n"
               "Draws the response graph as the box designer shows it: the grid, the curves\n"
               "of the charted boxes in their colours and the level and frequency labels.\n"
               "The file name's extension chooses the format unless --format does. The old\n"
               "file is replaced only once the new one is complete.\n") +
           std::string(ExportChartUsage) +
           "\n"
           "Design options:\n" +
           std::string(DesignOptionsUsage) +
           "Output:\n"
           "  -o, --output FILE the SVG or PNG file to write; \"-\" for standard output,\n"
           "                    with --format\n"
           "  --format FORMAT   svg or png, whatever the file name\n"
           "  --width PX        the picture's width in pixels, " +
           std::to_string(print::MinPictureWidth) + " to " +
           std::to_string(print::MaxPictureWidth) + " (default " +
           std::to_string(print::DefaultPictureWidth) + ")\n" + std::string(QuantityUsage) +
           std::string(MeasurementUsage);
}

namespace {

enum class Format { Svg, Png };

std::optional<Format> FormatOf(const std::string& path) {
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return std::nullopt;
    }
    std::string extension = path.substr(dot + 1);
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    if (extension == "svg") {
        return Format::Svg;
    }
    if (extension == "png") {
        return Format::Png;
    }
    return std::nullopt;
}

int ReadWidth(const std::string& text) {
    int width = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, width);
    if (error != std::errc() || ptr != end || width < print::MinPictureWidth ||
        width > print::MaxPictureWidth) {
        throw UsageError("--width '" + text + "': must be a whole number from " +
                         std::to_string(print::MinPictureWidth) + " to " +
                         std::to_string(print::MaxPictureWidth));
    }
    return width;
}

}  // namespace

int RunGraph(Arguments& args) {
    std::optional<std::string> file;
    std::optional<std::string> output;
    int width = print::DefaultPictureWidth;
    std::optional<Format> format;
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
        } else if (auto formatValue = args.Value("--format")) {
            format = FormatOf("." + *formatValue);
            if (!format) {
                throw UsageError("--format '" + *formatValue + "': must be svg or png");
            }
        } else if (auto widthValue = args.Value("--width")) {
            width = ReadWidth(*widthValue);
        } else if (auto quantityValue = args.Value("--quantity")) {
            quantity = ParseQuantity(*quantityValue);
        } else {
            args.TakeFile(file);
        }
    }
    if (!output || output->empty()) {
        throw UsageError("the picture to write (-o GRAPH.svg or GRAPH.png) is missing");
    }
    if (!format && *output == StandardOutputName) {
        throw UsageError("-o -: the picture's format is missing (--format svg or png)");
    }
    if (!format) {
        format = FormatOf(*output);
    }
    if (!format) {
        throw UsageError("'" + *output + "': the file name must end in .svg or .png");
    }
    Design design = NewDesign();
    graph::MeasurementOverlay overlay;
    if (const int status =
            LoadMeasuredDesign(std::cerr, file, options, measurement, design, overlay);
        status != ExitSuccess) {
        return status;
    }

    const OffscreenGui gui;
    const graph::ChartFlags charted = graph::ChartFlags::FromState(design.state);
    const ExportTarget target(*output, *format == Format::Svg ? QStringLiteral("graph.svg")
                                                              : QStringLiteral("graph.png"));
    const QString& path = target.Path();
    const graph::MeasurementLayer layer = overlay.Layer(design.state);
    const graph::QuantityView view = graph::FitViewToMeasurement(
        graph::MakeQuantityView(quantity, design.state, design.details, charted), layer,
        design.details);
    const print::ExportResult result = *format == Format::Svg
                                           ? print::WriteGraphSvg(path, width, view, &layer)
                                           : print::WriteGraphPng(path, width, view, &layer);
    if (!result.ok) {
        std::cerr << FileProblem(*output, result.error.toStdString()) << '\n';
        return ExitWriteFailed;
    }
    return target.Finish() ? ExitSuccess : ExitWriteFailed;
}

}  // namespace vantor::cli
