#include "cli/cli_options.h"

#include <array>
#include <filesystem>
#include <iostream>
#include <set>

#include "core/design_parameters.h"
#include "core/number_text.h"
#include "core/numeric_entry.h"
#include "files/file_io.h"

namespace vantor::cli {

namespace {

std::vector<std::string> SplitAtCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos) {
            return parts;
        }
        start = comma + 1;
    }
}

// A whole number from a small set, written plainly ("3"); nothing else is accepted.
std::optional<int> SmallWholeNumber(std::string_view text, int lowest, int highest) {
    if (text.size() != 1 || text[0] < '0' || text[0] > '9') {
        return std::nullopt;
    }
    const int value = text[0] - '0';
    if (value < lowest || value > highest) {
        return std::nullopt;
    }
    return value;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsRadixDigit(char c, int radix) {
    if (radix == 8) {
        return c >= '0' && c <= '7';
    }
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// One number option's note: what it reads as, or with --strict the error.
void CheckNumber(std::ostream& err, bool strict, const std::string& where, const std::string& text,
                 const std::string& readsAs) {
    if (WhollyNumber(text)) {
        return;
    }
    if (strict) {
        throw UsageError(where + "'" + text + "' is not a number");
    }
    err << "vantor-cli: " << where << "'" << text << "' reads as " << readsAs << '\n';
}

void Commit(const std::string& text, std::string& fieldText, float& value) {
    const core::CommittedNumber committed = core::CommitNumericField(text);
    fieldText = committed.text;
    value = core::StoreSingle(committed.value);
}

}  // namespace

std::optional<std::string> Arguments::Value(std::string_view name) {
    if (Done() || optionsEnded_) {
        return std::nullopt;
    }
    const std::string& current = Peek();
    if (current == name) {
        // The value is the next argument as it stands, "--" too.
        ++next_;
        if (next_ >= args_.size()) {
            throw UsageError(std::string(name) + " needs a value");
        }
        return args_[next_++];
    }
    if (current.size() > name.size() && current.compare(0, name.size(), name) == 0 &&
        current[name.size()] == '=') {
        ++next_;
        return current.substr(name.size() + 1);
    }
    return std::nullopt;
}

bool Arguments::Flag(std::string_view name) {
    if (!Done() && !optionsEnded_ && Peek() == name) {
        ++next_;
        return true;
    }
    return false;
}

bool Arguments::AtOption() const {
    return !Done() && !optionsEnded_ && Peek().size() > 1 && Peek()[0] == '-';
}

void Arguments::TakeFile(std::optional<std::string>& file) {
    if (AtOption()) {
        throw UsageError("unknown option '" + Peek() + "'");
    }
    if (file) {
        throw UsageError("unexpected argument '" + Peek() + "'");
    }
    file = Next();
}

std::pair<int, BoxOption> ParseBoxOption(const std::string& text) {
    const std::string where = "--box '" + text + "': ";
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) {
        throw UsageError(where + "expected N=VB,FB[,show|hide]");
    }
    const std::optional<int> slot = SmallWholeNumber(std::string_view(text).substr(0, equals),
                                                     core::FirstSlot, core::LastUserSlot);
    if (!slot) {
        throw UsageError(where + "the box number must be 1, 2, 3 or 4");
    }
    const std::vector<std::string> parts = SplitAtCommas(text.substr(equals + 1));
    if (parts.size() < 2 || parts.size() > 3) {
        throw UsageError(where + "expected a volume and a tuning, then show or hide");
    }
    BoxOption box;
    box.text = text;
    box.vbText = parts[0];
    box.fbText = parts[1];
    box.vb = core::StoreSingle(core::LeadingNumber(parts[0]));
    box.fb = core::StoreSingle(core::LeadingNumber(parts[1]));
    if (parts.size() == 3) {
        if (parts[2] == "show") {
            box.shown = true;
        } else if (parts[2] == "hide") {
            box.shown = false;
        } else {
            throw UsageError(where + "the chart flag must be show or hide");
        }
    }
    return {*slot, box};
}

bool DesignOptions::Take(Arguments& args) {
    if (auto value = args.Value("--fs")) {
        fs = *value;
    } else if (auto qtsValue = args.Value("--qts")) {
        qts = *qtsValue;
    } else if (auto vasValue = args.Value("--vas")) {
        vas = *vasValue;
    } else if (auto boxValue = args.Value("--box")) {
        auto [slot, box] = ParseBoxOption(*boxValue);
        boxes[slot] = box;
    } else if (auto portValue = args.Value("--port-box")) {
        portBox = SmallWholeNumber(*portValue, 0, core::LastUserSlot);
        if (!portBox) {
            throw UsageError("--port-box '" + *portValue + "': must be 0, 1, 2, 3 or 4");
        }
    } else if (auto diameterValue = args.Value("--port-dia")) {
        portDiameter = *diameterValue;
    } else if (args.Flag("--strict")) {
        strict = true;
    } else if (types.Take(args) || system.Take(args)) {
        return true;
    } else {
        for (const core::DetailField field : core::AllDetailFields) {
            if (auto detailValue = args.Value(DetailOptionName(field))) {
                details[field] = *detailValue;
                return true;
            }
        }
        return false;
    }
    return true;
}

std::string_view DetailOptionName(core::DetailField field) {
    switch (field) {
        case core::DetailField::Re:
            return "--re";
        case core::DetailField::Le:
            return "--le";
        case core::DetailField::Bl:
            return "--bl";
        case core::DetailField::Sd:
            return "--sd";
        case core::DetailField::Xmax:
            return "--xmax";
        case core::DetailField::Pe:
            return "--pe";
        case core::DetailField::Qes:
            return "--qes";
        case core::DetailField::Volts:
            return "--volts";
        case core::DetailField::Qms:
            return "--qms";
        case core::DetailField::Mms:
            return "--mms";
        case core::DetailField::Cms:
            return "--cms";
        case core::DetailField::Rms:
            return "--rms";
    }
    return "";
}

void DesignOptions::CheckNumbers(std::ostream& err) const {
    const auto parameters =
        std::to_array<std::pair<const char*, const std::optional<std::string>*>>(
            {{"--fs ", &fs}, {"--qts ", &qts}, {"--vas ", &vas}});
    for (const auto& [name, text] : parameters) {
        if (*text) {
            CheckNumber(err, strict, name, **text, core::CommitNumericField(**text).text);
        }
    }
    for (const auto& [field, text] : details) {
        CheckNumber(err, strict, std::string(DetailOptionName(field)) + " ", text,
                    core::CommitNumericField(text).text);
    }
    for (const auto& entry : boxes) {
        const BoxOption& box = entry.second;
        const std::string where = "--box '" + box.text + "': ";
        CheckNumber(err, strict, where + "the volume ", box.vbText,
                    core::PlainSingle(box.vb, false));
        CheckNumber(err, strict, where + "the tuning ", box.fbText,
                    core::PlainSingle(box.fb, false));
    }
    types.CheckNumbers(err, strict);
}

void DesignOptions::ApplyTo(core::DesignState& state, files::FieldTexts& fields) const {
    if (fs) {
        Commit(*fs, fields.fs_text, state.fs);
    }
    if (qts) {
        Commit(*qts, fields.Qts_text, state.Qts);
    }
    if (vas) {
        Commit(*vas, fields.Vas_text, state.Vas);
    }
    std::map<int, float> tuned;
    std::set<int> touched;
    for (const auto& [slot, box] : boxes) {
        state.Vb(slot) = box.vb;
        state.fb(slot) = box.fb;
        state.BoxShown(slot) = box.shown ? 1 : 0;
        tuned[slot] = box.fb;
        touched.insert(slot);
    }
    types.ApplyTo(state, tuned, touched);
    if (portBox) {
        state.PortBox = static_cast<std::int16_t>(*portBox);
    }
    if (portDiameter) {
        state.PortDiameterText = *portDiameter;
    }
    system.ApplyTo(state.system, details.contains(core::DetailField::Volts));
}

double OptionNumber(std::ostream& err, bool strict, const std::string& where,
                    const std::string& text) {
    const double value = core::LeadingNumber(text);
    CheckNumber(err, strict, where, text, core::PlainDouble(value, false));
    return value;
}

void DesignOptions::ApplyTo(Design& design) const {
    ApplyTo(design.state, design.fields);
    const double designQts = design.state.Qts;
    for (const auto& [field, text] : details) {
        const double value = core::CommitNumericField(text).value;
        if (auto refusal = core::DetailRefusal(field, value, designQts)) {
            throw UsageError(std::string(DetailOptionName(field)) + " '" + text + "': " + *refusal);
        }
        design.details.Field(field) = value;
    }
    // A detail kept from a file may meet a Qts given here that it does not fit.
    const std::vector<std::string> refusals = core::DetailRefusals(design.details, designQts);
    if (!refusals.empty()) {
        throw UsageError(refusals.front());
    }
    core::DesignState& state = design.state;
    design.parameters =
        core::DeriveDesignParameters(state.fs, state.Qts, state.Vas, design.details);
    for (const core::DerivedBoxParameter& derived :
         core::DerivedBoxParameters(design.parameters, design.details)) {
        const float value = core::StoreSingle(derived.value);
        switch (derived.parameter) {
            case core::DriverParameter::Fs:
                state.fs = value;
                design.fields.fs_text = derived.text;
                break;
            case core::DriverParameter::Qts:
                state.Qts = value;
                design.fields.Qts_text = derived.text;
                break;
            default:
                state.Vas = value;
                design.fields.Vas_text = derived.text;
                break;
        }
    }
}

std::optional<std::string> MissingDriverText(const Design& design) {
    if (!core::GivesWholeSetDetail(design.details)) {
        return std::nullopt;
    }
    std::vector<core::DriverParameter> missing;
    const core::DesignState& state = design.state;
    for (const auto& [parameter, value] : std::to_array<std::pair<core::DriverParameter, float>>(
             {{core::DriverParameter::Fs, state.fs},
              {core::DriverParameter::Qts, state.Qts},
              {core::DriverParameter::Vas, state.Vas}})) {
        if (!(value > 0.0f)) {
            missing.push_back(parameter);
        }
    }
    if (missing.empty()) {
        return std::nullopt;
    }
    return core::MissingParametersText(missing);
}

Design NewDesign() {
    Design design;
    design.state.CurrentFileName = core::UntitledName;
    design.state.LineBreak = core::LineBreakText;
    return design;
}

bool WhollyNumber(std::string_view text) {
    std::string clean;
    for (const char c : text) {
        if (!IsBlank(c)) {
            clean.push_back(c);
        }
    }
    std::size_t i = 0;
    const auto digits = [&](auto isDigit) {
        const std::size_t start = i;
        while (i < clean.size() && isDigit(clean[i])) {
            ++i;
        }
        return i > start;
    };
    if (clean.size() >= 2 && clean[0] == '&') {
        const int radix = (clean[1] == 'H' || clean[1] == 'h')   ? 16
                          : (clean[1] == 'O' || clean[1] == 'o') ? 8
                                                                 : 0;
        if (radix == 0) {
            return false;
        }
        i = 2;
        return digits([radix](char c) { return IsRadixDigit(c, radix); }) && i == clean.size();
    }
    if (i < clean.size() && (clean[i] == '+' || clean[i] == '-')) {
        ++i;
    }
    bool anyDigit = digits(IsDigit);
    if (i < clean.size() && clean[i] == '.') {
        ++i;
        anyDigit = digits(IsDigit) || anyDigit;
    }
    if (!anyDigit) {
        return false;
    }
    if (i < clean.size() &&
        (clean[i] == 'E' || clean[i] == 'e' || clean[i] == 'D' || clean[i] == 'd')) {
        ++i;
        if (i < clean.size() && (clean[i] == '+' || clean[i] == '-')) {
            ++i;
        }
        if (!digits(IsDigit)) {
            return false;
        }
    }
    return i == clean.size();
}

std::string FileProblem(const std::string& path, std::string_view reason) {
    return "vantor-cli: " + path + ": " + std::string(reason);
}

namespace {

// The reasons both directions share, by the loader's error number and its text.
std::optional<std::string> CommonReason(const std::string& path, const files::FileError& error) {
    switch (error.number) {
        case files::FileNotFound:
        case files::PathNotFound:
            return "No such file or directory";
        case files::PermissionDenied:
            return "Permission denied";
        case files::PathFileAccessError: {
            std::error_code ec;
            if (std::filesystem::is_directory(path, ec)) {
                return "Is a directory";
            }
            // A name the file system refuses carries its own reason.
            if (error.message != files::ErrorNumbered(files::PathFileAccessError).message) {
                return error.message;
            }
            return "Not a regular file";
        }
        case files::DeviceIoError:
            return "Input/output error";
        case files::DiskFull:
            return "No space left on device";
        default:
            return std::nullopt;
    }
}

}  // namespace

std::string ReadFailureReason(const std::string& path, const files::FileError& error) {
    if (error.number == files::Unnumbered) {
        // A details line that cannot be read: the message names the line.
        return files::ReadErrorText(error);
    }
    if (auto reason = CommonReason(path, error)) {
        return *reason;
    }
    if (error.number == files::InputPastEndOfFile) {
        return std::string(NotASpeakerFile) + " (it ends too early)";
    }
    if (error.number == files::OutOfMemory) {
        return std::string(NotASpeakerFile) + " (it is far too large)";
    }
    return error.message;
}

std::string WriteFailureReason(const std::string& path, const files::FileError& error) {
    if (auto reason = CommonReason(path, error)) {
        return *reason;
    }
    return error.message;
}

bool LoadDesignFile(const std::string& path, Design& design) {
    const files::ReadResult read = files::ReadSpeakerFile(path);
    switch (read.status) {
        case files::ReadStatus::Rejected:
            std::cerr << FileProblem(path, NotASpeakerFile) << '\n';
            return false;
        case files::ReadStatus::Failed:
            std::cerr << FileProblem(path, ReadFailureReason(path, read.error)) << '\n';
            return false;
        case files::ReadStatus::Loaded:
            break;
    }
    files::ApplySpeakerFile(read.file, design.state, design.fields, design.details);
    design.state.CurrentFileName = path;
    design.state.DataChanged = false;
    design.path = path;
    return true;
}

}  // namespace vantor::cli
