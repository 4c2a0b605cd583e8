// vantor-cli: the scriptable companion of Vantor. The first argument names the
// subcommand; the rest belong to it. The commands that draw (report, graph) need the
// toolkit's painting libraries, which take far longer to load than the calculations
// take to run: they live in a helper program, vantor-cli-draw, that this one becomes
// (exec) for them, so that every other command starts without the toolkit.
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_dispatch.h"

namespace {

using vantor::cli::Command;

const auto Commands = std::to_array<Command>({
    {"analyse", "alignments, box responses and port of a design", &vantor::cli::AnalyseUsage,
     &vantor::cli::RunAnalyse},
    {"save", "write a design as a speaker file", &vantor::cli::SaveUsage, &vantor::cli::RunSave},
    {"preview", "the model, manufacturer and description of a speaker file",
     &vantor::cli::PreviewUsage, &vantor::cli::RunPreview},
    {"response", "the response samples of the charted boxes as CSV", &vantor::cli::ResponseUsage,
     &vantor::cli::RunResponse},
    {"alignments", "the classic vented and closed boxes for the driver",
     &vantor::cli::AlignmentsUsage, &vantor::cli::RunAlignments},
    {"optimise", "the box of lowest f3 within a largest volume and a highest level",
     &vantor::cli::OptimiseUsage, &vantor::cli::RunOptimise},
    {"enclosure", "inner and outer sizes of a box and its cut list", &vantor::cli::EnclosureUsage,
     &vantor::cli::RunEnclosure},
    {"port", "round or slot ports for a box: lengths, pipe resonance, warnings",
     &vantor::cli::PortUsage, &vantor::cli::RunPort},
    {"export", "a box's response as FRD or its impedance as ZMA", &vantor::cli::ExportUsage,
     &vantor::cli::RunExport},
    {"filters", "the filter chain for a DSP: CamillaDSP, Equalizer APO or biquads",
     &vantor::cli::FiltersUsage, &vantor::cli::RunFilters},
    {"drivers", "the drivers of the library, filtered and sorted", &vantor::cli::DriversUsage,
     &vantor::cli::RunDrivers},
    {"driver-import", "a driver from a data-sheet listing, into a file or the library",
     &vantor::cli::DriverImportUsage, &vantor::cli::RunDriverImport},
    {"measure", "the driver's parameters measured from its impedance files",
     &vantor::cli::MeasureUsage, &vantor::cli::RunMeasure},
#ifdef VANTOR_CLI_DRAW_RELATIVE
    {"report", "the printed report as a PDF file", nullptr, nullptr},
    {"graph", "the response graph as an SVG or PNG picture", nullptr, nullptr},
#endif
});

#ifdef VANTOR_CLI_DRAW_RELATIVE
// The folder of this program, from the kernel's link to the running executable.
std::string OwnFolder() {
    std::array<char, PATH_MAX> buffer{};
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0) {
        return ".";
    }
    std::string path(buffer.data(), static_cast<std::size_t>(length));
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Becomes vantor-cli-draw with the same command line: the helper lies next to this
// program in a build tree, in the library-executables folder once installed.
int RunDrawHelper(const std::vector<std::string>& args) {
    const std::string folder = OwnFolder();
    const std::array<std::string, 2> candidates = {folder + "/vantor-cli-draw",
                                                   folder + "/" + VANTOR_CLI_DRAW_RELATIVE};
    for (const std::string& helper : candidates) {
        if (::access(helper.c_str(), X_OK) != 0) {
            continue;
        }
        std::vector<std::string> words = {helper};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        argv.reserve(words.size() + 1);
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        std::cout.flush();
        ::execv(helper.c_str(), argv.data());
        std::cerr << "vantor-cli: " << helper << ": " << std::strerror(errno) << '\n';
        return vantor::cli::ExitInternalError;
    }
    std::cerr << "vantor-cli " << args.front() << ": the drawing helper is missing ("
              << candidates[1] << ")\n";
    return vantor::cli::ExitInternalError;
}
#endif

}  // namespace

int main(int argc, char** argv) {
#ifdef VANTOR_CLI_DRAW_RELATIVE
    const vantor::cli::Delegate delegate = &RunDrawHelper;
#else
    const vantor::cli::Delegate delegate = nullptr;
#endif
    return vantor::cli::RunCommandLine(Commands, std::vector<std::string>(argv + 1, argv + argc),
                                       delegate);
}
