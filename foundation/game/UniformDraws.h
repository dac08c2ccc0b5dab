#pragma once
// Evenly spread float draws over a SeededRandom. Its own float draw (NextFloat, and the float
// Range built on it) spans the whole float range by design — a sign, then an exponent from
// -126 to 127 — so it is no way to pick an angle or a distance. These draw one integer step of
// a million instead: reproducible for a seed like every other draw, one draw each.
#include "foundation/game/SeededRandom.h"

namespace UniformDraws {

// u in [0, 1], in steps of 1e-6. One draw.
inline float Unit(SeededRandom& random) { return static_cast<float>(random.Range(0, 1000001)) / 1000000.0f; }
// [min, max]. One draw.
inline float Range(SeededRandom& random, float min, float max) { return min + (max - min) * Unit(random); }

}  // namespace UniformDraws
