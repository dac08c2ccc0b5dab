// The party messages on the real lobby client: what a receiver does with each, whom it obeys,
// what the sender does once the lobby accepted one, and the play-again countdown.
#include "tests/meta/lobby/party/PartyFixture.h"

#include "match/core/data/ConnectToRemoteServerFlow.h"

namespace Ruvo::Lobby::Party::Testing {
namespace {

using Infrastructure::Services::MatchContext;

// Drives party messages through the lobby client in both directions and checks the store's flags,
// the selected match type, the banners in `shown`, the events in `recorder.calls` and the messages
// sent. Most tests call FormParty first, and its argument picks the leader: AccountId() for the
// local player, other["id"] for the other member. Receive plays an incoming message, by default
// from the other member on the party channel. SendPartyMessage goes the other way; its effect on
// the sender waits for the lobby's answer, so the tests run frames through Until before they look.
class PartyMessagesTest : public PartyFixture {};

// Each row gives a message, a channel and a sender. The channel is tested with the leader as
// sender and the sender on the right channel, so a refusal has one possible cause.
TEST_F(PartyMessagesTest, LeaderOrdersAreObeyedOnlyOnThePartyChannelAndFromTheLeader) {
    FormParty(other["id"]);  // the other member leads
    int started = 0;
    RuvoPartyDataStore::LeaderStartedMatch.Add([&] { ++started; });
    const std::string leader = OtherId(), notLeader = "p3";
    struct Case {
        const char* name;
        const char* data;
        const char* channel;
        std::string sender;
        const char* logged;  // empty: obeyed
    } cases[] = {
        {"match_type_changed", "coin_rush", "lobby", leader, "Not a party message"},
        {"match_type_changed", "coin_rush", "party", notLeader, "not from the party leader"},
        {"match_type_changed", "coin_rush", "party", leader, ""},
        {"ruvan_changed", "kappa_gold", "lobby", leader, "Not a party message"},
        {"ruvan_changed", "kappa_gold", "party", notLeader, ""},  // anyone shows their own character
        {"leader_started_match", "", "lobby", leader, "Not a party message"},
        {"leader_started_match", "", "party", notLeader, "not from the party leader"},
        {"leader_started_match", "", "party", leader, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " on " + c.channel + " from " + c.sender);
        // Brings every row to the same start. The character comes first because a ready flag for
        // an id without a record is only logged; the first row's sender is the leader, so the
        // leader has a record from then on.
        RuvoPartyDataStore::UpdateMemberRuvan(c.sender, "zuko");
        RuvoPartyDataStore::SetMemberReady(leader, true);
        MatchContext::SetLobbySelectedMatchTypeId("battle_royale");
        // The handler counts across all rows, so a row is judged by the difference.
        const int startedBefore = started;
        // Without this, an error logged for an earlier row could satisfy this row's check.
        log.Sink().Clear();
        Receive(c.name, c.data, c.channel, c.sender);
        const bool obeyed = std::string(c.logged).empty();
        if (!obeyed) EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, c.logged));
        const std::string name = c.name;
        if (name == "match_type_changed")
            EXPECT_EQ(MatchContext::LobbySelectedMatchTypeId(), obeyed ? "coin_rush" : "battle_royale");
        if (name == "ruvan_changed") {
            // The one id "kappa_gold" yields two values: character "kappa" and skin "kappa_gold".
            // A refused message leaves "zuko" with an empty skin.
            EXPECT_EQ(RuvoPartyDataStore::TryGetMemberRuvanId(c.sender), obeyed ? "kappa" : "zuko");
            EXPECT_EQ(RuvoPartyDataStore::TryGetMemberSkinId(c.sender), obeyed ? "kappa_gold" : "");
        }
        if (name == "leader_started_match") {
            EXPECT_EQ(started - startedBefore, obeyed ? 1 : 0);
            // The leader was marked ready above, so an obeyed start must have cleared the flag and
            // a refused one must have left it.
            EXPECT_EQ(RuvoPartyDataStore::IsReady(leader), !obeyed);
        }
    }
}

TEST_F(PartyMessagesTest, AMemberFollowsTheLeadersStartThreeSecondsLater) {
    FormParty(other["id"]);
    MatchContext::SetLobbySelectedMatchTypeId("battle_royale");
    // Taken as a baseline, so the check holds whatever number of flows is already running.
    const size_t flowsBefore = ConnectToRemoteServerFlow::RunningFlowCount();
    Receive("leader_started_match");
    double waited = 0;
    // Counts frame time in steps of 0.1 and gives up at 5.0, so a start that never comes fails the
    // checks below instead of hanging.
    while (ConnectToRemoteServerFlow::RunningFlowCount() == flowsBefore && waited < 5.0) {
        Frame(0.1);
        waited += 0.1;
    }
    EXPECT_EQ(ConnectToRemoteServerFlow::RunningFlowCount(), flowsBefore + 1);
    // The start is noticed only after a whole frame, so 3.1 is as good as 3.0; the tolerance
    // leaves room for that one step.
    EXPECT_NEAR(waited, 3.0, 0.15);
}

TEST_F(PartyMessagesTest, ReadyUnreadyAndNudgeFromMembersShowAndMarkAndFromOthersAreLogged) {
    FormParty(AccountId());
    // Ready before the member's character message: logged, not marked, still shown.
    Receive("player_ready");
    Frame();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Could not find party member data for " + OtherId()));
    EXPECT_FALSE(RuvoPartyDataStore::IsReady(OtherId()));
    EXPECT_EQ(shown, (std::vector<std::string>{"Ready|Bo"}));

    // The character message creates the member's record, so the same ready message now sets the
    // flag.
    Receive("ruvan_changed", "zuko");
    Receive("player_ready");
    EXPECT_TRUE(RuvoPartyDataStore::IsReady(OtherId()));
    Receive("player_unready");
    Frame();
    EXPECT_FALSE(RuvoPartyDataStore::IsReady(OtherId()));
    Receive("wants_start");
    Frame();
    // The nudge also marks its sender ready, though the unready just before had cleared the flag.
    EXPECT_TRUE(RuvoPartyDataStore::IsReady(OtherId()));
    EXPECT_EQ(shown, (std::vector<std::string>{"Ready|Bo", "Unready|Bo", "Nudge!|Bo wants to start!"}));
    // The first ready reports 0/2 because there was no record to mark, the second 1/2. The nudge
    // sets the flag without adding a ready event, so the list ends with the unready.
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"ready " + OtherId() + " 0/2", "ready " + OtherId() + " 1/2",
                                                        "unready " + OtherId() + " 0/2"}));

    struct Case {
        const char* name;
        const char* logged;
    } strangers[] = {
        {"player_ready", "Got party message from member not in party: public_id=stranger"},
        {"player_unready", "Got PlayerUnreadyPartyMessage from member not in party: public_id=stranger"},
        {"wants_start", "Got PlayerWantsToStartPartyMessage from member not in party: public_id=stranger"},
    };
    shown.clear();
    for (const auto& c : strangers) {
        SCOPED_TRACE(c.name);
        Receive(c.name, "", "party", "stranger");
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, c.logged));
    }
    Frame();
    EXPECT_TRUE(shown.empty());
    // Bo's flag from the nudge survives, so the stranger's unready touched nobody else.
    EXPECT_TRUE(RuvoPartyDataStore::IsReady(OtherId()));
}

TEST_F(PartyMessagesTest, TheSendersOwnReadyChangesOnlyOnceTheLobbyAccepted) {
    FormParty(other["id"]);
    auto ready = SendPartyMessage<PlayerReadyPartyMessage>();
    ASSERT_TRUE(Until([&] { return !ready.IsPending(); }));
    EXPECT_TRUE(RuvoPartyDataStore::IsReady(PublicId()));
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"ready " + PublicId() + " 1/2"}));

    // Makes the lobby refuse the next party message, so the unready is sent but not accepted.
    Script("party_message", {{{"mode", "reply"}, {"reply", {{"status", 404}, {"reason", "not in a party"}}}}});
    auto unready = SendPartyMessage<PlayerUnreadyPartyMessage>();
    ASSERT_TRUE(Until([&] { return !unready.IsPending(); }));
    EXPECT_TRUE(RuvoPartyDataStore::IsReady(PublicId()));  // refused: nothing changed
    // The refused message is listed too: this shows what went out, not what took effect.
    EXPECT_EQ(SentMessages(), (std::vector<std::string>{"player_ready:", "player_unready:"}));
}

TEST_F(PartyMessagesTest, LeavingTheScoreScreenUnreadiesTheLeaverAndTheLeaderCancelReturnsToTheLobby) {
    // Counts how often play again gets disabled: once for the local player's own leaving and once
    // for the other member's, which makes 2 below.
    struct ScoreScreen : ::Ruvo::Match::IScoreScreenPlayAgain {
        int disabled = 0;
        void ShowPlayAgainDisabled() override { ++disabled; }
    } screen;
    Harlo::Quindle::Utils::ListenerUtils::Register(&screen);
    FormParty(other["id"]);
    RuvoPartyDataStore::SetMemberReady(PublicId(), true);
    auto left = SendPartyMessage<PlayerLeftScoreScreenPartyMessage>();
    // Leaving sends an unready as a second message with its own answer, so the flag can still be
    // set when `left` is done. Both have to be awaited.
    ASSERT_TRUE(Until([&] { return !left.IsPending() && !RuvoPartyDataStore::IsReady(PublicId()); }));
    EXPECT_EQ(SentMessages(), (std::vector<std::string>{"player_left_score_screen:", "player_unready:"}));
    Receive("player_left_score_screen");
    EXPECT_EQ(screen.disabled, 2);
    Harlo::Quindle::Utils::ListenerUtils::Unregister(&screen);

    // The leader's matchmaking timed out: the members' lobby input is free at once and the
    // lobby bundle loads again.
    OpenMenu();
    // Leaves the menu first; otherwise the final wait for "Menu" would succeed without any scene
    // change.
    Helpers::RuvoScenesManager::ActivateScene("Shop");
    ASSERT_TRUE(Until([] { return Helpers::RuvoScenesManager::CurrentOpenedSceneName() == "Shop"; }));
    Helpers::RuvoScenesManager::BlockLobbyUI();
    ASSERT_TRUE(Helpers::RuvoScenesManager::LobbyBlocker()->GetGameObject().ActiveSelf());
    Receive("leader_cancelled_match");
    // Checked with no frame in between, since the input must be free as soon as the message is
    // handled.
    EXPECT_FALSE(Helpers::RuvoScenesManager::LobbyBlocker()->GetGameObject().ActiveSelf());
    ASSERT_TRUE(Until([] { return Helpers::RuvoScenesManager::CurrentOpenedSceneName() == "Menu"; }));
}

// ---- the play-again countdown ----

TEST_F(PartyMessagesTest, ACountdownThatRunsOutShowsTenToZeroThenUnreadiesOnce) {
    FormParty(AccountId());
    Receive("ruvan_changed", "zuko");
    Receive("player_ready_play_again");
    EXPECT_TRUE(PlayerReadyToPlayAgainPartyMessage::IsCountdownActive);
    Receive("player_ready_play_again");  // while it runs: ready again, no second countdown
    // At most 60 frames of 0.3, or 18 seconds of frame time, which is ample for a count from 10 to
    // 0.
    for (int i = 0; i < 60 && PlayerReadyToPlayAgainPartyMessage::IsCountdownActive; ++i) Frame(0.3);
    EXPECT_FALSE(PlayerReadyToPlayAgainPartyMessage::IsCountdownActive);
    std::vector<std::string> expected = {"Ready|Bo"};
    for (int n = 10; n >= 0; --n) expected.push_back("Start again|" + std::to_string(n));
    EXPECT_EQ(shown, expected);  // the second ready is the same banner, not shown anew
    // The unready event follows the lobby's answer, so it arrives after the countdown has ended.
    // The rfind at position 0 is a prefix test.
    ASSERT_TRUE(Until([&] { return recorder.calls.back().rfind("unready", 0) == 0; }));
    EXPECT_EQ(SentMessages(), (std::vector<std::string>{"player_unready:"}));
    EXPECT_EQ(std::count(recorder.calls.begin(), recorder.calls.end(), "start"), 1);
    // The end, then the own unready once the lobby accepted it.
    ASSERT_GE(recorder.calls.size(), 2u);
    EXPECT_EQ(recorder.calls[recorder.calls.size() - 2], "end timed out");
    // One of two is still ready: running out of time unreadies the local player only, and Bo's
    // flag stays.
    EXPECT_EQ(recorder.calls.back(), "unready " + PublicId() + " 1/2");
    EXPECT_EQ(std::count(recorder.calls.begin(), recorder.calls.end(), "tick 10"), 1);
    EXPECT_EQ(std::count(recorder.calls.begin(), recorder.calls.end(), "tick 0"), 1);
}

TEST_F(PartyMessagesTest, WhenEveryoneIsReadyInTimeTheLeaderStartsThePlayAgain) {
    FormParty(AccountId());
    MatchContext::SetLobbySelectedMatchTypeId("base_busters");  // parties of 1 to 3
    MatchContext::SetLastStartedMatchTypeId("base_busters");
    Receive("ruvan_changed", "zuko");
    Receive("player_ready_play_again");
    // Lets part of the countdown pass, so the local ready arrives while it is still running.
    Frame(1.0);
    auto mine = SendPartyMessage<PlayerReadyToPlayAgainPartyMessage>();
    ASSERT_TRUE(Until([&] { return !PlayerReadyToPlayAgainPartyMessage::IsCountdownActive; }, 0.05, 5.0));
    EXPECT_EQ(recorder.calls.back(), "end ready");
    ASSERT_TRUE(Until([&] { return !ReceivedPayloads("matchmake").empty(); }));
    const auto sent = SentMessages();
    // No player_unready here: a countdown that ends with everyone ready goes straight to the
    // leader's start.
    EXPECT_EQ(sent, (std::vector<std::string>{"player_ready_play_again:", "leader_started_match:"}));
    EXPECT_EQ(ReceivedPayloads("matchmake")[0]["match_type"], "base_busters");
    // The start's post-send clears the flags.
    EXPECT_TRUE(Until([] { return RuvoPartyDataStore::ReadyPlayerCountWithLeader() == 0; }));
}

TEST_F(PartyMessagesTest, ACountdownStartedOnTheMenuEndsAtOnceAndUnreadies) {
    OpenMenu();
    FormParty(AccountId());
    Receive("ruvan_changed", "zuko");
    Receive("player_ready_play_again");
    // No frame has run since the message, so the countdown started and ended inside its handling.
    // That is also why the events below hold no tick.
    EXPECT_FALSE(PlayerReadyToPlayAgainPartyMessage::IsCountdownActive);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"ready " + OtherId() + " 1/2", "start", "end timed out"}));
    ASSERT_TRUE(Until([&] { return !SentMessages().empty(); }));
    EXPECT_EQ(SentMessages(), (std::vector<std::string>{"player_unready:"}));
}

}  // namespace
}  // namespace Ruvo::Lobby::Party::Testing
