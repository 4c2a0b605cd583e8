// Names GoogleTest table rows after the `name` member of their case.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>

namespace vantor::testing {

struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& row) const {
        std::string name;
        for (char c : std::string(row.param.name)) {
            if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
                name.push_back(c);
            }
        }
        return name;
    }
};

// Joins texts by appending (GCC 12 at -O3 warns falsely, -Wrestrict, on "x" + string).
inline std::string Joined(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (std::string_view part : parts) {
        text.append(part);
    }
    return text;
}

}  // namespace vantor::testing

// Prints a table row as its name, so that test listings stay readable.
#define VANTOR_PRINT_CASE(Type)                                        \
    [[maybe_unused]] void PrintTo(const Type& row, std::ostream* os) { \
        *os << row.name;                                               \
    }
