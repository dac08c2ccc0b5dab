/*
 * Carries one character's weapon visuals and sounds from content to the game data.
 * RuvanData::ApplyWeaponClientAssets reads them through the accessors and passes them to the
 * weapon in three groups: the weapon as a whole, the regular attack and the super attack.
 */
#pragma once
// A character's weapon assets in content; files them on the character when it starts.
#include <string>

#include "backend/codec/JsonRecord.h"
#include "engine/core/Object.h"

namespace Ruvo::Data {

class WeaponDataLoader : public Engine::Component {
public:
    // ApplyWeaponClientAssets does not compare this id with the character it fills, so its caller
    // must pick the right one.
    std::string _ruvanId;
    std::string _model;
    // These go to the weapon as a whole, the super shot's sounds included, and not to the single
    // attacks.
    std::string _regularShotSfx, _emptyClipSfx, _reloadSfx, _superShotSfx, _onHitWallSfx, _onSuperShotHitWallSfx,
        _onRegularBounceSfx, _onSuperBounceSfx;
    // Passed on as a plain number with the regular attack's assets; 0 stands until another value
    // is set.
    int _regularAttackCameraShakeType = 0;
    bool _regularDetachEffectFromLogic = false;
    // Templates and bounce effects come in a friendly and a hostile version; both are handed to
    // the weapon, and no choice between them is made here.
    std::string _regularFriendlyTemplate, _regularHostileTemplate, _regularFriendlyBounceEffect,
        _regularHostileBounceEffect;
    // Mirrors the regular set field by field, since both sets are passed to the weapon through the
    // same call; a new attack asset needs a field in each.
    int _superAttackCameraShakeType = 0;
    bool _superDetachEffectFromLogic = false;
    std::string _superFriendlyTemplate, _superHostileTemplate, _superFriendlyBounceEffect, _superHostileBounceEffect;

    // The text accessors return references into this component, so they hold only as long as it
    // lives.
    const std::string& RuvanId() const { return _ruvanId; }
    const std::string& Model() const { return _model; }
    const std::string& RegularShotSfx() const { return _regularShotSfx; }
    const std::string& EmptyClipSfx() const { return _emptyClipSfx; }
    const std::string& ReloadSfx() const { return _reloadSfx; }
    const std::string& SuperShotSfx() const { return _superShotSfx; }
    const std::string& OnHitWallSfx() const { return _onHitWallSfx; }
    const std::string& OnSuperShotHitWallSfx() const { return _onSuperShotHitWallSfx; }
    const std::string& OnRegularBounceSfx() const { return _onRegularBounceSfx; }
    const std::string& OnSuperBounceSfx() const { return _onSuperBounceSfx; }
    int RegularAttackCameraShakeType() const { return _regularAttackCameraShakeType; }
    bool RegularDetachEffectFromLogic() const { return _regularDetachEffectFromLogic; }
    const std::string& RegularFriendlyTemplate() const { return _regularFriendlyTemplate; }
    const std::string& RegularHostileTemplate() const { return _regularHostileTemplate; }
    const std::string& RegularFriendlyBounceEffect() const { return _regularFriendlyBounceEffect; }
    const std::string& RegularHostileBounceEffect() const { return _regularHostileBounceEffect; }
    int SuperAttackCameraShakeType() const { return _superAttackCameraShakeType; }
    bool SuperDetachEffectFromLogic() const { return _superDetachEffectFromLogic; }
    const std::string& SuperFriendlyTemplate() const { return _superFriendlyTemplate; }
    const std::string& SuperHostileTemplate() const { return _superHostileTemplate; }
    const std::string& SuperFriendlyBounceEffect() const { return _superFriendlyBounceEffect; }
    const std::string& SuperHostileBounceEffect() const { return _superHostileBounceEffect; }

    // Moves under the game data's object and files the weapon assets.
    void Start() override;

public:
    // Names every data member above; a new field has to be added here as well to be part of the
    // record.
    QUINDLE_FIELDS(WeaponDataLoader, _ruvanId, _model, _regularShotSfx, _emptyClipSfx, _reloadSfx, _superShotSfx,
                   _onHitWallSfx, _onSuperShotHitWallSfx, _onRegularBounceSfx, _onSuperBounceSfx,
                   _regularAttackCameraShakeType, _regularDetachEffectFromLogic, _regularFriendlyTemplate,
                   _regularHostileTemplate, _regularFriendlyBounceEffect, _regularHostileBounceEffect,
                   _superAttackCameraShakeType, _superDetachEffectFromLogic, _superFriendlyTemplate,
                   _superHostileTemplate, _superFriendlyBounceEffect, _superHostileBounceEffect)
};

}  // namespace Ruvo::Data
