// The client half of the match manager: the end of a match, the fight start, spectating.
#include <gtest/gtest.h>

#include "match/core/MatchManager.h"
#include "tests/match/core/ClientMatchFixture.h"

namespace {

class MatchManagerClientTest : public Ruvo::Testing::ClientMatchFixture {};

}  // namespace

TEST_F(MatchManagerClientTest, WithoutResultsTheClientLeavesThreeAndAHalfSecondsAfterTheEnd) {
    StartClientMatch("battle_royale");
    EndMatch(0);
    EXPECT_TRUE(manager->MatchEnded());
    Advance(3.4, 0.05);
    EXPECT_EQ(Leaves(), 0u);
    Advance(0.2, 0.05);
    EXPECT_EQ(Leaves(), 1u);
    EXPECT_TRUE(log.Contains("MatchManager: Removing the match, reason 3"));  // WaitingForMatchResults
    EXPECT_TRUE(manager->ClientMatchRemoved());
}

TEST_F(MatchManagerClientTest, TheFightStartIsTakenOnceAndSpectatorsLeaveThroughTheExitButton) {
    StartClientMatch("battle_royale");
    auto first = Take<Ruvo::Match::Net::MatchFightingStartedEvent>();
    first->SetServerTime(42.0f);
    manager->OnEvent(*first);
    auto second = Take<Ruvo::Match::Net::MatchFightingStartedEvent>();
    second->SetServerTime(99.0f);
    manager->OnEvent(*second);
    ASSERT_TRUE(manager->ClientGameStartData);
    EXPECT_FLOAT_EQ(manager->ClientGameStartData->GameStartTime, 42.0f);
    EXPECT_FLOAT_EQ(*manager->AuthorityMatchInitStartTime, 42.0f);

    manager->ActivateSpectateMode();
    EXPECT_TRUE(manager->IsSpectateMode);
    EXPECT_TRUE(log.Contains("Missing End Match AudioClip"));
    manager->ExitSpectateMode();
    EXPECT_TRUE(log.Contains("MatchManager: Removing the match, reason 1"));
    manager->ExitSpectateMode();
    EXPECT_EQ(Leaves(), 1u);  // the scene is loaded once
}
