/*
 * Checks how the daily arena skin seed is looked up by match type and weekday, and how long the
 * fetched rows are reused. The fixture replaces the static clock, weekday and query hooks, so each
 * lookup runs against a fixed JSON reply while a counter records the queries. Because the hooks
 * are static and capture the fixture, they are reset both before and after each test.
 */
#include "match/arena/MatchArenaSkinUtils.h"

#include <gtest/gtest.h>

#include "tests/support/TestRuntime.h"

using namespace Ruvo::Infrastructure::Utils;

namespace {

class MatchArenaSkinUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        MatchArenaSkinUtils::ResetForTesting();
        MatchArenaSkinUtils::RealTimeSinceStartup = [this] { return now; };
        MatchArenaSkinUtils::TodayUtc = [] { return DayOfWeekType::Tue; };
        MatchArenaSkinUtils::SendQuery = [this](const std::string& text) {
            EXPECT_EQ(text, "match_daily_arena_skin");
            ++queries;
            return Engine::Promise<nlohmann::json>::Resolved(reply);
        };
    }
    void TearDown() override { MatchArenaSkinUtils::ResetForTesting(); }
    // The seed arrives through a promise callback that writes to the local, so frames are stepped
    // before returning. A result of -1 means that the callback did not run in those two frames.
    int Seed(const std::string& type) {
        int seed = -1;
        MatchArenaSkinUtils::GetArenaSkinDailySeed(type).Then([&](int s) { seed = s; });
        rt.StepFrames(2);
        return seed;
    }
    Engine::Testing::TestRuntime rt;
    double now = 10.0;
    int queries = 0;
    nlohmann::json reply = nlohmann::json::parse(R"([
        {"match_type": "coin_rush", "day_of_week": "Tue", "skin_id": 4},
        {"match_type": "battle_royale", "day_of_week": 2, "skin_id": 7},
        {"match_type": "battle_royale", "day_of_week": "Tue", "skin_id": 9},
        {"match_type": "battle_royale", "day_of_week": "Tuesday", "skin_id": 11},
        {"match_type": "training", "day_of_week": 9, "skin_id": 3}
    ])");
};

TEST_F(MatchArenaSkinUtilsTest, FirstRowOfTheDayWinsInEitherWeekdayForm) {
    // Row order decides: weekday 2 and "Tue" both match the fixed Tuesday, and the row with 2
    // stands first, so 7 wins over 9.
    EXPECT_EQ(Seed("battle_royale"), 7);
    EXPECT_EQ(Seed("coin_rush"), 4);
    EXPECT_EQ(Seed("training"), 0);  // an out-of-range weekday is not read
    ASSERT_TRUE(MatchArenaSkinUtils::CachedData());
    EXPECT_EQ(MatchArenaSkinUtils::CachedData()->size(), 3u);
}

TEST_F(MatchArenaSkinUtilsTest, CacheLastsTwoMinutesOfRealTime) {
    Seed("coin_rush");
    EXPECT_EQ(queries, 1);
    // The first fetch happens at 10, so 129 is 119 seconds later and still served from the cache,
    // while 131 is 121 seconds later and queries again.
    now += 119.0;
    Seed("coin_rush");
    EXPECT_EQ(queries, 1);
    now += 2.0;
    Seed("coin_rush");
    EXPECT_EQ(queries, 2);
}

}  // namespace
