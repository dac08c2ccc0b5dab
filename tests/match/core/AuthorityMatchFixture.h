/*
 * Builds a whole authority-side match inside one process and lets a test play the connecting
 * clients. SetUp prepares the match services and game data, launches the network, then points the
 * process-wide hooks at doubles that live in this fixture. StartMatch hands over a configuration
 * and loads the scene, after which Manager and Register give access to the running match.
 * Connections made by MakeConnection are then driven by hand through Connect, Ready and Drop.
 * TearDown has to take the hooks back, because they outlive the fixture.
 */
#pragma once
// A dedicated-server match on a manual clock: the real network host on a loopback port, the
// match scene with its manager, the game data of the repository's content with three
// characters, and doubles of the neighbours the match core reaches through contracts (player
// entities, the arena with its spawn points). Tests step frames and read the register.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "contracts/arena/ArenaMatchHooks.h"
#include "contracts/arena/IArena.h"
#include "contracts/arena/IArenaSpawnPoints.h"
#include "contracts/bots/BotHooks.h"
#include "contracts/players/IPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/netcode/NetEntity.h"
#include "engine/netcode/NetworkLayer.h"
#include "foundation/game/ProcessRole.h"
#include "match/core/EndMatchFlows.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchScene.h"
#include "match/core/MatchService.h"
#include "match/core/MatchUtils.h"
#include "match/core/RuvoLayerMaskSettings.h"
#include "match/core/data/BackendRuvanData.h"
#include "match/core/players/PlayerEntitiesManager.h"
#include "match/core/processors/BaseMatchTypeProcessor.h"
#include "match/net/connection/MatchNetworkService.h"
#include "match/net/schema/NetworkTemplates.h"
#include "match/net/schema/ProtocolTokens.h"
#include "match/net/schema/ReplicatedStates.h"
#include "tests/match/core/GameDataFixture.h"
#include "tests/match/core/MatchDoubles.h"

namespace Ruvo::Testing {

class AuthorityMatchFixture : public GameDataFixture {
protected:
    // The order matters: role and environment are set before Initialize, the network runs before
    // its layer gets the entity setup, and the hooks stand before any scene can load.
    void SetUp() override {
        GameDataFixture::SetUp();
        ProcessRole::SetDedicatedServer(true);
        Match::MatchService::ResetForTesting();
        Match::MatchUtils::ResetForTesting();
        Match::MatchService::SetEnvironment(Match::MatchEnvironment::AuthorityOnly);
        // Static because Initialize is given its address; this way the pointer stays valid beyond
        // a single test.
        static const Match::Core::RuvoLayerMaskSettings layerMasks;
        Match::MatchService::Initialize(&layerMasks);
        gameData = MakeGameDataWithMatchTypes(true);
        // Makes ruvan0 to ruvan2 with matching indices. Config names "ruvan1" for its humans, so
        // that row has to stay.
        for (int i = 0; i < 3; ++i) {
            Data::BackendRuvanData row;
            row.ruvan_id = "ruvan" + std::to_string(i);
            row.obsolete_index = i;
            row.is_enabled = true;
            row.rarity = "common";
            gameData->AddRuvanData(row, false);
        }
        service = Match::Networking::MatchNetworkService::CreateNew();
        // A failed launch leaves SetUp here, before Layer() is used.
        ASSERT_TRUE(service->LaunchNetwork("", 0));
        // Runs for entities of the Player template. Without a PlayerConnectionToken the double
        // keeps its default name and index.
        service->Layer()->SetEntitySetup(Match::Net::NetworkTemplates::Player, [this](Engine::Net::NetEntity& e) {
            auto* object = Engine::GameObject::Create("Player");
            auto* player = object->AddComponent<FakePlayer>();
            player->entity = &e;
            if (auto token = std::dynamic_pointer_cast<::PlayerConnectionToken>(e.AttachToken())) {
                player->name = token->PlayerName;
                player->ruvanIndex = token->RuvanIndex;
            }
            // A weak handle, as the real entity keeps: a player destroyed with its match reads
            // as none to the registry of the next one.
            e.UserData = Engine::Handle<FakePlayer>(player);
            // Grows in creation order and is not cleared between matches of one test.
            players.push_back(player);
            // The player entity takes its match player id when it is made on the authority.
            if (auto* m = Manager())
                Match::Net::IPlayer(e.State()).SetId(m->PlayerEntities()->AuthorityGetNewPlayerId(*player));
        });
        // The any_cast needs exactly the handle type stored by the setup above. An entity holding
        // something else gives null, and so does a handle whose player is gone.
        Match::PlayerEntitiesManager::PlayerOfEntity = [](Engine::Net::NetEntity& e) -> IPlayer* {
            auto* p = std::any_cast<Engine::Handle<FakePlayer>>(&e.UserData);
            return p ? p->Get() : nullptr;
        };
        // Already resolved promises, so the match flow does not wait for content to load.
        ArenaMatchHooks::GetSeedDataAndCacheIfNeeded = [] { return Engine::Promise<void>::Resolved(); };
        ArenaMatchHooks::LoadGoldenCrateSettings = [](const std::string&, bool) {
            return Engine::Promise<void>::Resolved();
        };
        // Reads spawnPoints when the arena is made, so a test can change the number after SetUp as
        // long as it does so before StartMatch.
        ArenaMatchHooks::AddArena = [this](int, bool) {
            auto* object = Engine::GameObject::Create("Arena");
            arena = object->AddComponent<FakeArena>();
            arena->MakePoints(spawnPoints);
            return Engine::Promise<Engine::GameObject*>::Resolved(object);
        };
        // Counts the request instead of ending the test process.
        Match::BaseEndMatchFlow::QuitApplication = [this](int) { ++quits; };
        Match::MatchScene::Register();
    }
    // Several hooks capture this fixture and would point at a dead object in the next test. The
    // arena hooks are left rejecting, so a match started without this fixture fails with "none"
    // instead of using old doubles.
    void TearDown() override {
        Match::BaseEndMatchFlow::QuitApplication = {};
        ArenaMatchHooks::GetSeedDataAndCacheIfNeeded = [] { return Engine::Promise<void>::Rejected("none"); };
        ArenaMatchHooks::AddArena = [](int, bool) { return Engine::Promise<Engine::GameObject*>::Rejected("none"); };
        ArenaMatchHooks::LoadGoldenCrateSettings = [](const std::string&, bool) {
            return Engine::Promise<void>::Rejected("none");
        };
        Match::PlayerEntitiesManager::PlayerOfEntity = [](Engine::Net::NetEntity&) -> IPlayer* { return nullptr; };
        Match::MatchService::ResetForTesting();
        Match::MatchUtils::ResetForTesting();
        GameDataFixture::TearDown();
    }

    // A configuration of `humans` humans (secret "secret<i>", team i % 2) out of `maxPlayers`.
    static std::string Config(const std::string& matchType, int humans, int maxPlayers) {
        // Starts as an explicit array so that zero humans are written as [] and not as null. With
        // three humans the teams are 0, 1, 0, and player_count is 3 whatever maxPlayers says.
        nlohmann::json players = nlohmann::json::array();
        for (int i = 0; i < humans; ++i)
            players.push_back({{"id", "account" + std::to_string(i)},
                               {"secret", "secret" + std::to_string(i)},
                               {"name", "Human" + std::to_string(i)},
                               {"team_id", i % 2},
                               {"stars", 100},
                               {"metadata", {{"ruvan", "ruvan1"}}}});
        return nlohmann::json{{"seed", 7},
                              {"match_type", matchType},
                              {"players", players},
                              {"player_count", humans},
                              {"max_players", maxPlayers}}
            .dump();
    }

    // Hands the configuration over and loads the match scene; steps until the flow started.
    void StartMatch(const std::string& config) {
        // Set before the scene loads, since the match starts from it. The ASSERT below only leaves
        // this helper, so a test that goes on to use Manager() should check for a fatal failure
        // first.
        Match::MatchService::SetMatchConfigurationString(config);
        Engine::SceneManager::LoadSceneAsync(Match::MatchScene::SceneName, Engine::LoadSceneMode::Single);
        ASSERT_TRUE(rt.StepUntil([] { return Manager() && Manager()->DidAuthorityFlowStart; }, 120));
    }
    // Null until the scene has made its manager, which is why StartMatch polls it. Register
    // dereferences it and therefore needs a started match.
    static Match::MatchManager* Manager() { return Match::MatchManager::Current(); }
    Match::AuthorityMatchPlayerManager& Register() { return *Manager()->AuthorityMatchPlayerManager; }

    // A client connection presenting `secret`.
    std::unique_ptr<Engine::Net::Connection> MakeConnection(uint32_t id, const std::string& secret) {
        // Built by hand and marked connected without passing through the layer. To stand for a
        // human of Config, pass that human's "secret<i>". The caller owns the connection.
        auto c = std::make_unique<Engine::Net::Connection>(id, owner, Engine::Net::Endpoint{"127.0.0.1", 1});
        c->SetConnectToken(std::make_shared<::PlayerConnectionToken>(0, "Client", secret));
        c->SetConnected(true);
        return c;
    }
    // Runs the network callbacks the layer would run for a connecting client.
    void Connect(Engine::Net::Connection& c) { Manager()->Connected(c); }
    // Clears the connected flag first, so the manager already sees a closed connection during its
    // callback.
    void Drop(Engine::Net::Connection& c) {
        c.SetConnected(false);
        Manager()->Disconnected(c, Engine::Net::DisconnectReason{});
    }
    // Reports the player as connected and then as ready, in that order. It does not call Connect,
    // so a test that needs that callback too must call it itself.
    void Ready(Engine::Net::Connection& c) {
        Manager()->AuthorityPlayerConnected(c);
        Manager()->AuthorityPlayerReady(c);
    }
    // Takes the account id as Config writes it, such as "account0". The result is null while the
    // register holds no player instance for that account.
    FakePlayer* PlayerOf(const std::string& accountId) {
        return dynamic_cast<FakePlayer*>(Register().GetDataOfAccountId(accountId).PlayerInstance);
    }

    Data::GameData* gameData = nullptr;
    Match::Networking::MatchNetworkService* service = nullptr;
    std::vector<FakePlayer*> players;
    FakeArena* arena = nullptr;
    int spawnPoints = 8;
    int quits = 0;
    FakeConnectionOwner owner;
    // As a member it captures from before SetUp until the fixture is destroyed. The flag depends
    // only on the variable being present, so even an empty value turns it on.
    Engine::ScopedLogCapture log{std::getenv("RUVO_TEST_LOG") != nullptr};
};

}  // namespace Ruvo::Testing
