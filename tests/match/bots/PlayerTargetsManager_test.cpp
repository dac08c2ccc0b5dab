// A death in the match clears the dead player from every targets store that holds it (as best
// enemy or as its base's best attacker) and stops every bot's camping and evasion.
#include <gtest/gtest.h>

#include "tests/match/bots/BotTestWorld.h"
#include "tests/support/TestRuntime.h"

using namespace Ruvo::Match;
using namespace Ruvo::Match::Bots;
using namespace Ruvo::Match::Bots::Testing;

TEST(PlayerTargetsManagerDeaths, ADeathClearsTheDeadFromEverySlotThatHoldsItAndEndsCampingEverywhere) {
    Engine::Testing::TestRuntime rt;
    ScopedBotWorld world;
    auto& a = world.AddPlayer(1, 1, {0, 0, 0});
    auto& b = world.AddPlayer(2, 2, {2, 0, 0});
    auto& c = world.AddPlayer(3, 3, {4, 0, 0});
    a.targets->SetBestEnemyTarget(&c);
    b.targets->SetBestEnemyTarget(&a);
    b.targets->SetMyBaseBestAttacker(&c);
    c.targets->SetBestEnemyTarget(&b);
    for (auto* p : {&a, &b, &c}) {
        p->targets->ActivateCampInGrass({1, 0, 1});
        p->targets->ActivateEvasion({1, 0, 1});
    }
    c.alive = false;
    PlayerTargetsManager::OnAnyPlayerDied(c);

    struct Case {
        const char* name;
        FakePlayer* owner;
        IBotPlayer* bestEnemy;
        IBotPlayer* baseAttacker;
    } cases[] = {
        {"the killer's target was the dead: cleared", &a, nullptr, nullptr},
        {"another target stays, the dead attacker goes", &b, &a, nullptr},
        {"the dead's own store keeps its target", &c, &b, nullptr},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(k.owner->targets->BestEnemyTarget(), k.bestEnemy) << k.name;
        EXPECT_EQ(k.owner->targets->MyBaseBestAttacker(), k.baseAttacker) << k.name;
        EXPECT_FALSE(k.owner->targets->CampInGrassActive()) << k.name;
        EXPECT_FALSE(k.owner->targets->AttackEvasionActive()) << k.name;
    }
}
