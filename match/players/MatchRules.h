#pragma once
// The player entities' reading of the running match: the match manager's player-facing half
// (MatchPlayersHooks' current one, else found by casting MatchService's manager), the match
// core's own match manager where that half is not implemented, the processor's spawn points
// and the match speed, with the answers that hold when there is none.
#include "contracts/match/IMatchManagerPlayers.h"
#include "contracts/match/SpawnPointWorldData.h"

namespace Ruvo::Match {

class IPlayerEntitiesManager;

class MatchRules {
public:
    // The current manager's player-facing half, or null.
    static IMatchManagerPlayers* Manager();
    // MatchUtils' multiplier (1 on a client-only process).
    static float MatchSpeedMultiplier();
    static bool IsRespawnMatch();
    static bool MatchFightingEnabled();
    static bool IsBaseBustersMatch();
    // Null without a manager or match type.
    static const ::Ruvo::Data::MatchTypeData* MatchType();
    static IPlayerEntitiesManager* PlayerEntitiesManager();
    static IPlayerTeleportManager* PlayerTeleportManager();
    static IPickupsManager* PickupsManager();
    // The current processor's spawn point (the origin without one).
    static SpawnPointWorldData GetPlayerSpawnPoint(Player& player);
    // The processor's respawn cooldown in seconds (0 without one).
    static float RespawnCooldown();
    // 0 without a manager.
    static int SurfaceAreaAt(const glm::vec3& position);
};

}  // namespace Ruvo::Match
