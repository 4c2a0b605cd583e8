// The enclosure types of the user boxes on the command line: the options that set a
// box's type and its settings (--box-type, --pr, --pr-mass, --front, --rear-fb,
// --rear-port-dia), the names analyse gives the types, and the check of a box that the
// options made.
#pragma once

#include <iosfwd>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/box_model.h"
#include "core/design_state.h"

namespace vantor::cli {

class Arguments;

using core::BoxTypeChoice;
using core::BoxTypeOf;

// "closed", "vented", "pr", "bp4", "bp6".
std::string_view BoxTypeName(BoxTypeChoice type);
std::optional<BoxTypeChoice> BoxTypeOfName(std::string_view name);
// "passive radiator box", "4th-order bandpass box", ... for messages and headers.
std::string_view BoxTypeDescription(BoxTypeChoice type);

// One number of a type option: its text and the number the leading-number rule reads.
struct OptionFigure {
    std::string text;
    double value = 0.0;
};

// The type options given for one user box.
struct BoxTypeOption {
    std::optional<BoxTypeChoice> type;
    std::string typeText;  // the --box-type value as given
    std::optional<core::PassiveRadiator> radiator;
    std::string radiatorText;  // the --pr value as given
    std::vector<OptionFigure> radiatorFigures;
    std::optional<OptionFigure> mass;  // g per radiator
    std::string massText;
    std::optional<OptionFigure> front;  // litres
    std::string frontText;
    std::optional<OptionFigure> rearFb;  // Hz
    std::string rearFbText;
    std::optional<OptionFigure> rearPortDiameter;  // mm
    std::string rearPortDiameterText;
};

// The type options of a command line by user box (1-4); a later option for the same
// box and setting wins.
class BoxTypeOptions {
public:
    // Consumes the current argument when it is one of the type options; a malformed
    // value is a UsageError that names the option and its value.
    bool Take(Arguments& args);
    // The numbers whose text is not wholly a number, as DesignOptions::CheckNumbers
    // notes them (or refuses them with `strict`).
    void CheckNumbers(std::ostream& err, bool strict) const;
    // Puts the options into the state, in this order whatever the order typed: the
    // type, then the type's settings, then the added mass (which sets fb). Then every
    // box in `touched` (the boxes that any box or type option named) is checked: a
    // parameter that is missing or refused, or a tuning the radiators cannot reach, is a
    // UsageError naming it. `tuned` holds the boxes whose tuning an option gave
    // (--box N=VB,FB) with that tuning.
    void ApplyTo(core::DesignState& state, const std::map<int, float>& tuned,
                 std::set<int> touched) const;

    bool Empty() const { return boxes_.empty(); }
    const std::map<int, BoxTypeOption>& Boxes() const { return boxes_; }

private:
    std::map<int, BoxTypeOption> boxes_;
};

}  // namespace vantor::cli
