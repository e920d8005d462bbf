// The rows of a table as parameterized tests (TEST_P), so that ctest runs them side by side:
// each row's name made a test name, and a row shown by its name where gtest shows a parameter.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

namespace mirdan::testing {

// The row's name with each run of characters other than letters and digits as one '_'.
template <typename Row>
std::string row_name(const ::testing::TestParamInfo<Row>& info) {
    std::string name;
    for (char ch : std::string(info.param.name)) {
        if (std::isalnum(static_cast<unsigned char>(ch))) {
            name += ch;
        } else if (!name.empty() && name.back() != '_') {
            name += '_';
        }
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name;
}

// A row written as its name. A test file brings it to the namespace of its rows with
// `using mirdan::testing::operator<<;`, where gtest's printer finds it.
template <typename Row>
auto operator<<(std::ostream& os, const Row& row) -> decltype(os << row.name) {
    return os << row.name;
}

}  // namespace mirdan::testing
