/*
 * Plays one cluster shot as a set of timed tweens and waiting routines laid out up front. Activate
 * clears what an earlier shot left, scatters the bomblets' landing spots, then splits the duration
 * at the burst: the main projectile flies up to it, the bomblets fall from it. The tweens move the
 * projectiles and switch their visuals, while ImpactLater, started with matching delays, handles
 * sound and shake. Both rest on the same times, so a change to one flight time must reach the
 * other.
 */
#include "match/client/effects/ClusterArtilleryEffect.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/tween/TransformTweens.h"
#include "foundation/pemrik/GlobalRandom.h"
#include "match/client/effects/ArtilleryEffectData.h"

namespace Ruvo::Effects {

using Pemrik::Utils::GlobalRandom;

glm::vec3 ClusterArtilleryEffect::SplitPoint(const glm::vec3& start, const glm::vec3& target, float ratio, float arcHeight) {
    // Interpolated, so the point stays on the path wherever the world origin lies.
    return glm::mix(start, target, ratio) + glm::vec3(0.0f, arcHeight, 0.0f);
}

void ClusterArtilleryEffect::Activate(const glm::vec3& startPosition, const glm::vec3& targetPosition, float attackRadius,
                                      float duration, bool shakeCameraOnExplision) {
    // Starts at -1 so that the first impact counts as 0, which divides by any everyX.
    _impactCounter = -1;
    _playedImpacts = 0;
    _shakeCameraOnExplision = shakeCameraOnExplision;
    // The object is reused, so tweens and waiting impacts of an earlier shot must go first; a
    // leftover routine would still raise the new shot's counter.
    _sequence.Kill();
    _sequence = Engine::Sequence::Create();
    StopAllRoutines();
    ArtilleryEffectData* main = _mainProjectile;
    if (!main || !main->TransformXZ() || !main->TransformY()) return;

    main->SetProjectileVisualsActive(true);
    if (Engine::GameObject* end = main->EndProjectileLifeTimeEffect()) end->SetActive(false);

    const size_t n = _clusterBombs.size();
    for (size_t i = 0; i < n; ++i) {
        ArtilleryEffectData* bomblet = _clusterBombs[i];
        if (!bomblet) continue;
        bomblet->SetProjectileVisualsActive(false);
        if (Engine::GameObject* end = bomblet->EndProjectileLifeTimeEffect()) end->SetActive(false);
        // The deviation is a share of one sector. With 6 bomblets, i = 2 and a = 0.25 the angle is
        // 2.25 * 60 = 135 degrees. Deviations below 0.5 keep neighbouring sectors apart.
        const float a = GlobalRandom::Range(-_clusterAngleDeviationPercent, _clusterAngleDeviationPercent);
        const float f = GlobalRandom::Range(1.0f - _clusterDistanceDeviationPercent, 1.0f + _clusterDistanceDeviationPercent);
        const float degrees = (a + static_cast<float>(i)) * 360.0f / static_cast<float>(n);
        const glm::vec3 direction = glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)) * glm::vec3(0, 0, 1);
        // The ring lies at half the attack radius: with radius 4 and a distance deviation of 0.1,
        // spots fall 1.8 to 2.2 from the target.
        const glm::vec3 spot = targetPosition + direction * (attackRadius * 0.5f * f);
        if (Engine::GameObject* end = bomblet->EndProjectileLifeTimeEffect()) {
            end->GetTransform().SetPosition(spot);
            end->GetTransform().SetLocalScale(glm::vec3(attackRadius * 0.5f));
        }
        // Kept on the bomblet because the flight loop further down reads it back as the landing
        // point.
        bomblet->TargetPosition = spot;
    }

    Engine::Transform& mainXZ = *main->TransformXZ();
    Engine::Transform& mainY = *main->TransformY();
    mainXZ.SetPosition(startPosition);
    mainY.SetPosition(startPosition);
    const glm::vec3 split = SplitPoint(startPosition, targetPosition, _mainProjectileEndPositionRatio, _maxArcHight);
    if (Engine::GameObject* end = main->EndProjectileLifeTimeEffect()) {
        end->GetTransform().SetPosition(split);
        const glm::vec3 toTarget = targetPosition - split;
        // Normalizing a zero vector gives no usable direction, so the rotation stays as it was
        // when the burst point meets the target.
        if (glm::length(toTarget) > 1e-6f) end->GetTransform().SetRotation(Engine::Transform::LookRotation(glm::normalize(toTarget)));
    }
    // With duration 2 and ratio 0.5 the burst comes at 1 s, leaving 1 s for the fall; an end time
    // deviation of 0.1 lands bomblets between 1.9 and 2.1 s.
    const float t1 = _mainProjectileEndPositionRatio * duration;
    const float r = duration - t1;

    StartRoutine(ImpactLater(main, targetPosition, t1, 1));

    // Horizontal and vertical motion run on separate transforms, so each can have its own ease;
    // together they draw the arc.
    _sequence.Append(Engine::TransformTweens::Move(mainXZ, glm::vec3(split.x, startPosition.y, split.z), t1)
                         .SetEase(Engine::Ease::Linear));
    _sequence.Join(MoveWorldY(mainY, split.y, t1).SetEase(Engine::Ease::OutSine).OnComplete([this] {
        ArtilleryEffectData* mainNow = _mainProjectile;
        if (!mainNow) return;
        mainNow->SetProjectileVisualsActive(false);
        if (Engine::GameObject* end = mainNow->EndProjectileLifeTimeEffect()) end->SetActive(true);
        for (ArtilleryEffectData* bomblet : _clusterBombs)
            if (bomblet) bomblet->SetProjectileVisualsActive(true);
    }));

    for (ArtilleryEffectData* bomblet : _clusterBombs) {
        if (!bomblet || !bomblet->TransformXZ() || !bomblet->TransformY()) continue;
        const float g = GlobalRandom::Range(1.0f - _bombletEndTimeDeviationPercent, 1.0f + _bombletEndTimeDeviationPercent);
        const float d = g * r;
        Engine::Transform& xz = *bomblet->TransformXZ();
        Engine::Transform& y = *bomblet->TransformY();
        // The horizontal part is placed before the vertical one, since moving a parent would carry
        // an already placed child away.
        xz.SetPosition(glm::vec3(split.x, 0.0f, split.z));
        y.SetPosition(split);
        StartRoutine(ImpactLater(bomblet, split, t1 + d, _playImpactEffectsEveryX));
        const glm::vec3 spot = bomblet->TargetPosition;
        _sequence.Insert(t1, Engine::TransformTweens::Move(xz, glm::vec3(spot.x, 0.0f, spot.z), d).SetEase(Engine::Ease::Linear));
        Engine::Tween fall = MoveWorldY(y, spot.y, d);
        if (_clusterCurveY) fall.SetEase(_clusterCurveY);
        fall.OnComplete([bomblet] {
            if (Engine::GameObject* end = bomblet->EndProjectileLifeTimeEffect()) end->SetActive(true);
            bomblet->SetProjectileVisualsActive(false);
        });
        _sequence.Insert(t1, fall);
    }
}

Engine::Routine ClusterArtilleryEffect::ImpactLater(const ArtilleryEffectData* projectile, glm::vec3 position, float delay,
                                                    int everyX) {
    // The arguments outlive the call only as copies, which is why the position is taken by value.
    co_await Engine::WaitForSeconds{delay};
    ++_impactCounter;
    // Skipped impacts are counted too: with everyX 4, counts 4 and 8 play. Zero or less mutes the
    // impact and avoids a division by zero.
    if (everyX <= 0 || _impactCounter % everyX != 0) co_return;
    ++_playedImpacts;
    PlayArtilleryImpact(projectile->BombletEndEffectClip(), projectile->CameraShakType(), position, _shakeCameraOnExplision);
}

// The tween callbacks hold this component and raw bomblet pointers, so the sequence must not
// outlive it.
void ClusterArtilleryEffect::OnDestroy() { _sequence.Kill(); }

}  // namespace Ruvo::Effects
