/*
 * Ties the shared weapon logic to one player. The base class runs clip, reload and cooldown and
 * calls the overrides here, which turn its results into sounds, a health recovery reset, the
 * CanFire flag and a damage ratio. Until Bind has supplied the player, the fire checks answer
 * false and the damage ratio stays at 100.
 */
#include "match/players/combat/PlayerWeaponController.h"

#include "match/core/MatchService.h"
#include "match/players/Player.h"
#include "match/players/PlayerLifeManager.h"
#include "match/players/PlayerSounds.h"
#include "match/players/PlayerSuperShotChargeManager.h"
#include "match/players/WeaponData.h"

namespace Ruvo::Match {

// The local cooldown and clip are tested besides CanFire, so a client refuses a second shot
// without waiting for the replicated flag to change.
bool PlayerWeaponController::CanFireRegularShot() const {
    return _player && _player->State().GetCanFire() && !AuthorityAndClientIsFiring() && ShotsLeft() > 0;
}

// Depends on the charge bar alone: an empty clip, a running cooldown or a cleared CanFire does not
// hold back a super shot.
bool PlayerWeaponController::CanFireSuperShot() const {
    auto* charge = _player ? _player->SupershotChargeManager() : nullptr;
    return charge && charge->IsSuperChargebarFull();
}

void PlayerWeaponController::ClientAttackFailed(bool isSuperShot) {
    if (MatchService::EnvironmentIsAuthorityOnly()) return;
    // A regular shot refused while shots remain, for instance during the cooldown, stays silent
    // and is not counted.
    if (isSuperShot || ShotsLeft() > 0) return;
    ++_emptyClipFeedbackCount;
    PlayerSounds::PlayInterface(PlayerSounds::Clip(_player ? _player->Id() : 0, GetWeaponData(), PlayerSounds::SoundType::EmptyClip),
                                "ClientAttackFailed");
}

void PlayerWeaponController::AuthorityAttackPerformed() {
    if (auto* life = _player ? _player->LifeManager() : nullptr) life->ResetHealthRecovery();
}

// The shot sounds where the weapon is, loud (High) for the local player's own shots.
void PlayerWeaponController::ClientAttackPerformed(bool isSuperShot) {
    if (!_player) return;
    const auto type = isSuperShot ? PlayerSounds::SoundType::AttackSuper : PlayerSounds::SoundType::AttackRegular;
    PlayerSounds::PlayPositional(PlayerSounds::Clip(_player->Id(), GetWeaponData(), type), _player->Position(),
                                 MatchService::IsLocalPlayer(_player), "ClientAttackPerformed");
}

// Only the local player hears its own reloads, as an interface sound, and only in a match.
void PlayerWeaponController::ReloadComplete() {
    if (!_player || MatchService::EnvironmentIsAuthorityOnly() || !MatchService::Manager()) return;
    if (!MatchService::IsLocalPlayer(_player)) return;
    PlayerSounds::PlayInterface(PlayerSounds::Clip(_player->Id(), GetWeaponData(), PlayerSounds::SoundType::Reload),
                                "ReloadComplete");
}

void PlayerWeaponController::AuthoritySetCanFire(bool canFire) {
    if (_player) _player->AuthoritySetCanFire(canFire);
}

bool PlayerWeaponController::IsAlive() const { return _player && _player->IsAlive(); }

Engine::Net::NetEntity* PlayerWeaponController::Entity() const { return _player ? _player->Entity() : nullptr; }

IDamageDealer* PlayerWeaponController::DamageDealer() const { return _player; }

// A percentage where 100 leaves damage unchanged. The bonus is added, not multiplied: a player
// ratio of 120 with a bonus of 10 gives 130, so 50 damage becomes 65.
int32_t PlayerWeaponController::GetDamageIncreaseRatio(bool isSuperShot) const {
    if (!_player) return 100;
    const auto& level = _player->AuthorityRuvanLevelEconomy();
    return _player->AuthorityDamageIncreaseRatio() + (isSuperShot ? level.super_bonus_pct : level.damage_bonus_pct);
}

}  // namespace Ruvo::Match
