// The managers that make network entities, over real loopback: the environment events manager's
// storm and the territory control manager's controllers, each built on both sides (controllers
// where their spawn points stand, also for a client that connects later); the territory manager
// then scores its holders every second of the fight.
#include <map>
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "match/arena/Arena.h"
#include "match/arena/ArenaHosts.h"
#include "match/arena/MatchEnvironmentEventsManager.h"
#include "match/arena/Storm.h"
#include "match/arena/territory/TerritoryController.h"
#include "match/arena/territory/TerritoryControllerSpawnPoint.h"
#include "match/core/MatchService.h"
#include "match/net/schema/NetworkSchema.h"
#include "match/net/schema/NetworkTemplates.h"
#include "match/net/schema/NetworkTokenRegistrer.h"
#include "match/net/schema/ProtocolTokens.h"
#include "tests/match/arena/ArenaTestSupport.h"
#include "tests/match/net/schema/SchemaTestSupport.h"

namespace Ruvo::Match {
namespace {

struct TerritoryHost : ITerritoryControlHost {
    bool fight = false, ended = false;
    std::map<int, int>* scores = nullptr;
    bool FightStarted() const override { return fight; }
    bool MatchEnded() const override { return ended; }
    void SetTeamScore(int teamId, int score) override { (*scores)[teamId] = score; }
    int DrawZeroOrOne() override { return 0; }
    int TurretHp() const override { return 3000; }
};

class ArenaManagersLoopback : public Ruvo::Testing::ArenaMatchFixture {
protected:
    void SetUp() override {
        ArenaMatchFixture::SetUp();
        ArenaHosts::Reset();
        ASSERT_TRUE(rig.Start({"secret-a"}));
        StartMatch(MatchEnvironment::AuthorityOnly)->processor = &processor;
        ArenaHosts::NetworkLayer = [this] { return rig.server.get(); };
    }
    void TearDown() override {
        ArenaHosts::Reset();
        Storm::CurrentStormSettings = nullptr;
        ArenaMatchFixture::TearDown();
    }
    Ruvo::Testing::FakeArenaProcessor processor;
    Net::Testing::SchemaLoopback rig;
};

TEST_F(ArenaManagersLoopback, TheStormIsOneEntityBuiltOnTheAuthorityAndTheClient) {
    Storm::CurrentStormSettings = [] { return std::optional<StormSettings>(StormSettings{400, 60, 1.0f, 0.5f, 0.0f}); };
    auto* manager = Engine::GameObject::Create("Events")->AddComponent<MatchEnvironmentEventsManager>();
    rt.Step();  // the manager installs the storm's entity set-up on its layer
    rig.clients[0]->SetEntitySetup(Net::NetworkTemplates::Storm, [](Engine::Net::NetEntity& entity) {
        MatchEnvironmentEventsManager::BuildStorm(entity, nullptr);
    });
    manager->CreateStorm();
    Engine::ScopedLogCapture log;
    manager->CreateStorm();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "CreateStorm called twice"));
    ASSERT_TRUE(rig.StepUntil([] { return Engine::World::FindObjectsOfType<Storm>().size() == 2; }));
    for (Storm* storm : Engine::World::FindObjectsOfType<Storm>()) EXPECT_TRUE(storm->IsAttachedToNetwork());
    ASSERT_NE(manager->CurrentStorm(), nullptr);
    EXPECT_EQ(manager->CurrentStorm()->GetGameObject().Parent(), &manager->GetGameObject());
}

TEST_F(ArenaManagersLoopback, TerritoryControllersAreNetworkEntitiesAndTheirHoldersScoreEverySecond) {
    std::map<int, int> scores;
    TerritoryHost* host = nullptr;
    ArenaHosts::TerritoryControlHost = [&]() -> std::unique_ptr<ITerritoryControlHost> {
        auto made = std::make_unique<TerritoryHost>();
        made->scores = &scores;
        host = made.get();
        return made;
    };
    auto* manager = Engine::GameObject::Create("Territory")->AddComponent<TerritoryControlManager>();
    // A client builds its controllers as every process does.
    std::vector<Engine::Handle<TerritoryController>> onClient;
    const auto clientSetup = [&onClient](Engine::Net::NetEntity& entity) {
        onClient.emplace_back(TerritoryControlManager::BuildController(entity, 0));
    };
    rig.clients[0]->SetEntitySetup(Net::NetworkTemplates::TerritoryController, clientSetup);

    // The arena indexes two points: one neutral, one held by team 1 from the start.
    auto* arena = Engine::GameObject::Create("Arena")->AddComponent<::Arena>();
    auto* neutralPoint = Engine::GameObject::Create("Point")->AddComponent<TerritoryControllerSpawnPoint>();
    neutralPoint->GetTransform().SetPosition({5.0f, 2.0f, -3.0f});
    auto* heldPoint = Engine::GameObject::Create("Point")->AddComponent<TerritoryControllerSpawnPoint>();
    heldPoint->GetTransform().SetPosition({-12.5f, 0.0f, 20.25f});
    heldPoint->_initialTeamId = 1;
    TerritoryController* neutral = manager->AuthorityCreateController(*neutralPoint);
    TerritoryController* held = manager->AuthorityCreateController(*heldPoint);
    ASSERT_NE(neutral, nullptr);
    ASSERT_NE(held, nullptr);
    arena->TerritoryControllers = {neutral, held};
    EXPECT_EQ(neutral->GetTransform().Position(), glm::vec3(5.0f, 0.0f, -3.0f));
    EXPECT_EQ(neutral->HP(), 3000);
    EXPECT_EQ(neutral->TeamId(), -1);
    EXPECT_EQ(held->TeamId(), 1);

    // The client places each controller where the authority's stands and follows its holder.
    const auto clientSees = [](const std::vector<Engine::Handle<TerritoryController>>& controllers) {
        std::map<int, glm::vec3> byTeam;
        for (const auto& handle : controllers)
            if (const TerritoryController* c = handle.Get()) byTeam[c->TeamId()] = c->Position();
        return byTeam;
    };
    const std::map<int, glm::vec3> expected{{-1, {5.0f, 0.0f, -3.0f}}, {1, {-12.5f, 0.0f, 20.25f}}};
    ASSERT_TRUE(rig.StepUntil([&] { return clientSees(onClient) == expected; }));

    // A client that connects only now gets them at their places too, also when its set-up
    // comes only after their entities did.
    rig.server->SetAcceptedSecrets({"secret-a", "secret-late"});
    rig.clients.push_back(std::make_unique<Engine::Net::NetworkLayer>(Net::NetworkSchema::Shared(), rig.clients[0]->Settings()));
    rig.clientTokens.push_back(std::make_unique<Net::NetworkTokenRegistrer>());
    Engine::Net::NetworkLayer& late = *rig.clients.back();
    late.AddListener(rig.clientTokens.back().get());
    ASSERT_TRUE(late.StartClient());
    late.Connect(Engine::Net::Endpoint{"127.0.0.1", rig.server->LocalPort()},
                 std::make_shared<PlayerConnectionToken>(1, "late", "secret-late"));
    ASSERT_TRUE(rig.StepUntil([&] { return late.Entities().size() >= 2; }));
    EXPECT_EQ(TerritoryControlManager::BuildArrivedControllers(late), 2);
    EXPECT_EQ(TerritoryControlManager::BuildArrivedControllers(late), 0);
    std::vector<Engine::Handle<TerritoryController>> onLate;
    for (Engine::Net::NetEntity* entity : late.Entities()) onLate.emplace_back(TerritoryControlManager::ControllerOf(*entity));
    EXPECT_EQ(clientSees(onLate), expected);

    rt.StepFrames(30);
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(scores.empty());  // no score before the fight
    host->fight = true;
    rt.StepFrames(130);  // a bit over two seconds
    EXPECT_EQ(scores[1], 2);
    const auto status = manager->TeamsStatus();
    ASSERT_EQ(status.size(), 1u);
    EXPECT_EQ(status[0].Territories, 1);

    // A controller whose entity goes reads neutral on every side and is stepped on unharmed.
    Engine::Net::NetEntity* heldEntity = nullptr;
    for (Engine::Net::NetEntity* entity : rig.server->Entities())
        if (TerritoryControlManager::ControllerOf(*entity) == held) heldEntity = entity;
    ASSERT_NE(heldEntity, nullptr);
    rig.server->Destroy(*heldEntity);
    EXPECT_EQ(held->TeamId(), -1);
    EXPECT_EQ(held->HP(), 0);
    ASSERT_TRUE(rig.StepUntil([&] { return clientSees(onClient).size() == 1 && clientSees(onLate).size() == 1; }));
    EXPECT_EQ(clientSees(onClient).count(1), 0u);
    rt.StepFrames(70);
    EXPECT_EQ(held->TeamId(), -1);
}

}  // namespace
}  // namespace Ruvo::Match
