/*
 * Builds the world that player tests run in and takes it down again. SetUp goes in order of
 * dependence: content root, match service with its masks, game data, match type, and last the
 * match double, which is registered once it is complete. A test then calls AddCharacter, which
 * numbers characters from 0, and passes that number to Spawn to get an attached player. TearDown
 * detaches the entities while the match is still registered, steps one frame, and then clears the
 * static state so that the next test starts fresh.
 */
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
#include "tests/match/players/PlayersMatchDouble.h"
#include "tests/support/TestRuntime.h"

namespace Ruvo::Match::Testing {

// The defaults let a test name just the values it cares about, as in {.moveSpeed = 6.0f}.
// AddCharacter copies each field into a backend row.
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
        // Masks are sets of bits, not layer numbers: layer 8 becomes 1 << 8 = 256.
        masks._playerLayerMask = 1u << PlayersLayer;
        // Walking and vision share the walls layer, so an object made by Wall counts for both.
        masks._arenaWalkObstaclesMask = 1u << WallsLayer;
        masks._blockVisionMask = 1u << WallsLayer;
        masks._grassMask = 1u << GrassLayer;
        MatchService::Initialize(&masks);
        gameData = Engine::GameObject::Create("GameData")->AddComponent<::Ruvo::Data::GameData>();
        Engine::GameObject* loaderObject = Engine::GameObject::Create("MatchTypeLoader");
        // The object is switched off before the loader is added, so the component never joins an
        // active object.
        loaderObject->SetActive(false);
        loader = loaderObject->AddComponent<::Ruvo::Data::AuthorityMatchTypeDataLoader>();
        matchType = Engine::GameObject::Create("MatchType")->AddComponent<::Ruvo::Data::MatchTypeData>();
        matchType->SetAuthorityData(loader);
        match = Engine::GameObject::Create("Match")->AddComponent<TestMatch>();
        match->matchType = matchType;
        invincibility = match->GetGameObject().AddComponent<PlayersInvincibilityManager>();
        // Registered last, when the match already has its match type and its invincibility
        // manager.
        MatchService::RegisterManager(*match);
    }
    void TearDown() override {
        for (auto& entity : entities) {
            // The attached flag is cleared before the behaviours are told, the mirror image of
            // Spawn.
            entity->SetAttached(false);
            entity->ForEachBehaviour("test detach", [&](Engine::Net::IEntityBehaviour& b) { b.Detached(*entity); });
        }
        rt.Step();
        // The check lets a test unregister the match itself.
        if (MatchService::HasManager()) MatchService::UnregisterMatchManager(*match);
        MatchService::ResetForTesting();
        Engine::Resources::SetRoot("");
    }

    // Adds a character under the next index.
    std::shared_ptr<::Ruvo::Data::RuvanData> AddCharacter(const CharacterRow& c) {
        ::Ruvo::Data::BackendRuvanData row;
        row.ruvan_id = "ruvan" + std::to_string(_nextIndex);
        // The id above uses the index before this increment, so the first character is "ruvan0"
        // with index 0.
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
        // The character starts with a blank weapon. A test can reach it through the returned
        // pointer and fill it before spawning players.
        ruvan->SetWeapon(std::make_shared<WeaponData>());
        return ruvan;
    }

    // A player entity of a character, attached at a position in a team.
    Player& Spawn(int ruvanIndex, int team, glm::vec3 position = glm::vec3(0.0f), RuvanLevelEconomy level = {}) {
        const auto* state = Net::NetworkSchema::Shared()->StateOfTemplate(Net::NetworkTemplates::Player);
        // Ids start at 1 and names at "P0", both from the count before this entity is added. The
        // flag after the host is true unless the match is client only.
        auto entity = std::make_unique<Engine::Net::NetEntity>(static_cast<Engine::Net::EntityId>(entities.size() + 1),
                                                               Net::NetworkTemplates::Player, *state, host,
                                                               environment != MatchEnvironment::ClientOnly, nullptr);
        entity->SetAttachToken(std::make_shared<PlayerConnectionToken>(ruvanIndex, "P" + std::to_string(entities.size()), ""));
        Player& player = PlayerEntity::Build(*entity, nullptr);
        // Economy and position are set before attaching, so the behaviours find them in place when
        // Attached runs.
        player.InitPlayerEconomy(level);
        player.PlaceAt(position);
        entity->SetAttached(true);
        entity->ForEachBehaviour("test attach", [&](Engine::Net::IEntityBehaviour& b) { b.Attached(*entity); });
        // In a client-only match the team argument has no effect.
        if (environment != MatchEnvironment::ClientOnly) player.SetTeamId(team);
        // Moving the pointer leaves the entity at its address, so later spawns that grow the
        // vector do not disturb it.
        entities.push_back(std::move(entity));
        return player;
    }

    // The size holds full edge lengths, so a centre at y = 1 with a height of 2 stands on y = 0.
    // The yaw turns the wall about the vertical axis, in degrees.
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

    // Change this before SetUp runs and not after: SetUp passes it to the match service, while
    // Spawn reads it again for every player.
    MatchEnvironment environment = MatchEnvironment::AuthorityOnly;
    Engine::Testing::TestRuntime rt;
    // The match service receives this object's address, so it has to live until TearDown resets
    // the service.
    Core::RuvoLayerMaskSettings masks;
    LocalEntityHost host;
    ::Ruvo::Data::GameData* gameData = nullptr;
    ::Ruvo::Data::AuthorityMatchTypeDataLoader* loader = nullptr;
    ::Ruvo::Data::MatchTypeData* matchType = nullptr;
    // Belongs to its game object as a component, so the fixture never deletes it.
    TestMatch* match = nullptr;
    PlayersInvincibilityManager* invincibility = nullptr;
    // Declared after the runtime and the host, so the entities are destroyed before both of them.
    std::vector<std::unique_ptr<Engine::Net::NetEntity>> entities;

private:
    int _nextIndex = 0;
};

}  // namespace Ruvo::Match::Testing
