/*
 * Holds the length, distance and text form of the float vector; Distance gives the same result in
 * either direction.
 */
#include "foundation/korvel/FVector2.h"

#include <cmath>

#include "foundation/korvel/NumberText.h"

namespace Korvel::Math2 {

float FVector2::Magnitude() const { return std::sqrt(sqrMagnitude()); }

float FVector2::Distance(const FVector2& other) const { return (other - *this).Magnitude(); }

std::string FVector2::ToString() const { return "[" + FormatGeneral(x) + ", " + FormatGeneral(y) + "]"; }

}  // namespace Korvel::Math2
