/*
 * Fills the static callbacks of PlayerSearchHooks with lambdas that turn the bots' types into
 * player entities, run a search over them and copy the answer back into the bots' types. The
 * lambdas capture nothing, so they stay valid after Install returns, and the hooks answer from
 * these searches only once it has run. Output lists are cleared first, so a failed search leaves
 * no earlier results behind.
 */
#include "match/players/aiming/PlayerSearchHooksInstall.h"

#include <array>

#include "contracts/players/PlayerSearchHooks.h"
#include "foundation/game/scene/TargetSearchingUtils.h"
#include "match/players/Player.h"
#include "match/players/aiming/AimingPredictionUtils.h"
#include "match/players/aiming/PlayerSearchingUtils.h"
#include "match/players/aiming/PlayerTargetSearching.h"
#include "match/players/combat/AuthorityAttackOverAreaObject.h"

namespace Ruvo::Match {

namespace {
// Every bot player of a match is a player entity; anything else (a test double) finds nothing.
Player* EntityOf(IBotPlayer* player) { return dynamic_cast<Player*>(player); }
// dynamic_cast turns null into null, so a null pointer and a foreign implementation take the same
// path in the callers.
const Player* EntityOf(const IBotPlayer* player) { return dynamic_cast<const Player*>(player); }

// The initialisation goes by position: the members of AimingCollisionCheckTargetData have to stay
// in the order position, velocity, hit radius, distance limit.
AimingCollisionCheckTargetData BodyOf(const MovingBody& body) {
    return AimingCollisionCheckTargetData{body.Position, body.Velocity, body.HitRadius, body.DistanceLimit};
}
}  // namespace

void PlayerSearchHooksInstall::Install() {
    PlayerSearchHooks::GetEnemiesInRange = [](const BotRangeSearchProperties& s, std::vector<IBotPlayer*>& out) {
        out.clear();
        PlayerRangeSearchProperties p;
        // A searcher that is no entity becomes null here and the search still runs: nobody is
        // skipped as the searcher and the invisibility test is left out, while TeamId goes on
        // filtering.
        p.SearchingPlayer = EntityOf(s.SearchingPlayer);
        p.SearchPosition = s.SearchPosition;
        p.MaxSearchDistance = s.MaxSearchDistance;
        p.IncludeInvulnerable = s.IncludeInvulnerable;
        p.IgnoreInvisible = s.IgnoreInvisible;
        p.CheckLineOfSight = s.CheckLineOfSight;
        p.LineOfSightSphereRadius = s.LineOfSightSphereRadius;
        p.TeamId = s.TeamId;
        // One buffer for the process (main thread only): a bot's search allocates nothing once
        // `out` has grown.
        static std::array<Player*, PlayerSearchingUtils::MAX_PLAYER_SEARCH_ARRAY_SIZE> found{};
        // Only the first `count` entries belong to this search; those behind them may be left from
        // an earlier one. The array's length also caps the answer at 128 enemies.
        const int count = PlayerSearchingUtils::GetEnemiesInRangeNonAlloc(p, found);
        for (int i = 0; i < count; ++i) out.push_back(found[static_cast<size_t>(i)]);
    };
    PlayerSearchHooks::CheckIfHasLineOfSightFromPosition = [](glm::vec3 from, const IBotPlayer& target, float thickness) {
        // A target that is no entity is reported as out of sight.
        const Player* player = EntityOf(&target);
        return player && PlayerSearchingUtils::CheckIfHasLineOfSightFromPosition(from, player->GetTransform(), thickness);
    };
    PlayerSearchHooks::GetPlayersInSurfaceArea = [](const IBotPlayer& searcher, uint32_t surfaceArea, bool enemiesOnly,
                                                    std::vector<IBotPlayer*>& out) {
        out.clear();
        const Player* player = EntityOf(&searcher);
        if (!player) return;
        for (Player* p : PlayerSearchingUtils::GetPlayersInSurfaceArea(*player, surfaceArea, enemiesOnly)) out.push_back(p);
    };
    PlayerSearchHooks::CanPlayerFireAtPosition = [](IBotPlayer& shooter, glm::vec3 targetPosition, glm::vec3 targetVelocity,
                                                    const BotProjectileInfo& projectile, const IBotPlayer* target) {
        const Player* player = EntityOf(&shooter);
        if (!player) return false;
        const Player* targetPlayer = EntityOf(target);
        // With no target entity the search gets an empty span, not a span holding one null
        // pointer. The span points into this stack array, so it is good only for the duration of
        // the call.
        const Engine::Transform* own[] = {targetPlayer ? &targetPlayer->GetTransform() : nullptr};
        const std::span<const Engine::Transform* const> targets =
            targetPlayer ? std::span<const Engine::Transform* const>(own) : std::span<const Engine::Transform* const>();
        // Picks the BotProjectileInfo overload, which applies the match speed multiplier itself;
        // the hook passes the speed on unscaled.
        return PlayerTargetSearching::CanPlayerFireAtPosition(*player, targetPosition, targetVelocity,
                                                              projectile, targets);
    };
    PlayerSearchHooks::GetAttackOptions = [](IBotPlayer& attacker) {
        Player* player = EntityOf(&attacker);
        if (!player) return AttackOptions{};
        const PlayerAttackOptionsData data = PlayerTargetSearching::GetAttackOptions(*player);
        return AttackOptions{data.Enemy, data.EnemyPosition, data.CanFireRegularShot, data.CanFireSuperShot};
    };
    PlayerSearchHooks::IsLOSToTargetBlocked = [](glm::vec3 from, glm::vec3 to, float radius, const Engine::Component* target) {
        // The target may be any component here, so its transform is taken directly, with no cast
        // to a player.
        const Engine::Transform* own[] = {target ? &target->GetTransform() : nullptr};
        const std::span<const Engine::Transform* const> targets =
            target ? std::span<const Engine::Transform* const>(own) : std::span<const Engine::Transform* const>();
        return Utils::TargetSearchingUtils::IsLOSToTargetBlocked(from, to, radius, targets);
    };
    PlayerSearchHooks::WillAttackHitMovingTarget = [](const MovingBody& attack, const MovingBody& target, bool checkLOS) {
        const AimingCollisionCheckResult r =
            AimingPredictionUtils::WillAttackHitMovingTarget(BodyOf(attack), BodyOf(target), checkLOS);
        return HitPrediction{r.WillCollide, r.CollisionPosition, r.AttackDirection};
    };
    PlayerSearchHooks::ActiveAreaAttacks = [](std::vector<AreaAttackInfo>& out) {
        out.clear();
        // Positions and radii are copied at the time of the call, so the list does not follow
        // attacks that move or end later.
        for (const AuthorityAttackOverAreaObject* attack : AuthorityAttackOverAreaObject::ActiveAttacks())
            if (attack) out.push_back(AreaAttackInfo{attack->Position(), attack->Radius()});
    };
}

}  // namespace Ruvo::Match
