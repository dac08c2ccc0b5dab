// The score screen in a party of two: two client processes, each with the score screen as its
// scene builds it and the client's score-screen install behind it, against the dev backend.
// Ann leads. The play-again panels show both members and follow the party's messages.
#include <gtest/gtest.h>

#include "tests/meta/lobby/party/composed/PartyClients.h"

namespace {

using Ruvo::Testing::PartyClients::json;
using Ruvo::Testing::PartyClients::Player;

class ScoreScreenParty : public Ruvo::Testing::PartyClients::PartyClientsFixture {
protected:
    void SetUp() override {
        PartyClientsFixture::SetUp();
        if (HasFatalFailure()) return;
        // Friends, then Ann's party of two playing base_busters.
        Command(a, "friend " + b.Id());
        ASSERT_TRUE(Expect(a, "reply", "friend"));
        Command(b, "accept_friend " + a.Id());
        ASSERT_TRUE(Expect(b, "reply", "accept_friend"));
        Command(a, "invite " + b.Id());
        ASSERT_TRUE(Expect(b, "invite_popup", "Ann"));
        Command(b, "accept_invite");
        const json party = {{"size", 2}, {"leader", a.Id()}};
        ASSERT_TRUE(Expect(a, "party", party));
        ASSERT_TRUE(Expect(b, "party", party));
        Command(a, "match_type base_busters");
        ASSERT_TRUE(Expect(b, "match_type", "base_busters"));
        ASSERT_TRUE(Expect(a, "members", {{b.Id(), {{"ruvan", "kappa"}, {"skin", ""}, {"ready", false}}}}));
        ASSERT_TRUE(Expect(b, "members", {{a.Id(), {{"ruvan", "zuko"}, {"skin", ""}, {"ready", false}}}}));
        // Bo was ready in the lobby before the match; the match's start cleared it.
        Command(b, "ready");
        ASSERT_TRUE(Expect(a, "banner", "Ready|Bo"));
        Command(b, "unready");
        ASSERT_TRUE(Expect(a, "members", {{b.Id(), {{"ruvan", "kappa"}, {"skin", ""}, {"ready", false}}}}, Mark(a) - 1));
        Command(a, "score_screen");
        Command(b, "score_screen");
        // Each panel holds the other member first and its own player last, nobody ready, no timer.
        ASSERT_TRUE(Expect(a, "panel", Panel(true, {{b, false}, {a, false}})));
        ASSERT_TRUE(Expect(b, "panel", Panel(true, {{a, false}, {b, false}})));
    }

    static json Panel(bool visible, const std::vector<std::pair<const Player&, bool>>& cells,
                      const json& timer = nullptr) {
        json list = json::array();
        for (const auto& [player, ready] : cells) list.push_back({{"id", player.Id()}, {"ready", ready}});
        return {{"visible", visible}, {"cells", list}, {"timer", timer}};
    }
    // Waits for the player's panel to be printed hidden (from line `from` on).
    bool PanelHidden(const Player& p, size_t from) {
        return Until([&] {
            const auto& lines = p.process->Lines();
            for (size_t i = from; i < lines.size(); ++i)
                if (lines[i].contains("panel") && lines[i]["panel"]["visible"] == false) return true;
            return false;
        });
    }
    static json Button(bool shown, bool interactable, bool disabledShown) {
        return {{"shown", shown}, {"interactable", interactable}, {"disabled_shown", disabledShown}};
    }
};

TEST_F(ScoreScreenParty, OneReadyMarksBothPanelsWithTheTimerAndBothReadySendTheLeaderSearching) {
    const size_t aBefore = Mark(a), bBefore = Mark(b);
    Command(a, "score_play_again");
    // Ann's press: her mark on both panels and the ten seconds counting on both.
    EXPECT_TRUE(Expect(a, "play_again_button", Button(true, false, false), aBefore));
    EXPECT_TRUE(Expect(a, "panel", Panel(true, {{b, false}, {a, true}}, "10<sub>s</sub>"), aBefore));
    EXPECT_TRUE(Expect(b, "panel", Panel(true, {{a, true}, {b, false}}, "10<sub>s</sub>"), bBefore));
    EXPECT_TRUE(Expect(b, "panel", Panel(true, {{a, true}, {b, false}}, "9<sub>s</sub>"), bBefore));

    Command(b, "score_play_again");
    // Everyone ready: both panels slide away and the leader searches; Bo follows her start.
    EXPECT_TRUE(Expect(a, "play_again", "end ready", aBefore));
    EXPECT_TRUE(Expect(b, "play_again", "end ready", bBefore));
    EXPECT_TRUE(PanelHidden(a, aBefore));
    EXPECT_TRUE(PanelHidden(b, bBefore));
    EXPECT_TRUE(Expect(a, "connect_flows", 1, aBefore));
    EXPECT_TRUE(Expect(b, "message", "LeaderStartedMatchLobbyMessage", bBefore));
    EXPECT_TRUE(Until([&] { return backend->Received("matchmake").size() == 1; }));
    EXPECT_EQ(Count(a, "play_again", "start"), 1u) << "one countdown for both presses";
}

TEST_F(ScoreScreenParty, AMemberLeavingTheScreenDisablesTheOthersPlayAgainAndLeavingThePartyHidesThePanel) {
    const size_t aBefore = Mark(a);
    ASSERT_TRUE(Expect(a, "play_again_button", Button(true, true, false)));
    Command(b, "score_exit");
    EXPECT_TRUE(Expect(a, "message", "PlayerLeftScoreScreenPartyMessage", aBefore));
    EXPECT_TRUE(Expect(a, "play_again_button", Button(false, false, true), aBefore));
    EXPECT_TRUE(Expect(a, "message", "PlayerUnreadyPartyMessage", aBefore)) << "the leaver is not ready any more";

    Command(b, "leave");
    EXPECT_TRUE(Expect(a, "party", {{"size", 0}, {"leader", nullptr}}, aBefore));
    EXPECT_TRUE(PanelHidden(a, aBefore)) << "the panel slides away once the party is gone";
}

}  // namespace
