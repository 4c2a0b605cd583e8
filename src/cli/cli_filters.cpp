// vantor-cli filters: the filter chain as the settings of the DSP that builds it.
#include <cmath>
#include <iostream>

#include "cli/cli_commands.h"
#include "cli/cli_exports.h"
#include "core/filters.h"
#include "core/number_text.h"
#include "files/dsp_export.h"
#include "files/file_io.h"

namespace vantor::cli {

std::string FiltersUsage() {
    return std::string(
               "usage: vantor-cli filters [FILE.spk] [design options]\n"
               "                          --format camilladsp|apo|biquads [--rate HZ]\n"
               "                          [-o OUT]\n"
               "\n"
               "Writes the design's filter chain (a file's, or the --filter options') for the\n"
               "DSP that builds it:\n"
               "  camilladsp   a CamillaDSP `filters` mapping and `pipeline` list (YAML), the\n"
               "               filters named vantor_1, vantor_2 ... in chain order, applied\n"
               "               to channels 0 and 1, each in CamillaDSP's own filter type\n"
               "  apo          an Equalizer APO configuration: its own filter lines where it\n"
               "               has them, IIR coefficient lines for the rate where not\n"
               "  biquads      {\"rate\":HZ,\"biquads\":[{\"b0\":...,\"b1\":...,\"b2\":...,\n"
               "               \"a1\":...,\"a2\":...}]}, a0 = 1, the sections in chain order\n"
               "The digital filters are the analog chain through the bilinear transform,\n"
               "pre-warped at each section's frequency (the audio EQ cookbook's formulas for\n"
               "the second-order, peaking and shelf filters).\n"
               "\n"
               "A chain without filters, a chain switched off, a bad rate and a filter\n"
               "frequency at or above half the rate are refused with exit code 2, and\n"
               "nothing is written. The old file is replaced only once the new one is\n"
               "complete.\n"
               "\n"
               "Design options:\n") +
           std::string(DesignOptionsUsage) +
           "Output:\n"
           "  --format FORMAT   camilladsp, apo or biquads (required)\n"
           "  --rate HZ         the sample rate (48000 when not given)\n"
           "  -o OUT            the output file (\"-\", standard output, when not given)\n";
}

namespace {

struct FiltersRequest {
    std::optional<std::string> file;
    DesignOptions options;
    std::optional<files::DspFormat> format;
    std::optional<std::string> rate;
    std::string output{StandardOutputName};
};

FiltersRequest ReadRequest(Arguments& args) {
    FiltersRequest request;
    while (!args.Done()) {
        if (request.options.Take(args)) {
            continue;
        }
        if (auto format = args.Value("--format")) {
            request.format = files::DspFormatOfName(*format);
            if (!request.format) {
                throw UsageError("--format '" + *format + "': must be camilladsp, apo or biquads");
            }
        } else if (auto rate = args.Value("--rate")) {
            request.rate = *rate;
        } else if (auto output = args.Value("-o")) {
            request.output = *output;
        } else {
            args.TakeFile(request.file);
        }
    }
    if (!request.format) {
        throw UsageError("--format is needed: camilladsp, apo or biquads");
    }
    return request;
}

// The rate in Hz; one that is not above 0, above 10 MHz or not finite is refused.
double SampleRate(const FiltersRequest& request) {
    if (!request.rate) {
        return core::DefaultSampleRate;
    }
    const double rate = OptionNumber(std::cerr, request.options.strict, "--rate ", *request.rate);
    if (!(rate > 0.0 && rate <= core::MaxSampleRate)) {
        throw UsageError("--rate '" + *request.rate +
                         "': the sample rate must be above 0 Hz and at most " +
                         core::PlainDouble(core::MaxSampleRate, false) + " Hz");
    }
    return rate;
}

}  // namespace

int RunFilters(Arguments& args) {
    const FiltersRequest request = ReadRequest(args);
    request.options.CheckNumbers(std::cerr);
    const double rate = SampleRate(request);
    Design design = NewDesign();
    if (const int status = LoadExportDesign(request.file, request.options, design);
        status != ExitSuccess) {
        return status;
    }
    const files::DspExport text =
        files::FormatDspExport(*request.format, design.state.system.filters, rate);
    if (!text.ok) {
        throw UsageError(text.message);
    }
    if (request.output == StandardOutputName) {
        std::cout << text.text << std::flush;
        return std::cout ? ExitSuccess : ExitWriteFailed;
    }
    if (const auto error = files::WriteBytesAtomically(request.output, text.text)) {
        std::cerr << FileProblem(request.output, WriteFailureReason(request.output, *error))
                  << '\n';
        return ExitWriteFailed;
    }
    return ExitSuccess;
}

}  // namespace vantor::cli
