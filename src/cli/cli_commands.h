// The subcommands of vantor-cli. Each lives in its own cli_<name>.cpp and is listed
// in the table of main.cpp.
#pragma once

#include <string>
#include <string_view>

#include "cli/cli_options.h"

namespace vantor::cli {

struct Command {
    std::string_view name;
    std::string_view summary;  // one line for the overview
    // The full usage text and the command itself; both null for a command that another
    // program carries out (the drawing commands, see RunCommandLine).
    std::string (*usage)();
    int (*run)(Arguments& args);
};

// analyse: the alignments, the responses and the port of a design.
std::string AnalyseUsage();
int RunAnalyse(Arguments& args);

// save: write a design as a speaker file.
std::string SaveUsage();
int RunSave(Arguments& args);

// preview: the three lines the file dialog shows for a file.
std::string PreviewUsage();
int RunPreview(Arguments& args);

// response: the response samples of the charted boxes as CSV.
std::string ResponseUsage();
int RunResponse(Arguments& args);

// alignments: the classic vented and closed boxes for the driver, measured.
std::string AlignmentsUsage();
int RunAlignments(Arguments& args);

// optimise: the box of lowest f3 within a largest volume and a highest level.
std::string OptimiseUsage();
int RunOptimise(Arguments& args);

// enclosure: inner and outer sizes of a box of a net volume, and its cut list.
std::string EnclosureUsage();
int RunEnclosure(Arguments& args);

// port: round or slot ports for a box and tuning, their pipe resonance and warnings.
std::string PortUsage();
int RunPort(Arguments& args);

// export: one box's response as FRD or its impedance as ZMA.
std::string ExportUsage();
int RunExport(Arguments& args);

// filters: the filter chain as the settings of the DSP that builds it.
std::string FiltersUsage();
int RunFilters(Arguments& args);

// drivers: the drivers of the library, filtered and sorted.
std::string DriversUsage();
int RunDrivers(Arguments& args);

// driver-import: a driver read from a data-sheet listing, stored as a file or in the
// library.
std::string DriverImportUsage();
int RunDriverImport(Arguments& args);

// measure: the driver's parameters measured from its impedance files.
std::string MeasureUsage();
int RunMeasure(Arguments& args);

// report and graph: the printed report as PDF, the response graph as SVG or PNG. They
// draw with the Qt parts and live in vantor-cli-draw, which vantor-cli starts for them.
std::string ReportUsage();
int RunReport(Arguments& args);
std::string GraphUsage();
int RunGraph(Arguments& args);

}  // namespace vantor::cli
