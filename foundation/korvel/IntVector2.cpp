/*
 * Gives the 2D grid vector its float length, distance and text form.
 */
#include "foundation/korvel/IntVector2.h"

#include <cmath>

namespace Korvel::Math2 {

float IntVector2::Magnitude() const {
    // Squared as int32_t, 50000 would give 2500000000, beyond the limit of 2147483647.
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    return std::sqrt(fx * fx + fy * fy);
}

float IntVector2::Distance(const IntVector2& other) const { return (other - *this).Magnitude(); }

std::string IntVector2::ToString() const { return "[" + std::to_string(x) + ", " + std::to_string(y) + "]"; }

}  // namespace Korvel::Math2
