#pragma once
// The players' searches the bots use (PlayerSearchingUtils, TargetSearchingUtils and the
// list of area attacks); the players module installs them. Until then nothing is found.
#include <functional>
#include <vector>

#include "contracts/players/IBotPlayer.h"

namespace Ruvo::Match {

struct BotRangeSearchProperties {
    IBotPlayer* SearchingPlayer = nullptr;
    glm::vec3 SearchPosition{0.0f};
    float MaxSearchDistance = 0.0f;
    bool IncludeInvulnerable = false;
    bool IgnoreInvisible = false;
    bool CheckLineOfSight = false;
    float LineOfSightSphereRadius = 0.0f;
    int TeamId = -1;
};

// TargetSearchingUtils.GetAttackOptions.
struct AttackOptions {
    IBotPlayer* Enemy = nullptr;
    glm::vec3 EnemyPosition{0.0f};
    bool CanFireRegularShot = false;
    bool CanFireSuperShot = false;
};

// An active area attack (AuthorityAttackOverAreaObject): its centre and radius.
struct AreaAttackInfo {
    glm::vec3 Center{0.0f};
    float Radius = 0.0f;
};

// AttackEventsManager.OnAuthorityAttackCreated, as the bots read an attack.
struct BotAttackEventData {
    int AttackTeamId = -1;
    glm::vec3 SpawnPosition{0.0f}, AimPosition{0.0f};
    float MaxDistance = 0.0f, Speed = 0.0f, Volume = 0.0f;
    bool IsArtillery = false, PassThroughObstacles = false;
};
// AimingPredictionUtils.WillAttackHitMovingTarget: {will collide, collision position, attack direction}.
struct MovingBody {
    glm::vec3 Position{0.0f}, Velocity{0.0f};
    float HitRadius = 0.0f, DistanceLimit = 0.0f;
};
struct HitPrediction {
    bool WillCollide = false;
    glm::vec3 CollisionPosition{0.0f}, AttackDirection{0.0f};
};

// AimingPredictionUtils.WillAttackHitMovingTarget is among the hooks below.
class PlayerSearchHooks {
public:
    // PlayerSearchingUtils.GetEnemiesInRange: nearest first, written into `out` (cleared first).
    static inline std::function<void(const BotRangeSearchProperties&, std::vector<IBotPlayer*>& out)>
        GetEnemiesInRange = [](const BotRangeSearchProperties&, std::vector<IBotPlayer*>& out) { out.clear(); };
    // PlayerSearchingUtils.CheckIfHasLineOfSightFromPosition(position, target, thickness).
    static inline std::function<bool(glm::vec3, const IBotPlayer&, float)> CheckIfHasLineOfSightFromPosition =
        [](glm::vec3, const IBotPlayer&, float) { return true; };
    // PlayerSearchingUtils.GetPlayersInSurfaceArea(searcher, surfaceArea, enemiesOnly), in match order.
    static inline std::function<void(const IBotPlayer&, uint32_t, bool, std::vector<IBotPlayer*>& out)>
        GetPlayersInSurfaceArea = [](const IBotPlayer&, uint32_t, bool, std::vector<IBotPlayer*>& out) { out.clear(); };
    // TargetSearchingUtils.CanPlayerFireAtPosition(player, target position, velocity, projectile, target).
    static inline std::function<bool(IBotPlayer&, glm::vec3, glm::vec3, const BotProjectileInfo&, const IBotPlayer*)>
        CanPlayerFireAtPosition = [](IBotPlayer&, glm::vec3, glm::vec3, const BotProjectileInfo&, const IBotPlayer*) {
            return false;
        };
    // TargetSearchingUtils.GetAttackOptions(attacker).
    static inline std::function<AttackOptions(IBotPlayer&)> GetAttackOptions = [](IBotPlayer&) {
        return AttackOptions{};
    };
    // TargetSearchingUtils.IsLOSToTargetBlocked(from, to, sphere radius, target).
    static inline std::function<bool(glm::vec3, glm::vec3, float, const Engine::Component*)> IsLOSToTargetBlocked =
        [](glm::vec3, glm::vec3, float, const Engine::Component*) { return false; };
    // AimingPredictionUtils.WillAttackHitMovingTarget: {will collide, collision position, attack direction}.
    static inline std::function<HitPrediction(const MovingBody& attack, const MovingBody& target, bool checkLOS)>
        WillAttackHitMovingTarget = [](const MovingBody&, const MovingBody&, bool) { return HitPrediction{}; };
    // AuthorityAttackOverAreaObject's list: every active area attack, in a fixed order.
    static inline std::function<void(std::vector<AreaAttackInfo>& out)> ActiveAreaAttacks =
        [](std::vector<AreaAttackInfo>& out) { out.clear(); };
};

}  // namespace Ruvo::Match
