/*
 * Decides whether a shot from a player can reach a position, and builds on that to pick an enemy
 * for a bot to attack. Both overloads of CanPlayerFireAtPosition end in the one over
 * BotProjectileInfo, which predicts the hit point, then tests range, then line of sight.
 * GetAttackOptions tries the best target first, then the closest enemy for the super shot, then
 * the closest for the regular shot. Nothing is kept between calls.
 */
#include "match/players/aiming/PlayerTargetSearching.h"

#include <glm/geometric.hpp>

#include "contracts/bots/BotContracts.h"
#include "foundation/game/scene/TargetSearchingUtils.h"
#include "match/players/MatchRules.h"
#include "match/players/Player.h"
#include "match/players/PlayerController.h"
#include "match/players/PlayerParts.h"
#include "match/players/PlayerPositionManager.h"
#include "match/players/WeaponData.h"
#include "match/players/aiming/AimingPredictionUtils.h"

namespace Ruvo::Match {

namespace {
// Puts both ends of a shot at one height, so the distance measured is horizontal and a difference
// in ground level does not count.
glm::vec3 AtSearchHeight(const glm::vec3& p) { return {p.x, Utils::TargetSearchingUtils::SEARCH_Y_POSITION, p.z}; }
}  // namespace

bool PlayerTargetSearching::CanPlayerFireAtPosition(const Player& player, const glm::vec3& targetPosition,
                                                    const glm::vec3& targetVelocity, const ProjectileData& projectile,
                                                    std::span<const Engine::Transform* const> targetTransforms) {
    BotProjectileInfo info;
    info.Distance = projectile.Distance();
    // Copied unscaled; the other overload multiplies it by the match speed, and doing so here too
    // would apply the factor twice.
    info.Speed = projectile.Speed();
    info.Volume = projectile.Volume();
    info.IsArtillery = projectile.IsArtillery();
    info.RequiresLOS = projectile.RequiresLOS();
    return CanPlayerFireAtPosition(player, targetPosition, targetVelocity, info, targetTransforms);
}

bool PlayerTargetSearching::CanPlayerFireAtPosition(const Player& player, const glm::vec3& targetPosition,
                                                    const glm::vec3& targetVelocity, const BotProjectileInfo& projectile,
                                                    std::span<const Engine::Transform* const> targetTransforms) {
    const glm::vec3 from = AtSearchHeight(player.Position());
    glm::vec3 to = AtSearchHeight(targetPosition);
    // A moving target is replaced by its predicted hit position, and the tests below use that
    // point. The speed is scaled to the match: 10 with a multiplier of 1.5 predicts with 15. A
    // target at rest skips the prediction.
    if (targetVelocity != glm::vec3(0.0f))
        to = AimingPredictionUtils::GetPredictedHitPositionOnTarget(
            MissAimDeviationType::None, AimingPredictionUtils::PREDICTION_LOOP_LIMIT, from, to, targetVelocity,
            projectile.Speed * MatchRules::MatchSpeedMultiplier(), 0.0f);
    // A distance equal to the range still passes. With range 10, a target now 8 away whose
    // predicted point is 11 away is refused.
    if (glm::distance(to, from) > projectile.Distance) return false;
    if (!projectile.RequiresLOS) return true;
    return !Utils::TargetSearchingUtils::IsLOSToTargetBlocked(from, to, projectile.Volume, targetTransforms);
}

PlayerTargetSearching::AttackOptionsData PlayerTargetSearching::GetAttackOptions(Player& attacker) {
    IPlayerWeaponController* weapon = attacker.WeaponController();
    const WeaponData* data = attacker.Weapon();
    const bool a = weapon && weapon->CanFireRegularShot();
    const bool b = weapon && weapon->CanFireSuperShot();
    // A missing weapon controller makes both flags false, so it ends here too. The data check must
    // stay ahead of the two references taken from it below.
    if ((!a && !b) || !data) return EmptyTargetData;
    const ProjectileData& regular = data->GetRegularProjectileData();
    const ProjectileData& super = data->GetSuperShotProjectileData();
    IPlayerTargetsManager* targets = attacker.TargetsManager();

    // An enemy without a controller is treated as standing still, so it is tested at the given
    // position without prediction.
    auto canHit = [&](Player& enemy, const glm::vec3& at, const ProjectileData& projectile) {
        const Engine::Transform* own[] = {&enemy.GetTransform()};
        const glm::vec3 velocity = enemy.GetPlayerController() ? enemy.GetPlayerController()->Velocity() : glm::vec3(0.0f);
        return CanPlayerFireAtPosition(attacker, at, velocity, projectile, own);
    };
    // Aims at where the attacker's team is estimated to place the enemy; the real position is used
    // only if the enemy has no position manager.
    auto estimate = [&](Player& enemy) {
        return enemy.PositionManager() ? enemy.PositionManager()->AuthorityGetEstimatedPosition(attacker.TeamId())
                                       : enemy.Position();
    };
    // The flags tell which shots the weapon can fire, not which one passed the test: if both are
    // ready and only the super reaches, both are still true.
    auto answer = [&](Player& enemy, const glm::vec3& at) { return AttackOptionsData{&enemy, at, a, b}; };
    // The targets store answers in the bots' view; every bot player of a match is an entity.
    auto entity = [](IBotPlayer* player) { return dynamic_cast<Player*>(player); };

    // One ready shot that reaches is enough. If neither does, the search goes on to the closest
    // enemies.
    if (Player* best = targets ? entity(targets->BestEnemyTarget()) : nullptr) {
        const glm::vec3 at = estimate(*best);
        if ((a && canHit(*best, at, regular)) || (b && canHit(*best, at, super))) return answer(*best, at);
    }
    if (b) {
        // The closest enemy is asked for separately for each projectile, because the super and the
        // regular shot may differ in needing line of sight. A super that misses falls through to
        // the regular shot.
        if (Player* enemy = targets ? entity(targets->GetClosestEnemyInAttackRange(super.RequiresLOS())) : nullptr) {
            const glm::vec3 at = estimate(*enemy);
            if (canHit(*enemy, at, super)) return answer(*enemy, at);
        }
    }
    if (a) {
        Player* enemy = targets ? entity(targets->GetClosestEnemyInAttackRange(regular.RequiresLOS())) : nullptr;
        if (!enemy) return EmptyTargetData;
        const glm::vec3 at = estimate(*enemy);
        if (canHit(*enemy, at, regular)) return answer(*enemy, at);
    }
    return EmptyTargetData;
}

}  // namespace Ruvo::Match
