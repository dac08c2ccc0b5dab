// The ad manager's rules that need no backend: the stored settings, availability and the
// coins-video offer period.
#include "services/ads/IronSourceManager.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "meta/account/PlayerData.h"
#include "tests/support/TestRuntime.h"

using Ruvo::Ads::IronSourceManager;

namespace {

// The manager's settings and instance are static and would carry over from one test to the next,
// so they are reset on both sides of it. gtest runs TearDown before it destroys the fixture's
// members, so the runtime still exists during the last reset.
class IronSourceManagerTest : public ::testing::Test {
protected:
    void SetUp() override { IronSourceManager::ResetForTesting(); }
    void TearDown() override { IronSourceManager::ResetForTesting(); }
    Engine::Testing::TestRuntime rt;
    Engine::ScopedLogCapture log;
};

}  // namespace

TEST_F(IronSourceManagerTest, TheStoredSettingsFoldThePlatformSwitchIntoTheMasterOne) {
    struct Case {
        bool master, android, ios, stored;
    };
    // The stored switch is master and android together. The second row has the ios switch on and
    // still stores false, so ios does not count here; the third shows that the master switch off
    // wins over both.
    const Case cases[] = {{true, true, false, true}, {true, false, true, false}, {false, true, true, false}};
    for (const auto& c : cases) {
        IronSourceManager::IronsourceData row;
        row.rewarded_videos_enabled = c.master;
        row.rewarded_videos_enabled_android = c.android;
        row.rewarded_videos_enabled_ios = c.ios;
        row.pre_init_flags = {"flag"};
        row.matches_required_for_ruvo_coins_video = 3;
        const auto stored = IronSourceManager::StoredFromRow(row);
        EXPECT_EQ(stored.rewarded_videos_enabled, c.stored) << c.master << c.android;
        // The platform switches come out false whatever the row held; their effect is already in
        // the master switch.
        EXPECT_FALSE(stored.rewarded_videos_enabled_android);
        EXPECT_FALSE(stored.rewarded_videos_enabled_ios);
        EXPECT_EQ(stored.pre_init_flags, row.pre_init_flags);
        EXPECT_EQ(stored.matches_required_for_ruvo_coins_video, 3);
    }
}

TEST_F(IronSourceManagerTest, TypesNameTheirWordAndPlacement) {
    // A reference to the shared settings, so the static lookups below see what is written through
    // it.
    auto& settings = IronSourceManager::Settings();
    settings.gems_video_placement = "g";
    settings.ruvo_coins_video_placement = "c";
    settings.rewarded_road_video_placement = "r";
    settings.ruvo_coins_reward_multiplier = 3;
    using T = IronSourceManager::RewardedVideoType;
    const std::tuple<T, const char*, const char*> cases[] = {
        {T::Gems, "gems", "g"}, {T::RuvoCoins, "ruvo_coins", "c"}, {T::RewardedRoad, "rewarded_video_road", "r"}};
    for (const auto& [type, word, placement] : cases) {
        EXPECT_EQ(IronSourceManager::GetRewardedVideoStrType(type), word);
        EXPECT_EQ(IronSourceManager::GetVideoPlacementByType(type), placement);
    }
    // The reward is the amount times the multiplier set above: 40 * 3 = 120.
    EXPECT_EQ(IronSourceManager::GetRuvoCoinsVideoRewardValue(40), 120);
}

TEST_F(IronSourceManagerTest, WithoutSettingsNoVideoIsShownAndNothingIsStored) {
    auto* manager = Engine::GameObject::Create("Ads")->AddComponent<IronSourceManager>();
    bool closed = false;
    EXPECT_FALSE(manager->IsRewardedVideoAvailable());
    EXPECT_FALSE(manager->IsRuvoCoinsRewardedVideoAvailable());
    // A refusal is told by the return value and the log alone. The closed callback does not run,
    // so a caller that waits for it must check the result first.
    EXPECT_FALSE(manager->ShowRewardedVideo(IronSourceManager::RewardedVideoType::RewardedRoad, 10, nullptr,
                                            [&] { closed = true; }));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Rewarded video not available"));
    EXPECT_FALSE(closed);
}

TEST_F(IronSourceManagerTest, ADuplicateManagerDestroysItself) {
    auto* first = Engine::GameObject::Create("Ads")->AddComponent<IronSourceManager>();
    // The step lets the first manager settle as the instance before the second appears; the next
    // one gives the second time to find it and go.
    rt.Step();
    auto* secondObject = Engine::GameObject::Create("Ads again");
    secondObject->AddComponent<IronSourceManager>();
    rt.Step();
    EXPECT_EQ(IronSourceManager::Instance(), first);
    EXPECT_TRUE(log.Contains("Destroying IronSourceManager duplication"));
}
