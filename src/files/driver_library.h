// The driver library: a folder of speaker files, one per driver. A library file is an
// ordinary speaker file; used as a driver, its texts (model, manufacturer, description,
// serial), fs, Qts and Vas and its details are taken and its boxes are ignored.
//
// The folder is VANTOR_DRIVERS when that is set and not empty, otherwise
// $XDG_DATA_HOME/vantor/drivers (when XDG_DATA_HOME is set to an absolute path), otherwise
// $HOME/.local/share/vantor/drivers. A folder that does not exist is an empty library;
// it is made only when a driver is added.
//
// Reading lists every regular file of the folder (not its subfolders, not the names
// that begin with "."): a speaker file is a driver, any other file is listed as
// unreadable with the reason, and never hides the others. The library writes a file
// only when a driver is added or imported, atomically as the speaker files are saved,
// never over an existing file, and deletes one only when asked to (RemoveFromLibrary,
// which the window calls after the user said yes).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "files/driver_listing.h"
#include "files/speaker_file.h"

namespace vantor::files {

// The library folder from the environment, as above.
std::string LibraryFolder();
// The same rule from the three variables' values (nullptr: not set).
std::string LibraryFolderFrom(const char* vantorDrivers, const char* xdgDataHome, const char* home);

// One driver of the library.
struct LibraryDriver {
    std::string file;  // the file's name in the folder ("Woofer 8.spk")
    std::string path;  // the folder and the name
    std::string model;
    std::string manufacturer;
    std::string description;
    // fs, Qts and Vas as the file's lines give them, or as its details give them when a
    // line holds no number above 0 (as a design derives them: Qts from Qes and Qms, fs
    // and Vas from Mms, Cms and Sd), else nothing; the details; EBP is fs/Qes when both
    // are known.
    std::optional<double> fs;
    std::optional<double> qts;
    std::optional<double> vas;
    std::optional<double> re;
    std::optional<double> sd;
    std::optional<double> xmax;
    std::optional<double> pe;
    std::optional<double> ebp;
    // The whole record, for putting the driver into a design.
    SpeakerFile speaker;
    // The model, the manufacturer and the description in lower case (the ASCII letters
    // and the Latin ones a speaker file can hold, "Ü" as "ü"), one after another with a
    // line break between them: what the search looks in, and the sort by text.
    std::string searchText;
};

// A file of the folder that is no driver: "line 1 does not begin with \"Vantor\"",
// the read error's text, ...
struct UnreadableFile {
    std::string file;
    std::string reason;
};

struct Library {
    std::string folder;
    std::vector<LibraryDriver> drivers;      // in file-name order
    std::vector<UnreadableFile> unreadable;  // in file-name order
    // Why the folder itself could not be listed (not a folder, no permission); empty
    // when it was listed or does not exist.
    std::string error;
};

Library ReadLibrary(const std::string& folder);

// What the library's table and `vantor-cli drivers` show of it.
struct LibraryFilter {
    // Matched, ignoring case (of the letters searchText folds), anywhere in the model,
    // the manufacturer or the description; blanks at either end do not count; empty
    // matches every driver.
    std::string search;
    // Lowest and highest values, inclusive; a driver without the value fails a limit.
    std::optional<double> fsMin, fsMax, qtsMin, qtsMax, vasMin, vasMax;
};

bool MatchesFilter(const LibraryDriver& driver, const LibraryFilter& filter);
// The indices of library.drivers that match, in their order.
std::vector<std::size_t> FilterLibrary(const Library& library, const LibraryFilter& filter);

// The table's columns, in their order.
enum class LibraryColumn { Model, Manufacturer, Fs, Qts, Vas, Re, Sd, Xmax, Pe, Ebp };
// The number a column shows of a driver; nothing for the two text columns and for a
// value the driver does not have.
std::optional<double> ColumnValue(const LibraryDriver& driver, LibraryColumn column);
// Sorts indices of library.drivers by a column: texts ignoring case, numbers by value,
// a missing value last in either direction, ties by file name.
void SortLibrary(std::vector<std::size_t>& indices, const Library& library, LibraryColumn column,
                 bool ascending);

// The speaker file of a driver alone: the design's texts, fs/Qts/Vas and details (not
// the drive level, which is the design's) with every box empty, hidden and untyped, and
// the default system.
SpeakerFile DriverOnlyFile(const SpeakerFile& design);

// The value as a user types it into a parameter field: the fewest significant digits,
// from 4 to 6, that give it exactly, else 4 ("32.6", "0.38", "45.02", "1200"); no
// exponent and no trailing zeros, and the same in any locale.
std::string TypedValueText(double value);

// A listing's driver as the library stores it: the given texts, fs, Qts and Vas as a
// user types them (TypedValueText), every detail the listing gives or derives in the same
// digits, no box and the default system.
struct ListingDriver {
    SpeakerFile file;
    std::string problem;  // why the driver cannot be stored; empty when it can
};
ListingDriver DriverOfListing(const DriverListing& listing, const std::string& model,
                              const std::string& manufacturer, const std::string& description);

struct AddResult {
    bool ok = false;
    std::string path;     // the file written, when ok
    std::string message;  // why nothing was written, when not ok
};
// Writes the driver into the folder (made first when missing), under a name made from
// its model and manufacturer ("Acme W8.spk"; characters a file name cannot hold
// replaced; "Driver.spk" when both are empty), never over an existing file ("Acme W8
// (2).spk", ...). The driver must have fs, Qts and Vas above 0.
AddResult AddToLibrary(const std::string& folder, const SpeakerFile& driver);

// Deletes one file of the folder by its name (no path separators); the message says
// why not, or is empty.
std::string RemoveFromLibrary(const std::string& folder, const std::string& file);

}  // namespace vantor::files
