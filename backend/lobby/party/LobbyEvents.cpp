// Handling of the party, friend and mail events.
#include "backend/Quindle.h"
#include "backend/listeners/IMailboxListener.h"
#include "backend/listeners/IQuindleFriendEventHandler.h"
#include "backend/listeners/IQuindlePartyEventHandler.h"
#include "backend/lobby/messages/MailboxMessages.h"
#include "backend/lobby/friends/QuindleFriends.h"
#include "backend/lobby/party/FriendEvents.h"
#include "backend/lobby/party/PartyEvents.h"
#include "backend/lobby/party/QuindlePartyStore.h"
#include "backend/utils/ListenerUtils.h"
#include "engine/core/Log.h"

namespace Harlo::Quindle::Lobby {

using Engine::Log;
using Utils::ListenerUtils;

using Friends::QuindleFriends;

// Drops a join for an id that is already stored, so neither the store nor the listeners see the
// same member join twice.
void PartyMemberJoinedLobbyEvent::Handle() {
    const std::string id = member.public_id.value_or("");
    if (QuindlePartyStore::IsMemberInParty(id)) {
        Log::Error("Player already in party, but got 'joined message' for " + id);
        return;
    }
    // The flag covers a party that starts with this join: the local player is stored first, which
    // keeps the list in join order. From an empty store, a join by B leaves [self, B], size 2,
    // with self as leader.
    if (set_as_leader) {
        PartyMemberData self;
        if (auto* client = Quindle::Client()) {
            self.public_id = client->Session().PublicId;
            self.name = client->Session().Name;
        }
        QuindlePartyStore::SetPartyLeader(self.public_id);
        QuindlePartyStore::AddMember(self);
    }
    QuindlePartyStore::AddMember(member);
    ListenerUtils::ExecuteListener<IQuindlePartyEventHandler>(
        [this](IQuindlePartyEventHandler& h) { h.OnPartyMemberJoined(*this); });
}

// Copies the leaver's data into MemberData before the removal, because the listeners get the event
// when the store no longer holds that entry.
void PartyMemberLeftLobbyEvent::Handle() {
    const std::string id = member_id.value_or("");
    if (!QuindlePartyStore::IsMemberInParty(id)) {
        Log::Error("Member is not in a party, but got left party message: " + id);
        return;
    }
    if (!QuindlePartyStore::TryGetMemberData(id, MemberData)) {
        Log::Error("Couldn't get party, but got left party message: " + id);
        return;
    }
    // The size is read before the removal, so 2 means a single member would remain, and that does
    // not count as a party: members and leader are both cleared. With 3, one entry goes and two
    // stay.
    if (QuindlePartyStore::PartySize() == 2) {
        QuindlePartyStore::ClearParty();
    } else {
        QuindlePartyStore::RemoveMember(id);
        // RemoveMember has already cleared the leader id if the leaver held it. Without
        // new_leader_id a leader who stays keeps the role.
        if (new_leader_id) QuindlePartyStore::SetPartyLeader(new_leader_id);
    }
    ListenerUtils::ExecuteListener<IQuindlePartyEventHandler>(
        [this](IQuindlePartyEventHandler& h) { h.OnPartyMemberLeft(*this); });
}

void PartyInviteReceivedLobbyEvent::Handle() {
    const std::string inviter = inviter_data.public_id.value_or("");
    // An invite shows that the inviter is connected, so a friend still listed as Offline is moved
    // to Idle. Going through Handle tells the friend listeners too, before the party listeners
    // hear of the invite.
    if (QuindleFriends::HasFriend(inviter) && QuindleFriends::GetItem(inviter).status == FriendStatus::Offline) {
        FriendStatusChangedEvent online(FriendStatus::Idle, inviter);
        online.Handle();
    }
    QuindlePartyStore::AddInvite({invite_id, inviter_data});
    ListenerUtils::ExecuteListener<IQuindlePartyEventHandler>(
        [this](IQuindlePartyEventHandler& h) { h.OnPartyInviteReceived(*this); });
}

// Only passes the event on; the party store is not touched.
void PartyInviteDeclinedLobbyEvent::Handle() {
    ListenerUtils::ExecuteListener<IQuindlePartyEventHandler>(
        [this](IQuindlePartyEventHandler& h) { h.OnPartyInviteDeclined(*this); });
}

// An unknown id is logged and tells nobody. A repeated status is not filtered out: listeners are
// then called with a previous value equal to the new one.
void FriendStatusChangedEvent::Handle() {
    const std::string friendId = id.value_or("");
    if (!QuindleFriends::HasFriend(friendId)) {
        Log::Info("No such friend " + friendId);
        return;
    }
    // Must be read before SetStatus, or listeners could not compare the old status with the new
    // one.
    const FriendStatus previous = QuindleFriends::GetItem(friendId).status;
    QuindleFriends::SetStatus(friendId, status);
    ListenerUtils::ExecuteListener<IQuindleFriendEventHandler>(
        [&](IQuindleFriendEventHandler& h) { h.OnFriendStatusChanged(*this, previous); });
}

// The event has no status field of its own, so the new friend is entered as Idle.
void FriendInviteAcceptedEvent::Handle() {
    QuindleFriends::SetInviteAccepted(account.public_id.value_or(""), FriendStatus::Idle);
    ListenerUtils::ExecuteListener<IQuindleFriendEventHandler>(
        [this](IQuindleFriendEventHandler& h) { h.OnFriendInviteAccepted(*this); });
}

// The sender enters the friend list at once, marked as an incoming invite and shown as Offline.
void FriendInviteReceivedEvent::Handle() {
    QuindleFriends::RegisterOrUpdateFriend(account, FriendStatus::Offline, FriendshipType::IncomingInvite);
    ListenerUtils::ExecuteListener<IQuindleFriendEventHandler>(
        [this](IQuindleFriendEventHandler& h) { h.OnFriendInviteReceived(*this); });
}

void FriendRemovedEvent::Handle() {
    const std::string friendId = id.value_or("");
    // Taken by value before the removal, so listeners can still see who was removed.
    const FriendItem item = QuindleFriends::GetItem(friendId);
    QuindleFriends::RemoveFriend(friendId);
    ListenerUtils::ExecuteListener<IQuindleFriendEventHandler>(
        [&](IQuindleFriendEventHandler& h) { h.OnFriendRemoved(*this, item); });
}

// Nothing is stored here. Absent fields reach the listeners as empty strings, so they need no
// check for missing values.
void Mailbox::LobbyMailboxMailReceivedEvent::Handle() {
    ListenerUtils::ExecuteListener<IMailboxListener>([this](IMailboxListener& h) {
        h.OnMailReceived(mailbox.value_or(""), id.value_or(""), metadata.value_or(""));
    });
}

}  // namespace Harlo::Quindle::Lobby
