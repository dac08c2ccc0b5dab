// A road level's cell: which reward buttons, badge and bar it shows for its level.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "meta/shop/roads/ProgressRoadCell.h"
#include "meta/shop/roads/RoadsScreensInstall.h"
#include "tests/meta/shop/roads/RoadsFixture.h"

namespace Ruvo::Testing {
namespace {

using Account::RoadType;
using OutOfMatch::Screens::Roads::ProgressRoadCell;
using OutOfMatch::Screens::Roads::ProgressRoadReward;

// Builds single cells from the Xp template, without the roads screen around them. A test fills the
// item tables, sets xp and calls Build before it asks for a cell, because CellFor reads the level
// data as it stands at that moment.
class ProgressRoadCellTest : public RoadsFixture {
protected:
    ProgressRoadCellTest() { OutOfMatch::Screens::Roads::InstallRoadsScreens(); }
    ProgressRoadCell* CellFor(int level) {
        auto* object = Engine::SceneManager::Instantiate(OutOfMatch::Screens::Roads::XP_ROAD_CELL_TEMPLATE);
        auto* cell = object->GetComponent<ProgressRoadCell>();
        // The data starts with an entry for level 0, so the index equals the level. A level past
        // the end of the road makes at() throw.
        cell->Initialize(Roads::GetRoadCellsInitData(RoadType::Xp).at(level));
        return cell;
    }
    // Reads the object's own active flag, so a hidden parent does not change the answer.
    static bool Shown(const Engine::Component* c) { return c->GetGameObject().ActiveSelf(); }
    static bool Claimable(ProgressRoadReward* reward) {
        return reward->_animator.Get()->GetBool(ProgressRoadReward::IS_CLAIMABLE_BOOL_NAME);
    }
};

// Level 1 basic only, level 2 both lanes, level 3 last; the account stands in level 2.
TEST_F(ProgressRoadCellTest, RewardsBadgeAndShineFollowTheLevelsLanes) {
    Models::XpRoadRegularItems = {Xp(1, 10), Xp(2, 20), Xp(3, 40)};
    Models::XpRoadGoldItems = {Xp(2, 20, "power")};
    // 25 xp lies between the 20 of level 2 and the 40 of level 3, which puts the account in level
    // 2 with levels 1 and 2 reached.
    xp = 25;
    Build(false);

    auto* zero = CellFor(0);
    EXPECT_FALSE(Shown(zero->BasicReward()));
    EXPECT_FALSE(Shown(zero->GoldPassReward()));
    EXPECT_FALSE(Shown(zero->_levelBadge.Get()));

    auto* basicOnly = CellFor(1);
    EXPECT_TRUE(Shown(basicOnly->BasicReward()));
    EXPECT_FALSE(Shown(basicOnly->GoldPassReward()));
    EXPECT_FALSE(basicOnly->_goldPassShine.Get()->ActiveSelf());
    EXPECT_TRUE(Shown(basicOnly->_levelBadge.Get()));
    EXPECT_EQ(basicOnly->_levelBadge.Get()->_textValue.Get()->GetText(), "1");

    // Without the gold pass the gold reward shows locked and not claimable.
    auto* both = CellFor(2);
    EXPECT_TRUE(Shown(both->GoldPassReward()));
    EXPECT_TRUE(both->GoldPassReward()->_lockImage.Get()->ActiveSelf());
    EXPECT_FALSE(Claimable(both->GoldPassReward()));
    EXPECT_TRUE(Claimable(both->BasicReward()));
    // The shine depends on the level having a gold reward and not on owning the pass: it is on
    // here although the reward is locked, and off in the cell for level 1.
    EXPECT_TRUE(both->_goldPassShine.Get()->ActiveSelf());
}

TEST_F(ProgressRoadCellTest, TheBarShowsTheCurrentLevelsSpanPassedLevelsFullAndDarkAndNoneOnTheLast) {
    Models::XpRoadRegularItems = {Xp(1, 10), Xp(2, 20), Xp(3, 40)};
    xp = 25;
    Build();
    struct Case {
        int level;
        bool shown;
        const char* text;
        float fill;
        bool dark;
    };
    const Case cases[] = {
        {1, true, "", 1.0f, true},         // passed
        {2, true, "5/20", 0.25f, false},   // current: 25 − 20 of 40 − 20
        {3, false, "", 0.0f, false},       // last
    };
    for (const Case& c : cases) {
        auto* cell = CellFor(c.level);
        auto* bar = cell->_progressBar.Get();
        EXPECT_EQ(Shown(bar), c.shown) << c.level;
        // A hidden bar's contents are not checked, so the text, fill and colour in the row for
        // level 3 are placeholders.
        if (!c.shown) continue;
        EXPECT_EQ(bar->_textPowerPoints.Get()->GetText(), c.text) << c.level;
        EXPECT_FLOAT_EQ(bar->_fillImage.Get()->FillAmount(), c.fill) << c.level;
        // Compares the colour match with the flag, so the current level fails if its bar is dark,
        // just as a passed level fails if it is not.
        EXPECT_EQ(bar->_fillImage.Get()->GetColor() == bar->_darkColor, c.dark) << c.level;
    }
}

}  // namespace
}  // namespace Ruvo::Testing
