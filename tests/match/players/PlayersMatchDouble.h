/*
 * Stands in for the match that player code talks to, with settable answers on one side and
 * recorded calls on the other. One TestMatch plays every role: CurrentProcessor, PlayerEntities
 * and PickupsManager all hand back the same object, so a value set on it is seen through each
 * interface. Reports of deaths, respawns and drops are appended to vectors in call order, which
 * tests read directly. LocalEntityHost does the same for entities by keeping queued commands in a
 * list.
 */
#pragma once
// The match around player entities in tests and benchmarks: a match manager double that also
// plays the player entities manager and the pickups manager (recording what they are told), and
// the entity host of network entities made without a layer.
#include <map>
#include <memory>
#include <vector>

#include "contracts/arena/IPickupsManager.h"
#include "contracts/match/IMatchManager.h"
#include "contracts/match/IMatchManagerPlayers.h"
#include "contracts/match/IPlayerEntitiesManager.h"
#include "engine/core/Object.h"
#include "engine/netcode/NetCommand.h"
#include "engine/netcode/NetEntity.h"
#include "match/net/schema/NetworkSchema.h"
#include "match/players/Player.h"

namespace Ruvo::Match::Testing {

// These are layer indices, not masks: a collider takes the index as it is, and a mask is built
// with 1u << index. They must stay different, or walls, grass and players would share a mask bit.
inline constexpr int PlayersLayer = 8;
inline constexpr int WallsLayer = 9;
inline constexpr int GrassLayer = 10;

// The entity host of entities made without a layer.
class LocalEntityHost : public Engine::Net::IEntityHost {
public:
    void SetController(Engine::Net::NetEntity& entity, Engine::Net::Connection* connection) override {
        // Takes effect at once on the entity's server part, with no message in between.
        entity.Server().controller = connection;
    }
    // The entity is not recorded, so commands of several entities share one list in the order they
    // were queued.
    void QueueInput(Engine::Net::NetEntity&, Engine::Net::CommandPtr command) override { queued.push_back(command); }
    Engine::Net::CommandPtr CreateCommand(uint16_t typeId) override {
        // The lookup result is dereferenced, so the type id has to be one that the shared schema
        // knows.
        return Engine::Net::TakeCommand(*Net::NetworkSchema::Shared()->FindCommand(typeId), nullptr);
    }
    std::vector<Engine::Net::CommandPtr> queued;
};

// The position passed with a drop is not kept; a test can check the kind, the amount and the
// collector.
struct Drop {
    IPickupsManager::PlayerDrop kind;
    int amount;
    Player* collector;
};

class TestMatch : public Engine::Component,
                  public IMatchManager,
                  public IMatchTypeProcessor,
                  public IMatchManagerPlayers,
                  public IPlayerEntitiesManager,
                  public IPickupsManager {
public:
    // IMatchManager
    Engine::Component& ManagerComponent() override { return *this; }
    bool MatchEnded() const override { return ended; }
    // The interface wants a mutable processor from a const method, and the processor is this
    // object itself. The cast is valid because the fixture creates the match as a non-const
    // object.
    IMatchTypeProcessor* CurrentProcessor() const override { return const_cast<TestMatch*>(this); }
    IPlayerEntitiesManager* PlayerEntities() override { return this; }
    // IMatchTypeProcessor
    bool IsProcessorReady() const override { return true; }
    bool IsArenaReady() const override { return true; }
    bool AllClientAssetsLoaded() const override { return clientAssetsLoaded; }
    SpawnPointWorldData GetPlayerSpawnPoint(IPlayer& player) override {
        SpawnPointWorldData pose;
        // Tested with count first because at() throws for a missing key. A player without an entry
        // gets the origin.
        pose.Position = spawnPoints.count(player.Id()) ? spawnPoints.at(player.Id()) : glm::vec3(0.0f);
        return pose;
    }
    float RespawnCooldown() const override { return respawnCooldown; }
    bool IsTeamsMatch() const override { return false; }
    const IMatchPlayer* LocalPlayer() const override { return localPlayer; }
    bool TeamsClientInitialized() const override { return true; }
    bool TeamsAuthorityInitialized() const override { return true; }
    // IMatchManagerPlayers
    bool IsRespawnMatch() const override { return respawnMatch; }
    bool MatchFightingEnabled() const override { return fighting; }
    const std::vector<Player*>& Players() const override { return players; }
    float ClientGameStartTime() const override { return 0.0f; }
    const ::Ruvo::Data::MatchTypeData* MatchType() const override { return matchType; }
    IPlayerTeleportManager* PlayerTeleportManager() override { return nullptr; }
    IPickupsManager* PickupsManager() override { return this; }
    IArenaGrassManager* GrassManager() override { return nullptr; }
    bool IsEntireArenaVisibleToPlayers() const override { return false; }
    // Every position lies in the same area, so no two places differ by it.
    int GetNavMeshSurfaceAreaAtPosition(const glm::vec3&) const override { return 1; }
    bool IsBaseBustersMatch() const override { return false; }
    void AddTeamCurrency(int, int) override {}
    // IPlayerEntitiesManager
    int AuthorityGetNewPlayerId(IPlayer& player) override {
        // Adding before counting makes the ids start at 1: the first player gets 1, the third gets
        // 3. Id n sits at index n - 1, so removing or reordering entries would break
        // AuthorityGetPlayerById.
        players.push_back(dynamic_cast<Player*>(&player));
        return static_cast<int>(players.size());
    }
    void AuthorityPlayerDied(IPlayer& player, IPlayer* killer) override {
        // Casting a null killer gives null, so a death without a killer is stored with an empty
        // second half.
        deaths.push_back({dynamic_cast<Player*>(&player), dynamic_cast<Player*>(killer)});
    }
    IPlayer* AuthorityGetPlayerById(int id) const override {
        // Ids outside 1 to size give null. With two players, id 2 finds index 1, while 0, -1 and 3
        // find nobody.
        return id >= 1 && id <= static_cast<int>(players.size()) ? players[static_cast<size_t>(id - 1)] : nullptr;
    }
    void ClientPlayerAttached(IPlayer&) override {}
    // Kept apart from the deaths reported by the authority, so a test can tell which side spoke.
    void ClientPlayerDied(IPlayer& player) override { clientDeaths.push_back(dynamic_cast<Player*>(&player)); }
    void ClientPlayerRespawned(IPlayer& player) override { clientRespawns.push_back(dynamic_cast<Player*>(&player)); }
    // IPickupsManager
    void AuthorityCreatePlayerDrop(PlayerDrop drop, int amount, const glm::vec3&, Player* collector) override {
        drops.push_back({drop, amount, collector});
    }
    int MaxPerPlayer() const override { return 300; }
    int MaxToDropWhenKilled() const override { return maxToDropWhenKilled; }
    int FixedDropWhenKilled() const override { return 0; }

    // The defaults describe a running match with fighting and respawns on, and with nothing
    // dropped on a kill; tests override the fields they need.
    bool ended = false;
    bool respawnMatch = true;
    bool fighting = true;
    float respawnCooldown = 5.0f;
    int maxToDropWhenKilled = 0;
    const IMatchPlayer* localPlayer = nullptr;
    bool clientAssetsLoaded = false;
    const ::Ruvo::Data::MatchTypeData* matchType = nullptr;
    // Keyed by player id, so the keys start at 1.
    std::map<int, glm::vec3> spawnPoints;
    std::vector<Player*> players;
    std::vector<std::pair<Player*, Player*>> deaths;
    std::vector<Player*> clientDeaths, clientRespawns;
    std::vector<Drop> drops;
};

}  // namespace Ruvo::Match::Testing
