// vantor-cli driver-import: a driver's parameters read from a data-sheet listing, shown
// as read, and stored as a speaker file or added to the library.
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/cli_commands.h"
#include "cli/cli_library.h"
#include "core/driver_details.h"
#include "core/number_text.h"
#include "core/numeric_entry.h"
#include "files/driver_library.h"
#include "files/driver_listing.h"
#include "files/file_io.h"

namespace vantor::cli {

std::string DriverImportUsage() {
    return "usage: vantor-cli driver-import LISTING.txt [-o OUT.spk [--force]]\n"
           "                                [--library DIR] [--model TEXT]\n"
           "                                [--manufacturer TEXT] [--description TEXT]\n"
           "\n"
           "Reads a driver's parameters from a listing: text pasted or saved from a data\n"
           "sheet or another program (Fs 32 Hz, Qts: 0.38, Vas = 1.59 cu ft, ...), derives\n"
           "what follows from them (Qts from Qes and Qms, fs and Vas from Mms, Cms and Sd,\n"
           "...) and prints what was read, what was ignored and what was derived. Then it\n"
           "stores the driver: fs, Qts and Vas (given or derived; a value as the listing\n"
           "writes it up to 6 significant digits, else with 4) and every detail the\n"
           "listing gives or that follows (Re, Le, Bl, Sd, Xmax, Pe, Qes, Qms, Mms, Cms,\n"
           "Rms) in the same digits, with the texts of the options and no box. With -o\n"
           "it is written to OUT.spk (\"-\": standard output, the report then on\n"
           "standard error), the old file replaced only once the new one is complete;\n"
           "otherwise it is added to the library under a name made from its manufacturer\n"
           "and model, never over a file there, and the file's path is printed.\n"
           "\n"
           "A listing that does not give fs, Qts and Vas or what they follow from, gives\n"
           "one parameter two values, gives an absurd value or is no text is refused with\n"
           "a message naming the file and the line (exit code 2), and nothing is stored.\n"
           "A listing that cannot be read exits with 1.\n"
           "\n"
           "Where to store:\n"
           "  -o OUT.spk        the speaker file to write, instead of the library\n"
           "  --force           replace OUT.spk when it exists (without it an existing\n"
           "                    file is kept and nothing is written, exit code 3)\n"
           "  --library DIR     the library folder (when not given: VANTOR_DRIVERS, else\n"
           "                    $XDG_DATA_HOME/vantor/drivers, else\n"
           "                    ~/.local/share/vantor/drivers)\n"
           "Driver texts:\n"
           "  --model TEXT, --manufacturer TEXT, --description TEXT\n";
}

namespace {

struct ImportOptions {
    std::optional<std::string> listing;
    std::optional<std::string> out;
    std::optional<std::string> library;
    bool force = false;
    std::optional<std::string> model;
    std::optional<std::string> manufacturer;
    std::optional<std::string> description;
};

ImportOptions ReadOptions(Arguments& args) {
    ImportOptions options;
    while (!args.Done()) {
        if (auto out = args.Value("-o")) {
            options.out = *out;
        } else if (auto library = args.Value("--library")) {
            options.library = *library;
        } else if (args.Flag("--force")) {
            options.force = true;
        } else if (auto model = args.Value("--model")) {
            options.model = *model;
        } else if (auto manufacturer = args.Value("--manufacturer")) {
            options.manufacturer = *manufacturer;
        } else if (auto description = args.Value("--description")) {
            options.description = *description;
        } else {
            args.TakeFile(options.listing);
        }
    }
    if (!options.listing) {
        throw UsageError("the listing to read (LISTING.txt) is missing");
    }
    if (options.out && options.library) {
        throw UsageError("-o and --library: the driver goes to one of them");
    }
    if (options.force && !options.out) {
        throw UsageError("--force replaces the file of -o, which is not given");
    }
    return options;
}

// Why the listing's file cannot be read at all, in the system's words, or nothing.
std::optional<std::string> UnreadableListing(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::string(std::strerror(errno));
    }
    if (S_ISDIR(info.st_mode)) {
        return std::string(std::strerror(EISDIR));
    }
    if (!S_ISREG(info.st_mode)) {
        return std::string("not a regular file");
    }
    if (::access(path.c_str(), R_OK) != 0) {
        return std::string(std::strerror(errno));
    }
    return std::nullopt;
}

void PrintLines(std::ostream& out, const std::vector<std::string>& lines, std::size_t from) {
    for (std::size_t i = from; i < lines.size(); ++i) {
        out << lines[i] << '\n';
    }
}

int WriteOut(const std::string& out, bool force, const files::SpeakerFile& file) {
    if (out == StandardOutputName) {
        const files::SerialiseResult bytes = files::Serialise(file);
        if (!bytes.ok) {
            std::cerr << "vantor-cli driver-import: " << bytes.error.message << '\n';
            return ExitWriteFailed;
        }
        std::cout << bytes.bytes << std::flush;
        return std::cout ? ExitSuccess : ExitWriteFailed;
    }
    struct stat info {};
    if (!force && ::lstat(out.c_str(), &info) == 0) {
        std::cerr << FileProblem(out, "the file exists; nothing was written (--force replaces it)")
                  << '\n';
        return ExitWriteFailed;
    }
    if (const auto error = files::WriteSpeakerFile(out, file)) {
        std::cerr << FileProblem(out, WriteFailureReason(out, *error)) << '\n';
        return ExitWriteFailed;
    }
    std::cout << "Written to " << out << '\n';
    return ExitSuccess;
}

}  // namespace

int RunDriverImport(Arguments& args) {
    const ImportOptions options = ReadOptions(args);
    const std::string& path = *options.listing;
    if (const auto reason = UnreadableListing(path)) {
        std::cerr << FileProblem(path, *reason) << '\n';
        return ExitFileRefused;
    }
    const files::DriverListing listing = files::ReadDriverListingFile(path);
    const std::vector<std::string> report = files::ListingReportLines(listing);
    if (!listing.ok) {
        // The reason first, then what was read up to it; nothing is stored.
        std::cerr << "vantor-cli driver-import: " << path << ": " << listing.message << '\n';
        PrintLines(std::cerr, report, 1);
        return ExitBadArguments;
    }
    const files::ListingDriver stored =
        files::DriverOfListing(listing, options.model.value_or(""),
                               options.manufacturer.value_or(""), options.description.value_or(""));
    const bool toStandardOutput = options.out && *options.out == StandardOutputName;
    PrintLines(toStandardOutput ? std::cerr : std::cout, report, 0);
    if (!stored.problem.empty()) {
        std::cerr << "vantor-cli driver-import: " << path << ": " << stored.problem << '\n';
        return ExitBadArguments;
    }
    if (options.out) {
        return WriteOut(*options.out, options.force, stored.file);
    }
    const files::AddResult added =
        files::AddToLibrary(LibraryFolderOf(options.library), stored.file);
    if (!added.ok) {
        std::cerr << "vantor-cli driver-import: " << added.message << '\n';
        return ExitWriteFailed;
    }
    std::cout << "Added to the library: " << added.path << '\n' << std::flush;
    return std::cout ? ExitSuccess : ExitWriteFailed;
}

}  // namespace vantor::cli
