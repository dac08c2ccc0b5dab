/*
 * Declares four lobby events, each pairing the message name given to the base constructor with the
 * payload fields named in QUINDLE_FIELDS. Handle is the step that applies a filled-in payload.
 * FriendStatusChangedEvent can also be built in place, which lets the party code correct a
 * friend's status along the same path as a backend message.
 */
#pragma once
// The friend events of the lobby: each changes the friend list (QuindleFriends), then tells
// the IQuindleFriendEventHandler listeners.
#include <optional>
#include <string>

#include "backend/lobby/BaseQuindleLobbyEvent.h"
#include "backend/codec/JsonRecord.h"
#include "backend/lobby/friends/FriendItem.h"

namespace Harlo::Quindle::Lobby {

class FriendStatusChangedEvent : public BaseQuindleLobbyEvent {
public:
    FriendStatusChangedEvent() : BaseQuindleLobbyEvent("friend_status_change") {}
    // Delegates to the default constructor so a locally built event carries the same message name
    // as a received one. Building it changes nothing until the caller runs Handle.
    FriendStatusChangedEvent(FriendStatus s, std::string friendId) : FriendStatusChangedEvent() {
        status = s;
        id = std::move(friendId);
    }
    FriendStatus status = FriendStatus::Offline;
    std::optional<std::string> id;
    void Handle() override;
    QUINDLE_FIELDS(FriendStatusChangedEvent, status, id)
};

class FriendInviteAcceptedEvent : public BaseQuindleLobbyEvent {
public:
    FriendInviteAcceptedEvent() : BaseQuindleLobbyEvent("friend_invite_accepted") {}
    FriendAccountData account;
    void Handle() override;
    QUINDLE_FIELDS(FriendInviteAcceptedEvent, account)
};

class FriendInviteReceivedEvent : public BaseQuindleLobbyEvent {
public:
    FriendInviteReceivedEvent() : BaseQuindleLobbyEvent("friend_invite_received") {}
    FriendAccountData account;
    void Handle() override;
    QUINDLE_FIELDS(FriendInviteReceivedEvent, account)
};

class FriendRemovedEvent : public BaseQuindleLobbyEvent {
public:
    FriendRemovedEvent() : BaseQuindleLobbyEvent("friend_removed") {}
    // May be missing from the payload; Handle then works with an empty id.
    std::optional<std::string> id;
    void Handle() override;
    QUINDLE_FIELDS(FriendRemovedEvent, id)
};

}  // namespace Harlo::Quindle::Lobby
