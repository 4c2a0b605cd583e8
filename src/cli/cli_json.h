// JSON numbers for the analysis output.
#pragma once

#include <nlohmann/json.hpp>

namespace vantor::cli {

using Json = nlohmann::ordered_json;

// A stored 32-bit float as the shortest decimal that reads back to the same float
// («0.4», not 0.4000000059604645); a non-finite value becomes null.
Json FloatNumber(float value);
// A double as the shortest decimal that reads back to the same double.
Json DoubleNumber(double value);

}  // namespace vantor::cli
