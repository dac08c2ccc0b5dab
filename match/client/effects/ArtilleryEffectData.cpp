/*
 * Switches a projectile's visuals on and off, trails through a delayed routine, and supplies two
 * free helpers for the vertical tween and the impact's sound and shake. Both trail paths share one
 * routine handle, so at most one switch-off is pending.
 */
#include "match/client/effects/ArtilleryEffectData.h"

#include "contracts/matchclient/IMatchCameraManager.h"
#include "foundation/game/sound/SoundManager.h"

namespace Ruvo::Effects {

void ArtilleryEffectData::SetSceneObjectArrayActive(const std::vector<Engine::GameObject*>& objects, bool isEnabled) {
    for (Engine::GameObject* object : objects)
        if (object) object->SetActive(isEnabled);
}

void ArtilleryEffectData::SetProjectileVisualsActive(bool isActive) {
    SetSceneObjectArrayActive(_projectileGraphics, isActive);
    SetProjectileTrailVisualsActive(isActive);
}

void ArtilleryEffectData::SetProjectileTrailVisualsActive(bool isActive) {
    if (_projectileTrailGraphics.empty()) return;
    if (isActive) {
        // Without this stop, a switch-off begun at 0 s with a 3 s delay would hide trails turned
        // on again at 2 s.
        StopRoutine(_disableTrailRoutine);
        _disableTrailRoutine = {};
        SetSceneObjectArrayActive(_projectileTrailGraphics, true);
        return;
    }
    // A repeated switch-off restarts the delay: calls at 0 s and 2 s hide the trails at 5 s.
    StopRoutine(_disableTrailRoutine);
    _disableTrailRoutine = StartRoutine(DisableTrailsLater());
}

Engine::Routine ArtilleryEffectData::DisableTrailsLater() {
    co_await Engine::WaitForSeconds{_disableTrailDelay};
    SetSceneObjectArrayActive(_projectileTrailGraphics, false);
}

Engine::Tween MoveWorldY(Engine::Transform& transform, float endY, float duration) {
    // The tween's callbacks keep this raw pointer, so the transform has to outlive the tween.
    Engine::Transform* t = &transform;
    return Engine::Tween::To<float>([t] { return t->Position().y; },
                                    [t](const float& value) {
                                        // The position is read again at each step and only y is
                                        // replaced, so x and z can be moved by something else
                                        // meanwhile.
                                        glm::vec3 p = t->Position();
                                        p.y = value;
                                        t->SetPosition(p);
                                    },
                                    endY, duration)
        .SetTarget(t);
}

void PlayArtilleryImpact(const Engine::Audio::AudioClipPtr& clip, Match::CameraShakeType shake, const glm::vec3& position,
                         bool shakeCamera) {
    if (clip) SoundManager::Instance()->PlayEnvironmentSfx(clip, position, SoundManager::PlayPriority::Low);
    if (shake != Match::CameraShakeType::None && shakeCamera)
        if (auto* camera = Match::IMatchCameraManager::Instance()) camera->ShakeCamera(static_cast<int>(shake));
}

}  // namespace Ruvo::Effects
