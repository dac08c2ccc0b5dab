/*
 * Lets snprintf round the value in scientific form, then lays out the resulting digits and
 * exponent again as plain or scientific text. Rounding comes first, so the layout is chosen by the
 * exponent after any carry.
 */
#include "foundation/korvel/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Korvel {

std::string FormatGeneral(double value, int significantDigits) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // Negative zero is written as "0".
    if (value == 0.0) return "0";
    const int digitsWanted = std::clamp(significantDigits, 1, 17);

    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", digitsWanted - 1, value);
    // The value is finite here, so the text has an 'e'.
    const char* e = std::strchr(buf, 'e');
    const int exponent = std::atoi(e + 1);
    std::string mantissa(buf, static_cast<size_t>(e - buf));
    const bool negative = mantissa[0] == '-';
    std::string digits;
    for (char c : mantissa)
        if (c >= '0' && c <= '9') digits.push_back(c);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out = negative ? "-" : "";
    // At 7 digits, 9999999.6 rounds to 1.000000e+07; exponent 7 is not below 7, so the result is
    // "1E+07".
    if (exponent > -5 && exponent < digitsWanted) {
        if (exponent >= 0) {
            // 1234.5 gives digits 12345 and exponent 3, so four digits stand before the point.
            const size_t intDigits = static_cast<size_t>(exponent) + 1;
            if (digits.size() <= intDigits) {
                out += digits + std::string(intDigits - digits.size(), '0');
            } else {
                out += digits.substr(0, intDigits) + "." + digits.substr(intDigits);
            }
        } else {
            // 0.00123 has exponent -3, so two zeros go before 123.
            out += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
        }
        return out;
    }
    out += digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    char exp[16];
    std::snprintf(exp, sizeof exp, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return out + exp;
}

}  // namespace Korvel
