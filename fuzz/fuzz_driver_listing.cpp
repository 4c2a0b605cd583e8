// Any bytes given to the driver-listing reader: no crash, no sanitizer report, and no
// NaN or infinity anywhere. A listing that is read gives every value within its range
// on a line of the text, and the whole set derived from them holds fs, Qts and Vas and
// only finite values above 0 (Le may be 0); a refused one says why and derives nothing.
// The same bytes read again give the same result.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/driver_parameters.h"
#include "files/driver_listing.h"

using namespace vantor;

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

std::size_t LineCount(std::string_view bytes) {
    std::size_t lines = 1;
    for (const char c : bytes) {
        lines += c == '\n' || c == '\r' ? 1 : 0;
    }
    return lines;
}

void CheckParameters(const core::DriverParameters& parameters) {
    for (const core::DriverParameter p : core::AllDriverParameters) {
        if (const std::optional<core::ParameterValue>& v = parameters.Field(p)) {
            Check(std::isfinite(v->value));
            Check(p == core::DriverParameter::Le ? v->value >= 0.0 : v->value > 0.0);
            Check((v->source == core::ParameterSource::Given) == v->from.empty());
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const files::DriverListing listing = files::ParseDriverListing(bytes);
    // UTF-16 halves the lines' bytes; the count of line ends bounds them either way.
    const std::size_t lines = LineCount(bytes);
    for (const files::ListingValue& v : listing.read) {
        const files::ListingRange range = files::ListingRangeOf(v.parameter);
        Check(std::isfinite(v.value) && v.value >= range.lowest && v.value <= range.highest);
        Check(v.line >= 1 && v.line <= lines);
    }
    for (const files::IgnoredText& ignored : listing.ignored) {
        Check(ignored.line >= 1 && ignored.line <= lines && !ignored.reason.empty());
    }
    const core::ParameterDerivation& d = listing.derivation;
    if (!listing.ok) {
        Check(!listing.message.empty());
        Check(d.parameters == core::DriverParameters{} && d.warnings.empty());
    } else {
        Check(listing.message.empty() && d.ok && !listing.read.empty());
        CheckParameters(d.parameters);
        Check(core::MissingBoxParameters(d.parameters).empty());
        for (const core::ParameterContradiction& c : d.contradictions) {
            Check(std::isfinite(c.given) && std::isfinite(c.derived));
        }
        // The derived set is the one the read values give.
        core::DriverParameters given;
        for (const files::ListingValue& v : listing.read) {
            given.Give(v.parameter, v.value);
        }
        Check(core::DeriveParameters(given).parameters == d.parameters);
    }
    const files::DriverListing again = files::ParseDriverListing(bytes);
    Check(again.ok == listing.ok && again.message == listing.message &&
          again.read == listing.read && again.ignored == listing.ignored);
    return 0;
}
