// The solo currency-drop table: its query per role, its rows, its lookups and its failures.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "foundation/game/ProcessRole.h"
#include "match/core/MatchUtils.h"
#include "match/core/data/BackendTables.h"

using Ruvo::Data::BackendTableReply;
using Ruvo::Data::BackendTables;
using Ruvo::Match::MatchUtils;
using nlohmann::json;

namespace {

// The fixture hands out one shared promise, `reply`: the route returns it for a query, so a test
// first checks which query went out and then settles the load by resolving or rejecting that same
// promise.
class MatchUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        MatchUtils::ResetForTesting();
        // The route is static and its lambda captures this fixture, so TearDown must take it out
        // again before the fixture is destroyed.
        BackendTables::SetRouteForTesting([this](const std::string& query, Ruvo::Data::BackendFetch) {
            queries.push_back(query);
            return reply;
        });
    }
    void TearDown() override {
        BackendTables::SetRouteForTesting(nullptr);
        // The process role is global; putting it back to client lets the other tests rely on that
        // default without setting it.
        ProcessRole::SetDedicatedServer(false);
        MatchUtils::ResetForTesting();
    }
    static json Row(const std::string& type, int rank, int regular, int tournament) {
        return {{"match_type", type}, {"rank", rank}, {"regular_match_drop", regular}, {"tournament_drop", tournament}};
    }
    std::vector<std::string> queries;
    Engine::Promise<BackendTableReply> reply;
    Engine::ScopedLogCapture log;
};

}  // namespace

TEST_F(MatchUtilsTest, TheServerLoadsItsTableAndRepeatedRowsKeepTheFirst) {
    // The role must be set before the load, because the load picks its query by it.
    ProcessRole::SetDedicatedServer(true);
    // A lookup before any load answers 0 instead of failing.
    EXPECT_EQ(MatchUtils::AuthorityGetSoloMatchPlayerCurrencyDropWhenKilled("battle_royale", 1, false), 0);
    auto load = MatchUtils::AuthoritySetSoloMatchPlayerCurrencyDropWhenKilled();
    EXPECT_EQ(queries, std::vector<std::string>{"from solo_match_player_currency_drops_when_killed"});
    BackendTableReply rows;
    // The third row repeats the key battle_royale, rank 1 with 99 in both columns, so a table that
    // let later rows win would answer 99 below instead of 11 and 22.
    rows.items = std::vector<json>{Row("battle_royale", 1, 11, 22), Row("battle_royale", 2, 10, 20),
                                   Row("battle_royale", 1, 99, 99), Row("dungeon_royale", 1, 5, 6)};
    rows.count = 4;
    reply.Resolve(rows);
    ASSERT_TRUE(load.IsResolved()) << Engine::ErrorMessage(load.GetError());
    struct Case {
        std::string type;
        int rank;
        bool tournament;
        int coins;
    };
    // The flag chooses the column: rank 1 gives 11 for a regular match and 22 for a tournament.
    // Rank 6 and coin_rush have no row and give 0.
    for (const Case& c : std::vector<Case>{{"battle_royale", 1, false, 11},
                                           {"battle_royale", 1, true, 22},
                                           {"battle_royale", 2, true, 20},
                                           {"battle_royale", 6, false, 0},
                                           {"dungeon_royale", 1, false, 5},
                                           {"coin_rush", 1, false, 0}})
        EXPECT_EQ(MatchUtils::AuthorityGetSoloMatchPlayerCurrencyDropWhenKilled(c.type, c.rank, c.tournament), c.coins)
            << c.type << " " << c.rank;
    EXPECT_TRUE(log.Contains("currency drop of battle_royale rank 1 is repeated; the first row is kept"));
}

TEST_F(MatchUtilsTest, TheClientAsksForTheLocalPlayTableAndAFailureNamesTheQuery) {
    auto load = MatchUtils::AuthoritySetSoloMatchPlayerCurrencyDropWhenKilled();
    EXPECT_EQ(queries, std::vector<std::string>{"from solo_match_player_currency_drops_when_killed_for_local_play"});
    reply.Reject("lobby request timed out");
    ASSERT_TRUE(load.IsRejected());
    EXPECT_EQ(Engine::ErrorMessage(load.GetError()),
              "Query \"from solo_match_player_currency_drops_when_killed_for_local_play\" failed: lobby request timed out");
    // The table was replaced by an empty one: every drop is 0.
    ASSERT_TRUE(MatchUtils::CurrencyDropWhenKilledTable().has_value());
    // A failed load still leaves a table in place, so later lookups find no row rather than no
    // table.
    EXPECT_TRUE(MatchUtils::CurrencyDropWhenKilledTable()->empty());
}

TEST_F(MatchUtilsTest, AnErrorReplyRejects) {
    auto load = MatchUtils::AuthoritySetSoloMatchPlayerCurrencyDropWhenKilled();
    BackendTableReply error;
    error.error = "unknown table";
    // The promise is resolved here, not rejected: the error text inside the reply is what turns
    // the load into a failure.
    reply.Resolve(error);
    ASSERT_TRUE(load.IsRejected());
    EXPECT_NE(Engine::ErrorMessage(load.GetError()).find("failed: unknown table"), std::string::npos);
}
