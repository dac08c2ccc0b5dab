// The bot brain, its activation and its behaviour tree: the frame of the tree and its tick
// counts, the weight selector's choices, the builder's children, the difficulty, the aim error,
// the attack rhythm and the tournament difficulty per human.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "match/bots/AIAttackActions.h"
#include "match/bots/AIBehaviourTree.h"
#include "match/bots/AIMovementActions.h"
#include "match/bots/BotDifficultyCalculator.h"
#include "tests/match/bots/BotTestWorld.h"
#include "tests/support/TestRuntime.h"

using namespace Ruvo::Match;
using namespace Ruvo::Match::Bots;
using namespace Ruvo::Match::Bots::Testing;

namespace {

// The tests build bots in a flat arena, switch their brains on and check what the behaviour tree
// does tick by tick. StartBrain lets the runtime build the tree and then stops it ticking by
// itself, and Tick pairs one fixed step with one tick of the root, so tick numbers can be checked
// exactly. The selector and attack tests go further down: they build single nodes on the agent of
// a started brain and tick those directly. Settings, hooks and the match environment are static,
// so SetUp writes the settings afresh and tests put back what else they change.
constexpr double kStep = 1.0 / 30.0;

class BotBrainTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Time::SetFixedDeltaTime(static_cast<float>(kStep));
        BotSettingsManager::BotDifficultySettings s;
        // With an addon of 0 the cooldown is exactly 4 ticks, which the steps in the attack rhythm
        // test depend on.
        s.attack_frequency_ticks_base = 4;
        s.attack_frequency_ticks_addon = 0;
        s.miss_aim_angle_max_deviation = 20;
        s.miss_aim_distance_max_deviation = 2;
        s.miss_aim_base_distance_to_target = 8;
        // These bounds enter the tournament results: level 3 of 10 gives 0.4 + (1.0 - 0.4) * 0.3 =
        // 0.58.
        s.tournament_min_difficulty = 0.4f;
        s.tournament_max_difficulty = 1.0f;
        // Equal bounds leave no range for the chance to vary in, so the tick counts below do not
        // hang on a draw.
        s.navigator_check_enemies_chance_min = 1;
        s.navigator_check_enemies_chance_max = 1;
        BotSettingsManager::DifficultySettings = s;
        // The box is a centre and half extents: a floor of 60 by 60 whose top lies at y = 0, the
        // height the players are placed at.
        world.BuildArena({{{0, -0.5f, 0}, {30, 0.5f, 30}}}, {});
    }
    // A brain whose tree is ticked by hand (its component does not tick by itself).
    BotBrain& StartBrain(FakePlayer& p) {
        p.activator->SetBotBrain(true);
        rt.Step(0.0);  // the brain starts and builds its tree; no fixed step runs
        auto* brain = p.activator->BotBrain();
        EXPECT_NE(brain, nullptr);
        // Left enabled, the tree would also run inside rt.Step, and the ticks counted by the tests
        // would no longer be the ones Tick makes.
        brain->Tree()->SetEnabled(false);
        return *brain;
    }
    // The step comes first, so the tree sees the time and the world of the current tick.
    void Tick(BotBrain& brain) {
        rt.Step(kStep);
        brain.Tree()->Root()->BaseTick();
    }

    // Members are destroyed in reverse order, so the runtime must stay first: the world and its
    // players go while it still exists.
    Engine::Testing::TestRuntime rt;
    ScopedBotWorld world;
    Engine::ScopedLogCapture log;
};

// The names keep the order of Children, so comparing the lists checks the order of the nodes as
// well as their presence.
std::vector<std::string> ChildNames(const AINodeBase& node) {
    std::vector<std::string> names;
    for (const auto& c : node.Children) names.emplace_back(c->Name());
    return names;
}

// A resolver with a settable weight, and a leaf that counts its starts.
struct Weight : AIWeightResolver {
    // Read anew at each GetWeight, so a test can change the weight after the selector has taken
    // the resolver. The float must outlive the selector, hence the tests declare it first.
    float* w;
    Weight(const BotAgent& a, float* weight) : AIWeightResolver(a), w(weight) {}
    float GetWeight() override { return *w; }
};
struct Leaf : AINodeBase {
    int starts = 0, ticks = 0;
    // Works once: the next Tick clears it and succeeds, and a restarted leaf then runs on until it
    // is set again.
    bool resolveNext = false;
    Leaf() { Initialize(true); }
    const char* Name() const override { return "Leaf"; }
    void Started() override { ++starts; }
    void Tick() override {
        ++ticks;
        if (resolveNext) {
            resolveNext = false;
            Success();
        }
    }
    void ChildResolved(AINodeBase*) override {}
};

}  // namespace

TEST_F(BotBrainTest, SwitchingOnTwiceKeepsTheOneBrainWithAWarning) {
    auto& p = world.AddPlayer(1, 1, {0, 0, 0});
    p.activator->SetBotBrain(true);
    auto* first = p.activator->BotBrain();
    p.activator->SetBotBrain(true);
    rt.Step(kStep);
    EXPECT_EQ(p.activator->BotBrain(), first);
    // The tree is a component of the player's object, so a second brain would show up here as a
    // second tree.
    EXPECT_EQ(p.GetGameObject().GetComponents<AIBehaviourTree>().size(), 1u);
    EXPECT_TRUE(log.Contains("already has a bot brain"));
    EXPECT_TRUE(p.navigator->IsEnabled());
    p.activator->SetBotBrain(false);
    rt.Step(kStep);
    EXPECT_FALSE(p.activator->IsBot());
    EXPECT_FALSE(p.navigator->IsEnabled());
    EXPECT_TRUE(p.GetGameObject().GetComponents<AIBehaviourTree>().empty());
    // A fresh brain after a drop works its difficulty out again.
    p.activator->SetBotBrain(true);
    rt.Step(kStep);
    p.activator->BotBrain()->Difficulty01();
    // The capture covers the whole test, so 1 is the count for the dropped brain and the fresh one
    // together.
    EXPECT_EQ(static_cast<int>(log.Sink().CountContaining("difficulty set to")), 1);
}

TEST_F(BotBrainTest, ATreeBuiltMidFightSearchesOnTick8AndActsOnTick9) {
    auto& bot = world.AddPlayer(1, 1, {0, 0, 0});
    world.AddPlayer(2, 2, {5, 0, 0});
    auto& brain = StartBrain(bot);
    // Ticks count from 1, so 0 means not seen yet and each variable keeps the first tick only.
    int searched = 0, acted = 0;
    for (int tick = 1; tick <= 10; ++tick) {
        Tick(brain);
        if (!searched && bot.targets->BestEnemyTarget()) searched = tick;
        if (!acted && bot.navigator->IsNavigating()) acted = tick;
    }
    EXPECT_EQ(searched, 8);
    // Navigation begins one tick after the target is found: the search and the action that uses
    // its result do not fall in the same tick.
    EXPECT_EQ(acted, 9);
}

TEST_F(BotBrainTest, ATreeWaitingForTheFightSearchesSixTicksAfterItStarts) {
    auto& bot = world.AddPlayer(1, 1, {0, 0, 0});
    world.AddPlayer(2, 2, {5, 0, 0});
    world.match.fighting = false;
    auto& brain = StartBrain(bot);
    for (int i = 0; i < 5; ++i) Tick(brain);
    EXPECT_EQ(bot.targets->BestEnemyTarget(), nullptr);
    world.match.fighting = true;
    int searched = 0;
    // Counting starts with the first tick that has the fight on. The result is 6 and not the 8 of
    // a tree built mid-fight, because the five ticks before have already taken this tree through
    // its opening.
    for (int tick = 1; tick <= 8 && !searched; ++tick) {
        Tick(brain);
        if (bot.targets->BestEnemyTarget()) searched = tick;
    }
    EXPECT_EQ(searched, 6);
    // The end of the fight leaves the tree idle for good.
    world.match.fighting = false;
    for (int i = 0; i < 3; ++i) Tick(brain);
    // Still Running after three ticks without a fight: the root's third child has not resolved, so
    // the root does not move on from it.
    EXPECT_EQ(brain.Tree()->Root()->Children[2]->Status, AINodeBase::NodeStatus::Running);
}

TEST_F(BotBrainTest, TheWeightSelectorKeepsARunningChildUnlessARivalIsAQuarterHeavier) {
    auto& bot = world.AddPlayer(1, 1, {0, 0, 0});
    auto& brain = StartBrain(bot);
    const BotAgent& agent = brain.Tree()->Agent();
    struct Case {
        const char* name;
        float first, rival;
        int expectedIndex;
    } cases[] = {{"100 vs 120 keeps", 100, 120, 0}, {"100 vs 126 switches", 100, 126, 1}, {"ties keep the earlier", 50, 50, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rival starts at 0, so the first choice can only be the first child, whatever the
        // case.
        float a = c.first, b = 0;
        AIWeightSelectorNode selector(agent, 1.0f, AIWeightSelectorNode::WeightSelectorTypes::Movement);
        // The selector owns the leaf; the raw pointer is for inspection and is valid only while
        // the selector lives.
        auto* first = static_cast<Leaf*>(selector.AttachChild(std::make_unique<Leaf>(), std::make_unique<Weight>(agent, &a)));
        auto* second = static_cast<Leaf*>(selector.AttachChild(std::make_unique<Leaf>(), std::make_unique<Weight>(agent, &b)));
        selector.BaseTick();  // started
        rt.Step(kStep);
        selector.BaseTick();  // resolves: the first; it starts
        selector.BaseTick();  // the first runs
        EXPECT_EQ(first->Status, AINodeBase::NodeStatus::Running);
        b = c.rival;
        // At 1/30 s a step the period of 1 s is far from over, so the reset is what makes the next
        // tick choose again. A rival must then beat 100 * 1.25 = 125: 120 does not, 126 does.
        selector.ResetSelector();
        rt.Step(kStep);
        selector.BaseTick();
        EXPECT_EQ(selector.CurrentIndex(), c.expectedIndex);
        if (c.expectedIndex == 1) {
            // A switch is complete within the one tick: the child that was running goes back to
            // Pending and the rival has already been started.
            EXPECT_EQ(first->Status, AINodeBase::NodeStatus::Pending);
            EXPECT_EQ(second->starts, 1);
        }
    }
}

TEST_F(BotBrainTest, AResolvedChildSkipsOneTickThenTheSelectorChoosesAgain) {
    auto& bot = world.AddPlayer(1, 1, {0, 0, 0});
    auto& brain = StartBrain(bot);
    const BotAgent& agent = brain.Tree()->Agent();
    float w = 10, zero = 0;
    // A period of 100 s cannot run out within these few steps, so a second choice can come only
    // from the leaf having resolved.
    AIWeightSelectorNode selector(agent, 100.0f, AIWeightSelectorNode::WeightSelectorTypes::Attack);
    auto* leaf = static_cast<Leaf*>(selector.AttachChild(std::make_unique<Leaf>(), std::make_unique<Weight>(agent, &w)));
    selector.BaseTick();
    rt.Step(kStep);
    selector.BaseTick();  // resolve, leaf started
    leaf->resolveNext = true;
    selector.BaseTick();  // leaf succeeds
    // The success is handled in the same tick, and Pending is the state from which the leaf can be
    // started again.
    EXPECT_EQ(leaf->Status, AINodeBase::NodeStatus::Pending);
    rt.Step(kStep);
    selector.BaseTick();  // skipped
    EXPECT_EQ(leaf->starts, 1);
    rt.Step(kStep);
    selector.BaseTick();  // resolves again and starts the same child over
    EXPECT_EQ(leaf->starts, 2);

    // All weights 0: nothing ticks until a positive weight appears.
    float* weights[] = {&zero};
    // With a period of 0 the selector need not wait between choices, so the three ticks below give
    // it repeated chances to pick the leaf.
    AIWeightSelectorNode idle(agent, 0.0f, AIWeightSelectorNode::WeightSelectorTypes::Movement);
    auto* still = static_cast<Leaf*>(idle.AttachChild(std::make_unique<Leaf>(), std::make_unique<Weight>(agent, weights[0])));
    idle.BaseTick();
    for (int i = 0; i < 3; ++i) {
        rt.Step(kStep);
        idle.BaseTick();
    }
    EXPECT_TRUE(idle.NoTargetsWithWeightFound());
    EXPECT_EQ(still->starts, 0);

    AIWeightSelectorNode broken(agent, 0.0f, AIWeightSelectorNode::WeightSelectorTypes::Movement);
    broken.AttachChild(std::make_unique<Leaf>());
    broken.BaseTick();
    rt.Step(kStep);
    // The first tick only starts the selector; the choice, and with it the message about the child
    // attached without a resolver, comes with the second.
    broken.BaseTick();
    EXPECT_TRUE(log.Contains("No resolver found for child"));
}

TEST_F(BotBrainTest, TheBuilderGivesEachMatchTypeAndKindItsChildren) {
    struct Case {
        const char* name;
        // The flags do not map one to one to nodes: the NPC guard gets no crate or pickup nodes
        // though both flags are on, and the capture case has its crate nodes with the crates flag
        // off.
        bool npc, pickups, crates, capture, baseBusters;
        std::vector<std::string> movement, attack;
        // Children of the match behaviour besides the two selectors, so the ordinary bot has 2 + 7
        // = 9 in all.
        size_t setters;
    } cases[] = {
        {"ordinary bot, pickups and crates", false, true, true, false, false,
         {"AIRoam", "AIEvadeAttack", "AIChaseEnemy", "AIFleeFromEnemy", "AIGoToSearchEnemyInGrass", "AISequenceNode",
          "AIGoToBestTeleporter", "AIGoToBestLockedDoor", "AIGoToNearestCrate", "AIGoToNearestPickup"},
         {"AIFireAtBestEnemy", "AIFireAtNearestCrate"}, 7},
        {"NPC guard", true, true, true, false, false,
         {"AIRoam", "AIEvadeAttack", "AIChaseEnemy", "AIFleeFromEnemy", "AIGoToSearchEnemyInGrass", "AISequenceNode"},
         {"AIFireAtBestEnemy"}, 3},
        {"practice (capture coins)", false, false, false, true, false,
         {"AIRoam", "AIEvadeAttack", "AIChaseEnemy", "AIFleeFromEnemy", "AIGoToSearchEnemyInGrass", "AISequenceNode",
          "AIGoToBestTeleporter", "AIGoToBestLockedDoor", "AIGoToNearestCrate", "AIGoToCaptureBase"},
         {"AIFireAtBestEnemy", "AIFireAtNearestCrate", "AIFireAtCaptureEnemyBase"}, 6},
        {"NPC in base busters", true, false, false, false, true,
         {"AIRoam", "AIEvadeAttack", "AIChaseEnemy", "AIFleeFromEnemy", "AIGoToSearchEnemyInGrass", "AISequenceNode",
          "AIGoToEnemyBaseStructure"},
         {"AIFireAtBestEnemy", "AIFireAtEnemyBaseStructure"}, 6},
    };
    int id = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The match flags, and the npc flag below, must be set before StartBrain, because the tree
        // is built there and is not rebuilt afterwards.
        world.match.pickups = c.pickups;
        world.match.crates = c.crates;
        world.match.capture = c.capture;
        world.match.baseBusters = c.baseBusters;
        auto& p = world.AddPlayer(id++, 1, {0, 0, 0});
        p.npc = c.npc;
        auto& brain = StartBrain(p);
        auto* tree = brain.Tree();
        EXPECT_EQ(ChildNames(*tree->MovementSelector()), c.movement);
        EXPECT_EQ(ChildNames(*tree->AttackSelector()), c.attack);
        EXPECT_EQ(tree->MatchBehaviour()->Children.size(), 2 + c.setters);
        // The periods are checked as a range, 10% either side of 1 s for movement and of 0.5 s for
        // attack, and not as one fixed value.
        EXPECT_GE(tree->MovementSelector()->Period(), 0.9f);
        EXPECT_LE(tree->MovementSelector()->Period(), 1.1f);
        EXPECT_GE(tree->AttackSelector()->Period(), 0.45f);
        EXPECT_LE(tree->AttackSelector()->Period(), 0.55f);
    }
}

TEST_F(BotBrainTest, DifficultyByKindOfSlotAndEnvironment) {
    world.match.botDifficulty = 0.6f;
    world.match.replacement = 0.1f;
    auto& bot = world.AddPlayer(1, 1, {0, 0, 0});
    auto& human = world.AddPlayer(2, 1, {1, 0, 0});
    auto& weak = world.AddPlayer(3, 1, {2, 0, 0});
    // Player 2 holds a human's slot, so it takes the replacement value 0.1 although the match says
    // 0.6. A match difficulty of 0 comes out as 0.01, the lowest value a bot gets here.
    world.match.humanSlots = {2};
    struct Case {
        FakePlayer* player;
        float botDifficulty, expected;
    } cases[] = {{&bot, 0.6f, 0.6f}, {&human, 0.6f, 0.1f}, {&weak, 0.0f, 0.01f}};
    for (const auto& c : cases) {
        world.match.botDifficulty = c.botDifficulty;
        EXPECT_FLOAT_EQ(StartBrain(*c.player).Difficulty01(), c.expected) << c.player->name;
    }
    EXPECT_TRUE(log.Contains("Human player bot P2 replacement difficulty set to 10%"));
    EXPECT_TRUE(log.Contains("Bot P1  difficulty set to 60%"));
    // Local play uses the match value, a local tournament the lower bound.
    MatchService::SetEnvironment(MatchEnvironment::AuthorityAndClient);
    auto& local = world.AddPlayer(4, 1, {0, 0, 0});
    world.match.botDifficulty = 0.7f;
    EXPECT_FLOAT_EQ(StartBrain(local).Difficulty01(), 0.7f);
    world.match.tournament = true;
    auto& tournament = world.AddPlayer(5, 1, {0, 0, 0});
    // The result is tournament_min_difficulty from SetUp; the match value of 0.7 has no part in
    // it.
    EXPECT_FLOAT_EQ(StartBrain(tournament).Difficulty01(), 0.4f);
    // The environment is static and would otherwise carry over into the tests that follow.
    MatchService::SetEnvironment(MatchEnvironment::AuthorityOnly);
}

TEST_F(BotBrainTest, AimErrorShrinksWithDifficultyAndNeverBecomesInfinite) {
    auto& bot = world.AddPlayer(1, 1, {0, 0, 0});
    // The error scales with 1 - difficulty: 0.01 gives 0.99 * 20 = 19.8 degrees. Distance error
    // also grows with range over base, so at 16 units and base 8 it is 0.5 * 2 * 2 = 2. A base of
    // 0 or below yields 0 and no division.
    struct Case { float difficulty; MissAimDeviationType type; float base, expected; } cases[] = {
        {1.0f, MissAimDeviationType::Angle, 8, 0},   {0.01f, MissAimDeviationType::Angle, 8, 0.99f * 20},
        {0.5f, MissAimDeviationType::Distance, 8, 0.5f * 2 * (16.0f / 8)}, {0.5f, MissAimDeviationType::Distance, 0, 0},
        {0.5f, MissAimDeviationType::Distance, -3, 0}};
    int id = 10;
    for (const auto& c : cases) {
        BotSettingsManager::DifficultySettings->miss_aim_base_distance_to_target = c.base;
        world.match.botDifficulty = c.difficulty;
        auto& p = world.AddPlayer(id++, 1, {0, 0, 0});
        EXPECT_FLOAT_EQ(StartBrain(p).GetMissAimDeviation(c.type, {0, 0, 0}, {16, 0, 0}), c.expected);
    }
    // Shots: a super shot while the bar is not full does nothing; the regular shot goes through.
    auto& brain = StartBrain(bot);
    brain.BotFireSuperShot({3, 0, 0}, {}, false);
    EXPECT_TRUE(bot.shots_.empty());
    brain.BotFireRegularShot({3, 0, 0}, {}, false);
    // With regular shots barred as well, BotFireAtTarget adds nothing, so the count stays at the
    // one shot fired above.
    bot.canRegular = false;
    brain.BotFireAtTarget({3, 0, 0}, false);
    ASSERT_EQ(bot.shots_.size(), 1u);
    EXPECT_FALSE(bot.shots_[0].super);
}

TEST_F(BotBrainTest, ACooldownOf4FiresAtMostEveryFifthStep) {
    auto& bot = world.AddPlayer(1, 1, {0, 0, 0});
    auto& enemy = world.AddPlayer(2, 2, {3, 0, 0});
    auto& brain = StartBrain(bot);
    // Set by hand because only the fire node is ticked here; the tree, which would search for a
    // target, stands still.
    bot.targets->SetBestEnemyTarget(&enemy);
    AIFireAtBestEnemy fire(brain.Tree()->Agent());
    fire.BaseTick();  // started
    std::vector<int> fired;
    for (int step = 1; step <= 20; ++step) {
        const size_t before = bot.shots_.size();
        rt.Step(kStep);
        fire.BaseTick();
        if (bot.shots_.size() > before) fired.push_back(step);
    }
    // A shot on step 1 is followed by four steps of cooldown, 2 to 5, and the next comes on step
    // 6. The spacing is therefore the cooldown plus one.
    EXPECT_EQ(fired, (std::vector<int>{1, 6, 11, 16}));
    EXPECT_EQ(brain.FireAtTargetCheckTicksCooldown(), 4);
}

TEST_F(BotBrainTest, ATournamentBotCachesItsDifficultyPerHuman) {
    world.match.tournament = true;
    world.match.botDifficulty = 0.5f;
    MatchForBotsHooks::MaxRuvanLevel = [] { return 10; };
    auto& bot = world.AddPlayer(1, 1, {0, 0, 0});
    auto& human = world.AddPlayer(2, 2, {3, 0, 0});
    auto& other = world.AddPlayer(3, 2, {4, 0, 0});
    human.tournamentLevelSet = true;
    human.tournamentLevel = 3;
    auto& brain = StartBrain(bot);
    std::vector<float> seen;
    // The other enemy stands between the two visits to the human, so the last value must come from
    // a store per player and not from the target being unchanged.
    for (IBotPlayer* enemy : std::vector<IBotPlayer*>{&human, &other, &human}) {
        bot.targets->SetBestEnemyTarget(enemy);
        seen.push_back(brain.Difficulty01());
    }
    EXPECT_NEAR(seen[0], 0.58f, 1e-5);
    // This player has no tournament level set, so the match's own 0.5 applies.
    EXPECT_FLOAT_EQ(seen[1], 0.5f);
    EXPECT_FLOAT_EQ(seen[2], seen[0]);
    // One message for two visits shows that the second one took the stored value.
    EXPECT_EQ(static_cast<int>(log.Sink().CountContaining("difficulty in tournament to 58% against player 2")), 1);
    MatchForBotsHooks::MaxRuvanLevel = [] { return 0; };
}
