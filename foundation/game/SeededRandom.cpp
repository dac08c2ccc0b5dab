#include "foundation/game/SeededRandom.h"

#include <cmath>

#include "foundation/korvel/WrappingInt.h"

using Korvel::Math2::Detail::WrapAdd;
using Korvel::Math2::Detail::WrapSub;

int32_t SeededRandom::Range(int32_t exclusiveMax) {
    const int32_t draw = _random.NextRaw();
    // The draw is never negative, so the remainder lies in 0..|divisor|-1 (and INT32_MIN % -1
    // cannot occur).
    return exclusiveMax == 0 ? draw : draw % exclusiveMax;
}

int32_t SeededRandom::Range(int32_t min, int32_t exclusiveMax) {
    const int32_t draw = _random.NextRaw();
    const int32_t span = WrapSub(exclusiveMax, min);
    return WrapAdd(min, span == 0 ? draw : draw % span);
}

float SeededRandom::Range(float min, float max) { return (max - min) * NextFloat() + min; }

float SeededRandom::NextFloat() {
    const double u = _random.NextUnit();
    const int32_t e = _random.NextBounded(-126, 128);
    // ldexp scales by an exact power of two, as the multiplication by 2^e does.
    return static_cast<float>(std::ldexp(2.0 * u - 1.0, e));
}
