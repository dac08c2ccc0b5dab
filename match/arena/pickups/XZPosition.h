#pragma once
// The pickup cell key: (round(x), round(z)) of a world position, halves to even, as 16-bit
// values (separate from the arena's cell grid).
#include <cmath>
#include <cstdint>

#include <glm/vec3.hpp>

namespace Ruvo::Match {

struct XZPosition {
    int16_t X = 0;
    int16_t Z = 0;

    bool operator==(const XZPosition&) const = default;
    bool operator<(const XZPosition& other) const { return X != other.X ? X < other.X : Z < other.Z; }

    // Values beyond the 16-bit range saturate instead of wrapping.
    static int16_t RoundToCell(float value) {
        const float rounded = std::nearbyint(value);  // the default rounding mode: halves to even
        if (!(rounded == rounded)) return 0;
        if (rounded >= 32767.0f) return INT16_MAX;
        if (rounded <= -32768.0f) return INT16_MIN;
        return static_cast<int16_t>(rounded);
    }
    static XZPosition FromPosition(const glm::vec3& position) {
        return XZPosition{RoundToCell(position.x), RoundToCell(position.z)};
    }
};

}  // namespace Ruvo::Match
