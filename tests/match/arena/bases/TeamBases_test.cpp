// Drop areas and base structures as damage receivers.
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "match/arena/bases/TeamBaseDropArea.h"
#include "match/arena/bases/TeamBaseStructure.h"
#include "tests/match/arena/support/FakeArenaPlayer.h"
#include "tests/match/arena/support/FakeDamageDealer.h"
#include "tests/support/TestRuntime.h"

namespace Ruvo::Match {
namespace {

using Dealer = Testing::FakeDamageDealer;

// The dealer may be null, which the drop area test uses to send damage that belongs to no one.
DamageData Hit(IDamageDealer* dealer, int damage, int duration = 0) {
    DamageData d;
    d.Damage = damage;
    d.Duration = duration;
    d.DamageDealer = dealer;
    return d;
}

class TeamBases : public ::testing::Test {
protected:
    Engine::Testing::TestRuntime runtime;
    // The numbers are the dealers' teams. Receivers set to team 0 therefore take hits from enemy
    // and ignore friendly.
    Dealer enemy{1}, friendly{0};
};

TEST_F(TeamBases, DropAreaKnocksOutOnlyUnprotectedCoins) {
    auto* area = Engine::GameObject::Create("Base")->AddComponent<TeamBaseDropArea>();
    area->_teamId = 0;
    int currency = 10;
    int coins = 0, hits = 0;
    area->TeamCurrency = [&] { return currency; };
    // Runs once for each coin knocked out. It lowers the same currency that TeamCurrency reads, so
    // the area sees the smaller amount while it is still handling the hit.
    area->AuthorityHpDepleted = [&](IDamageDealer*) {
        ++coins;
        --currency;
    };
    area->AuthorityDamageTaken = [&] { ++hits; };
    // The pool is 5 HP and the rest are the safe levels. The starting currency of 10 already sits
    // on the first level, so all of it is protected from the start.
    area->AuthorityInitialize(5, {10, 20, 30});
    EXPECT_EQ(area->SafeProtectedCurrency(), 10);
    area->TakeDamage(Hit(&enemy, 100));
    EXPECT_EQ(coins, 0);
    EXPECT_EQ(hits, 0);  // equal to the protected amount: no hit at all
    currency = 13;
    // The area is told of the new amount after the source has changed. 13 still protects 10, which
    // leaves 3 coins to win.
    area->AuthorityCurrencyChanged(currency);
    area->TakeDamage(Hit(&friendly, 100));
    area->TakeDamage(Hit(nullptr, 100));
    EXPECT_EQ(hits, 0);
    // 100 damage could empty the pool of 5 twenty times, but only 3 coins are unprotected. The
    // whole hit is reported once, however many coins it knocks out.
    area->TakeDamage(Hit(&enemy, 100));
    EXPECT_EQ(coins, 3);
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(area->GetUnsafeCurrencyStatusRatio(10, 10), 0.0f);
}

TEST_F(TeamBases, StructureDropsByStepAndSpillsTheRestOnTheDestroyingHit) {
    auto* structure = Engine::GameObject::Create("Structure")->AddComponent<TeamBaseStructure>();
    structure->_teamId = 0;
    std::vector<std::pair<int, bool>> drops;
    int statuses = 0, destroyed = -1;
    structure->DropCurrency = [&](int c, bool all, IDamageDealer*) { drops.emplace_back(c, all); };
    structure->SendStatus = [&](const Engine::Net::Connection*) { ++statuses; };
    structure->BaseDestroyed = [&](int team) { destroyed = team; };
    // HP comes before currency here, the reverse of StructureCurrency::Init. 1000 HP with 10 coins
    // at 0.5 gives one coin for each 200 damage.
    structure->InitAuthority(1000, 10, 0.5f);
    for (int i = 0; i < 5; ++i) structure->TakeDamage(Hit(&enemy, 200));
    // The fifth hit both completes a step and destroys the structure. It makes a single drop of
    // the remaining 6 with the flag for everything set, not a step coin followed by the rest.
    const std::vector<std::pair<int, bool>> expected = {{1, false}, {1, false}, {1, false}, {1, false}, {6, true}};
    EXPECT_EQ(drops, expected);
    EXPECT_EQ(statuses, 5);
    EXPECT_EQ(destroyed, 0);
    // A destroyed structure ignores further hits, so no sixth status goes out.
    structure->TakeDamage(Hit(&enemy, 200));
    EXPECT_EQ(statuses, 5);

    auto* big = Engine::GameObject::Create("Structure")->AddComponent<TeamBaseStructure>();
    drops.clear();
    big->DropCurrency = [&](int c, bool all, IDamageDealer*) { drops.emplace_back(c, all); };
    big->InitAuthority(1000, 10, 0.5f);
    // 5000 damage spans several steps, but a hit that destroys skips the step coins and drops all
    // 10 at once.
    big->TakeDamage(Hit(&enemy, 5000));
    EXPECT_EQ(drops, (std::vector<std::pair<int, bool>>{{10, true}}));  // only by destruction
}

TEST_F(TeamBases, StatusBeforeTheClientIsReadyAppliesWithoutAShake) {
    auto* structure = Engine::GameObject::Create("Structure")->AddComponent<TeamBaseStructure>();
    // Statuses that arrive early are held, and a later one replaces an earlier one, so 600 and not
    // 700 is applied when the client becomes ready. The return value says whether to shake: false
    // while waiting, true for the change to 500 afterwards.
    EXPECT_FALSE(structure->ClientUpdateStatus(700));
    EXPECT_FALSE(structure->ClientUpdateStatus(600));
    structure->ClientReady(1000);
    EXPECT_EQ(structure->HP(), 600);
    EXPECT_TRUE(structure->ClientUpdateStatus(500));
}

}  // namespace
}  // namespace Ruvo::Match

namespace Ruvo::Match {
namespace {

using Testing::FakeArenaPlayer;
using Testing::FakeBotBrain;

// A structure weighs less the nearer the bot is (down to 1 - k of its base weight at distance 0);
// its own team and humans see nothing.
TEST(TeamBaseWeights, StructuresWeighByDistanceForEnemyBots) {
    Engine::Testing::TestRuntime runtime;
    FakeBotBrain brain;
    brain.genom.BaseBusters.StructureBaseWeight = 100.0f;
    brain.genom.BaseBusters.StructureLowestWeightDistance = 10.0f;
    brain.genom.BaseBusters.StructureDistanceImpactRatio = 0.5f;
    auto* structure = Engine::GameObject::Create("Structure")->AddComponent<TeamBaseStructure>();
    structure->_teamId = 2;
    struct Case {
        float distance;
        int team;
        bool bot;
        float weight;
    };
    // The weight is 100 x (1 - 0.5 x (1 - distance / 10)), with the distance capped at 10.
    // Distance 0 gives 50, 5 gives 75, and 20 stays at the full 100. The last two cases are a bot
    // of the structure's own team and a player without a brain.
    for (const Case c : {Case{0.0f, 1, true, 50.0f}, Case{5.0f, 1, true, 75.0f}, Case{20.0f, 1, true, 100.0f},
                         Case{5.0f, 2, true, 0.0f}, Case{5.0f, 1, false, 0.0f}}) {
        FakeArenaPlayer* searcher = FakeArenaPlayer::Make(1, {c.distance, 0, 0}, c.team);
        // A null brain is how a human player is represented here.
        searcher->brain = c.bot ? &brain : nullptr;
        EXPECT_FLOAT_EQ(structure->GetAIWeight(*searcher, false, false), c.weight) << c.distance << " team " << c.team;
    }
}

// A friendly bot weighs bringing its currency home; an enemy bot weighs the base's unprotected
// share of the currency to win, less what it carries, and not at all when its own base is further
// ahead.
TEST(TeamBaseWeights, DropAreasWeighCarriedAndUnprotectedCurrency) {
    Engine::Testing::TestRuntime runtime;
    FakeBotBrain brain;
    brain.genom.Capture.WeightForHomeBaseWithFullCurrency = 200.0f;
    brain.genom.Capture.WeightForEnemyBaseWithFullCurrency = 100.0f;
    brain.genom.Capture.EnemyBaseWeightReductionForPlayerWithFullCurrency.Default = 50.0f;
    // The hooks read these locals by reference, so the test can change a base's currency between
    // calls without initializing it again.
    int homeCurrency = 0, enemyCurrency = 60;
    auto* home = Engine::GameObject::Create("Home")->AddComponent<TeamBaseDropArea>();
    home->_teamId = 1;
    home->TeamCurrency = [&] { return homeCurrency; };
    home->RequiredForVictory = [] { return 100; };
    auto* enemyBase = Engine::GameObject::Create("Enemy")->AddComponent<TeamBaseDropArea>();
    enemyBase->_teamId = 2;
    enemyBase->TeamCurrency = [&] { return enemyCurrency; };
    enemyBase->RequiredForVictory = [] { return 100; };
    // Without safe levels nothing is protected, so the enemy base's whole currency of 60 can be
    // won.
    home->AuthorityInitialize(100, {});
    enemyBase->AuthorityInitialize(100, {});
    FakeArenaPlayer* bot = FakeArenaPlayer::Make(1, {0, 0, 0}, 1);
    FakeArenaPlayer* mate = FakeArenaPlayer::Make(2, {0, 0, 0}, 1);
    bot->brain = &brain;
    // The home base needs the team's players because it adds up what all of them carry, not only
    // the bot being weighed.
    home->TeamPlayers = [&] { return std::vector<IBotPlayer*>{bot, mate}; };

    EXPECT_FLOAT_EQ(home->GetAIWeight(*bot, true, false), 0.0f);  // carries nothing
    bot->currency = 10;
    EXPECT_FLOAT_EQ(home->GetAIWeight(*bot, true, false), 20.0f);  // 200 x 10 / 100
    mate->currency = 95;
    // The two carry 10 + 95 = 105, above the required 100, so bringing the currency home gets the
    // full weight and not just the bot's own 20.
    EXPECT_FLOAT_EQ(home->GetAIWeight(*bot, true, false), 200.0f);  // the team would reach the goal

    const float unsafe = enemyBase->GetUnsafeCurrencyStatusRatio(60, 100);
    // Mirrors the rule: the unprotected share has a floor of 0.01, and the bot's 10 of 100 carried
    // takes a tenth of the reduction of 50 off. A share of 0.6 gives 60 - 5 = 55.
    const float expected = std::max(0.0f, std::max(0.01f, unsafe) * 100.0f - 0.1f * 50.0f);
    EXPECT_FLOAT_EQ(enemyBase->GetAIWeight(*bot, false, false), expected);
    homeCurrency = 95;  // own side far ahead: the enemy base is not worth it
    EXPECT_FLOAT_EQ(enemyBase->GetAIWeight(*bot, false, false), 0.0f);
    bot->brain = nullptr;
    EXPECT_FLOAT_EQ(enemyBase->GetAIWeight(*bot, false, false), 0.0f);
}

// The teams' view: the pool the teams start is set once, and a client's listeners hear the
// statuses the structure applies once ready (the pending one included).
TEST_F(TeamBases, StructureViewStartsThePoolOnceAndTellsClientListeners) {
    auto* structure = Engine::GameObject::Create("Structure")->AddComponent<TeamBaseStructure>();
    // At a ratio of 1.0 the 10 coins are spread over 1000 HP, so the hit of 100 below is exactly
    // one coin's step.
    structure->InitAuthority(1000, 10, 1.0f);
    structure->TakeDamage(Hit(&enemy, 100));
    ITeamBaseStructureView& view = *structure;
    view.AuthorityInitialize(1000);  // same pool as the install: the damage taken stays
    EXPECT_EQ(view.CurrentHp(), 900);
    // A different pool size starts over: HP and maximum both become 1500, and the currency is back
    // at 10 despite the earlier hit.
    view.AuthorityInitialize(1500);
    EXPECT_EQ(view.CurrentHp(), 1500);
    EXPECT_EQ(structure->HPMax(), 1500);
    EXPECT_EQ(structure->AuthorityCurrency(), 10);

    auto* client = Engine::GameObject::Create("Structure")->AddComponent<TeamBaseStructure>();
    ITeamBaseStructureView& clientView = *client;
    int heard = 0;
    const uint64_t id = clientView.AddClientHpChangedListener([&] { ++heard; });
    // An HP value received before initialization is stored without telling the listeners.
    // ClientInitialize then applies it and notifies once.
    clientView.ClientApplyHp(700);
    EXPECT_EQ(heard, 0);
    clientView.ClientInitialize();
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(clientView.CurrentHp(), 700);
    clientView.RemoveClientHpChangedListener(id);
    // Removing the listener stops only the notification, and the HP still changes to 600.
    clientView.ClientApplyHp(600);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(clientView.CurrentHp(), 600);
}

TEST_F(TeamBases, DropAreaViewTurnsAndColours) {
    auto* area = Engine::GameObject::Create("Base")->AddComponent<TeamBaseDropArea>();
    ITeamBaseDropAreaView& view = *area;
    view.RotateHalfTurn();
    // Turns the local forward axis by the area's rotation. After half a turn +z must point to -z,
    // within float rounding.
    const glm::vec3 forward = area->GetTransform().Rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    EXPECT_NEAR(forward.z, -1.0f, 1e-5f);
    EXPECT_NEAR(forward.y, 0.0f, 1e-5f);
    view.SetColoredAsLocalBase(true);
    EXPECT_TRUE(area->IsColoredAsLocalBase());
}

}  // namespace
}  // namespace Ruvo::Match
