// Names GoogleTest table rows after the `name` member of their case.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

namespace vantor::core::testing_support {

struct CaseName {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& row) const {
        std::string name;
        for (char c : std::string(row.param.name)) {
            if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
                name.push_back(c);
            }
        }
        return name;
    }
};

}  // namespace vantor::core::testing_support

// Prints a table row as its name, so that test listings stay readable.
#define VANTOR_PRINT_CASE(Type)                                        \
    [[maybe_unused]] void PrintTo(const Type& row, std::ostream* os) { \
        *os << row.name;                                               \
    }
