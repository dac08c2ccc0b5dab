#pragma once
// The client's friend list: items in the order they were first registered, at most one per
// public id, changed by the friend requests' replies and the friend events. Each change
// raises FriendsListChanged; status changes also tell the IQuindleFriendEventHandler
// listeners. Lives for the run; main thread only.
#include <stdexcept>
#include <string>
#include <vector>

#include "backend/lobby/friends/FriendItem.h"
#include "engine/core/CallbackList.h"

namespace Harlo::Quindle::Friends {

using Lobby::FriendAccountData;
using Lobby::FriendItem;
using Lobby::FriendshipType;
using Lobby::FriendStatus;

class QuindleFriends {
public:
    static bool HasFriend(const std::string& publicId);
    static bool DoesFriendshipExist(const std::string& publicId) { return HasFriend(publicId); }
    // Throws std::runtime_error "No such friend: " + id when absent.
    static FriendItem GetItem(const std::string& publicId);
    // Replaces the item of the same public id; throws "No such friend: " + id when absent.
    static void SetItem(const FriendItem& item);
    // Adds the item, or updates it and tells the listeners when its status changed.
    static void RegisterOrUpdateFriend(const FriendAccountData& friendData, FriendStatus status, FriendshipType type);
    // Nothing when absent.
    static void SetStatus(const std::string& publicId, FriendStatus status);
    // Throws "No such friend: " + id when absent.
    static void SetInviteAccepted(const std::string& publicId, FriendStatus status);
    static std::vector<FriendItem> GetAllFriendItems();
    static std::vector<FriendItem> GetAllFriendItemsOfType(const std::vector<FriendshipType>& types);
    // Throws "Friend not found: " + id when absent.
    static void RemoveFriend(const std::string& publicId);
    static void ResetData();

    static Engine::CallbackList<>& FriendsListChanged();
};

}  // namespace Harlo::Quindle::Friends
