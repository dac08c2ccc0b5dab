// The rewarded-video road's cycle and count: the status reply, the cycle end and its catch-up,
// the ad manager's road videos.
#include "services/ads/RewardedVideoRoadLogicManager.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "services/ads/IronSourceManager.h"
#include "tests/support/TestRuntime.h"

using Ruvo::Ads::IronSourceManager;
using Road = Ruvo::Ads::RewardedVideoRoadLogicManager;

namespace {

// The road keeps its state in statics, so each test starts from a reset one with five rewards: ids
// 1 to 5 paying 10 to 50 gems.
class RoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        Road::ResetForTesting();
        IronSourceManager::ResetForTesting();
        Road::Initialize();  // no lobby here: the replies are handed over by the test
        std::vector<Road::RewardedVideoRoadRewards> rows;
        for (int id = 1; id <= 5; ++id) rows.push_back({id, id * 10});
        Road::HandleRewards(rows);
        // The listener captures this, so it must not be invoked once the fixture is gone.
        Road::OnCycleEnded.Add([this] { cycleEnds++; });
    }
    void TearDown() override {
        Road::ResetForTesting();
        IronSourceManager::ResetForTesting();
    }
    // A status that is active in general; only the android switch decides whether the road is on
    // for this platform. The status field keeps its default, and a test that wants an error sets
    // it afterwards.
    static Road::GetRewardedVideoRoadStatusResponse Status(int timeLeft, int cycle, int watched, bool android = true) {
        Road::GetRewardedVideoRoadStatusResponse s;
        s.time_left_for_cycle = timeLeft;
        s.cycle_duration = cycle;
        s.videos_watched = watched;
        s.is_active = true;
        s.is_active_android = android;
        return s;
    }
    Engine::Testing::TestRuntime rt;
    Engine::ScopedLogCapture log;
    int cycleEnds = 0;
};

}  // namespace

TEST_F(RoadTest, AnActiveStatusCountsTheCycleAndItsEndStartsTheCountAgain) {
    Road::HandleStatus(Status(90, 86400, 2));
    EXPECT_TRUE(Road::ActivePromise().IsResolved());
    EXPECT_TRUE(Road::GenericDataLoaded().IsResolved());
    EXPECT_EQ(Road::VideosWatched(), 2);
    EXPECT_EQ(Road::Reward(Road::VideosWatched() + 1)->gems, 30);  // the next video pays milestone 3
    EXPECT_EQ(Road::RewardCount() - Road::VideosWatched(), 3);     // the lobby badge
    EXPECT_NEAR(Road::CurrentCycleTimeLeft(), 90.0f, 1e-3f);
    // 89 * 4 frames of 0.25 s are 89 s, one short of the end. The 8 frames after it add 2 s, so
    // the end falls between the two checks.
    rt.StepFrames(89 * 4, 0.25);
    EXPECT_EQ(cycleEnds, 0);
    rt.StepFrames(8, 0.25);
    EXPECT_EQ(cycleEnds, 1);
    EXPECT_EQ(Road::VideosWatched(), 0);
    // The next read moves the end a whole cycle on, and that end comes too.
    EXPECT_NEAR(Road::CurrentCycleTimeLeft(), 86400.0f - 1.0f, 0.5f);  // 91 s after the status
}

TEST_F(RoadTest, ACycleEndLongPastMovesForwardByWholeCycles) {
    Road::HandleStatus(Status(10, 100, 0));
    // 10 s to the end, then 2.5 cycles more: three cycles forward, 50 s left.
    rt.StepFrames(int((10 + 250) / 0.5), 0.5);
    // The ends fall at 10, 110, 210 and 310 s, and the clock stands at 260. Adding a single cycle
    // would leave the end at 110, already past.
    EXPECT_NEAR(Road::CurrentCycleTimeLeft(), 50.0f, 1e-3f);
}

TEST_F(RoadTest, AnInactiveOrBrokenStatusLeavesTheRoadUnoffered) {
    struct Case {
        const char* name;
        Road::GetRewardedVideoRoadStatusResponse status;
        const char* logged;
    };
    // The times in this reply are good, so only the status can be what turns it down.
    auto failed = Status(90, 86400, 0);
    failed.status = Harlo::Quindle::Lobby::QuindleResponseStatus::STATUS_GENERAL_ERROR;
    const Case cases[] = {
        {"off for this platform", Status(90, 86400, 0, false), nullptr},
        {"a cycle of no length", Status(90, 0, 0), "cycle_duration is 0"},
        {"an error status", failed, "Rewarded video road status error"},
    };
    for (const auto& c : cases) {
        // Loads afresh for each case, so that one case's result is not taken for the next one's.
        Road::AllowReinitialization();
        Road::Initialize();
        Road::HandleStatus(c.status);
        EXPECT_TRUE(Road::ActivePromise().IsPending()) << c.name;
        // The two promises part here: the general one resolves because an answer came, while the
        // active one stays pending because no road is offered. Code waiting for the active one
        // simply does not go on.
        EXPECT_TRUE(Road::GenericDataLoaded().IsResolved()) << c.name;
        if (c.logged) EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, c.logged)) << c.name;
    }
}

TEST_F(RoadTest, OnlyRoadVideosCountAndAReinitialisationFollowsTheAdsOnce) {
    Road::HandleStatus(Status(90, 86400, 4));
    int watched = 0, skipped = 0;
    Road::OnRewardedVideoRoadVideoWatched.Add([&] { watched++; });
    Road::OnRewardedVideoRoadVideoSkipped.Add([&] { skipped++; });
    IronSourceManager::OnRewardedVideoWatched.Invoke(IronSourceManager::RewardedVideoType::RuvoCoins);
    IronSourceManager::OnRewardedVideoSkipped.Invoke(IronSourceManager::RewardedVideoType::Gems);
    EXPECT_EQ(Road::VideosWatched(), 4);
    // The second Initialize must not listen to the ad manager twice: one road video would then
    // count as two, giving 6 instead of 5 and two watched events.
    Road::AllowReinitialization();
    Road::Initialize();
    IronSourceManager::OnRewardedVideoWatched.Invoke(IronSourceManager::RewardedVideoType::RewardedRoad);
    IronSourceManager::OnRewardedVideoSkipped.Invoke(IronSourceManager::RewardedVideoType::RewardedRoad);
    // The count goes from 4 to 5 for the watched video, and the skipped one adds nothing. 5 equals
    // the number of rewards, which completes the road.
    EXPECT_EQ(Road::VideosWatched(), 5);
    EXPECT_TRUE(Road::DidCompleteRoad());
    EXPECT_EQ(watched, 1);
    EXPECT_EQ(skipped, 1);
}
