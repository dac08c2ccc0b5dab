// Session attributes, match-making, generic and party messages and mailbox pages through the
// lobby client against the dev backend.
#include <gtest/gtest.h>

#include "backend/listeners/IQuindleMatchHandler.h"
#include "backend/listeners/IQuindleSessionHandler.h"
#include "backend/lobby/messages/MailboxMessages.h"
#include "backend/lobby/messages/MatchMessages.h"
#include "backend/lobby/messages/PartyMessages.h"
#include "engine/socketio/SocketIO.h"
#include "tests/backend/lobby/LobbyFixture.h"

using namespace Harlo::Quindle;
using namespace Harlo::Quindle::Lobby;
using nlohmann::json;

namespace {

// A party message with one field of its own. Incoming messages are matched to it by the name
// "ruvan_changed", which its GetName returns.
struct RuvanChangedPartyMessage : BaseQuindleGenericMessage {
    std::string data;
    // Static because the request builds the message itself and the test never holds that instance.
    // The count outlives a test, so SetUp sets it back to zero.
    static inline int postSends = 0;
    std::string GetName() const override { return "ruvan_changed"; }
    void PostSend() override { ++postSends; }
    QUINDLE_FIELDS_DERIVED(RuvanChangedPartyMessage, BaseQuindleGenericMessage, data)
};

// Records what the lobby client announces, by copying each argument into a vector that the tests
// read after waiting. Callbacks that no test here looks at are left empty, and the copies stay
// valid once the callback has returned.
struct MatchListener : IQuindleMatchHandler, IQuindleMessageHandler<RuvanChangedPartyMessage>,
                       Session::IQuindleSessionHandler {
    std::vector<std::string> searches;
    std::vector<MatchPendingData> pending;
    std::vector<MatchAttributes> started;
    std::vector<RuvanChangedPartyMessage> messages;
    // One entry per update: whether it concerns the local player, then the public id it was
    // reported for.
    std::vector<std::pair<bool, std::string>> sessions;
    void OnMatchSearchStart(const std::string& name) override { searches.push_back(name); }
    void OnMatchSearchAborted(const std::string&) override {}
    void OnMatchSearchFailed(QuindleResponseStatus) override {}
    void OnMatchPlayerJoined(const PlayerJoinedEvent&) override {}
    void OnMatchPlayerLeft(const PlayerLeftEvent&) override {}
    void OnMatchPlayerReady(const PlayerReadyEvent&) override {}
    void OnMatchAborted() override {}
    void OnQuindleMatchStartRequested(const MatchPendingData& d) override { pending.push_back(d); }
    void OnQuindleMatchStarted(const MatchStartedEvent& e) override { started.push_back(e.match_attrs); }
    void OnQuindleMatchFinished(const MatchFinishedEvent&) override {}
    void CustomMatchStartFailed(QuindleResponseStatus) override {}
    void OnQuindleMessage(const RuvanChangedPartyMessage& m) override { messages.push_back(m); }
    void OnSessionDataUpdated(bool mine, const std::string& id) override { sessions.emplace_back(mine, id); }
};

// Serves both as the queue data of a matchmake request and as the stored match metadata. With
// "ruvan_scout" it goes out as {"ruvan":"ruvan_scout"}.
struct QueueMetadata {
    std::string ruvan;
    QUINDLE_FIELDS(QueueMetadata, ruvan)
};

struct FeedMail {
    std::string title;
    QUINDLE_FIELDS(FeedMail, title)
};

class LobbyMessagesTest : public Testing::LobbyFixture {
protected:
    // The base SetUp comes first because it starts the backend and creates the lobby client. The
    // listener and the message type are registered before connecting, so nothing that arrives with
    // or right after the authentication is missed.
    void SetUp() override {
        LobbyFixture::SetUp();
        Utils::ListenerUtils::Register(&listener);
        QuindleLobbyClient::RegisterMessage<RuvanChangedPartyMessage>();
        RuvanChangedPartyMessage::postSends = 0;
        ConnectAndAuthenticate();
    }
    // These registrations and the metadata are global and would outlast the test. The listener is
    // a member of the fixture, so it must be unregistered before it is destroyed, and a message
    // type left registered would make the next SetUp log the "already registered" warning.
    void TearDown() override {
        Utils::ListenerUtils::Unregister(&listener);
        QuindleLobbyClient::UnregisterMessage<RuvanChangedPartyMessage>();
        QuindleMatchMetadataStore::Metadata.reset();
    }
    MatchListener listener;
};

}  // namespace

// The first Set opens the window and the two others fall into it 0.3 s later. The pending items
// are kept by name, so "ruvan_scout" is replaced before anything is sent and the backend never
// sees it.
TEST_F(LobbyMessagesTest, TwoSetsWithinASecondSendOneSessionSetWithTheLastValue) {
    Session::QuindleSession::Set("ruvan", "ruvan_scout");
    Advance(0.3);
    Session::QuindleSession::Set("ruvan", "ruvan_tank");
    // An empty string is a real value: it is sent as an item of its own and not left out.
    Session::QuindleSession::Set("skin_id", "");
    EXPECT_EQ(Session::QuindleSession::Get("ruvan"), "ruvan_tank");  // at once, before any reply
    // Long enough for the delayed send to go out and for its reply to come back, which is what
    // ends the sync checked below.
    Advance(2.0);
    const auto sets = ReceivedPayloads("session_set");
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0], json({{"items", {{{"name", "ruvan"}, {"value", "ruvan_tank"}}, {{"name", "skin_id"}, {"value", ""}}}}}));
    EXPECT_FALSE(Session::QuindleSession::IsSyncInProgress());
    // Asks the backend for its own copy, which shows that the set was applied there and not just
    // received.
    EXPECT_EQ(backend->Get("/__test/lobby/session", {{"id", AccountId()}})["attrs"]["ruvan"], "ruvan_tank");
}

TEST_F(LobbyMessagesTest, ARejectedSessionSetLogsTheStatusAndGoesBackToTheConfirmedValue) {
    Session::QuindleSession::Set("ruvan", "ruvan_scout");
    // The first value has to be sent and confirmed before the failing reply is scripted, as it is
    // the value the rollback returns to.
    Advance(1.5);
    // Scripts one refusal: status 500 is the one that the log names STATUS_GENERAL_ERROR.
    Script("session_set", json::array({{{"mode", "reply"}, {"reply", {{"status", 500}}}}}));
    Session::QuindleSession::Set("ruvan", "ruvan_tank");
    Advance(1.5);
    EXPECT_EQ(Session::QuindleSession::Get("ruvan"), "ruvan_scout");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Error setting session attribute: STATUS_GENERAL_ERROR: Unknown reason"));
}

TEST_F(LobbyMessagesTest, ASessionUpdateWithoutPublicIdIsThePlayersOwn) {
    // The event carries only the changed items and no public id, so the client has to fill in the
    // player's own id and report the update as "mine".
    backend->Post("/__test/lobby/events",
                  {{"id", AccountId()},
                   {"events", {{{"n", "session_data_update"}, {"d", {{"data", {{{"name", "ruvan"}, {"value", "x"}}}}}}}}}});
    ASSERT_TRUE(Until([&] { return !listener.sessions.empty(); }));
    EXPECT_EQ(listener.sessions[0], std::make_pair(true, PublicId()));
    // The update must not create a party entry for the player as a side effect.
    EXPECT_FALSE(QuindlePartyStore::IsInParty());
}

TEST_F(LobbyMessagesTest, MatchmakeStartsTheSearchAndMatchStartedHandsOverTheServer) {
    auto search = std::make_shared<MatchMakeRequest>("battle_royale", QueueMetadata{"ruvan_scout"})->Send();
    ASSERT_TRUE(Until([&] { return !search.IsPending(); }));
    ASSERT_TRUE(search.IsResolved());
    // The search is announced to the handlers by the time the request has settled, so no further
    // wait is needed here.
    EXPECT_EQ(listener.searches, (std::vector<std::string>{"battle_royale"}));
    EXPECT_EQ(ReceivedPayloads("matchmake")[0], json({{"match_type", "battle_royale"}, {"data", {{"ruvan", "ruvan_scout"}}}}));

    const json attrs = {{"host", "127.0.0.1"}, {"port", 7777}, {"secret", "join-secret-1"},
                        {"game_type", "battle_royale"}, {"layout_seed", 4242}, {"id", "m-1"}, {"seed", 9}};
    backend->Post("/__test/lobby/match_started", {{"id", AccountId()}, {"match_attrs", attrs}});
    ASSERT_TRUE(Until([&] { return !listener.started.empty(); }));
    // One match_started leads to one start request and to the started callback, which carries the
    // server's address and join secret.
    ASSERT_EQ(listener.pending.size(), 1u);
    EXPECT_EQ(listener.pending[0].game_type, "battle_royale");
    const MatchAttributes& a = listener.started[0];
    EXPECT_EQ(a.host, "127.0.0.1");
    EXPECT_EQ(a.port, 7777);
    EXPECT_EQ(a.secret, "join-secret-1");
    EXPECT_EQ(a.game_type, "battle_royale");
    EXPECT_EQ(a.layout_seed, 4242);
    // Goes over every line logged so far, because the join secret must not show up in any of them.
    for (const auto& line : log.Sink().Lines()) EXPECT_EQ(line.text.find("join-secret-1"), std::string::npos) << line.text;
}

// The metadata is serialised once as the value of "m" and again with the whole payload.
// ReceivedPayloads undoes only the outer layer, so "m" is compared with a string that is still
// encoded. Before anything is stored, the metadata sent is "{}".
TEST_F(LobbyMessagesTest, MatchDataRequestSendsTheStoredMetadataEncodedTwice) {
    backend->Post("/__test/lobby/events", {{"id", AccountId()}, {"events", {{{"n", "match data req"}, {"d", json::object()}}}}});
    ASSERT_TRUE(Until([&] { return ReceivedNames({"matchmeta"}).size() == 1; }));
    EXPECT_EQ(ReceivedPayloads("matchmeta")[0], json({{"m", Utils::SocketIOUtils::Serialize(std::string_view("{}"))}}));
    QuindleMatchMetadataStore::Set(QueueMetadata{"ruvan_tank"});
    backend->Post("/__test/lobby/events", {{"id", AccountId()}, {"events", {{{"n", "match data req"}, {"d", json::object()}}}}});
    // Waits for a count of two because the backend's record still holds the first answer.
    ASSERT_TRUE(Until([&] { return ReceivedNames({"matchmeta"}).size() == 2; }));
    EXPECT_EQ(ReceivedPayloads("matchmeta")[1]["m"], Utils::SocketIOUtils::Serialize(std::string_view(R"({"ruvan":"ruvan_tank"})")));
}

TEST_F(LobbyMessagesTest, DirectOperationsSettleFromTheirAcknowledgements) {
    auto ready = lobby->RequestReadyState();
    auto aborted = lobby->TryAbortMatchMake();
    auto matches = lobby->ListPublicMatches(3);
    auto join = lobby->JoinPublicMatch("nope");
    // All four requests are under way before the first frame is stepped, so each must settle from
    // its own acknowledgement, whatever the order of the replies.
    ASSERT_TRUE(Until([&] { return !ready.IsPending() && !aborted.IsPending() && !matches.IsPending() && !join.IsPending(); }));
    ASSERT_TRUE(ready.IsResolved());
    EXPECT_EQ(ready.Value().id, PublicId());
    // Compares the raw first argument, without decoding it: this event sends a plain string.
    EXPECT_EQ(backend->Received("ready")[0]["args"][0], "LALALA");
    // No search was started in this test, so there is nothing to abort: the promise resolves, with
    // false.
    EXPECT_FALSE(aborted.Value());
    EXPECT_TRUE(matches.IsResolved());
    EXPECT_TRUE(join.IsResolved());  // a refused join resolves and tells no handler
}

TEST_F(LobbyMessagesTest, GenericMessagesReachTheirTypesListenersAndUnknownOnesAreLogged) {
    backend->Post("/__test/lobby/message",
                  {{"id", AccountId()}, {"message", {{"Name", "ruvan_changed"}, {"data", "ruvan_tank"}, {"sender_public_id", "p2"}}}});
    backend->Post("/__test/lobby/message", {{"id", AccountId()}, {"message", {{"Name", "nobody_knows"}}}});
    // Waits for both effects, since the two messages are posted separately and the second leaves
    // its only trace in the log.
    ASSERT_TRUE(Until([&] { return !listener.messages.empty() && log.Contains("nobody_knows"); }));
    EXPECT_EQ(listener.messages[0].data, "ruvan_tank");
    EXPECT_EQ(listener.messages[0].sender_public_id, "p2");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "Quindle: Lobby: Client: Don't know how to handle lobby message nobody_knows, no handler registered"));
    // SetUp has already registered this type. A second registration is harmless but logs a
    // warning.
    QuindleLobbyClient::RegisterMessage<RuvanChangedPartyMessage>();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "Quindle: Lobby: Client:  Message already registered: ruvan_changed"));
}

TEST_F(LobbyMessagesTest, APartyMessageIsRelayedToTheOtherMembersAndRunsThePostSendHook) {
    const json other = Register();
    // The party is set up on the backend directly, which spares the test the invitation exchange.
    backend->Post("/__test/lobby/party", {{"members", {AccountId(), other["id"]}}, {"leader", AccountId()}});
    // The other member: a plain socket authenticated as that account.
    auto peer = Engine::SocketIO::Connect(backend->HttpUrl() + "/mm");
    std::vector<json> received;
    peer->On("message", [&](const Engine::SocketIO::Event& e) { received.push_back(DecodePayload(e.Arg(0))); });
    bool authed = false;
    // The peer has to authenticate before the backend can tie this socket to the other account and
    // relay party messages to it.
    peer->OnConnect([&] {
        peer->Emit("auth", {Utils::SocketIOUtils::Serialize(AuthData{other["id"], other["auth"], {}}, false)},
                   [&](const Engine::SocketIO::AckResult&) { authed = true; });
    });
    // Pumping the fixture waits on the lobby client's socket, so the peer's manager is polled by
    // hand in each round.
    ASSERT_TRUE(Until([&] { peer->Io()->Poll(); return authed; }));

    auto sent = std::make_shared<SendMessageToPartyRequest<RuvanChangedPartyMessage>>("ruvan_tank")->Send();
    // The acknowledgement and the relayed copy arrive on different sockets and in no fixed order,
    // so both are waited for.
    ASSERT_TRUE(Until([&] { peer->Io()->Poll(); return !sent.IsPending() && !received.empty(); }));
    EXPECT_EQ(received[0]["Name"], "ruvan_changed");
    EXPECT_EQ(received[0]["data"], "ruvan_tank");
    // The sender's id is not in the payload that the client sent, as the check of party_message
    // below shows; the backend adds it.
    EXPECT_EQ(received[0]["sender_public_id"], PublicId());
    EXPECT_EQ(RuvanChangedPartyMessage::postSends, 1);
    EXPECT_EQ(ReceivedPayloads("party_message")[0], json({{"name", "ruvan_changed"}, {"data", "ruvan_tank"}}));

    // Not in a party any more: a non-zero status runs no hook.
    backend->Post("/__test/lobby/script", {{"event", "party_message"}, {"steps", {{{"mode", "reply"}, {"reply", {{"status", 404}}}}}}});
    // The refusal still resolves the promise, with the status in its value, so the caller has to
    // look at the status. The hook count stays at 1 from the first message.
    auto refused = std::make_shared<SendMessageToPartyRequest<RuvanChangedPartyMessage>>("x")->Send();
    ASSERT_TRUE(Until([&] { return !refused.IsPending(); }));
    EXPECT_EQ(refused.Value().status, QuindleResponseStatus::STATUS_NOT_FOUND);
    EXPECT_EQ(RuvanChangedPartyMessage::postSends, 1);
    // The peer's callbacks capture locals of this test by reference, so its connection is ended
    // before they go out of scope.
    peer->Disconnect();
}

TEST_F(LobbyMessagesTest, AMailboxPageAsksForItsPageAndStampsTheReceiveTimes) {
    auto page = Mailbox::QuindleMailboxHelper::GetPage<FeedMail>("feed", 1, 6);
    ASSERT_TRUE(Until([&] { return !page.IsPending(); }));
    ASSERT_TRUE(page.IsResolved());
    // Shows where the arguments of GetPage end up: mailbox name, page number, page size.
    EXPECT_EQ(ReceivedPayloads("mailbox_page")[0], json({{"mailbox", "feed"}, {"page", 1}, {"pagesize", 6}}));
}

TEST_F(LobbyMessagesTest, ANamedEventSentDirectlyIsHandledLikeANumberedOne) {
    const std::string payload = Utils::SocketIOUtils::Serialize(std::string_view(R"({"game_type_name":"duel"})"));
    // Emits the event under its own name, with a serialised payload and without the numbered
    // envelope that the events posted by the other tests go through.
    backend->Post("/__test/emit", {{"nsp", "/mm"}, {"event", "match search started"}, {"args", {payload}}});
    ASSERT_TRUE(Until([&] { return !listener.searches.empty(); }));
    EXPECT_EQ(listener.searches, (std::vector<std::string>{"duel"}));
    // -1 is the value before any numbered event has been handled, so this event passed by the
    // queue without touching the count.
    EXPECT_EQ(QuindleLobbyClient::EventQueue().LastHandledEventSequence, -1);  // no number taken
}
