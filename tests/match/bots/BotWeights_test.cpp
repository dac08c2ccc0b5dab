// The bots' weighing rules: curves, genomes, the match difficulty, the target-switch rule, the
// storm reduction, crate and buff-wall weights and the adjacency bonus.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/content/Resources.h"
#include "match/bots/AIAdjacentEntitiesWeightMapper.h"
#include "match/bots/AIWeightHelper.h"
#include "match/bots/BotMatch.h"
#include "match/bots/BotDifficultyCalculator.h"
#include "match/core/config/BotSettingsManager.h"
#include "tests/match/bots/BotTestWorld.h"
#include "tests/support/TestRuntime.h"

using namespace Ruvo::Match;
using namespace Ruvo::Match::Bots;
using namespace Ruvo::Match::Bots::Testing;
using nlohmann::json;

namespace {

// A target whose weight is whatever the test assigned, regardless of who asks, so comparisons
// between targets can be checked with exact numbers.
class Loot : public Engine::Component, public IAIWeightEntity {
public:
    float weight = 0.0f;
    float GetAIWeight(IBotPlayer&, bool, bool) override { return weight; }
    Engine::Component& WeightComponent() override { return *this; }
    glm::vec3 WeightPosition() const override { return GetGameObject().GetTransform().Position(); }
};

// The engine object owns the component, so the reference is good while that object exists. The
// loot is not entered in the adjacency mapper; tests that need that register it themselves.
Loot& MakeLoot(glm::vec3 at, float weight = 0.0f) {
    auto* object = Engine::GameObject::Create("Loot");
    object->GetTransform().SetPosition(at);
    auto* loot = object->AddComponent<Loot>();
    loot->weight = weight;
    return *loot;
}

// The mapper's cells are shared by the whole process, so they are emptied on both sides of a test.
// TearDown runs before the members are destroyed, which clears the cells while the runtime still
// exists.
class BotWeightsTest : public ::testing::Test {
protected:
    void SetUp() override { AIAdjacentEntitiesWeightMapper::ResetMapper(); }
    void TearDown() override { AIAdjacentEntitiesWeightMapper::ResetMapper(); }
    // Declared before world, so the runtime exists when the match is installed and outlives it on
    // the way out.
    Engine::Testing::TestRuntime rt;
    ScopedBotWorld world;
};

}  // namespace

TEST(AIGeneralSettingsTest, AnAssetWithoutOneOfTheFiveCurvesIsRefusedNamingIt) {
    // Four of the five types are present; the crate curve by distance from the arena centre is
    // left out.
    json doc = json::parse(R"({"curves": [
        {"type": "PickupWeightByDistanceFromSearcher", "keys": [[0, 1], [1, 0.5]]},
        {"type": "CrateWeightByDistanceFromSearcher", "keys": [[0, 1], [1, 0.5]]},
        {"type": "PickupWeightByDistanceFromArenaCenter", "keys": [[0, 1]]},
        {"type": "WeightReductionByEnemyProximity", "keys": [[0, 1]]}]})");
    try {
        AIGeneralSettings::FromJson(doc);
        FAIL() << "accepted";
    } catch (const std::runtime_error& e) {
        // The message has to name the absent type, so that whoever edits the asset knows what to
        // add.
        EXPECT_NE(std::string(e.what()).find("CrateWeightByDistanceFromArenaCenter"), std::string::npos) << e.what();
    }
    // Now the type is present but its key list is empty, which leaves nothing to evaluate and must
    // be refused as well.
    doc["curves"].push_back({{"type", "CrateWeightByDistanceFromArenaCenter"}, {"keys", json::array()}});
    EXPECT_THROW(AIGeneralSettings::FromJson(doc), std::runtime_error);  // a curve without keys
}

TEST(AIGeneralSettingsTest, CurvesArePiecewiseLinearAndTheContentAssetHasAllFive) {
    // The keys of the first curve are out of order on purpose: they have to be sorted before
    // interpolation. The second crate entry is a duplicate whose value 9 must not be used.
    const auto s = AIGeneralSettings::FromJson(json::parse(R"({"curves": [
        {"type": "PickupWeightByDistanceFromSearcher", "keys": [[1, 0.2], [0, 1], [0.5, 0.6]]},
        {"type": "CrateWeightByDistanceFromSearcher", "keys": [[0, 1]]},
        {"type": "CrateWeightByDistanceFromSearcher", "keys": [[0, 9]]},
        {"type": "PickupWeightByDistanceFromArenaCenter", "keys": [[0, 1]]},
        {"type": "CrateWeightByDistanceFromArenaCenter", "keys": [[0, 1]]},
        {"type": "WeightReductionByEnemyProximity", "keys": [[0, 1]]}]})"));
    using T = AIGeneralSettings::CurveType;
    // The curve is read at value / range. 2.5 / 10 = 0.25 lies halfway between the keys at 0 and
    // 0.5, so 100 becomes 100 x 0.8 = 80. Past the last key its value holds, as 50 / 10 shows, and
    // a range of 0 gives that end value too instead of a division by zero.
    struct Case { float value, range, expected; } cases[] = {
        {0, 10, 100}, {2.5f, 10, 80}, {5, 10, 60}, {7.5f, 10, 40}, {10, 10, 20}, {50, 10, 20}, {3, 0, 20}};
    for (const auto& c : cases)
        EXPECT_NEAR(s.ApplyCurveBasedPropertyOnWeight(T::PickupWeightByDistanceFromSearcher, 100, c.value, c.range), c.expected,
                    1e-4)
            << c.value << "/" << c.range;
    // The first entry of a type is used.
    EXPECT_FLOAT_EQ(s.ApplyCurveBasedPropertyOnWeight(T::CrateWeightByDistanceFromSearcher, 10, 0, 1), 10);

    // Loads the asset the game itself uses, so an edit that drops a curve fails here. The check
    // before the dereference stops the test if the asset is not found.
    const auto content = Engine::Resources::Load("Bots/AIGeneralSettings");
    ASSERT_TRUE(content.has_value());
    EXPECT_NO_THROW(AIGeneralSettings::FromJson(*content));
}

TEST_F(BotWeightsTest, MatchTypeValuesOfTheTwoGenomes) {
    const auto& g = AIWeightHelper::DEFAULT_GENOM();
    const auto& npc = AIWeightHelper::DefaultNPCGenom();
    // Points at the genome's value rather than copying a number, since the value is resolved
    // against the match type in force when MatchTypeValue is called.
    struct Case {
        const char* matchType;
        const MatchTypeBasedValue* value;
        float expected;
    } cases[] = {
        {"practice", &g.Player.BaseWeight, 35},       {"coin_rush", &g.Player.BaseWeight, 100},
        {"practice", &g.Flee.MaxHpRatio, 0.33f},      {"coin_rush", &g.General.CrateAndPickupSearchRange, 30},
        {"coin_rush", &g.Crate.GoldenCrateWeight, 400}, {"rooftop_madness", &g.Pickup.CurrencyBaseWeight, 50},
        {"battle_royale", &g.Pickup.CurrencyBaseWeight, 25}, {"base_busters", &g.Player.HPImpactRatio, 0.15f},
    };
    for (const auto& c : cases) {
        // MatchTypeValue takes no match type argument; it depends on the current match, so this
        // assignment has to come before the call.
        world.match.matchType = c.matchType;
        EXPECT_FLOAT_EQ(MatchTypeValue(*c.value), c.expected) << c.matchType;
    }
    // The two genomes differ in this value, which makes NPCs halve the weight of targets their
    // team mates have taken; the buff bonus below is the same in both.
    EXPECT_FLOAT_EQ(g.Player.WeightReductionForTeammateTargets, 0.0f);
    EXPECT_FLOAT_EQ(npc.Player.WeightReductionForTeammateTargets, 0.5f);
    EXPECT_FLOAT_EQ(npc.Player.BuffBonus, g.Player.BuffBonus);
}

TEST_F(BotWeightsTest, MatchDifficultyCapsEveryTermAndFloorsTheDivisor) {
    // The four caps differ, so mixing up two of them would show in the results. With the factors
    // at 1 each term is just its capped count.
    BotSettingsManager::BotDifficultySettings s;
    s.matches_with_ruvan_cap = 10;
    s.match_type_victory_cap = 5;
    s.stars_cap = 20;
    s.daily_match_passes_used_cap = 3;
    s.ruvan_match_count_factor = s.match_type_victories_factor = s.stars_factor = s.match_passes_factor = 1;
    BotSettingsManager::DifficultySettings = s;
    // The result is a percentage of the capped maximum 10 + 5 + 20 + 3 = 38. The first case gives
    // (5 + 3 + 10 + 2) / 38 = 52.6316 %. The third has counts far above the caps and still stops
    // at 100.
    struct Case { int matches, victories, stars, passes; float expected; } cases[] = {
        {5, 3, 10, 2, 52.6316f}, {10, 5, 20, 3, 100}, {99, 99, 999, 99, 100}, {0, 0, 0, 0, 0}};
    for (const auto& c : cases)
        EXPECT_NEAR(BotDifficultyCalculator::CalcDifficulty(c.matches, c.victories, c.stars, c.passes), c.expected, 1e-3);
    // With default settings there is nothing to scale by, and the result must be a plain 0 even
    // though the player's counts are not zero.
    BotSettingsManager::DifficultySettings = BotSettingsManager::BotDifficultySettings{};
    EXPECT_FLOAT_EQ(BotDifficultyCalculator::CalcDifficulty(5, 5, 5, 5), 0.0f);
}

TEST_F(BotWeightsTest, TournamentRatioStaysWithinItsBounds) {
    BotSettingsManager::BotDifficultySettings s;
    s.tournament_min_difficulty = 0.4f;
    s.tournament_max_difficulty = 1.0f;
    BotSettingsManager::DifficultySettings = s;
    // The level's share of the top is mapped onto the range 0.4 to 1: level 3 of 10 gives 0.4 +
    // 0.6 x 0.3 = 0.58. Levels above the top or below zero are held at the ends, and a top of 0
    // gives the minimum.
    struct Case { int level, top; float expected; } cases[] = {
        {3, 10, 0.58f}, {10, 10, 1.0f}, {0, 10, 0.4f}, {15, 10, 1.0f}, {3, 0, 0.4f}, {-2, 10, 0.4f}};
    for (const auto& c : cases)
        EXPECT_NEAR(BotDifficultyCalculator::TournamentDifficultyForLevel(c.level, c.top), c.expected, 1e-5)
            << c.level << "/" << c.top;
}

TEST_F(BotWeightsTest, AKeptTargetYieldsOnlyToOneAQuarterHeavier) {
    auto& bot = world.AddPlayer(1, 1, {0, 0, 0});
    // The bar for replacing this target is 40 x 1.25 = 50. heavy meets it exactly and light falls
    // 0.1 short, so the pair shows that equality is enough.
    auto& last = MakeLoot({1, 0, 0}, 40);
    auto& heavy = MakeLoot({2, 0, 0}, 50);
    auto& light = MakeLoot({3, 0, 0}, 49.9f);
    Loot* none = nullptr;
    EXPECT_EQ(AIWeightHelper::GetFinalBestEntityByLastAndNew<Loot>(bot, &last, &heavy, true), &heavy);
    EXPECT_EQ(AIWeightHelper::GetFinalBestEntityByLastAndNew<Loot>(bot, &last, &light, true), &last);
    // The last target is not kept for want of a better one: when the new search finds nothing, the
    // result is nothing.
    EXPECT_EQ(AIWeightHelper::GetFinalBestEntityByLastAndNew<Loot>(bot, &last, none, true), nullptr);
    EXPECT_EQ(AIWeightHelper::GetFinalBestEntityByLastAndNew<Loot>(bot, none, &light, true), &light);
    last.weight = 0;  // a worthless last target yields to anything
    EXPECT_EQ(AIWeightHelper::GetFinalBestEntityByLastAndNew<Loot>(bot, &last, &light, true), &light);
}

TEST_F(BotWeightsTest, StormDepthAndHealthShapeCrateWeights) {
    auto& bot = world.AddPlayer(1, 1, {0, 0, 0});
    world.match.storm.safeRadius = 10;
    // The reduction grows with the depth behind the edge and is complete at 4: x = 12 is 2 deep,
    // so 2 / 4 = 0.5. Standing exactly on the edge costs nothing.
    struct StormCase { float x, expected; } storm[] = {{9, 0}, {10, 0}, {12, 0.5f}, {14, 1}, {30, 1}};
    for (const auto& c : storm)
        EXPECT_FLOAT_EQ(AIWeightHelper::GetWeightReductionRatio01ForEntityInStorm({c.x, 0, 0}), c.expected) << c.x;

    // Moves the storm far away again, so that the following weights depend on health alone.
    world.match.storm.safeRadius = 1000;
    auto& crate = MakeLoot({5, 0, 0});
    // Flat curves, no neighbours, no enemies: 200 x (0.75 + 0.25 x (1 - hp ratio)).
    struct HpCase { float ratio, expected; } hp[] = {{1, 150}, {0.5f, 175}, {0, 200}};
    for (const auto& c : hp)
        EXPECT_FLOAT_EQ(AIWeightHelper::GetWeightOfArenaCrateOrBuffWall(bot, crate, AdjacentEntityKind::Crate, false, c.ratio),
                        c.expected);
    // Setting the flag before the ratio raises the base from 200 to 400; compare with the 200 of
    // the last case above, also at ratio 0.
    EXPECT_FLOAT_EQ(AIWeightHelper::GetWeightOfArenaCrateOrBuffWall(bot, crate, AdjacentEntityKind::Crate, true, 0), 400);
    world.match.storm.safeRadius = 3;  // the crate stands 2 m inside the storm: half
    EXPECT_FLOAT_EQ(AIWeightHelper::GetWeightOfArenaCrateOrBuffWall(bot, crate, AdjacentEntityKind::Crate, false, 0), 100);
    world.match.storm.safeRadius = 1000;
    // A bot whose super bar is full gains nothing from a buff wall, so its weight is 0, while a
    // crate at the same spot keeps its value.
    bot.superFull = true;
    EXPECT_FLOAT_EQ(AIWeightHelper::GetWeightOfArenaCrateOrBuffWall(bot, crate, AdjacentEntityKind::BuffWall, false, 0), 0);
    EXPECT_GT(AIWeightHelper::GetWeightOfArenaCrateOrBuffWall(bot, crate, AdjacentEntityKind::Crate, false, 0), 0);
}

TEST_F(BotWeightsTest, AdjacencyBonusCountsNeighboursByCellDistance) {
    // The pickup type the coins are registered under. It differs from the -1 passed as the ignored
    // type, so coins are counted.
    const int coin = 0;
    // A neighbour's bonus shrinks with distance in cells and reaches nothing at 5: 2 cells away
    // leaves 1 - 2 / 5 = 0.6 of it. The centre adds its own bonus unless another item shares its
    // cell, which is why both a lone coin and a pair in one cell come to 10.
    struct Case {
        const char* name;
        std::vector<glm::vec3> coins;  // the first coin is the centre when centreIsCrate is false
        bool centreIsCrate;
        float expected;  // per-pickup bonus 10, per-crate bonus 100
    } cases[] = {
        {"a lone coin counts itself", {{0, 0, 0}}, false, 10},
        {"two coins in one cell: the other one", {{0, 0, 0}, {0.2f, 0, 0.1f}}, false, 10},
        {"a crate and a coin 2 cells away", {{2, 0, 0}}, true, 0.6f * 10 + 100},
        {"a coin 5 cells away adds nothing", {{0, 0, 0}, {5, 0, 0}}, false, 10},
        {"a coin 5.9 cells away adds nothing", {{0, 0, 0}, {4, 0, 4.2f}}, false, 10},
        {"a coin 6 cells away is not counted", {{0, 0, 0}, {6, 0, 0}}, false, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Loot from earlier cases still exists as objects, but after this reset it is no longer in
        // the cells and cannot add to the next sum.
        AIAdjacentEntitiesWeightMapper::ResetMapper();
        std::vector<Loot*> loot;
        for (const auto& at : c.coins) {
            loot.push_back(&MakeLoot(at));
            AIAdjacentEntitiesWeightMapper::Register(*loot.back(), AdjacentEntityKind::Pickup, coin);
        }
        // The coin list is never empty, so the front is always there to serve as the centre.
        Loot* centre = loot.front();
        // The crate goes to the origin, two cells from the coin in that case, and is registered
        // with the pickup type -1.
        if (c.centreIsCrate) {
            centre = &MakeLoot({0, 0, 0});
            AIAdjacentEntitiesWeightMapper::Register(*centre, AdjacentEntityKind::Crate, -1);
        }
        // The last argument names a pickup type to leave out. The crate is registered with -1 as
        // well and yet yields its 100, so that argument does not affect crates.
        EXPECT_NEAR(AIAdjacentEntitiesWeightMapper::GetWeightBonusFromAdjacentEntities(*centre, 10, 100, -1), c.expected, 1e-4);
    }
    // Collecting the last pickup near a cell removes the cell; a second removal does nothing.
    AIAdjacentEntitiesWeightMapper::ResetMapper();
    auto& lone = MakeLoot({0, 0, 0});
    AIAdjacentEntitiesWeightMapper::Register(lone, AdjacentEntityKind::Pickup, coin);
    // Confirms that registering created cells, without which the zero after removal would prove
    // nothing.
    EXPECT_GT(AIAdjacentEntitiesWeightMapper::CellCount(), 0u);
    AIAdjacentEntitiesWeightMapper::Unregister(lone);
    // A repeated removal must be harmless and must not take the count below zero, or later
    // registrations would be miscounted.
    AIAdjacentEntitiesWeightMapper::Unregister(lone);
    EXPECT_EQ(AIAdjacentEntitiesWeightMapper::CellCount(), 0u);
    // The loot object still exists at its place; without registration it brings no bonus, not even
    // for itself.
    EXPECT_FLOAT_EQ(AIAdjacentEntitiesWeightMapper::GetWeightBonusFromAdjacentEntities(lone, 10, 100, -1), 0);
    // A full super-shot bar ignores the chargers.
    AIAdjacentEntitiesWeightMapper::Register(lone, AdjacentEntityKind::Pickup, AIWeightHelper::SUPERSHOT_CHARGER_PICKUP_TYPE);
    // The ignored type drops even the centre's own bonus, which a lone pickup would otherwise
    // receive as in the first case of the table.
    EXPECT_FLOAT_EQ(AIAdjacentEntitiesWeightMapper::GetWeightBonusFromAdjacentEntities(
                        lone, 10, 100, AIWeightHelper::SUPERSHOT_CHARGER_PICKUP_TYPE),
                    0);
}
