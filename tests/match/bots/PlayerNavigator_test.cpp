// The navigator on a real navigation mesh: a room with a pillar, and a pocket closed by a wall
// the mesh does not know (a dead end only the physics sees).
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "match/bots/BotMatch.h"
#include "match/core/MatchService.h"
#include "match/core/RuvoLayerMaskSettings.h"
#include "tests/match/bots/BotTestWorld.h"
#include "tests/support/TestRuntime.h"

using namespace Ruvo::Match;
using namespace Ruvo::Match::Bots;
using namespace Ruvo::Match::Bots::Testing;

namespace {

constexpr double kStep = 1.0 / 30.0;

class PlayerNavigatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Time::SetFixedDeltaTime(static_cast<float>(kStep));
        BotSettingsManager::BotDifficultySettings s;
        s.navigator_check_enemies_chance_min = 1;
        s.navigator_check_enemies_chance_max = 1;
        BotSettingsManager::DifficultySettings = s;
        // A 30 x 30 room with a 2 x 2 pillar in the middle.
        world.BuildArena({{{0, -0.5f, 0}, {15, 0.5f, 15}}}, {{{0, 1.5f, 0}, {1, 1.5f, 1}}});
        // A wall across x = 8 from z -3 to 3 that only the physics knows.
        auto* wall = Engine::GameObject::Create("PocketWall");
        wall->GetTransform().SetPosition({8, 1, 0});
        wall->AddComponent<Engine::Physics::BoxCollider>()->SetSize({0.4f, 2, 6});
    }
    FakePlayer& Bot(glm::vec3 at) {
        auto& p = world.AddPlayer(1, 1, at);
        p.navigator->Enable();
        return p;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) rt.Step(kStep);
    }

    Engine::Testing::TestRuntime rt;
    ScopedBotWorld world;
    Engine::ScopedLogCapture log;
};

}  // namespace

TEST_F(PlayerNavigatorTest, WalksAroundThePillarToItsDestination) {
    auto& bot = Bot({-6, 0, 0});
    ASSERT_TRUE(bot.navigator->SetDestination({6, 0, 0}));
    EXPECT_GE(bot.navigator->PathXZ().size(), 3u);  // start, around the pillar, end
    EXPECT_FLOAT_EQ(bot.setSpeed, bot.speed);
    ASSERT_TRUE(rt.StepUntil([&] { return !bot.navigator->IsNavigating(); }, 300, kStep));
    EXPECT_LT(DistanceXZ(bot.Position(), {6, 0, 0}), 0.6f);
    EXPECT_FLOAT_EQ(bot.setSpeed, 0.0f);
    EXPECT_EQ(bot.navigator->Velocity(), glm::vec3(0.0f));
}

TEST_F(PlayerNavigatorTest, AnUnreachableDestinationTriesTheRingsThenReportsNavigatingForOneSecond) {
    auto& bot = Bot({-6, 0, 0});
    // Inside the pillar: the ring search finds a reachable point beside it.
    ASSERT_TRUE(bot.navigator->SetDestination({0, 0, 0}));
    EXPECT_LE(bot.navigator->LastPathQueries(), 25);
    EXPECT_GT(DistanceXZ(bot.navigator->DestinationQuiet(), {0, 0, 0}), 1.4f);

    // Off the mesh altogether: the direct query and all 24 ring candidates fail.
    EXPECT_FALSE(bot.navigator->SetDestination({100, 0, 100}));
    EXPECT_EQ(bot.navigator->LastPathQueries(), 25);
    EXPECT_TRUE(log.Contains("Could not find valid destination"));
    EXPECT_TRUE(bot.navigator->IsNavigating());
    Steps(28);
    EXPECT_TRUE(bot.navigator->IsNavigating());
    Steps(4);
    EXPECT_FALSE(bot.navigator->IsNavigating());
    bot.navigator->Destination();
    EXPECT_TRUE(log.Contains("Should not call Destination if not navigating"));
}

TEST_F(PlayerNavigatorTest, NoProgressRepathsToAPointOneAwayFromTheDestination) {
    auto& bot = Bot({-6, 0, -6});
    bot.speed = 0.0f;  // it cannot move at all
    ASSERT_TRUE(bot.navigator->SetDestination({6, 0, -6}));
    const glm::vec3 original = bot.navigator->DestinationQuiet();
    Steps(32);  // the first check comes 1 s after the start
    const glm::vec3 repaired = bot.navigator->DestinationQuiet();
    EXPECT_NEAR(DistanceXZ(repaired, original), 1.0f, 0.05f);
    Steps(32);  // and the next one 1 s after a successful repair
    EXPECT_NEAR(DistanceXZ(bot.navigator->DestinationQuiet(), repaired), 1.0f, 0.05f);
}

TEST_F(PlayerNavigatorTest, WallSlidingBendsADiagonalAndStopsHeadOn) {
    auto& bot = Bot({7.2f, 0, 0});
    auto* nav = bot.navigator;
    const glm::vec3 diagonal = SafeNormalize({1, 0, 1});
    struct Case {
        const char* name;
        glm::vec3 position, direction, expected;
    } cases[] = {
        {"nothing near: unchanged", {-6, 0, -6}, diagonal, diagonal},
        {"diagonal into the wall: along it", {7.2f, 0, 0}, diagonal, {0, 0, 1}},
        {"head on: zero", {7.2f, 0, 0}, {1, 0, 0}, {0, 0, 0}},
        {"zero stays zero", {7.2f, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        const glm::vec3 out = nav->MutateMoveDirectionIfWalkingIntoWall(c.direction, c.position, 5.0f, 0.5f);
        EXPECT_NEAR(out.x, c.expected.x, 1e-3) << c.name;
        EXPECT_NEAR(out.y, c.expected.y, 1e-3) << c.name;
        EXPECT_NEAR(out.z, c.expected.z, 1e-3) << c.name;
    }
}

TEST_F(PlayerNavigatorTest, AWallTheMeshDoesNotKnowGivesADivCorner) {
    auto& bot = Bot({6.5f, 0, 0});
    ASSERT_TRUE(bot.navigator->SetDestination({11, 0, 0}));
    bool diverted = false;
    for (int i = 0; i < 60 && !diverted; ++i) {
        rt.Step(kStep);
        for (const auto& reason : bot.navigator->PathReason()) diverted = diverted || reason == "div";
    }
    EXPECT_TRUE(diverted);
    EXPECT_LT(bot.Position().x, 7.6f);  // never through the wall
    bot.navigator->PrintPath();
    EXPECT_TRUE(log.Contains("   div "));
}

TEST_F(PlayerNavigatorTest, EnemiesGiveNoDangerForThreeSecondsAfterTheStorm) {
    auto& bot = Bot({-6, 0, 0});
    auto& enemy = world.AddPlayer(2, 2, {-3, 0, 0});
    world.match.storm.safeRadius = 2;  // the bot stands in the storm
    Steps(2);
    EXPECT_EQ(bot.navigator->GetEnemyDangerVector(enemy, 7.5f), glm::vec3(0.0f));
    world.match.storm.safeRadius = 100;
    Steps(60);  // 2 s later: still ignored
    EXPECT_EQ(bot.navigator->GetEnemyDangerVector(enemy, 7.5f), glm::vec3(0.0f));
    Steps(45);
    const glm::vec3 danger = bot.navigator->GetEnemyDangerVector(enemy, 7.5f);
    EXPECT_NEAR(danger.x, 10.0f, 1e-3);  // towards the enemy, its danger range long
    // An enemy with an empty clip repels only within 2; the bot's own target within 0.75 of its range.
    enemy.shots = 0;
    EXPECT_EQ(bot.navigator->GetEnemyDangerVector(enemy, 7.5f), glm::vec3(0.0f));
    enemy.shots = 3;
    bot.targets->SetBestEnemyTarget(&enemy);
    EXPECT_NEAR(bot.navigator->GetEnemyDangerVector(enemy, 7.5f).x, 7.5f, 1e-3);
    bot.hp = 200;  // fleeing: the enemy's range plus 7
    EXPECT_NEAR(bot.navigator->GetEnemyDangerVector(enemy, 7.5f).x, 17.0f, 1e-3);
}

TEST_F(PlayerNavigatorTest, AClientOnlyNavigatorRefusesAuthorityCallsButSlides) {
    MatchService::SetEnvironment(MatchEnvironment::ClientOnly);
    auto* object = Engine::GameObject::Create("Client");
    auto* p = object->AddComponent<FakePlayer>();
    p->Setup();
    p->navigator->Enable();
    EXPECT_FALSE(p->navigator->IsEnabled());
    EXPECT_FALSE(p->navigator->SetDestination({1, 0, 1}));
    EXPECT_TRUE(log.Contains("Called by client, but why?"));
    const glm::vec3 d = SafeNormalize({1, 0, 1});
    EXPECT_EQ(p->navigator->MutateMoveDirectionIfWalkingIntoWall(d, {-6, 0, -6}, 5, 0.5f), d);
    MatchService::SetEnvironment(MatchEnvironment::AuthorityOnly);
}

// The owning client slides along the walk obstacles only, as the authority does: another
// player's body in the way does not bend the local player's move, a wall still does.
TEST_F(PlayerNavigatorTest, AClientSlidesAlongWalkObstaclesOnlyNotAlongPlayersBodies) {
    constexpr int kWallLayer = 0, kPlayersLayer = 9;
    Core::RuvoLayerMaskSettings masks;
    masks._arenaWalkObstaclesMask = Engine::Physics::LayerBit(kWallLayer);
    masks._playerLayerMask = Engine::Physics::LayerBit(kPlayersLayer);
    MatchService::Initialize(&masks);
    // Another player's body at x 4.
    auto* body = Engine::GameObject::Create("OtherPlayer");
    body->GetTransform().SetPosition({4, 1, 0});
    body->AddComponent<Engine::Physics::BoxCollider>()->SetSize({0.8f, 2, 0.8f});
    body->GetComponent<Engine::Physics::BoxCollider>()->SetLayer(kPlayersLayer);

    const glm::vec3 diagonal = SafeNormalize({1, 0, 1});
    struct Case {
        const char* name;
        MatchEnvironment environment;
        glm::vec3 position, direction, expected;
    } cases[] = {
        {"client, a player's body ahead: unchanged", MatchEnvironment::ClientOnly, {2.8f, 0, 0}, {1, 0, 0}, {1, 0, 0}},
        {"client, the wall ahead: zero", MatchEnvironment::ClientOnly, {7.2f, 0, 0}, {1, 0, 0}, {0, 0, 0}},
        {"client, diagonal into the wall: along it", MatchEnvironment::ClientOnly, {7.2f, 0, 0}, diagonal, {0, 0, 1}},
        {"authority, a player's body ahead: unchanged", MatchEnvironment::AuthorityOnly, {2.8f, 0, 0}, {1, 0, 0},
         {1, 0, 0}},
    };
    for (const auto& c : cases) {
        MatchService::SetEnvironment(c.environment);
        auto* object = Engine::GameObject::Create("Local");
        auto* p = object->AddComponent<FakePlayer>();
        p->Setup();
        const glm::vec3 out = p->navigator->MutateMoveDirectionIfWalkingIntoWall(c.direction, c.position, 5.0f, 0.5f);
        EXPECT_NEAR(out.x, c.expected.x, 1e-3) << c.name;
        EXPECT_NEAR(out.z, c.expected.z, 1e-3) << c.name;
    }
    MatchService::ResetForTesting();
}
