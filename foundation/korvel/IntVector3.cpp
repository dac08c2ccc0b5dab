/*
 * Gives the 3D grid vector its float length, distance and text form; Distance is the length of the
 * wrapped difference.
 */
#include "foundation/korvel/IntVector3.h"

#include <cmath>

namespace Korvel::Math2 {

float IntVector3::Magnitude() const { return std::sqrt(static_cast<float>(sqrMagnitude())); }

float IntVector3::Distance(const IntVector3& other) const { return (other - *this).Magnitude(); }

std::string IntVector3::ToString() const {
    return "[" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z) + "]";
}

}  // namespace Korvel::Math2
