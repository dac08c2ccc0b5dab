// The lobby's road panel: which of its three slots it fills near the end of the road, its
// progress text, tabs and counters, and the tab that opens the roads screen.
#include <gtest/gtest.h>

#include "meta/shop/roads/ProgressionRoadsPanelManager.h"
#include "meta/shop/roads/RoadsScreensInstall.h"
#include "tests/meta/shop/roads/RoadsFixture.h"

namespace Ruvo::Testing {
namespace {

using Account::RoadRewardType;
using Account::RoadType;
using OutOfMatch::Screens::Roads::ProgressionRoadsPanelManager;

class RoadsPanelTest : public RoadsFixture {
protected:
    RoadsPanelTest() {
        ProgressionRoadsPanelManager::CurrentRoadType = RoadType::Xp;
        root = Engine::GameObject::Create("Menu");
        panel = OutOfMatch::Screens::Roads::BuildProgressionRoadsPanel(*root);
        // Levels 1..4 need 10, 20, 30, 40 xp; gold rewards on levels 1 and 3.
        Models::XpRoadRegularItems = {Xp(1, 10), Xp(2, 20), Xp(3, 30), Xp(4, 40)};
        Models::XpRoadGoldItems = {Xp(1, 10, "power"), Xp(3, 30, "power")};
        Models::StarsRoadRegularItems = {Stars(1, 5)};
    }
    ~RoadsPanelTest() override { ProgressionRoadsPanelManager::CurrentRoadType = RoadType::Xp; }
    template <class H>
    static bool Shown(const H& handle) {
        if constexpr (std::is_same_v<H, Engine::Handle<Engine::GameObject>>)
            return handle.Get()->ActiveSelf();
        else
            return handle.Get()->GetGameObject().ActiveSelf();
    }

    Engine::GameObject* root = nullptr;
    ProgressionRoadsPanelManager* panel = nullptr;
};

TEST_F(RoadsPanelTest, TheSlotsNearTheEndOfTheRoadAreHiddenAndTheirButtonsLeftAlone) {
    struct Case {
        int xp;
        int level;
        bool first, second, third;
        const char* progress;
    };
    const Case cases[] = {
        {0, 0, false, true, true, "0/10"},
        {15, 1, true, true, true, "5/10"},
        {30, 3, true, true, false, "0/10"},  // one before the last: no third slot
        {45, 4, true, false, false, "0/0"},  // the last: the first slot alone, no progress text
    };
    for (const Case& c : cases) {
        xp = c.xp;
        Build(true);
        for (auto& reward : panel->_progressRoadRewards) reward.Get()->Level = -1;
        panel->UpdateRoadAndUI();
        EXPECT_EQ(panel->_levelTexts[0].Get()->GetText(), std::to_string(c.level)) << c.xp;
        EXPECT_EQ(Shown(panel->_cellContainers[0]), c.first) << c.xp;
        EXPECT_EQ(Shown(panel->_levelTexts[0]), c.first) << c.xp;
        EXPECT_EQ(Shown(panel->_cellContainers[1]), c.second) << c.xp;
        EXPECT_EQ(Shown(panel->_secondEmptyLabel), c.second) << c.xp;
        EXPECT_EQ(Shown(panel->_disableOnLastSceneObjects[0]), c.second) << c.xp;
        EXPECT_EQ(Shown(panel->_progressText), c.second) << c.xp;
        EXPECT_EQ(Shown(panel->_cellContainers[2]), c.third) << c.xp;
        EXPECT_EQ(Shown(panel->_disableOnLastOrBeforeLastSceneObjects[0]), c.third) << c.xp;
        EXPECT_EQ(panel->_progressText.Get()->GetText(), c.progress) << c.xp;
        // The filled slots' buttons were set up for their levels; the others were not touched.
        const bool filled[3] = {true, c.second, c.third};
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(panel->_progressRoadRewards[2 * k].Get()->Level, filled[k] ? c.level + k : -1) << c.xp << " " << k;
            EXPECT_EQ(panel->_progressRoadRewards[2 * k + 1].Get()->Level, filled[k] ? c.level + k : -1) << c.xp;
        }
    }
}

TEST_F(RoadsPanelTest, GoldButtonsShowOnlyWhereTheLevelHasAGoldReward) {
    xp = 15;  // level 1: gold; level 2: none; level 3: gold
    Build(false);
    panel->UpdateRoadAndUI();
    EXPECT_TRUE(Shown(panel->_progressRoadRewards[1]));
    EXPECT_FALSE(Shown(panel->_progressRoadRewards[3]));
    EXPECT_TRUE(Shown(panel->_progressRoadRewards[5]));
    EXPECT_TRUE(panel->_progressRoadRewards[1].Get()->_lockImage.Get()->ActiveSelf());
    EXPECT_FLOAT_EQ(panel->_barFillMask.Get()->FillAmount(), 0.5f);
}

TEST_F(RoadsPanelTest, TheOtherTabSwitchesRoadGraphicsTabsAndCounters) {
    xp = 25;
    stars = 5;
    Build(false);
    panel->UpdateRoadAndUI();
    EXPECT_TRUE(Shown(panel->_xpRoadGraphics[0]));
    EXPECT_FALSE(Shown(panel->_starsRoadGraphics[0]));
    EXPECT_TRUE(panel->_xpTabButton.Get()->_buttonEnableGraphic.Get()->ActiveSelf());
    // Levels 1 and 2 basic on the Xp road, level 1 on the Stars road.
    EXPECT_TRUE(Shown(panel->_xpUnclaimedCounter));
    EXPECT_EQ(panel->_xpUnclaimedCounter.Get()->_textValue.Get()->GetText(), "2");
    EXPECT_EQ(panel->_starsUnclaimedCounter.Get()->_textValue.Get()->GetText(), "1");

    panel->OnStarsTabClicked();
    EXPECT_EQ(ProgressionRoadsPanelManager::CurrentRoadType, RoadType::Stars);
    EXPECT_FALSE(Shown(panel->_xpRoadGraphics[0]));
    EXPECT_TRUE(Shown(panel->_starsRoadGraphics[0]));
    EXPECT_TRUE(panel->_starsTabButton.Get()->_buttonEnableGraphic.Get()->ActiveSelf());
    EXPECT_FALSE(panel->_xpTabButton.Get()->_buttonEnableGraphic.Get()->ActiveSelf());
    EXPECT_EQ(panel->_progressRoadRewards[0].Get()->RoadType, RoadType::Stars);
}

}  // namespace
}  // namespace Ruvo::Testing
