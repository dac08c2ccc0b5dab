#pragma once
// A character's weapon as the character record builds it: the players' weapon data implements
// it and registers its factory with RuvanData (match/core/data/RuvanData.h).
#include <string>

namespace Ruvo::Match {

// The client assets of one weapon, by content name (templates, clips, model).
struct WeaponClientAssets {
    std::string Model;
    std::string RegularShotSfx, EmptyClipSfx, ReloadSfx, SuperShotSfx, OnHitWallSfx, OnRegularBounceSfx,
        OnSuperBounceSfx, OnSuperShotHitWallSfx;
};

// The client assets of one attack (regular or super shot).
struct AttackClientAssets {
    std::string FriendlyTemplate, HostileTemplate, FriendlyBounceEffectTemplate, HostileBounceEffectTemplate;
    int AttackCameraShakeType = 0;
    bool DetachEffectFromLogic = false;
};

class IWeaponData {
public:
    virtual ~IWeaponData() = default;
    // Builds both attacks' projectile parameters from the loaded attack rows; an id that is
    // not loaded raises an error.
    virtual void Initialize(const std::string& regularAttackId, const std::string& superAttackId) = 0;
    virtual void SetWeaponClientAssets(const WeaponClientAssets& assets) = 0;
    virtual void SetAttackClientAssets(bool isSuper, const AttackClientAssets& assets) = 0;
};

}  // namespace Ruvo::Match
