#include "files/measurement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <system_error>

#include "files/export_formats.h"
#include "files/file_io.h"
#include "files/windows_1252.h"

namespace vantor::files {

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
// A frequency this close to an end point, relatively, is that end point.
constexpr double EndTolerance = 1e-9;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}
// A line whose columns are separated by semicolons or tabs writes its decimals with a
// comma or a point; elsewhere the comma separates columns.
bool DecimalComma(std::string_view line) {
    return line.find(';') != std::string_view::npos || line.find('\t') != std::string_view::npos;
}
bool IsSeparator(char c, bool decimalComma) {
    return c == ';' || (c == ',' && !decimalComma);
}
bool IsCommentStart(char c) {
    return c == '*' || c == '#' || c == ';';
}

std::string LinePrefix(std::size_t line) {
    return "line " + std::to_string(line) + ": ";
}

// A field as it may appear in a message: at most 20 characters, anything other than
// printable ASCII shown as '?'.
std::string Quoted(std::string_view field) {
    std::string out = "\"";
    for (std::size_t i = 0; i < field.size() && i < 20; ++i) {
        const char c = field[i];
        out.push_back(c >= ' ' && c <= '~' ? c : '?');
    }
    if (field.size() > 20) {
        out += "...";
    }
    return out + "\"";
}

enum class NumberStatus { Number, NotFinite, OutOfRange, NotANumber };

struct ParsedNumber {
    NumberStatus status = NumberStatus::NotANumber;
    double value = 0.0;
};

// The whole field as a decimal number, independent of the system's language; with
// decimalComma a comma is the decimal mark as well as the point.
ParsedNumber ParseNumber(std::string_view field, bool decimalComma) {
    ParsedNumber out;
    std::string pointed;
    if (decimalComma && field.find(',') != std::string_view::npos) {
        pointed.assign(field);
        std::replace(pointed.begin(), pointed.end(), ',', '.');
        field = pointed;
    }
    std::string_view digits = field;
    if (digits.size() > 1 && digits[0] == '+' && digits[1] != '-' && digits[1] != '+') {
        digits.remove_prefix(1);
    }
    if (digits.empty()) {
        return out;
    }
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, out.value);
    if (stop != end) {
        return out;
    }
    if (error == std::errc::result_out_of_range) {
        out.status = NumberStatus::OutOfRange;
    } else if (error != std::errc{}) {
        return out;
    } else if (!std::isfinite(out.value)) {
        out.status = NumberStatus::NotFinite;
    } else {
        out.status = NumberStatus::Number;
    }
    return out;
}

// Whether a line before the data is a line of text (a title, settings, column names):
// its first field, past any separators, starts with no digit (nor with a sign or a
// point before one). "10Hz 80" is a data line that is refused, not a title.
bool IsTextLine(std::string_view line) {
    const bool decimalComma = DecimalComma(line);
    std::size_t pos = 0;
    while (pos < line.size() && (IsBlank(line[pos]) || IsSeparator(line[pos], decimalComma))) {
        ++pos;
    }
    const auto isDigit = [&](std::size_t i) {
        return i < line.size() && line[i] >= '0' && line[i] <= '9';
    };
    if (pos < line.size() && (line[pos] == '+' || line[pos] == '-')) {
        ++pos;
    }
    if (pos < line.size() && (line[pos] == '.' || (decimalComma && line[pos] == ','))) {
        ++pos;
    }
    return pos < line.size() && !isDigit(pos);
}

struct Fields {
    std::vector<std::string_view> fields;
    bool emptyField = false;
    bool decimalComma = false;
};

// The fields of a data line: separated by blanks, or by one comma or semicolon.
Fields SplitFields(std::string_view line) {
    Fields out;
    out.decimalComma = DecimalComma(line);
    const auto isSeparator = [&](char c) { return IsSeparator(c, out.decimalComma); };
    std::size_t pos = 0;
    auto skipBlanks = [&] {
        while (pos < line.size() && IsBlank(line[pos])) {
            ++pos;
        }
    };
    skipBlanks();
    while (pos < line.size()) {
        const std::size_t start = pos;
        while (pos < line.size() && !IsBlank(line[pos]) && !isSeparator(line[pos])) {
            ++pos;
        }
        if (pos == start) {
            out.emptyField = true;
            return out;
        }
        out.fields.push_back(line.substr(start, pos - start));
        skipBlanks();
        if (pos < line.size() && isSeparator(line[pos])) {
            ++pos;
            skipBlanks();
            if (pos == line.size()) {
                out.emptyField = true;
                return out;
            }
        }
    }
    return out;
}

// The line of bytes that starts at pos, without its end (CR LF, LF or CR); pos moves on
// to the start of the next line.
std::string_view NextLine(std::string_view bytes, std::size_t& pos) {
    std::size_t end = pos;
    while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') {
        ++end;
    }
    const std::string_view line = bytes.substr(pos, end - pos);
    pos = end;
    if (pos < bytes.size()) {
        pos += (bytes[pos] == '\r' && pos + 1 < bytes.size() && bytes[pos + 1] == '\n') ? 2 : 1;
    }
    return line;
}

// True for a line of blanks only and for a comment line (its first non-blank is a
// comment mark).
bool IsBlankOrComment(std::string_view line) {
    std::size_t first = 0;
    while (first < line.size() && IsBlank(line[first])) {
        ++first;
    }
    return first == line.size() || IsCommentStart(line[first]);
}

struct LineNumbers {
    std::array<double, 3> values{};  // 0 for a field the line lacks
    std::string refusal;             // why a field is not a number; empty when all are
};

// The numbers of a data line's first three fields.
LineNumbers ReadNumbers(const Fields& split) {
    LineNumbers out;
    for (std::size_t i = 0; i < split.fields.size() && i < out.values.size(); ++i) {
        const ParsedNumber parsed = ParseNumber(split.fields[i], split.decimalComma);
        switch (parsed.status) {
            case NumberStatus::Number:
                out.values[i] = parsed.value;
                break;
            case NumberStatus::NotFinite:
                out.refusal = Quoted(split.fields[i]) + " is not a finite number";
                return out;
            case NumberStatus::OutOfRange:
                out.refusal = Quoted(split.fields[i]) + " is out of range";
                return out;
            case NumberStatus::NotANumber:
                out.refusal = Quoted(split.fields[i]) + " is not a number";
                return out;
        }
    }
    return out;
}

MeasurementResult Refused(std::string message) {
    MeasurementResult out;
    out.message = std::move(message);
    return out;
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int Get() const { return fd_; }

private:
    int fd_;
};

std::string TooLargeText() {
    return "The file is larger than " +
           std::to_string(MaxMeasurementBytes / (std::size_t{1024} * 1024)) + " MB.";
}

}  // namespace

std::optional<std::string> PointProblem(MeasurementKind kind, const FrequencyPoint& point) {
    if (!std::isfinite(point.frequency) || !std::isfinite(point.value) ||
        !std::isfinite(point.phase)) {
        return "a number is not finite";
    }
    if (point.frequency <= 0.0) {
        return "the frequency " + ExportNumber(point.frequency) + " Hz is not above 0 Hz";
    }
    if (point.frequency > MaxMeasurementFrequency) {
        return "the frequency " + ExportNumber(point.frequency) + " Hz is above " +
               ExportNumber(MaxMeasurementFrequency) + " Hz";
    }
    if (kind == MeasurementKind::Response && std::abs(point.value) > MaxMeasurementLevel) {
        return "the level " + ExportNumber(point.value) + " dB lies outside " +
               ExportNumber(-MaxMeasurementLevel) + " to " + ExportNumber(MaxMeasurementLevel) +
               " dB";
    }
    if (kind == MeasurementKind::Impedance && point.value < 0.0) {
        return "the impedance " + ExportNumber(point.value) + " ohms is negative";
    }
    if (kind == MeasurementKind::Impedance && point.value > MaxMeasurementOhms) {
        return "the impedance " + ExportNumber(point.value) + " ohms is above " +
               ExportNumber(MaxMeasurementOhms) + " ohms";
    }
    if (std::abs(point.phase) > MaxMeasurementPhase) {
        return "the phase " + ExportNumber(point.phase) + " degrees lies outside " +
               ExportNumber(-MaxMeasurementPhase) + " to " + ExportNumber(MaxMeasurementPhase) +
               " degrees";
    }
    return std::nullopt;
}

namespace {

struct DecodedText {
    std::string text;     // UTF-8 (or the file's own bytes when they are no UTF-16)
    std::string problem;  // why the text cannot be read; empty when it can
};

// One character appended in UTF-8, as the speaker file's text is converted.
void AppendUtf8(std::string& out, char32_t c) {
    out += Utf8Text(c);
}

// UTF-16 code units (after the byte order mark) to UTF-8; a surrogate without its
// partner becomes U+FFFD, which no number holds.
DecodedText FromUtf16(std::string_view units, bool bigEndian) {
    DecodedText out;
    if (units.size() % 2 != 0) {
        out.problem = "The file ends in the middle of a UTF-16 character.";
        return out;
    }
    const auto unitAt = [&](std::size_t i) {
        const auto first = static_cast<unsigned char>(units[i]);
        const auto second = static_cast<unsigned char>(units[i + 1]);
        return static_cast<char32_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    };
    out.text.reserve(units.size() / 2);
    for (std::size_t i = 0; i < units.size(); i += 2) {
        const char32_t unit = unitAt(i);
        if (unit >= 0xD800 && unit < 0xDC00 && i + 2 < units.size()) {
            const char32_t low = unitAt(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                AppendUtf8(out.text, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        AppendUtf8(out.text, unit >= 0xD800 && unit < 0xE000 ? char32_t{0xFFFD} : unit);
    }
    return out;
}

bool StartsWith(std::string_view bytes, std::string_view start) {
    return bytes.substr(0, start.size()) == start;
}

// The text of a measurement file: UTF-8 or any encoding that writes digits, blanks
// and line ends as ASCII does (the Windows code pages, Latin-1), or UTF-16 with a byte
// order mark. Without the mark UTF-16 cannot be told apart from binary data for sure,
// and UTF-32 is not read; both are named in the message, so that the user knows what
// to save the file as.
DecodedText DecodeText(std::string_view bytes) {
    using namespace std::string_view_literals;
    if (StartsWith(bytes, "\xFF\xFE\0\0"sv) || StartsWith(bytes, "\0\0\xFE\xFF"sv)) {
        return {{}, "The file is UTF-32 text, which is not read: save it as UTF-8 text."};
    }
    if (StartsWith(bytes, "\xFF\xFE"sv)) {
        return FromUtf16(bytes.substr(2), false);
    }
    if (StartsWith(bytes, "\xFE\xFF"sv)) {
        return FromUtf16(bytes.substr(2), true);
    }
    if (StartsWith(bytes, ByteOrderMark)) {
        bytes.remove_prefix(ByteOrderMark.size());
    }
    // Two ASCII characters with a zero byte after (or before) each are UTF-16.
    if (bytes.size() >= 4) {
        const auto zero = [&](std::size_t i) { return bytes[i] == '\0'; };
        const char* order = nullptr;
        if (!zero(0) && zero(1) && !zero(2) && zero(3)) {
            order = "little-endian";
        } else if (zero(0) && !zero(1) && zero(2) && !zero(3)) {
            order = "big-endian";
        }
        if (order != nullptr) {
            return {{},
                    std::string("The file is UTF-16 text (") + order +
                        ") without a byte order mark, which is not read: save it as UTF-8 "
                        "text, or as UTF-16 with a byte order mark."};
        }
    }
    return {std::string(bytes), {}};
}

// A line of text before the data that names its columns as impedance: "Impedance",
// "Ohm" or the ohm sign, and no "dB" or "SPL".
bool NamesImpedance(std::string_view line) {
    std::string lower(line);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    const auto has = [&](std::string_view word) { return lower.find(word) != std::string::npos; };
    return (has("impedance") || has("ohm") || has("\xCE\xA9") || has("\xE2\x84\xA6")) &&
           !has("db") && !has("spl");
}

MeasurementResult Parse(std::string_view bytes, std::optional<MeasurementKind> knownKind) {
    if (bytes.size() > MaxMeasurementBytes) {
        return Refused(TooLargeText());
    }
    const DecodedText decoded = DecodeText(bytes);
    if (!decoded.problem.empty()) {
        return Refused(decoded.problem);
    }
    const std::string_view text = decoded.text;
    MeasurementResult result;
    Measurement& m = result.measurement;
    MeasurementKind kind = knownKind.value_or(MeasurementKind::Response);
    m.kind = kind;
    std::size_t columns = 0;  // set by the first data line
    bool dataStarted = false;
    std::size_t lineNumber = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::string_view line = NextLine(text, pos);
        ++lineNumber;
        if (IsBlankOrComment(line)) {
            continue;
        }
        // Lines of text before the data: a title, settings, the names of the columns.
        if (!dataStarted && IsTextLine(line)) {
            if (!knownKind && NamesImpedance(line)) {
                kind = MeasurementKind::Impedance;
                m.kind = kind;
            }
            continue;
        }
        const std::string prefix = LinePrefix(lineNumber);
        const Fields split = SplitFields(line);
        if (split.emptyField) {
            return Refused(prefix + "a field between separators is empty");
        }
        const std::size_t count = split.fields.size();
        // A first row at 0 Hz (the direct-current bin of a linear export) has no place
        // on a logarithmic axis, and its level is often -inf: it is left out.
        if (!dataStarted && (count == 2 || count == 3)) {
            const ParsedNumber first = ParseNumber(split.fields[0], split.decimalComma);
            if (first.status == NumberStatus::Number && first.value == 0.0) {
                dataStarted = true;
                result.note =
                    "the row at 0 Hz on line " + std::to_string(lineNumber) + " is skipped";
                continue;
            }
        }
        dataStarted = true;
        const LineNumbers numbers = ReadNumbers(split);
        if (!numbers.refusal.empty()) {
            return Refused(prefix + numbers.refusal);
        }
        if (count < 2 || count > 3) {
            return Refused(prefix + "expected 2 or 3 numbers, found " + std::to_string(count));
        }
        if (columns == 0) {
            columns = count;
            m.hasPhase = count == 3;
        } else if (count != columns) {
            return Refused(prefix + std::to_string(count) +
                           " numbers where the lines before have " + std::to_string(columns));
        }
        const FrequencyPoint point{numbers.values[0], numbers.values[1], numbers.values[2]};
        if (const std::optional<std::string> problem = PointProblem(kind, point)) {
            return Refused(prefix + *problem);
        }
        if (!m.points.empty() && point.frequency <= m.points.back().frequency) {
            return Refused(prefix + "the frequency " + ExportNumber(point.frequency) +
                           " Hz is not above the one before (" +
                           ExportNumber(m.points.back().frequency) + " Hz)");
        }
        if (m.points.size() == MaxMeasurementPoints) {
            return Refused(prefix + "more than " + std::to_string(MaxMeasurementPoints) +
                           " points");
        }
        m.points.push_back(point);
    }
    if (m.points.empty()) {
        return Refused("The file holds no measurement points.");
    }
    result.ok = true;
    return result;
}

}  // namespace

MeasurementResult ParseMeasurement(std::string_view bytes, MeasurementKind kind) {
    return Parse(bytes, kind);
}

MeasurementResult ParseMeasurement(std::string_view bytes) {
    return Parse(bytes, std::nullopt);
}

std::optional<MeasurementKind> MeasurementKindOfName(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos) {
        return std::nullopt;
    }
    std::string extension(name.substr(dot + 1));
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    if (extension == "frd") {
        return MeasurementKind::Response;
    }
    if (extension == "zma") {
        return MeasurementKind::Impedance;
    }
    return std::nullopt;
}

namespace {

// The bytes of the file at path, or the reason they cannot be read.
MeasurementResult ReadBytes(const std::string& path, std::string& bytes) {
    // Without waiting: opening a pipe that nobody writes would otherwise never return.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.Get() < 0) {
        return Refused(ErrorFromErrno(errno, path).message);
    }
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) {
        return Refused(ErrorFromErrno(errno, path).message);
    }
    if (!S_ISREG(info.st_mode)) {
        return Refused(ErrorFromErrno(S_ISDIR(info.st_mode) ? EISDIR : EINVAL, path).message);
    }
    if (static_cast<unsigned long long>(info.st_size) > MaxMeasurementBytes) {
        return Refused(TooLargeText());
    }
    std::string chunk(std::size_t{64} * 1024, '\0');
    for (;;) {
        const ssize_t got = ::read(fd.Get(), chunk.data(), chunk.size());
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return Refused(ErrorFromErrno(errno, path).message);
        }
        if (got == 0) {
            break;
        }
        bytes.append(chunk.data(), static_cast<std::size_t>(got));
        // The file may have grown since it was looked at.
        if (bytes.size() > MaxMeasurementBytes) {
            return Refused(TooLargeText());
        }
    }
    MeasurementResult read;
    read.ok = true;
    return read;
}

}  // namespace

MeasurementResult ReadMeasurementFile(const std::string& path, MeasurementKind kind) {
    std::string bytes;
    if (MeasurementResult read = ReadBytes(path, bytes); !read.ok) {
        return read;
    }
    return ParseMeasurement(bytes, kind);
}

MeasurementResult ReadMeasurementFile(const std::string& path) {
    std::string bytes;
    if (MeasurementResult read = ReadBytes(path, bytes); !read.ok) {
        return read;
    }
    return Parse(bytes, MeasurementKindOfName(path));
}

std::optional<double> InterpolateMeasurement(const Measurement& measurement, double f) {
    const std::vector<FrequencyPoint>& p = measurement.points;
    if (p.empty() || !std::isfinite(f) || f <= 0.0) {
        return std::nullopt;
    }
    const double lowest = p.front().frequency;
    const double highest = p.back().frequency;
    if (f < lowest) {
        if (f < lowest * (1.0 - EndTolerance)) {
            return std::nullopt;
        }
        return p.front().value;
    }
    if (f > highest) {
        if (f > highest * (1.0 + EndTolerance)) {
            return std::nullopt;
        }
        return p.back().value;
    }
    // The first point above f; f lies between the one before it and it.
    const auto above = std::upper_bound(
        p.begin(), p.end(), f,
        [](double frequency, const FrequencyPoint& point) { return frequency < point.frequency; });
    if (above == p.end()) {
        return p.back().value;  // f is the last frequency
    }
    const FrequencyPoint& a = *(above - 1);
    const FrequencyPoint& b = *above;
    if (f == a.frequency) {
        return a.value;
    }
    // Differences of logarithms rather than logarithms of ratios: a ratio of a very small
    // and a large frequency may overflow. Neighbours too close for the logarithm to tell
    // apart give the lower one's value.
    const double span = std::log(b.frequency) - std::log(a.frequency);
    if (!(span > 0.0)) {
        return a.value;
    }
    const double t = std::clamp((std::log(f) - std::log(a.frequency)) / span, 0.0, 1.0);
    return a.value + t * (b.value - a.value);
}

std::optional<double> DefaultMatchFrequency(const Measurement& measurement) {
    for (const double f : {DefaultMatchHz, GraphTopHz}) {
        if (InterpolateMeasurement(measurement, f)) {
            return f;
        }
    }
    return std::nullopt;
}

OffsetResult MatchOffset(const Measurement& measurement, double f, double modelLevel) {
    OffsetResult out;
    if (measurement.kind != MeasurementKind::Response) {
        out.message = "An impedance measurement has no level to match.";
        return out;
    }
    if (!std::isfinite(f) || f <= 0.0) {
        out.message = "The frequency to match at must be above 0 Hz.";
        return out;
    }
    if (!std::isfinite(modelLevel)) {
        out.message = "The model has no level at " + ExportNumber(f) + " Hz.";
        return out;
    }
    const std::optional<double> measured = InterpolateMeasurement(measurement, f);
    if (!measured) {
        if (measurement.points.empty()) {
            out.message = "The measurement has no points.";
        } else {
            out.message = "The measurement covers " +
                          ExportNumber(measurement.points.front().frequency) + " Hz to " +
                          ExportNumber(measurement.points.back().frequency) + " Hz, not " +
                          ExportNumber(f) + " Hz.";
        }
        return out;
    }
    out.ok = true;
    out.measured = *measured;
    out.offset = modelLevel - *measured;
    return out;
}

}  // namespace vantor::files
