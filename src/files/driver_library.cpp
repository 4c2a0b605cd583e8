/*
 * Reads a folder of speaker files into a list of drivers, filters and sorts that list, and adds or
 * removes single files in the folder. ReadLibrary collects and sorts the names, worker threads
 * turn each into a driver record or a reason for failure, and the two lists are split afterwards.
 * Filtering and sorting work on indices into the driver list, so the records stay where they are
 * and the indices hold only while that list is unchanged. An added driver is reduced to its own
 * data, serialised, written under a hidden name and only then given its visible one. Failures come
 * back as text for the user in the returned value.
 */
#include "files/driver_library.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <system_error>
#include <thread>
#include <utility>

#include "core/design_parameters.h"
#include "core/numeric_entry.h"
#include "files/design_file.h"
#include "files/file_io.h"

namespace vantor::files {

namespace fs = std::filesystem;

namespace {

// Added after any " (N)", so these four bytes come on top of MaxMadeNameBytes. ReadLibrary does
// not look at the extension: what a file holds decides whether it is a driver.
constexpr std::string_view SpeakerExtension = ".spk";
// The longest name made for an added driver, before its extension and any " (N)".
constexpr std::size_t MaxMadeNameBytes = 120;

// The lower-case form of a code point of the Latin letters a speaker file can hold
// (Windows-1252: Latin-1 and Latin Extended-A), others as they are.
std::uint32_t LowerCodePoint(std::uint32_t c) {
    // Capital and small letters lie 0x20 apart in this block: Ü 0xDC becomes ü 0xFC. 0xD7 is a
    // sign without case.
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) {
        return c + 0x20;  // À to Þ, not ×
    }
    // Ÿ has its small form back in Latin-1, outside the pairs handled below.
    if (c == 0x178) {
        return 0xFF;  // Ÿ
    }
    // In these ranges a capital has an even code and its small letter is the next one: Š 0x160
    // becomes š 0x161. 0x130 and 0x131 are left out because they are not such a pair.
    const bool evenUpper =
        (c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177);
    // Here the pairs begin on odd codes: Ž 0x17D becomes ž 0x17E.
    const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if ((evenUpper && c % 2 == 0) || (oddUpper && c % 2 == 1)) {
        return c + 1;
    }
    // Small letters and everything outside the ranges come back unchanged, so folding a text twice
    // gives the same as folding it once.
    return c;
}

// The text with its letters in lower case: the ASCII ones, and the two-byte UTF-8
// sequences of the Latin letters above; any other byte as it is.
std::string Lower(std::string_view text) {
    // The folding is done in place. That works because a two-byte letter has a two-byte small form
    // here, so the length does not change.
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        if (c >= 'A' && c <= 'Z') {
            out[i] = static_cast<char>(c - 'A' + 'a');
        } else if ((c == 0xC3 || c == 0xC4 || c == 0xC5) && i + 1 < out.size() &&
                   (static_cast<unsigned char>(out[i + 1]) & 0xC0u) == 0x80u) {
            // The lead byte gives the upper bits and the second byte the lower six: Ü is C3 9C,
            // giving 0xDC, folded to 0xFC and written back as C3 BC.
            const std::uint32_t point =
                ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(out[i + 1]) & 0x3Fu);
            const std::uint32_t lower = LowerCodePoint(point);
            // The lead byte is written again too, since it can change: Ÿ, C5 B8, becomes ÿ, C3 BF.
            out[i] = static_cast<char>(0xC0u | (lower >> 6));
            out[i + 1] = static_cast<char>(0x80u | (lower & 0x3Fu));
            // Steps over the second byte, which has just been handled with the first.
            ++i;
        }
    }
    return out;
}

// A parameter line's value as the field commits it, when above 0.
std::optional<double> LineValue(const std::string& text) {
    // Goes through the same commit as the design's field, so the library lists the number the
    // design would get from this text. Zero and negative results count as not given.
    const double value = core::CommitNumericField(text).value;
    if (value > 0.0) {
        return value;
    }
    return std::nullopt;
}

// Turns a failed read into one line for the user. A rejected file gets a fixed text; an error
// number of 0 means only the message says anything; otherwise the text for the number comes first
// and the message, if there is one, follows a colon.
std::string UnreadableReason(const ReadResult& result) {
    if (result.status == ReadStatus::Rejected) {
        return "not a speaker file: line 1 does not begin with \"Vantor\"";
    }
    if (result.error.number == 0) {
        return result.error.message;
    }
    std::string reason = ReadErrorText(result.error);
    if (!result.error.message.empty()) {
        reason += ": " + result.error.message;
    }
    return reason;
}

// What one file of the folder is: a driver or an unreadable file.
struct Entry {
    std::string name;
    // Set when the file was read as a driver. When it is still empty after ReadEntry, reason holds
    // the explanation.
    std::optional<LibraryDriver> driver;
    std::string reason;
};

// Fills one entry from its file and touches no other, which is what lets several threads run it at
// once on different entries.
void ReadEntry(const std::string& folder, Entry& entry) {
    const std::string path = (fs::path(folder) / entry.name).string();
    const ReadResult result = ReadSpeakerFile(path);
    if (result.status != ReadStatus::Loaded) {
        std::error_code code;
        // An empty file fails as a read past the end, which would tell the user little, so the
        // size is asked for to give a clearer reason. When the size cannot be read, the ordinary
        // reason stands.
        const bool empty = result.error.number == InputPastEndOfFile &&
                           fs::file_size(path, code) == 0 && !code;
        entry.reason = empty ? std::string("the file is empty") : UnreadableReason(result);
        return;
    }
    LibraryDriver driver;
    driver.file = entry.name;
    driver.path = path;
    driver.speaker = result.file;
    // Refers to the copy inside driver, so it must not be used after driver is moved into the
    // entry.
    const SpeakerFile& file = driver.speaker;
    driver.model = file.model;
    driver.manufacturer = file.manufacturer;
    driver.description = file.description;
    driver.fs = LineValue(file.fsText);
    driver.qts = LineValue(file.qtsText);
    driver.vas = LineValue(file.vasText);
    // fs, Qts or Vas left out of the lines and given by the details (Qes and Qms; Mms,
    // Cms and Sd) is the one the design would take on Use.
    if ((!driver.fs || !driver.qts || !driver.vas) && core::GivesWholeSetDetail(file.details)) {
        // A missing value goes in as 0.0, which stands for "not given", while those the lines do
        // hold go in as they are.
        const core::ParameterDerivation derivation =
            core::DeriveDesignParameters(driver.fs.value_or(0.0), driver.qts.value_or(0.0),
                                         driver.vas.value_or(0.0), file.details);
        // Only the parameters the derivation reports are replaced; a value read from a line stays
        // unless it is among them.
        for (const core::DerivedBoxParameter& derived :
             core::DerivedBoxParameters(derivation, file.details)) {
            switch (derived.parameter) {
                case core::DriverParameter::Fs:
                    driver.fs = derived.value;
                    break;
                case core::DriverParameter::Qts:
                    driver.qts = derived.value;
                    break;
                case core::DriverParameter::Vas:
                    driver.vas = derived.value;
                    break;
                default:
                    break;
            }
        }
    }
    driver.re = file.details.Re;
    driver.sd = file.details.Sd;
    driver.xmax = file.details.Xmax;
    driver.pe = file.details.Pe;
    // Comes after the derivation on purpose, so that an fs obtained from the details counts as
    // well. With fs 30 and Qes 0.4 the result is 75. A Qes of 0 is kept out of the division.
    if (driver.fs && file.details.Qes && *file.details.Qes > 0.0) {
        driver.ebp = *driver.fs / *file.details.Qes;
    }
    // The line breaks keep a search from matching across two texts: model "W8" and manufacturer
    // "Acme" are not found by "8a". They also make the search text non-empty even when all three
    // texts are empty, which MatchesFilter and FoldedText rely on.
    driver.searchText =
        Lower(driver.model) + '\n' + Lower(driver.manufacturer) + '\n' + Lower(driver.description);
    entry.driver = std::move(driver);
}

// The result is a view into the caller's text and is valid only as long as that text is. A text of
// blanks alone gives an empty view.
std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Without any limit a driver passes even when its value is missing; with one or both, a missing
// value fails. A value equal to a limit passes.
bool WithinLimits(const std::optional<double>& value, const std::optional<double>& lowest,
                  const std::optional<double>& highest) {
    if (!lowest && !highest) {
        return true;
    }
    if (!value) {
        return false;
    }
    return (!lowest || *value >= *lowest) && (!highest || *value <= *highest);
}

// The model or the manufacturer in lower case: the part of the search text that holds
// it (the texts are lines of a speaker file, without line breaks), else folded here.
std::string FoldedText(const LibraryDriver& driver, bool model) {
    const std::string& text = model ? driver.model : driver.manufacturer;
    // The first part of the search text is the model, the second the manufacturer. Taking the part
    // already folded spares another pass over the text; a driver whose search text lacks the line
    // breaks falls through to Lower.
    const std::size_t end = driver.searchText.find('\n');
    if (end != std::string::npos) {
        if (model) {
            return driver.searchText.substr(0, end);
        }
        const std::size_t next = driver.searchText.find('\n', end + 1);
        if (next != std::string::npos) {
            return driver.searchText.substr(end + 1, next - end - 1);
        }
    }
    return Lower(text);
}

// A file name made from the driver's texts: what a file name cannot hold, or should not
// (path separators, control characters, a leading dot), becomes a blank or goes.
std::string MadeName(const SpeakerFile& driver) {
    std::string joined;
    const std::string_view manufacturer = Trimmed(driver.manufacturer);
    const std::string_view model = Trimmed(driver.model);
    joined += manufacturer;
    // The blank goes in only between two non-empty texts, so a driver with just a model gets no
    // leading blank.
    if (!manufacturer.empty() && !model.empty()) {
        joined += ' ';
    }
    joined += model;
    std::string name;
    for (const char c : joined) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || u < 0x20 || u == 0x7f) {
            // A run of replaced characters gives a single blank, and none at the start: "A//B"
            // becomes "A B".
            if (!name.empty() && name.back() != ' ') {
                name += ' ';
            }
        } else {
            name += c;
        }
    }
    // A name with a leading dot would be skipped by ReadLibrary, and the added driver would not
    // appear in the list.
    while (!name.empty() && (name.front() == '.' || name.front() == ' ')) {
        name.erase(name.begin());
    }
    if (name.size() > MaxMadeNameBytes) {
        // name[cut] is the first byte dropped. If a two-byte letter fills bytes 119 and 120, byte
        // 120 is a continuation byte, so the cut moves back to 119 and the whole letter goes.
        std::size_t cut = MaxMadeNameBytes;
        // Not inside a UTF-8 sequence.
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0u) == 0x80u) {
            --cut;
        }
        name.resize(cut);
    }
    // Done after the cut, because shortening can leave a blank at the end.
    while (!name.empty() && name.back() == ' ') {
        name.pop_back();
    }
    // Reached when both texts were empty or held only characters that were removed, such as "...".
    return name.empty() ? std::string("Driver") : name;
}

// A hidden name in the folder that no other add uses: the process, a count and a random
// number. Names beginning with "." are not drivers to ReadLibrary.
std::string HiddenAddName(const std::string& folder) {
    // The count separates adds within this process, from any thread; the process number and the
    // random seed, drawn once per process, separate it from others working on the same folder.
    static std::atomic<unsigned> count{0};
    static const unsigned seed = std::random_device{}();
    return (fs::path(folder) / (".vantor-add-" + std::to_string(::getpid()) + "-" +
                                std::to_string(count.fetch_add(1)) + "-" + std::to_string(seed)))
        .string();
}

// Flushes the folder's entries to disk, so that the new name survives a crash as the
// saves' renames do.
void SyncFolder(const std::string& folder) {
    // Opening or flushing may fail without a report: the file already has its name by then, and
    // the add counts as done.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

std::string LibraryFolderFrom(const char* vantorDrivers, const char* xdgDataHome,
                              const char* home) {
    // Taken as it stands, relative or absolute.
    if (vantorDrivers != nullptr && *vantorDrivers != '\0') {
        return vantorDrivers;
    }
    // A relative XDG_DATA_HOME is passed over as if it were not set, and HOME decides.
    if (xdgDataHome != nullptr && *xdgDataHome == '/') {
        return (fs::path(xdgDataHome) / "vantor" / "drivers").string();
    }
    if (home != nullptr && *home != '\0') {
        return (fs::path(home) / ".local" / "share" / "vantor" / "drivers").string();
    }
    // An empty result means no folder is known; ReadLibrary and AddToLibrary turn it into a
    // message.
    return {};
}

std::string LibraryFolder() {
    // NOLINTNEXTLINE(concurrency-mt-unsafe): read once, before any thread of the library
    return LibraryFolderFrom(std::getenv("VANTOR_DRIVERS"), std::getenv("XDG_DATA_HOME"),
                             // NOLINTNEXTLINE(concurrency-mt-unsafe)
                             std::getenv("HOME"));
}

Library ReadLibrary(const std::string& folder) {
    Library library;
    library.folder = folder;
    if (folder.empty()) {
        library.error = "No library folder: neither VANTOR_DRIVERS nor HOME is set.";
        return library;
    }
    std::error_code code;
    const fs::file_status status = fs::status(folder, code);
    if (code || !fs::exists(status)) {
        // A folder that is not there leaves the error empty, which makes it an empty library.
        // Other failures, such as a lack of permission, are reported.
        if (code && code != std::errc::no_such_file_or_directory) {
            library.error = folder + ": " + code.message();
        }
        return library;
    }
    if (!fs::is_directory(status)) {
        library.error = folder + " is not a folder.";
        return library;
    }
    std::vector<Entry> entries;
    fs::directory_iterator it(folder, code);
    if (code) {
        library.error = folder + ": " + code.message();
        return library;
    }
    for (const fs::directory_iterator end; it != end; it.increment(code)) {
        if (code) {
            library.error = folder + ": " + code.message();
            break;
        }
        const std::string name = it->path().filename().string();
        if (name.empty() || name.front() == '.') {
            continue;
        }
        std::error_code typeCode;
        // The check follows links, so a link to a folder is skipped like a folder. If the type
        // cannot be found out, the name is kept and ReadEntry reports on it.
        if (it->is_directory(typeCode)) {
            continue;
        }
        entries.push_back(Entry{name, std::nullopt, {}});
    }
    // The system returns names in no fixed order. Sorting them before the threads start fixes each
    // file's place, so the result does not depend on which thread finishes first.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });

    // The files are read on every core: a library of thousands lists at once.
    const std::size_t threads = std::clamp<std::size_t>(
        std::thread::hardware_concurrency(), 1, std::max<std::size_t>(entries.size() / 64, 1));
    std::atomic<std::size_t> next{0};
    const auto work = [&entries, &folder, &next] {
        // Each fetch_add hands out an index once, so no two threads get the same entry and no lock
        // is needed. The vector must not grow or shrink while they run.
        for (std::size_t i = next.fetch_add(1); i < entries.size(); i = next.fetch_add(1)) {
            ReadEntry(folder, entries[i]);
        }
    };
    {
        // The threads are joined when this vector goes out of scope, so the block must end before
        // the entries are read below.
        std::vector<std::jthread> workers;
        // Starts at 1 because the calling thread does its share through work() as well.
        for (std::size_t t = 1; t < threads; ++t) {
            workers.emplace_back(work);
        }
        work();
    }
    // Going through the sorted entries in order leaves both lists in file-name order without
    // another sort.
    for (Entry& entry : entries) {
        if (entry.driver) {
            library.drivers.push_back(std::move(*entry.driver));
        } else {
            library.unreadable.push_back(UnreadableFile{entry.name, std::move(entry.reason)});
        }
    }
    return library;
}

bool MatchesFilter(const LibraryDriver& driver, const LibraryFilter& filter) {
    if (!WithinLimits(driver.fs, filter.fsMin, filter.fsMax) ||
        !WithinLimits(driver.qts, filter.qtsMin, filter.qtsMax) ||
        !WithinLimits(driver.vas, filter.vasMin, filter.vasMax)) {
        return false;
    }
    const std::string_view search = Trimmed(filter.search);
    if (search.empty()) {
        return true;
    }
    const std::string needle = Lower(search);
    // An empty search text beside a non-empty model, manufacturer or description means that
    // ReadEntry did not make this driver, and the texts are folded on the spot below.
    if (!driver.searchText.empty() ||
        (driver.model.empty() && driver.manufacturer.empty() && driver.description.empty())) {
        return driver.searchText.find(needle) != std::string::npos;
    }
    // A driver made by hand, without its search text.
    return Lower(driver.model).find(needle) != std::string::npos ||
           Lower(driver.manufacturer).find(needle) != std::string::npos ||
           Lower(driver.description).find(needle) != std::string::npos;
}

std::vector<std::size_t> FilterLibrary(const Library& library, const LibraryFilter& filter) {
    std::vector<std::size_t> indices;
    indices.reserve(library.drivers.size());
    for (std::size_t i = 0; i < library.drivers.size(); ++i) {
        if (MatchesFilter(library.drivers[i], filter)) {
            indices.push_back(i);
        }
    }
    return indices;
}

std::optional<double> ColumnValue(const LibraryDriver& driver, LibraryColumn column) {
    switch (column) {
        case LibraryColumn::Fs:
            return driver.fs;
        case LibraryColumn::Qts:
            return driver.qts;
        case LibraryColumn::Vas:
            return driver.vas;
        case LibraryColumn::Re:
            return driver.re;
        case LibraryColumn::Sd:
            return driver.sd;
        case LibraryColumn::Xmax:
            return driver.xmax;
        case LibraryColumn::Pe:
            return driver.pe;
        case LibraryColumn::Ebp:
            return driver.ebp;
        case LibraryColumn::Model:
        // The text columns have no number. SortLibrary deals with them before it would call this.
        case LibraryColumn::Manufacturer:
            break;
    }
    return std::nullopt;
}

// The indices must be valid for library.drivers; at() throws on one that is not. They may be a
// part of the list, as FilterLibrary returns it.
void SortLibrary(std::vector<std::size_t>& indices, const Library& library, LibraryColumn column,
                 bool ascending) {
    const auto& drivers = library.drivers;
    // Breaks ties in both directions alike: a descending sort still lists equal values by rising
    // file name.
    const auto byFile = [&drivers](std::size_t a, std::size_t b) {
        return drivers.at(a).file < drivers.at(b).file;
    };
    if (column == LibraryColumn::Model || column == LibraryColumn::Manufacturer) {
        // Each text folded once, not at every comparison.
        const bool model = column == LibraryColumn::Model;
        std::vector<std::pair<std::string, std::size_t>> keyed;
        keyed.reserve(indices.size());
        for (const std::size_t i : indices) {
            keyed.emplace_back(FoldedText(drivers.at(i), model), i);
        }
        std::stable_sort(keyed.begin(), keyed.end(),
                         [&byFile, ascending](const auto& a, const auto& b) {
                             if (a.first != b.first) {
                                 return ascending ? a.first < b.first : a.first > b.first;
                             }
                             return byFile(a.second, b.second);
                         });
        // Only the order changes: keyed has one element per index, so each place is written again.
        for (std::size_t k = 0; k < keyed.size(); ++k) {
            indices[k] = keyed[k].second;
        }
        return;
    }
    std::stable_sort(indices.begin(), indices.end(),
                     [&drivers, &byFile, column, ascending](std::size_t a, std::size_t b) {
                         const std::optional<double> va = ColumnValue(drivers.at(a), column);
                         const std::optional<double> vb = ColumnValue(drivers.at(b), column);
                         // Decided before the direction is looked at: 30, nothing and 50 sorted
                         // descending give 50, 30, nothing.
                         if (va.has_value() != vb.has_value()) {
                             return va.has_value();  // a missing value last either way
                         }
                         // When both values are missing or equal, the file name decides.
                         if (va && *va != *vb) {
                             return ascending ? *va < *vb : *va > *vb;
                         }
                         return byFile(a, b);
                     });
}

SpeakerFile DriverOnlyFile(const SpeakerFile& design) {
    FieldTexts texts;
    texts.Model = design.model;
    texts.Manuf = design.manufacturer;
    texts.Desc = design.description;
    texts.Serial = design.serial;
    texts.fs_text = design.fsText;
    texts.Qts_text = design.qtsText;
    texts.Vas_text = design.vasText;
    // The drive level belongs to a design, not to the driver.
    core::DriverDetails details = design.details;
    // Works on the copy of the details, so the caller's design keeps its drive level.
    details.Volts.reset();
    // The boxes and the system are taken from this default state, so nothing of the design's own
    // can reach the driver file.
    const core::DesignState empty;
    return MakeSpeakerFile(empty, texts, details);
}

namespace {

// The value with `digits` significant digits, in plain decimals without trailing zeros.
std::string Significant(double value, int digits) {
    const double magnitude = std::fabs(value);
    int decimals = 0;
    if (magnitude > 0.0) {
        const int exponent = static_cast<int>(std::floor(std::log10(magnitude)));
        // The exponent is the place of the first digit. For 45.02 it is 1, so 4 digits need 2
        // decimals; for 0.38 it is -1, giving 4 decimals and "0.3800" before trimming. Whole
        // digits are not rounded away: 12345 at 4 digits stays "12345".
        decimals = std::max(0, digits - 1 - exponent);
    }
    // Large enough for any finite double in fixed notation, whose whole part can run to 309
    // digits.
    std::array<char, 400> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                       std::chars_format::fixed, decimals);
    std::string text(buffer.data(), written.ec == std::errc() ? written.ptr : buffer.data());
    // Zeros are dropped only behind a decimal point; without this check "1200" would shrink to
    // "12".
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') {
            text.pop_back();
        }
        if (text.back() == '.') {
            text.pop_back();
        }
    }
    return text;
}

double ReadBack(const std::string& text) {
    double value = 0.0;
    // from_chars expects a point whatever the locale, matching what to_chars wrote in Significant.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The detail fields a listing's parameter fills.
constexpr std::array<std::pair<core::DetailField, core::DriverParameter>, 11> DetailParameters = {{
    {core::DetailField::Re, core::DriverParameter::Re},
    {core::DetailField::Le, core::DriverParameter::Le},
    {core::DetailField::Bl, core::DriverParameter::Bl},
    {core::DetailField::Sd, core::DriverParameter::Sd},
    {core::DetailField::Xmax, core::DriverParameter::Xmax},
    {core::DetailField::Pe, core::DriverParameter::Pe},
    {core::DetailField::Qes, core::DriverParameter::Qes},
    {core::DetailField::Qms, core::DriverParameter::Qms},
    {core::DetailField::Mms, core::DriverParameter::Mms},
    {core::DetailField::Cms, core::DriverParameter::Cms},
    {core::DetailField::Rms, core::DriverParameter::Rms},
}};

}  // namespace

std::string TypedValueText(double value) {
    // 45.02 is met with 4 digits and 45.023 with 5. A third is not met even with 6, so it falls
    // back to "0.3333".
    for (int digits = 4; digits <= 6; ++digits) {
        std::string text = Significant(value, digits);
        // The difference is measured relative to the value, so rounding noise in a derived number
        // does not cost extra digits. For 0 both sides are 0 and the first try is taken.
        if (std::fabs(ReadBack(text) - value) <= 1e-9 * std::fabs(value)) {
            return text;
        }
    }
    return Significant(value, 4);
}

ListingDriver DriverOfListing(const DriverListing& listing, const std::string& model,
                              const std::string& manufacturer, const std::string& description) {
    const core::DriverParameters& parameters = listing.derivation.parameters;
    ListingDriver stored;
    FieldTexts texts;
    texts.Model = model;
    texts.Manuf = manufacturer;
    texts.Desc = description;
    const std::array<std::pair<core::DriverParameter, std::string*>, 3> fields = {{
        {core::DriverParameter::Fs, &texts.fs_text},
        {core::DriverParameter::Qts, &texts.Qts_text},
        {core::DriverParameter::Vas, &texts.Vas_text},
    }};
    for (const auto& [parameter, text] : fields) {
        // A parameter the listing neither gives nor derives is written as 0, which AddToLibrary
        // later refuses.
        const double value = parameters.Value(parameter).value_or(0.0);
        // Checked before the value is committed as text, so the user sees the listing's own number
        // in the message.
        if (value > core::FieldMaximum) {
            stored.problem = std::string(core::ParameterName(parameter)) + " " +
                             core::ParameterValueText(parameter, value) +
                             " is above the largest value its field takes (32767)";
            return stored;
        }
        *text = core::CommitNumericField(TypedValueText(value)).text;
    }
    core::DriverDetails details;
    for (const auto& [field, parameter] : DetailParameters) {
        if (const std::optional<double> value = parameters.Value(parameter)) {
            // The number is read back from its typed text, so the stored detail has the rounded
            // digits and not the longer derived ones. Parameters without a value leave their
            // detail unset.
            details.Field(field) = ReadBack(TypedValueText(*value));
        }
    }
    // The details are checked together with the Qts that will be stored, after rounding, and not
    // with the listing's exact one. Only the first refusal is shown.
    const std::vector<std::string> refusals =
        core::DetailRefusals(details, core::CommitNumericField(texts.Qts_text).value);
    if (!refusals.empty()) {
        stored.problem = "the details cannot be stored: " + refusals.front();
        return stored;
    }
    stored.file = DriverOnlyFile(MakeSpeakerFile(core::DesignState{}, texts, details));
    return stored;
}

AddResult AddToLibrary(const std::string& folder, const SpeakerFile& driver) {
    AddResult result;
    if (folder.empty()) {
        result.message = "No library folder: neither VANTOR_DRIVERS nor HOME is set.";
        return result;
    }
    // Only the three lines count here; a value that could be derived from the details does not
    // replace a missing one.
    if (!LineValue(driver.fsText) || !LineValue(driver.qtsText) || !LineValue(driver.vasText)) {
        result.message = "The driver cannot be added: fs, Qts and Vas must be greater than 0.";
        return result;
    }
    const SpeakerFile file = DriverOnlyFile(driver);
    // Serialised before the folder is made, so a driver that cannot be written leaves no new
    // folder behind.
    const SerialiseResult bytes = Serialise(file);
    if (!bytes.ok) {
        result.message = "The driver cannot be added: " + WriteErrorText(bytes.error);
        return result;
    }
    std::error_code code;
    // A folder that already exists is not an error here.
    fs::create_directories(folder, code);
    if (code) {
        result.message = "The library folder " + folder + " cannot be made: " + code.message();
        return result;
    }
    const std::string base = MadeName(driver);
    // Number 1 is the plain name and counting starts at 2: "Acme W8.spk", then "Acme W8 (2).spk".
    const auto nameNumbered = [&folder, &base](int n) {
        return (fs::path(folder) /
                (base + (n == 1 ? std::string() : " (" + std::to_string(n) + ")") +
                 std::string(SpeakerExtension)))
            .string();
    };
    // The file is written whole (and flushed) under a hidden name of its own first, then
    // given its name by a hard link, which the system refuses when the name is taken: so
    // that two drivers of one name added at the same moment (a script importing side by
    // side, the window beside vantor-cli) never write over each other.
    const std::string hidden = HiddenAddName(folder);
    if (auto error = WriteBytesAtomically(hidden, bytes.bytes)) {
        // Names the file the user would expect, since the hidden name would mean nothing to them.
        result.message =
            "The driver cannot be added to " + nameNumbered(1) + ": " + WriteErrorText(*error);
        return result;
    }
    for (int n = 1; n < 10000; ++n) {
        const std::string path = nameNumbered(n);
        // After the link the file has two names; removing the hidden one leaves the visible one
        // with the same contents.
        if (::link(hidden.c_str(), path.c_str()) == 0) {
            ::unlink(hidden.c_str());
            SyncFolder(folder);
            result.ok = true;
            result.path = path;
            return result;
        }
        // Kept at once, because later calls can change errno while the tests below still need the
        // link's result.
        const int linkError = errno;
        if (linkError == EEXIST) {
            continue;
        }
        // A file system without hard links: the name checked, then the file renamed to it.
        if (linkError == EPERM || linkError == ENOTSUP || linkError == EMLINK ||
            linkError == ENOSYS) {
            std::error_code existsCode;
            // Looks at the name itself without following a link, so a link whose target is gone
            // still counts as taken. So does a name whose state cannot be read.
            if (fs::symlink_status(path, existsCode).type() != fs::file_type::not_found) {
                continue;
            }
            // The rename takes the hidden name away itself, so nothing is left to unlink on
            // success.
            if (::rename(hidden.c_str(), path.c_str()) == 0) {
                SyncFolder(folder);
                result.ok = true;
                result.path = path;
                return result;
            }
        }
        // Holds the rename's error when one was tried, otherwise the link's. It must be read
        // before the unlink, which can overwrite errno.
        const int error = errno;
        ::unlink(hidden.c_str());
        result.message = "The driver cannot be added to " + path + ": " +
                         WriteErrorText(ErrorFromErrno(error, path));
        return result;
    }
    ::unlink(hidden.c_str());
    // Reached only when all 9999 names are taken; the hidden file is removed first so that nothing
    // stays behind.
    result.message = "The driver cannot be added: the library holds too many files named " + base +
                     std::string(SpeakerExtension) + ".";
    return result;
}

std::string RemoveFromLibrary(const std::string& folder, const std::string& file) {
    // The name must stay a single part of a path, or the deletion could reach outside the folder.
    // A zero byte is refused because the system would end the path there and act on a shorter
    // name.
    if (file.empty() || file == "." || file == ".." ||
        file.find_first_of("/\\") != std::string::npos || file.find('\0') != std::string::npos) {
        return "\"" + file + "\" is not a file of the library.";
    }
    const fs::path path = fs::path(folder) / file;
    std::error_code code;
    // Judges a link itself and not its target, so a link to a folder can be removed and the folder
    // stays.
    const fs::file_status status = fs::symlink_status(path, code);
    if (code || status.type() == fs::file_type::not_found) {
        return path.string() + " is not in the library any more.";
    }
    // Needed because fs::remove would also delete an empty folder.
    if (status.type() == fs::file_type::directory) {
        return path.string() + " is a folder, not a driver file.";
    }
    // A false result without an error code means the file vanished after the check above, which
    // gets its own wording.
    if (!fs::remove(path, code) || code) {
        return path.string() +
               " cannot be removed: " + (code ? code.message() : std::string("it is not there"));
    }
    return {};
}

}  // namespace vantor::files
