#include "cli/cli_tolerances.h"

#include "cli/cli_options.h"
#include "core/number_text.h"

namespace vantor::cli {

namespace {

std::optional<core::ToleranceField> FieldOfOptionName(std::string_view name) {
    for (const core::ToleranceField field : core::AllToleranceFields) {
        if (name == core::ToleranceOptionName(field)) {
            return field;
        }
    }
    return std::nullopt;
}

}  // namespace

ToleranceParts ParseToleranceOption(const std::string& text) {
    const std::string where = "--tolerance '" + text + "': ";
    ToleranceParts parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        const std::string part =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const std::size_t equals = part.find('=');
        if (equals == std::string::npos) {
            std::string message = where;
            message += "expected fs=PCT, qts=PCT or vas=PCT, not '";
            message += part;
            throw UsageError(message + "'");
        }
        const std::string name = part.substr(0, equals);
        const std::string value = part.substr(equals + 1);
        const std::optional<core::ToleranceField> field = FieldOfOptionName(name);
        if (!field) {
            std::string message = where;
            message += "'";
            message += name;
            throw UsageError(message + "' is not fs, qts or vas");
        }
        if (parts.contains(*field)) {
            throw UsageError(where + name + " is given twice");
        }
        if (value == "none") {
            parts[*field] = std::nullopt;
        } else {
            if (!WhollyNumber(value)) {
                std::string message = where;
                message += "the ";
                message += core::ToleranceName(*field);
                message += " tolerance '";
                message += value;
                throw UsageError(message + "' is not a number");
            }
            const double percent = core::LeadingNumber(value);
            if (auto refusal = core::ToleranceRefusal(*field, percent)) {
                throw UsageError(where + *refusal);
            }
            parts[*field] = percent;
        }
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    return parts;
}

void ApplyTolerances(const ToleranceParts& parts, core::DriverTolerances& tolerances) {
    for (const auto& [field, percent] : parts) {
        core::ToleranceOf(tolerances, field) = percent;
    }
}

}  // namespace vantor::cli
