/*
 * Fills a character in stages that build on each other. ApplyBackendRuvanData copies the row,
 * including the two attack ids, and ApplyBackendAttacksData uses those ids to build the weapon.
 * The two client steps then hand visuals to the character and to the weapon and raise one flag
 * each; both flags together make IsClientVisualAssetsLoaded true. The weapon must exist before its
 * assets are applied, because they are kept on the weapon and not here.
 */
#include "match/core/data/RuvanData.h"

#include "match/core/data/BackendAttacksDataStore.h"
#include "match/core/data/WeaponDataLoader.h"

namespace Ruvo::Data {

int RuvanData::GetRarityValue(const std::string& rarity) {
    if (rarity == "common") return 0;
    if (rarity == "rare") return 1;
    if (rarity == "legendary") return 2;
    // An unknown or empty text counts as common, so "Rare" with a capital also gives 0.
    return 0;
}

void RuvanData::ApplyBackendRuvanData(const BackendRuvanData& data, bool isNpc) {
    _RuvanId = data.ruvan_id;
    _ObsoleteIndex = data.obsolete_index;
    _IsEnabled = data.is_enabled;
    _IsNPC = isNpc;
    _DisplayName = data.display_name;
    _ColliderRadius = data.collider_radius;
    // A colour text that does not parse leaves the reveal theme white.
    _RuvanRevealThemeColor = Engine::ParseHtmlColor(data.reveal_color).value_or(Engine::Colors::White);
    _MoveSpeed = data.move_speed;
    _MaxHealth = data.max_health;
    _ClipSize = data.clip_size;
    _ReloadTime = data.reload_time;
    _RecoveryHpPerTick = data.recovery_hp_per_tick;
    _RecoveryTickDuration = data.recovery_tick_duration;
    _RecoveryDelay = data.recovery_delay;
    _SortOrder = data.sort_order;
    _Rarity = GetRarityValue(data.rarity);
    _Description = data.description;
    _StayHiddenWhenAttackingInGrass = data.stay_hidden_when_attacking_in_grass;
    _RegularAttackId = data.regular_attack_id;
    _SuperAttackId = data.super_attack_id;
    _SuperChargeRateFromTakingDamage = data.super_charge_rate_from_taking_damage;
    _SuperChargeAddonPerSec = data.super_charge_addon_per_sec;
}

void RuvanData::ApplyBackendAttacksData() {
    // A second call keeps the existing weapon and its assets, even when the attack ids have
    // changed since.
    if (_Weapon) return;
    // Called only for the error a missing row raises; standing first, they leave _Weapon empty on
    // failure, so a later call can try again.
    BackendAttacksDataStore::GetAttackData(_RegularAttackId);
    BackendAttacksDataStore::GetAttackData(_SuperAttackId);
    if (!WeaponFactoryFunction()) return;
    auto weapon = WeaponFactoryFunction()();
    _Weapon = weapon;
    weapon->Initialize(_RegularAttackId, _SuperAttackId);
}

void RuvanData::ApplyRuvanClientAssets(std::string fullBodyPortrait, std::string fullModelPreview,
                                       std::string avatarImage, std::string iconImage, std::string characterModel,
                                       std::string menuPreviewModel) {
    _FullBodyPortrait = std::move(fullBodyPortrait);
    _FullModelPreview = std::move(fullModelPreview);
    _AvatarImage = std::move(avatarImage);
    _RuvanIconImage = std::move(iconImage);
    _CharacterModel = std::move(characterModel);
    _MenuPreviewModel = std::move(menuPreviewModel);
    _ruvanAssetsLoaded = true;
}

void RuvanData::ApplyWeaponClientAssets(const WeaponDataLoader& data) {
    // Without a weapon there is nothing to hand over, and the character still counts as loaded.
    if (_Weapon) {
        // Filled by position: the super shot's wall sound comes last, after both bounce sounds,
        // unlike the field order in WeaponDataLoader.
        _Weapon->SetWeaponClientAssets({data.Model(), data.RegularShotSfx(), data.EmptyClipSfx(), data.ReloadSfx(),
                                        data.SuperShotSfx(), data.OnHitWallSfx(), data.OnRegularBounceSfx(),
                                        data.OnSuperBounceSfx(), data.OnSuperShotHitWallSfx()});
        // The first argument picks the attack: false is the regular one, true the super one.
        _Weapon->SetAttackClientAssets(
            false, {data.RegularFriendlyTemplate(), data.RegularHostileTemplate(), data.RegularFriendlyBounceEffect(),
                    data.RegularHostileBounceEffect(), data.RegularAttackCameraShakeType(),
                    data.RegularDetachEffectFromLogic()});
        _Weapon->SetAttackClientAssets(true, {data.SuperFriendlyTemplate(), data.SuperHostileTemplate(),
                                              data.SuperFriendlyBounceEffect(), data.SuperHostileBounceEffect(),
                                              data.SuperAttackCameraShakeType(), data.SuperDetachEffectFromLogic()});
    }
    _weaponAssetsLoaded = true;
}

}  // namespace Ruvo::Data
