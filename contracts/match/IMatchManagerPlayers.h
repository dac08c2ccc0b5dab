#pragma once
// What the player entities need of the match manager beyond IMatchManager (whose player
// registry and processor give the spawn points and the respawn cooldown) and MatchUtils (the
// match speed): the match type's rules, the player list, the arena's surfaces and grass and the
// managers beside the players. The match manager implements it next to IMatchManager; the
// players find it through MatchPlayersHooks::Current (installed by whoever composes the
// match), else by casting MatchService's manager, and read the match manager's own answers
// where neither gives one.
#include <functional>
#include <vector>

#include "engine/core/Object.h"  // glm vectors and quaternions

namespace Ruvo::Data {
class MatchTypeData;
}

namespace Ruvo::Match {

class Player;
class IPlayerTeleportManager;
class IPickupsManager;
class IArenaGrassManager;

class IMatchManagerPlayers {
public:
    virtual ~IMatchManagerPlayers() = default;
    virtual bool IsRespawnMatch() const = 0;
    // Fighting has started (after the start countdown).
    virtual bool MatchFightingEnabled() const = 0;
    // Client: the announced game start server time (0 before it is known).
    virtual float ClientGameStartTime() const = 0;
    // Every player entity of the match, in the player entities manager's order.
    virtual const std::vector<Player*>& Players() const = 0;
    // The current match type (the authority's data when present, else the client's); null
    // before one is set.
    virtual const ::Ruvo::Data::MatchTypeData* MatchType() const = 0;
    // Null when the arena has no teleporters.
    virtual IPlayerTeleportManager* PlayerTeleportManager() = 0;
    // The current processor's pickups manager, or null.
    virtual IPickupsManager* PickupsManager() = 0;
    // The arena's navigation-mesh area bits at a position (0 without an arena).
    virtual int GetNavMeshSurfaceAreaAtPosition(const glm::vec3& position) const = 0;
    // Null when the arena has no grass.
    virtual IArenaGrassManager* GrassManager() = 0;
    // The whole arena fits the screen.
    virtual bool IsEntireArenaVisibleToPlayers() const = 0;
    // The match was started as a base-busters match.
    virtual bool IsBaseBustersMatch() const = 0;
    // MatchTeamData.AddCurrency(amount) of a team (authority; nothing outside team matches).
    virtual void AddTeamCurrency(int teamId, int amount) = 0;
};

class MatchPlayersHooks {
public:
    // The running match's player-facing half; null outside a match or before it is installed.
    static inline std::function<IMatchManagerPlayers*()> Current = []() -> IMatchManagerPlayers* { return nullptr; };
};

}  // namespace Ruvo::Match
