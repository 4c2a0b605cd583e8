#include "cli/cli_options.h"

#include <iostream>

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

void Commit(const std::string& text, std::string& fieldText, float& value) {
    const core::CommittedNumber committed = core::CommitNumericField(text);
    fieldText = committed.text;
    value = core::StoreSingle(committed.value);
}

}  // namespace

std::optional<std::string> Arguments::Value(std::string_view name) {
    if (Done()) {
        return std::nullopt;
    }
    const std::string& current = Peek();
    if (current == name) {
        ++next_;
        if (Done()) {
            throw UsageError(std::string(name) + " needs a value");
        }
        return Next();
    }
    if (current.size() > name.size() && current.compare(0, name.size(), name) == 0 &&
        current[name.size()] == '=') {
        ++next_;
        return current.substr(name.size() + 1);
    }
    return std::nullopt;
}

bool Arguments::Flag(std::string_view name) {
    if (!Done() && Peek() == name) {
        ++next_;
        return true;
    }
    return false;
}

bool Arguments::AtOption() const {
    return !Done() && Peek().size() > 1 && Peek()[0] == '-';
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
    } else {
        return false;
    }
    return true;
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
    for (const auto& [slot, box] : boxes) {
        state.Vb(slot) = box.vb;
        state.fb(slot) = box.fb;
        state.BoxShown(slot) = box.shown ? 1 : 0;
    }
    if (portBox) {
        state.PortBox = static_cast<std::int16_t>(*portBox);
    }
    if (portDiameter) {
        state.PortDiameterText = *portDiameter;
    }
}

Design NewDesign() {
    Design design;
    design.state.CurrentFileName = core::UntitledName;
    design.state.LineBreak = core::LineBreakText;
    return design;
}

bool LoadDesignFile(const std::string& path, Design& design) {
    const files::ReadResult read = files::ReadSpeakerFile(path);
    switch (read.status) {
        case files::ReadStatus::Rejected:
            std::cerr << files::RejectionText(path) << '\n';
            return false;
        case files::ReadStatus::Failed:
            std::cerr << files::ShowReadErrorText(read.error.number) << '\n';
            return false;
        case files::ReadStatus::Loaded:
            break;
    }
    files::ApplySpeakerFile(read.file, design.state, design.fields);
    design.state.CurrentFileName = path;
    design.state.DataChanged = false;
    design.path = path;
    return true;
}

}  // namespace vantor::cli
