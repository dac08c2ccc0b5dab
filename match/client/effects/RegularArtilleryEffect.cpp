/*
 * Flies an artillery projectile along an arc and then shows its landing effect. The arc is split
 * between two transforms: one tween moves the horizontal part at a steady speed, while a sequence
 * raises and lowers the vertical part. Activate starts both along with a timed impact routine, and
 * Landed, at the end of the sequence, swaps the visuals and schedules the object's deactivation.
 */
#include "match/client/effects/RegularArtilleryEffect.h"

#include <glm/geometric.hpp>

#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "match/client/effects/ArtilleryEffectData.h"
#include "match/client/effects/EffectDurationController.h"

namespace Ruvo::Effects {

void RegularArtilleryEffect::Activate(const glm::vec3& startPosition, const glm::vec3& targetPosition, float duration,
                                      bool shakeCameraOnExplision, float aoeDuration, float effectRadius, float maxHight) {
    _shakeCameraOnExplision = shakeCameraOnExplision;
    ArtilleryEffectData* projectile = _artilleryProjectile;
    // Ends what an earlier shot left running. The horizontal move isn't part of the sequence, so
    // it has to be killed through its transform, and a pending deactivation would otherwise switch
    // the object off during the new flight.
    _sequence.Kill();
    if (projectile && projectile->TransformXZ()) Engine::Tween::KillTweensOf(*projectile->TransformXZ());
    _sequence = Engine::Sequence::Create();
    StopRoutine(_disableArtilleryEffect);
    _disableArtilleryEffect = {};
    if (!projectile || !projectile->TransformXZ() || !projectile->TransformY()) return;
    Engine::Transform& xz = *projectile->TransformXZ();
    Engine::Transform& y = *projectile->TransformY();

    projectile->SetProjectileVisualsActive(true);
    if (Engine::GameObject* end = projectile->EndProjectileLifeTimeEffect()) end->SetActive(false);
    xz.SetPosition(startPosition);
    y.SetPosition(startPosition);
    _lastPosition = startPosition;

    // The end effect is placed and scaled while it is still inactive, so it appears in the right
    // spot when Landed activates it.
    if (Engine::GameObject* end = projectile->EndProjectileLifeTimeEffect()) {
        end->GetTransform().SetPosition(targetPosition + glm::vec3(0.0f, END_EFFECT_HIGH_OFFSET, 0.0f));
        end->GetTransform().SetLocalScale(glm::vec3(effectRadius));
    }
    if (Engine::GameObject* start = projectile->StartProjectileEffect()) start->GetTransform().SetPosition(startPosition);

    // The peak is measured from a point on the line between start and target, not from the ground.
    // At a ratio of 0.5, heights 0 and 2 with maxHight 3 give a peak of 4.
    const float apex = glm::mix(startPosition, targetPosition, MID_WAY_POSITION_RATIO).y + maxHight;
    StartRoutine(ImpactLater(targetPosition, duration));

    if (Engine::GameObject* start = projectile->StartProjectileEffect()) start->SetActive(true);
    // The horizontal part's move, outside the sequence; the vertical part turns along its path.
    Engine::TransformTweens::Move(xz, glm::vec3(targetPosition.x, startPosition.y, targetPosition.z), duration)
        .SetEase(Engine::Ease::Linear)
        .OnUpdate([this, &y] {
            const glm::vec3 now = y.Position();
            const glm::vec3 moved = now - _lastPosition;
            // Normalising a zero-length move would give an invalid direction, so the last rotation
            // is kept when the part has hardly moved.
            if (glm::length(moved) > 1e-6f) y.SetRotation(Engine::Transform::LookRotation(glm::normalize(moved)));
            _lastPosition = now;
        });
    // Rise and fall take half the duration each, so the vertical part lands as the horizontal one
    // arrives: a 1.2 second flight is 0.6 up and 0.6 down. The easing slows towards the peak and
    // speeds up after it, like a thrown object.
    const float half = duration * 0.5f;
    const float targetY = targetPosition.y;
    _sequence.Append(MoveWorldY(y, apex, half)
                         .SetEase(Engine::Ease::OutSine)
                         .SetTarget(&y));
    _sequence.Append(MoveWorldY(y, targetY, half)
                         .SetEase(Engine::Ease::InSine)
                         .OnComplete([this] { Landed(); }));

    if (_effectDurationController) {
        _aoeDuration = aoeDuration;
        _effectDurationController->SetDuration(aoeDuration);
    }
}

void RegularArtilleryEffect::Landed() {
    ArtilleryEffectData* projectile = _artilleryProjectile;
    if (!projectile) return;
    if (Engine::GameObject* start = projectile->StartProjectileEffect()) start->SetActive(false);
    projectile->SetProjectileVisualsActive(false);
    if (Engine::GameObject* end = projectile->EndProjectileLifeTimeEffect()) end->SetActive(true);
    // The area effect's time is added to the fixed delay, so the object stays active while the
    // effect plays out. The handle is kept so that a new Activate can cancel the wait.
    _disableArtilleryEffect = StartRoutine(DeactivateLater(_aoeDuration + DISABLE_ARTILLERY_EFFECT_DURATION));
}

// The position is taken by value because the routine outlives the call that started it; a
// reference could dangle after the wait.
Engine::Routine RegularArtilleryEffect::ImpactLater(glm::vec3 position, float delay) {
    co_await Engine::WaitForSeconds{delay};
    if (ArtilleryEffectData* projectile = _artilleryProjectile)
        PlayArtilleryImpact(projectile->BombletEndEffectClip(), projectile->CameraShakType(), position, _shakeCameraOnExplision);
}

Engine::Routine RegularArtilleryEffect::DeactivateLater(float delay) {
    co_await Engine::WaitForSeconds{delay};
    GetGameObject().SetActive(false);
}

// The tween callbacks use this object, so the sequence and the separate horizontal move both have
// to stop before it goes.
void RegularArtilleryEffect::OnDestroy() {
    _sequence.Kill();
    if (_artilleryProjectile && _artilleryProjectile->TransformXZ())
        Engine::Tween::KillTweensOf(*_artilleryProjectile->TransformXZ());
}

}  // namespace Ruvo::Effects
