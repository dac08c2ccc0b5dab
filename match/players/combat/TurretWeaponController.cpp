/*
 * Makes a turret pick targets and fire by itself on the authority. On each Update the base class
 * advances the reload and then calls UpdateExtension, which keeps or searches a target, predicts
 * where it will be and passes that point to AuthorityAttack. Team, position and life are read from
 * the territory controller each time, so a new holder's team counts from the next check on. The
 * one-shot clip sets the rhythm: after a shot, nothing more is fired until the base has reloaded
 * it.
 */
#include "match/players/combat/TurretWeaponController.h"

#include <glm/geometric.hpp>

#include "contracts/match/IMatchManagerPlayers.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "match/core/MatchService.h"
#include "match/core/RuvoLayerMaskSettings.h"
#include "match/players/MatchRules.h"
#include "match/players/Player.h"
#include "match/players/PlayerController.h"
#include "match/players/ProjectileData.h"
#include "match/players/WeaponData.h"
#include "match/players/aiming/AimingPredictionUtils.h"
#include "match/players/aiming/PlayerSearchingUtils.h"
#include "match/players/combat/IDamageReceiver.h"
#include "match/players/combat/NetworkClock.h"
#include "match/core/MatchClock.h"

namespace Ruvo::Match {

void TurretWeaponController::Start() {
    if (!_terrotoryController) Engine::Log::Error("Must set territory controller");
    // Without weapon data _regularProjectileData stays null, and UpdateExtension then never
    // searches or fires.
    if (!_turretWeaponData) {
        Engine::Log::Error("Must set weapon data");
        return;
    }
    Initialize(_turretWeaponData, TURRET_CLIP_SIZE, TURRET_RELOAD_TIME);
    _regularProjectileData = &_turretWeaponData->GetRegularProjectileData();
}

bool TurretWeaponController::IsAlive() const { return _terrotoryController && _terrotoryController->HP() > 0; }

glm::vec3 TurretWeaponController::Position() const {
    return _terrotoryController ? _terrotoryController->Position() : GetTransform().Position();
}

int TurretWeaponController::TeamId() const { return _terrotoryController ? _terrotoryController->TeamId() : -1; }

glm::vec3 TurretWeaponController::BulletSpawnPosition(const glm::quat& aimRotation) const {
    return Position() + aimRotation * glm::vec3(0.0f, 1.0f, 0.0f);
}

glm::vec3 TurretWeaponController::ArtillerySpawnPosition(const glm::quat& aimRotation) const {
    return Position() + aimRotation * glm::vec3(0.0f, 1.0f, 1.0f);
}

// Needs _regularProjectileData, which UpdateExtension has checked before calling. Team is compared
// again each time because the territory may have changed hands since the target was chosen.
bool TurretWeaponController::IsTargetStillValid(Player& target) const {
    if (!target.IsAlive() || target.TeamId() == TeamId()) return false;
    if (glm::length(target.Position() - Position()) > _regularProjectileData->Distance()) return false;
    // In sight at the projectile's radius, against what blocks vision.
    const glm::vec3 d = target.Position() - Position();
    const float length = glm::length(d);
    // A target at the turret's own position has no direction to cast along, and dividing by this
    // length would give NaN.
    if (length < 1e-6f) return true;
    const auto* masks = MatchService::LayerMaskSettings();
    const uint32_t mask = masks ? masks->GetMask(Core::RuvoLayerMaskType::VisionBlockers) : 0u;
    return !Engine::Physics::PhysicsWorld::SphereCast(Position(), _regularProjectileData->Volume(), d / length, length, mask);
}

void TurretWeaponController::UpdateExtension() {
    auto* manager = MatchRules::Manager();
    const bool fighting = MatchService::EnvironmentHasAuthority() && manager && manager->MatchFightingEnabled();
    // Team -1 means nobody holds the territory, so there are no enemies to choose.
    if (!fighting || !_regularProjectileData || TeamId() == -1 || AuthorityAndClientIsFiring() || ShotsLeft() <= 0) return;
    const float now = MatchClock::NowSingle();
    if (now < _nextTargetPlayerSetTime) return;

    // A valid target is kept even when another enemy comes closer. A lost one is replaced in this
    // same update, without waiting for the delay.
    if (Player* target = _targetPlayer.Get(); target && !IsTargetStillValid(*target)) _targetPlayer = {};
    if (!_targetPlayer.Get()) {
        PlayerRangeSearchProperties search;
        search.SearchPosition = Position();
        search.MaxSearchDistance = _regularProjectileData->Distance();
        search.IncludeInvulnerable = false;
        search.IgnoreInvisible = true;  // no searching player: players hidden from others count
        search.CheckLineOfSight = true;
        search.LineOfSightSphereRadius = _regularProjectileData->Volume();
        search.TeamId = TeamId();
        const int found = PlayerSearchingUtils::GetEnemiesInRangeNonAlloc(search, _preallocatedPlayerSearchArray, true);
        // The array is shared by all turrets and overwritten by the next search, so the chosen
        // player is put into this turret's own handle at once.
        if (found > 0) _targetPlayer = Engine::Handle<Player>(_preallocatedPlayerSearchArray[0]);
    }
    Player* target = _targetPlayer.Get();
    if (!target) {
        // Only a fruitless search sets the delay, which limits an idle turret to about one search
        // per second.
        _nextTargetPlayerSetTime = now + TARGET_PLAYER_SET_DELAY;
        return;
    }
    const glm::vec3 velocity = target->GetPlayerController() ? target->GetPlayerController()->Velocity() : glm::vec3(0.0f);
    // Aims where the projectile should meet the moving target. A target without a controller is
    // treated as standing still.
    const glm::vec3 aim = AimingPredictionUtils::GetPredictedHitPositionOnTarget(
        MissAimDeviationType::None, AimingPredictionUtils::PREDICTION_LOOP_LIMIT, Position(), target->Position(),
        velocity, _regularProjectileData->SpeedWithMatchMultiplier(), 0.0f);
    // Stamped with the current server time, as no request travelled here, so practically no credit
    // shortens the reload.
    AuthorityAttack(_terrotoryController, aim, false, static_cast<float>(NetworkClock::ServerTime()));
}

}  // namespace Ruvo::Match
