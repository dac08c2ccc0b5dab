#pragma once
// A match for the player entities without a network: the match service with layer masks, a game
// data store with characters, a match manager double that also plays the player entities
// manager and the pickups manager (recording what they are told), and player entities built on
// owned network entities that are attached by hand. Frames step on the manual clock.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "contracts/arena/IPickupsManager.h"
#include "contracts/match/IMatchManager.h"
#include "contracts/match/IMatchManagerPlayers.h"
#include "contracts/match/IPlayerEntitiesManager.h"
#include "engine/content/Resources.h"
#include "engine/core/Object.h"
#include "engine/netcode/NetCommand.h"
#include "engine/netcode/NetEntity.h"
#include "engine/physics/Collider.h"
#include "match/core/MatchService.h"
#include "match/core/RuvoLayerMaskSettings.h"
#include "match/core/data/GameData.h"
#include "match/core/data/MatchTypeData.h"
#include "match/core/data/MatchTypeDataLoader.h"
#include "match/core/data/RuvanData.h"
#include "match/net/schema/NetworkSchema.h"
#include "match/net/schema/NetworkTemplates.h"
#include "match/net/schema/ProtocolTokens.h"
#include "match/players/Player.h"
#include "match/players/PlayerEntity.h"
#include "match/players/PlayersInvincibilityManager.h"
#include "match/players/WeaponData.h"
#include "tests/support/TestRuntime.h"

namespace Ruvo::Match::Testing {

inline constexpr int PlayersLayer = 8;
inline constexpr int WallsLayer = 9;
inline constexpr int GrassLayer = 10;

// The entity host of entities made without a layer.
class LocalEntityHost : public Engine::Net::IEntityHost {
public:
    void SetController(Engine::Net::NetEntity& entity, Engine::Net::Connection* connection) override {
        entity.Server().controller = connection;
    }
    void QueueInput(Engine::Net::NetEntity&, Engine::Net::CommandPtr command) override { queued.push_back(command); }
    Engine::Net::CommandPtr CreateCommand(uint16_t typeId) override {
        return Engine::Net::TakeCommand(*Net::NetworkSchema::Shared()->FindCommand(typeId), nullptr);
    }
    std::vector<Engine::Net::CommandPtr> queued;
};

struct Drop {
    IPickupsManager::PlayerDrop kind;
    int amount;
    Player* collector;
};

class TestMatch : public Engine::Component,
                  public IMatchManager,
                  public IMatchManagerPlayers,
                  public IPlayerEntitiesManager,
                  public IPickupsManager {
public:
    // IMatchManager
    Engine::Component& ManagerComponent() override { return *this; }
    bool MatchEnded() const override { return ended; }
    IMatchTypeProcessor* CurrentProcessor() const override { return nullptr; }
    bool IsTeamsMatch() const override { return false; }
    const IMatchPlayer* LocalPlayer() const override { return localPlayer; }
    bool TeamsClientInitialized() const override { return true; }
    bool TeamsAuthorityInitialized() const override { return true; }
    // IMatchManagerPlayers
    bool IsRespawnMatch() const override { return respawnMatch; }
    bool MatchFightingEnabled() const override { return fighting; }
    const std::vector<Player*>& Players() const override { return players; }
    float RespawnCooldown() const override { return respawnCooldown; }
    float ClientGameStartTime() const override { return 0.0f; }
    const ::Ruvo::Data::MatchTypeData* MatchType() const override { return matchType; }
    float MatchSpeedMultiplier() const override { return speedMultiplier; }
    IPlayerEntitiesManager* PlayerEntitiesManager() override { return this; }
    IPlayerTeleportManager* PlayerTeleportManager() override { return nullptr; }
    IPickupsManager* PickupsManager() override { return this; }
    IArenaGrassManager* GrassManager() override { return nullptr; }
    bool IsEntireArenaVisibleToPlayers() const override { return false; }
    PlayerSpawnPose GetPlayerSpawnPoint(Player& player) override {
        PlayerSpawnPose pose;
        pose.Position = spawnPoints.count(player.Id()) ? spawnPoints.at(player.Id()) : glm::vec3(0.0f);
        return pose;
    }
    int GetNavMeshSurfaceAreaAtPosition(const glm::vec3&) const override { return 1; }
    bool IsBaseBustersMatch() const override { return false; }
    void AddTeamCurrency(int, int) override {}
    // IPlayerEntitiesManager
    int AuthorityGetNewPlayerId(Player& player) override {
        players.push_back(&player);
        return static_cast<int>(players.size());
    }
    void AuthorityPlayerDied(Player& player, Player* killer) override { deaths.push_back({&player, killer}); }
    Player* AuthorityGetPlayerById(int id) const override {
        return id >= 1 && id <= static_cast<int>(players.size()) ? players[static_cast<size_t>(id - 1)] : nullptr;
    }
    void ClientPlayerAttached(Player&) override {}
    void ClientPlayerDied(Player& player) override { clientDeaths.push_back(&player); }
    void ClientPlayerRespawned(Player& player) override { clientRespawns.push_back(&player); }
    // IPickupsManager
    void AuthorityCreatePlayerDrop(PlayerDrop drop, int amount, const glm::vec3&, Player* collector) override {
        drops.push_back({drop, amount, collector});
    }
    int MaxPerPlayer() const override { return 300; }
    int MaxToDropWhenKilled() const override { return maxToDropWhenKilled; }
    int FixedDropWhenKilled() const override { return 0; }

    bool ended = false;
    bool respawnMatch = true;
    bool fighting = true;
    float respawnCooldown = 5.0f;
    float speedMultiplier = 1.0f;
    int maxToDropWhenKilled = 0;
    const IMatchPlayer* localPlayer = nullptr;
    const ::Ruvo::Data::MatchTypeData* matchType = nullptr;
    std::map<int, glm::vec3> spawnPoints;
    std::vector<Player*> players;
    std::vector<std::pair<Player*, Player*>> deaths;
    std::vector<Player*> clientDeaths, clientRespawns;
    std::vector<Drop> drops;
};

struct CharacterRow {
    int maxHealth = 3300;
    float moveSpeed = 6.0f;
    float colliderRadius = 0.5f;
    int recoveryHpPerTick = 0;
    float recoveryTickDuration = 1.0f;
    float recoveryDelay = 3.0f;
    float superChargeRateFromTakingDamage = 0.0f;
    float superChargeAddonPerSec = 0.0f;
};

class PlayersFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Resources::SetRoot(std::string(RUVO_SOURCE_DIR) + "/content");
        MatchService::ResetForTesting();
        MatchService::SetEnvironment(environment);
        masks._playerLayerMask = 1u << PlayersLayer;
        masks._arenaWalkObstaclesMask = 1u << WallsLayer;
        masks._blockVisionMask = 1u << WallsLayer;
        masks._grassMask = 1u << GrassLayer;
        MatchService::Initialize(&masks);
        gameData = Engine::GameObject::Create("GameData")->AddComponent<::Ruvo::Data::GameData>();
        Engine::GameObject* loaderObject = Engine::GameObject::Create("MatchTypeLoader");
        loaderObject->SetActive(false);
        loader = loaderObject->AddComponent<::Ruvo::Data::AuthorityMatchTypeDataLoader>();
        matchType = Engine::GameObject::Create("MatchType")->AddComponent<::Ruvo::Data::MatchTypeData>();
        matchType->SetAuthorityData(loader);
        match = Engine::GameObject::Create("Match")->AddComponent<TestMatch>();
        match->matchType = matchType;
        invincibility = match->GetGameObject().AddComponent<PlayersInvincibilityManager>();
        MatchService::RegisterManager(*match);
    }
    void TearDown() override {
        for (auto& entity : entities) {
            entity->SetAttached(false);
            entity->ForEachBehaviour("test detach", [&](Engine::Net::IEntityBehaviour& b) { b.Detached(*entity); });
        }
        rt.Step();
        if (MatchService::HasManager()) MatchService::UnregisterMatchManager(*match);
        MatchService::ResetForTesting();
        Engine::Resources::SetRoot("");
    }

    // Adds a character under the next index.
    std::shared_ptr<::Ruvo::Data::RuvanData> AddCharacter(const CharacterRow& c) {
        ::Ruvo::Data::BackendRuvanData row;
        row.ruvan_id = "ruvan" + std::to_string(_nextIndex);
        row.obsolete_index = _nextIndex++;
        row.max_health = c.maxHealth;
        row.move_speed = c.moveSpeed;
        row.collider_radius = c.colliderRadius;
        row.recovery_hp_per_tick = c.recoveryHpPerTick;
        row.recovery_tick_duration = c.recoveryTickDuration;
        row.recovery_delay = c.recoveryDelay;
        row.super_charge_rate_from_taking_damage = c.superChargeRateFromTakingDamage;
        row.super_charge_addon_per_sec = c.superChargeAddonPerSec;
        gameData->AddRuvanData(row, false);
        auto ruvan = gameData->GetRuvanByIndex(row.obsolete_index);
        ruvan->SetWeapon(std::make_shared<WeaponData>());
        return ruvan;
    }

    // A player entity of a character, attached at a position in a team.
    Player& Spawn(int ruvanIndex, int team, glm::vec3 position = glm::vec3(0.0f), RuvanLevelEconomy level = {}) {
        const auto* state = Net::NetworkSchema::Shared()->StateOfTemplate(Net::NetworkTemplates::Player);
        auto entity = std::make_unique<Engine::Net::NetEntity>(static_cast<Engine::Net::EntityId>(entities.size() + 1),
                                                               Net::NetworkTemplates::Player, *state, host, true, nullptr);
        entity->SetAttachToken(std::make_shared<PlayerConnectionToken>(ruvanIndex, "P" + std::to_string(entities.size()), ""));
        Player& player = PlayerEntity::Build(*entity, nullptr);
        player.InitPlayerEconomy(level);
        player.PlaceAt(position);
        entity->SetAttached(true);
        entity->ForEachBehaviour("test attach", [&](Engine::Net::IEntityBehaviour& b) { b.Attached(*entity); });
        player.SetTeamId(team);
        entities.push_back(std::move(entity));
        return player;
    }

    Engine::GameObject* Wall(glm::vec3 centre, glm::vec3 size, float yawDegrees = 0.0f) {
        Engine::GameObject* wall = Engine::GameObject::Create("Wall");
        wall->GetTransform().SetPosition(centre);
        wall->GetTransform().SetEulerAngles(glm::vec3(0.0f, yawDegrees, 0.0f));
        auto* box = wall->AddComponent<Engine::Physics::BoxCollider>();
        box->SetSize(size);
        box->SetLayer(WallsLayer);
        box->SetStatic(true);
        return wall;
    }

    static DamageData Hit(int damage, IDamageDealer* dealer = nullptr, int duration = 0) {
        DamageData d;
        d.Damage = damage;
        d.DamageDealer = dealer;
        d.Duration = duration;
        return d;
    }

    MatchEnvironment environment = MatchEnvironment::AuthorityOnly;
    Engine::Testing::TestRuntime rt;
    Core::RuvoLayerMaskSettings masks;
    LocalEntityHost host;
    ::Ruvo::Data::GameData* gameData = nullptr;
    ::Ruvo::Data::AuthorityMatchTypeDataLoader* loader = nullptr;
    ::Ruvo::Data::MatchTypeData* matchType = nullptr;
    TestMatch* match = nullptr;
    PlayersInvincibilityManager* invincibility = nullptr;
    std::vector<std::unique_ptr<Engine::Net::NetEntity>> entities;

private:
    int _nextIndex = 0;
};

}  // namespace Ruvo::Match::Testing
