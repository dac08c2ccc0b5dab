/*
 * Applies the replies of the friend requests to the client's friend list. Each hook changes
 * QuindleFriends first and then, where it has one to call, runs the event handler, so a handler
 * that reads the list sees the new state.
 */
#include "backend/lobby/friends/FriendRequests.h"

#include "backend/listeners/IQuindleFriendEventHandler.h"
#include "backend/lobby/friends/QuindleFriends.h"
#include "backend/utils/ListenerUtils.h"
#include "engine/core/Log.h"

namespace Harlo::Quindle::Lobby {

using Friends::QuindleFriends;
using Utils::ListenerUtils;

// Runs before each attempt, so the flag means that the whole list was asked for, not that it
// arrived.
void FriendListRequest::PreSend() {
    if (!ids) FriendsRequestedAtLeastOnce = true;
}

void FriendListRequest::OnResponse(FriendListLobbyResponse& response) {
    if (!response.friends) {
        Engine::Log::Info("Quindle: Lobby: Friends: Got empty friends");
        return;
    }
    // A failed reply changes nothing, even when it carries items.
    if (!response.IsSuccess()) return;
    // Each item raises FriendsListChanged once, so a reply with three friends raises it three
    // times before OnFriendsListReceived.
    for (const auto& item : *response.friends) QuindleFriends::RegisterOrUpdateFriend(item.friend_, item.status, item.type);
    // The test is whether ids was given, not whether it holds anything: an empty vector still
    // counts as a partial refresh and skips OnFriendsListReceived.
    if (ids) return;
    const auto& friends = *response.friends;
    ListenerUtils::ExecuteListener<IQuindleFriendEventHandler>(
        [&](IQuindleFriendEventHandler& h) { h.OnFriendsListReceived(friends); });
}

void DirectFriendInviteRequest::OnResponse(DirectFriendInviteLobbyResponse& response) {
    // The reply holds no online status, so the account is registered as Offline.
    if (response.IsSuccess())
        QuindleFriends::RegisterOrUpdateFriend(response.account, FriendStatus::Offline,
                                               response.auto_accept ? FriendshipType::Accepted
                                                                    : FriendshipType::OutgoingInvite);
    // Called for failed replies too, so handlers have to check the response's status.
    ListenerUtils::ExecuteListener<IQuindleFriendEventHandler>(
        [&](IQuindleFriendEventHandler& h) { h.OnFriendInviteSent(response); });
}

void AcceptDirectFriendInviteRequest::OnResponse(AcceptFriendInviteLobbyResponse& response) {
    // Uses the id that was sent. SetInviteAccepted throws when the list has no item for it.
    if (response.IsSuccess()) QuindleFriends::SetInviteAccepted(id, response.friend_status);
}

void RemoveFriendRequest::OnResponse(RemoveFriendResponse& response) {
    // RemoveFriend throws when the id is not in the list.
    if (response.IsSuccess()) QuindleFriends::RemoveFriend(id);
}

}  // namespace Harlo::Quindle::Lobby
