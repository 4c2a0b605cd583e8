#include "core/alignment.h"

#include <cmath>

#include "core/number_text.h"

namespace vantor::core {

std::vector<std::string> ParameterCheck::Failing() const {
    std::vector<std::string> names;
    if (!vasUsable) {
        names.emplace_back("Vas");
    }
    if (!qtsUsable) {
        names.emplace_back("Qts");
    }
    if (!fsUsable) {
        names.emplace_back("fs");
    }
    return names;
}

ParameterCheck CheckParameters(const DesignState& state) {
    // Zero or below is unusable: a negative Qts has no real power, and a negative fs or
    // Vas gives no meaningful box.
    ParameterCheck check;
    check.vasUsable = state.Vas > 0.0f;
    check.qtsUsable = state.Qts > 0.0f;
    check.fsUsable = state.fs > 0.0f;
    return check;
}

namespace {

// Tuning from the stored volume; a volume that rounded to zero gives no tuning.
float Tuning(double factor, double vas, float storedVb, double exponent, double fs) {
    if (storedVb <= 0.0f) {
        return 0.0f;
    }
    return StoreSingle(factor * std::pow(vas / static_cast<double>(storedVb), exponent) * fs);
}

}  // namespace

AlignmentTexts ComputeAlignments(DesignState& state) {
    const double fs = state.fs;
    const double qts = state.Qts;
    const double vas = state.Vas;
    AlignmentTexts texts;

    state.Vb(KeeleBox) = StoreSingle(15.0 * std::pow(qts, 2.87) * vas);
    texts.keeleVb = AlignmentVolumeText(state.Vb(KeeleBox));
    state.fb(KeeleBox) = Tuning(1.0, vas, state.Vb(KeeleBox), 0.32, fs);
    texts.keeleFb = AlignmentTuningText(state.fb(KeeleBox));

    state.Vb(DovanBox) = StoreSingle(40.0 * std::pow(qts, 2.9) * vas);
    texts.dovanVb = AlignmentVolumeText(state.Vb(DovanBox));
    state.fb(DovanBox) = Tuning(1.1, vas, state.Vb(DovanBox), 0.35, fs);
    texts.dovanFb = AlignmentTuningText(state.fb(DovanBox));
    return texts;
}

std::string AlignmentVolumeText(float vb) {
    std::string number = PatternSingle(vb, vb < 100.0f ? "#0.00" : "#0.0");
    if (vb > 999.0f) {
        number = PatternSingle(vb, "####");
    }
    return "Vb :   " + number;
}

std::string AlignmentTuningText(float fb) {
    return "fb :   " + PatternSingle(fb, "#0.00");
}

}  // namespace vantor::core
