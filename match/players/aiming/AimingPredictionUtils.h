#pragma once
// Leads a shot onto a moving target, applies a bot's miss deviation, and predicts whether an
// attack in flight will meet a moving target.
#include <glm/vec3.hpp>

class SeededRandom;

namespace Ruvo::Match {

enum class MissAimDeviationType { None = 0, Angle = 1, Distance = 2 };

class AimingPredictionUtils {
public:
    static constexpr float COLLISION_DETECTION_BUFFER = 1.25f;
    static constexpr int PREDICTION_LOOP_LIMIT = 6;

    struct CollisionCheckTargetData {
        glm::vec3 Position{0.0f};
        glm::vec3 Velocity{0.0f};
        float HitRadius = 0.0f;
        float MaxDistance = 0.0f;
    };
    struct CollisionCheckResult {
        bool WillCollide = false;
        glm::vec3 CollisionPosition{0.0f};
        glm::vec3 AttackDirection{0.0f};
    };
    static constexpr CollisionCheckResult FalseCollisionCheckResult{};

    // The deviations draw from this seeded source (reseeded for each match by its owner).
    static SeededRandom& Random();
    static void SetRandomSeed(int seed);

    // A projectile speed of 0 (or less) aims at the target itself.
    static glm::vec3 GetPredictedHitPositionOnTarget(MissAimDeviationType missDeviationType, int loopLimit,
                                                     const glm::vec3& attackerPosition, const glm::vec3& targetPosition,
                                                     const glm::vec3& targetVelocity, float projectileSpeed,
                                                     float missDeviationMaxValue);
    static glm::vec3 ApplyRandomRadiusDeviation(const glm::vec3& position, float maxDeviation);
    static glm::vec3 ApplyRandomAngleDeviation(const glm::vec3& attackerPosition,
                                               const glm::vec3& aimPositionBeforeDeviation, float maxYAngleDeviation);
    static CollisionCheckResult WillAttackHitMovingTarget(const CollisionCheckTargetData& projectile,
                                                          const CollisionCheckTargetData& target,
                                                          bool checkLOSToCollisionPoint);
};

}  // namespace Ruvo::Match
