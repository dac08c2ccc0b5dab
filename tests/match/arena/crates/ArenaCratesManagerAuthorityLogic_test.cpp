// The crates' authority half and crate entities: how many crates, their drops and HP, the
// id and HP limits of the events, armoured kinds, hiding, golden crates and destruction.
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "contracts/bots/BotContracts.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "match/arena/layout/ArenaLayoutData.h"
#include "match/arena/crates/ArenaCratesManagerAuthorityLogic.h"
#include "match/arena/crates/AuthorityGoldenArenaCratesManager.h"
#include "match/core/AuthorityMatchPlayerManager.h"
#include "tests/match/arena/support/FakeArenaPlayer.h"
#include "tests/match/arena/support/FakeCratesHost.h"
#include "tests/support/TestRuntime.h"
#include "tests/support/LogLines.h"

namespace Ruvo::Match {
namespace {

using Data::ArenaCrateType;
using Data::PickupType;
using namespace Testing;

// Runs the authority logic against a fake host that supplies spawn points, rolls, teams and grass,
// and records what is sent, dropped and opened. A test fills the host first and then calls
// ArenaLoadedCallback, which creates the crates. The golden settings are static, so they are reset
// around each test. The host is declared before the logic that is built from it.
class Crates : public ::testing::Test {
protected:
    void SetUp() override {
        AuthorityGoldenArenaCratesManager::ResetForTesting();
        for (auto t : {ArenaCrateType::Currency1, ArenaCrateType::HPAndDamage1, ArenaCrateType::Armored,
                       ArenaCrateType::MegaArmored, ArenaCrateType::Golden}) {
            Data::ArenaCrateData d;
            d._type = t;
            host.data[t] = d;
        }
    }
    void TearDown() override { AuthorityGoldenArenaCratesManager::ResetForTesting(); }
    // Places the points one unit apart along x. Each call starts again at x = 0, so points from
    // two calls can share a position.
    void Points(int n, ArenaCrateType t = ArenaCrateType::Currency1) {
        for (int i = 0; i < n; ++i) host.points.push_back({glm::vec3(static_cast<float>(i), 0, 0), t, nullptr});
    }
    static DamageData Hit(int group, int damage, bool super = false, int duration = 0) {
        DamageData d;
        d.AttackGroupId = group;
        d.Damage = damage;
        d.IsSuperShot = super;
        d.Duration = duration;
        return d;
    }
    // Must be called before ArenaLoadedCallback, which reads the settings. Even with a maximum of
    // 0 the settings exist, which is what lets the armoured kinds hide in the tests below.
    void Golden(int maxCrates, int hp = 3000) {
        AuthorityGoldenArenaCratesManager::SetSettingsForTesting(
            AuthorityGoldenArenaCratesManager::CurrentSettings(10.0f, 20.0f, maxCrates, 50, hp, 3.0f, 0.5f));
    }

    Engine::Testing::TestRuntime runtime;
    Engine::ScopedLogCapture log;
    FakeCratesHost host;
    ArenaCratesManagerAuthorityLogic logic{host, host};
};

TEST_F(Crates, CountsAndCurrencySharesUseIntegers) {
    struct Case {
        int percent, points, crates, share;
    };
    // Both results round up: 50% of 5 points is 2.5, so 3 crates, and 100 currency over 3 crates
    // is 34 each. 60% of 25 must give exactly 15, where a float result slightly above it would
    // round up to 16. With 0 crates there is nothing to divide by.
    for (const Case c : {Case{50, 5, 3, 34}, Case{60, 25, 15, 7}, Case{0, 4, 0, 0}, Case{100, 3, 3, 34}}) {
        FakeCratesHost h;
        h.data = host.data;
        h.settings.CratesPercent = c.percent;
        for (int i = 0; i < c.points; ++i) h.points.push_back({glm::vec3(static_cast<float>(i), 0, 0), ArenaCrateType::Currency1, nullptr});
        // Neither the rolled pickup nor the 99 may survive, because a currency roll is replaced by
        // the crate's share in single coins.
        h.rolls[ArenaCrateType::Currency1] = {PickupType::RuvoCoin5, 99};
        ArenaCratesManagerAuthorityLogic l(h, h);
        l.ArenaLoadedCallback();
        ASSERT_EQ(l.Crates().size(), static_cast<size_t>(c.crates)) << c.percent << "% of " << c.points;
        for (auto* crate : l.Crates()) {
            ASSERT_TRUE(crate->DropResult());
            EXPECT_EQ(crate->DropResult()->Type, PickupType::RuvoCoin1);
            EXPECT_EQ(crate->DropResult()->Amount, c.share);
        }
    }
}

TEST_F(Crates, NonCurrencyRollsStayAndTournamentCratesDropDiamonds) {
    host.tournament = true;
    Points(2, ArenaCrateType::Currency1);
    Points(1, ArenaCrateType::HPAndDamage1);
    host.rolls[ArenaCrateType::Currency1] = {PickupType::RuvoCoin1, 1};
    host.rolls[ArenaCrateType::HPAndDamage1] = {PickupType::HpAndDamage1, 2};
    logic.ArenaLoadedCallback();
    ASSERT_EQ(logic.Crates().size(), 3u);
    // Only the two currency crates share the 100, so each gets 50. The third crate keeps its roll
    // and is not counted in the split.
    EXPECT_EQ(*logic.Crates()[0]->DropResult(), (Data::DropResult{PickupType::Diamond1, 50}));
    EXPECT_EQ(*logic.Crates()[2]->DropResult(), (Data::DropResult{PickupType::HpAndDamage1, 2}));
}

TEST_F(Crates, IdsAndHpStayWithinTheEvents) {
    host.settings.CratesHp = 9000;
    Points(60);
    Golden(2);
    host.grassPosition = glm::vec3(12, 0, 0);
    logic.ArenaLoadedCallback();
    // Ids start at 0, so a last id of 50 means 51 crates out of 60 points. The limit is already
    // used up when the golden crates would be added. HP is cut to 8000 in the same way.
    EXPECT_EQ(logic.Crates().size(), 51u);
    EXPECT_EQ(logic.Crates().back()->Id(), 50);
    EXPECT_EQ(logic.Crates().front()->HP(), 8000);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "No crate created after id 50"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "Crate HP 9000 is above 8000"));
}

TEST_F(Crates, ArmoredKindsCountSuperAttackGroupsOnce) {
    Points(1, ArenaCrateType::Armored);
    Points(1, ArenaCrateType::MegaArmored);
    logic.ArenaLoadedCallback();
    // Both pointers are taken before the first hit because a destroyed crate leaves Crates(),
    // which would shift the index of the other.
    auto* armored = logic.Crates()[0];
    auto* mega = logic.Crates()[1];
    armored->TakeDamage(Hit(1, 5000));
    EXPECT_EQ(armored->HP(), 1);  // regular shots never hurt
    armored->TakeDamage(Hit(2, 10, true));
    EXPECT_FALSE(armored->IsAlive());
    // Two HP means two different super attacks. The second hit shares group 3 with the first and
    // is ignored, and group 4 takes the last point.
    mega->TakeDamage(Hit(3, 10, true));
    mega->TakeDamage(Hit(3, 10, true));  // a second projectile of the same super shot
    EXPECT_EQ(mega->HP(), 1);
    mega->TakeDamage(Hit(4, 10, true));
    EXPECT_FALSE(mega->IsAlive());
    EXPECT_TRUE(logic.Crates().empty());
}

TEST_F(Crates, DamageOverTimeWaitsForItsTicks) {
    Points(1, ArenaCrateType::Currency1);
    logic.ArenaLoadedCallback();
    auto* crate = logic.Crates()[0];
    std::vector<DamageData> dots;
    crate->TakeDOTDamage = [&](const DamageData& d) { dots.push_back(d); };
    // A hit with a duration is handed to TakeDOTDamage and takes nothing off by itself. The direct
    // hit that follows uses the same group 1 and still counts, bringing 1500 down to 1400.
    crate->TakeDamage(Hit(1, 300, false, 3));
    EXPECT_EQ(crate->HP(), 1500);
    EXPECT_EQ(dots.size(), 1u);
    crate->TakeDamage(Hit(1, 100));
    EXPECT_EQ(crate->HP(), 1400);
    EXPECT_EQ(host.sent.back().what, "hp");
    EXPECT_EQ(host.sent.back().hp, 1400);
}

TEST_F(Crates, DestructionOpensDoorsThenReportsThenDropsTheSplit) {
    Points(1, ArenaCrateType::Currency1);
    host.points[0].ContainingRoom = reinterpret_cast<ArenaRoom*>(&host);  // any room
    host.rolls[ArenaCrateType::Currency1] = {PickupType::RuvoCoin1, 1};
    host.totalCurrency = 27;
    logic.ArenaLoadedCallback();
    int botsToldOfLoot = 0;
    BotHooks::AuthorityLootDestroyed = [&](IAIWeightEntity&) { ++botsToldOfLoot; };
    logic.Crates()[0]->TakeDamage(Hit(1, 5000));
    // The hook is static and captures a local counter, so it is replaced with an empty one before
    // the counter goes out of scope.
    BotHooks::AuthorityLootDestroyed = [](IAIWeightEntity&) {};
    EXPECT_EQ(botsToldOfLoot, 1);
    // The order matters to this test: the doors are opened before the destruction is reported.
    EXPECT_EQ(host.order, (std::vector<std::string>{"doors", "destroyed"}));
    // The only currency crate holds all 27, which is split into two pickups of ten and a remaining
    // 7.
    ASSERT_EQ(host.drops.size(), 2u);
    EXPECT_EQ(host.drops[0].Type, PickupType::RuvoCoin10);
    EXPECT_EQ(host.drops[0].Amount, 2);
    EXPECT_EQ(host.drops[1].Amount, 7);
    EXPECT_EQ(host.drops[1].Source, PickupSource::Crate);
    // The destruction has already removed crate 0, so a second removal finds nothing and logs an
    // error.
    logic.RemoveCrateFromList(0, false);
    EXPECT_TRUE(Engine::Testing::HasLine(log.Sink(), Engine::LogLevel::Error, "Crate was not found in list"));
}

TEST_F(Crates, ShotsFindACrateByItsBodyOnTheCratesLayer) {
    // The attack's hit tests look for crates on the crates layer and take the damage receiver
    // of what they meet: without a body a crate was never hit.
    Points(2);
    logic.ArenaLoadedCallback();
    for (AuthorityArenaCrate* crate : logic.Crates()) {
        // The crates stand one unit apart and the probe has a radius of 0.1, so it can meet only
        // one body.
        const auto found = Engine::Physics::PhysicsWorld::OverlapSphere(crate->Position() + glm::vec3(0, 0.5f, 0), 0.1f,
                                                                        Engine::Physics::LayerBit(Layout::ArenaLayers::Crates));
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0]->GetGameObject().GetComponent<AuthorityArenaCrate>(), crate);
        EXPECT_FALSE(found[0]->IsTrigger());
    }
    // The body goes with the destroyed crate.
    const glm::vec3 at = logic.Crates()[0]->Position();
    logic.Crates()[0]->TakeDamage(Hit(1, 5000));
    runtime.Step();
    EXPECT_TRUE(Engine::Physics::PhysicsWorld::OverlapSphere(at, 0.1f, Engine::Physics::LayerBit(Layout::ArenaLayers::Crates)).empty());
}

TEST_F(Crates, HiddenKindsWithoutGoldenSettingsAreVisibleToAll) {
    Points(1, ArenaCrateType::Armored);
    logic.ArenaLoadedCallback();
    // Hiding depends on the golden settings. Without them an armoured crate gets no detector and
    // is visible to every team.
    EXPECT_FALSE(logic.Crates()[0]->HasTeamDetector());
    EXPECT_TRUE(logic.Crates()[0]->IsVisibleToTeamId(3));
}

TEST_F(Crates, HiddenCrateOutsideGrassIsVisibleFromTheStart) {
    Golden(0);
    host.grassAround = false;
    Points(1, ArenaCrateType::Armored);
    logic.ArenaLoadedCallback();
    EXPECT_TRUE(logic.Crates()[0]->VisibleForAll());
    EXPECT_FALSE(logic.Crates()[0]->HasTeamDetector());  // released with its reveal
}

TEST_F(Crates, HitRevealsToEveryTeamAndPlayersWithoutMatchDataAreSkipped) {
    Golden(0);
    Points(1, ArenaCrateType::Armored);
    // This made-up address only serves as an identity to compare, so nothing may dereference it.
    const auto* connA = reinterpret_cast<const Engine::Net::Connection*>(0x10);
    host.teams[0] = {1, 2, 3};
    // Of these four players only player 1 has a connection. Player 2 has no match data and is
    // skipped with a warning, and 3 and 4 have no connection to send to, so exactly one visibility
    // message is expected.
    host.teams[1] = {4};
    host.humans[1] = connA;
    host.unknownPlayers = {2};
    logic.ArenaLoadedCallback();
    auto* crate = logic.Crates()[0];
    EXPECT_FALSE(crate->IsVisibleToTeamId(0));
    crate->TakeDamage(Hit(1, 10));  // refused (regular shot) but still reveals
    EXPECT_EQ(crate->HP(), 1);
    EXPECT_TRUE(crate->IsVisibleToTeamId(0));
    // The hit also suspends the team detector for one second.
    EXPECT_FLOAT_EQ(host.detectors[0]->suspended, 1.0f);
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].what, "visibility");
    EXPECT_EQ(host.sent[0].connection, connA);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "Player 2 has no match data"));
    ASSERT_EQ(host.grassWatchers.size(), 1u);
    // Runs the callback that the crate registered for its grass. From then on the crate is visible
    // to everyone, even to team 9, which has no players.
    host.grassWatchers[0]();
    EXPECT_TRUE(crate->VisibleForAll());
    EXPECT_TRUE(crate->IsVisibleToTeamId(9));
}

TEST_F(Crates, GoldenCratesNeedGrassInTheirBand) {
    Golden(3);
    host.grassPosition.reset();
    logic.ArenaLoadedCallback();
    // Three crates were wanted and no position was found, which makes ten tries for each before
    // giving up.
    EXPECT_EQ(host.grassTries, 30);
    EXPECT_TRUE(logic.Crates().empty());

    FakeCratesHost h;
    h.data = host.data;
    h.grassPosition = glm::vec3(15, 0, 0);
    ArenaCratesManagerAuthorityLogic l(h, h);
    Points(0);
    h.points = {{glm::vec3(0), ArenaCrateType::Currency1, nullptr}};
    h.rolls[ArenaCrateType::Currency1] = {PickupType::RuvoCoin1, 1};
    l.ArenaLoadedCallback();
    // The golden settings from above still apply, so three golden crates follow the one from the
    // spawn point. They take their HP and their 50 coins from those settings and do not reduce the
    // ordinary crate's share of 100.
    ASSERT_EQ(l.Crates().size(), 4u);
    EXPECT_EQ(l.Crates()[1]->HP(), 3000);
    EXPECT_EQ(*l.Crates()[1]->DropResult(), (Data::DropResult{PickupType::RuvoCoin10, 50}));
    EXPECT_EQ(*l.Crates()[0]->DropResult(), (Data::DropResult{PickupType::RuvoCoin1, 100}));

    Golden(0);
    FakeCratesHost none;
    ArenaCratesManagerAuthorityLogic l0(none, none);
    l0.ArenaLoadedCallback();
    // With a maximum of 0 the search for grass does not even start.
    EXPECT_EQ(none.grassTries, 0);
}

TEST_F(Crates, SnapshotSendsRemainingCratesWithHpAndTeamVisibility) {
    Points(3, ArenaCrateType::Currency1);
    logic.ArenaLoadedCallback();
    // 5000 damage destroys crate 1, and 500 leaves crate 0 at 1000 of its 1500 HP.
    logic.Crates()[1]->TakeDamage(Hit(1, 5000));
    logic.Crates()[0]->TakeDamage(Hit(2, 500));
    // The hits have sent messages of their own, which must not be counted as part of the snapshot.
    host.sent.clear();
    const auto* conn = reinterpret_cast<const Engine::Net::Connection*>(0x20);
    logic.SendInitialCratesLayoutToPlayer(conn);
    ASSERT_EQ(host.sent.size(), 2u);
    EXPECT_EQ(host.sent[0].id, 0);
    EXPECT_EQ(host.sent[0].hp, 1000);
    // Ids are not renumbered after a destruction, so the second remaining crate is still 2.
    EXPECT_EQ(host.sent[1].id, 2);
    EXPECT_EQ(host.sent[1].connection, conn);
    EXPECT_TRUE(host.sent[1].visible);
}

}  // namespace
}  // namespace Ruvo::Match
