#pragma once
// The character's visual model under a player entity (CharacterModel), as the player's
// animator and fire input drive it. The account subsystem's model implements it.
#include <string>

namespace Ruvo::Match {

enum class CharacterVisibilityType {
    CompletelyHidden = 0, CompletelyVisible = 1, TransparentWithOutline = 2, TransparentWithoutOutline = 3
};

class ICharacterModel {
public:
    virtual ~ICharacterModel() = default;
    virtual void SetSpeed(float speed) = 0;
    virtual void SetVisibility(CharacterVisibilityType type) = 0;
    virtual bool IsCharacterVisible() const = 0;
    virtual void HitEffect() = 0;
    virtual void InstantiateWeaponModel(const std::string& weaponModel) = 0;
    virtual void ActivateShootingAnimation(float localRotationY, float shootingDuration, bool isSupershot,
                                           bool showMuzzleFlash) = 0;
    virtual void ActivateReloadAnimation() = 0;
};

}  // namespace Ruvo::Match
