#pragma once
// What the crate halves need of the match around them. The match composition implements the
// host with the arena, the grass, the teams and the authority's player register; the link is
// the crate events (or direct calls into the client half in local play).
#include <memory>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "match/arena/crates/ArenaCrateRules.h"
#include "match/arena/pickups/CurrencyDistribution.h"
#include "match/arena/pickups/PickupRecords.h"

namespace Engine::Net {
class Connection;
}

namespace Ruvo::Match {

class IBotPlayer;
class ArenaRoom;
class AuthorityArenaCrate;

// Which teams have a player near a hidden crate (the proximity detector on the crate).
class ICrateTeamDetector {
public:
    virtual ~ICrateTeamDetector() = default;
    virtual bool IsTeamIdInProximity(int teamId) const = 0;
    virtual bool WasTeamIdEverDetected(int teamId) const = 0;
    // Adds the teams not detected yet and reports each through the added callback.
    virtual void ManuallyAddTeamIdsAsDetected(const std::vector<int>& teamIds) = 0;
    virtual void SuspendDetection(float seconds) = 0;
    virtual void Deactivate() = 0;
};

struct CrateSpawnPointInfo {
    glm::vec3 Position{0.0f};
    Data::ArenaCrateType Type = Data::ArenaCrateType::HPAndDamage1;
    ArenaRoom* ContainingRoom = nullptr;
};

class ICratesAuthorityHost {
public:
    virtual ~ICratesAuthorityHost() = default;
    virtual bool IsLocalPlay() const = 0;
    virtual bool IsTournament() const = 0;
    virtual ArenaCrateSettings GetCrateSettings() const = 0;
    virtual int TotalCurrencyInCrates() const = 0;
    virtual std::vector<CrateSpawnPointInfo> CrateSpawnPoints() const = 0;
    virtual const Data::ArenaCrateData* GetArenaCrateData(Data::ArenaCrateType type) const = 0;
    // One roll of a kind's drop table (none: drops nothing).
    virtual std::optional<Data::DropResult> RollDrop(const Data::ArenaCrateData& data) = 0;
    // The process's random shuffle of the spawn points (a random integer key per point).
    virtual void Shuffle(std::vector<CrateSpawnPointInfo>& points) = 0;
    // The players' ids of a team, every team id of the match, the players in list order.
    virtual std::vector<int> PlayerIdsOfTeam(int teamId) const = 0;
    virtual std::vector<int> AllTeamIds() const = 0;
    virtual std::vector<IBotPlayer*> Players() const = 0;
    // The connection of a human player by entity id; null for a bot. Throws
    // NoSuchPlayerException when no registered player has that id.
    virtual const Engine::Net::Connection* HumanConnectionOfPlayer(int playerId) const = 0;
    // The viewing player's team of a connection (local play: the local user's).
    virtual int TeamOfConnection(const Engine::Net::Connection* connection) const = 0;
    // A team detector on a hidden crate (its players within `radius`, checked every `cooldown`
    // seconds after a short activation delay), or none when it cannot be made. Deactivating
    // it takes it off the crate.
    virtual std::unique_ptr<ICrateTeamDetector> MakeTeamDetector(AuthorityArenaCrate& crate, float radius,
                                                                 float cooldown, std::function<void(int)> added,
                                                                 std::function<void(int)> removed) = 0;
    // Grass pieces within 0.5 of a position: false when there is none; the destruction of any
    // one of them calls `destroyed`.
    virtual bool WatchGrassAround(const glm::vec3& position, std::function<void()> destroyed) = 0;
    // Golden crates: a random initial-layout grass position within the band, and whether solid
    // arena colliders lie within `radius` of a position.
    virtual std::optional<glm::vec3> RandomGrassPosition(float minDistanceFromCenter, float maxDistanceFromCenter) = 0;
    virtual bool SolidWithin(const glm::vec3& position, float radius) const = 0;
    virtual void OpenAllLockedDoors(ArenaRoom& room) = 0;
    virtual void CreateMultiplePickups(const PickupBurstRequest& request) = 0;
    virtual CurrencySplit GetCurrencyTypeDistribution(int total) = 0;
    virtual uint32_t SurfaceAreaAt(const glm::vec3& position) const = 0;
    virtual PlayerEntityRef EntityIdOf(const IBotPlayer* player) const = 0;
};

class ICratesClientLink {
public:
    virtual ~ICratesClientLink() = default;
    // `connection` null: local play's own client.
    virtual void CrateCreated(const Engine::Net::Connection* connection, int id, const glm::vec3& position, int hp,
                              int hpMax, Data::ArenaCrateType type, bool isVisible) = 0;
    virtual void CrateHpUpdate(int id, int hp) = 0;
    virtual void CrateDestroyed(int id, PlayerEntityRef destroyer) = 0;
    virtual void CrateVisibilityUpdate(const Engine::Net::Connection* connection, int id, bool isVisible) = 0;
};

}  // namespace Ruvo::Match
