// The Xp and Stars roads built from the remote models' road tables, against an account whose
// progress the test sets.
#include <gtest/gtest.h>

#include "backend/utils/ListenerUtils.h"
#include "engine/core/Log.h"
#include "meta/account/GQLModelsHelper.h"
#include "meta/account/IRoadActionsListener.h"
#include "meta/account/ProgressionRoadsManager.h"
#include "tests/support/TestRuntime.h"

using namespace Ruvo::Account;
using Harlo::Quindle::Utils::ListenerUtils;

namespace {

// Takes the requirement second although the row stores it last, so that Xp(4, 45, "power") reads
// as level, xp needed, reward. With the defaults a row is a small gems reward.
XpRoadItemV2 Xp(int level, int required, const std::string& type = "gems", const std::string& size = "small",
                const std::string& display = "") {
    return {level, type, size, display, required};
}
StarRoadItemV2 Stars(int level, int required, const std::string& type = "box") {
    return {level, type, "", "", required};
}

// Keeps each call as a (level, xp) pair, so a test can check how often the listener was told as
// well as what it was told.
class LevelUps : public ProgressionRoadsManager::IXpRoadLevelUpListener {
public:
    std::vector<std::pair<int, int>> seen;
    void OnXpRoadLevelUp(int level, int xp) override { seen.emplace_back(level, xp); }
};

class Skips : public IRoadActionsListener {
public:
    std::vector<std::pair<int, int>> seen;
    void OnRoadRewardClaimed(RoadType, bool, int, const RuvoResourceBundle&, const std::optional<std::string>&) override {}
    void OnStarsRoadLevelSkipped(int level, int gems) override { seen.emplace_back(level, gems); }
};

// The road tables, the built roads and the progress source are static, so they are reset both
// before and after each test. A test fills the tables first, then calls Build; changing xp or
// stars afterwards has no effect on a built road until its status is updated again.
class ProgressionRoadsTest : public ::testing::Test {
protected:
    ProgressionRoadsTest() {
        GQLModelsHelper::ResetForTesting();
        ProgressionRoadsManager::ResetForTesting();
        saved = ProgressionRoadsManager::AccountProgress;
        // The function reads the fixture's fields at the time of the call, so later changes to xp
        // or stars are seen. It captures this, which is why the destructor puts the saved function
        // back. A type other than Xp is answered with stars.
        ProgressionRoadsManager::AccountProgress = [this](RoadType type) { return type == RoadType::Xp ? xp : stars; };
        ListenerUtils::Register(&levelUps);
    }
    ~ProgressionRoadsTest() override {
        // The listener was registered by address and is a member, so it has to leave the registry
        // before the fixture is destroyed.
        ListenerUtils::Unregister(&levelUps);
        ProgressionRoadsManager::AccountProgress = saved;
        ProgressionRoadsManager::ResetForTesting();
        GQLModelsHelper::ResetForTesting();
    }
    // The order matters: the first call turns the tables and claim data into roads, the second
    // works out unlocks and levels from the current progress.
    void Build(bool goldPass = false) {
        ProgressionRoadsManager::ConvertAccountData(goldPass);
        ProgressionRoadsManager::UpdateRoadsStatus();
    }
    // The field is written before the update, because the update gets the new xp through
    // AccountProgress.
    void SetXp(int value) {
        xp = value;
        ProgressionRoadsManager::UpdateXpRoadStatus();
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    Engine::Testing::TestRuntime rt;
    Engine::ScopedLogCapture log;
    LevelUps levelUps;
    int xp = 0;
    int stars = 0;
    decltype(ProgressionRoadsManager::AccountProgress) saved;
};

}  // namespace

TEST_F(ProgressionRoadsTest, EmptyTablesGiveTheRoadOfLevelZeroAlone) {
    xp = 35;
    Build();
    const auto& road = ProgressionRoadsManager::GetRoadByType(RoadType::Xp);
    // Level 0 has no table row but still gets an entry, so the index into a road is the level
    // itself.
    ASSERT_EQ(road.size(), 1u);
    EXPECT_EQ(ProgressionRoadsManager::GetCurrentLevelInRoad(RoadType::Xp), 0);
    EXPECT_EQ(ProgressionRoadsManager::GetRoadRewardsAvailableToCollectCount(RoadType::Xp), 0);
    const auto cells = ProgressionRoadsManager::GetRoadCellsInitData(RoadType::Xp);
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_TRUE(cells[0].IsLastLevel);
    EXPECT_EQ(cells[0].RelativeProgress, 0);
    EXPECT_EQ(cells[0].RelativeProgressMax, 0);
    // With no level to climb to, all 35 xp count as progress above a base of 0, and the maximum
    // stays 0.
    const RoadLevelXpData status = ProgressionRoadsManager::GetPlayerLevelStatus(RoadType::Xp, 35);
    EXPECT_EQ(status.Level, 0);
    EXPECT_EQ(status.Xp, 35);
    EXPECT_EQ(status.AbsoluteBaseXp, 0);
    EXPECT_EQ(status.XpMax, 0);
}

// Level 1 basic only, level 2 gold only, level 3 in neither table (a gap), level 4 in both
// (the gold row's requirement wins); the gold table ends before the basic one at level 5.
TEST_F(ProgressionRoadsTest, TheTwoTablesJoinByLevelWithGoldOnlyLevelsAndGaps) {
    GQLModelsHelper::XpRoadRegularItems = {Xp(1, 10), Xp(4, 40, "ruvan", "", "blaze"), Xp(5, 50, "ruvo_coins", "large")};
    GQLModelsHelper::XpRoadGoldItems = {Xp(2, 20, "skin", "", "blaze_ember"), Xp(4, 45, "power")};
    xp = 25;
    Build(true);
    const auto& road = ProgressionRoadsManager::GetRoadByType(RoadType::Xp);
    ASSERT_EQ(road.size(), 6u);
    // A level found only in the gold table still has a basic half, of type None, so callers can
    // read both halves without checking which table had the row.
    EXPECT_EQ(road[2].BasicReward.RewardType, RoadRewardType::None);
    EXPECT_EQ(road[2].GoldPassReward.RewardType, RoadRewardType::Skin);
    EXPECT_EQ(road[2].ProgressAmount, 20);
    // Level 3 keeps its place with a requirement of 0. Without the filler entry, levels 4 and 5
    // would sit at indexes 3 and 4.
    EXPECT_EQ(road[3].ProgressAmount, 0);
    EXPECT_TRUE(road[3].IsUnlocked);  // a gap needs nothing
    // The basic row asks for 40 and the gold row for 45.
    EXPECT_EQ(road[4].ProgressAmount, 45);
    EXPECT_EQ(road[4].BasicReward.RewardType, RoadRewardType::Ruvan);
    EXPECT_EQ(road[5].BasicReward.RewardType, RoadRewardType::RuvoCoinsLarge);
    EXPECT_EQ(road[5].GoldPassReward.RewardType, RoadRewardType::None);
    // The id comes from the display name of level 4's basic row; the type "ruvan" only says what
    // kind of reward it is.
    EXPECT_TRUE(ProgressionRoadsManager::IsRuvanInAnyRoad("blaze"));
    // Progress 25 passes 0, 10, 20 and the gap's 0, then stops at 45.
    EXPECT_EQ(ProgressionRoadsManager::GetCurrentLevelInRoad(RoadType::Xp), 3);
    // Level 1 basic, level 2 basic (None, still counted) and gold, level 3 basic: four.
    EXPECT_EQ(ProgressionRoadsManager::GetRoadRewardsAvailableToCollectCount(RoadType::Xp), 4);
    // Level 0 is reached too but holds nothing to collect, so the search starts from level 1.
    EXPECT_EQ(ProgressionRoadsManager::GetFirstRoadRewardsAvailableToCollectLevel(RoadType::Xp), 1);
}

TEST_F(ProgressionRoadsTest, ProgressEqualToARequirementReachesTheLevelAndTheLastLevelIsItsOwnSpan) {
    GQLModelsHelper::StarsRoadRegularItems = {Stars(1, 10), Stars(2, 30)};
    Build();
    // Requirements are inclusive: 9 is still level 0 and 10 is level 1. Progress beyond the last
    // requirement stays on the last level, so 500 gives 2.
    struct Case {
        int progress;
        int level;
    } cases[] = {{0, 0}, {9, 0}, {10, 1}, {29, 1}, {30, 2}, {500, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(ProgressionRoadsManager::GetLevelInRoadByProgress(RoadType::Stars, c.progress), c.level) << c.progress;

    // The second Build replaces the Xp road made by the first, which held level 0 alone; the three
    // cells below show that nothing was appended to it.
    GQLModelsHelper::XpRoadRegularItems = {Xp(1, 10), Xp(2, 30)};
    xp = 40;
    Build();
    // At 40 xp the level is 2, which starts at 30, so 10 xp are left over. No level follows, so
    // XpMax repeats the level's own requirement of 30 instead of a next one.
    const RoadLevelXpData status = ProgressionRoadsManager::GetPlayerLevelStatus(RoadType::Xp, 40);
    EXPECT_EQ(status.Level, 2);
    EXPECT_EQ(status.AbsoluteBaseXp, 30);
    EXPECT_EQ(status.XpMax, 30);
    EXPECT_EQ(status.Xp, 10);
    const auto cells = ProgressionRoadsManager::GetRoadCellsInitData(RoadType::Xp);
    ASSERT_EQ(cells.size(), 3u);
    // The passed cell 0 reads 1 of 1, not an amount of xp. The last cell has no next level to fill
    // towards and reads 0 of 0, like the lone cell of an empty road.
    EXPECT_EQ(std::make_pair(cells[0].RelativeProgress, cells[0].RelativeProgressMax), std::make_pair(1, 1));
    EXPECT_EQ(std::make_pair(cells[2].RelativeProgress, cells[2].RelativeProgressMax), std::make_pair(0, 0));
    EXPECT_TRUE(cells[2].ShowProgressText);
    // The flag is set on cell 1 although the player's level is 2, so it can't be read as "this
    // cell is the current level".
    EXPECT_TRUE(cells[1].IsInPlayerLevel);
}

TEST_F(ProgressionRoadsTest, XpRisingFromZeroTellsNobodyAndALaterRiseTellsOnceWithTheNewLevel) {
    GQLModelsHelper::XpRoadRegularItems = {Xp(1, 10), Xp(2, 20), Xp(3, 30), Xp(4, 40), Xp(5, 50)};
    Build();
    SetXp(15);  // a fresh account's first match
    EXPECT_TRUE(levelUps.seen.empty());
    // The rise from 0 is silent for listeners only; the road itself is updated as usual.
    EXPECT_TRUE(ProgressionRoadsManager::GetRoadByType(RoadType::Xp)[1].IsUnlocked);
    // Going from 15 to 45 passes 20, 30 and 40. The listener gets one call with the final level 4,
    // not one each for 2, 3 and 4.
    SetXp(45);  // across three levels
    EXPECT_EQ(levelUps.seen, (std::vector<std::pair<int, int>>{{4, 45}}));
    // Neither the same xp again nor 48, which is still short of level 5's 50, adds a call.
    SetXp(45);
    SetXp(48);
    EXPECT_EQ(levelUps.seen.size(), 1u);
}

TEST_F(ProgressionRoadsTest, ClaimsAreRefusedWithoutTheGoldPassOrWhileOneIsUnderWay) {
    GQLModelsHelper::XpRoadRegularItems = {Xp(1, 10), Xp(2, 20)};
    GQLModelsHelper::XpRoadGoldItems = {Xp(1, 10)};
    // Level 2's basic half was claimed before this login.
    GQLModelsHelper::AccountRoadClaimedData = {{"a1", "xp:regular", {2}}};
    // 20 xp reaches both levels, so none of the refusals below is due to missing progress.
    xp = 20;
    Build(false);
    std::vector<int> flows;
    auto savedFlow = ProgressionRoadsManager::OpenRoadRewardFlow;
    // Never settled in this test, which keeps the first accepted claim under way.
    Engine::Promise<void> pending;
    // The lambda refers to local variables, so the saved flow has to be restored before the test
    // ends.
    ProgressionRoadsManager::OpenRoadRewardFlow = [&](RoadType, int level, bool, std::function<void()>) {
        flows.push_back(level);
        return pending;
    };
    EXPECT_TRUE(ProgressionRoadsManager::CheckDidCollectRoadItem(2, RoadType::Xp, false));
    // Level 1 has a gold row, but the account has no gold pass. The next check shows that the
    // refused claim did not mark the reward as collected.
    EXPECT_FALSE(ProgressionRoadsManager::ClaimXpOrStarRoadReward(RoadType::Xp, 1, true, RoadRewardType::GemsSmall));
    EXPECT_FALSE(ProgressionRoadsManager::GetRoadByType(RoadType::Xp)[1].GoldPassReward.DidCollect);
    // Refused because the claim data already lists level 2.
    EXPECT_FALSE(ProgressionRoadsManager::ClaimXpOrStarRoadReward(RoadType::Xp, 2, false, RoadRewardType::GemsSmall));
    EXPECT_TRUE(ProgressionRoadsManager::ClaimXpOrStarRoadReward(RoadType::Xp, 1, false, RoadRewardType::GemsSmall));
    // The same claim that was just accepted is refused while its flow is pending, so the flow
    // opens once.
    EXPECT_FALSE(ProgressionRoadsManager::ClaimXpOrStarRoadReward(RoadType::Xp, 1, false, RoadRewardType::GemsSmall));
    EXPECT_EQ(flows, std::vector<int>{1});
    ProgressionRoadsManager::OpenRoadRewardFlow = savedFlow;
    // Claims on the Ruvan road are kept by RuvanRoadClaimedRewardsManager, so asking for that road
    // here is an error and not a plain false.
    EXPECT_THROW(ProgressionRoadsManager::CheckDidCollectRoadItem(1, RoadType::Ruvan, false), std::invalid_argument);
}

TEST_F(ProgressionRoadsTest, RewardNamesConvertByTableAndUnknownNamesFail) {
    // The road picks the table of names. Xp and Stars combine type and size, with "default" gems
    // counting as small and a box ignoring its size; the Ruvan road puts the size into the type,
    // as in "ruvo_coins_xl".
    struct Case {
        RoadType road;
        const char* type;
        const char* size;
        RoadRewardType expected;
    } cases[] = {
        {RoadType::Xp, "ruvo_coins", "extra_large", RoadRewardType::RuvoCoinsExtraLarge},
        {RoadType::Stars, "gems", "default", RoadRewardType::GemsSmall},
        {RoadType::Xp, "box", "anything", RoadRewardType::RuvoBox},
        {RoadType::Xp, "none", "", RoadRewardType::None},
        {RoadType::Ruvan, "ruvo_coins_xl", "", RoadRewardType::RuvoCoinsSmall},
        {RoadType::Ruvan, "skin", "", RoadRewardType::Skin},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgressionRoadsManager::GetRewardDisplayType(c.road, c.type, c.size), c.expected) << c.type;
    try {
        // A try block is used because the message is checked as well as the exception's type.
        ProgressionRoadsManager::GetRewardDisplayType(RoadType::Xp, "hat", "");
        ADD_FAILURE() << "an unknown type converted";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Unknown reward type hat");
    }
    // A known type with an unknown size fails with a different exception from an unknown type.
    EXPECT_THROW(ProgressionRoadsManager::GetRewardDisplayType(RoadType::Xp, "gems", "huge"), std::out_of_range);
    // This name is valid for Xp but not in the Ruvan road's table.
    EXPECT_THROW(ProgressionRoadsManager::GetRewardDisplayType(RoadType::Ruvan, "ruvo_coins", ""), std::invalid_argument);
    EXPECT_TRUE(ProgressionRoadsManager::IsGemsReward(RoadRewardType::GemsLarge));
    EXPECT_FALSE(ProgressionRoadsManager::IsRuvoCoinReward(RoadRewardType::GemsLarge));
}

TEST_F(ProgressionRoadsTest, SkippingTheLastStarsLevelIsRefusedAndLogged) {
    GQLModelsHelper::StarsRoadRegularItems = {Stars(1, 10), Stars(2, 30)};
    // 30 stars is exactly the last level's requirement, so there is no level left to skip to.
    stars = 30;
    Build();
    std::vector<std::pair<int, int>> paid;
    // Adds the stars before returning true, because the skip goes on to read the new total through
    // AccountProgress.
    ProgressionRoadsManager::PayAndCommitStarsSkip = [&](int delta, int cost) {
        paid.emplace_back(delta, cost);
        stars += delta;  // the committed stars
        return true;
    };
    Skips skips;
    ListenerUtils::Register(&skips);
    EXPECT_FALSE(ProgressionRoadsManager::ApplySkipStarRoadLevel());
    // The refusal comes before payment, so no gems are spent.
    EXPECT_TRUE(paid.empty());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "cannot skip Stars level 2"));

    stars = 12;
    ProgressionRoadsManager::UpdateStarsRoadStatus();
    ProgressionRoadsManager::SetSkipStarLevelGemsCost(7);
    EXPECT_TRUE(ProgressionRoadsManager::ApplySkipStarRoadLevel());
    // The stars granted are the whole span of the level, 30 - 10 = 20, not the 18 still missing.
    // The total becomes 12 + 20 = 32, which is level 2.
    EXPECT_EQ(paid, (std::vector<std::pair<int, int>>{{20, 7}}));
    EXPECT_EQ(ProgressionRoadsManager::GetCurrentLevelInRoad(RoadType::Stars), 2);
    // The level told is read after the stars update has already moved to level 2.
    EXPECT_EQ(skips.seen, (std::vector<std::pair<int, int>>{{3, 7}}));
    ListenerUtils::Unregister(&skips);
    // The function refers to the local paid list and is static, so it must not outlive the test.
    ProgressionRoadsManager::PayAndCommitStarsSkip = nullptr;
}
