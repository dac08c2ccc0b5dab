// Robots: damage, respawn with a new id within the events' range, late joiners and the
// client's pending creations; the guards' currency shares.
#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "match/arena/npcs/NonePlayerArenaEntitiesManager.h"
#include "tests/match/arena/ArenaTestSupport.h"
#include "tests/support/TestRuntime.h"

namespace Ruvo::Match {
namespace {

using Data::NonePlayerArenaEntityType;

// Drives the robot manager with explicit times and a recording link, so breaking, respawning and
// snapshots can be checked without a network. Damage is applied to an entity directly and reported
// through the link, and a later respawn call with the current time brings the robot back. The
// client side is fed creations, HP and removals by hand. The last fixture adds physics bodies and
// a wall to test the search for the nearest robot.
struct Event {
    std::string what;
    const Engine::Net::Connection* connection;
    int id, hp;
};

// HP changes and removals carry no connection and are stored with null, so a non-null one marks a
// creation sent to one player.
struct RecordingLink : INonePlayerEntitiesLink {
    std::vector<Event> events;
    void Created(const Engine::Net::Connection* c, int id, NonePlayerArenaEntityType, int hp, int, const glm::vec3&,
                 float) override {
        events.push_back({"created", c, id, hp});
    }
    void HpUpdate(int id, int hp) override { events.push_back({"hp", nullptr, id, hp}); }
    void Destroyed(int id) override { events.push_back({"destroyed", nullptr, id, 0}); }
};

class Robots : public ::testing::Test {
protected:
    void SetUp() override {
        Data::NonePlayerArenaEntityData d;
        d.Type = NonePlayerArenaEntityType::SmallUnarmedRobot1;
        d.Hp = 500;
        data[d.Type] = d;
    }
    static DamageData Hit(int damage, int duration = 0) {
        DamageData d;
        d.Damage = damage;
        d.Duration = duration;
        return d;
    }
    Engine::Testing::TestRuntime runtime;
    std::map<NonePlayerArenaEntityType, Data::NonePlayerArenaEntityData> data;
    RecordingLink link;
    // Built while data is still empty; SetUp fills the map afterwards, so the tests rely on the
    // manager reading this very map when it creates a robot.
    NonePlayerArenaEntitiesManager manager{data, &link};
};

TEST_F(Robots, BrokenRobotComesBackAfterThreeSecondsWithANewId) {
    std::vector<int> stolen;
    manager.SetUpAuthorityEntity = [&](AuthorityNonePlayerArenaEntity& e) {
        e.ApplyLifeSteal = [&](const DamageData&, int dealt) { stolen.push_back(dealt); };
    };
    manager.InitAuthority({{NonePlayerArenaEntityType::SmallUnarmedRobot1, {3, 0, 4}, 90.0f}}, 10.0);
    ASSERT_EQ(manager.AuthorityEntities().size(), 1u);
    AuthorityNonePlayerArenaEntity* robot = manager.AuthorityEntities().at(1);
    robot->TakeDamage(Hit(100));
    robot->TakeDamage(Hit(800));
    // The second hit is 800 but 400 HP were left, so life steal counts the 400 really dealt.
    EXPECT_EQ(stolen, (std::vector<int>{100, 400}));
    EXPECT_TRUE(manager.AuthorityEntities().empty());
    // The robot broke at time 10.0, the last time the manager was given, so 12.9 is too early and
    // 13.0 is exactly enough.
    manager.AuthorityHandleRespawns(12.9);
    EXPECT_TRUE(manager.AuthorityEntities().empty());
    manager.AuthorityHandleRespawns(13.0);
    ASSERT_EQ(manager.AuthorityEntities().size(), 1u);
    const auto& [id, back] = *manager.AuthorityEntities().begin();
    EXPECT_EQ(id, 2);
    EXPECT_EQ(back->HP(), 500);
    EXPECT_EQ(back->Position(), glm::vec3(3, 0, 4));
    // The breaking hit gives no hp event, just destroyed, so two hits leave a single hp entry.
    const std::vector<std::string> expected = {"created", "hp", "destroyed", "created"};
    ASSERT_EQ(link.events.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(link.events[i].what, expected[i]);
}

TEST_F(Robots, IdsStayWithinTheEventsOverManyRespawns) {
    manager.InitAuthority({{NonePlayerArenaEntityType::SmallUnarmedRobot1, {0, 0, 0}, 0.0f},
                           {NonePlayerArenaEntityType::SmallUnarmedRobot1, {5, 0, 0}, 0.0f}},
                          0.0);
    double now = 0.0;
    // The two robots plus 1100 respawns need 1102 ids, more than the 1023 allowed, so the
    // numbering must wrap while robot 1 is alive.
    for (int i = 0; i < 1100; ++i) {
        // The highest id belongs to the robot that keeps respawning, before the wrap and after it;
        // 500 is its full HP, and robot 1 is never hit.
        manager.AuthorityEntities().rbegin()->second->TakeDamage(Hit(500));
        now += 3.0;
        manager.AuthorityHandleRespawns(now);
    }
    const int stay = manager.AuthorityEntities().begin()->first;
    EXPECT_EQ(stay, 1);
    for (const Event& e : link.events) {
        EXPECT_GE(e.id, 1);
        EXPECT_LE(e.id, 1023);
    }
    int lastCreated = 0;
    for (const Event& e : link.events)
        if (e.what == "created") lastCreated = e.id;
    EXPECT_NE(lastCreated, 1);  // the wrap skips the robot that never broke
    // Going on from 1023 to 2 would put the last creation at id 80.
    EXPECT_LT(lastCreated, 1023);
}

TEST_F(Robots, LateJoinerGetsEveryLiveRobotAlone) {
    manager.InitAuthority({{NonePlayerArenaEntityType::SmallUnarmedRobot1, {0, 0, 0}, 0.0f},
                           {NonePlayerArenaEntityType::SmallUnarmedRobot1, {5, 0, 0}, 0.0f}},
                          0.0);
    link.events.clear();
    // A made-up address: the recorder stores it and never dereferences it.
    const auto* conn = reinterpret_cast<const Engine::Net::Connection*>(0x30);
    manager.AuthoritySendAllEntitiesToPlayer(conn);
    ASSERT_EQ(link.events.size(), 2u);
    EXPECT_EQ(link.events[1].connection, conn);
}

TEST_F(Robots, ClientWaitsForAssetsAndNeverShowsARobotDestroyedMeanwhile) {
    int effects = 0;
    manager.ClientRespawnEffect = [&](const ClientNonePlayerArenaEntity&) { ++effects; };
    manager.StartClient(100.0);
    // InitClient has not run, so these two creations wait; the removal of 4 has to cancel its
    // waiting entry, or the robot would appear later.
    manager.ClientCreateEntity(4, NonePlayerArenaEntityType::SmallUnarmedRobot1, 500, 500, {}, 0.0f, 100.2, false);
    manager.ClientCreateEntity(5, NonePlayerArenaEntityType::SmallUnarmedRobot1, 500, 500, {}, 0.0f, 100.2, false);
    manager.ClientDestroyEntity(4);
    manager.InitClient(100.5);
    EXPECT_EQ(manager.ClientEntities().count(4), 0u);
    EXPECT_EQ(manager.ClientEntities().count(5), 1u);
    EXPECT_EQ(effects, 0);  // present at the start
    manager.ClientCreateEntity(6, NonePlayerArenaEntityType::SmallUnarmedRobot1, 500, 500, {}, 0.0f, 101.5, true);
    EXPECT_EQ(effects, 1);
    int damage = 0;
    manager.ClientDamageText = [&](const ClientNonePlayerArenaEntity&, int d) { damage = d; };
    // The damage shown is the drop from the last known HP: 500 - 350 = 150.
    manager.ClientUpdateEntityHp(6, 350);
    EXPECT_EQ(damage, 150);
    manager.ClientUpdateEntityHp(99, 1);
}

TEST(Guards, CurrencySharesGiveTheRestToTheLast) {
    EXPECT_EQ(NPCsManagerRules::CurrencyShares(100, 3), (std::vector<int>{33, 33, 34}));
    EXPECT_EQ(NPCsManagerRules::CurrencyShares(7, 1), (std::vector<int>{7}));
    // 2 / 4 rounds down to 0, so the last guard gets the whole 2; zero guards give an empty list.
    EXPECT_EQ(NPCsManagerRules::CurrencyShares(2, 4), (std::vector<int>{0, 0, 0, 2}));
    EXPECT_TRUE(NPCsManagerRules::CurrencyShares(100, 0).empty());
}

}  // namespace
}  // namespace Ruvo::Match


namespace Ruvo::Match {
namespace {

// The robots' bodies on the arena: the nearest robot within range, in sight when asked; a
// permanent wall hides one.
class RobotSearch : public Ruvo::Testing::ArenaMatchFixture {
protected:
    void SetUp() override {
        ArenaMatchFixture::SetUp();
        MatchService::ResetForTesting();
        // Robots live on layer 11, and sight is blocked by layers 0 and 12; the masks are filled
        // before Initialize receives them.
        masks._nonePlayerEntitiesMask = 1u << 11;
        masks._blockVisionMask = (1u << 0) | (1u << 12);
        MatchService::Initialize(&masks);
        StartMatch(MatchEnvironment::AuthorityOnly);
        Data::NonePlayerArenaEntityData d;
        d.Type = NonePlayerArenaEntityType::LargeUnarmedRobot1;
        d.Hp = 4000;
        d.ColliderRadius = 0.9f;
        data[d.Type] = d;
        wall = Engine::GameObject::Create("Wall");
        wall->GetTransform().SetPosition({3, 1, 0});
        auto* box = wall->AddComponent<Engine::Physics::BoxCollider>();
        box->SetSize({0.5f, 2, 6});
        // Layer 12 is one of the sight-blocking bits, and the box at x = 3 stands between the
        // origin and robot 1 at x = 6.
        box->SetLayer(12);
        manager.InitAuthority({{NonePlayerArenaEntityType::LargeUnarmedRobot1, {6, 0, 0}, 0.0f},    // 1: behind the wall
                               {NonePlayerArenaEntityType::LargeUnarmedRobot1, {-7, 0, 0}, 0.0f},   // 2: in sight
                               {NonePlayerArenaEntityType::LargeUnarmedRobot1, {0, 0, 20}, 0.0f}},  // 3: far
                              0.0);
        rt.Step();
    }
    void TearDown() override {
        Engine::Destroy(wall);
        rt.Step();
        ArenaMatchFixture::TearDown();
    }
    std::map<NonePlayerArenaEntityType, Data::NonePlayerArenaEntityData> data;
    NonePlayerArenaEntitiesManager manager{data, nullptr};
    Engine::GameObject* wall = nullptr;
};

TEST_F(RobotSearch, TheNearestRobotInRangeAndInSightWhenAsked) {
    // From the origin the robots are 6, 7 and 20 away. A range of 8 takes in the first two, the
    // wall rules out robot 1 when sight is asked, and a range of 4 reaches none.
    struct Case {
        const char* name;
        float distance;
        bool los;
        int expectedId;  // 0: none
    } cases[] = {
        {"sight not asked: the nearest, behind the wall", 8.0f, false, 1},
        {"in sight", 8.0f, true, 2},
        {"none in range", 4.0f, false, 0},
    };
    for (const auto& c : cases) {
        AuthorityNonePlayerArenaEntity* found = manager.GetClosestEntity({0, 0, 0}, c.distance, c.los);
        EXPECT_EQ(found ? found->Id() : 0, c.expectedId) << c.name;
    }
    // The body is as wide as the type's radius and stands on the robots' layer.
    auto* body = manager.AuthorityEntities().at(1)->GetGameObject().GetComponent<Engine::Physics::CapsuleCollider>();
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->Radius(), 0.9f);
    EXPECT_EQ(body->Layer(), 11);
    // The probe spans x = 6.75 to 6.85, inside the body's edge at 6 + 0.9 = 6.9, so a body with a
    // radius under 0.75 would be missed.
    EXPECT_FALSE(Engine::Physics::PhysicsWorld::OverlapSphere({6.8f, 1, 0}, 0.05f, 1u << 11).empty());
}

}  // namespace
}  // namespace Ruvo::Match
