#pragma once
// The friends list of the lobby screens as the backend client's friend and party events need
// it: look a friend up, change its status or friendship, add or remove it. The list raises
// its own change notifications. The lobby's friends store implements it and hands itself to
// the lobby events (Harlo::Quindle::Lobby::FriendEvents::FriendsList).
#include <optional>
#include <string>

namespace Harlo::Quindle::Lobby {

enum class FriendStatus : int { Offline = 0, Idle = 1, InMatch = 2, Away = 3 };
enum class FriendshipType : int { Accepted = 0, OutgoingInvite = 1, IncomingInvite = 2 };

// One item of the list.
struct FriendEntry {
    std::string public_id;
    std::string name;
    FriendshipType type = FriendshipType::Accepted;
    FriendStatus status = FriendStatus::Offline;
};

class IQuindleFriendsList {
public:
    virtual ~IQuindleFriendsList() = default;
    virtual bool HasFriend(const std::string& publicId) const = 0;
    // The first item with that public id; none when there is no such friend.
    virtual std::optional<FriendEntry> FindItem(const std::string& publicId) const = 0;
    // Changes the status of an existing item; nothing when there is none.
    virtual void SetStatus(const std::string& publicId, FriendStatus status) = 0;
    // The item becomes Accepted with `status`; throws "No such friend: " + id when none.
    virtual void SetInviteAccepted(const std::string& publicId, FriendStatus status) = 0;
    // Adds the friend, or updates it (telling the friend listeners of a changed status).
    virtual void RegisterOrUpdateFriend(const std::string& publicId, const std::string& name, FriendStatus status,
                                        FriendshipType type) = 0;
    // Throws "Friend not found: " + id when none.
    virtual void RemoveFriend(const std::string& publicId) = 0;
};

}  // namespace Harlo::Quindle::Lobby
