/*
 * Runs a table of enabled match type lists through the party leader check, which needs at least
 * one known type that is played in parties.
 */
#include "meta/account/RuvoAccount.h"

#include <gtest/gtest.h>

#include "tests/match/core/GameDataFixture.h"

using namespace Ruvo::Account;

namespace {
class RuvoAccountTest : public Ruvo::Testing::GameDataFixture {};
}  // namespace

TEST_F(RuvoAccountTest, OnlyAnEnabledPartyMatchTypeMakesAPartyLeader) {
    // The account holds only ids, so the game data that gives their party sizes must exist before
    // the check. Ids match by exact case: Grab_Time is not grab_time.
    MakeGameDataWithMatchTypes(false);
    const std::vector<std::pair<std::vector<std::string>, bool>> cases = {
        {{}, false},
        {{"battle_royale", "coin_rush"}, false},        // solo types
        {{"battle_royale", "grab_time"}, true},         // parties of 2
        {{"no_such_type", "Grab_Time"}, false},         // unknown ids count for nothing
        {{"base_busters"}, true},
    };
    for (const auto& [enabled, eligible] : cases) {
        RuvoAccount account;
        account.EnabledMatchTypes = enabled;
        EXPECT_EQ(account.IsEligibleToLeadParty(), eligible) << ::testing::PrintToString(enabled);
    }
}
