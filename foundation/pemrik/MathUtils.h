#pragma once
// Curve shapes, range mapping and ground-plane (XZ) helpers, and in-place shuffles drawn from
// the global random generator.
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "foundation/pemrik/RandomHelper.h"

namespace Pemrik::Utils {

class MathUtils {
public:
    static constexpr int INVALID_INDEX = -1;

    // 1 - |2t - 1|: 0 at 0, 1 at 0.5, 0 at 1.
    static float Pyramid(float t) { return 1.0f - glm::abs(2.0f * t - 1.0f); }
    static float Reverse(float t) { return 1.0f - t; }
    // (value - rangeMin) / (rangeMax - rangeMin), not clamped.
    static float GetRatio(float value, float rangeMin, float rangeMax) {
        return (value - rangeMin) / (rangeMax - rangeMin);
    }
    // Maps `value` from inMinMax (x = min, y = max) onto outMinMax, the fraction clamped to 0..1.
    // An empty input range maps everything to outMinMax.x.
    static float Remap(float value, const glm::vec2& inMinMax, const glm::vec2& outMinMax);
    static float Remap(float value, const glm::vec2& inMinMax) { return Remap(value, inMinMax, {0.0f, 1.0f}); }

    static glm::vec3 GetXZVector(const glm::vec3& vec, float y = 0.0f) { return {vec.x, y, vec.z}; }
    static float GetXZDistance(const glm::vec3& pos1, const glm::vec3& pos2);

    // A point around the origin on the ground plane in a random whole-degree direction, at
    // `radius` or, with `randomizeRadius`, at a uniform distance from 0 to `radius` (points
    // gather toward the centre).
    static glm::vec3 GetRandomXZPositionInRadius(float radius, bool randomizeRadius);
    // The point at `radius` in the direction `yAngle` (degrees about the vertical axis, 0 = +Z).
    static glm::vec3 GetRandomXZPositionInRadius(float radius, float yAngle);

    static bool FastApproximately(float a, float b, float threshold = 0.0f) { return glm::abs(a - b) <= threshold; }

    template <class T>
    static void Shuffle(std::vector<T>& list) {
        RandomHelper::ShuffleListInPlace(list);
    }
    template <class T>
    static void Shuffle(std::span<T> array) {
        RandomHelper::ShuffleListInPlace(array);
    }
};

}  // namespace Pemrik::Utils
