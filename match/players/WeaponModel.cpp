/*
 * Looks up the flash's particle system once in Awake; ShowMuzzleFlash then activates the flash
 * object before playing it.
 */
#include "match/players/WeaponModel.h"

#include "engine/render/ParticleSystem.h"

namespace Ruvo::Match {

void WeaponModel::Awake() {
    if (_muzzleFlashSceneObject) _particleSystem = _muzzleFlashSceneObject->GetComponent<Engine::ParticleSystem>();
}

void WeaponModel::ShowMuzzleFlash() {
    if (_muzzleFlashSceneObject) _muzzleFlashSceneObject->SetActive(true);
    if (_particleSystem) _particleSystem->Play();
}

}  // namespace Ruvo::Match
