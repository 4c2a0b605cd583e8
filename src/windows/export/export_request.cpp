#include "windows/export/export_request.h"

#include <optional>

#include "core/graph_geometry.h"
#include "core/quantities.h"
#include "core/response.h"

namespace vantor::windows {

namespace {

core::DriverDetails DrivenAt(const core::DriverDetails& details, double driveVolts) {
    core::DriverDetails driven = details;
    driven.Volts = driveVolts;
    return driven;
}

files::ExportText Refused(std::string message) {
    files::ExportText out;
    out.message = std::move(message);
    return out;
}

std::string BoxName(int slot) {
    return "Box " + std::to_string(slot);
}

// Why the impedance of the box cannot be written, or nothing when it can.
std::optional<std::string> ImpedanceProblem(const core::DesignState& state,
                                            const core::DriverDetails& details, int slot) {
    switch (core::QuantityAvailability(core::Quantity::ImpedanceMagnitude, state, details, slot)) {
        case core::Availability::Available:
            return std::nullopt;
        case core::Availability::MissingDetails:
            return "A ZMA export needs the driver's " +
                   core::DetailNamesText(
                       core::MissingDetails(core::Quantity::ImpedanceMagnitude, details)) +
                   ".";
        case core::Availability::QesNotAboveQts:
            return "A ZMA export needs a Qes greater than Qts.";
        default: {
            std::string text = "A ZMA export needs valid driver details.";
            for (const std::string& refusal :
                 core::DetailRefusals(details, static_cast<double>(state.Qts))) {
                text += " " + refusal;
            }
            return text;
        }
    }
}

}  // namespace

bool BoxEvaluated(const core::DesignState& state, int slot) {
    return core::IsSlotCharted(state, slot, true);
}

bool FrdGivesSpl(const core::DesignState& state, const core::DriverDetails& details, int slot,
                 double driveVolts) {
    return core::QuantityAvailability(core::Quantity::Spl, state, DrivenAt(details, driveVolts),
                                      slot) == core::Availability::Available;
}

std::vector<std::string> ExportHeader(const core::DesignState& state, int slot, double driveVolts) {
    std::vector<std::string> header{std::string(core::ProductName) + " export",
                                    BoxName(slot) + ": Vb " + files::ExportNumber(state.Vb(slot)) +
                                        " l, fb " + files::ExportNumber(state.fb(slot)) + " Hz"};
    if (state.EnclosureOf(slot) != core::EnclosureType::Standard) {
        header.push_back(core::BoxTypeText(state, slot, core::TextCharacters::Ascii));
    }
    header.push_back("Drive level " + files::ExportNumber(driveVolts) + " V");
    return header;
}

files::ExportText MakeExport(const core::DesignState& state, const core::DriverDetails& details,
                             const ExportRequest& request) {
    const int slot = request.slot;
    if (slot < core::FirstSlot || slot > core::LastSlot || !BoxEvaluated(state, slot)) {
        return Refused(BoxName(slot) +
                       " has no response to export: it needs a volume above 0.001 l, a tuning "
                       "of 0 Hz or more, and the driver's fs and Qts.");
    }
    if (const std::optional<std::string> refusal =
            core::DetailRefusal(core::DetailField::Volts, request.driveVolts, 0.0)) {
        return Refused(*refusal);
    }
    const files::FrequencyList frequencies = files::ExportFrequencies(request.range);
    if (!frequencies.ok) {
        return Refused(frequencies.message);
    }
    const core::DriverDetails driven = DrivenAt(details, request.driveVolts);
    const bool impedance = request.kind == ExportKind::Zma;
    if (impedance) {
        if (const std::optional<std::string> problem = ImpedanceProblem(state, driven, slot)) {
            return Refused(*problem);
        }
    }
    const bool spl = !impedance && FrdGivesSpl(state, details, slot, request.driveVolts);

    // Each column over all the frequencies at once: the box is checked once, not per point.
    using core::Quantity;
    const std::vector<double>& at = frequencies.frequencies;
    const std::vector<std::optional<double>> values =
        core::QuantityAtEach(impedance ? Quantity::ImpedanceMagnitude
                             : spl     ? Quantity::Spl
                                       : Quantity::Level,
                             state, driven, slot, at);
    const std::vector<std::optional<double>> phases = core::QuantityAtEach(
        impedance ? Quantity::ImpedancePhase : Quantity::Phase, state, driven, slot, at);
    std::vector<files::FrequencyPoint> points;
    points.reserve(at.size());
    for (std::size_t i = 0; i < at.size(); ++i) {
        if (!values[i] || !phases[i]) {
            return Refused(BoxName(slot) + " has no value at " + files::ExportNumber(at[i]) +
                           " Hz.");
        }
        points.push_back({at[i], *values[i], *phases[i]});
    }
    const std::vector<std::string> header = ExportHeader(state, slot, request.driveVolts);
    return impedance ? files::FormatZma(points, header) : files::FormatFrd(points, header);
}

}  // namespace vantor::windows
