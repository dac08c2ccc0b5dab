// The roads screen: where its list opens, the road tabs, taps on rewards the roads manager
// accepts or refuses, and the gold pass bought.
#include <gtest/gtest.h>

#include "backend/utils/ListenerUtils.h"
#include "engine/core/Scene.h"
#include "meta/shop/roads/IRoadsUIListener.h"
#include "meta/shop/roads/ProgressionRoadsPanelManager.h"
#include "meta/shop/roads/ProgressionRoadsUIManager.h"
#include "meta/shop/roads/RoadsScreensInstall.h"
#include "tests/meta/shop/roads/RoadsFixture.h"

namespace Ruvo::Testing {
namespace {

using Account::RoadRewardType;
using Account::RoadType;
using Harlo::Quindle::Utils::ListenerUtils;
using OutOfMatch::Screens::Roads::IRoadsUIListener;
using OutOfMatch::Screens::Roads::ProgressionRoadsPanelManager;
using OutOfMatch::Screens::Roads::ProgressionRoadsUIManager;
using OutOfMatch::Screens::Roads::ProgressRoadReward;

// Keeps the roads in the order they are reported, so a test can tell one call from two and an
// unwanted call from none.
class HeardRoads : public IRoadsUIListener {
public:
    void OnRoadPanelSwitched(RoadType road) override { switched.push_back(road); }
    void OnRoadClosed(RoadType road) override { closed.push_back(road); }
    std::vector<RoadType> switched, closed;
};

class RoadsScreenTest : public RoadsFixture {
protected:
    // The reward flow is saved before InstallRoadsScreens runs and replaced after it, so the
    // install can't overwrite the test's flow and the destructor puts back what was there at
    // first.
    RoadsScreenTest() {
        _savedFlow = Roads::OpenRoadRewardFlow;
        OutOfMatch::Screens::Roads::InstallRoadsScreens();
        // Notes level and lane, such as "1 basic", and returns a promise that no test settles, so
        // a claim stays at the point where its flow has just opened.
        Roads::OpenRoadRewardFlow = [this](RoadType, int level, bool gold, std::function<void()>) {
            flows.push_back(std::to_string(level) + (gold ? " gold" : " basic"));
            return pendingFlow;
        };
        // Static and kept between tests, so it is set here and again in the destructor; otherwise
        // a test that ends on the Stars tab would change where the next one opens.
        ProgressionRoadsPanelManager::CurrentRoadType = RoadType::Xp;
        ListenerUtils::Register(&heard);
        // Xp levels 1..5 at 10 xp each, gold rewards on 1 and 2; the Stars road has 2 levels.
        Models::XpRoadRegularItems = {Xp(1, 10), Xp(2, 20), Xp(3, 30), Xp(4, 40), Xp(5, 50)};
        Models::XpRoadGoldItems = {Xp(1, 10, "power"), Xp(2, 20, "power")};
        Models::StarsRoadRegularItems = {Stars(1, 5), Stars(2, 10)};
    }
    ~RoadsScreenTest() override {
        ListenerUtils::Unregister(&heard);
        Roads::OpenRoadRewardFlow = _savedFlow;
        ProgressionRoadsPanelManager::CurrentRoadType = RoadType::Xp;
    }
    // Activates the screen by hand and steps no frame, so a caller can look at the list before it
    // jumps.
    ProgressionRoadsUIManager* Open() {
        Engine::SceneManager::LoadScene(ProgressionRoadsUIManager::SCENE_NAME, Engine::LoadSceneMode::Additive);
        auto* screen = ProgressionRoadsUIManager::Instance();
        screen->OnSceneActivated();
        return screen;
    }
    // Level and index agree because a road has one more item than levels, at index 0. This fits
    // only the short roads, where every cell exists; the long road asks the list through RowFor.
    ProgressRoadReward* Reward(ProgressionRoadsUIManager& screen, int level, bool gold) {
        auto* cell = screen.Cells().at(level).Get();
        return gold ? cell->GoldPassReward() : cell->BasicReward();
    }

    HeardRoads heard;
    std::vector<std::string> flows;
    Engine::Promise<void> pendingFlow;

private:
    decltype(Roads::OpenRoadRewardFlow) _savedFlow;
};

TEST_F(RoadsScreenTest, TheListOpensOneFrameLaterOnTheLowestLevelWithSomethingToCollect) {
    struct Case {
        const char* name;
        std::vector<int> claimedBasic;
        int target;
    };
    // 45 xp reaches level 4, which needs 40, and not level 5, which needs 50. Levels 1 and 2
    // claimed leave 3 as the lowest open one; 1 to 3 claimed leave 4 itself.
    const Case cases[] = {
        {"nothing claimed", {}, 1},
        {"levels 1 and 2 claimed", {1, 2}, 3},
        {"everything below the current level claimed", {1, 2, 3}, 4},
    };
    xp = 45;  // level 4
    for (const Case& c : cases) {
        Models::AccountRoadClaimedData = {{"a1", "xp:regular", c.claimedBasic}};
        // Built without the gold pass, so the gold rewards on levels 1 and 2 don't count as
        // collectible; if they did, the last case would open on 1 and not on 4.
        Build(false);
        auto* screen = Open();
        EXPECT_EQ(screen->GetItemCount(), 6) << c.name;
        EXPECT_EQ(screen->Cells().size(), 6u) << c.name;
        EXPECT_FALSE(screen->ScrollTargetLevel()) << c.name;
        rt.Step();
        EXPECT_EQ(screen->ScrollTargetLevel().value_or(-1), c.target) << c.name;
        EXPECT_FLOAT_EQ(screen->ScrollDurationUsed(), ProgressionRoadsUIManager::SCROLL_DURATION);
        Engine::SceneManager::UnloadSceneAsync(ProgressionRoadsUIManager::SCENE_NAME);
        rt.Step();
    }
}

TEST_F(RoadsScreenTest, TheOtherTabReloadsTheListAndTellsTheListenersTheSameTabDoesNothing) {
    xp = 25;
    stars = 5;
    Build(false);
    auto* screen = Open();
    rt.Step();
    EXPECT_EQ(screen->CellTemplateInUse(), OutOfMatch::Screens::Roads::XP_ROAD_CELL_TEMPLATE);
    EXPECT_TRUE(screen->_xpRoadObjects[0].Get()->ActiveSelf());

    screen->OnXpTabClicked();
    EXPECT_TRUE(heard.switched.empty());

    screen->OnStarsTabClicked();
    EXPECT_EQ(heard.switched, std::vector<RoadType>{RoadType::Stars});
    EXPECT_EQ(ProgressionRoadsPanelManager::CurrentRoadType, RoadType::Stars);
    EXPECT_EQ(screen->CellTemplateInUse(), OutOfMatch::Screens::Roads::STARS_ROAD_CELL_TEMPLATE);
    EXPECT_EQ(screen->Cells().size(), 3u);
    // What is checked above must hold straight after the tap; the road objects and the scroll
    // target are looked at after a frame.
    rt.Step();
    EXPECT_FALSE(screen->_xpRoadObjects[0].Get()->ActiveSelf());
    EXPECT_TRUE(screen->_starsRoadObjects[0].Get()->ActiveSelf());
    EXPECT_TRUE(screen->_starsTabButton.Get()->_buttonEnableGraphic.Get()->ActiveSelf());
    EXPECT_EQ(screen->ScrollTargetLevel().value_or(-1), 1);

    screen->OnCloseClicked();
    EXPECT_EQ(heard.closed, std::vector<RoadType>{RoadType::Stars});
}

TEST_F(RoadsScreenTest, AnAcceptedClaimDetachesItsButtonARefusedOneChangesNothing) {
    xp = 25;  // level 2
    Build(false);
    auto* screen = Open();
    rt.Step();

    // Level 3 not reached and the gold lane without the pass: refused, their taps stay.
    for (auto* reward : {Reward(*screen, 3, false), Reward(*screen, 1, true)}) {
        // 25 xp is short of the 30 that level 3 needs. Gold level 1 is reached, but the pass is
        // missing. Both taps stay attached so that they can be tried again later.
        reward->_button.Get()->OnClick().Invoke();
        EXPECT_TRUE(reward->IsTapAttached());
    }
    EXPECT_TRUE(flows.empty());

    auto* claimed = Reward(*screen, 1, false);
    claimed->_button.Get()->OnClick().Invoke();
    EXPECT_EQ(flows, std::vector<std::string>{"1 basic"});
    EXPECT_FALSE(claimed->IsTapAttached());
    // Marked collected while the flow's promise is still pending, so the claim doesn't wait for
    // the flow to end.
    EXPECT_TRUE(Roads::GetRoadByType(RoadType::Xp)[1].BasicReward.DidCollect);
}

TEST_F(RoadsScreenTest, BuyingTheGoldPassUnlocksTheGoldLaneAndHidesTheButton) {
    xp = 25;
    Build(false);
    auto* screen = Open();
    rt.Step();
    EXPECT_TRUE(screen->_goldPassButton.Get()->ActiveSelf());
    EXPECT_TRUE(Reward(*screen, 1, true)->_lockImage.Get()->ActiveSelf());

    // The manager changes first and the screen then redraws from it. The cells are asked for again
    // after the redraw, as it may hand a level another cell.
    Roads::GoldPassPurchased();
    screen->RefreshUIAfterGoldPassPurchase();
    EXPECT_FALSE(screen->_goldPassButton.Get()->ActiveSelf());
    EXPECT_FALSE(Reward(*screen, 1, true)->_lockImage.Get()->ActiveSelf());
    EXPECT_TRUE(Reward(*screen, 1, true)->_animator.Get()->GetBool(ProgressRoadReward::IS_CLAIMABLE_BOOL_NAME));
    // A redraw without the jump leaves the list where it was.
    EXPECT_EQ(screen->ScrollTargetLevel().value_or(-1), 1);
}

TEST_F(RoadsScreenTest, ALongRoadHasCellsOnlyInViewAndTheJumpScrollsToTheLevelOverASecond) {
    Models::XpRoadRegularItems.clear();
    for (int level = 1; level <= 40; ++level) Models::XpRoadRegularItems.push_back(Xp(level, level * 10));
    Models::XpRoadGoldItems.clear();
    std::vector<int> claimed;
    for (int level = 1; level < 30; ++level) claimed.push_back(level);
    Models::AccountRoadClaimedData = {{"a1", "xp:regular", claimed}};
    xp = 305;  // level 30, everything below it claimed
    Build(false);
    auto* screen = Open();
    auto* list = screen->_recyclableScrollRect.Get();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(screen->GetItemCount(), 41);
    EXPECT_LT(screen->Cells().size(), 12u) << "cells for the levels in view only";
    // Level 30 lies outside the view at the top of the list, so it has no row until the jump has
    // scrolled there.
    EXPECT_EQ(list->RowFor(30), nullptr);
    rt.Step();
    EXPECT_EQ(screen->ScrollTargetLevel().value_or(-1), 30);
    // At 60 frames a second, 30 frames are half the scroll's second, still moving; 31 more make
    // 61, just past its end.
    rt.StepFrames(30);
    EXPECT_TRUE(list->IsScrolling());
    rt.StepFrames(31);
    EXPECT_FALSE(list->IsScrolling());
    EXPECT_LT(screen->Cells().size(), 12u) << "cells reused on the way";

    // The reused cell shows level 30, and its tap claims that level.
    ASSERT_NE(list->RowFor(30), nullptr);
    auto* reward = list->RowFor(30)->GetComponent<OutOfMatch::Screens::Roads::ProgressRoadCell>()->BasicReward();
    EXPECT_EQ(reward->Level, 30);
    reward->_button.Get()->OnClick().Invoke();
    EXPECT_EQ(flows, std::vector<std::string>{"30 basic"});
}

}  // namespace
}  // namespace Ruvo::Testing
