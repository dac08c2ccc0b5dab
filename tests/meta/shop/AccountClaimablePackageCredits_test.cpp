// Package credits: loaded from the backend's rows, added by replies, used one at a time, groups
// in the order first added.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "contracts/services/AnalyticsSources.h"
#include "contracts/shop/ShopAccountHooks.h"
#include "meta/shop/AccountClaimablePackageCredits.h"
#include "meta/shop/ShopInstall.h"
#include "tests/match/core/LobbyDouble.h"
#include "tests/support/LogLines.h"
#include "tests/support/TestRuntime.h"

namespace {

using Credits = Ruvo::Shop::AccountClaimablePackageCredits;
using nlohmann::json;

// Credits live in static state, so the tests call them directly; the fixture adds only the
// runtime, the lobby that answers the query and a sink that catches the error lines.
class CreditsTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Log::AddSink(sink); }
    void TearDown() override { Engine::Log::RemoveSink(sink); }
    Engine::Testing::TestRuntime rt;
    Ruvo::Testing::LobbyDouble lobby;
    std::shared_ptr<Engine::CaptureLogSink> sink = std::make_shared<Engine::CaptureLogSink>();
};

// A group exists only while it has credits, and a use beyond the last one changes nothing but the
// log.
TEST_F(CreditsTest, UsingTheLastCreditRemovesTheGroupAndOneMoreOnlyLogs) {
    Credits::AddCredits("A", 2);
    Credits::UseCredit("A");
    EXPECT_EQ(Credits::GetCreditsForClaimablePackage("A"), 1);
    Credits::UseCredit("A");
    // 2 - 1 - 1 = 0 removes the entry altogether. A leftover entry with 0 would make the map look
    // non-empty.
    EXPECT_TRUE(Credits::Credits().empty());
    Credits::UseCredit("A");
    EXPECT_TRUE(Engine::Testing::HasLine(*sink, Engine::LogLevel::Error,
                                         "Cannot use credit for claimable package group id A. No credits left."));
    EXPECT_TRUE(Credits::Credits().empty());
    // With no group left, the answer is an empty optional plus an error line, so a caller has to
    // check before using it.
    EXPECT_EQ(Credits::GetClaimablePackageGroupIdWithCredits(), std::nullopt);
    EXPECT_TRUE(Engine::Testing::HasLine(*sink, Engine::LogLevel::Error, "No credits available."));
}

// A load starts over from the backend's rows, later additions extend them, and the group offered
// first is the oldest one that still has credits.
TEST_F(CreditsTest, LoadReplacesTheCreditsAndGroupsKeepTheirFirstOrder) {
    Credits::AddCredits("stale", 4);
    auto loaded = Credits::LoadData();
    // The four stale credits are dropped as soon as the load starts, not when its reply comes, so
    // nothing can be used while it is pending.
    EXPECT_EQ(Credits::GetTotalCreditsAmount(), 0);
    lobby.AnswerRows(Credits::QUERY, json::array({{{"claimable_package_group_id", "B"}, {"credits", 1}},
                                                  {{"claimable_package_group_id", "A"}, {"credits", 2}}}));
    ASSERT_TRUE(loaded.IsResolved());
    Credits::AddCredits("C", 1);
    Credits::AddCredits("B", 2);
    // The rows give 1 + 2, and the additions 1 + 2 more, 6 in all. Adding to B raises its count
    // without moving it behind A.
    EXPECT_EQ(Credits::GetTotalCreditsAmount(), 6);
    EXPECT_EQ(Credits::GetClaimablePackageGroupIdWithCredits(), "B");
    // B holds 1 from its row and 2 added. The third use empties it, and A becomes first, ahead of
    // the later C.
    Credits::UseCredit("B");
    Credits::UseCredit("B");
    Credits::UseCredit("B");
    EXPECT_EQ(Credits::GetClaimablePackageGroupIdWithCredits(), "A");

    auto failed = Credits::LoadData();
    lobby.Fail(Credits::QUERY, "down");
    EXPECT_TRUE(failed.IsRejected());
}

// The account's claims hand their credits to the shop once it is installed, and the analytics
// read the daily box from it.
TEST_F(CreditsTest, TheInstallFillsTheSeamsOtherSubsystemsRead) {
    // The type of the stored callable shows whether a hook was replaced. Binding by reference is
    // fine, as type_info objects last until the program ends.
    const auto& creditsBefore = ShopAccountHooks::AddCredits.target_type();
    const auto& dailyBefore = AnalyticsSources::HasDailyBoxReward.target_type();
    Ruvo::Shop::InstallShop();
    // A second install must change nothing: the 2 credits added below are counted as 2, not 4.
    Ruvo::Shop::InstallShop();
    EXPECT_NE(ShopAccountHooks::AddCredits.target_type(), creditsBefore);
    EXPECT_NE(AnalyticsSources::HasDailyBoxReward.target_type(), dailyBefore);
    ShopAccountHooks::AddCredits("A", 2);
    EXPECT_EQ(Credits::GetCreditsForClaimablePackage("A"), 2);
    EXPECT_FALSE(AnalyticsSources::HasDailyBoxReward());
}

}  // namespace
