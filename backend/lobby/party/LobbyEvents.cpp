// Handling of the party, friend and mail events.
#include "backend/Quindle.h"
#include "backend/listeners/IMailboxListener.h"
#include "backend/listeners/IQuindleFriendEventHandler.h"
#include "backend/listeners/IQuindlePartyEventHandler.h"
#include "backend/lobby/messages/MailboxMessages.h"
#include "backend/lobby/party/FriendEvents.h"
#include "backend/lobby/party/PartyEvents.h"
#include "backend/lobby/party/QuindlePartyStore.h"
#include "backend/utils/ListenerUtils.h"
#include "engine/core/Log.h"

namespace Harlo::Quindle::Lobby {

using Engine::Log;
using Utils::ListenerUtils;

namespace {

IQuindleFriendsList& Friends() {
    struct Empty : IQuindleFriendsList {
        bool HasFriend(const std::string&) const override { return false; }
        std::optional<FriendEntry> FindItem(const std::string&) const override { return std::nullopt; }
        void SetStatus(const std::string&, FriendStatus) override {}
        void SetInviteAccepted(const std::string& id, FriendStatus) override {
            throw std::runtime_error("No such friend: " + id);
        }
        void RegisterOrUpdateFriend(const std::string& id, const std::string&, FriendStatus, FriendshipType) override {
            Log::Warning("Quindle: Lobby: Friends: no friends list, friend " + id + " not kept");
        }
        void RemoveFriend(const std::string& id) override { throw std::runtime_error("Friend not found: " + id); }
    };
    static Empty empty;
    return FriendEvents::FriendsList ? *FriendEvents::FriendsList : empty;
}

}  // namespace

void PartyMemberJoinedLobbyEvent::Handle() {
    const std::string id = member.public_id.value_or("");
    if (QuindlePartyStore::IsMemberInParty(id)) {
        Log::Error("Player already in party, but got 'joined message' for " + id);
        return;
    }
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
    if (QuindlePartyStore::PartySize() == 2) {
        QuindlePartyStore::ClearParty();
    } else {
        QuindlePartyStore::RemoveMember(id);
        if (new_leader_id) QuindlePartyStore::SetPartyLeader(new_leader_id);
    }
    ListenerUtils::ExecuteListener<IQuindlePartyEventHandler>(
        [this](IQuindlePartyEventHandler& h) { h.OnPartyMemberLeft(*this); });
}

void PartyInviteReceivedLobbyEvent::Handle() {
    const std::string inviter = inviter_data.public_id.value_or("");
    if (auto item = Friends().FindItem(inviter); item && item->status == FriendStatus::Offline) {
        FriendStatusChangedEvent online(FriendStatus::Idle, inviter);
        online.Handle();
    }
    QuindlePartyStore::AddInvite({invite_id, inviter_data});
    ListenerUtils::ExecuteListener<IQuindlePartyEventHandler>(
        [this](IQuindlePartyEventHandler& h) { h.OnPartyInviteReceived(*this); });
}

void PartyInviteDeclinedLobbyEvent::Handle() {
    ListenerUtils::ExecuteListener<IQuindlePartyEventHandler>(
        [this](IQuindlePartyEventHandler& h) { h.OnPartyInviteDeclined(*this); });
}

void FriendStatusChangedEvent::Handle() {
    const std::string friendId = id.value_or("");
    auto item = Friends().FindItem(friendId);
    if (!item) {
        Log::Info("No such friend " + friendId);
        return;
    }
    const FriendStatus previous = item->status;
    Friends().SetStatus(friendId, status);
    ListenerUtils::ExecuteListener<IQuindleFriendEventHandler>(
        [&](IQuindleFriendEventHandler& h) { h.OnFriendStatusChanged(*this, previous); });
}

void FriendInviteAcceptedEvent::Handle() {
    Friends().SetInviteAccepted(account.public_id.value_or(""), FriendStatus::Idle);
    ListenerUtils::ExecuteListener<IQuindleFriendEventHandler>(
        [this](IQuindleFriendEventHandler& h) { h.OnFriendInviteAccepted(*this); });
}

void FriendInviteReceivedEvent::Handle() {
    Friends().RegisterOrUpdateFriend(account.public_id.value_or(""), account.name.value_or(""), FriendStatus::Offline,
                                     FriendshipType::IncomingInvite);
    ListenerUtils::ExecuteListener<IQuindleFriendEventHandler>(
        [this](IQuindleFriendEventHandler& h) { h.OnFriendInviteReceived(*this); });
}

void FriendRemovedEvent::Handle() {
    const std::string friendId = id.value_or("");
    auto item = Friends().FindItem(friendId);
    if (!item) throw std::runtime_error("No such friend: " + friendId);
    Friends().RemoveFriend(friendId);
    ListenerUtils::ExecuteListener<IQuindleFriendEventHandler>(
        [&](IQuindleFriendEventHandler& h) { h.OnFriendRemoved(*this, *item); });
}

void Mailbox::LobbyMailboxMailReceivedEvent::Handle() {
    ListenerUtils::ExecuteListener<IMailboxListener>([this](IMailboxListener& h) {
        h.OnMailReceived(mailbox.value_or(""), id.value_or(""), metadata.value_or(""));
    });
}

}  // namespace Harlo::Quindle::Lobby
