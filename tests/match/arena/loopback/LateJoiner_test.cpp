// A client that becomes ready late gets, addressed to it alone over real loopback, the crates
// left with their HP and its team's visibility, every live robot, the teleporters' status and
// every base structure's status.
#include <map>
#include <memory>

#include <gtest/gtest.h>

#include "match/arena/ArenaNetLinks.h"
#include "match/arena/crates/ArenaCratesManagerAuthorityLogic.h"
#include "match/arena/crates/AuthorityGoldenArenaCratesManager.h"
#include "match/net/schema/ArenaObjectEvents.h"
#include "match/net/schema/PlayerEffectEvents.h"
#include "tests/match/arena/support/FakeCratesHost.h"
#include "tests/match/net/schema/SchemaTestSupport.h"
#include "tests/support/TestRuntime.h"

namespace Ruvo::Match {
namespace {

using namespace Testing;

// Two clients are connected to one server, the crates and robots take damage on the authority, and
// the state that remains is then sent to the second client's connection. The listener turns events
// into plain containers, so the checks compare final contents instead of event sequences. The maps
// are keyed by id, so a repeated event overwrites its entry, while the status vector keeps repeats
// and would show a duplicate. The damage has to come before the sends, since the expected values
// are those left after it.
struct ArenaReceiver : Net::GlobalEventListener {
    std::map<int, std::pair<int, bool>> crates;  // id -> hp, visible
    std::map<int, int> robots;                   // id -> hp
    std::vector<uint32_t> statuses;
    std::map<std::pair<int, int>, int> structures;
    void OnEvent(Net::ArenaCrateCreated& e) override { crates[e.GetId()] = {e.GetHp(), e.GetIsVisible()}; }
    void OnEvent(Net::NonePlayerEntityCreated& e) override { robots[e.GetId()] = e.GetHp(); }
    void OnEvent(Net::NonePlayerEntityDestroyed& e) override { robots.erase(e.GetId()); }
    void OnEvent(Net::TeleportersStatusEvent& e) override { statuses.push_back(static_cast<uint32_t>(e.GetStatus())); }
    void OnEvent(Net::TeamBaseStructureStatusEvent& e) override {
        structures[{e.GetTeamId(), e.GetTeamStructureId()}] = e.GetHp();
    }
};

TEST(LateJoiner, GetsTheArenaAsItIsNow) {
    Engine::Testing::TestRuntime runtime;
    Net::Testing::SchemaLoopback rig;
    ASSERT_TRUE(rig.Start({"secret-a", "secret-b"}));
    ArenaReceiver* early = Engine::GameObject::Create("Early")->AddComponent<ArenaReceiver>();
    ArenaReceiver* late = Engine::GameObject::Create("Late")->AddComponent<ArenaReceiver>();
    rig.clients[0]->AddListener(early);
    rig.clients[1]->AddListener(late);

    AuthorityGoldenArenaCratesManager::ResetForTesting();
    FakeCratesHost host;
    for (auto t : {ArenaCrateType::Currency1}) {
        Data::ArenaCrateData d;
        d._type = t;
        host.data[t] = d;
    }
    // Points lie at x = 0, 3 and 6, and the crates made from them are known by ids 0, 1 and 2 in
    // the checks below.
    for (int i = 0; i < 3; ++i) host.points.push_back({glm::vec3(static_cast<float>(i) * 3.0f, 0, 1), ArenaCrateType::Currency1, nullptr});
    CratesNetLink crateLink(*rig.server);
    ArenaCratesManagerAuthorityLogic crates(host, crateLink);
    crates.ArenaLoadedCallback();
    DamageData hit;
    hit.AttackGroupId = 1;
    // More than a crate's 1500 HP, so crate 1 breaks and must be missing from the snapshot; the
    // 400 that follows leaves crate 0 at 1500 - 400 = 1100.
    hit.Damage = 5000;
    crates.Crates()[1]->TakeDamage(hit);
    hit.Damage = 400;
    crates.Crates()[0]->TakeDamage(hit);

    std::map<Data::NonePlayerArenaEntityType, Data::NonePlayerArenaEntityData> robotData;
    robotData[Data::NonePlayerArenaEntityType::LargeUnarmedRobot1] = {Data::NonePlayerArenaEntityType::LargeUnarmedRobot1, 2000,
                                                                     "", 1.0f, "", ""};
    NonePlayerEntitiesNetLink robotLink(*rig.server);
    NonePlayerArenaEntitiesManager robots(robotData, &robotLink);
    robots.InitAuthority({{Data::NonePlayerArenaEntityType::LargeUnarmedRobot1, {4, 0, 4}, 0.0f},
                          {Data::NonePlayerArenaEntityType::LargeUnarmedRobot1, {-4, 0, 4}, 0.0f}},
                         0.0);
    // 2500 exceeds the robot's 2000 HP, so robot 1 breaks at once and robot 2 stays untouched.
    // Robot ids start at 1, unlike the crates'.
    hit.Damage = 2500;
    robots.AuthorityEntities().at(1)->TakeDamage(hit);
    ASSERT_TRUE(rig.StepUntil([&] { return early->robots.size() == 1 && early->robots.count(2) == 1; }));

    late->robots.clear();  // what a client that only now became ready would have
    const Engine::Net::Connection& joiner = rig.ServerSideOf(1);
    crates.SendInitialCratesLayoutToPlayer(&joiner);
    robots.AuthoritySendAllEntitiesToPlayer(&joiner);
    ArenaNetEvents::TeleportersStatus(*rig.server, &joiner, 0b101u);
    // The HP comes first, then the team and the structure, so this one is stored under {1, 0} with
    // 700.
    ArenaNetEvents::TeamBaseStructureStatus(*rig.server, &joiner, 700, 1, 0);
    ArenaNetEvents::TeamBaseStructureStatus(*rig.server, &joiner, 1500, 2, 1);
    // The structures were sent last, so the checks below count on what was sent before them having
    // arrived by now.
    ASSERT_TRUE(rig.StepUntil([&] { return late->structures.size() == 2; }));

    const std::map<int, std::pair<int, bool>> expectedCrates = {{0, {1100, true}}, {2, {1500, true}}};
    EXPECT_EQ(late->crates, expectedCrates);
    EXPECT_EQ(late->robots, (std::map<int, int>{{2, 2000}}));
    EXPECT_EQ(late->statuses, std::vector<uint32_t>{0b101u});
    EXPECT_EQ(late->structures.at({1, 0}), 700);
    // Extra steps give a wrongly broadcast event time to reach early before its containers are
    // checked for being empty.
    rig.Steps(5);
    EXPECT_TRUE(early->crates.empty());  // the snapshot went to the joiner alone
    EXPECT_TRUE(early->statuses.empty());
    rig.clients[0]->RemoveListener(early);
    rig.clients[1]->RemoveListener(late);
}

}  // namespace
}  // namespace Ruvo::Match
