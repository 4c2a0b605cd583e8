#include "files/speaker_file.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "core/design_state.h"
#include "core/number_text.h"
#include "core/numeric_entry.h"
#include "files/windows_1252.h"

namespace vantor::files {

namespace {

// Lines 9 to 20 and 33 to 35. Line 9 has two blanks so that it lines up with the rest.
constexpr std::array<std::string_view, 12> FirstPlaceholders = {
    "Dummy Line  9", "Dummy Line 10", "Dummy Line 11", "Dummy Line 12",
    "Dummy Line 13", "Dummy Line 14", "Dummy Line 15", "Dummy Line 16",
    "Dummy Line 17", "Dummy Line 18", "Dummy Line 19", "Dummy Line 20"};
constexpr std::array<std::string_view, 3> LastPlaceholders = {"Dummy Line 33", "Dummy Line 34",
                                                              "Dummy Line 35"};

constexpr std::string_view ShowFlag = "Show";
constexpr std::string_view NoShowFlag = "NoShow";
constexpr std::string_view LineEnd = "\r\n";

// Splits off at most maxLines lines. A line ends at CR LF, LF or CR; text after the
// last line end counts as a line of its own, an empty remainder does not.
std::vector<std::string_view> SplitLines(std::string_view bytes, std::size_t maxLines) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    std::size_t pos = 0;
    while (pos < bytes.size() && lines.size() < maxLines) {
        const char c = bytes[pos];
        if (c == '\r' || c == '\n') {
            lines.push_back(bytes.substr(start, pos - start));
            ++pos;
            if (c == '\r' && pos < bytes.size() && bytes[pos] == '\n') {
                ++pos;
            }
            start = pos;
        } else {
            ++pos;
        }
    }
    if (lines.size() < maxLines && start < bytes.size()) {
        lines.push_back(bytes.substr(start));
    }
    return lines;
}

float LineValue(const std::string& text) {
    return core::StoreSingle(core::LeadingNumber(text));
}

// One line of the file under construction, with the name used when it cannot be stored.
struct OutputLine {
    std::string_view text;
    std::string name;  // empty for the fixed lines
};

std::string CannotStore(const std::string& name, const std::string& reason) {
    return "The " + name + " text " + reason + ", which a speaker file cannot store.";
}

// The Qts that a loader commits from line 7, the one the details' Qes is checked against.
double CommittedQts(const std::string& qtsText) {
    return core::StoreSingle(core::CommitNumericField(qtsText).value);
}

// The shortest plain decimal that reads back to the same double: "6.4", "0.25", "32767".
std::string DetailValueText(double value) {
    std::array<char, 512> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                            std::chars_format::fixed);
    if (error != std::errc{}) {
        return {};
    }
    return std::string(buffer.data(), end);
}

// The details lines of a record (without the header line), or the reason they cannot
// be written.
struct DetailsOutput {
    std::vector<std::pair<std::string, std::string>> lines;  // key, value text (UTF-8)
    std::string refusal;
};

DetailsOutput DetailsLines(const core::DriverDetails& details, double qts) {
    DetailsOutput out;
    const std::vector<std::string> refusals = core::DetailRefusals(details, qts);
    if (!refusals.empty()) {
        out.refusal = "The driver details cannot be saved: " + refusals.front();
        return out;
    }
    for (core::DetailField field : core::AllDetailFields) {
        if (const std::optional<double>& value = details.Field(field)) {
            out.lines.emplace_back(std::string(core::DetailKey(field)), DetailValueText(*value));
        }
    }
    std::set<std::string> laterKeys;
    for (const auto& [key, value] : details.laterKeys) {
        if (key.empty() || key.find('=') != std::string::npos ||
            core::DetailFieldOfKey(key).has_value() || !laterKeys.insert(key).second) {
            out.refusal = "The driver detail \"" + key + "\" cannot be stored in a speaker file.";
            out.lines.clear();
            return out;
        }
        out.lines.emplace_back(key, value);
    }
    return out;
}

}  // namespace

int SpeakerFile::PortBoxChoice() const {
    for (int box = 1; box <= UserBoxes; ++box) {
        if (portBoxValue == static_cast<double>(box)) {
            return box;
        }
    }
    return 0;
}

bool PassesHeaderTest(std::string_view firstLine) {
    return firstLine.substr(0, HeaderTag.size()) == HeaderTag;
}

SerialiseResult Serialise(const SpeakerFile& file) {
    std::vector<OutputLine> lines;
    lines.reserve(SpeakerFileLines);
    lines.push_back({SpeakerFileHeader, {}});
    lines.push_back({file.model, "model"});
    lines.push_back({file.manufacturer, "manufacturer"});
    lines.push_back({file.description, "description"});
    lines.push_back({file.serial, "serial number"});
    lines.push_back({file.fsText, "fs"});
    lines.push_back({file.qtsText, "Qts"});
    lines.push_back({file.vasText, "Vas"});
    for (const std::string_view placeholder : FirstPlaceholders) {
        lines.push_back({placeholder, {}});
    }
    for (int box = 1; box <= UserBoxes; ++box) {
        const BoxLines& lines3 = file.Box(box);
        const std::string boxName = "box " + core::PlainDouble(box, false);
        lines.push_back({lines3.vbText, boxName + " volume"});
        lines.push_back({lines3.fbText, boxName + " tuning"});
        lines.push_back({lines3.shown ? ShowFlag : NoShowFlag, {}});
    }
    for (const std::string_view placeholder : LastPlaceholders) {
        lines.push_back({placeholder, {}});
    }
    lines.push_back({file.portBoxText, "port box"});
    lines.push_back({file.portDiameterText, "port diameter"});

    SerialiseResult result;
    DetailsOutput details;
    // cppcheck-suppress variableScope ; lines keeps views of these texts until the end
    std::vector<std::string> detailTexts;
    if (!file.details.Empty()) {
        details = DetailsLines(file.details, CommittedQts(file.qtsText));
        if (!details.refusal.empty()) {
            result.error = {Unnumbered, details.refusal};
            return result;
        }
        lines.push_back({DetailsHeader, {}});
        detailTexts.reserve(details.lines.size());
        for (const auto& [key, value] : details.lines) {
            detailTexts.emplace_back(key).append("=").append(value);
        }
        for (std::size_t i = 0; i < detailTexts.size(); ++i) {
            lines.push_back({detailTexts[i], "driver detail " + details.lines[i].first});
        }
    }
    for (const OutputLine& line : lines) {
        if (line.text.find_first_of("\r\n") != std::string_view::npos) {
            result.error = {Unnumbered, CannotStore(line.name, "holds a line break")};
            result.bytes.clear();
            return result;
        }
        const EncodedText encoded = EncodeWindows1252(line.text);
        if (!encoded.ok) {
            const std::string reason =
                encoded.refusedCharacter
                    ? "holds the character \"" + Utf8Text(*encoded.refusedCharacter) + "\""
                    : "is not valid UTF-8 text";
            result.error = {Unnumbered, CannotStore(line.name, reason)};
            result.bytes.clear();
            return result;
        }
        result.bytes += encoded.bytes;
        result.bytes += LineEnd;
    }
    result.ok = true;
    return result;
}

namespace {

// The first `needed` lines of a file, once the header test and the line count passed.
struct HeadedLines {
    ReadStatus status = ReadStatus::Failed;
    FileError error;
    std::vector<std::string_view> raw;
};

HeadedLines SplitHeadedLines(std::string_view bytes, int needed) {
    HeadedLines out;
    out.raw = SplitLines(bytes, needed);
    if (!out.raw.empty() && !PassesHeaderTest(out.raw[0])) {
        out.status = ReadStatus::Rejected;
    } else if (out.raw.size() < static_cast<std::size_t>(needed)) {
        // Too few lines, or not even line 1: reading them runs past the end.
        out.error = ErrorNumbered(InputPastEndOfFile);
    } else {
        out.status = ReadStatus::Loaded;
    }
    return out;
}

}  // namespace

namespace {

std::string LineName(std::size_t number) {
    return "Line " + core::PlainDouble(static_cast<double>(number), false);
}

// Reads the details lines; lines[0] is the file's line `firstNumber`. Nothing on
// success, else the message naming the line.
std::optional<std::string> ParseDetails(const std::vector<std::string_view>& lines,
                                        std::size_t firstNumber, double qts,
                                        core::DriverDetails& details) {
    std::set<std::string_view> seen;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const std::string where = LineName(firstNumber + i);
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            return where + " is not a driver detail: it has no \"=\".";
        }
        if (equals == 0) {
            return where + " is not a driver detail: it has no name before \"=\".";
        }
        const std::string_view key = line.substr(0, equals);
        const std::string_view value = line.substr(equals + 1);
        if (!seen.insert(key).second) {
            return where + ": " + DecodeWindows1252(key) + " is given a second time.";
        }
        const std::optional<core::DetailField> field = core::DetailFieldOfKey(key);
        if (!field) {
            details.laterKeys.emplace_back(DecodeWindows1252(key), DecodeWindows1252(value));
            continue;
        }
        double number = 0.0;
        const auto [end, error] =
            std::from_chars(value.data(), value.data() + value.size(), number);
        if (error != std::errc{} || end != value.data() + value.size() || !std::isfinite(number)) {
            return where + ": the value of " + std::string(key) + " is not a number.";
        }
        number += 0.0;  // -0 reads as 0
        if (auto refusal = core::DetailRefusal(*field, number, qts)) {
            return where + ": " + *refusal;
        }
        details.Field(*field) = number;
    }
    return std::nullopt;
}

}  // namespace

ReadResult Parse(std::string_view bytes) {
    ReadResult result;
    const HeadedLines headed = SplitHeadedLines(bytes, SpeakerFileLines);
    if (headed.status != ReadStatus::Loaded) {
        result.status = headed.status;
        result.error = headed.error;
        return result;
    }
    const std::vector<std::string_view>& raw = headed.raw;
    // Line n of the file, decoded.
    auto line = [&raw](int n) { return DecodeWindows1252(raw[static_cast<std::size_t>(n - 1)]); };

    SpeakerFile& file = result.file;
    file.model = line(2);
    file.manufacturer = line(3);
    file.description = line(4);
    file.serial = line(5);
    file.fsText = line(6);
    file.qtsText = line(7);
    file.vasText = line(8);
    for (int box = 1; box <= UserBoxes; ++box) {
        const int first = 21 + 3 * (box - 1);
        BoxLines& lines3 = file.Box(box);
        lines3.vbText = line(first);
        lines3.vb = LineValue(lines3.vbText);
        lines3.fbText = line(first + 1);
        lines3.fb = LineValue(lines3.fbText);
        lines3.shown = raw[static_cast<std::size_t>(first) + 1] == ShowFlag;
    }
    file.portBoxText = line(36);
    file.portBoxValue = core::LeadingNumber(file.portBoxText);
    file.portDiameterText = line(37);

    const std::vector<std::string_view> withHeader =
        SplitLines(bytes, static_cast<std::size_t>(DetailsHeaderLine));
    if (withHeader.size() == static_cast<std::size_t>(DetailsHeaderLine) &&
        withHeader.back() == DetailsHeader) {
        std::vector<std::string_view> detailLines =
            SplitLines(bytes, std::numeric_limits<std::size_t>::max());
        detailLines.erase(detailLines.begin(), detailLines.begin() + DetailsHeaderLine);
        if (auto message = ParseDetails(detailLines, DetailsHeaderLine + 1,
                                        CommittedQts(file.qtsText), file.details)) {
            ReadResult refused;
            refused.error = {Unnumbered, *message};
            return refused;
        }
    }
    result.status = ReadStatus::Loaded;
    return result;
}

PreviewResult ParsePreview(std::string_view bytes) {
    PreviewResult result;
    const HeadedLines headed = SplitHeadedLines(bytes, PreviewLines);
    if (headed.status != ReadStatus::Loaded) {
        result.status = headed.status;
        result.error = headed.error;
        return result;
    }
    const std::vector<std::string_view>& raw = headed.raw;
    result.model = DecodeWindows1252(raw[1]);
    result.manufacturer = DecodeWindows1252(raw[2]);
    result.description = DecodeWindows1252(raw[3]);
    result.status = ReadStatus::Loaded;
    return result;
}

FileError ErrorNumbered(int number) {
    switch (number) {
        case OutOfMemory:
            return {OutOfMemory, "Out of memory"};
        case FileNotFound:
            return {FileNotFound, "File not found"};
        case DeviceIoError:
            return {DeviceIoError, "Device I/O error"};
        case DiskFull:
            return {DiskFull, "Disk full"};
        case InputPastEndOfFile:
            return {InputPastEndOfFile, "Input past end of file"};
        case PermissionDenied:
            return {PermissionDenied, "Permission denied"};
        case PathFileAccessError:
            return {PathFileAccessError, "Path/File access error"};
        case PathNotFound:
            return {PathNotFound, "Path not found"};
        default:
            return {number, "Application-defined or object-defined error"};
    }
}

std::string ShowReadErrorText(int number) {
    return "Error no " + core::PlainDouble(number, true) + " reading file";
}

std::string ReadErrorText(const FileError& error) {
    if (error.number == 0) {
        return error.message;
    }
    return ShowReadErrorText(error.number);
}

std::string WriteErrorText(const FileError& error) {
    if (error.number == 0) {
        return error.message;
    }
    return "Error no " + core::PlainDouble(error.number, true) + " writing file: " + error.message;
}

std::string RejectionText(std::string_view path) {
    const std::size_t end = path.find_last_not_of(' ');
    const std::string_view trimmed =
        end == std::string_view::npos ? std::string_view{} : path.substr(0, end + 1);
    return std::string(trimmed) + " is not a valid Vantor data file !!";
}

std::string RejectionTitle() {
    return std::string(core::ProductName) + "- File Opener";
}

}  // namespace vantor::files
