#pragma once
// The player entities' reading of the running match: the match manager's player-facing half
// (found by casting MatchService's manager), with the answers that hold when there is none.
#include "contracts/match/IMatchManagerPlayers.h"

namespace Ruvo::Match {

class MatchRules {
public:
    // The current manager's player-facing half, or null.
    static IMatchManagerPlayers* Manager();
    // 1 on a client-only process and without a manager.
    static float MatchSpeedMultiplier();
    static bool IsRespawnMatch();
    // Null without a manager or match type.
    static const Data::MatchTypeData* MatchType();
    static IPlayerEntitiesManager* PlayerEntitiesManager();
    static IPlayerTeleportManager* PlayerTeleportManager();
    static IPickupsManager* PickupsManager();
    // 0 without a manager.
    static int SurfaceAreaAt(const glm::vec3& position);
};

}  // namespace Ruvo::Match
