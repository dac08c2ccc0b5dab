/*
 * Declares four pairs of request and reply records for loading the friend list and for inviting,
 * accepting and removing a friend. A request fixes its event name in the constructor and lists its
 * payload in QUINDLE_FIELDS; the matching reply record extends the base reply with its own fields.
 * The OnResponse overrides carry the result into the shared friend list, using the request's own
 * id where the friend has to be looked up.
 */
#pragma once
// The friend list's lobby requests. Each reply changes the friend list (QuindleFriends)
// before the caller's own continuation runs.
#include <optional>
#include <string>
#include <vector>

#include "backend/lobby/BaseQuindleLobbyResponse.h"
#include "backend/lobby/QuindleLobbyRequest.h"
#include "backend/lobby/friends/FriendItem.h"

namespace Harlo::Quindle::Lobby {

// friends is optional so that a reply without a list can be told from one with an empty list.
struct FriendListLobbyResponse : BaseQuindleLobbyResponse {
    std::optional<std::vector<FriendItem>> friends;
    QUINDLE_FIELDS_DERIVED(FriendListLobbyResponse, BaseQuindleLobbyResponse, friends)
};

// ids: the friends whose items to refresh; none for the whole list.
class FriendListRequest : public QuindleLobbyRequestOf<FriendListRequest, FriendListLobbyResponse> {
public:
    // Leaving out the argument asks for the whole list. An empty vector is a different request:
    // ids is then set, and the reply is treated as a partial refresh.
    explicit FriendListRequest(std::optional<std::vector<std::string>> friendIds = std::nullopt)
        : QuindleLobbyRequestOf("load_friend_list"), ids(std::move(friendIds)) {}
    std::optional<std::vector<std::string>> ids;
    // Set before each attempt to send a request for the whole list.
    static inline bool FriendsRequestedAtLeastOnce = false;
    void PreSend() override;
    void OnResponse(FriendListLobbyResponse& response) override;
    QUINDLE_FIELDS(FriendListRequest, ids)
};

// auto_accept decides how the account enters the list: true makes it an accepted friend at once,
// false an outgoing invitation.
struct DirectFriendInviteLobbyResponse : BaseQuindleLobbyResponse {
    bool auto_accept = false;
    FriendAccountData account;
    QUINDLE_FIELDS_DERIVED(DirectFriendInviteLobbyResponse, BaseQuindleLobbyResponse, auto_accept, account)
};

// Sends an invitation to the account with the given public id. The reply's account, not this id,
// is what gets registered.
class DirectFriendInviteRequest
    : public QuindleLobbyRequestOf<DirectFriendInviteRequest, DirectFriendInviteLobbyResponse> {
public:
    explicit DirectFriendInviteRequest(std::string publicId = {})
        : QuindleLobbyRequestOf("direct_friend_invite"), id(std::move(publicId)) {}
    std::string id;
    void OnResponse(DirectFriendInviteLobbyResponse& response) override;
    QUINDLE_FIELDS(DirectFriendInviteRequest, id)
};

// friend_status becomes the online status of the newly accepted friend.
struct AcceptFriendInviteLobbyResponse : BaseQuindleLobbyResponse {
    FriendAccountData inviter;
    FriendStatus friend_status = FriendStatus::Offline;
    QUINDLE_FIELDS_DERIVED(AcceptFriendInviteLobbyResponse, BaseQuindleLobbyResponse, inviter, friend_status)
};

// id is the inviter's public id. It serves twice, as the payload and as the key of the list item
// that turns into an accepted friend.
class AcceptDirectFriendInviteRequest
    : public QuindleLobbyRequestOf<AcceptDirectFriendInviteRequest, AcceptFriendInviteLobbyResponse> {
public:
    explicit AcceptDirectFriendInviteRequest(std::string inviterId = {})
        : QuindleLobbyRequestOf("accept_direct_friend_invite"), id(std::move(inviterId)) {}
    std::string id;
    void OnResponse(AcceptFriendInviteLobbyResponse& response) override;
    QUINDLE_FIELDS(AcceptDirectFriendInviteRequest, id)
};

// reason is an inherited member, so it has to stay in the base reply for this field list to
// compile.
struct RemoveFriendResponse : BaseQuindleLobbyResponse {
    QUINDLE_FIELDS_DERIVED(RemoveFriendResponse, BaseQuindleLobbyResponse, reason)
};

// id stays in the request after sending, because OnResponse needs it to find the item to erase.
class RemoveFriendRequest : public QuindleLobbyRequestOf<RemoveFriendRequest, RemoveFriendResponse> {
public:
    explicit RemoveFriendRequest(std::string publicId = {})
        : QuindleLobbyRequestOf("remove_friend"), id(std::move(publicId)) {}
    std::string id;
    void OnResponse(RemoveFriendResponse& response) override;
    QUINDLE_FIELDS(RemoveFriendRequest, id)
};

}  // namespace Harlo::Quindle::Lobby
