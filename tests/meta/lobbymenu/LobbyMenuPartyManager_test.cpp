// The lobby's party panel on the real party against the dev backend: the stands, marks and
// buttons for each party shape, the leader's checks before a start, and leaving.
#include <gtest/gtest.h>

#include "meta/account/MatchSelectionUtils.h"
#include "tests/meta/lobbymenu/LobbyMenuFixture.h"

namespace Ruvo::Lobby::Testing {
namespace {

using Infrastructure::Services::MatchContext;

class LobbyPartyPanelTest : public LobbyMenuFixture {
protected:
    static LobbyMenuPartyManager* Panel() { return Menu()->PartyManager(); }
    // "stand0 stand1 | leader0 ready0 | add0 add1 | leave" as shown (1) or hidden (0).
    static std::string Layout() {
        auto* p = Panel();
        auto b = [](bool v) { return v ? "1" : "0"; };
        std::string s;
        s += b(p->_partyMemberRuvanDisplayers[0]->IsRuvanShown());
        s += b(p->_partyMemberRuvanDisplayers[1]->IsRuvanShown());
        s += std::string(" | ") + b(p->_teamLeaderIcons[0]->ActiveSelf()) + b(p->_teamReadyIcons[0]->ActiveSelf());
        s += std::string(" | ") + b(p->_addTeammateButtons[0]->GetGameObject().ActiveSelf()) +
             b(p->_addTeammateButtons[1]->GetGameObject().ActiveSelf());
        s += std::string(" | ") + b(p->_leavePartyBtn->ActiveSelf());
        return s;
    }
    std::vector<std::string> SentNames() {
        std::vector<std::string> out;
        for (const auto& m : SentMessages()) out.push_back(m.substr(0, m.find(':')));
        return out;
    }
};

TEST_F(LobbyPartyPanelTest, ThePanelShowsEachPartyShape) {
    OpenMenu();
    Frame();
    EXPECT_EQ(Layout(), "00 | 00 | 10 | 0");

    // The other player leads and is ready: its stand, the leader mark only, the right add button.
    FormParty(other["id"]);
    Receive("ruvan_changed", "kappa");
    Receive("player_ready");
    Frame();
    EXPECT_EQ(Layout(), "10 | 10 | 01 | 1");

    // This player leads; the other member ready shows the ready mark.
    FormParty(AccountId());
    Receive("player_ready");
    Frame();
    EXPECT_EQ(Layout(), "10 | 01 | 01 | 1");
}

TEST_F(LobbyPartyPanelTest, TheLeaderIsStoppedByAnUnreadyMemberOrAPartyTooLargeForTheType) {
    FormParty(AccountId());
    OpenMenu();
    Receive("ruvan_changed", "kappa");
    Frame();
    ASSERT_TRUE(MatchContext::LobbySelectedMatchTypeId() != "battle_royale");  // a solo type is not kept for a party

    Menu()->InstantMatchClickedCallback();
    ASSERT_TRUE(Until([&] {
        const auto n = SentNames();
        return std::find(n.begin(), n.end(), "wants_start") != n.end();
    }));
    EXPECT_EQ(OpenMessagePopup(), "please wait|Some players are not ready!");
    EXPECT_TRUE(ReceivedPayloads("matchmake").empty());

    // The check's own pop-up, and only it.
    messagePopup->CloseCallback();
    MatchContext::SetLobbySelectedMatchType("battle_royale");
    const size_t sentBefore = SentMessages().size();
    Menu()->InstantMatchClickedCallback();
    Frame();
    EXPECT_EQ(OpenMessagePopup(), "Solo Match|You cannot play this match with party members");
    Advance(0.5);
    EXPECT_EQ(SentMessages().size(), sentBefore);
}

TEST_F(LobbyPartyPanelTest, LeavingThePartySelectsTheFirstEnabledType) {
    FormParty(AccountId());
    OpenMenu();
    Frame();
    MatchContext::SetLobbySelectedMatchType("practice");
    Panel()->LeavePartyButtonCallback();
    ASSERT_TRUE(Until([] { return !Harlo::Quindle::Lobby::QuindlePartyStore::IsInParty(); }));
    Frame();
    EXPECT_EQ(MatchContext::LobbySelectedMatchTypeId(),
              Ruvo::OutOfMatch::Utils::MatchSelectionUtils::GetAnyMatchTypeIdEnabledForSelection().value_or("?"));
    EXPECT_EQ(MatchContext::LobbySelectedMatchTypeId(), "battle_royale");
    EXPECT_EQ(Layout(), "00 | 00 | 10 | 0");
}

TEST_F(LobbyPartyPanelTest, APressWhileThePanelIsInactiveIsRefused) {
    FormParty(other["id"]);
    OpenMenu();
    Panel()->Deactivate();
    Panel()->HandleInstantMatchClicked();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Manager is not active."));
}

}  // namespace
}  // namespace Ruvo::Lobby::Testing
