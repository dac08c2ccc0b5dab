#pragma once
#include <algorithm>
#include <cmath>

namespace Engine::Audio {

// Clamps to [lo, hi]; NaN and infinities that slip in from game arithmetic become `lo`
// rather than poisoning the mix.
inline float ClampFinite(float v, float lo, float hi) {
    if (!std::isfinite(v)) return lo;
    return std::clamp(v, lo, hi);
}

}  // namespace Engine::Audio
