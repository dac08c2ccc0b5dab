#pragma once
// The default text form of numbers in user-visible and log texts: general notation with at
// most a given number of significant digits (7 for single-precision values), trailing zeros
// dropped, scientific form ("1.5E+10", "1E-05") only when the exponent is -5 or less, or not
// below the digit count.
#include <string>

namespace Korvel {

std::string FormatGeneral(double value, int significantDigits = 7);

}  // namespace Korvel
