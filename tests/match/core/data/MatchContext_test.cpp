// What the client remembers of the road into a match, in memory and across restarts.
#include <gtest/gtest.h>

#include "contracts/lobby/LobbyMatchHooks.h"
#include "engine/prefs/PlayerPrefs.h"
#include "match/core/data/MatchContext.h"
#include "tests/match/core/ClientRoadFixture.h"

using Ruvo::Infrastructure::Services::MatchContext;

namespace {

class MatchContextTest : public Ruvo::Testing::ClientRoadFixture {};

}  // namespace

TEST_F(MatchContextTest, AStartedMatchBecomesTheLobbySelectionUnlessItIsATournamentMatch) {
    struct Case {
        bool tournament;
        std::string lobbyAfter;
    };
    // Each round sets the lobby selection to battle_royale again, so its result does not depend on
    // the round before. Only the ordinary match replaces it with coin_rush; the started type, the
    // flag and the seed are recorded in both.
    for (const Case& c : {Case{true, "battle_royale"}, Case{false, "coin_rush"}}) {
        SCOPED_TRACE(c.tournament);
        MatchContext::SetLobbySelectedMatchType("battle_royale");
        MatchContext::SetStartedMatchTypeData("coin_rush", c.tournament, 12);
        EXPECT_EQ(MatchContext::LobbySelectedMatchTypeId(), c.lobbyAfter);
        EXPECT_EQ(MatchContext::LastStartedMatchTypeId(), "coin_rush");
        EXPECT_EQ(MatchContext::LastStartedMatchIsTournament(), c.tournament);
        EXPECT_EQ(MatchContext::LastArenaLayoutSeed(), 12);
    }
}

TEST_F(MatchContextTest, TheLastMatchSurvivesARestartUnderItsOwnKeysButTheStartedTypeDoesNot) {
    MatchContext::SetStartedMatchTypeData("coin_rush", true, 12);
    MatchContext::SetLastSelectedTournamentId("t-7");
    // A new process: the store is opened again and the memory state is gone.
    MatchContext::ResetForTesting();
    // Both steps are needed to imitate a restart. Without the reset the getters could answer from
    // memory, and without the close the preferences could answer from the store that is already
    // open.
    Engine::PlayerPrefs::Close();
    EXPECT_TRUE(MatchContext::LastStartedMatchIsTournament());
    EXPECT_EQ(MatchContext::LastArenaLayoutSeed(), 12);
    EXPECT_EQ(MatchContext::LastSelectedTournamentId(), "t-7");
    // The type id is kept in memory only, so after a restart callers should ask whether it is set
    // first; fetching the data without it throws.
    EXPECT_FALSE(MatchContext::IsLastStartedMatchTypeIdSet());
    EXPECT_THROW(MatchContext::GetStartedMatchTypeData(), std::logic_error);
    // Each value under its own key; the tournament flag is an int.
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("last_match_is_tournament", -1), 1);
    // The fallback of -1 differs from the stored value, so a missing key cannot pass for a saved
    // one.
    EXPECT_EQ(Engine::PlayerPrefs::GetInt(MatchContext::LastMatchArenaSeedKey, -1), 12);
    // With a shared key, the seed 12 and the flag 1 would overwrite each other.
    EXPECT_NE(std::string(MatchContext::LastMatchArenaSeedKey), "last_match_is_tournament");
}

TEST_F(MatchContextTest, NoLobbySelectionIsAnErrorAndTheSelectionRulesReplaceADisallowedOne) {
    EXPECT_THROW(MatchContext::GetLobbySelectedTypeData(), std::logic_error);
    // The index is 0 even with nothing selected, so 0 alone does not prove that a selection
    // exists.
    EXPECT_EQ(MatchContext::LobbySelectedMatchTypeIndex(), 0);
    LobbyMatchHooks::GetAnyMatchTypeIdEnabledForSelection = [] { return std::string("battle_royale"); };
    MatchContext::InitializeLobbySelectedMatchType();
    EXPECT_EQ(MatchContext::LobbySelectedMatchTypeId(), "battle_royale");
    // The current selection is now refused, so initialising again asks the second hook for a
    // substitute. That hook has to change too, or it would offer battle_royale once more.
    LobbyMatchHooks::IsMatchTypeAllowedForSelection = [](const std::string& id) { return id != "battle_royale"; };
    LobbyMatchHooks::GetAnyMatchTypeIdEnabledForSelection = [] { return std::string("coin_rush"); };
    MatchContext::InitializeLobbySelectedMatchType();
    EXPECT_EQ(MatchContext::LobbySelectedMatchTypeId(), "coin_rush");
}
