// The lobby client against the dev backend over real socket.io: authentication, reconnection
// and escalation, the request queue, numbered events and the event poll.
#include "backend/lobby/QuindleLobbyClient.h"

#include <gtest/gtest.h>

#include "backend/listeners/IQuindleLobbyAuthenticationHandler.h"
#include "backend/listeners/IQuindlePartyEventHandler.h"
#include "backend/lobby/party/PartyEvents.h"
#include "backend/query/GQLModelsHelper.h"
#include "engine/core/Application.h"
#include "tests/backend/lobby/LobbyFixture.h"

using namespace Harlo::Quindle;
using namespace Harlo::Quindle::Lobby;
using nlohmann::json;
using State = Harlo::Quindle::Lobby::Core::LobbyClientState;

namespace {

// A numbered event of the tests: records the order in which its numbers were handled.
struct TickEvent : BaseQuindleLobbyEvent {
    // The name has to match the "n" that PushTicks writes, since that is how an incoming event
    // finds this type.
    TickEvent() : BaseQuindleLobbyEvent("test_tick") {}
    // Stays at -1 if the payload did not fill it, which no test pushes as a value.
    int i = -1;
    // Static because the client creates the events from the registered type and the tests never
    // see the instances. It is cleared in SetUp, as it would otherwise carry over from test to
    // test.
    static inline std::vector<int> handled;
    void Handle() override { handled.push_back(i); }
    QUINDLE_FIELDS(TickEvent, i)
};

// The backend answers a "call" by sending back its endpoint and its body. The body returns as JSON
// text, so a test has to parse it before comparing.
struct Reply : BaseQuindleLobbyResponse {
    std::optional<std::string> ep;
    std::optional<std::string> body;
    QUINDLE_FIELDS_DERIVED(Reply, BaseQuindleLobbyResponse, ep, body)
};

struct Body {
    std::string item;
    int count = 0;
    QUINDLE_FIELDS(Body, item, count)
};

// Reads just the id of a query's rows, which is enough to tell which row came back.
struct Row {
    std::string id;
    QUINDLE_FIELDS(Row, id)
};

// Counts the callbacks the tests check, so that a repeated announcement shows up as well as one
// that never came. The others are left empty.
struct AuthListener : IQuindleLobbyAuthenticationHandler, IQuindlePartyEventHandler {
    int authenticated = 0, relogins = 0, joined = 0;
    void OnQuindleLobbyAuthenticated(const BaseQuindleLobbyResponse&) override { ++authenticated; }
    void OnQuindleLobbyAuthenticationFailed(QuindleResponseStatus) override {}
    void OnQuindleReloginRequested() override { ++relogins; }
    void OnPartyInviteDeclined(const PartyInviteDeclinedLobbyEvent&) override {}
    void OnPartyInviteReceived(const PartyInviteReceivedLobbyEvent&) override {}
    void OnPartyMemberJoined(const PartyMemberJoinedLobbyEvent&) override { ++joined; }
    void OnPartyMemberLeft(const PartyMemberLeftLobbyEvent&) override {}
    void OnPartyInviteAccepted(const AcceptPartyInviteLobbyResponse&) override {}
};

class LobbyClientTest : public Testing::LobbyFixture {
protected:
    // Does not connect, since several tests first script the "auth" reply or prepare the session
    // and the party. Each test calls ConnectAndAuthenticate or Connect itself.
    void SetUp() override {
        LobbyFixture::SetUp();
        Utils::ListenerUtils::Register(&listener);
        TickEvent::handled.clear();
        QuindleLobbyClient::RegisterQuindleEvent<TickEvent>();
    }
    // The listener is a member of the fixture, so it has to leave the global registry before it is
    // destroyed.
    void TearDown() override { Utils::ListenerUtils::Unregister(&listener); }

    // Pushes one test_tick per value as numbered events; the reply lists the numbers given in
    // "seqs". Events named in `skip` get a number but are not delivered at first, which makes a
    // gap: values 10, 11, 12 with skip {1} become numbers 0, 1, 2, of which the client is sent 0
    // and 2.
    json PushTicks(const std::vector<int>& values, const std::vector<int>& skip = {}) {
        json events = json::array();
        for (int v : values) events.push_back({{"n", "test_tick"}, {"d", {{"i", v}}}});
        return backend->Post("/__test/lobby/events", {{"id", AccountId()}, {"events", events}, {"skip", skip}});
    }

    AuthListener listener;
};

}  // namespace

TEST_F(LobbyClientTest, ConnectWithForceSendsAuthWithTheCredentialsAndResolvesOnceAuthenticated) {
    Lobby::Session::QuindleSession::Set("ruvan", "ruvan_scout");  // not connected: only kept
    ConnectAndAuthenticate();
    const auto auth = ReceivedPayloads("auth");
    // Exactly one "auth" was sent, so neither the forced connect nor the session attribute caused
    // a second one.
    ASSERT_EQ(auth.size(), 1u);
    EXPECT_EQ(auth[0], json({{"id", AccountId()},
                             {"auth_key", account["auth"]},
                             {"session", json::array({{{"name", "ruvan"}, {"value", "ruvan_scout"}}})}}));
    // The attribute set before connecting travelled inside "auth", so it is not sent again on its
    // own.
    EXPECT_EQ(ReceivedNames({"session_set"}).size(), 0u);
    EXPECT_EQ(listener.authenticated, 1);
    ASSERT_TRUE(QuindleLobbyClient::LastAuthResponse.has_value());
    EXPECT_TRUE(log.Contains("Quindle: Lobby: Client: Authenticated: QuindleAuth(is_in_match=False"));
    // The credentials never reach the log.
    const std::string key = account["auth"];
    for (const auto& line : log.Sink().Lines()) EXPECT_EQ(line.text.find(key), std::string::npos) << line.text;
    // Already authenticated and connected: resolved at once.
    EXPECT_TRUE(lobby->Connect(false).IsResolved());
}

TEST_F(LobbyClientTest, AFullAuthenticationRebuildsThePartyFromTheReply) {
    const json other = Register();
    // The party exists on the backend before the client connects, so the client starts out knowing
    // nothing of it.
    backend->Post("/__test/lobby/party", {{"members", {AccountId(), other["id"]}}, {"leader", other["id"]}});
    // An invite from before the authentication, which must be gone after it because the stores are
    // rebuilt and not merged.
    QuindlePartyStore::AddInvite({std::string("stale-invite"), {}});
    ConnectAndAuthenticate();
    EXPECT_TRUE(QuindlePartyStore::GetAllInvites().empty());
    EXPECT_EQ(QuindlePartyStore::PartySize(), 2);
    EXPECT_EQ(QuindlePartyStore::PartyLeaderId(), other["public_id"].get<std::string>());
    EXPECT_TRUE(QuindlePartyStore::IsMemberInParty(PublicId()));
    EXPECT_TRUE(QuindlePartyStore::IsMemberInParty(other["public_id"]));
    // Each member taken from the reply is announced as a join, the player included, which makes
    // two.
    EXPECT_EQ(listener.joined, 2);
}

TEST_F(LobbyClientTest, AnAuthReplyAfterTheTimeOutIsIgnored) {
    // "hold" keeps the reply back until the release below, unlike "withhold", where the tests
    // never get one.
    Script("auth", json::array({{{"mode", "hold"}}}));
    auto connected = lobby->Connect(true);
    ASSERT_TRUE(Until([&] { return ReceivedNames({"auth"}).size() == 1; }));
    // Just over the 8 s that an attempt waits. The promise is rejected at that point, but the
    // client goes on trying by itself.
    Advance(8.2);
    EXPECT_TRUE(connected.IsRejected());
    // A count of 1 shows that the late reply really was sent, so the log line below is about that
    // reply.
    EXPECT_EQ(backend->Post("/__test/lobby/release", {{"event", "auth"}})["count"], 1);
    ASSERT_TRUE(Until([&] { return log.Contains("Quindle: Lobby: Client: Ignoring timed-out auth response"); }));
    // The retry (a full authentication again) is what authenticates.
    ASSERT_TRUE(Until([&] { return lobby->State() == State::Authenticated; }));
    // The second attempt is again "auth" and not "reauth", because no authentication has succeeded
    // yet that could be resumed.
    EXPECT_EQ(ReceivedNames({"auth", "reauth"}), (std::vector<std::string>{"auth", "auth"}));
    // One callback, from the retry: the late reply must not announce an authentication.
    EXPECT_EQ(listener.authenticated, 1);
}

TEST_F(LobbyClientTest, ADropLeadsToReauthAndQueuedRequestsSurvive) {
    ConnectAndAuthenticate();
    DropSocket();
    // A dropped connection goes straight back to Connecting; Disconnected is the state of a client
    // that is not trying to reconnect.
    EXPECT_EQ(lobby->State(), State::Connecting);
    // Made without a connection: the request waits in the queue instead of failing, and goes out
    // once the client is authenticated again.
    auto call = lobby->Call<Reply>("while_down", Body{"gem", 2});
    ASSERT_TRUE(Until([&] { return !call.IsPending(); }));
    ASSERT_TRUE(call.IsResolved()) << Engine::ErrorMessage(call.GetError());
    EXPECT_EQ(call.Value().ep, "while_down");
    // The order matters as much as the names: "call" has to come after "reauth", as the queue is
    // held back until then.
    EXPECT_EQ(ReceivedNames({"auth", "reauth", "call"}), (std::vector<std::string>{"auth", "reauth", "call"}));
    EXPECT_EQ(json::parse(*call.Value().body), json({{"item", "gem"}, {"count", 2}}));
}

TEST_F(LobbyClientTest, FourReauthTimeOutsAndAFifthFailureEscalateToAuth) {
    ConnectAndAuthenticate();
    // Five withheld replies, one for each "reauth" expected below. The "auth" that follows is not
    // scripted and gets a normal answer.
    Script("reauth", json::array({{{"mode", "withhold"}}, {{"mode", "withhold"}}, {{"mode", "withhold"}},
                                  {{"mode", "withhold"}}, {{"mode", "withhold"}}}));
    DropSocket();
    // The limit of 40 s is wall-clock time, while the time-outs run on game time. Frames of 0.25 s
    // get through the long waits in a fifth of the frames that the default 0.05 s would need.
    ASSERT_TRUE(Until([&] { return ReceivedNames({"auth"}).size() == 2; }, 0.25, 40.0));
    EXPECT_EQ(ReceivedNames({"auth", "reauth"}),
              (std::vector<std::string>{"auth", "reauth", "reauth", "reauth", "reauth", "reauth", "auth"}));
    ASSERT_TRUE(Until([&] { return lobby->State() == State::Authenticated; }));
}

TEST_F(LobbyClientTest, AnAuthStatusOtherThanZeroEmptiesTheSessionAndAsksForARelogin) {
    // An answer with a non-zero status is a refusal, not a lost reply: it is not retried and ends
    // the session.
    Script("auth", json::array({{{"mode", "reply"}, {"reply", {{"status", 500}}}}}));
    auto connected = lobby->Connect(true);
    ASSERT_TRUE(Until([&] { return listener.relogins == 1; }));
    EXPECT_FALSE(Quindle::Client()->IsAuthenticated());
    EXPECT_EQ(lobby->State(), State::Disconnected);
    EXPECT_TRUE(log.Contains("Quindle: Lobby: Client: Need to relogin to quindle"));
    // Gives a retry the time to show up. The count below must stay at the one refused "auth".
    Advance(0.5);
    EXPECT_EQ(ReceivedNames({"auth", "reauth"}).size(), 1u);
    // Without a session, a new connection fails at once.
    EXPECT_THROW(lobby->Connect(true), QuindleLobbyException);
}

TEST_F(LobbyClientTest, ANeverAcknowledgedCallGoesOutSixTimesThenFails) {
    ConnectAndAuthenticate();
    json steps = json::array();
    // One withheld reply for each of the six attempts, so that none of them is answered.
    for (int i = 0; i < 6; ++i) steps.push_back({{"mode", "withhold"}});
    Script("call", steps);
    auto call = lobby->Call("never_answered");
    ASSERT_TRUE(Until([&] { return ReceivedNames({"call"}).size() == 1; }));
    // 7.5 s stay just below the 8 s time-out, so a second copy here would mean that the client
    // resends too early.
    Advance(7.5, 0.25);
    EXPECT_EQ(ReceivedNames({"call"}).size(), 1u);  // 8 s of game time per attempt
    // Six attempts of 8 s make 48 s of game time. Some 40 s of them are left here, about 160
    // frames of 0.25 s.
    ASSERT_TRUE(Until([&] { return !call.IsPending(); }, 0.25, 40.0));
    ASSERT_TRUE(call.IsRejected());
    EXPECT_EQ(Engine::ErrorMessage(call.GetError()), "Aborting due to too many attempts");
    // Giving up must not send a seventh copy.
    EXPECT_EQ(ReceivedNames({"call"}).size(), 6u);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Quindle: Lobby: Client: Aborting request RequestHandler(call)"));
    EXPECT_TRUE(log.Contains("Quindle: Lobby: Client: Timeout waiting for 'call' - CallRequest(never_answered), waited for 8 seconds."));
}

// A request the backend applies on every copy it receives allows one attempt: its reply lost,
// it fails without a second copy.
struct OnceOnlyRequest : QuindleLobbyRequestOf<OnceOnlyRequest, BaseQuindleLobbyResponse> {
    // The event name under which the backend receives the request, and which the test below
    // withholds and counts.
    OnceOnlyRequest() : QuindleLobbyRequestOf("once_only") {}
    // Lowers the limit for this type alone; the unanswered "call" in the test above goes out six
    // times.
    int MaxAttempts() const override { return 1; }
    QUINDLE_NO_FIELDS(OnceOnlyRequest)
};

TEST_F(LobbyClientTest, ARequestAllowingOneAttemptFailsAfterItsFirstTimeOut) {
    ConnectAndAuthenticate();
    // The backend receives the request but its reply never arrives, so the client cannot tell
    // whether it was applied.
    backend->Post("/__test/ack", {{"event", "once_only"}, {"mode", "withhold"}});
    auto once = lobby->SendRequest(std::make_shared<OnceOnlyRequest>());
    ASSERT_TRUE(Until([&] { return !once.IsPending(); }, 0.25, 40.0));
    ASSERT_TRUE(once.IsRejected());
    EXPECT_EQ(Engine::ErrorMessage(once.GetError()), "Aborting due to too many attempts");
    // Longer than another 8 s time-out, so a second copy would have been sent by now if one were
    // coming.
    Advance(10, 0.25);
    EXPECT_EQ(ReceivedNames({"once_only"}).size(), 1u);
}

TEST_F(LobbyClientTest, AReply101ReauthenticatesAndSendsAgain) {
    ConnectAndAuthenticate();
    // Only the first "call" is answered with 101. The copy sent after the reauthentication gets
    // the normal reply, so the caller sees a success and nothing of the detour.
    Script("call", json::array({{{"mode", "reply"}, {"reply", {{"status", 101}}}}}));
    auto call = lobby->Call<Reply>("needs_reauth");
    ASSERT_TRUE(Until([&] { return !call.IsPending(); }));
    ASSERT_TRUE(call.IsResolved());
    EXPECT_EQ(call.Value().status, QuindleResponseStatus::STATUS_SUCCESS);
    EXPECT_EQ(ReceivedNames({"auth", "reauth", "call"}), (std::vector<std::string>{"auth", "call", "reauth", "call"}));
    EXPECT_TRUE(log.Contains("Quindle: Lobby: Client: Lobby asked for reauthentication"));
}

TEST_F(LobbyClientTest, ALateReplyIsDroppedAndTheLaterAttemptsReplyIsUsed) {
    ConnectAndAuthenticate();
    // Holds the replies to the first two copies. The first copy has timed out by the time the
    // second goes out, so on release one reply is late and the other is current.
    Script("call", json::array({{{"mode", "hold"}}, {{"mode", "hold"}}}));
    auto call = lobby->Call<Reply>("slow");
    ASSERT_TRUE(Until([&] { return ReceivedNames({"call"}).size() == 2; }, 0.25));
    // A time-out of one attempt does not settle the promise while attempts are left.
    EXPECT_TRUE(call.IsPending());
    EXPECT_EQ(backend->Post("/__test/lobby/release", {{"event", "call"}})["count"], 2);
    ASSERT_TRUE(Until([&] { return !call.IsPending(); }));
    ASSERT_TRUE(call.IsResolved());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "Quindle: Lobby: Client: Giving up late response for CallRequest"));
    // The reply to the second copy settled the request, so there is no third.
    EXPECT_EQ(ReceivedNames({"call"}).size(), 2u);
}

TEST_F(LobbyClientTest, RequestsWaitingInOneFrameGoOutNewestFirst) {
    ConnectAndAuthenticate();
    // Both calls are made before a frame is stepped, so they wait in the queue together. The queue
    // sends the latest first, and callers must not rely on the order in which they made their
    // calls.
    auto first = lobby->Call<Reply>("first");
    auto second = lobby->Call<Reply>("second");
    ASSERT_TRUE(Until([&] { return !first.IsPending() && !second.IsPending(); }));
    const auto calls = ReceivedPayloads("call");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0]["ep"], "second");
    EXPECT_EQ(calls[1]["ep"], "first");
    // A call without a body still sends the field, as null.
    EXPECT_TRUE(calls[0]["body"].is_null());
}

TEST_F(LobbyClientTest, EnvelopesZeroTwoOneAreHandledInOrderWithGetEventsAndAcksBetween) {
    ConnectAndAuthenticate();
    // Empties the backend's record, so that the checks below see only the traffic caused by the
    // pushed events.
    backend->Post("/__test/clear");
    PushTicks({10, 11, 12}, {1});
    ASSERT_TRUE(Until([&] { return TickEvent::handled.size() == 3; }));
    // Number 2 arrives before number 1 but is kept back until the missing one has been fetched, so
    // the values come out in order.
    EXPECT_EQ(TickEvent::handled, (std::vector<int>{10, 11, 12}));
    const auto getEvents = ReceivedPayloads("get_events");
    ASSERT_GE(getEvents.size(), 1u);
    // "seq" is the number after the highest one received, here 2 + 1 = 3, and "ids" lists the gaps
    // below it.
    EXPECT_EQ(getEvents[0], json({{"seq", 3}, {"ids", {1}}}));
    // The poll acknowledges the last one.
    std::vector<int> acks;
    // ReceivedPayloads returns the whole record each time, so the list is rebuilt in every round.
    // The last acknowledgement comes only with the next poll, which is why this has to wait.
    ASSERT_TRUE(Until([&] {
        acks.clear();
        for (const auto& a : ReceivedPayloads("ack_seq")) acks.push_back(a["seq"]);
        return acks.size() >= 3;
    }));
    EXPECT_EQ(acks, (std::vector<int>{0, 1, 2}));
    const auto names = ReceivedNames({"get_events", "ack_seq"});
    EXPECT_EQ(names[0], "ack_seq");  // 0 acknowledged before the gap is asked for
    EXPECT_EQ(names[1], "get_events");
    EXPECT_EQ(QuindleLobbyClient::EventQueue().LastHandledEventSequence, 2);
}

TEST_F(LobbyClientTest, AFriendEventForAnUnlistedIdIsLoggedAndDroppedAndTheNextEventIsHandled) {
    ConnectAndAuthenticate();
    // The four events get the numbers 0 to 3. The two in the middle name a friend who is not in
    // the list and fail in their handlers, between two ticks that must both get through.
    json events = json::array();
    events.push_back({{"n", "test_tick"}, {"d", {{"i", 1}}}});
    events.push_back({{"n", "friend_removed"}, {"d", {{"id", "stranger"}}}});
    events.push_back({{"n", "friend_invite_accepted"}, {"d", {{"account", {{"public_id", "stranger"}, {"name", "S"}}}}}});
    events.push_back({{"n", "test_tick"}, {"d", {{"i", 2}}}});
    backend->Post("/__test/lobby/events", {{"id", AccountId()}, {"events", events}});
    ASSERT_TRUE(Until([&] { return TickEvent::handled.size() == 2; }));
    EXPECT_EQ(TickEvent::handled, (std::vector<int>{1, 2}));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "friend_removed failed: No such friend: stranger"));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "friend_invite_accepted failed: No such friend: stranger"));
    // Number 3 is the last tick: a failed event still counts as handled, otherwise the queue would
    // stop at number 1.
    EXPECT_EQ(QuindleLobbyClient::EventQueue().LastHandledEventSequence, 3);
}

TEST_F(LobbyClientTest, AnIdleClientPollsEveryFiveSeconds) {
    ConnectAndAuthenticate();
    // One handled event, number 0, gives the polls a known position: each then asks from "seq" 1
    // with no gaps.
    PushTicks({1});
    ASSERT_TRUE(Until([&] { return TickEvent::handled.size() == 1; }));
    backend->Post("/__test/clear");
    Advance(10.0);
    // The test clock runs ahead of the real socket, so a poll already sent may not have reached
    // the backend when the 10 s are over.
    ASSERT_TRUE(Until([&] { return ReceivedPayloads("get_events").size() >= 2; }, 0.05, 5.0));
    const auto polls = ReceivedPayloads("get_events");
    ASSERT_LE(polls.size(), 3u);  // 10 s hold two polls, or three when one falls at the start
    for (const auto& p : polls) EXPECT_EQ(p, json({{"seq", 1}, {"ids", json::array()}}));
    // Only the first poll had something to acknowledge.
    EXPECT_LE(ReceivedPayloads("ack_seq").size(), 1u);
}

TEST_F(LobbyClientTest, EventsPushedWhileDisconnectedArriveAfterTheReconnectThroughThePoll) {
    ConnectAndAuthenticate();
    PushTicks({0});
    ASSERT_TRUE(Until([&] { return TickEvent::handled.size() == 1; }));
    // DropSocket returns only when the client has noticed the loss, so the next events are pushed
    // while it is really offline.
    DropSocket("destroy");
    PushTicks({1, 2});
    ASSERT_TRUE(Until([&] { return TickEvent::handled.size() == 3; }));
    // The backend numbers events on while the client is away, so 1 and 2 follow 0 without a gap or
    // a repeat.
    EXPECT_EQ(TickEvent::handled, (std::vector<int>{0, 1, 2}));
    // It must be a "reauth": a full authentication would start the numbers at zero again.
    EXPECT_EQ(ReceivedNames({"auth", "reauth"}), (std::vector<std::string>{"auth", "reauth"}));
}

TEST_F(LobbyClientTest, QueriesGoOverTheLobbyOnTheClient) {
    ConnectAndAuthenticate();
    // Two ways to the same "gql" request: through the shared helper, which takes the lobby when
    // running as a client, and directly on the lobby client.
    auto rows = Ruvo::InMatch::Managers::GQLModelsHelper::GQL<Row>(
        "from ruvans_data where is_enabled == True",
        Ruvo::InMatch::Managers::GQLModelsHelper::FetchType::ClientAndDedicatedServer);
    auto typed = lobby->GQL<Row>("one from ruvans_data");
    ASSERT_TRUE(Until([&] { return !rows.IsPending() && !typed.IsPending(); }));
    ASSERT_TRUE(rows.IsResolved()) << Engine::ErrorMessage(rows.GetError());
    EXPECT_EQ(rows.Value().count, 2);
    EXPECT_EQ(rows.Value().First().id, "ruvan_scout");
    ASSERT_TRUE(typed.IsResolved());
    // The "one" form still returns a result set, with a single row in it.
    EXPECT_EQ(typed.Value().count, 1);
    // Newest first.
    EXPECT_EQ(ReceivedPayloads("gql"),
              (std::vector<json>{json({{"q", "one from ruvans_data"}}), json({{"q", "from ruvans_data where is_enabled == True"}})}));
}

// Mended: a full authentication dropped the queued requests without settling them, so a chain
// waiting on one hung for good. They are now rejected with a reason.
TEST_F(LobbyClientTest, AFullAuthenticationRejectsTheQueuedRequests) {
    ConnectAndAuthenticate();
    // Keeps the call unanswered, so that it is still pending when the second authentication
    // starts.
    Script("call", json::array({{{"mode", "withhold"}}}));
    auto call = lobby->Call("pending_across_auth");
    // The call has to be on its way first, so that the test covers a request already sent and
    // waiting for its reply.
    ASSERT_TRUE(Until([&] { return ReceivedNames({"call"}).size() == 1; }));
    // Forces a full authentication although the client is connected and authenticated.
    auto again = lobby->Connect(true);
    ASSERT_TRUE(Until([&] { return !call.IsPending(); }));
    ASSERT_TRUE(call.IsRejected());
    EXPECT_EQ(Engine::ErrorMessage(call.GetError()), "Quindle: Lobby: Client: request dropped by a full authentication");
    EXPECT_TRUE(again.IsResolved());  // it was authenticated when asked
    ASSERT_TRUE(Until([&] { return ReceivedNames({"auth"}).size() == 2 && lobby->State() == State::Authenticated; }));
    // Mended too: closing the socket to reopen it no longer turns the forced connect into a
    // re-authentication.
    EXPECT_EQ(ReceivedNames({"auth", "reauth"}), (std::vector<std::string>{"auth", "auth"}));
}

// A reset that a relogin follows leaves the promise alone (the application reset recovers).
TEST_F(LobbyClientTest, AReply102AsksForAReloginAndLeavesTheRequestPending) {
    ConnectAndAuthenticate();
    // Status 102 goes further than 101: the session itself is given up, and the client does not
    // authenticate again by itself.
    Script("call", json::array({{{"mode", "reply"}, {"reply", {{"status", 102}}}}}));
    auto call = lobby->Call("relogin_please");
    ASSERT_TRUE(Until([&] { return listener.relogins == 1; }));
    // Time for a late rejection to show up; the promise must still be pending after it.
    Advance(1.0);
    EXPECT_TRUE(call.IsPending());
    EXPECT_EQ(lobby->State(), State::Disconnected);
    // The queue is emptied even though the caller's promise stays open, so the request will not be
    // sent again.
    EXPECT_EQ(lobby->PendingRequestCount(), 0u);
    EXPECT_FALSE(Quindle::Client()->IsAuthenticated());
}

// Mended: a re-authentication whose socket dropped before its reply waited out its whole
// time-out before the next one; the drop now ends it, so the reconnection authenticates at once.
TEST_F(LobbyClientTest, AReauthLostToADropIsRetriedAtTheNextConnection) {
    ConnectAndAuthenticate();
    // Only the first "reauth" goes unanswered; the one after the second drop gets a normal reply.
    Script("reauth", json::array({{{"mode", "withhold"}}}));
    DropSocket();
    ASSERT_TRUE(Until([&] { return ReceivedNames({"reauth"}).size() == 1; }));
    // Connected means that the socket is up but the client is not authenticated, so the second
    // drop hits an open attempt.
    EXPECT_EQ(lobby->State(), State::Connected);
    DropSocket();
    // Taken from the game clock, because the client's time-outs run on it and not on real time.
    const double dropped = Engine::Time::GameTime();
    ASSERT_TRUE(Until([&] { return lobby->State() == State::Authenticated; }));
    EXPECT_LT(Engine::Time::GameTime() - dropped, 4.0);
    EXPECT_EQ(ReceivedNames({"auth", "reauth"}), (std::vector<std::string>{"auth", "reauth", "reauth"}));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "Quindle: Lobby: Client: connection lost during reauth"));
}

TEST_F(LobbyClientTest, NumbersStartAtZeroAgainAfterAFullAuthenticationAndGoOnAfterAReauth) {
    ConnectAndAuthenticate();
    // The backend numbers from 0 after the first authentication, so the two events get 0 and 1.
    EXPECT_EQ(PushTicks({1, 2})["seqs"], json({0, 1}));
    ASSERT_TRUE(Until([&] { return TickEvent::handled.size() == 2; }));
    DropSocket();
    ASSERT_TRUE(Until([&] { return lobby->State() == State::Authenticated; }));
    // A reauthentication keeps the count going: the next number is 2.
    EXPECT_EQ(PushTicks({3})["seqs"], json({2}));
    ASSERT_TRUE(Until([&] { return TickEvent::handled.size() == 3; }));
    lobby->Connect(true);
    // The state alone could not tell the second authentication from the first, so the number of
    // "auth" events is checked too.
    ASSERT_TRUE(Until([&] { return ReceivedNames({"auth"}).size() == 2 && lobby->State() == State::Authenticated; }));
    EXPECT_EQ(PushTicks({4})["seqs"], json({0}));
    ASSERT_TRUE(Until([&] { return TickEvent::handled.size() == 4; }));
    EXPECT_EQ(TickEvent::handled, (std::vector<int>{1, 2, 3, 4}));
    // The client's last number has gone from 2 back to 0, in step with the backend's new count.
    EXPECT_EQ(QuindleLobbyClient::EventQueue().LastHandledEventSequence, 0);
}

TEST_F(LobbyClientTest, TheFacadeLogsInThenAuthenticatesTheRealLobbyAndDisconnectsIt) {
    // The fixture's SetUp has filled in a session by hand. It is dropped here so that the one used
    // below comes from the login.
    Quindle::Client()->Disconnect();  // a fresh start: no session yet
    DeviceIdLoginAdapter adapter;
    auto login = Quindle::Connect<Harlo::Quindle::Core::LoginResponse>(backend->HttpUrl(), adapter);
    ASSERT_TRUE(Until([&] { return !login.IsPending(); }));
    ASSERT_TRUE(login.IsResolved()) << Engine::ErrorMessage(login.GetError());
    // Checked without another wait: the login promise settles only after the lobby has
    // authenticated too.
    EXPECT_EQ(lobby->State(), State::Authenticated);
    // Compared with the session made by the login, not with the fixture's own account.
    EXPECT_EQ(ReceivedPayloads("auth")[0]["id"], *Quindle::Client()->Session().AccountId);
    Quindle::Disconnect();
    // The state changes within the call, while the socket takes some frames to close, hence the
    // separate wait below.
    EXPECT_EQ(lobby->State(), State::Disconnected);
    ASSERT_TRUE(Until([&] { return !lobby->IsConnected(); }));
    Advance(1.0);
    EXPECT_EQ(lobby->State(), State::Disconnected);  // stays down until the next Connect
}

TEST_F(LobbyClientTest, ResumingAfterALongPausePollsAtOnce) {
    ConnectAndAuthenticate();
    Advance(0.5);
    Engine::Application::RaisePause(true);
    // Moves the clock without stepping a frame, so no poll can happen in between. 20 s are well
    // over the 5 s between polls, so one is due on resuming.
    rt.clock.Advance(20.0);  // 20 s pass without a frame
    const size_t waiting = lobby->Connection()->PendingAckCount();
    Engine::Application::RaisePause(false);
    // Read before any frame is stepped: the one additional pending acknowledgement can only come
    // from the resume call itself.
    EXPECT_EQ(lobby->Connection()->PendingAckCount(), waiting + 1);  // "get_events" went out in the call
    ASSERT_TRUE(Until([&] { return !ReceivedPayloads("get_events").empty(); }));
}
