/*
 * Pins the text of doubles in general notation, at seven significant digits unless the caller
 * passes another precision.
 */
#include "foundation/korvel/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using Korvel::FormatGeneral;

namespace {

TEST(NumberTextTest, GeneralNotationWithSevenSignificantDigits) {
    // Digits are rounded before the notation is chosen: 9999999.5 rounds up to 1E+07, while
    // 1234567 still fits seven digits. On the small side 0.0001 stays plain and 0.00001 turns to
    // an exponent.
    const std::vector<std::pair<double, std::string>> cases = {
        {10.0, "10"},
        {2.5, "2.5"},
        {0.0, "0"},
        {-0.0, "0"},
        {-3.25, "-3.25"},
        {static_cast<float>(0.1f), "0.1"},
        {static_cast<float>(1.0f / 3.0f), "0.3333333"},
        {1234567.0, "1234567"},
        {12345678.0, "1.234568E+07"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {0.000015, "1.5E-05"},
        {1e10, "1E+10"},
        {123.4567891, "123.4568"},
        {9999999.5, "1E+07"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
        {std::nan(""), "NaN"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(FormatGeneral(value), text) << value;
    EXPECT_EQ(FormatGeneral(3.14159265358979, 15), "3.14159265358979");
}

}  // namespace
