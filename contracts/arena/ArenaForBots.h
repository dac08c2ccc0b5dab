#pragma once
// What the bots read of the arena world on the authority: the storm, the navigation mesh, the
// loot searches and the objects bots can target. The arena's classes implement these; the
// match manager hands out the current match's (IMatchManagerForBots).
#include <cstdint>
#include <span>
#include <vector>

#include "contracts/arena/IArenaGrassManager.h"
#include "contracts/arena/IPickupsManager.h"
#include "contracts/bots/IAIWeightEntity.h"
#include "engine/core/Object.h"

namespace Engine::Nav {
class NavMesh;
}

namespace Ruvo::Match {

// Storm: centred on the world origin.
class IStorm {
public:
    virtual ~IStorm() = default;
    // False without an attached storm; else the flat distance from the origin exceeds
    // SafeRadius - buffer.
    virtual bool IsPositionInStorm(glm::vec3 position, float buffer) const = 0;
    virtual float SafeRadius() const = 0;
};

// Arena: the baked navigation mesh and its point test.
class IArenaNavigation {
public:
    virtual ~IArenaNavigation() = default;
    virtual const Engine::Nav::NavMesh& NavMesh() const = 0;
    // Arena.IsPositionInNavMesh(position, areaLayerMask, checkRadius).
    virtual bool IsPositionInNavMesh(glm::vec3 position, uint32_t areaMask, float checkRadius) const = 0;
};

// AuthorityArenaCrate.
class IAuthorityArenaCrate : public IAIWeightEntity {
public:
    virtual bool IsAlive() const = 0;
    virtual float HpRatio() const = 0;
    virtual bool IsGoldenCrate() const = 0;
    // The crate stands in a room whose doors are all locked (false outside rooms).
    virtual bool IsInRoomWithAllDoorsLocked() const = 0;
    // The doors of its room (ArenaRoom.Doors); empty outside rooms.
    virtual std::vector<IAIWeightEntity*> RoomDoors() const = 0;
    virtual bool IsVisibleToTeamId(int teamId) const = 0;
};

// ArenaCratesManagerAuthorityLogic.
class IArenaCratesManagerAuthorityLogic {
public:
    virtual ~IArenaCratesManagerAuthorityLogic() = default;
    // Nearest first; `out` cleared first.
    virtual void GetArenaCratesInRange(glm::vec3 position, float maxDistance, bool forceFiringLOS,
                                       std::vector<IAuthorityArenaCrate*>& out) const = 0;
    virtual void GetCratesBehindLockedDoors(std::vector<IAuthorityArenaCrate*>& out) const = 0;
    virtual float CratesGreatestDistanceFromCenter() const = 0;
};

// AuthorityPickup.
class IAuthorityPickup : public IAIWeightEntity {
public:
    virtual int Id() const = 0;
    virtual int Type() const = 0;  // PickupType
};

// PickupsManager: contracts/arena/IPickupsManager.h.

// A buff wall (Destructible of type BuffWall).
class IBuffWall : public IAIWeightEntity {
public:
    virtual bool IsAlive() const = 0;
    virtual float HpRatio() const = 0;
};

// DestructiblesManager.
class IDestructiblesManager {
public:
    virtual ~IDestructiblesManager() = default;
    virtual bool HasBuffWalls() const = 0;
    virtual float BuffWallsGreatestDistanceFromCenter() const = 0;
    // Nearest first.
    virtual void GetBuffWalls(glm::vec3 position, float maxDistance, bool forceFiringLOS,
                              std::vector<IBuffWall*>& out) const = 0;
};

// ArenaGrassManager: contracts/arena/IArenaGrassManager.h.

// PlayerTeleporter, TerritoryController, TeamBaseDropArea, TeamBaseStructure.
class IPlayerTeleporter : public IAIWeightEntity {};
class ITerritoryController : public IAIWeightEntity {
public:
    virtual int TeamId() const = 0;  // -1 neutral
    virtual bool CanTakeDamage() const = 0;
};
class ITeamBaseDropArea : public IAIWeightEntity {
public:
    virtual int TeamId() const = 0;
    virtual float HitRadius() const = 0;
};
class ITeamBaseStructure : public IAIWeightEntity {
public:
    virtual int TeamId() const = 0;
    virtual int Hp() const = 0;
    virtual float HitRadius() const = 0;
};

}  // namespace Ruvo::Match
