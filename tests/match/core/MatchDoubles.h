/*
 * Lets match code run without the real players, arena and transport. The player answers from
 * public fields that a test sets beforehand and writes what the match code did to it into the same
 * fields, while id and team go through the network entity's replicated state. The arena hands out
 * spawn points made by MakePoints, and the connection owner notes which connections were closed.
 */
#pragma once
// Doubles of the match core's neighbours reached through contracts: a player entity over the
// replicated player state, an arena with spawn points, and a connection no transport carries.
#include <string>
#include <vector>

#include "contracts/arena/IArena.h"
#include "contracts/arena/IArenaSpawnPoints.h"
#include "contracts/players/IPlayer.h"
#include "engine/core/Object.h"
#include "engine/netcode/Connection.h"
#include "engine/netcode/NetEntity.h"
#include "match/net/schema/ReplicatedStates.h"

namespace Ruvo::Testing {

using Match::IPlayer;

// A player entity: the replicated id and team, and what the flows did to it.
class FakePlayer : public Engine::Component, public IPlayer {
public:
    // Null until a test assigns it; the player does not create or delete it. The getters cope with
    // null, but SetTeamId reads through it and needs an entity.
    Engine::Net::NetEntity* entity = nullptr;
    bool npc = false, alive = true, teleporting = false, canRespawn = true, bot = false, controls = true;
    // The -1 in tournamentLevel, like those in respawnDelay and placed below, tells a test that
    // the matching call has not come yet.
    int hp = 1000, currency = 0, level = 0, tournamentLevel = -1, droppedCoins = 0;
    IPlayer* dropCollector = nullptr;
    std::string name, skin;
    int ruvanIndex = 0;
    int botBrainSwitches = 0;
    float respawnDelay = -1.0f;
    glm::vec3 placed{-1.0f};

    Engine::Net::NetEntity* Entity() const override { return entity; }
    Engine::GameObject& SceneObject() const override { return GetGameObject(); }
    // The id is read as soon as there is an entity, but the team only while that entity is
    // attached. Without them the answers are 0 and -1, so "no team" stays distinct from team 0.
    int Id() const override { return entity ? Match::Net::IPlayer(entity->State()).GetId() : 0; }
    int TeamId() const override {
        return entity && entity->IsAttached() ? Match::Net::IPlayer(entity->State()).GetTeamId() : -1;
    }
    bool IsAttached() const override { return entity && entity->IsAttached(); }
    void SetTeamId(int teamId) override { Match::Net::IPlayer(entity->State()).SetTeamId(teamId); }
    bool IsNPC() const override { return npc; }
    bool IsAlive() const override { return alive; }
    bool IsTeleporting() const override { return teleporting; }
    bool CanRespawn() const override { return canRespawn; }
    int HP() const override { return hp; }
    std::string PlayerName() const override { return name; }
    // Derived from the index, so the two cannot disagree: index 3 gives "ruvan3".
    std::string RuvanId() const override { return "ruvan" + std::to_string(ruvanIndex); }
    int RuvanIndex() const override { return ruvanIndex; }
    std::string SkinId() const override { return skin; }
    void SetSkinId(const std::string& s) override { skin = s; }
    // Counts calls and not changes: switching on twice leaves bot true and the counter at 2, which
    // reveals a redundant switch.
    void SetBotBrain(bool on) override {
        bot = on;
        ++botBrainSwitches;
    }
    bool IsBot() const override { return bot; }
    void EnableNavigator() override {}
    void DisableNavigator() override {}
    void EnableControls() override { controls = true; }
    void DisableControls() override { controls = false; }
    void ResetSpeed() override {}
    void PlaceAt(const glm::vec3& p, const glm::quat&) override { placed = p; }
    void AuthoritySetReassignControlIfNeeded(Engine::Net::Connection&) override {}
    float AuthorityRespawnServerTime() const override { return 0.0f; }
    void InitPlayerEconomy(int l) override { level = l; }
    void SetHumanPlayerTournamentEntryLevel(int l) override { tournamentLevel = l; }
    int AuthorityCurrency() const override { return currency; }
    // Amounts add up while only the last collector is kept: drops of 10 and 5 leave 15. The
    // currency field is not reduced, so a test reads the drop from droppedCoins.
    void CreateCurrencyAroundPlayer(int amount, IPlayer* collector) override {
        droppedCoins += amount;
        dropCollector = collector;
    }
    void AuthoritySetSurfaceArea(bool) override {}
    void DeactivateInvincibility() override {}
    // Only the alive flag changes; hp keeps its value, so a killed player still reports 1000
    // unless the test lowers it.
    void AuthorityKill(bool) override { alive = false; }
    // Just records the delay. Nothing counts it down or revives the player; a test that needs that
    // sets alive itself.
    void AuthoritySetFutureRespawn(float delay) override { respawnDelay = delay; }
};

// The arena: initialised at once, with `points` spawn points along x (team points alternate
// between teams 0 and 1).
class FakeArena : public Engine::Component, public Match::IArena, public Match::IArenaSpawnPoints {
public:
    std::vector<Engine::Transform*> points;
    std::vector<Match::TeamSpawnPointRef> teamPoints;
    void Initialize(const std::string&, const std::string&) override {}
    bool Initialized() const override { return true; }
    std::vector<Engine::Transform*> PlayerSpawnPoints() const override { return points; }
    std::vector<Match::TeamSpawnPointRef> TeamPlayerSpawnPoints() const override { return teamPoints; }
    // Creates the points as children of the arena's object and lists each one twice, as a plain
    // and as a team point. MakePoints(3) puts them at x = 1, 2 and 3 for teams 0, 1 and 0. The
    // lists hold pointers into those children and are valid as long as they exist. A second call
    // appends and starts again at x = 1.
    void MakePoints(int count) {
        for (int i = 0; i < count; ++i) {
            auto* child = Engine::GameObject::Create("SpawnPoint" + std::to_string(i));
            child->SetParent(&GetGameObject());
            child->GetTransform().SetPosition(glm::vec3(static_cast<float>(i + 1), 0.0f, 0.0f));
            points.push_back(&child->GetTransform());
            teamPoints.push_back({i % 2, &child->GetTransform()});
        }
    }
};

// A connection that no transport carries: the connect-player flow and the callbacks see it as
// a client of the host.
struct FakeConnectionOwner : Engine::Net::IConnectionOwner {
    // Ids in the order of closing; closing the same connection twice lists it twice.
    std::vector<Engine::Net::ConnectionId> closed;
    // The connection is marked as disconnected within the call, as there is no transport that
    // would report it later.
    void DisconnectConnection(Engine::Net::Connection& c, Engine::Net::DisconnectReason) override {
        closed.push_back(c.Id());
        c.SetConnected(false);
    }
};

}  // namespace Ruvo::Testing
