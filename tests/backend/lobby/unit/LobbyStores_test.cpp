// The event sequence queue, the session attribute container, the party store with its events,
// the friend events over a friends list, and the request payloads.
#include <gtest/gtest.h>

#include "backend/Quindle.h"
#include "backend/listeners/IQuindleFriendEventHandler.h"
#include "backend/listeners/IQuindlePartyEventHandler.h"
#include "backend/lobby/CallRequest.h"
#include "backend/lobby/SequencedEventQueue.h"
#include "backend/lobby/messages/MailboxMessages.h"
#include "backend/lobby/messages/MatchMessages.h"
#include "backend/lobby/friends/FriendRequests.h"
#include "backend/lobby/friends/QuindleFriends.h"
#include "backend/lobby/party/FriendEvents.h"
#include "backend/lobby/party/PartyEvents.h"
#include "backend/lobby/party/QuindlePartyStore.h"
#include "backend/lobby/session/QuindleSession.h"
#include "backend/utils/ListenerUtils.h"
#include "engine/core/Base64.h"
#include "engine/core/Log.h"

using namespace Harlo::Quindle;
using namespace Harlo::Quindle::Lobby;
using nlohmann::json;

namespace {

// Runs the lobby's client-side state in memory, without a server. The first tests drive the event
// queue, the session attribute container and single requests directly. The party tests fill lobby
// events by hand and call Handle(), which updates the party store or friend list and then tells
// the registered recorder; its list of texts shows the order of those calls. The stores are
// reached through static calls, so the fixture resets them around the tests. Queue envelopes share
// one body and name, as their sequence number is what matters here.
Harlo::Quindle::Lobby::Core::SequencedEvent Envelope(int s) { return {std::string("e30="), s, std::string("x")}; }

json Payload(const std::string& base64) { return json::parse(*Engine::Base64::Decode(base64)); }

}  // namespace

TEST(SequencedEventQueue, KeepsEnvelopesInOrderWithoutDuplicatesAndListsTheGaps) {
    Engine::ScopedLogCapture log;
    SequencedEventQueue q;
    // The second 2 is discarded, which leaves 0, 2 and 5.
    for (int s : {0, 2, 5, 2}) q.Enqueue(Envelope(s));
    EXPECT_EQ(q.Count(), 3);
    EXPECT_TRUE(log.Contains("Quindle: Lobby: EventSeq:  Discarding duplicate event sequence: 2: x"));
    // Nothing has been handled yet, so 0 is the number awaited, and it is at the front.
    EXPECT_FALSE(q.IsMissingNext());
    // The gaps are listed up to the highest number received: between 0 and 5 the numbers 1, 3 and
    // 4 are absent.
    EXPECT_EQ(q.FindMissingSequences(), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(q.PopNext().s, 0);
    // The handled number is recorded by a call of its own after the pop. From here 1 is awaited,
    // but the lowest envelope held is 2, so the next one is missing and NextSequence() gives 2,
    // not 1.
    q.SetLastHandledSequence(0);
    EXPECT_TRUE(q.IsMissingNext());
    EXPECT_EQ(q.NextSequence(), 2);
    q.Enqueue(Envelope(0));
    EXPECT_TRUE(log.Contains("Quindle: Lobby: EventSeq: Ignoring event which was already handled, sequence: 0: x"));
    // Handling 2 drops what is at or below it; numbers outside the window are refused.
    q.SetLastHandledSequence(2);
    EXPECT_EQ(q.Count(), 1);
    // The last handled number is 2 and the highest received is 5, so 1 would go backwards and 6
    // would claim an event that never came.
    EXPECT_THROW(q.SetLastHandledSequence(1), std::logic_error);
    EXPECT_THROW(q.SetLastHandledSequence(6), std::logic_error);
    q.Reset();
    EXPECT_EQ(q.LastHandledEventSequence, -1);
    EXPECT_EQ(q.LastReceivedEventSequence, -1);
    EXPECT_EQ(q.Count(), 0);
    // After a reset, a first envelope numbered 7 asks for 0 to 6.
    q.Enqueue(Envelope(7));
    EXPECT_TRUE(q.IsMissingNext());
    EXPECT_EQ(q.FindMissingSequences(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    // Popping an empty queue throws, so a caller has to check Count() first.
    EXPECT_THROW(SequencedEventQueue().PopNext(), std::logic_error);
}

TEST(SessionDataContainer, ReadsTransactionThenStagedThenConfirmed) {
    Session::SessionDataContainer c;
    // SetForce writes the confirmed value directly, with no transaction; it is the "old" that
    // comes back after Abort() below.
    c.SetForce("ruvan", "old");
    c.Set("ruvan", "new");
    EXPECT_EQ(c.Get("ruvan"), "new");
    // Returns the pending changes and moves them to the staged layer in one step. The transaction
    // is then empty, yet Get still finds "new" because staged values come before confirmed ones.
    const auto staged = c.GetPendingTransactionAndStage();
    ASSERT_EQ(staged.size(), 1u);
    EXPECT_FALSE(c.IsTransactionPending());
    EXPECT_EQ(c.Get("ruvan"), "new");
    EXPECT_EQ(c.GetAllAsList(), (std::vector<Session::SessionAttr>{{"ruvan", "new"}}));  // once, staged value
    // Drops the staged "new", so the confirmed "old" shows again.
    c.Abort();
    EXPECT_EQ(c.Get("ruvan"), "old");
    c.Set("ruvan", "newer");
    // The result is not needed here, but the call is: CommitStaged() confirms what is staged, and
    // "newer" is still in the open transaction until this line.
    c.GetPendingTransactionAndStage();
    c.CommitStaged();
    EXPECT_EQ(c.Get("ruvan"), "newer");
    EXPECT_FALSE(c.Get("skin_id").has_value());
    c.ClearAll();
    EXPECT_TRUE(c.GetAllAsList().empty());
}

TEST(LobbyRequests, PayloadsCarryTheFieldsButNeverTheRequestName) {
    struct Body {
        std::optional<std::string> a;
        int b = 1;
        QUINDLE_FIELDS(Body, a, b)
    };
    // Text given as a body is sent as it stands, so "body" holds a JSON string and not a nested
    // object.
    EXPECT_EQ(Payload(Harlo::Quindle::Lobby::Core::CallRequest<>("ep1", std::string(R"({"x":1})")).Serialize()),
              json({{"ep", "ep1"}, {"body", R"({"x":1})"}}));
    // A record's fields as JSON text, a missing text as "" (the HTTP writer).
    EXPECT_EQ(Payload(Harlo::Quindle::Lobby::Core::CallRequest<>("ep2", Body{}).Serialize())["body"], R"({"a":"","b":1})");
    // No body at all is sent as null, unlike a missing text inside a record, which becomes "".
    EXPECT_TRUE(Payload(Harlo::Quindle::Lobby::Core::CallRequest<>("ep3").Serialize())["body"].is_null());
    EXPECT_EQ(Payload(MatchMakeRequest().Serialize()), json({{"match_type", "default"}, {"data", nullptr}}));
    EXPECT_EQ(Payload(SetAsReadyRequest().Serialize()), json::object());
    // The constructor already encodes the metadata, so m is Base64 before Serialize is called.
    EXPECT_EQ(MatchMetadataSetRequest("{}").m, "e30=");
}

TEST(LobbyRequests, AMailboxPageStampsReceiveTimesOnlyOnSuccess) {
    Mailbox::LobbyMailboxPageRequest<json> request("feed");
    Mailbox::LobbyMailboxPageResponse<json> reply;
    reply.items = std::vector<Mailbox::MailboxMailData<json>>(2);
    (*reply.items)[1].seconds_ago = 3600;
    reply.status = QuindleResponseStatus::STATUS_NOT_FOUND;
    request.OnResponse(reply);
    // After a failed reply the receive time still has its default value, so the items were not
    // stamped.
    EXPECT_EQ((*reply.items)[0].receive_time, std::chrono::system_clock::time_point{});
    reply.status = QuindleResponseStatus::STATUS_SUCCESS;
    request.OnResponse(reply);
    // The second item is 3600 seconds old, so the times differ by one hour. The difference is
    // exact, which needs one clock reading shared by the whole page.
    EXPECT_EQ((*reply.items)[0].receive_time - (*reply.items)[1].receive_time, std::chrono::hours(1));
}

TEST(MatchMessages, ACreateReplyThatFailedCannotMakeRoomData) {
    MatchCreatedResponse failed;
    failed.status = QuindleResponseStatus::STATUS_NOT_ALLOWED;
    CustomMatchCreateRequest request("room", "pw");
    // A failed reply makes OnResponse throw, so whoever delivers replies must expect an exception
    // here. The message is compared letter by letter; a change of wording has to be made in both
    // places.
    try {
        request.OnResponse(failed);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Cannot create MatchCreatedData from unsucessful response");
    }
}

namespace {

// Records party and friend calls in one list, so their order relative to each other can be
// checked, as with "status 0->1" before "invite".
struct Recorder : IQuindlePartyEventHandler, IQuindleFriendEventHandler {
    std::vector<std::string> calls;
    void OnPartyInviteDeclined(const PartyInviteDeclinedLobbyEvent&) override { calls.push_back("declined"); }
    void OnPartyInviteReceived(const PartyInviteReceivedLobbyEvent&) override { calls.push_back("invite"); }
    // The id is read without a check, so a joined event has to carry one; Join always sets it.
    void OnPartyMemberJoined(const PartyMemberJoinedLobbyEvent& e) override { calls.push_back("joined " + *e.member.public_id); }
    // The tests set just member_id; MemberData is filled in while the event is handled, which is
    // how the name of a member who has left can still be told.
    void OnPartyMemberLeft(const PartyMemberLeftLobbyEvent& e) override {
        calls.push_back("left " + e.MemberData.name.value_or(""));
    }
    void OnPartyInviteAccepted(const AcceptPartyInviteLobbyResponse&) override {}
    void OnFriendInviteReceived(const FriendInviteReceivedEvent&) override { calls.push_back("friend invite"); }
    void OnFriendInviteAccepted(const FriendInviteAcceptedEvent&) override { calls.push_back("friend accepted"); }
    void OnFriendStatusChanged(const FriendStatusChangedEvent& e, FriendStatus previous) override {
        calls.push_back("status " + std::to_string(int(previous)) + "->" + std::to_string(int(e.status)));
    }
    // The event itself is sent with an id alone, so the removed item is passed beside it to give
    // listeners the name.
    void OnFriendRemoved(const FriendRemovedEvent&, const FriendItem& item) override {
        calls.push_back("removed " + item.friend_.name.value_or(""));
    }
    void OnFriendsListReceived(const std::vector<FriendItem>& items) override {
        calls.push_back("list " + std::to_string(items.size()));
    }
    void OnFriendInviteSent(const DirectFriendInviteLobbyResponse& r) override {
        calls.push_back("sent " + std::to_string(int(r.status)));
    }
};

class PartyStoreTest : public ::testing::Test {
protected:
    PartyStoreTest() {
        Quindle::ResetForNewRuntime();
        Quindle::Init("http://127.0.0.1:1");
        // The party store takes the local player from the session, so both id and name are needed:
        // they appear later as member "me" and in "left Me".
        Quindle::Client()->Session().PublicId = "me";
        Quindle::Client()->Session().Name = "Me";
        Utils::ListenerUtils::Register(&recorder);
        Friends::QuindleFriends::ResetData();
    }
    // The recorder is unregistered before the stores are cleared and before it is destroyed, so no
    // call can reach it late.
    ~PartyStoreTest() override {
        Utils::ListenerUtils::Unregister(&recorder);
        Friends::QuindleFriends::ResetData();
        QuindlePartyStore::ClearParty();
        QuindlePartyStore::ClearInvites();
        Quindle::ResetForNewRuntime();
    }
    static PartyMemberData Member(const std::string& id, std::vector<Session::SessionAttr> session = {}) {
        return {id, "name-" + id, session};
    }
    // Plays the event as if it had arrived from the lobby; leader means that the local player, not
    // the one joining, becomes leader.
    void Join(const std::string& id, bool leader = false) {
        PartyMemberJoinedLobbyEvent e;
        e.member = Member(id);
        e.set_as_leader = leader;
        e.Handle();
    }
    // Without newLeader the event names no successor.
    void Leave(const std::string& id, std::optional<std::string> newLeader = std::nullopt) {
        PartyMemberLeftLobbyEvent e;
        e.member_id = id;
        e.new_leader_id = std::move(newLeader);
        e.Handle();
    }
    Engine::ScopedLogCapture log;
    Recorder recorder;
    static std::vector<FriendItem> FriendItems() { return Friends::QuindleFriends::GetAllFriendItems(); }
};

}  // namespace

TEST_F(PartyStoreTest, AJoinAsLeaderAddsTheLocalPlayerFirstAndARepeatedJoinOnlyLogs) {
    // The party was empty, so this one event makes two members: "me" at index 0, then "p2".
    Join("p2", true);
    EXPECT_EQ(QuindlePartyStore::PartySize(), 2);
    EXPECT_TRUE(QuindlePartyStore::IsLocalPlayerLeader());
    EXPECT_EQ(QuindlePartyStore::GetMembers()[0].public_id, "me");
    Join("p2");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Player already in party, but got 'joined message' for p2"));
    // The repeated join left no second entry: listeners are not told about it.
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"joined p2"}));
}

TEST_F(PartyStoreTest, LeavingAPartyOfTwoClearsItAndALeaderLeavingWithoutSuccessorLeavesNone) {
    Join("p2", true);
    // Removing "p2" would leave the local player alone, which does not count as a party, so the
    // members and the leader are cleared.
    Leave("p2");
    EXPECT_FALSE(QuindlePartyStore::IsInParty());
    EXPECT_FALSE(QuindlePartyStore::PartyLeaderId().has_value());
    Join("p2", true);
    Join("p3");
    // Three members become two, "p2" and "p3", so the party stays. The leader was "me" and no
    // successor is named, so the leader is empty.
    Leave("me");
    EXPECT_EQ(QuindlePartyStore::PartySize(), 2);
    EXPECT_FALSE(QuindlePartyStore::PartyLeaderId().has_value());
    // An unknown id is logged as an error and goes no further; the call list below has no entry
    // for it.
    Leave("nobody");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Member is not in a party, but got left party message: nobody"));
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"joined p2", "left name-p2", "joined p2", "joined p3", "left Me"}));
}

TEST_F(PartyStoreTest, MemberSessionAttributesAreStoredAndUnknownMembersRaise) {
    // Attributes that come with the member data are stored as part of adding the member.
    QuindlePartyStore::AddMember(Member("p2", {{"ruvan", "ruvan_tank"}}));
    EXPECT_EQ(QuindlePartyStore::GetSessionAttribute("p2", "ruvan"), "ruvan_tank");
    EXPECT_TRUE(log.Contains("Setting party member p2 session attr ruvan to ruvan_tank"));
    QuindlePartyStore::SetSessionData("p2", "skin_id", "s1");
    EXPECT_EQ(QuindlePartyStore::GetSessionAttribute("p2", "skin_id"), "s1");
    try {
        // "p9" was never added. Setting an attribute throws in that case and does not create the
        // member.
        QuindlePartyStore::SetSessionData("p9", "ruvan", "x");
        FAIL();
    } catch (const QuindlePartyStoreException& e) {
        EXPECT_STREQ(e.what(), "Quindle party member not found, public_id=p9, couldn't get attr: ruvan");
    }
    // The leader's id counts even without a member entry.
    QuindlePartyStore::SetPartyLeader(std::string("boss"));
    EXPECT_TRUE(QuindlePartyStore::IsMemberOfParty("boss"));
    // The two checks differ: IsMemberOfParty also accepts the leader's id, while IsMemberInParty
    // needs a member entry.
    EXPECT_FALSE(QuindlePartyStore::IsMemberInParty("boss"));
    // A repeated add replaces the entry at the end of the join order.
    QuindlePartyStore::AddMember(Member("p3"));
    // The order was p2, p3; adding p2 again makes it p3, p2, so index 1 is now p2.
    QuindlePartyStore::AddMember(Member("p2"));
    EXPECT_EQ(QuindlePartyStore::GetMembers()[1].public_id, "p2");
    QuindlePartyStore::RemoveInvite("none");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "Requested to remove party invite, but it does not exist"));
}

TEST_F(PartyStoreTest, AnInviteFromAnOfflineFriendFirstShowsThatFriendOnline) {
    Friends::QuindleFriends::RegisterOrUpdateFriend({std::string("p2"), std::string("Two")}, FriendStatus::Offline,
                                                   FriendshipType::Accepted);
    PartyInviteReceivedLobbyEvent invite;
    invite.invite_id = "inv-1";
    invite.inviter_data = Member("p2");
    invite.Handle();
    EXPECT_EQ(FriendItems()[0].status, FriendStatus::Idle);
    ASSERT_EQ(QuindlePartyStore::GetAllInvites().size(), 1u);
    EXPECT_EQ(QuindlePartyStore::GetAllInvites()[0].invite_id, "inv-1");
    // An invite proves that the sender is connected, so the status call, Offline (0) to Idle (1),
    // comes before the invite call.
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"status 0->1", "invite"}));
}

TEST_F(PartyStoreTest, FriendEventsChangeTheListThenTellTheListeners) {
    FriendInviteReceivedEvent received;
    received.account = {std::string("p5"), std::string("Five")};
    received.Handle();
    // The sender is stored as a friend item at once, with Offline as its status; the "0->3"
    // recorded below starts from that.
    EXPECT_EQ(FriendItems()[0].type, FriendshipType::IncomingInvite);
    FriendStatusChangedEvent away(FriendStatus::Away, "p5");
    away.Handle();
    // A status for someone not in the list is logged and reaches no listener.
    FriendStatusChangedEvent unknown(FriendStatus::Idle, "p9");
    unknown.Handle();
    EXPECT_TRUE(log.Contains("No such friend p9"));
    FriendInviteAcceptedEvent accepted;
    accepted.account = {std::string("p5"), std::string("Five")};
    accepted.Handle();
    EXPECT_EQ(FriendItems()[0].type, FriendshipType::Accepted);
    // Accepting sets the status from Away to Idle, but there is no "status 3->1" in the calls:
    // "friend accepted" is the one call for it.
    EXPECT_EQ(FriendItems()[0].status, FriendStatus::Idle);
    FriendRemovedEvent removed;
    removed.id = "p5";
    removed.Handle();
    EXPECT_TRUE(FriendItems().empty());
    // The friend is already gone, so handling the same removal again throws and adds no second
    // "removed" call.
    EXPECT_THROW(removed.Handle(), std::runtime_error);
    EXPECT_EQ(recorder.calls,
              (std::vector<std::string>{"friend invite", "status 0->3", "friend accepted", "removed Five"}));
}
