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

ParameterCheck CheckParameters(const Driver& driver) {
    // Zero or below is unusable: a negative Qts has no real power, and a negative fs or
    // Vas gives no meaningful box.
    ParameterCheck check;
    check.vasUsable = driver.Vas > 0.0f;
    check.qtsUsable = driver.Qts > 0.0f;
    check.fsUsable = driver.fs > 0.0f;
    return check;
}

ParameterCheck CheckParameters(const DesignState& state) {
    return CheckParameters(state.DriverValues());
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

ReferenceBoxes ReferenceBoxesOf(const Driver& driver) {
    const double fs = driver.fs;
    const double qts = driver.Qts;
    const double vas = driver.Vas;
    ReferenceBoxes boxes;
    boxes.keele.Vb = StoreSingle(15.0 * std::pow(qts, 2.87) * vas);
    boxes.keele.fb = Tuning(1.0, vas, boxes.keele.Vb, 0.32, fs);
    boxes.dovan.Vb = StoreSingle(40.0 * std::pow(qts, 2.9) * vas);
    boxes.dovan.fb = Tuning(1.1, vas, boxes.dovan.Vb, 0.35, fs);
    return boxes;
}

AlignmentTexts ComputeAlignments(DesignState& state) {
    const ReferenceBoxes boxes = ReferenceBoxesOf(state.DriverValues());
    AlignmentTexts texts;
    state.Vb(KeeleBox) = boxes.keele.Vb;
    state.fb(KeeleBox) = boxes.keele.fb;
    texts.keeleVb = AlignmentVolumeText(boxes.keele.Vb);
    texts.keeleFb = AlignmentTuningText(boxes.keele.fb);
    state.Vb(DovanBox) = boxes.dovan.Vb;
    state.fb(DovanBox) = boxes.dovan.fb;
    texts.dovanVb = AlignmentVolumeText(boxes.dovan.Vb);
    texts.dovanFb = AlignmentTuningText(boxes.dovan.fb);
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
