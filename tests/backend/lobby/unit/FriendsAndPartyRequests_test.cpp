// The friend list and the party and friend requests' reply handling.
#include <gtest/gtest.h>

#include "backend/Quindle.h"
#include "backend/listeners/IQuindleFriendEventHandler.h"
#include "backend/listeners/IQuindlePartyEventHandler.h"
#include "backend/lobby/friends/FriendRequests.h"
#include "backend/lobby/friends/QuindleFriends.h"
#include "backend/lobby/party/FriendEvents.h"
#include "backend/lobby/party/PartyRequests.h"
#include "backend/lobby/party/QuindlePartyStore.h"
#include "backend/utils/ListenerUtils.h"
#include "engine/core/Base64.h"
#include "engine/core/Log.h"

using namespace Harlo::Quindle;
using namespace Harlo::Quindle::Lobby;
using Harlo::Quindle::Friends::QuindleFriends;

namespace {

// Checks how friend and party requests act on their replies, with no server involved: the reply
// tests build a response by hand, pass it to the request's OnResponse, then read the friend list
// or the party store. Both stores are reached through static calls, so the fixture clears them
// when a test ends. The listener writes the calls it records as short text with enum values as
// numbers, so one vector comparison checks which calls came and in what order. The last test goes
// the other way and checks the bodies that Serialize produces.
struct Listener : IQuindleFriendEventHandler, IQuindlePartyEventHandler {
    std::vector<std::string> calls;
    void OnFriendInviteReceived(const FriendInviteReceivedEvent&) override {}
    void OnFriendInviteAccepted(const FriendInviteAcceptedEvent&) override {}
    void OnFriendStatusChanged(const FriendStatusChangedEvent& e, FriendStatus previous) override {
        calls.push_back("status " + e.id.value_or("") + " " + std::to_string(int(previous)) + "->" +
                        std::to_string(int(e.status)));
    }
    void OnFriendRemoved(const FriendRemovedEvent&, const FriendItem&) override {}
    void OnFriendsListReceived(const std::vector<FriendItem>& items) override {
        calls.push_back("list " + std::to_string(items.size()));
    }
    void OnFriendInviteSent(const DirectFriendInviteLobbyResponse& r) override {
        calls.push_back("sent " + std::to_string(int(r.status)));
    }
    void OnPartyInviteDeclined(const PartyInviteDeclinedLobbyEvent&) override {}
    void OnPartyInviteReceived(const PartyInviteReceivedLobbyEvent&) override {}
    void OnPartyMemberJoined(const PartyMemberJoinedLobbyEvent&) override {}
    void OnPartyMemberLeft(const PartyMemberLeftLobbyEvent&) override {}
    void OnPartyInviteAccepted(const AcceptPartyInviteLobbyResponse& r) override {
        calls.push_back("accepted " + r.leader_id.value_or(""));
    }
};

class FriendsTest : public ::testing::Test {
protected:
    // Init must come before the session is touched, because Client() is used to set the local
    // player's id. That id, "me", is what the party tests compare with the leader's id.
    FriendsTest() {
        Quindle::ResetForNewRuntime();
        Quindle::Init("http://127.0.0.1:1");
        Quindle::Client()->Session().PublicId = "me";
        QuindleFriends::ResetData();
        _changed = QuindleFriends::FriendsListChanged().Add([this] { ++changes; });
        Utils::ListenerUtils::Register(&listener);
    }
    // The listener is a member of the fixture, so it is unregistered before it is destroyed. Doing
    // this first also keeps the clearing calls below from reaching it. The change callback holds
    // this fixture's pointer and has to go for the same reason.
    ~FriendsTest() override {
        Utils::ListenerUtils::Unregister(&listener);
        QuindleFriends::FriendsListChanged().Remove(_changed);
        QuindleFriends::ResetData();
        QuindlePartyStore::ClearParty();
        QuindlePartyStore::ClearInvites();
        Quindle::ResetForNewRuntime();
    }
    // Builds the expected item with the same "name-" + id account that Add stores, so whole items
    // can be compared.
    static FriendItem Item(const std::string& id, FriendshipType type, FriendStatus status) {
        return {{id, "name-" + id}, type, status};
    }
    static void Add(const std::string& id, FriendshipType type, FriendStatus status) {
        QuindleFriends::RegisterOrUpdateFriend({id, "name-" + id}, status, type);
    }
    Engine::ScopedLogCapture log;
    Listener listener;
    // Counts raises of FriendsListChanged, apart from the listener calls: a reply can change the
    // list without any listener being told.
    int changes = 0;

private:
    Engine::CallbackId _changed = 0;
};

}  // namespace

TEST_F(FriendsTest, ListRepliesUpdateItemsAndOnlyTheWholeListTellsListReceived) {
    Add("a", FriendshipType::Accepted, FriendStatus::Offline);
    changes = 0;
    struct Case {
        // No value asks for the whole list; a vector asks for just the named friends.
        std::optional<std::vector<std::string>> ids;
        std::optional<std::vector<FriendItem>> friends;
        QuindleResponseStatus status;
        std::vector<std::string> calls;
        int changes;
    };
    // The cases share one friend list, so their order matters: the first moves "a" from Offline
    // (0) to Away (3), and the second needs that stored 3 to show that an equal status is not
    // reported.
    const std::vector<Case> cases = {
        // Offline -> Away reports the previous status.
        {std::vector<std::string>{"a"}, std::vector<FriendItem>{Item("a", FriendshipType::Accepted, FriendStatus::Away)},
         QuindleResponseStatus::STATUS_SUCCESS, {"status a 0->3"}, 1},
        // The same status again: the list changes, no status listener.
        {std::vector<std::string>{"a"}, std::vector<FriendItem>{Item("a", FriendshipType::Accepted, FriendStatus::Away)},
         QuindleResponseStatus::STATUS_SUCCESS, {}, 1},
        // The whole list, even empty, is told.
        {std::nullopt, std::vector<FriendItem>{}, QuindleResponseStatus::STATUS_SUCCESS, {"list 0"}, 0},
        // A refused reply changes nothing.
        {std::nullopt, std::vector<FriendItem>{Item("b", FriendshipType::Accepted, FriendStatus::Idle)},
         QuindleResponseStatus::STATUS_GENERAL_ERROR, {}, 0},
        // No friends at all: only the log line, whatever the status.
        {std::nullopt, std::nullopt, QuindleResponseStatus::STATUS_SUCCESS, {}, 0},
    };
    // Calls and changes are cleared for each case, while the friend list and the captured log
    // carry over.
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        listener.calls.clear();
        changes = 0;
        FriendListRequest request(c.ids);
        FriendListLobbyResponse reply;
        reply.status = c.status;
        reply.friends = c.friends;
        request.OnResponse(reply);
        EXPECT_EQ(listener.calls, c.calls) << "case " << i;
        EXPECT_EQ(changes, c.changes) << "case " << i;
    }
    EXPECT_TRUE(log.Contains("Quindle: Lobby: Friends: Got empty friends"));
    // "b" came in the refused reply alone, so finding it here would mean that a failed reply was
    // applied.
    EXPECT_FALSE(QuindleFriends::HasFriend("b"));
}

TEST_F(FriendsTest, InvitationsAcceptancesAndRemovalsMoveItemsBetweenTypes) {
    DirectFriendInviteRequest invite("x");
    DirectFriendInviteLobbyResponse inviteReply;
    // With auto_accept the friend skips the pending stage: "x" is stored as Accepted at once, and
    // as Offline since this reply sets no friend status.
    inviteReply.auto_accept = true;
    inviteReply.account = {std::string("x"), std::string("Ex")};
    invite.OnResponse(inviteReply);
    EXPECT_EQ(QuindleFriends::GetItem("x").type, FriendshipType::Accepted);
    EXPECT_EQ(QuindleFriends::GetItem("x").status, FriendStatus::Offline);

    DirectFriendInviteRequest refused("y");
    DirectFriendInviteLobbyResponse refusedReply;
    refusedReply.status = QuindleResponseStatus::STATUS_NOT_FOUND;
    refused.OnResponse(refusedReply);
    EXPECT_FALSE(QuindleFriends::HasFriend("y"));
    // The listener hears of both replies, the refused one too, and tells them apart by status: 0
    // is the default left in the first reply, 404 is STATUS_NOT_FOUND.
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"sent 0", "sent 404"}));

    // Accepting an incoming invitation keeps the stored account and takes the reply's status.
    Add("z", FriendshipType::IncomingInvite, FriendStatus::Offline);
    AcceptDirectFriendInviteRequest accept("z");
    AcceptFriendInviteLobbyResponse acceptReply;
    acceptReply.inviter = {std::string("z"), std::string("other name")};
    acceptReply.friend_status = FriendStatus::InMatch;
    accept.OnResponse(acceptReply);
    // The whole item is compared, so the name counts as well: it must still be "name-z" from Add,
    // not "other name" from the reply.
    EXPECT_EQ(QuindleFriends::GetItem("z"), Item("z", FriendshipType::Accepted, FriendStatus::InMatch));

    RemoveFriendRequest remove("z");
    RemoveFriendResponse removeReply;
    remove.OnResponse(removeReply);
    EXPECT_FALSE(QuindleFriends::HasFriend("z"));
    // A second removal throws instead of being ignored, so callers must know the friend is there.
    // The catch is written out to compare the message; FAIL() ends the test if nothing is thrown.
    try {
        QuindleFriends::RemoveFriend("z");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Friend not found: z");
    }
    // One accepted friend is left, "x": "y" was never added and "z" has been removed.
    EXPECT_EQ(QuindleFriends::GetAllFriendItemsOfType({FriendshipType::Accepted}).size(), 1u);
}

TEST_F(FriendsTest, PartyInviteNotConnectedTurnsAnOnlineFriendOffline) {
    Add("on", FriendshipType::Accepted, FriendStatus::Idle);
    Add("off", FriendshipType::Accepted, FriendStatus::Offline);
    // The same reply meets three situations: "on" goes from Idle (1) to Offline (0) and is
    // reported, "off" is already Offline and "stranger" is not in the list, so neither adds a
    // call.
    for (const char* id : {"on", "off", "stranger"}) {
        InviteToPartyRequest request(id);
        InviteToPartyLobbyResponse reply;
        reply.status = QuindleResponseStatus::STATUS_TARGET_NOT_CONNECTED;
        request.OnResponse(reply);
    }
    InviteToPartyRequest other("on");
    InviteToPartyLobbyResponse notAllowed;
    notAllowed.status = QuindleResponseStatus::STATUS_NOT_ALLOWED;
    other.OnResponse(notAllowed);
    EXPECT_EQ(QuindleFriends::GetItem("on").status, FriendStatus::Offline);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"status on 1->0"}));
}

TEST_F(FriendsTest, AcceptRepliesAlwaysRemoveTheInviteAndOnlySuccessJoins) {
    QuindlePartyStore::AddInvite({std::string("i1"), {std::string("boss"), std::string("Boss"), std::nullopt}});
    QuindlePartyStore::AddInvite({std::string("i2"), {std::string("boss2"), std::string("Boss2"), std::nullopt}});
    // The refused reply still uses up its invite: two were stored, one is left, and no party is
    // made.
    AcceptPartyInviteRequest full("i1");
    AcceptPartyInviteLobbyResponse fullReply;
    fullReply.status = QuindleResponseStatus::STATUS_NOT_ALLOWED;
    full.OnResponse(fullReply);
    EXPECT_EQ(QuindlePartyStore::GetAllInvites().size(), 1u);
    EXPECT_FALSE(QuindlePartyStore::IsInParty());

    AcceptPartyInviteRequest ok("i2");
    AcceptPartyInviteLobbyResponse okReply;
    okReply.members = std::vector<PartyMemberData>{{std::string("boss2"), std::string("Boss2"), std::nullopt},
                                                   {std::string("me"), std::string("Me"), std::nullopt}};
    // The local player is "me" and the leader "boss2", so the party has two members and
    // IsLocalPlayerLeader() is false.
    okReply.leader_id = "boss2";
    ok.OnResponse(okReply);
    EXPECT_TRUE(QuindlePartyStore::GetAllInvites().empty());
    EXPECT_EQ(QuindlePartyStore::PartySize(), 2);
    EXPECT_FALSE(QuindlePartyStore::IsLocalPlayerLeader());
    // One entry for two replies: the refused one for "i1" was not passed on to the listener.
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"accepted boss2"}));

    LeavePartyRequest leave;
    LeavePartyLobbyResponse leaveReply;
    // Even an error reply to a leave request clears the local party, so the player is not held in
    // it.
    leaveReply.status = QuindleResponseStatus::STATUS_GENERAL_ERROR;
    leave.OnResponse(leaveReply);
    EXPECT_FALSE(QuindlePartyStore::IsInParty());
}

TEST_F(FriendsTest, RequestBodiesCarryTheirFieldsOnly) {
    // Serialize returns the JSON body as Base64 text. Comparing the whole parsed object also
    // catches extra fields, such as a request name.
    auto body = [](const auto& request) {
        return nlohmann::json::parse(*Engine::Base64::Decode(request.Serialize()));
    };
    // Missing ids are written as null, not left out.
    EXPECT_EQ(body(FriendListRequest()), nlohmann::json::parse(R"({"ids":null})"));
    EXPECT_EQ(body(FriendListRequest(std::vector<std::string>{"a"}))["ids"][0], "a");
    EXPECT_EQ(body(InviteToPartyRequest("f")), nlohmann::json::parse(R"({"recipient_id":"f"})"));
    EXPECT_EQ(body(LeavePartyRequest()), nlohmann::json::object());
    EXPECT_EQ(body(DeclinePartyInviteRequest("i")), nlohmann::json::parse(R"({"invite_id":"i"})"));
    // The wire name of an item's account is "friend".
    const std::string text = R"({"friend":{"public_id":"p","name":"P"},"type":2,"status":3})";
    // The quotes make the serialized text look like a JSON string, and Deserialize has to accept
    // that form with Auto. In the text, type 2 reads back as IncomingInvite and status 3 as Away.
    auto item = Utils::SocketIOUtils::Deserialize<FriendItem>("\"" + Utils::SocketIOUtils::Serialize(text) + "\"",
                                                              Utils::DataTrimType::Auto);
    EXPECT_EQ(item, (FriendItem{{std::string("p"), std::string("P")}, FriendshipType::IncomingInvite, FriendStatus::Away}));
}
