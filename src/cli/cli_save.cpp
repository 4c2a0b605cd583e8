// vantor-cli save: writes a design as a speaker file, through the same atomic save as
// the program's Save.
#include <iostream>

#include "cli/cli_commands.h"
#include "files/file_io.h"

namespace vantor::cli {

std::string SaveUsage() {
    return std::string(
               "usage: vantor-cli save OUT.spk [FILE.spk] [design options]\n"
               "                       [--model TEXT] [--manufacturer TEXT]\n"
               "                       [--description TEXT] [--serial TEXT]\n"
               "\n"
               "Builds the design (from FILE.spk when given, then the options) and writes\n"
               "it to OUT.spk (\"-\": to standard output). The old OUT.spk is replaced only\n"
               "once the new file is complete; when the save fails it stays as it was.\n"
               "The driver's details (a file's, and the detail options on top) are written\n"
               "after the 37 lines, and after them the type and settings of each radiator\n"
               "or bandpass box; a design without details and without such a box gives the\n"
               "37 lines alone.\n"
               "\n"
               "Design options:\n") +
           std::string(DesignOptionsUsage) +
           "Driver texts:\n"
           "  --model TEXT, --manufacturer TEXT, --description TEXT, --serial TEXT\n";
}

namespace {

struct SaveOptions {
    std::optional<std::string> out;
    std::optional<std::string> file;
    DesignOptions design;
    std::optional<std::string> model;
    std::optional<std::string> manufacturer;
    std::optional<std::string> description;
    std::optional<std::string> serial;
};

SaveOptions ReadOptions(Arguments& args) {
    SaveOptions options;
    while (!args.Done()) {
        if (options.design.Take(args)) {
            continue;
        }
        if (auto model = args.Value("--model")) {
            options.model = *model;
        } else if (auto manufacturer = args.Value("--manufacturer")) {
            options.manufacturer = *manufacturer;
        } else if (auto description = args.Value("--description")) {
            options.description = *description;
        } else if (auto serial = args.Value("--serial")) {
            options.serial = *serial;
        } else if (args.AtOption()) {
            throw UsageError("unknown option '" + args.Peek() + "'");
        } else if (!options.out) {
            options.out = args.Next();
        } else if (!options.file) {
            options.file = args.Next();
        } else {
            throw UsageError("unexpected argument '" + args.Peek() + "'");
        }
    }
    if (!options.out) {
        throw UsageError("the file to write (OUT.spk) is missing");
    }
    options.design.CheckNumbers(std::cerr);
    return options;
}

}  // namespace

int RunSave(Arguments& args) {
    const SaveOptions options = ReadOptions(args);
    Design design = NewDesign();
    if (options.file && !LoadDesignFile(*options.file, design)) {
        return ExitFileRefused;
    }
    options.design.ApplyTo(design);
    if (options.model) {
        design.fields.Model = *options.model;
    }
    if (options.manufacturer) {
        design.fields.Manuf = *options.manufacturer;
    }
    if (options.description) {
        design.fields.Desc = *options.description;
    }
    if (options.serial) {
        design.fields.Serial = *options.serial;
    }
    const files::SpeakerFile file =
        files::MakeSpeakerFile(design.state, design.fields, design.details);
    if (*options.out == StandardOutputName) {
        const files::SerialiseResult bytes = files::Serialise(file);
        if (!bytes.ok) {
            std::cerr << "vantor-cli: " << bytes.error.message << '\n';
            return ExitWriteFailed;
        }
        std::cout << bytes.bytes << std::flush;
        return std::cout ? ExitSuccess : ExitWriteFailed;
    }
    if (const auto error = files::WriteSpeakerFile(*options.out, file)) {
        std::cerr << FileProblem(*options.out, WriteFailureReason(*options.out, *error)) << '\n';
        return ExitWriteFailed;
    }
    return ExitSuccess;
}

}  // namespace vantor::cli
