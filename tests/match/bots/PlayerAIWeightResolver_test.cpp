// The player's weight as a target, the crate reduction by surrounding enemies, and the
// resolvers and setters that read them.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "match/bots/AIBehaviourTree.h"
#include "match/bots/AIMovementActions.h"
#include "match/bots/AITargetSetters.h"
#include "match/bots/BotMatch.h"
#include "tests/match/bots/BotTestWorld.h"
#include "tests/support/TestRuntime.h"

using namespace Ruvo::Match;
using namespace Ruvo::Match::Bots;
using namespace Ruvo::Match::Bots::Testing;

namespace {

// Thirty steps make one second of game time; the loops below count their waits in these steps.
constexpr double kStep = 1.0 / 30.0;

class PlayerWeightTest : public ::testing::Test {
protected:
    // The fixed step is set to the length passed to rt.Step, so the tests that wait in steps keep
    // to the same timing. The difficulty settings are filled with defaults because the world
    // leaves them unset until a test assigns them; its destructor clears them again.
    void SetUp() override {
        Engine::Time::SetFixedDeltaTime(static_cast<float>(kStep));
        BotSettingsManager::DifficultySettings = BotSettingsManager::BotDifficultySettings{};
    }
    // The order of these members matters: the runtime comes up before the world and goes down
    // after it, and the log capture starts last, so messages from installing the world are not in
    // it.
    Engine::Testing::TestRuntime rt;
    ScopedBotWorld world;
    Engine::ScopedLogCapture log;
};

// Its own weight is 0 because it is not asked for here; the crate reduction needs just a component
// and a position to measure enemies from.
class Crate : public Engine::Component, public IAIWeightEntity {
public:
    float GetAIWeight(IBotPlayer&, bool, bool) override { return 0; }
    Engine::Component& WeightComponent() override { return *this; }
    glm::vec3 WeightPosition() const override { return GetGameObject().GetTransform().Position(); }
};

}  // namespace

TEST_F(PlayerWeightTest, StateShapesTheWeightWithinItsFloor) {
    auto& bot = world.AddPlayer(1, 1, {0, 0, 0});
    auto& target = world.AddPlayer(2, 2, {0, 0, 0});
    // At distance 0, full health: 100 x 0.65 x 1.
    struct Case {
        const char* name;
        std::function<void()> set;
        float expected;
    } cases[] = {
        {"full health next to the bot", [] {}, 65},
        {"no health left", [&] { target.hp = 0; }, 100},
        {"at the lowest-weight distance", [&] { target.SetPosition({20, 0, 0}); }, 65 * 0.5f},
        {"far beyond it", [&] { target.SetPosition({80, 0, 0}); }, 65 * 0.5f},
        {"many buffs: never below 10", [&] { target.buffs = 40; }, 10},
        {"deep in the storm: never below 10", [&] { world.match.storm.safeRadius = 5; target.SetPosition({0, 0, 9}); }, 10},
        {"dead", [&] { target.alive = false; }, 0},
        {"invincible", [&] { target.invincible = true; }, 0},
        {"teleporting", [&] { target.teleporting = true; }, 0},
        {"hidden from the searcher", [&] { target.hidden = true; }, 0},
    };
    for (const auto& c : cases) {
        // The cases leave their changes behind, so hp, buffs, flags, position and storm are all
        // put back before the next one is applied.
        target.hp = 1000, target.buffs = 0;
        target.alive = true, target.invincible = target.teleporting = target.hidden = false;
        target.SetPosition({0, 0, 0});
        world.match.storm.safeRadius = 1000;
        c.set();
        EXPECT_NEAR(target.GetAIWeight(bot, false, false), c.expected, 1e-3) << c.name;
    }
    // The last case left the target hidden, which alone gives 0. The flags are cleared so that the
    // different surface is the reason for the result; forcing the weight does not lift it.
    target.surface = 2;
    target.alive = true, target.invincible = target.teleporting = target.hidden = false;
    EXPECT_EQ(target.GetAIWeight(bot, false, true), 0.0f);  // another surface area
    // A resolver that was not initialised has no player to weigh. It must answer 0 and log the
    // mistake instead of crashing.
    PlayerAIWeightResolver fresh;
    EXPECT_EQ(fresh.GetAIWeight(bot, false, false), 0.0f);
    EXPECT_TRUE(log.Contains("Must initialize to use"));
}

TEST_F(PlayerWeightTest, DamageDealtDecaysByAFifthOfTheDealersHealthEachSecond) {
    auto& bot = world.AddPlayer(1, 1, {0, 0, 0});
    auto& attacker = world.AddPlayer(2, 2, {0, 0, 0});
    // The decay is a fifth of this maximum per second, so 1000 makes it 200 damage a second.
    attacker.hpMax = attacker.hp = 1000;
    // Shifts the readings to the middle of the one-second decay intervals, where a small rounding
    // of time cannot move a decay step across a reading.
    rt.Step(0.5);  // measure between the decay steps
    attacker.resolver->DamageDealtToPlayer(bot, 300);
    std::vector<float> addons;
    for (int second = 0; second < 3; ++second) {
        // Taking away the 65 of a healthy player at distance 0 leaves the part that comes from
        // damage.
        addons.push_back(attacker.GetAIWeight(bot, false, false) - 65.0f);
        for (int i = 0; i < 30; ++i) rt.Step(kStep);
    }
    // The addon is remembered damage x 0.02. The 300 dealt gives 6, after one second 100 remain
    // and give 2, and after two the memory stops at 0 rather than going negative.
    EXPECT_NEAR(addons[0], 6, 1e-3);
    EXPECT_NEAR(addons[1], 2, 1e-3);
    EXPECT_NEAR(addons[2], 0, 1e-3);
    // Death wipes the remembered damage at once, so the 1000 just dealt adds nothing.
    attacker.resolver->DamageDealtToPlayer(bot, 1000);
    attacker.resolver->PlayerDied();
    EXPECT_NEAR(attacker.GetAIWeight(bot, false, false), 65, 1e-3);
}

TEST_F(PlayerWeightTest, ATargetAlreadyChosenByATeamMateWeighsHalfForAnNPC) {
    auto& npc = world.AddPlayer(1, 1, {0, 0, 0});
    auto& mate = world.AddPlayer(3, 1, {1, 0, 0});
    auto& target = world.AddPlayer(2, 2, {0, 0, 0});
    npc.npc = true;
    // The halving is an NPC matter, so the player needs a brain as well as the npc flag. The step
    // of length 0 lets the runtime process the new brain without advancing game time.
    npc.activator->SetBotBrain(true);
    rt.Step(0.0);
    // The mate exists already but has no target, so the weight is the plain 65; this is the
    // reference for the halved value.
    EXPECT_NEAR(target.GetAIWeight(npc, false, false), 65, 1e-3);
    mate.targets->SetBestEnemyTarget(&target);
    EXPECT_NEAR(target.GetAIWeight(npc, false, false), 32.5f, 1e-3);
    // The mate stands 1 unit away, which accounts for the factor 1 - 0.5 x 1 / 20 = 0.975.
    EXPECT_NEAR(target.GetAIWeight(mate, false, false), 65 * 0.975f, 1e-3);  // an ordinary bot: no reduction
    // A dead team mate's choice no longer counts, although its targets manager still holds the
    // target.
    mate.alive = false;
    EXPECT_NEAR(target.GetAIWeight(npc, false, false), 65, 1e-3);
}

TEST_F(PlayerWeightTest, TheCrateReductionIsSharedByATeamForTwoToThreeSeconds) {
    auto& bot = world.AddPlayer(1, 1, {0, 0, 0});
    auto& mate = world.AddPlayer(3, 1, {0, 0, 1});
    auto& enemy = world.AddPlayer(2, 2, {6, 0, 0});
    auto* object = Engine::GameObject::Create("Crate");
    auto* crate = object->AddComponent<Crate>();
    // The cache is shared beyond one test, so entries left by an earlier test must be cleared
    // before the first reading.
    CrateWeightReductionBySurroundingEnemiesResolver::ResetCache();
    // Curve 1 - x over 12: the enemy 6 away reduces by 30 x 0.5.
    const float first = CrateWeightReductionBySurroundingEnemiesResolver::GetWeightReduction(bot, *crate);
    EXPECT_NEAR(first, 15, 1e-3);
    // On top of the crate the enemy would reduce by the full 30 x 1. The mate still gets 15, which
    // shows that it reads the value computed for the bot and not one of its own.
    enemy.SetPosition({0, 0, 0});
    EXPECT_NEAR(CrateWeightReductionBySurroundingEnemiesResolver::GetWeightReduction(mate, *crate), 15, 1e-3);
    // 95 steps are about 3.17 s, just past the longest lifetime of 3 s, so the entry has expired
    // whatever random length it received.
    for (int i = 0; i < 95; ++i) rt.Step(kStep);
    EXPECT_NEAR(CrateWeightReductionBySurroundingEnemiesResolver::GetWeightReduction(mate, *crate), 30, 1e-3);
}

TEST_F(PlayerWeightTest, FleeWeightFallsWithHealthAndIsZeroInTheStormOrAlone) {
    auto& bot = world.AddPlayer(1, 1, {0, 0, 0});
    auto& enemy = world.AddPlayer(2, 2, {5, 0, 0});
    // The resolver below takes its agent from the bot's behaviour tree, so the brain has to exist
    // first.
    bot.activator->SetBotBrain(true);
    rt.Step(0.0);
    AIFleeFromEnemyWeightResolver flee(bot.activator->BotBrain()->Tree()->Agent());
    // At 333 of 1000 hp the weight is 150 x (1 - 0.333 / 0.66) = 74.3182; it reaches 150 at no
    // health and is 0 from a ratio of 0.66 up, as with 700. An enemy at 25 is too far away to flee
    // from, and a storm radius of 1.5 gives 0 with the bot at the very centre.
    struct Case { int hp; float storm; glm::vec3 enemyAt; float expected; } cases[] = {
        {333, 1000, {5, 0, 0}, 74.3182f}, {0, 1000, {5, 0, 0}, 150}, {700, 1000, {5, 0, 0}, 0},
        {333, 1.5f, {5, 0, 0}, 0}, {333, 1000, {25, 0, 0}, 0}};
    for (const auto& c : cases) {
        bot.hp = c.hp;
        world.match.storm.safeRadius = c.storm;
        enemy.SetPosition(c.enemyAt);
        EXPECT_NEAR(flee.GetWeight(), c.expected, 1e-2) << c.hp << " " << c.storm;
    }
}

TEST_F(PlayerWeightTest, TheBestEnemySwitchesOnlyToAQuarterHeavierRivalAndAtMostEveryHalfSecond) {
    auto& bot = world.AddPlayer(1, 1, {0, 0, 0});
    auto& a = world.AddPlayer(2, 2, {0, 0, 0});
    auto& b = world.AddPlayer(3, 2, {0, 0, 0});
    bot.activator->SetBotBrain(true);
    rt.Step(0.0);
    // The tree would otherwise choose targets by itself during the steps below; with it off, the
    // setter made here is the one that decides.
    bot.activator->BotBrain()->Tree()->SetEnabled(false);
    AIBestEnemyToAttackSetter setter(bot.activator->BotBrain()->Tree()->Agent(), 100.0f);
    setter.BaseTick();  // the first search: a (65) before b (65, later)
    EXPECT_EQ(bot.targets->BestEnemyTarget(), &a);
    // b at 600 hp weighs 100 x (0.65 + 0.35 x 0.4) = 79 < 1.25 x 65 = 81.25; at 500 hp 82.5.
    struct Case { int bHp; IBotPlayer* expected; } cases[] = {{600, &a}, {500, &b}};
    for (const auto& c : cases) {
        b.hp = c.bHp;
        // Twenty steps are about 0.67 s, enough to pass the half second during which a choice is
        // fixed.
        for (int i = 0; i < 20; ++i) rt.Step(kStep);
        setter.SetNextSearchTimeAndTarget();
        EXPECT_EQ(bot.targets->BestEnemyTarget(), c.expected) << c.bHp;
    }
    // Within 0.5 s of a choice nothing changes, also when the target is lost.
    b.alive = false;
    setter.SetNextSearchTimeAndTarget();
    EXPECT_EQ(bot.targets->BestEnemyTarget(), &b);
    for (int i = 0; i < 20; ++i) rt.Step(kStep);
    setter.SetNextSearchTimeAndTarget();
    EXPECT_EQ(bot.targets->BestEnemyTarget(), &a);
    // A destroyed target reads as none.
    Engine::Destroy(&a.GetGameObject());
    // Destruction takes effect in the step, after which a must not be used any more. The setter is
    // not called again: the targets manager itself has to notice that its target is gone.
    rt.Step(kStep);
    EXPECT_EQ(bot.targets->BestEnemyTarget(), nullptr);
}

TEST_F(PlayerWeightTest, ABaseDefenderWeighsEnemiesNearItsStructuresMore) {
    // Both are needed: the flag makes it a base-busters match, while the type id selects that
    // mode's values, such as the health share of 0.15 that makes a healthy player weigh 85.
    world.match.baseBusters = true;
    world.match.matchType = "base_busters";
    auto& bot = world.AddPlayer(1, 1, {-30, 0, 0});
    auto& enemy = world.AddPlayer(2, 2, {-30, 0, 0});
    enemy.resolver->Initialize(enemy);  // fixes the base-busters damage addon
    enemy.resolver->SetDamageDealtToEnemyBaseStructureThisRespawn(500);
    // Next to the bot: 100 x 0.85 x 1 (no health lost, distance 0).
    const float plain = 85.0f;
    // Team 1 is the bot's own. In the case of being well ahead its structures have the default
    // 3000 against 2000 for team 2, and the defence addon is dropped along with the damage part.
    struct Case {
        const char* name;
        std::function<void()> set;
        float addon;
    } cases[] = {
        {"not the defender", [] {}, 0},
        {"the defender: damage 500 x 0.02 + 0.35 x 100 at the structures", [&] { world.match.defenders[1] = &bot; }, 10 + 35},
        {"a human in the team: no defence", [&] { world.match.defenders[1] = &bot; world.match.humans[1] = 1; }, 0},
        {"well ahead: no defence",
         [&] { world.match.defenders[1] = &bot; world.match.structuresHp[2] = 2000; }, 0},
        {"invulnerable, not defending", [&] { bot.invulnerable = true; }, 65},
    };
    for (const auto& c : cases) {
        // Emptying the maps restores the defaults: no defender, no humans and undamaged structures
        // on both sides.
        world.match.defenders.clear();
        world.match.humans.clear();
        world.match.structuresHp.clear();
        bot.invulnerable = false;
        c.set();
        EXPECT_NEAR(enemy.GetAIWeight(bot, false, false), plain + c.addon, 1e-3) << c.name;
    }
}

// The defender's nearness is measured along the axis the two teams' bases face each other on,
// x or z as the arena lays them out, up to 20 units (0.35 x 100 at 0, nothing at 20 and beyond).
TEST_F(PlayerWeightTest, ABaseDefenderMeasuresNearnessAlongTheBasesAxis) {
    world.match.baseBusters = true;
    world.match.matchType = "base_busters";
    auto& bot = world.AddPlayer(1, 1, {0, 0, 0});
    auto& enemy = world.AddPlayer(2, 2, {0, 0, 0});
    enemy.resolver->Initialize(enemy);
    enemy.resolver->SetDamageDealtToEnemyBaseStructureThisRespawn(500);
    // Stays set for all cases, since it is the position that varies here and not the role.
    world.match.defenders[1] = &bot;
    // Bot and enemy side by side: 85 plain, 10 for the damage.
    const float plain = 85.0f + 10.0f;
    // The axis is the one on which the bases lie away from the centre: x for (-30, 0, 0), z for
    // (0, 0, -30). Being 10 away along it gives 35 x (1 - 10 / 20) = 17.5, while 15 across it
    // costs nothing.
    struct Case {
        glm::vec3 bases, at;
        float proximityAddon;
    } cases[] = {
        {{-30, 0, 0}, {-30, 0, 15}, 35},   // across the bases' axis: still at the bases
        {{-30, 0, 0}, {-20, 0, 0}, 17.5},  // 10 along it
        {{0, 0, -30}, {15, 0, -30}, 35},   // bases at the ends of z: across is x
        {{0, 0, -30}, {0, 0, -20}, 17.5},
        {{0, 0, 30}, {0, 0, 0}, 0},        // 30 away: beyond the 20
    };
    for (const auto& c : cases) {
        world.match.structuresAt = c.bases;
        // Bot and enemy move together, so the distance between them stays 0 and the plain part
        // stays at 95; what changes is the nearness to the structures.
        bot.SetPosition(c.at);
        enemy.SetPosition(c.at);
        EXPECT_NEAR(enemy.GetAIWeight(bot, false, false), plain + c.proximityAddon, 1e-3)
            << c.bases.x << "," << c.bases.z << " / " << c.at.x << "," << c.at.z;
    }
}
