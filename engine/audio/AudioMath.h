#pragma once
#include <algorithm>
#include <cmath>

namespace Engine::Audio {

enum class AudioRolloffMode;

// Clamps to [lo, hi]; NaN and infinities that slip in from game arithmetic become `lo`
// rather than poisoning the mix.
inline float ClampFinite(float v, float lo, float hi) {
    if (!std::isfinite(v)) return lo;
    return std::clamp(v, lo, hi);
}

// The range a source's minimum and maximum distances are clamped to.
inline constexpr float MinimumDistance = 0.01f;
inline constexpr float MaximumDistance = 1.0e6f;

// The volume factor of a source at `distance` from the listener (see AudioSource.h):
// 1 up to `minDistance`; beyond it min / d (Logarithmic, held at its value at `maxDistance`)
// or a straight fall to 0 at `maxDistance` (Linear). A NaN distance counts as far away.
float DistanceAttenuation(AudioRolloffMode mode, float minDistance, float maxDistance, float distance);

}  // namespace Engine::Audio
