#pragma once
// One projectile of an artillery effect: its two moving parts (horizontal and vertical), its
// visuals and trails, its start and end effects, its impact sound and camera shake. Trails
// linger for a while after their projectile disappears.
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"
#include "match/players/ProjectileData.h"

namespace Ruvo::Effects {

class ArtilleryEffectData : public Engine::Component {
public:
    Engine::Transform* _transformXZ = nullptr;
    Engine::Transform* _transformY = nullptr;
    Engine::GameObject* _bombletStartEffect = nullptr;  // optional
    Engine::GameObject* _bombletEndEffect = nullptr;
    std::vector<Engine::GameObject*> _projectileGraphics;
    std::vector<Engine::GameObject*> _projectileTrailGraphics;
    Engine::Audio::AudioClipPtr _bombletEndEffectClip;  // optional
    Match::CameraShakeType _cameraShakType = Match::CameraShakeType::None;
    float _disableTrailDelay = 3.0f;
    glm::vec3 TargetPosition{0.0f};

    Engine::Transform* TransformXZ() const { return _transformXZ; }
    Engine::Transform* TransformY() const { return _transformY; }
    Engine::GameObject* EndProjectileLifeTimeEffect() const { return _bombletEndEffect; }
    Engine::GameObject* StartProjectileEffect() const { return _bombletStartEffect; }
    const Engine::Audio::AudioClipPtr& BombletEndEffectClip() const { return _bombletEndEffectClip; }
    Match::CameraShakeType CameraShakType() const { return _cameraShakType; }
    bool TrailSwitchOffPending() const { return _disableTrailRoutine.IsRunning(); }

    // The visuals, then the trails.
    void SetProjectileVisualsActive(bool isActive);
    // On at once (a pending switch-off is dropped); off after _disableTrailDelay seconds.
    void SetProjectileTrailVisualsActive(bool isActive);
    static void SetSceneObjectArrayActive(const std::vector<Engine::GameObject*>& objects, bool isEnabled);

private:
    Engine::Routine DisableTrailsLater();
    Engine::RoutineHandle _disableTrailRoutine;
};

// A tween of the transform's world height (targets the transform).
Engine::Tween MoveWorldY(Engine::Transform& transform, float endY, float duration);

// Plays an impact when its delay has passed: the clip at the position (a low-priority positional
// sound) and, with shakeCamera, the match camera's shake of that type.
void PlayArtilleryImpact(const Engine::Audio::AudioClipPtr& clip, Match::CameraShakeType shake, const glm::vec3& position,
                         bool shakeCamera);

}  // namespace Ruvo::Effects
