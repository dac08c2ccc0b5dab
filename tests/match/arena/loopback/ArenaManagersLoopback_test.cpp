// The managers that make network entities, over real loopback: the environment events manager's
// storm and the territory control manager's controllers, each built on both sides; the territory
// manager then scores its holders every second of the fight.
#include <map>
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "match/arena/Arena.h"
#include "match/arena/ArenaHosts.h"
#include "match/arena/MatchEnvironmentEventsManager.h"
#include "match/arena/Storm.h"
#include "match/arena/territory/TerritoryController.h"
#include "match/arena/territory/TerritoryControllerSpawnPoint.h"
#include "match/core/MatchService.h"
#include "match/net/schema/NetworkTemplates.h"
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
    rig.clients[0]->SetEntitySetup(Net::NetworkTemplates::TerritoryController, [](Engine::Net::NetEntity& entity) {
        Engine::GameObject::Create("ClientController")->AddComponent<TerritoryController>()->AttachClient(entity.State());
    });

    // The arena indexes two points: one neutral, one held by team 1 from the start.
    auto* arena = Engine::GameObject::Create("Arena")->AddComponent<::Arena>();
    auto* neutralPoint = Engine::GameObject::Create("Point")->AddComponent<TerritoryControllerSpawnPoint>();
    neutralPoint->GetTransform().SetPosition({5.0f, 2.0f, -3.0f});
    auto* heldPoint = Engine::GameObject::Create("Point")->AddComponent<TerritoryControllerSpawnPoint>();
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

    // The clients follow the replicated holder.
    ASSERT_TRUE(rig.StepUntil([] {
        for (auto* c : Engine::World::FindObjectsOfType<TerritoryController>())
            if (c->GetGameObject().Name() == "ClientController" && c->TeamId() == 1) return true;
        return false;
    }));

    rt.StepFrames(30);
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(scores.empty());  // no score before the fight
    host->fight = true;
    rt.StepFrames(130);  // a bit over two seconds
    EXPECT_EQ(scores[1], 2);
    const auto status = manager->TeamsStatus();
    ASSERT_EQ(status.size(), 1u);
    EXPECT_EQ(status[0].Territories, 1);
}

}  // namespace
}  // namespace Ruvo::Match
