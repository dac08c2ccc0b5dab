// The road's pop-up on an injected clock: the milestones of the cycle, the strip's scroll, the
// time left, the badge count, a paid road video and the cycle end.
#include "services/ads/RewardedVideoRoadUIManager.h"

#include <gtest/gtest.h>

#include "contracts/lobby/LobbyMenuHooks.h"
#include "contracts/lobby/RewardedVideoRoadBadgeHooks.h"
#include "engine/core/Log.h"
#include "match/client/input/UserTouchManager.h"
#include "services/ads/IronSourceManager.h"
#include "services/ads/RewardedVideoRoadInstall.h"
#include "services/ads/RewardedVideoRoadLogicManager.h"
#include "tests/support/TestRuntime.h"

using Ruvo::Ads::IronSourceManager;
using Ruvo::Ads::RewardedVideoMilestoneController;
using Ruvo::Ads::RewardedVideoRoadUIManager;
using Road = Ruvo::Ads::RewardedVideoRoadLogicManager;

namespace {

class RoadPopupTest : public ::testing::Test {
protected:
    void SetUp() override {
        Road::ResetForTesting();
        IronSourceManager::ResetForTesting();
        RewardedVideoRoadUIManager::ResetForTesting();
        Ruvo::Ads::InstallRewardedVideoRoadUI();
        // Stands in for the lobby's badge: it reads the count at the moment the pop-up asks for a
        // redraw. badgeShown starts at -1, which no count gives, so a redraw to 0 could be told
        // from none.
        RewardedVideoRoadBadgeHooks::UpdateRewardedVideoRoadNotifications = [this] {
            badgeShown = LobbyMenuHooks::RewardedVideoRoadNotificationCount();
            badgeUpdates++;
        };
        Road::Initialize();  // no lobby: the replies are handed over below
        std::vector<Road::RewardedVideoRoadRewards> rows;
        for (int id = 1; id <= 5; ++id) rows.push_back({id, id * 10});
        Road::HandleRewards(rows);
    }
    void TearDown() override {
        // The recording hook captures this, so it is replaced before the fixture goes and before
        // the resets run.
        RewardedVideoRoadBadgeHooks::UpdateRewardedVideoRoadNotifications = [] {};
        Road::ResetForTesting();
        IronSourceManager::ResetForTesting();
        RewardedVideoRoadUIManager::ResetForTesting();
    }
    // Hands over an active status with a cycle of one day. The rewards were set in SetUp, so the
    // road is fully loaded after it.
    void StartRoad(int timeLeft, int watched) {
        Road::GetRewardedVideoRoadStatusResponse s;
        s.time_left_for_cycle = timeLeft;
        s.cycle_duration = 86400;
        s.videos_watched = watched;
        s.is_active = s.is_active_android = true;
        Road::HandleStatus(s);
    }
    // Opens through the lobby's hook, as the menu would, and steps one frame before handing back
    // the instance.
    RewardedVideoRoadUIManager* Open() {
        LobbyMenuHooks::OpenRewardedVideoRoadPopup();
        rt.Step();
        return RewardedVideoRoadUIManager::Instance();
    }
    // Collects the ids of the claimed milestones and checks on the way that each controller shows
    // what its data says. The ids keep the order of iteration, which the comparisons expect to be
    // ascending.
    static std::vector<int> Claimed(const RewardedVideoRoadUIManager& road) {
        std::vector<int> ids;
        for (const auto& [id, data] : road.Milestones()) {
            EXPECT_EQ(data.RewardedVideoController->IsClaimedShown(), data.IsClaimed) << "milestone " << id;
            if (data.IsClaimed) ids.push_back(id);
        }
        return ids;
    }
    Engine::Testing::TestRuntime rt;
    Engine::ScopedLogCapture log;
    int badgeShown = -1;
    int badgeUpdates = 0;
};

}  // namespace

TEST_F(RoadPopupTest, TheCycleShowsItsClaimedMilestonesAndItsEndClosesThePopup) {
    StartRoad(90, 2);
    // The badge counts the videos still to watch: 5 rewards less 2 watched.
    EXPECT_EQ(LobbyMenuHooks::RewardedVideoRoadNotificationCount(), 3);
    auto* road = Open();
    ASSERT_NE(road, nullptr);
    EXPECT_TRUE(road->IsOpen());
    EXPECT_EQ(road->Milestones().size(), 5u);
    EXPECT_EQ(Claimed(*road), (std::vector<int>{1, 2}));
    EXPECT_TRUE(road->Milestones().at(5).IsLastMilestone);
    // Despite its name this id is one past the watched count, while the scroll goes to the last
    // claimed milestone: 3 and 2 after two videos.
    EXPECT_EQ(road->LastVideoWatchedId(), 3);  // the next video pays milestone 3
    EXPECT_EQ(road->ScrollTargetMilestone(), 2);
    EXPECT_EQ(road->_tierText->GetText(), "<color=#FFFFFF>TIER</color><size=150%>5</size>");
    EXPECT_FALSE(road->_bigMilestone->IsClaimedShown());
    // The big milestone carries the last reward of the road, 5 * 10 gems.
    EXPECT_EQ(road->_bigMilestone->_amountText->GetText(), "+50");
    EXPECT_FALSE(road->_watchButtonGraphics->_buttonEnableGraphic->ActiveSelf());  // no video ready
    rt.StepFrames(4, 0.25);
    EXPECT_EQ(road->_timeLeftText->GetText(), "00:01:29");

    // 89 * 4 + 4 frames of 0.25 s are 90 s, on top of the 1 s stepped above. That passes the end
    // at 90 s and the close after it.
    rt.StepFrames(89 * 4 + 4, 0.25);  // past the end and the 0.25 s close
    EXPECT_EQ(Road::VideosWatched(), 0);
    EXPECT_FALSE(road->IsOpen());
    // Until the cycle end nothing had asked for a redraw; that one sees the count already reset,
    // so all 5 are open again.
    EXPECT_EQ(badgeShown, 5);
    EXPECT_EQ(badgeUpdates, 1);
    // The next opening rebuilds the strip from the new cycle.
    road = Open();
    EXPECT_TRUE(Claimed(*road).empty());
    // With nothing claimed the scroll goes to milestone 1 and not to 0, which has no milestone.
    EXPECT_EQ(road->ScrollTargetMilestone(), 1);
}

TEST_F(RoadPopupTest, TheTimeLeftRoundsItsSeconds) {
    // Hours and minutes are split off first, then the rest is rounded as seconds on its own.
    // 3661.4 leaves 1.4 and shows 01; 3599.6 leaves 59.6 after 59 minutes and shows 60, with no
    // carry into the minutes.
    const std::pair<float, const char*> cases[] = {
        {3599.6f, "00:59:60"}, {90.0f, "00:01:30"}, {0.0f, "00:00:00"}, {3661.4f, "01:01:01"}, {86399.0f, "23:59:59"}};
    for (const auto& [seconds, shown] : cases)
        EXPECT_EQ(RewardedVideoRoadUIManager::FormatTimeLeft(seconds), shown) << seconds;
}

TEST_F(RoadPopupTest, ACompleteRoadShowsTheBigMilestoneClaimedAndScrollsToTheLast) {
    StartRoad(3600, 5);
    auto* road = Open();
    EXPECT_EQ(Claimed(*road), (std::vector<int>{1, 2, 3, 4, 5}));
    // There is no sixth milestone to move towards, so the target stays on the last one.
    EXPECT_EQ(road->ScrollTargetMilestone(), 5);
    EXPECT_TRUE(road->_bigMilestone->IsClaimedShown());
    EXPECT_EQ(LobbyMenuHooks::RewardedVideoRoadNotificationCount(), 0);
    // No video ready: the watch button does nothing.
    road->RewardedVideoButtonClickedCallback();
    EXPECT_FALSE(log.Contains("No in-game notification manager yet"));
}

TEST_F(RoadPopupTest, ATouchStopsTheStripsScrollWhereItIs) {
    StartRoad(3600, 4);
    auto* road = Open();
    rt.Step();
    // The touch can only prove something while the scroll is running.
    ASSERT_TRUE(road->IsScrolling());
    // 0.1 s is well inside the half second the scroll takes, so the strip has left 0 and is still
    // on its way.
    rt.StepFrames(2, 0.05);
    const float moved = road->_scrollRect->HorizontalNormalizedPosition();
    EXPECT_GT(moved, 0.0f);
    Ruvo::Match::UserTouchManager::OnTouchStarted().Invoke();
    // A full second is longer than the whole scroll; had it only paused or gone on, the position
    // would have changed.
    rt.StepFrames(20, 0.05);
    EXPECT_FALSE(road->IsScrolling());
    EXPECT_NEAR(road->_scrollRect->HorizontalNormalizedPosition(), moved, 1e-4f);

    // Untouched, it eases to milestone 4 within the half second.
    road->InitializeUI();
    rt.StepFrames(20, 0.05);
    EXPECT_FALSE(road->IsScrolling());
    EXPECT_GT(road->_scrollRect->HorizontalNormalizedPosition(), moved);
}

TEST_F(RoadPopupTest, APaidRoadVideoClaimsTheNextMilestoneAndRedrawsTheBadge) {
    StartRoad(3600, 2);
    auto* road = Open();
    // The order matters and is the ad manager's own: the watched event raises the count from 2 to
    // 3, then the gems event starts the claim on the milestone just reached.
    IronSourceManager::OnRewardedVideoWatched.Invoke(IronSourceManager::RewardedVideoType::RewardedRoad);
    IronSourceManager::OnGemsReceived.Invoke(30);
    EXPECT_EQ(badgeShown, 2);
    auto* third = road->Milestones().at(3).RewardedVideoController.Get();
    EXPECT_TRUE(third->IsAnimating());
    EXPECT_EQ(third->_animator->TriggerCount("ClaimingReward"), 1);
    // The claim has played out after 0.6 s. The strip is rebuilt only later, so the first checks
    // see the controller's own end state and Claimed below sees the refreshed data.
    rt.StepFrames(6, 0.1);
    EXPECT_FALSE(third->IsAnimating());
    EXPECT_TRUE(third->IsClaimedShown());
    EXPECT_TRUE(third->_animator->GetBool("IsRewardClaimed"));
    rt.StepFrames(6, 0.1);  // the refresh one second on
    EXPECT_EQ(Claimed(*road), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(road->LastVideoWatchedId(), 4);

    // A coins video does not count on the road.
    IronSourceManager::OnRewardedVideoWatched.Invoke(IronSourceManager::RewardedVideoType::RuvoCoins);
    EXPECT_EQ(Road::VideosWatched(), 3);
    EXPECT_EQ(LobbyMenuHooks::RewardedVideoRoadNotificationCount(), 2);
}

TEST_F(RoadPopupTest, AMilestoneShowsItsStateAndTheLastOneIsBig) {
    // Built directly, with no road started and no opening: a milestone needs only what Initialize
    // is given.
    auto* road = Ruvo::Ads::BuildRewardedVideoRoadPopup();
    auto* milestone = road->_bigMilestone.Get();
    struct Case {
        bool claimed, last;
        const char* sprite;
        float slider, scale;
    };
    // The same controller runs through the rows in turn, so Initialize has to overwrite what the
    // row before left. The last milestone hides its slider, though the value is still set to 1,
    // and scales its prize to 1.3.
    const Case cases[] = {{false, false, "GemsSmall", 0.0f, 1.0f}, {true, false, "GemsSmall", 1.0f, 1.0f},
                          {true, true, "GemsBig", 1.0f, 1.3f}};
    for (const auto& c : cases) {
        milestone->Initialize(c.claimed, 25, c.last);
        EXPECT_EQ(milestone->_amountText->GetText(), "+25");
        EXPECT_EQ(milestone->_prizeImages[0]->Sprite(), c.sprite);
        EXPECT_FLOAT_EQ(milestone->_slider->Value(), c.slider);
        EXPECT_EQ(milestone->_slider->GetGameObject().ActiveSelf(), !c.last);
        EXPECT_FLOAT_EQ(milestone->_prizeContainer->GetTransform().LocalScale().x, c.scale);
        EXPECT_EQ(milestone->_claimedElements[0]->ActiveSelf(), c.claimed);
        EXPECT_EQ(milestone->_unclaimedElements[0]->ActiveSelf(), !c.claimed);
        EXPECT_EQ(milestone->_animator->GetBool("IsRewardClaimed"), c.claimed);
    }
    // While its claim plays it keeps its looks.
    milestone->Initialize(false, 10, false);
    // No frame is stepped after the claim starts, so it is still playing when the next Initialize
    // comes. That call is ignored and the text stays at +10 instead of +99.
    milestone->PlayAnimation(10, false).Done();
    milestone->Initialize(false, 99, false);
    EXPECT_EQ(milestone->_amountText->GetText(), "+10");
}
