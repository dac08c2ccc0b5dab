// A road reward button's state by lane, lock and collection, its picture by reward kind, and a
// character reward that waits for the character content.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "meta/shop/roads/ProgressRoadCell.h"
#include "meta/shop/roads/RoadsScreensInstall.h"
#include "shell/content/AddressablesLoader.h"
#include "tests/meta/shop/roads/RoadsFixture.h"

namespace Ruvo::Testing {
namespace {

using Account::RoadLevelReward;
using Account::RoadRewardType;
using Account::RoadType;
using OutOfMatch::Screens::Roads::ProgressRoadCell;
using OutOfMatch::Screens::Roads::ProgressRoadReward;

// Tests a reward button on its own: the cell is created from the template but never initialized,
// and each test passes the level, lock, collection and reward straight to the button's Initialize.
// No road data has to be built for that.
class ProgressRoadRewardTest : public RoadsFixture {
protected:
    ProgressRoadRewardTest() { OutOfMatch::Screens::Roads::InstallRoadsScreens(); }
    ProgressRoadCell* NewCell() {
        auto* object = Engine::SceneManager::Instantiate(OutOfMatch::Screens::Roads::XP_ROAD_CELL_TEMPLATE);
        return object->GetComponent<ProgressRoadCell>();
    }
    static bool Shown(const Engine::Handle<Engine::GameObject>& object) { return object.Get()->ActiveSelf(); }
    static bool Claimable(ProgressRoadReward& reward) {
        return reward._animator.Get()->GetBool(ProgressRoadReward::IS_CLAIMABLE_BOOL_NAME);
    }
};

TEST_F(ProgressRoadRewardTest, LockTickClaimableFlagAlphaAndTapFollowTheLevelAndTheLane) {
    struct Case {
        const char* name;
        bool locked, collected, reached;
        bool claimable;
    };
    // A reward is claimable when it is reached, not locked and not collected. The first row meets
    // all three conditions and each of the others breaks exactly one.
    const Case cases[] = {
        {"reached and free", false, false, true, true},
        {"not reached", false, false, false, false},
        {"gold lane without the pass", true, false, true, false},
        {"collected", false, true, true, false},
    };
    // One button goes through all the cases, so Initialize must also clear what the case before it
    // set: the lock shown in the third row has to be gone in the fourth.
    auto* reward = NewCell()->BasicReward();
    for (const Case& c : cases) {
        int taps = 0;
        // Adds one only if the event passes this very button. The handler refers to the taps of
        // this pass of the loop, so it is removed at the end of the pass, before that variable
        // goes away.
        const auto id = reward->RewardClicked.Add([&](ProgressRoadReward* tapped) { taps += tapped == reward; });
        reward->Initialize(RoadType::Stars, 3, c.locked, c.locked, c.collected, {RoadRewardType::GemsSmall, "", false},
                           c.reached);
        EXPECT_EQ(Claimable(*reward), c.claimable) << c.name;
        EXPECT_EQ(Shown(reward->_lockImage), c.locked) << c.name;
        EXPECT_EQ(Shown(reward->_collectedV), c.collected) << c.name;
        EXPECT_FLOAT_EQ(reward->_canvasGroup.Get()->Alpha(), c.collected ? 0.75f : 1.0f) << c.name;
        // Every uncollected button keeps its tap, claimable or not: the roads manager decides.
        reward->_button.Get()->OnClick().Invoke();
        EXPECT_EQ(taps, c.collected ? 0 : 1) << c.name;
        EXPECT_EQ(reward->RoadType, RoadType::Stars);
        EXPECT_EQ(reward->Level, 3);
        reward->RewardClicked.Remove(id);
    }
}

TEST_F(ProgressRoadRewardTest, ASecondSetUpOrADeactivationLeavesNoExtraTap) {
    auto* reward = NewCell()->BasicReward();
    int taps = 0;
    reward->RewardClicked.Add([&](ProgressRoadReward*) { ++taps; });
    const RoadLevelReward gems{RoadRewardType::GemsSmall, "", false};
    reward->Initialize(RoadType::Xp, 1, false, false, false, gems, true);
    // If the second call added its click handler without dropping the first, the single tap below
    // would be counted twice.
    reward->Initialize(RoadType::Xp, 1, false, false, false, gems, true);
    reward->_button.Get()->OnClick().Invoke();
    EXPECT_EQ(taps, 1);
    // The subscriber on RewardClicked is still there, so an unchanged count of 1 shows that the
    // button itself stopped passing the tap on.
    reward->DeactivateClaimButton();
    reward->_button.Get()->OnClick().Invoke();
    EXPECT_EQ(taps, 1);
}

TEST_F(ProgressRoadRewardTest, EachRewardKindShowsItsImageEntry) {
    auto* reward = NewCell()->BasicReward();
    // Gives the extra large gems a scale and a name of their own, 1.5 and "Heap of gems", so the
    // last two checks can tell that both come from this entry.
    reward->_gemRewardDatas[3] = {"GemsExtraLarge", 1.5f, "Heap of gems"};
    struct Case {
        RoadRewardType type;
        const char* sprite;
    };
    const Case cases[] = {
        {RoadRewardType::RuvoBox, "RuvoBox"},
        {RoadRewardType::RuvoCoinsSmall, "RuvoCoinsSmall"},
        {RoadRewardType::RuvoCoinsMedium, "RuvoCoinsMedium"},
        {RoadRewardType::RuvoCoinsLarge, "RuvoCoinsLarge"},
        {RoadRewardType::RuvoCoinsExtraLarge, "RuvoCoinsExtraLarge"},
        {RoadRewardType::Power, "PowerToken"},
        {RoadRewardType::GemsSmall, "GemsSmall"},
        {RoadRewardType::GemsMedium, "GemsMedium"},
        {RoadRewardType::GemsLarge, "GemsLarge"},
        {RoadRewardType::GemsExtraLarge, "GemsExtraLarge"},
        {RoadRewardType::MatchType, "Arena"},
        // These change nothing: the last picture stays.
        {RoadRewardType::Stars, "Arena"},
        {RoadRewardType::RealPrize, "Arena"},
    };
    // The order of the rows matters: Stars and RealPrize set no picture, so they expect the
    // "Arena" left by the MatchType row just before them.
    for (const Case& c : cases) {
        reward->Initialize(RoadType::Xp, 1, false, false, false, {c.type, "", false}, true);
        EXPECT_EQ(reward->_rewardImage.Get()->Sprite(), c.sprite) << static_cast<int>(c.type);
    }
    // The loop ended on a kind that changes nothing, so the gems are set up again before their
    // scale and name are read.
    reward->Initialize(RoadType::Xp, 1, false, false, false, {RoadRewardType::GemsExtraLarge, "", false}, true);
    EXPECT_FLOAT_EQ(reward->_rewardImageContainer.Get()->GetTransform().LocalScale().x, 1.5f);
    EXPECT_EQ(reward->_prizeNameText.Get()->GetText(), "Heap of gems");
}

TEST_F(ProgressRoadRewardTest, ACharacterRewardWaitsOnceForTheContentUntilItIsDestroyed) {
    auto* reward = NewCell()->BasicReward();
    const RoadLevelReward character{RoadRewardType::Ruvan, "blaze", false};
    reward->Initialize(RoadType::Xp, 2, false, false, false, character, true);
    // Set up twice on purpose: the count of 1 below shows that the button does not subscribe again
    // while it is already waiting.
    reward->Initialize(RoadType::Xp, 2, false, false, false, character, true);
    EXPECT_TRUE(reward->IsWaitingForContent());
    EXPECT_EQ(reward->_rewardImage.Get()->Sprite(), "");
    // Until the content arrives the picture is empty and its container is scaled to 0, so nothing
    // of the reward is drawn.
    EXPECT_FLOAT_EQ(reward->_rewardImageContainer.Get()->GetTransform().LocalScale().x, 0.0f);
    EXPECT_EQ(Addressables::AddressablesLoader::OnRuvansAndWeaponsLoaded.Count(), 1u);

    // A button destroyed while it waits leaves no handler behind.
    Engine::Destroy(&reward->GetGameObject());
    // The destruction takes effect during this step, so the count is read after it. The event is
    // static and outlives the button; a handler left in it would later be called for an object
    // that no longer exists.
    rt.Step();
    EXPECT_EQ(Addressables::AddressablesLoader::OnRuvansAndWeaponsLoaded.Count(), 0u);
}

}  // namespace
}  // namespace Ruvo::Testing
