// Capturing a controller, its invulnerability and drop, and the teams' territories and scores.
#include <gtest/gtest.h>

#include "match/arena/territory/TerritoryController.h"
#include "match/net/schema/NetworkSchema.h"
#include "match/players/combat/IDamageDealer.h"
#include "tests/match/arena/support/FakeDamageDealer.h"
#include "tests/support/TestRuntime.h"

namespace Ruvo::Match {
namespace {


// Builds controllers without a network: each gets a state object owned by the fixture, and its
// drops are collected in a list. Hits come from one shared dealer of team 2.
class Territory : public ::testing::Test {
protected:
    // States are held by pointer, so the reference returned stays valid when the vector grows with
    // the next controller.
    Engine::Net::NetState& NewState() {
        states.push_back(std::make_unique<Engine::Net::NetState>(
            *Net::NetworkSchema::Shared()->FindState(Net::ITerritoryController::Type)));
        return *states.back();
    }
    TerritoryController* Controller(int hp = 3000) {
        auto* c = Engine::GameObject::Create("Controller")->AddComponent<TerritoryController>();
        c->AttachAuthority(NewState(), hp);
        c->CreatePickups = [this](const PickupBurstRequest& r) { drops.push_back(r); };
        // Replaces the random draw that picks the drop: 1 gives HpAndDamage1 and 0 gives Speed1,
        // as the tests below check.
        c->DrawZeroOrOne = [] { return 1; };
        return c;
    }
    DamageData Hit(int damage, int duration = 0) {
        DamageData d;
        d.Damage = damage;
        d.Duration = duration;
        // The hit points at the shared dealer, so a test changes the attacking team by setting
        // dealer.team before its next hit.
        d.DamageDealer = &dealer;
        return d;
    }
    Engine::Testing::TestRuntime runtime;
    std::vector<std::unique_ptr<Engine::Net::NetState>> states;
    std::vector<PickupBurstRequest> drops;
    Testing::FakeDamageDealer dealer{2};
};

// 3500 against 3000 HP leaves 0, not -500, and hands the controller to the dealer's team in the
// same call. HP stays at 0 until the update at 5.0 restores 3000 and allows damage again.
TEST_F(Territory, OverkillCapturesAtOnceAndStaysInvulnerableForFiveSeconds) {
    auto* c = Controller();
    EXPECT_EQ(c->TeamId(), -1);
    EXPECT_EQ(c->HP(), 3000);
    c->TakeDamage(Hit(3500, 3));  // a duration does not delay it
    EXPECT_EQ(c->HP(), 0);
    EXPECT_EQ(c->TeamId(), 2);
    EXPECT_FALSE(c->CanTakeDamage());
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].Type, Data::PickupType::HpAndDamage1);
    EXPECT_EQ(drops[0].Source, PickupSource::Base);
    dealer.team = 3;
    c->Update(4.9);
    // This would be enough to capture for team 3, so the team staying at 2 shows that the hit was
    // ignored.
    c->TakeDamage(Hit(5000));
    EXPECT_EQ(c->TeamId(), 2);
    c->Update(5.0);
    EXPECT_TRUE(c->CanTakeDamage());
    EXPECT_EQ(c->HP(), 3000);
    c->TakeDamage(Hit(100));
    EXPECT_EQ(c->HP(), 2900);
}

// Each held territory is worth one point per second. From 0.5 to 1.5 teams 1 and 3 hold one each
// and reach 1. Team 3 then holds three, so 2.5 brings it to 1 + 3 = 4.
TEST_F(Territory, TerritoriesMoveWithTheHolderAndScoreEverySecondOfTheFight) {
    auto* a = Controller();
    auto* b = Controller();
    auto* c = Controller();
    c->DrawZeroOrOne = [] { return 0; };
    auto& manager = *Engine::GameObject::Create("Territory")->AddComponent<TerritoryControlManager>();
    int statusUpdates = 0;
    manager.AddTeamsStatusUpdateListener([&] { ++statusUpdates; });
    // Set before Initialize, so the manager has to count a holder that was already there, while b
    // below tests the later route.
    a->AuthoritySetInitialTeamId(1);
    manager.Initialize({a, b, c});
    b->AuthoritySetInitialTeamId(3);  // subscribed now: counted through the callback
    EXPECT_EQ(manager.TeamsStatusByTeam().at(1).Territories, 1);
    std::map<int, int> scores;
    manager.AuthoritySetScore = [&](int team, int score) { scores[team] = score; };
    // With the first flag false no scoring takes place, so the time before 0.5 adds nothing.
    manager.Update(0.0, false, false);
    manager.Update(0.5, true, false);
    manager.Update(1.5, true, false);
    EXPECT_EQ(scores[1], 1);
    EXPECT_EQ(scores[3], 1);
    dealer.team = 3;
    // Damage equal to the HP is enough to capture. This one moves a from team 1 to team 3, and the
    // next takes c, which nobody held.
    a->TakeDamage(Hit(3000));
    c->TakeDamage(Hit(3000));
    EXPECT_EQ(drops.back().Type, Data::PickupType::Speed1);
    manager.Update(2.5, true, false);
    EXPECT_EQ(manager.TeamsStatusByTeam().at(1).Territories, 0);
    EXPECT_EQ(scores[1], 1);  // keeps what it scored
    EXPECT_EQ(scores[3], 4);
    // The last flag being true stops the scoring: a full second passes with three territories
    // held, and team 3 stays at 4.
    manager.Update(3.5, true, true);
    EXPECT_EQ(scores[3], 4);
    EXPECT_EQ(statusUpdates, 2);
    // The contract's view: teams in the order they first held a territory.
    const auto status = manager.TeamsStatus();
    ASSERT_EQ(status.size(), 2u);
    EXPECT_EQ(status[0].TeamId, 1);
    // A team that has lost its last territory keeps its entry and its score.
    EXPECT_EQ(status[0].Territories, 0);
    EXPECT_EQ(status[0].Score, 1);
    EXPECT_EQ(status[1].TeamId, 3);
    EXPECT_EQ(status[1].Territories, 3);
    EXPECT_EQ(status[1].Score, 4);
}

}  // namespace
}  // namespace Ruvo::Match
