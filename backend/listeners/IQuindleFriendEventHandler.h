#pragma once
// Told through ListenerUtils by the friend events and the friend requests' replies, after the
// friend list has changed.
#include <vector>

#include "backend/lobby/friends/FriendItem.h"

namespace Harlo::Quindle::Lobby {

class FriendInviteReceivedEvent;
class FriendInviteAcceptedEvent;
class FriendStatusChangedEvent;
class FriendRemovedEvent;
struct DirectFriendInviteLobbyResponse;

class IQuindleFriendEventHandler {
public:
    virtual ~IQuindleFriendEventHandler() = default;
    virtual void OnFriendInviteReceived(const FriendInviteReceivedEvent& evnt) = 0;
    virtual void OnFriendInviteAccepted(const FriendInviteAcceptedEvent& evnt) = 0;
    virtual void OnFriendStatusChanged(const FriendStatusChangedEvent& evnt, FriendStatus previousStatus) = 0;
    virtual void OnFriendRemoved(const FriendRemovedEvent& evnt, const FriendItem& friendItem) = 0;
    virtual void OnFriendsListReceived(const std::vector<FriendItem>& friends) = 0;
    virtual void OnFriendInviteSent(const DirectFriendInviteLobbyResponse& response) = 0;
};

}  // namespace Harlo::Quindle::Lobby
