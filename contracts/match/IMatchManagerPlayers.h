#pragma once
// What the player entities need of the match manager beyond IMatchManager: the match type's
// rules, the match speed, the current processor's spawn points, the arena's surfaces and the
// managers beside the players. The match manager implements it next to IMatchManager; the
// players find it by casting MatchService's manager.
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace Ruvo::Data {
class MatchTypeData;
}

namespace Ruvo::Match {

class Player;
class IPlayerEntitiesManager;
class IPlayerTeleportManager;
class IPickupsManager;
class IArenaGrassManager;

struct PlayerSpawnPose {
    glm::vec3 Position{0.0f};
    glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

class IMatchManagerPlayers {
public:
    virtual ~IMatchManagerPlayers() = default;
    virtual bool IsRespawnMatch() const = 0;
    // Fighting has started (after the start countdown).
    virtual bool MatchFightingEnabled() const = 0;
    // The processor's player settings' RespawnCooldown (seconds, before the speed multiplier).
    virtual float RespawnCooldown() const = 0;
    // Client: the announced game start server time (0 before it is known).
    virtual float ClientGameStartTime() const = 0;
    // Every player entity of the match, in the player entities manager's order.
    virtual const std::vector<Player*>& Players() const = 0;
    // The current match type (the authority's data when present, else the client's); null
    // before one is set.
    virtual const Data::MatchTypeData* MatchType() const = 0;
    // MatchUtils.MatchSpeedMultiplier: the authority's current multiplier; 1 on a client-only
    // process.
    virtual float MatchSpeedMultiplier() const = 0;
    virtual IPlayerEntitiesManager* PlayerEntitiesManager() = 0;
    // Null when the arena has no teleporters.
    virtual IPlayerTeleportManager* PlayerTeleportManager() = 0;
    // The current processor's pickups manager, or null.
    virtual IPickupsManager* PickupsManager() = 0;
    // The current processor's spawn point for the player.
    virtual PlayerSpawnPose GetPlayerSpawnPoint(Player& player) = 0;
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

}  // namespace Ruvo::Match
