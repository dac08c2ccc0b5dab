/*
 * Turns a listener distance into a volume factor, first forcing the two limits into range and
 * order.
 */
#include "engine/audio/AudioMath.h"

#include "engine/audio/AudioSource.h"

namespace Engine::Audio {

float DistanceAttenuation(AudioRolloffMode mode, float minDistance, float maxDistance, float distance) {
    const float lo = ClampFinite(minDistance, MinimumDistance, MaximumDistance);
    const float hi = std::max(lo, ClampFinite(maxDistance, MinimumDistance, MaximumDistance));
    const float d = std::isnan(distance) ? INFINITY : distance;
    if (d <= lo) return 1.0f;
    // When lo equals hi, d is already past hi here, so the division by zero is never reached.
    if (mode == AudioRolloffMode::Linear) return d >= hi ? 0.0f : (hi - d) / (hi - lo);
    return lo / std::min(d, hi);
}

}  // namespace Engine::Audio
