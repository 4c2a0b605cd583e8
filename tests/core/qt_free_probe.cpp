// Includes every header of the core and uses one function of each, so that linking
// this program proves the core builds and links on its own, without Qt.
#include <cstdio>

#include "core/alignment.h"
#include "core/alignments.h"
#include "core/box_types.h"
#include "core/design_state.h"
#include "core/driver_details.h"
#include "core/enclosure.h"
#include "core/graph_geometry.h"
#include "core/highest_level.h"
#include "core/number_text.h"
#include "core/numeric_entry.h"
#include "core/optimiser.h"
#include "core/port.h"
#include "core/port_options.h"
#include "core/quantities.h"
#include "core/response.h"
#include "core/system.h"

int main() {
    using namespace vantor::core;
    DesignState state;
    state.fs = StoreSingle(CommitNumericField("30").value);
    state.Qts = 0.4f;
    state.Vas = 100.0f;
    const AlignmentTexts texts = ComputeAlignments(state);
    const auto response = EvaluateBox(state, KeeleBox, true);
    const std::size_t segments = response ? CurveSegments(*response).size() : 0;
    const PortTexts port = PortCalculation(state, "50.8 mm, 2'", 1);
    EnclosureRequest box;
    box.netLitres = 50.0;
    PortRequest slot;
    slot.boxLitres = 50.0;
    slot.fbHz = 40.0;
    slot.diameterMm = 50.8;
    OptimiserRequest limits;
    limits.maxVb = 1.0;
    const std::size_t aids =
        ClassicAlignments(state.DriverValues()).size() + DesignEnclosure(box).panels.size() +
        DesignPort(slot).notes.size() +
        static_cast<std::size_t>(OptimiseBox(state.DriverValues(), limits).found) +
        static_cast<std::size_t>(HighestLevelDb(state.DriverValues(), ClosedBox{10.0f}) > 0.0);
    std::printf("%s %s %zu %s%s\n", texts.keeleVb.c_str(),
                PatternSingle(state.fb(5), "#0.00").c_str(), segments, port.repeatData.c_str(),
                response ? F3Caption(*response).c_str() : "");
    DriverDetails details;
    details.Re = 6.0;
    details.Qes = 0.5;
    const auto spl = SplDb(state, details, KeeleBox, 100.0);
    std::printf("%s %.1f\n", DetailNamesText(MissingDetails(Quantity::MaxSpl, details)).c_str(),
                spl.value_or(0.0));
    const double radiatorMass =
        RadiatorAddedMassFor(PassiveRadiator{214.0f, 20.0f, 32.0f, 3.5f, 10.0f, 1}, 30.0, 25.0)
            .grams.value_or(0.0);
    std::printf("%.1f\n", radiatorMass);
    return response && segments > 0 && aids > 0 && spl && radiatorMass > 0.0 ? 0 : 1;
}
