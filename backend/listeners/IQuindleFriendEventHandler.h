#pragma once
// Told through ListenerUtils by the friend events (and by the friends list's own requests,
// which live with the lobby screens' friends list).
#include <vector>

#include "contracts/lobby/IQuindleFriendsList.h"

namespace Harlo::Quindle::Lobby {

class FriendInviteReceivedEvent;
class FriendInviteAcceptedEvent;
class FriendStatusChangedEvent;
class FriendRemovedEvent;
// The reply record of the direct friend invitation, with the friends list's requests.
struct DirectFriendInviteLobbyResponse;

class IQuindleFriendEventHandler {
public:
    virtual ~IQuindleFriendEventHandler() = default;
    virtual void OnFriendInviteReceived(const FriendInviteReceivedEvent& evnt) = 0;
    virtual void OnFriendInviteAccepted(const FriendInviteAcceptedEvent& evnt) = 0;
    virtual void OnFriendStatusChanged(const FriendStatusChangedEvent& evnt, FriendStatus previousStatus) = 0;
    virtual void OnFriendRemoved(const FriendRemovedEvent& evnt, const FriendEntry& friendItem) = 0;
    virtual void OnFriendsListReceived(const std::vector<FriendEntry>& friends) = 0;
    virtual void OnFriendInviteSent(const DirectFriendInviteLobbyResponse& response) = 0;
};

}  // namespace Harlo::Quindle::Lobby
