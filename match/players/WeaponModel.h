#pragma once
// The component on a weapon's visual template: shows the muzzle flash.
#include "engine/core/Object.h"

namespace Engine {
class ParticleSystem;
}

namespace Ruvo::Match {

class WeaponModel : public Engine::Component {
public:
    enum class WeaponType { OneHand = 0, Shotgun = 1, SemiAutomat = 2, Sniper = 3, RocketLauncher = 4 };

    // Template values.
    Engine::GameObject* _muzzleFlashSceneObject = nullptr;
    float _muzzleFlashDuration = 0.3f;
    WeaponType _weaponType = WeaponType::OneHand;

    void Awake() override;
    // Activates the flash object and plays its particle system, each only if there is one.
    void ShowMuzzleFlash();

    Engine::GameObject* MuzzleFlashSceneObject() const { return _muzzleFlashSceneObject; }
    Engine::ParticleSystem* MuzzleFlashParticleSystem() const { return _particleSystem; }
    WeaponType Type() const { return _weaponType; }

private:
    Engine::ParticleSystem* _particleSystem = nullptr;
};

}  // namespace Ruvo::Match
