/*
 * Builds one player's look on a client and feeds it with attacks and HP changes. SetWeapon starts
 * it: it subscribes to the replicated HP first and then creates the model once. From then on each
 * HP change goes through ReplicatedHpChanged, which adds the camera test, into HpChanged, which
 * compares it with _lastHp. Work on the model is skipped while _characterModel is null, so a
 * player without one still plays attack sounds and keeps its HP up to date. The spawn points need
 * only the transform and the aim.
 */
#include "match/players/PlayerAnimator.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "contracts/account/IRuvanSkinsManager.h"
#include "contracts/matchclient/IMatchCameraManager.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "match/core/MatchService.h"
#include "match/core/data/RuvanData.h"
#include "match/players/Player.h"
#include "match/players/PlayerSounds.h"
#include "match/players/ProjectileData.h"
#include "match/players/WeaponData.h"

namespace Ruvo::Match {

// The first matching rule wins. Death hides even the local player. The local player never matches
// the second rule, so in grass it is drawn transparent instead of fully visible. A remote player
// with IsVisible false is CompletelyVisible outside grass; inside it, LocalClientSeesAnyway
// decides about the outline.
CharacterVisibilityType PlayerAnimator::ChooseVisibility(const VisibilityInputs& in) {
    if (in.IsHiddenDueToDeath) return CharacterVisibilityType::CompletelyHidden;
    if (in.IsVisible && !in.IsLocalPlayer) return CharacterVisibilityType::CompletelyVisible;
    if (!in.IsInsideGrass) return CharacterVisibilityType::CompletelyVisible;
    return in.LocalClientSeesAnyway ? CharacterVisibilityType::TransparentWithOutline
                                    : CharacterVisibilityType::TransparentWithoutOutline;
}

bool PlayerAnimator::LocalClientSeesAnyway(bool isFriendly, bool isInsideGrass, bool localPlayerAlive, float distance,
                                           float grassVisibilityDistance, bool followedByCamera) {
    if (isFriendly) return true;
    // The comparison is strict: with a visibility distance of 3, a player at exactly 3 is not seen
    // by this rule.
    if (isInsideGrass && localPlayerAlive && distance < grassVisibilityDistance) return true;
    return followedByCamera;
}

glm::vec3 PlayerAnimator::BulletSpawnPosition(const glm::quat& aimRotation) const {
    return GetTransform().Position() + aimRotation * BULLET_LOCAL_SPAWN_POINT;
}

// The offset turns with the aim, not with the object's own rotation. It reaches 1 unit forward, so
// a yaw of 90 degrees moves the point from (0, 1, 1) to (1, 1, 0) relative to the player, while
// the bullet's offset on the y axis is unchanged by yaw.
glm::vec3 PlayerAnimator::ArtillerySpawnPosition(const glm::quat& aimRotation) const {
    return GetTransform().Position() + aimRotation * ARTILLERY_LOCAL_SPAWN_POINT;
}

void PlayerAnimator::SetWeapon(const WeaponData* weapon, const ::Ruvo::Data::RuvanData& character) {
    _weapon = weapon;
    // Comes before the early returns, so HP is followed even when no model can be created.
    FollowReplicatedHp();
    // A later call replaces the weapon data but keeps the existing model and the weapon model in
    // its hand.
    if (!MatchService::EnvironmentHasClient() || _characterModel) return;
    IRuvanSkinsManager* skins = IRuvanSkinsManager::Instance();
    const std::string skin = skins ? skins->GetMatchSkinIdByPlayerId(_player ? _player->Id() : 0) : std::string();
    // A non-empty skin can only come from a non-null manager, which is why skins is used without a
    // check here and for the weapon below.
    std::string modelName = skin.empty() ? std::string() : skins->GetMatchRuvan(skin);
    if (modelName.empty()) modelName = character.CharacterModel();
    if (modelName.empty()) return;
    if (!Engine::SceneManager::HasTemplate(modelName)) {
        Engine::Log::Warning("No character model template " + modelName + ": the player is shown without a model");
        return;
    }
    Engine::GameObject* model = Engine::SceneManager::Instantiate(modelName, &GetGameObject());
    ICharacterModel* characterModel = model->GetComponentInChildren<ICharacterModel>(true);
    if (!characterModel) {
        Engine::Log::Error("The character model template " + modelName + " has no character model");
        // The instance is already a child of the player. Left in place it would stay there, and
        // the next SetWeapon would add another, because _characterModel is still null.
        Engine::Destroy(model);
        return;
    }
    _characterModel = characterModel;
    std::string weaponName = skin.empty() ? std::string() : skins->GetMatchWeapon(skin);
    if (weaponName.empty() && weapon) weaponName = weapon->ClientAssets().Model;
    if (!weaponName.empty()) _characterModel->InstantiateWeaponModel(weaponName);
}

void PlayerAnimator::HandlePlayerAttackAnimation(const glm::vec3& aimPosition, bool isSuperShot) {
    if (!_player || !_player->Weapon()) return;
    const auto type = isSuperShot ? PlayerSounds::SoundType::AttackSuper : PlayerSounds::SoundType::AttackRegular;
    PlayerSounds::PlayPositional(PlayerSounds::Clip(_player->Id(), _player->Weapon(), type), GetTransform().Position(),
                                 MatchService::IsLocalPlayer(_player), "HandlePlayerAttackAnimation");
    if (!_characterModel) return;
    glm::vec3 to = aimPosition - _player->Position();
    to.y = 0.0f;
    const glm::vec3 forward = GetTransform().Forward();
    // Both yaws are measured from +z toward +x, so their difference can leave the range of -180 to
    // 180. A target at 170 degrees with the player facing -170 gives 340, which the loops bring to
    // -20, the short way round.
    float angle = glm::degrees(std::atan2(to.x, to.z) - std::atan2(forward.x, forward.z));
    while (angle > 180.0f) angle -= 360.0f;
    while (angle < -180.0f) angle += 360.0f;
    _characterModel->ActivateShootingAnimation(angle, _player->Weapon()->GetProjectileData(isSuperShot).ShootingDuration(),
                                               isSuperShot, true);
}

void PlayerAnimator::ClientHidePlayerWhenKilled() {
    if (MatchService::EnvironmentIsAuthorityOnly()) {
        Engine::Log::Error("ClientHidePlayerWhenKilled called by authority, but why?");
        return;
    }
    _isHiddenDueToDeath = true;
}

void PlayerAnimator::ClientShowPlayerWhenRespawned() {
    if (MatchService::EnvironmentIsAuthorityOnly()) {
        Engine::Log::Error("ClientShowPlayerWhenRespawned called by authority, but why?");
        return;
    }
    _isHiddenDueToDeath = false;
}

void PlayerAnimator::FollowReplicatedHp() {
    // A failed condition leaves _followsHp false, so the next SetWeapon tries again; once it is
    // true, no second callback is added.
    if (_followsHp || !_player || !_player->IsAttached() || !MatchService::EnvironmentHasClient()) return;
    _followsHp = true;
    // The state may call back after this component is gone, so the callback holds a handle and
    // checks it instead of capturing this.
    Engine::Handle<PlayerAnimator> self(this);
    _player->State().AddCallback("HP", [self] {
        if (PlayerAnimator* animator = self.Get()) animator->ReplicatedHpChanged();
    });
    // Takes the present HP as the baseline when a match is running. _lastHp starts at 0, so a
    // positive first value counts as a rise and shows no hit.
    ReplicatedHpChanged();
}

void PlayerAnimator::ReplicatedHpChanged() {
    if (!_player || !_player->IsAttached() || !MatchService::IsInMatch()) return;
    const IMatchCameraManager* camera = IMatchCameraManager::Instance();
    HpChanged(_player->State().GetHP(), camera && camera->IsPositionInScreenView(_player->Position()));
}

void PlayerAnimator::HpChanged(int hp, bool inCameraView) {
    // A fall from 100 to 70 in view stores 30 as the damage text. The hit effect plays even when
    // the character is not visible, but the number is then left as it was.
    if (MatchService::EnvironmentHasClient() && inCameraView && hp < _lastHp && _characterModel) {
        if (_characterModel->IsCharacterVisible()) _lastDamageText = _lastHp - hp;
        _characterModel->HitEffect();
    }
    // Also updated for changes out of view, so the next hit in view shows only its own loss.
    _lastHp = hp;
}

}  // namespace Ruvo::Match
