// Bots-only matches of every match type on a composed dedicated server: each ends
// by its own rule, its results reach the backend, the process quits 20 s of game time after
// the end, and no bot stands stuck for more than 10 s.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "match/bots/BotBrain.h"
#include "tests/match/composition/ComposedServerFixture.h"

namespace Ruvo::Testing {
namespace {

struct BotsOnlyCase {
    const char* MatchType;
    int MaxPlayers;
    int Seed;
    // Ends by its own rule before the time limit (false: the match type's goal is not reached
    // by bots yet).
    bool BeforeTheTimeLimit = true;
    // A match settings row the configuration carries (JSON), where the built-in rows leave the
    // match type without what its rule needs (territory turrets have no hit points there).
    const char* SettingsRow = nullptr;
};

class BotsOnlyMatchTest : public ComposedServerFixture, public ::testing::WithParamInterface<BotsOnlyCase> {};

TEST_P(BotsOnlyMatchTest, EndsByItsRuleReportsAndQuits) {
    const BotsOnlyCase c = GetParam();
    Ruvo::Match::Bots::BotBrain::EnableBotLogTracking();
    StartServer();
    MatchRun run = RunMatch(WithSettingsRow(BotsOnlyConfig(c.MatchType, c.Seed, c.MaxPlayers), c.SettingsRow), 1200.0);
    ASSERT_TRUE(run.Ended) << c.MatchType << " did not end";
    if (std::getenv("RUVO_COMPOSE_LOG") && !run.Samples.empty()) {
        for (size_t i = 0; i < run.Samples.size(); i += run.Samples.size() / 10 + 1) {
            std::string line = "sample " + std::to_string(i) + ":";
            for (const auto& s : run.Samples[i])
                line += " " + std::to_string(s.PlayerId) + "(" + std::to_string(s.X) + "," + std::to_string(s.Z) + ")";
            std::fprintf(stderr, "%s\n", line.c_str());
        }
        std::fprintf(stderr, "ended at %f, longest still %f (player %d)\n", run.EndedAt, run.LongestStillSeconds,
                     run.LongestStillPlayerId);
    }
    // The shots hit: players are hurt and die.
    EXPECT_TRUE(run.AnyHurt);
    EXPECT_GT(run.Deaths, 0);
    EXPECT_FALSE(run.Results.empty()) << LinkServer().dump();
    ASSERT_TRUE(run.Quit);
    EXPECT_NEAR(run.QuitAt - run.EndedAt, 20.0, 0.5);
    EXPECT_LE(run.LongestStillSeconds, 10.0) << "player " << run.LongestStillPlayerId;
    EXPECT_TRUE(_exitCodes.empty());
    // The server does not hear its own broadcasts: these lines are for events a client sent.
    EXPECT_FALSE(log.Contains("Server received match start event, but why??"));
    EXPECT_FALSE(log.Contains("MatchEndedEvent sent to authority, but why?"));
    // Arenas whose surfaces chain into each other root their surface tree.
    EXPECT_FALSE(log.Contains("surfaces with no connections"));
    if (c.BeforeTheTimeLimit) {
        EXPECT_FALSE(log.Contains("end match flow, reason: Timeout!"));
        EXPECT_FALSE(log.Contains("because of match timeout"));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryProcessor, BotsOnlyMatchTest,
                         // Every match type but training (which ends only when its player quits);
                         // team types get two players a team.
                         ::testing::Values(BotsOnlyCase{"battle_royale", 4, 7}, BotsOnlyCase{"coin_rush", 4, 7},
                                           BotsOnlyCase{"dungeon_royale", 4, 7}, BotsOnlyCase{"grab_time", 4, 7},
                                           BotsOnlyCase{"base_busters", 4, 7},
                                           BotsOnlyCase{"quick_and_dirty", 4, 7},
                                           BotsOnlyCase{"practice", 4, 7},
                                           BotsOnlyCase{"territory_control", 4, 7, true, TerritoryControlSettingsRow},
                                           BotsOnlyCase{"rooftop_madness", 4, 7}, BotsOnlyCase{"teleport_royale", 4, 7},
                                           BotsOnlyCase{"generated_royale", 4, 7}),
                         [](const auto& info) { return std::string(info.param.MatchType); });

}  // namespace
}  // namespace Ruvo::Testing
