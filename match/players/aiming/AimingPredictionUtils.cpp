/*
 * Computes where to aim at a moving target, bends that point by a random miss, and steps two
 * moving bodies forward to see whether they meet. The lead calculation feeds its result to one of
 * the two deviation helpers, and these draw from one process-wide seeded stream. The results
 * therefore depend on the seed and on the order of earlier draws. The collision check draws
 * nothing and keeps no state.
 */
#include "match/players/aiming/AimingPredictionUtils.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "foundation/game/SeededRandom.h"
#include "foundation/game/scene/TargetSearchingUtils.h"

namespace Ruvo::Match {

namespace {
SeededRandom& Source() {
    static SeededRandom random(0);
    return random;
}
// A uniform draw in [min, max] from the seeded integer stream.
float Uniform(float min, float max) {
    // A float holds each whole number up to 2^24 exactly, so converting the drawn integer loses
    // nothing.
    constexpr int32_t steps = 1 << 24;
    const float unit = static_cast<float>(Source().Range(0, steps + 1)) / static_cast<float>(steps);
    return min + (max - min) * unit;
}
}  // namespace

SeededRandom& AimingPredictionUtils::Random() { return Source(); }
// Replaces the shared generator in place, so references handed out by Random() stay valid and
// continue with the new sequence.
void AimingPredictionUtils::SetRandomSeed(int seed) { Source() = SeededRandom(seed); }

glm::vec3 AimingPredictionUtils::GetPredictedHitPositionOnTarget(MissAimDeviationType type, int loopLimit,
                                                                 const glm::vec3& attackerPosition,
                                                                 const glm::vec3& targetPosition,
                                                                 const glm::vec3& targetVelocity, float projectileSpeed,
                                                                 float missDeviationMaxValue) {
    glm::vec3 p = targetPosition;
    // A still projectile has no lead to compute: it aims at the target itself.
    if (projectileSpeed > 0.0f) {
        // Each pass measures the flight time to the last guess and moves the target on by that
        // time. With a distance of 10, a target fleeing straight away at 2 and a projectile speed
        // of 10, the guesses run 12, 12.4, 12.48 towards 12.5. A limit of 0 leaves the target's
        // current position.
        for (int i = 0; i < loopLimit; ++i)
            p = targetPosition + targetVelocity * (glm::length(p - attackerPosition) / projectileSpeed);
    }
    // Returning here draws nothing, so an exact shot does not advance the random stream.
    if (type == MissAimDeviationType::None || missDeviationMaxValue == 0.0f) return p;
    if (type == MissAimDeviationType::Distance) return ApplyRandomRadiusDeviation(p, missDeviationMaxValue);
    return ApplyRandomAngleDeviation(attackerPosition, p, missDeviationMaxValue);
}

glm::vec3 AimingPredictionUtils::ApplyRandomRadiusDeviation(const glm::vec3& position, float maxDeviation) {
    const float angle = glm::radians(Uniform(0.0f, 360.0f));
    // The distance is uniform along the radius, not over the area, so the points gather towards
    // the centre. The height is unchanged.
    const float distance = Uniform(0.0f, maxDeviation);
    return position + glm::vec3(std::cos(angle), 0.0f, std::sin(angle)) * distance;
}

glm::vec3 AimingPredictionUtils::ApplyRandomAngleDeviation(const glm::vec3& attackerPosition,
                                                           const glm::vec3& aimPositionBeforeDeviation,
                                                           float maxYAngleDeviation) {
    const float angle = glm::radians(Uniform(-maxYAngleDeviation, maxYAngleDeviation));
    const glm::vec3 offset(aimPositionBeforeDeviation.x - attackerPosition.x, 0.0f,
                           aimPositionBeforeDeviation.z - attackerPosition.z);
    // A turn about the vertical axis (clockwise seen from above for a positive angle).
    const float c = std::cos(angle), s = std::sin(angle);
    const glm::vec3 turned(offset.x * c + offset.z * s, 0.0f, -offset.x * s + offset.z * c);
    // The offset has no vertical part, so the result lies at the attacker's height and keeps the
    // horizontal distance. An offset of (0, 0, 10) turned by 90 degrees becomes (10, 0, 0).
    return attackerPosition + turned;
}

AimingPredictionUtils::CollisionCheckResult AimingPredictionUtils::WillAttackHitMovingTarget(
    const CollisionCheckTargetData& projectile, const CollisionCheckTargetData& target, bool checkLOS) {
    const float hitDistance = projectile.HitRadius + target.HitRadius + COLLISION_DETECTION_BUFFER;
    const float sp = glm::length(projectile.Velocity);
    const float st = glm::length(target.Velocity);
    const glm::vec3 direction = sp > 0.0f ? projectile.Velocity / sp : glm::vec3(0.0f);
    // Bodies already within reach count as a hit before speeds, travel limits or line of sight are
    // looked at.
    if (glm::distance(target.Position, projectile.Position) <= hitDistance)
        return {true, target.Position, direction};
    if (sp == 0.0f && st == 0.0f) return FalseCollisionCheckResult;
    float projectileShare = sp > 0.0f ? 1.0f : 0.0f;
    float targetShare = st > 0.0f ? 1.0f : 0.0f;
    // The faster body takes the whole step and the slower one its proportion, so both cover the
    // same time. Speeds of 10 and 5 give shares of 1 and 0.5.
    if (sp > 0.0f && st > 0.0f) {
        if (sp < st)
            projectileShare = sp / st;
        else
            targetShare = st / sp;
    }
    if (projectile.MaxDistance <= 0.0f) return FalseCollisionCheckResult;
    const glm::vec3 targetDirection = st > 0.0f ? target.Velocity / st : glm::vec3(0.0f);
    glm::vec3 P = projectile.Position, T = target.Position;
    float previous = glm::distance(T, P);
    float projectileTravel = 0.0f, targetTravel = 0.0f;
    for (int i = 0; i < 10; ++i) {
        // The target's MaxDistance must be above 0 even when it stands still, since 0 travelled
        // already reaches a limit of 0.
        if (targetTravel >= target.MaxDistance) return FalseCollisionCheckResult;
        const float dist = glm::distance(T, P);
        if (dist <= hitDistance) {
            if (checkLOS && Utils::TargetSearchingUtils::IsLOSToTargetBlocked(projectile.Position, P, projectile.HitRadius))
                return FalseCollisionCheckResult;
            return {true, T, direction};
        }
        // A growing gap means the two have passed or are parting. The first pass compares equal
        // values and goes on.
        if (dist > previous) return FalseCollisionCheckResult;
        // Half the gap lets two equally fast bodies meet head-on in the middle instead of jumping
        // past each other. The lower bound keeps the steps from shrinking towards nothing near
        // contact.
        const float step = std::max(dist * 0.5f, hitDistance);
        const glm::vec3 projectileMove = direction * projectileShare * step;
        const glm::vec3 targetMove = targetDirection * targetShare * step;
        P += projectileMove;
        T += targetMove;
        projectileTravel += glm::length(projectileMove);
        targetTravel += glm::length(targetMove);
        previous = dist;
        if (projectileTravel >= projectile.MaxDistance) return FalseCollisionCheckResult;
    }
    return FalseCollisionCheckResult;
}

}  // namespace Ruvo::Match
