// The account's start-up loads: the character level economy, the remote models and the
// server's skin data, over the real query carrier answered by a lobby stand-in.
#include <gtest/gtest.h>

#include "contracts/account/MaxRuvanLevel.h"

#include "engine/core/Log.h"
#include "foundation/game/ProcessRole.h"
#include "meta/account/GQLModelsHelper.h"
#include "meta/account/RuvanLevelEconomyStore.h"
#include "meta/account/RuvanSkinsManager.h"
#include "tests/match/core/LobbyDouble.h"

using namespace Ruvo::Account;
using nlohmann::json;

namespace {

// The bonuses follow from the level, so a row can be told by its values: level 4 has speed 4,
// health 20, damage 16 and super 12.
json Level(int level, int power, int gems) {
    return {{"level", level}, {"power_required", power}, {"gem_cost", gems}, {"speed_bonus_pct", level},
            {"health_bonus_pct", 5 * level}, {"damage_bonus_pct", 4 * level}, {"super_bonus_pct", 3 * level},
            {"reward_type", "gems"}};
}

// The three stores keep their data in statics, so they are reset both before and after each test.
// The lobby double records each query and leaves it open until the test answers it, which lets a
// test look at a load while it is still pending.
class AccountLoadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ProcessRole::SetDedicatedServer(false);
        RuvanLevelEconomyStore::ResetForTesting();
        GQLModelsHelper::ResetForTesting();
        RuvanSkinsManager::ResetForTesting();
    }
    void TearDown() override {
        RuvanLevelEconomyStore::ResetForTesting();
        GQLModelsHelper::ResetForTesting();
        RuvanSkinsManager::ResetForTesting();
    }
    Ruvo::Testing::LobbyDouble lobby;
    Engine::ScopedLogCapture log;
};

}  // namespace

TEST_F(AccountLoadsTest, TheLevelEconomyAnswersByLevelWithTheZeroRowForMissingLevels) {
    // Asking before any load throws, which keeps a forgotten load apart from a level that merely
    // has no row; the latter gets zeros further down.
    EXPECT_THROW(RuvanLevelEconomyStore::GetRuvanLevelEconomy(2), std::logic_error);
    EXPECT_THROW(RuvanLevelEconomyStore::GetNPCLevelEconomy(), std::logic_error);
    auto load = RuvanLevelEconomyStore::LoadData();
    EXPECT_EQ(lobby.queries, std::vector<std::string>{"from ruvan_level_economy"});
    // Out of order, with a gap at 3.
    lobby.AnswerRows("from ruvan_level_economy", json::array({Level(4, 80, 50), Level(1, 20, 10), Level(2, 30, 20)}));
    ASSERT_TRUE(load.IsResolved()) << Engine::ErrorMessage(load.GetError());
    EXPECT_TRUE(RuvanLevelEconomyStore::IsInitialized());
    // The maximum is the highest level, not the number of rows: three rows arrived, yet the answer
    // is 4.
    EXPECT_EQ(RuvanLevelEconomyStore::MaxRuvanLevel(), 4);
    EXPECT_EQ(Ruvo::Account::MaxRuvanLevel::Get(), 4);  // what the interface reads
    ASSERT_EQ(RuvanLevelEconomyStore::RawRuvanLevelsEconomy().size(), 3u);
    // The raw list keeps the order of arrival, so level 4 comes first; the lookups by level do not
    // depend on that order.
    EXPECT_EQ(RuvanLevelEconomyStore::RawRuvanLevelsEconomy()[0].level, 4);
    EXPECT_EQ(RuvanLevelEconomyStore::GetRuvanLevelEconomy(2).power_required, 30);
    EXPECT_EQ(RuvanLevelEconomyStore::GetRuvanLevelEconomy(4).health_bonus_pct, 20);
    // 0 lies below the first level, 3 is the gap and 5 is above the maximum. All three get the
    // zero row, without an exception.
    for (int missing : {0, 3, 5}) {
        const auto row = RuvanLevelEconomyStore::GetRuvanLevelEconomy(missing);
        EXPECT_EQ(row.power_required, 0);
        EXPECT_EQ(row.gem_cost, 0);
        EXPECT_FALSE(row.reward_type.has_value());
    }
    // The NPC row is not the loaded level 1 row, whose damage bonus would be 4.
    const auto npc = RuvanLevelEconomyStore::GetNPCLevelEconomy();
    EXPECT_EQ(npc.level, 1);
    EXPECT_EQ(npc.damage_bonus_pct, 0);

    // A second load with fewer rows replaces the first.
    auto again = RuvanLevelEconomyStore::LoadData();
    lobby.AnswerRows("from ruvan_level_economy", json::array({Level(1, 25, 10)}));
    ASSERT_TRUE(again.IsResolved());
    EXPECT_EQ(RuvanLevelEconomyStore::MaxRuvanLevel(), 1);
    // Level 2 required 30 after the first load. Getting 0 here shows that the old rows were
    // dropped and not merged with the new ones.
    EXPECT_EQ(RuvanLevelEconomyStore::GetRuvanLevelEconomy(2).power_required, 0);
}

TEST_F(AccountLoadsTest, TheLevelEconomyFailsOnARepeatedLevelOrAFailedQueryAndAnEmptyReplyInitialises) {
    auto repeated = RuvanLevelEconomyStore::LoadData();
    lobby.AnswerRows("from ruvan_level_economy", json::array({Level(1, 20, 10), Level(1, 30, 20)}));
    EXPECT_TRUE(repeated.IsRejected());
    EXPECT_FALSE(RuvanLevelEconomyStore::IsInitialized());

    // A repeated level after a good load names the level and leaves every row of that load.
    auto good = RuvanLevelEconomyStore::LoadData();
    lobby.AnswerRows("from ruvan_level_economy", json::array({Level(1, 20, 10), Level(2, 30, 20)}));
    ASSERT_TRUE(good.IsResolved());
    auto half = RuvanLevelEconomyStore::LoadData();
    // The repeated 3 comes last, after new rows for levels 1, 3 and 7. A loader that stored rows
    // while reading would by then have set level 1 to 99 and the maximum to 7, which the checks
    // below would catch.
    lobby.AnswerRows("from ruvan_level_economy",
                     json::array({Level(1, 99, 99), Level(3, 99, 99), Level(7, 99, 99), Level(3, 5, 5)}));
    ASSERT_TRUE(half.IsRejected());
    EXPECT_NE(Engine::ErrorMessage(half.GetError()).find("Key: 3"), std::string::npos)
        << Engine::ErrorMessage(half.GetError());
    EXPECT_TRUE(RuvanLevelEconomyStore::IsInitialized());
    EXPECT_EQ(RuvanLevelEconomyStore::MaxRuvanLevel(), 2);
    EXPECT_EQ(RuvanLevelEconomyStore::GetRuvanLevelEconomy(1).power_required, 20);
    EXPECT_EQ(RuvanLevelEconomyStore::GetRuvanLevelEconomy(3).power_required, 0);
    EXPECT_EQ(RuvanLevelEconomyStore::RawRuvanLevelsEconomy().size(), 2u);
    // Forgets the good load. Otherwise IsInitialized would still be true from it, and the check
    // after the empty reply would prove nothing.
    RuvanLevelEconomyStore::ResetForTesting();

    auto failed = RuvanLevelEconomyStore::LoadData();
    // The query itself gets an answer here, but one that carries an error text. That must reject
    // the load, with the query's name and the text in the message.
    lobby.Answer("from ruvan_level_economy", {{"items", json::array()}, {"count", 0}, {"error", "no table"}});
    ASSERT_TRUE(failed.IsRejected());
    EXPECT_EQ(Engine::ErrorMessage(failed.GetError()), "Query \"from ruvan_level_economy\" failed: no table");

    auto empty = RuvanLevelEconomyStore::LoadData();
    lobby.AnswerRows("from ruvan_level_economy", json::array());
    ASSERT_TRUE(empty.IsResolved());
    EXPECT_TRUE(RuvanLevelEconomyStore::IsInitialized());
    // No rows means a maximum of 0, but the store counts as loaded and still has its NPC row.
    EXPECT_EQ(RuvanLevelEconomyStore::MaxRuvanLevel(), 0);
    EXPECT_EQ(RuvanLevelEconomyStore::GetNPCLevelEconomy().level, 1);
}

TEST_F(AccountLoadsTest, TheClientLoadsTheSevenModelTablesAndOneFailureRejects) {
    auto load = GQLModelsHelper::LoadData();
    const std::vector<std::string> queries = {"royale_kill_rewards_v1", "stars_road_v2", "stars_road_gold_v2",
                                              "xp_road_v2",             "xp_road_gold_v2",
                                              "one from match_box_economy_settings", "account_road_claim_data_v2"};
    // All seven queries go out at once, in this order, before any of them is answered.
    EXPECT_EQ(lobby.queries, queries);
    lobby.AnswerRows("royale_kill_rewards_v1", json::array({{{"kills", 1}, {"stars", 2}, {"xp", 10}}}));
    lobby.AnswerRows("stars_road_v2", json::array({{{"level", 1}, {"item_type", "gems"}, {"item_size", "s"},
                                                    {"display_id", "g1"}, {"stars_required", 10}}}));
    lobby.AnswerRows("stars_road_gold_v2", json::array());
    lobby.AnswerRows("xp_road_v2", json::array({{{"level", 2}, {"xp_required", 100}}}));
    lobby.AnswerRows("xp_road_gold_v2", json::array());
    // An empty reply to a query for one row is not an error: the settings stay without a value, as
    // checked below.
    lobby.AnswerRows("one from match_box_economy_settings", json::array());
    // Six of the seven are answered by now, and the load must wait for the last.
    EXPECT_TRUE(load.IsPending());
    lobby.AnswerRows("account_road_claim_data_v2",
                     json::array({{{"account_id", "a1"}, {"type", "stars"}, {"claimed_levels", {1, 2}}}}));
    ASSERT_TRUE(load.IsResolved()) << Engine::ErrorMessage(load.GetError());
    ASSERT_EQ(GQLModelsHelper::RoyaleKillRewards.size(), 1u);
    EXPECT_EQ(GQLModelsHelper::RoyaleKillRewards[0].xp, 10);
    EXPECT_EQ(GQLModelsHelper::StarsRoadRegularItems.at(0).stars_required, 10);
    EXPECT_EQ(GQLModelsHelper::XpRoadRegularItems.at(0).xp_required, 100);
    EXPECT_FALSE(GQLModelsHelper::MatchBoxEconomySettings.has_value());
    EXPECT_EQ(GQLModelsHelper::AccountRoadClaimedData.at(0).claimed_levels, (std::vector<int>{1, 2}));

    auto again = GQLModelsHelper::LoadData();
    lobby.AnswerRows("one from match_box_economy_settings", json::array({{{"box_token_cost", 12}}}));
    // One failure rejects the load at once, although five of its queries are still unanswered.
    lobby.Fail("stars_road_v2", "lobby request timed out");
    ASSERT_TRUE(again.IsRejected());
    // What had arrived stays stored.
    ASSERT_TRUE(GQLModelsHelper::MatchBoxEconomySettings.has_value());
    EXPECT_EQ(GQLModelsHelper::MatchBoxEconomySettings->box_token_cost, 12);
}

TEST_F(AccountLoadsTest, OnTheDedicatedServerTheModelsAreBuiltInAndNothingIsSent) {
    ProcessRole::SetDedicatedServer(true);
    Ruvo::InMatch::Managers::GQLModelsHelper::IsDedicatedServer = [] { return true; };
    // The server link exists (never connected): no query may use it.
    Harlo::Quindle::Quindle::InitServerLink();
    auto load = GQLModelsHelper::LoadData();
    ASSERT_TRUE(load.IsResolved()) << Engine::ErrorMessage(load.GetError());
    ASSERT_EQ(GQLModelsHelper::RoyaleKillRewards.size(), 4u);
    EXPECT_EQ(GQLModelsHelper::RoyaleKillRewards[3].kills, 3);
    EXPECT_EQ(GQLModelsHelper::RoyaleKillRewards[3].xp, 30);
    EXPECT_TRUE(GQLModelsHelper::StarsRoadRegularItems.empty());
    EXPECT_FALSE(GQLModelsHelper::MatchBoxEconomySettings.has_value());
    EXPECT_TRUE(lobby.queries.empty());
    EXPECT_FALSE(log.Contains("Quindle GQL"));
    // TearDown leaves the process role alone, so the client role is put back here for tests
    // outside this fixture.
    ProcessRole::SetDedicatedServer(false);
}

TEST_F(AccountLoadsTest, TheClientSendsNoServerSkinQueriesAndTheEmptyHalvesAreLogged) {
    auto load = RuvanSkinsManager::LoadAuthorityData();
    EXPECT_TRUE(lobby.queries.empty());
    // Having nothing to fetch on the client counts as success: the load resolves, and two log
    // lines tell that both the settings and the skin data are missing.
    ASSERT_TRUE(load.IsResolved());
    EXPECT_TRUE(log.Contains("Could not get authority ruvan skins settings"));
    EXPECT_TRUE(log.Contains("Could not get ruvan skins data"));
    EXPECT_TRUE(RuvanSkinsManager::AuthoritySkinIdsByRuvanId.empty());
}

// A bot's skin: a skin of its character when the chance draw is not above the server's chance,
// picked modulo the character's skins; else, or without skins, the default look.
TEST(RuvanSkinsManagerBotSkins, ASkinOfTheCharacterWithinTheChanceElseTheDefaultLook) {
    // This test has no fixture, so it clears the static skin data itself, here and again at the
    // end.
    RuvanSkinsManager::ResetForTesting();
    RuvanSkinsManager::AuthoritySettings.bot_skin_chance = 0.35f;
    // The key is lower case, and the order of the list matters because the pick is an index into
    // it.
    RuvanSkinsManager::AuthoritySkinIdsByRuvanId["blaze"] = {"blaze_ember", "blaze_solar"};
    // The draw 0.35 equals the chance exactly, both being the same float literal, and still gives
    // a skin; 0.36 does not. Pick 3 with two skins is 3 % 2 = 1, the second skin. An empty string
    // stands for the default look.
    struct Case {
        const char* name;
        const char* ruvan;
        float chanceDraw;
        uint32_t pick;
        const char* expected;
    } cases[] = {
        {"within the chance: the first", "blaze", 0.1f, 0, "blaze_ember"},
        {"at the chance: a skin, picked modulo", "blaze", 0.35f, 3, "blaze_solar"},
        {"above the chance: default", "blaze", 0.36f, 0, ""},
        {"a character without skins: default", "frost", 0.0f, 0, ""},
        {"a mixed-case id finds the lower-case list", "Blaze", 0.0f, 1, "blaze_solar"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RuvanSkinsManager::AuthorityGenerateBotSkinId(c.ruvan, c.chanceDraw, c.pick), c.expected) << c.name;
    RuvanSkinsManager::ResetForTesting();
}
