#pragma once
// A lobbed projectile on a pooled effect object: it rises and falls on the target along an arc,
// then shows its end effect for the attack's area duration and switches the object off. The
// impact's sound and shake are timed to the flight, independent of the tweens.
#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/tween/Sequence.h"

namespace Ruvo::Effects {

class ArtilleryEffectData;
class EffectDurationController;

class RegularArtilleryEffect : public Engine::Component {
public:
    static constexpr float MID_WAY_POSITION_RATIO = 0.5f;
    static constexpr float END_EFFECT_HIGH_OFFSET = 0.15f;
    static constexpr float DISABLE_ARTILLERY_EFFECT_DURATION = 3.0f;

    // Template values.
    ArtilleryEffectData* _artilleryProjectile = nullptr;
    EffectDurationController* _effectDurationController = nullptr;  // optional, of the area visual

    void Activate(const glm::vec3& startPosition, const glm::vec3& targetPosition, float duration,
                  bool shakeCameraOnExplision, float aoeDuration, float effectRadius, float maxHight);

    bool DeactivationPending() const { return _disableArtilleryEffect.IsRunning(); }
    void OnDestroy() override;

private:
    void Landed();
    Engine::Routine ImpactLater(glm::vec3 position, float delay);
    Engine::Routine DeactivateLater(float delay);

    glm::vec3 _lastPosition{0.0f};
    Engine::Sequence _sequence;
    Engine::RoutineHandle _disableArtilleryEffect;
    float _aoeDuration = 0.0f;
    bool _shakeCameraOnExplision = false;
};

}  // namespace Ruvo::Effects
