#pragma once
// Where one pickup of a burst lands: up to ten seeded candidates around the burst's point,
// the first one free of walk obstacles, else the point itself. The authority and every
// client replay the same draws from the burst's seed, so the yaws come from a fixed table of
// (sin, cos) pairs instead of the platform's trigonometry: the candidates are then the same
// floats everywhere, and only the free tests decide.
#include <cstdint>
#include <functional>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "foundation/game/SeededRandom.h"

namespace Ruvo::Match {

class PickupScatter {
public:
    static constexpr int Candidates = 10;
    static constexpr int YawSteps = 100;  // r2 in 0..99 turns by r2 x 3.6 degrees

    using FreeTest = std::function<bool(const glm::vec3& candidate)>;

    // (sin yaw, cos yaw) for yaw = r2 x 360 / 100 degrees; r2 outside 0..99 wraps.
    static glm::vec2 YawDirection(int32_t r2);

    // Two draws per candidate, distance (r1) then yaw (r2), at most ten candidates.
    static glm::vec3 Destination(SeededRandom& random, float deviationMin, float deviationAddon,
                                 const glm::vec3& spawnPosition, const FreeTest& isFree);

    // The farthest a candidate can lie from the burst's point.
    static float MaxReach(float deviationMin, float deviationAddon) {
        return deviationMin + deviationAddon * 99.0f / 100.0f;
    }

    // Nearest integer with exact halves to the even one, kept as int16 (saturating).
    static int16_t RoundHalfEven16(float value);
    // x and z rounded up to the next quarter unit, y 0: the point a burst scatters from and
    // the position its announcement carries.
    static glm::vec3 RoundedXZPosition(const glm::vec3& position);
};

}  // namespace Ruvo::Match
