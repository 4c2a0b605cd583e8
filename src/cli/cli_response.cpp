// vantor-cli response: the 125 response samples of every charted box as CSV.
#include <iostream>

#include "cli/cli_commands.h"
#include "cli/cli_exports.h"
#include "cli/cli_quantities.h"
#include "core/number_text.h"
#include "core/quantities.h"
#include "core/response.h"
#include "core/tolerances.h"

namespace vantor::cli {

std::string ResponseUsage() {
    return std::string(
               "usage: vantor-cli response [FILE.spk] [design options] [--csv]\n"
               "                           [--quantity QUANTITY]\n"
               "\n"
               "Writes the response of every charted box to standard output as CSV: a\n"
               "header line, then one line for each of the 125 sweep frequencies from 10 Hz\n"
               "to 775.455 Hz, with the frequency in Hz and one level in dB per box.\n") +
           std::string(ExportChartUsage) +
           "With --tolerance each box's column is followed by two more, \"Box N min (dB)\"\n"
           "and \"Box N max (dB)\": the lowest and the highest of the nominal driver and\n"
           "the corners of the tolerances (each of fs, Qts and Vas at its lowest or\n"
           "highest), for the level and for any --quantity.\n"
           "With --quantity the columns hold another quantity of the same boxes, the\n"
           "header naming its unit (\"Box 1 (mm)\"). A quantity that needs driver details\n"
           "the design lacks is refused (exit code 2) with the missing details named.\n"
           "\n"
           "Quantities:\n"
           "  level             the level response, dB (the default)\n"
           "  phase             the phase of the box response, deg, in (-180, 180]\n"
           "  group-delay       the group delay, ms\n"
           "  excursion         the peak cone excursion at the drive level, mm (Re, Bl, Sd)\n"
           "  port-speed        the peak air speed in the port, m/s (Re, Bl, Sd, and the\n"
           "                    port diameter of --port-dia MM or the design's); vented\n"
           "                    boxes only\n"
           "  impedance         the electrical impedance, ohm (Re, Le, Qes)\n"
           "  impedance-phase   its phase, deg (Re, Le, Qes)\n"
           "  spl               the SPL at the drive level, 1 m, half space, dB SPL\n"
           "                    (Re, Qes)\n"
           "  max-spl           the lower of the Pe and the Xmax limited SPL, dB SPL\n"
           "                    (Re, Bl, Sd, Xmax, Pe, Qes), for a radiator box also\n"
           "                    limited by the radiator's Xmax, and with --amp-volts or\n"
           "                    --amp-watts by the amplifier through the filters\n"
           "  pr-excursion      the peak excursion of one passive radiator, mm (Re, Bl,\n"
           "                    Sd); radiator boxes only\n"
           "  rear-port-speed   the peak air speed in a 6th-order bandpass box's rear port,\n"
           "                    m/s (Re, Bl, Sd, and the diameter of --rear-port-dia N=MM\n"
           "                    or the design's); 6th-order bandpass boxes only\n"
           "\n"
           "A box that has no such port or radiator is left out; the port speed of a\n"
           "bandpass box is its front port's.\n"
           "\n"
           "Design options:\n" +
           std::string(DesignOptionsUsage) +
           "Output:\n"
           "  --csv             comma-separated values (the only format, and the default)\n"
           "  --quantity QUANTITY\n"
           "                    the quantity of the columns (level when not given)\n";
}

namespace {

// A box's column, or the lowest or the highest of the drivers of its tolerances
// (suffix " min" or " max").
std::string ColumnName(int slot, std::string_view unit = "dB", std::string_view which = "") {
    const std::string suffix = std::string(which) + " (" + std::string(unit) + ")";
    if (slot == core::KeeleBox) {
        return "Keele" + suffix;
    }
    if (slot == core::DovanBox) {
        return "Dovan" + suffix;
    }
    return "Box " + core::PlainDouble(slot, false) + suffix;
}

// Whether the design holds a tolerance (even 0): then every box has its min and max
// columns, the nominal values when there is no spread.
bool HasTolerances(const core::DesignState& state) {
    return state.tolerances != core::DriverTolerances{};
}

// The header of the columns, with each box's min and max when there are tolerances.
std::string Header(const std::vector<int>& slots, std::string_view unit, bool tolerances) {
    std::string out = "f (Hz)";
    for (const int slot : slots) {
        out += ',' + ColumnName(slot, unit);
        if (tolerances) {
            out += ',' + ColumnName(slot, unit, " min") + ',' + ColumnName(slot, unit, " max");
        }
    }
    return out + '\n';
}

// The sweep frequencies as the quantities take them.
std::vector<double> SweepHz() {
    const std::vector<float>& sweep = core::SweepFrequencies();
    return {sweep.begin(), sweep.end()};
}

// Another quantity than the level over the charted boxes that have it.
int WriteQuantity(const Design& design, core::Quantity quantity) {
    const std::vector<core::DetailField> missing = core::MissingDetails(quantity, design.details);
    const std::string name(QuantityOptionName(quantity));
    if (!missing.empty()) {
        throw UsageError("--quantity " + name + " needs " + core::DetailNamesText(missing) +
                         ", which the design lacks");
    }
    const double diameter = core::PortDiameterMillimetres(design.state.PortDiameterText);
    const core::QuantitySet wanted = core::QuantitiesOf({quantity});
    const bool tolerances = HasTolerances(design.state);
    std::vector<int> slots;
    std::vector<std::vector<double>> columns;
    for (int slot = core::FirstSlot; slot <= core::LastSlot; ++slot) {
        const core::BoxQuantities box = core::SweepQuantities(
            design.state, design.details, slot, design.state.BoxShown(slot) != 0, wanted, diameter);
        if (!box.response) {
            continue;
        }
        const core::QuantityCurve& curve = box.Curve(quantity);
        if (curve.availability == core::Availability::NoPortDiameter) {
            throw UsageError("--quantity " + name +
                             " needs the port diameter (--port-dia MM), which the design lacks");
        }
        if (curve.availability == core::Availability::NoRearPortDiameter) {
            const std::string number = core::PlainDouble(slot, false);
            std::string message = "--quantity " + name;
            message += " needs the rear port diameter of box " + number;
            message += " (--rear-port-dia " + number + "=MM), which it lacks";
            throw UsageError(message);
        }
        if (curve.availability != core::Availability::Available) {
            // A sealed box has no port, a vented one no radiator; figures out of range
            // are left out.
            continue;
        }
        slots.push_back(slot);
        columns.push_back(curve.values);
        if (tolerances) {
            std::optional<core::Envelope> envelope =
                core::EnvelopeAt(quantity, design.state, design.details, slot,
                                 design.state.BoxShown(slot) != 0, SweepHz(), diameter);
            if (envelope) {
                columns.push_back(std::move(envelope->lowest));
                columns.push_back(std::move(envelope->highest));
            } else {
                columns.push_back(curve.values);
                columns.push_back(curve.values);
            }
        }
    }
    std::string out = Header(slots, QuantityCsvUnit(quantity), tolerances);
    const std::vector<float>& frequencies = core::SweepFrequencies();
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        out += core::PlainSingle(frequencies[i], false);
        for (const std::vector<double>& column : columns) {
            out += ',' + ShortestDecimal(column.at(i));
        }
        out += '\n';
    }
    std::cout << out << std::flush;
    return std::cout ? ExitSuccess : ExitWriteFailed;
}

}  // namespace

int RunResponse(Arguments& args) {
    std::optional<std::string> file;
    DesignOptions options;
    core::Quantity quantity = core::Quantity::Level;
    while (!args.Done()) {
        if (options.Take(args)) {
            continue;
        }
        if (args.Flag("--csv")) {
            continue;
        }
        if (auto name = args.Value("--quantity")) {
            const std::optional<core::Quantity> chosen = QuantityOfOptionName(*name);
            if (!chosen) {
                throw UsageError("--quantity '" + *name + "': must be one of " +
                                 QuantityOptionNames());
            }
            quantity = *chosen;
            continue;
        }
        args.TakeFile(file);
    }
    options.CheckNumbers(std::cerr);
    Design design = NewDesign();
    if (const int status = LoadExportDesign(file, options, design); status != ExitSuccess) {
        return status;
    }
    if (quantity != core::Quantity::Level) {
        return WriteQuantity(design, quantity);
    }

    const bool tolerances = HasTolerances(design.state);
    std::vector<int> slots;
    // Each box's levels, followed by its lowest and highest with tolerances.
    std::vector<std::vector<float>> columns;
    for (int slot = core::FirstSlot; slot <= core::LastSlot; ++slot) {
        const bool checked = design.state.BoxShown(slot) != 0;
        if (auto response = core::EvaluateBox(design.state, slot, checked)) {
            slots.push_back(slot);
            std::vector<float> levels;
            for (const core::Sample& sample : response->samples) {
                levels.push_back(sample.L);
            }
            if (tolerances) {
                const std::optional<core::Envelope> envelope =
                    core::LevelEnvelope(design.state, slot, checked);
                columns.push_back(levels);
                columns.push_back(
                    envelope ? std::vector<float>(envelope->lowest.begin(), envelope->lowest.end())
                             : levels);
                columns.push_back(envelope ? std::vector<float>(envelope->highest.begin(),
                                                                envelope->highest.end())
                                           : levels);
            } else {
                columns.push_back(std::move(levels));
            }
        }
    }
    std::string out = Header(slots, "dB", tolerances);
    const std::vector<float>& frequencies = core::SweepFrequencies();
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        out += core::PlainSingle(frequencies[i], false);
        for (const std::vector<float>& column : columns) {
            out += ',' + core::PlainSingle(column.at(i), false);
        }
        out += '\n';
    }
    std::cout << out << std::flush;
    return std::cout ? ExitSuccess : ExitWriteFailed;
}

}  // namespace vantor::cli
