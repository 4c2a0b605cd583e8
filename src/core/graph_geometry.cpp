#include "core/graph_geometry.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "core/box_types.h"
#include "core/number_text.h"
#include "core/response.h"
#include "core/system.h"

namespace vantor::core {

double XOfFrequency(double f) {
    return 2503.40767 * (std::log(f) - 2.302585);
}

double YOfLevel(double level) {
    return (level - 9.0) * (-184.52381);
}

const std::array<GridLine, 15>& VerticalGridLines() {
    static const std::array<GridLine, 15> lines = [] {
        std::array<GridLine, 15> out{};
        std::size_t n = 0;
        for (int f = 20; f <= 100; f += 10) {
            out[n++] = {double(f), XOfFrequency(f)};
        }
        for (int f = 200; f <= 700; f += 100) {
            out[n++] = {double(f), XOfFrequency(f)};
        }
        return out;
    }();
    return lines;
}

const std::array<GridLine, 6>& HorizontalGridLines() {
    static const std::array<GridLine, 6> lines = [] {
        std::array<GridLine, 6> out{};
        std::size_t n = 0;
        for (int level = 6; level >= -9; level -= 3) {
            out[n++] = {double(level), YOfLevel(level)};
        }
        return out;
    }();
    return lines;
}

std::vector<Segment> CurveSegments(const BoxResponse& response) {
    std::vector<Segment> segments;
    segments.reserve(response.samples.size());
    double x0 = CurveStartX;
    double y0 = CurveStartY;
    for (const Sample& sample : response.samples) {
        float L = sample.L;
        if (L < -12.0f) {
            L = -12.0f;
        }
        if (L > 9.0f) {
            L = 9.0f;
        }
        const double x = XOfFrequency(sample.f);
        const double y = YOfLevel(L);
        // The limits are double constants: the float -11.99f itself lies inside them.
        if (static_cast<double>(L) > -11.99 && static_cast<double>(L) < 8.99) {
            segments.push_back({x0, y0, x, y});
        }
        x0 = x;
        y0 = y;
    }
    return segments;
}

namespace {

// A label keeps to this many digits, so that it reads at a glance and fits the room
// left of the frame ("-1000", "0.005").
constexpr int MaxLabelDigits = 4;

int DigitCount(const std::string& text) {
    return static_cast<int>(
        std::count_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }));
}

// A row's value rounded to the step, so that 3 × 0.2 reads "0.6".
double RoundedToStep(double value, double step) {
    // Adding 0.0 turns -0 into 0: no "-0".
    return std::round(value / step) * step + 0.0;
}

// The label of a value: the plain form while it keeps to MaxLabelDigits, else the short
// scientific one.
std::string RowLabel(double value) {
    std::string plain = PlainDouble7Zero(value);
    if (DigitCount(plain) <= MaxLabelDigits && plain.find('E') == std::string::npos) {
        return plain;
    }
    return ShortScientific(value);
}

// Whether a label is short: at most four digits in the plain form, or a one-digit
// mantissa in the scientific one ("7e12").
bool ShortLabel(const std::string& label) {
    if (label.find('e') == std::string::npos) {
        return DigitCount(label) <= MaxLabelDigits;
    }
    const std::size_t start = label[0] == '-' ? 1 : 0;
    return label.size() > start + 1 && label[start + 1] == 'e';
}

bool IsAngle(Quantity q) {
    return q == Quantity::Phase || q == Quantity::ImpedancePhase;
}

// The range a view shows when it has no data.
std::pair<double, double> UsualRange(Quantity q) {
    switch (q) {
        case Quantity::Level:
            break;
        case Quantity::Phase:
            return {-180.0, 180.0};
        case Quantity::ImpedancePhase:
            return {-90.0, 90.0};
        case Quantity::GroupDelay:
            return {0.0, 35.0};
        case Quantity::Excursion:
        case Quantity::RadiatorExcursion:
            return {0.0, 7.0};
        case Quantity::PortAirSpeed:
        case Quantity::RearPortAirSpeed:
            return {0.0, 35.0};
        case Quantity::ImpedanceMagnitude:
            return {0.0, 70.0};
        case Quantity::Spl:
        case Quantity::MaxSpl:
            return {60.0, 130.0};
    }
    return {MinLevel, MaxLevel};
}

// Candidate steps in ascending order, from well below a seventh of the range: 1, 2
// and 5 times the powers of ten, and for angles also their own steps.
std::vector<double> Steps(Quantity q, double range) {
    std::vector<double> steps;
    const double seventh = std::isfinite(range) && range > 0.0 ? range / AxisRows : 1.0;
    const double firstDecade = std::floor(std::log10(seventh)) - 1.0;
    // Data no flatter than a billionth of their size need at most twelve decades.
    for (int count = 0; count < 12; ++count) {
        const double decade = std::pow(10.0, firstDecade + count);
        for (double m : {1.0, 2.0, 5.0}) {
            steps.push_back(m * decade);
        }
    }
    if (IsAngle(q)) {
        for (double angle : {15.0, 30.0, 45.0, 60.0, 90.0}) {
            steps.push_back(angle);
        }
        std::sort(steps.begin(), steps.end());
    }
    return steps;
}

std::string LimitCaption(Quantity q, const LimitLine& limit) {
    const std::string value = PlainDouble7Zero(limit.value) + " " + std::string(QuantityUnit(q));
    return q == Quantity::Excursion ? "Xmax " + value : value;
}

}  // namespace

LevelAxis ResponseAxis() {
    LevelAxis axis;
    axis.labels = {"dB", "6", "3", "0", "-3", "-6", "-9", "-12"};
    return axis;
}

LevelAxis AxisFor(Quantity q, std::optional<std::pair<double, double>> dataRange,
                  const DriverDetails& details) {
    std::vector<AxisLimit> limits;
    if (const std::optional<LimitLine> limit = QuantityLimit(q, details)) {
        limits.push_back({*limit, LimitCaption(q, *limit)});
    }
    return AxisFor(q, dataRange, details, limits);
}

LevelAxis AxisFor(Quantity q, std::optional<std::pair<double, double>> dataRange,
                  const DriverDetails& details, const std::vector<AxisLimit>& limits) {
    if (q == Quantity::Level) {
        return ResponseAxis();
    }
    LevelAxis axis;
    axis.quantity = q;
    if (!limits.empty()) {
        axis.limit = limits.front().line;
        axis.limitCaption = limits.front().caption;
        axis.moreLimits.assign(limits.begin() + 1, limits.end());
    }

    auto [low, high] = dataRange.value_or(UsualRange(q));
    if (!std::isfinite(low) || !std::isfinite(high)) {
        std::tie(low, high) = UsualRange(q);
    }
    if (low > high) {
        std::swap(low, high);
    }
    for (const AxisLimit& limit : limits) {
        // The axis shows the limit above the data; the mirrored line at -value appears
        // only where the data themselves reach below 0.
        high = std::max(high, limit.line.value);
        low = std::min(low, limit.line.value);
    }
    if (high - low <= 1e-9 * std::max(1.0, std::abs(high))) {
        // A flat curve: a small range around it.
        const double half = std::max(1.0, std::abs(high) * 0.1);
        low -= half;
        high += half;
    }

    // Whole steps above and below the data, with a little slack for rounding.
    const auto stepsOf = [](double value, double step, bool up) {
        const double ratio = value / step;
        const double slack = 1e-9 * std::max(1.0, std::abs(ratio));
        return up ? std::ceil(ratio - slack) : std::floor(ratio + slack);
    };
    double step = 0.0;
    double topSteps = 0.0;
    double bottomSteps = 0.0;
    // Rows left over: above data that lie above 0, below data that lie below 0, half
    // above and half below data that cross it.
    const auto addSpareRows = [&] {
        const double spare = AxisRows - (topSteps - bottomSteps);
        if (bottomSteps < 0.0 && topSteps > 0.0) {
            topSteps += std::ceil(spare / 2.0);
        } else if (topSteps > 0.0) {
            topSteps += spare;
        }
    };
    // The labels of rows 1 to 7 are short; absurd data take a larger step for that,
    // whose labels are one digit times a power of ten ("7e12").
    const auto shortLabels = [&] {
        for (int row = 1; row <= AxisRows; ++row) {
            if (!ShortLabel(RowLabel(RoundedToStep((topSteps - row) * step, step)))) {
                return false;
            }
        }
        return true;
    };
    for (double candidate : Steps(q, high - low)) {
        topSteps = stepsOf(high, candidate, true);
        bottomSteps = stepsOf(low, candidate, false);
        if (topSteps - bottomSteps <= AxisRows) {
            step = candidate;
            addSpareRows();
            if (shortLabels()) {
                break;
            }
            step = 0.0;
        }
    }
    if (step == 0.0) {
        // Beyond every candidate (only numbers at the ends of the double range): seven
        // equal rows.
        step = (high - low) / AxisRows;
        topSteps = high / step;
        bottomSteps = topSteps - AxisRows;
    }
    axis.step = step;
    axis.top = topSteps * step;
    axis.bottom = axis.top - AxisRows * step;
    axis.labels[0] = std::string(QuantityUnit(q));
    for (int row = 1; row <= AxisRows; ++row) {
        axis.labels[static_cast<std::size_t>(row)] =
            RowLabel(RoundedToStep(axis.ValueAtRow(row), step));
    }
    axis.title = ViewTitle(q, details);
    return axis;
}

std::vector<AxisLimit> AxisLimits(const LevelAxis& axis) {
    std::vector<AxisLimit> limits;
    if (axis.limit) {
        limits.push_back({*axis.limit, axis.limitCaption});
    }
    limits.insert(limits.end(), axis.moreLimits.begin(), axis.moreLimits.end());
    return limits;
}

std::string BoxesText(const std::vector<int>& boxes) {
    if (boxes.size() == 1) {
        return "Box " + std::to_string(boxes.front());
    }
    std::string text = "Boxes";
    for (std::size_t n = 0; n < boxes.size(); ++n) {
        text += n == 0 ? " " : n + 1 == boxes.size() ? " and " : ", ";
        text += std::to_string(boxes[n]);
    }
    return text;
}

std::vector<AxisLimit> RadiatorLimits(const DesignState& state, const std::vector<int>& boxes) {
    // Each distinct Xmax with the boxes whose radiators have it, ascending.
    std::vector<std::pair<double, std::vector<int>>> lines;
    for (int slot : boxes) {
        const std::optional<double> xmax = RadiatorXmaxMm(state, slot);
        if (!xmax || !std::isfinite(*xmax)) {
            continue;
        }
        const auto same = std::find_if(lines.begin(), lines.end(),
                                       [&](const auto& line) { return line.first == *xmax; });
        if (same != lines.end()) {
            same->second.push_back(slot);
        } else {
            lines.push_back({*xmax, {slot}});
        }
    }
    std::sort(lines.begin(), lines.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<AxisLimit> limits;
    for (const auto& line : lines) {
        const LimitLine limit{line.first, true};
        std::string caption = LimitCaption(Quantity::Excursion, limit);
        if (lines.size() > 1) {
            caption += " (" + BoxesText(line.second) + ")";
        }
        limits.push_back({limit, caption});
    }
    return limits;
}

double AxisY(const LevelAxis& axis, double value) {
    if (axis.quantity == Quantity::Level) {
        return YOfLevel(value);
    }
    return (axis.top - value) * (FrameHeight / (axis.top - axis.bottom));
}

std::array<GridLine, 6> AxisGridLines(const LevelAxis& axis) {
    if (axis.quantity == Quantity::Level) {
        return HorizontalGridLines();
    }
    std::array<GridLine, 6> lines{};
    for (int row = 1; row <= 6; ++row) {
        const double value = axis.ValueAtRow(row);
        lines[static_cast<std::size_t>(row - 1)] = {value, AxisY(axis, value)};
    }
    return lines;
}

std::vector<Segment> AxisCurveSegments(const std::vector<double>& values, const LevelAxis& axis) {
    static const std::vector<double> sweep(SweepFrequencies().begin(), SweepFrequencies().end());
    return AxisCurveSegments(values, axis, sweep);
}

std::vector<Segment> AxisCurveSegments(const std::vector<double>& values, const LevelAxis& axis,
                                       const std::vector<double>& frequencies) {
    std::vector<Segment> segments;
    const std::size_t n = std::min(values.size(), frequencies.size());
    segments.reserve(n);
    const double margin = (axis.top - axis.bottom) / 2100.0;
    double x0 = 0.0;
    double y0 = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double v = std::clamp(values[i], axis.bottom, axis.top);
        const double x = XOfFrequency(frequencies[i]);
        const double y = AxisY(axis, v);
        // An angle that wraps round (+180 to -180) breaks the curve there.
        const bool wraps =
            i > 0 && IsAngle(axis.quantity) && std::abs(values[i] - values[i - 1]) > 180.0;
        if (i > 0 && !wraps && v > axis.bottom + margin && v < axis.top - margin) {
            segments.push_back({x0, y0, x, y});
        }
        x0 = x;
        y0 = y;
    }
    return segments;
}

const std::vector<double>& ViewFrequencies() {
    static const std::vector<double> frequencies = [] {
        constexpr int PointsPerStep = 4;
        const std::vector<float>& sweep = SweepFrequencies();
        std::vector<double> out;
        out.reserve((sweep.size() - 1) * PointsPerStep + 1);
        for (std::size_t i = 0; i + 1 < sweep.size(); ++i) {
            const double f = sweep[i];
            const double ratio = static_cast<double>(sweep[i + 1]) / f;
            out.push_back(f);
            for (int k = 1; k < PointsPerStep; ++k) {
                out.push_back(f * std::pow(ratio, static_cast<double>(k) / PointsPerStep));
            }
        }
        out.push_back(sweep.back());
        return out;
    }();
    return frequencies;
}

namespace {

// A detail as the captions write it: "Re 6.2 Ω", "Qes 0.45".
std::string DetailText(DetailField field, double value) {
    std::string unit;
    switch (field) {
        case DetailField::Re:
            unit = " \u03A9";
            break;
        case DetailField::Le:
            unit = " mH";
            break;
        case DetailField::Bl:
            unit = " T\u00B7m";
            break;
        case DetailField::Sd:
            unit = " cm\u00B2";
            break;
        case DetailField::Xmax:
            unit = " mm";
            break;
        case DetailField::Pe:
            unit = " W";
            break;
        case DetailField::Volts:
            unit = " V";
            break;
        case DetailField::Mms:
            unit = " g";
            break;
        case DetailField::Cms:
            unit = " mm/N";
            break;
        case DetailField::Rms:
            unit = " kg/s";
            break;
        case DetailField::Qes:
        case DetailField::Qms:
            break;
    }
    return std::string(DetailName(field)) + " " + PlainDouble7Zero(value) + unit;
}

// "(Re 6.2 Ω, Le 0.5 mH)" of the fields that have a value, or nothing.
std::string Bracketed(const DriverDetails& details, std::initializer_list<DetailField> fields) {
    std::string text;
    for (DetailField field : fields) {
        if (const std::optional<double>& value = details.Field(field)) {
            text += (text.empty() ? "" : ", ") + DetailText(field, *value);
        }
    }
    return text.empty() ? text : " (" + text + ")";
}

std::string VoltsText(const DriverDetails& details) {
    return PlainDouble7Zero(details.DriveVolts()) + " V";
}

std::string PortText(double portDiameterMm) {
    return PlainDouble7Zero(portDiameterMm) + " mm port";
}

}  // namespace

std::string ViewTitle(Quantity q, const DriverDetails& details, double portDiameterMm) {
    switch (q) {
        case Quantity::Level:
            return std::string();
        case Quantity::Phase:
            return "Phase of the response";
        case Quantity::GroupDelay:
            return "Group delay of the response";
        case Quantity::Excursion:
            return "Cone excursion at " + VoltsText(details);
        case Quantity::RadiatorExcursion:
            return "Radiator excursion at " + VoltsText(details);
        case Quantity::RearPortAirSpeed:
            return "Rear port air speed at " + VoltsText(details);
        case Quantity::PortAirSpeed: {
            std::string title = "Port air speed at " + VoltsText(details);
            if (portDiameterMm > 0.0 && std::isfinite(portDiameterMm)) {
                title += ", " + PortText(portDiameterMm);
            }
            return title;
        }
        case Quantity::ImpedanceMagnitude:
            return "Impedance" + Bracketed(details, {DetailField::Re, DetailField::Le});
        case Quantity::ImpedancePhase:
            return "Impedance phase" + Bracketed(details, {DetailField::Re, DetailField::Le});
        case Quantity::Spl:
            return "SPL at " + VoltsText(details) + ", 1 m, half space";
        case Quantity::MaxSpl:
            break;
    }
    return "Maximum SPL" + Bracketed(details, {DetailField::Pe, DetailField::Xmax});
}

namespace {

// The amplifier's drive: "2.83 V", "100 W (24.9 V)", "100 W" without Re.
std::string AmplifierText(const SystemSettings& system, const DriverDetails& details) {
    if (!system.watts) {
        return VoltsText(details);
    }
    std::string text = PlainDouble7Zero(*system.watts) + " W";
    if (const std::optional<double> volts = AmplifierVolts(system, details)) {
        text += " (" + PatternDouble(*volts, "#0.0") + " V)";
    }
    return text;
}

std::string DriversText(const SystemSettings& system) {
    return std::to_string(system.drivers) + " drivers in " +
           (system.wiring == Wiring::Series ? "series" : "parallel");
}

// "1.41 V each" of drivers in series, or nothing.
std::string EachText(const SystemSettings& system, const DriverDetails& details) {
    if (system.drivers < 2 || system.wiring != Wiring::Series) {
        return std::string();
    }
    const std::optional<double> each = DriverVolts(system, details);
    return each ? PatternDouble(*each, "#0.00") + " V each" : std::string();
}

// What follows a view's name: " at 2.83 V", " at 100 W (24.9 V)", ", 2 drivers in parallel
// at 2.83 V", ", 2 drivers in series at 2.83 V, 1.41 V each".
std::string DrivePhrase(const SystemSettings& system, const DriverDetails& details) {
    if (system.drivers < 2) {
        return " at " + AmplifierText(system, details);
    }
    const std::string each = EachText(system, details);
    return ", " + DriversText(system) + " at " + AmplifierText(system, details) +
           (each.empty() ? "" : ", " + each);
}

// "40 V", "400 W" of the amplifier's limit, or nothing.
std::string LimitText(const SystemSettings& system) {
    if (system.ampVolts) {
        return PlainDouble7Zero(*system.ampVolts) + " V";
    }
    return system.ampWatts ? PlainDouble7Zero(*system.ampWatts) + " W" : std::string();
}

bool SystemIsPlain(const SystemSettings& system) {
    return system.drivers < 2 && !system.watts && !system.ampVolts && !system.ampWatts &&
           !system.filters.Acts();
}

}  // namespace

std::string ViewTitle(Quantity q, const DriverDetails& details, const SystemSettings& system,
                      double portDiameterMm) {
    if (SystemIsPlain(system)) {
        return ViewTitle(q, details, portDiameterMm);
    }
    const std::string drive = DrivePhrase(system, details);
    switch (q) {
        case Quantity::Excursion:
            return "Cone excursion" + drive;
        case Quantity::RadiatorExcursion:
            return "Radiator excursion" + drive;
        case Quantity::RearPortAirSpeed:
            return "Rear port air speed" + drive;
        case Quantity::PortAirSpeed: {
            std::string title = "Port air speed" + drive;
            if (portDiameterMm > 0.0 && std::isfinite(portDiameterMm)) {
                title += ", " + PortText(portDiameterMm);
            }
            return title;
        }
        case Quantity::Spl:
            return "SPL" + drive + ", 1 m, half space";
        case Quantity::MaxSpl: {
            std::string title = "Maximum SPL";
            if (system.drivers > 1) {
                title += ", " + DriversText(system);
            }
            std::string brackets = Bracketed(details, {DetailField::Pe, DetailField::Xmax});
            if (const std::string limit = LimitText(system); !limit.empty()) {
                brackets = brackets.empty()
                               ? " (amplifier " + limit + ")"
                               : brackets.insert(brackets.size() - 1, ", amplifier " + limit);
            }
            return title + brackets;
        }
        case Quantity::ImpedanceMagnitude:
        case Quantity::ImpedancePhase:
            // The impedance the amplifier sees: the wired load's, named beside the
            // driver's own Re and Le.
            if (system.drivers > 1) {
                std::string title = ViewTitle(q, details, portDiameterMm);
                title += ", " + DriversText(system);
                if (details.Re) {
                    title += ", load " +
                             DetailText(DetailField::Re, LoadResistance(system, *details.Re));
                }
                return title;
            }
            break;
        case Quantity::Level:
        case Quantity::Phase:
        case Quantity::GroupDelay:
            break;
    }
    return ViewTitle(q, details, portDiameterMm);
}

std::string SystemDriveText(const SystemSettings& system, const DriverDetails& details) {
    std::string text = AmplifierText(system, details);
    if (system.drivers > 1) {
        text += ", " + DriversText(system);
        const std::string each = EachText(system, details);
        if (!each.empty()) {
            text += ", " + each;
        }
    }
    return text;
}

std::string ViewDetailsText(Quantity q, const DriverDetails& details, double portDiameterMm) {
    std::string text;
    for (DetailField field : NeededDetails(q)) {
        const std::optional<double>& value = details.Field(field);
        text += (text.empty() ? "" : ", ") +
                (value ? DetailText(field, *value) : std::string(DetailName(field)) + " not given");
    }
    if (q == Quantity::PortAirSpeed) {
        text += ", " + (portDiameterMm > 0.0 && std::isfinite(portDiameterMm)
                            ? PortText(portDiameterMm)
                            : std::string("no port diameter"));
    }
    return text.empty() ? std::string("none") : text;
}

std::string ViewDriveText(Quantity q, const DriverDetails& details) {
    return ViewDriveText(q, details, false);
}

std::string ViewDriveText(Quantity q, const DriverDetails& details, bool radiators) {
    const std::string cones = radiators ? ", lower where the cone or a radiator reaches Xmax"
                                        : ", lower where the cone reaches Xmax";
    switch (q) {
        case Quantity::Excursion:
        case Quantity::PortAirSpeed:
        case Quantity::Spl:
        case Quantity::RadiatorExcursion:
        case Quantity::RearPortAirSpeed:
            return VoltsText(details);
        case Quantity::MaxSpl:
            if (details.Pe && details.Re) {
                // The voltage whose power in Re is Pe: V² = Pe·Re.
                return PatternDouble(std::sqrt(*details.Pe * *details.Re), "#0.0") + " V (" +
                       DetailText(DetailField::Pe, *details.Pe) + " into " +
                       DetailText(DetailField::Re, *details.Re) + ")" + cones;
            }
            return "the drive that reaches Pe" + cones;
        case Quantity::Level:
        case Quantity::Phase:
        case Quantity::GroupDelay:
        case Quantity::ImpedanceMagnitude:
        case Quantity::ImpedancePhase:
            break;
    }
    return "not used";
}

std::string ViewDriveText(Quantity q, const DriverDetails& details, const SystemSettings& system,
                          bool radiators) {
    if (SystemIsPlain(system)) {
        return ViewDriveText(q, details, radiators);
    }
    const std::string filters = system.filters.Acts() ? ", through the filters" : "";
    switch (q) {
        case Quantity::Excursion:
        case Quantity::PortAirSpeed:
        case Quantity::Spl:
        case Quantity::RadiatorExcursion:
        case Quantity::RearPortAirSpeed:
            return SystemDriveText(system, details) + filters;
        case Quantity::MaxSpl: {
            const std::string cones = radiators
                                          ? ", lower where the cone or a radiator reaches Xmax"
                                          : ", lower where the cone reaches Xmax";
            std::string text;
            if (details.Pe && details.Re) {
                // The amplifier's voltage at which each driver takes Pe in its Re: √(Pe·Re)
                // across each, n times that for n in series.
                const double each = std::sqrt(*details.Pe * *details.Re);
                const double n = static_cast<double>(std::max(system.drivers, 1));
                const double volts = system.wiring == Wiring::Series ? each * n : each;
                text = PatternDouble(volts, "#0.0") + " V (" +
                       DetailText(DetailField::Pe, *details.Pe) + " into " +
                       DetailText(DetailField::Re, *details.Re) +
                       (system.drivers > 1 ? " of each of " + DriversText(system) : "") + ")";
            } else {
                text = "the drive that reaches Pe";
            }
            text += cones;
            const std::string limit = LimitText(system);
            if (!limit.empty()) {
                text += ", or the amplifier's limit of " + limit;
            }
            return text + filters;
        }
        case Quantity::Level:
        case Quantity::Phase:
        case Quantity::GroupDelay:
        case Quantity::ImpedanceMagnitude:
        case Quantity::ImpedancePhase:
            break;
    }
    return "not used";
}

namespace {

// A figure of the box's record (a 32-bit float) as the captions write it: "54.2", "0.5".
std::string Figure(float value) {
    return PlainDouble7Zero(static_cast<double>(value));
}

std::string F3Text(const BoxResponse& response) {
    switch (response.kind) {
        case F3Kind::Below10Hz:
            return "f3 < 10 Hz";
        case F3Kind::Above800Hz:
            return "f3 > 800 Hz";
        case F3Kind::Crossing:
            break;
    }
    return "f3 " + PatternDouble(response.f3, "#0.0") + " Hz";
}

}  // namespace

std::string BoxTypeName(const DesignState& state, int slot) {
    switch (state.EnclosureOf(slot)) {
        case EnclosureType::Standard:
            break;
        case EnclosureType::PassiveRadiator:
            return "Passive radiator";
        case EnclosureType::Bandpass4:
            return "4th-order bandpass";
        case EnclosureType::Bandpass6:
            return "6th-order bandpass";
    }
    return state.fb(slot) > 0.0f ? "Vented" : "Closed";
}

std::string BoxTypeText(const DesignState& state, int slot, TextCharacters characters) {
    std::string name = BoxTypeName(state, slot);
    const EnclosureType type = state.EnclosureOf(slot);
    if (type == EnclosureType::Standard) {
        return name;
    }
    const BoxTypeSettings& settings = state.TypeOf(slot);
    const bool ascii = characters == TextCharacters::Ascii;
    if (type == EnclosureType::PassiveRadiator) {
        const PassiveRadiator& radiator = settings.radiator;
        std::string text = name + ": " + std::to_string(radiator.count) +
                           (ascii ? " x Sd " : " \u00D7 Sd ") + Figure(radiator.Sd) +
                           (ascii ? " cm2" : " cm\u00B2") + ", Vas " + Figure(radiator.Vas) +
                           " l, fs " + Figure(radiator.fs) + " Hz, Qms " + Figure(radiator.Qms) +
                           ", Xmax " + Figure(radiator.Xmax) + " mm, added mass ";
        const AddedMass mass = RadiatorAddedMassFor(radiator, state.Vb(slot), state.fb(slot));
        if (mass.grams && std::isfinite(*mass.grams)) {
            return text + PatternDouble(*mass.grams, "#0.0") + " g";
        }
        if (std::isfinite(mass.highestTuningHz) && mass.highestTuningHz > 0.0) {
            return text + "not reached, highest tuning " +
                   PatternDouble(mass.highestTuningHz, "#0.0") + " Hz";
        }
        return text + "not reached";
    }
    std::string text = name + ": front chamber " + Figure(settings.front) + " l";
    if (type == EnclosureType::Bandpass6) {
        text += ", rear chamber tuned to " + Figure(settings.rearFb) + " Hz, ";
        text += settings.rearPortDiameter > 0.0f && std::isfinite(settings.rearPortDiameter)
                    ? "rear port " + Figure(settings.rearPortDiameter) + " mm"
                    : std::string("no rear port diameter");
    }
    return text;
}

std::string BoxFiguresText(const DesignState& state, int slot) {
    const EnclosureType type = state.EnclosureOf(slot);
    std::string text;
    if (type == EnclosureType::Bandpass4 || type == EnclosureType::Bandpass6) {
        text = "rear chamber " + Figure(state.Vb(slot)) + " l, front chamber tuned to " +
               Figure(state.fb(slot)) + " Hz";
    } else {
        text = "Vb " + Figure(state.Vb(slot)) + " l";
        if (type == EnclosureType::PassiveRadiator) {
            text += " net";
        }
        if (type != EnclosureType::Standard || state.fb(slot) > 0.0f) {
            text += ", fb " + Figure(state.fb(slot)) + " Hz";
        }
    }
    if (const std::optional<BoxResponse> response = EvaluateBox(state, slot, true)) {
        text += ", " + F3Text(*response);
        if (type == EnclosureType::Bandpass4 || type == EnclosureType::Bandpass6) {
            if (const std::optional<double> upper = UpperF3(*response)) {
                text += ", upper f3 " + PatternDouble(*upper, "#0.0") + " Hz";
            }
        }
    }
    return text;
}

}  // namespace vantor::core
