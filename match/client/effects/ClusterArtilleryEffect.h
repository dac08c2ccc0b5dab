#pragma once
// A cluster shot on a pooled effect object: the main projectile flies to a split point above
// the path and bursts, then a ring of bomblets falls around the target, each in a sector of its
// own with its own flight time. Impacts are timed to the flights and counted: the main one
// always plays, the bomblets' only every _playImpactEffectsEveryX.
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Sequence.h"

namespace Ruvo::Effects {

class ArtilleryEffectData;

class ClusterArtilleryEffect : public Engine::Component {
public:
    // Template values.
    ArtilleryEffectData* _mainProjectile = nullptr;
    std::vector<ArtilleryEffectData*> _clusterBombs;
    float _maxArcHight = 4.0f;
    float _mainProjectileEndPositionRatio = 0.5f;
    std::shared_ptr<const Engine::AnimationCurve> _clusterCurveY;  // the bomblets' vertical ease
    float _clusterAngleDeviationPercent = 0.0f;
    float _clusterDistanceDeviationPercent = 0.0f;
    float _bombletEndTimeDeviationPercent = 0.0f;
    int _playImpactEffectsEveryX = 4;

    void Activate(const glm::vec3& startPosition, const glm::vec3& targetPosition, float attackRadius, float duration,
                  bool shakeCameraOnExplision);

    // The point between start and target (at the ratio) where the main projectile bursts,
    // raised by the arc height.
    static glm::vec3 SplitPoint(const glm::vec3& start, const glm::vec3& target, float ratio, float arcHeight);
    // Impacts counted in the current activation, less one (the main impact is 0).
    int ImpactCounter() const { return _impactCounter; }
    // Impacts that played their sound and shake in the current activation.
    int PlayedImpacts() const { return _playedImpacts; }

    void OnDestroy() override;

private:
    Engine::Routine ImpactLater(const ArtilleryEffectData* projectile, glm::vec3 position, float delay, int everyX);

    int _impactCounter = -1;
    int _playedImpacts = 0;
    Engine::Sequence _sequence;
    bool _shakeCameraOnExplision = false;
};

}  // namespace Ruvo::Effects
