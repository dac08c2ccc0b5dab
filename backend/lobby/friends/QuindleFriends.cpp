/*
 * Holds the friend list as one static vector and a static list of change callbacks. Lookups go
 * through Find, a linear search by public id, and changes to existing items go through SetItem,
 * which raises FriendsListChanged. RegisterOrUpdateFriend is the entry for data from the backend:
 * it appends unknown accounts and updates known ones. A runtime reset clears both the items and
 * the callbacks, so nothing carries over to the next runtime.
 */
#include "backend/lobby/friends/QuindleFriends.h"

#include <algorithm>

#include "backend/listeners/IQuindleFriendEventHandler.h"
#include "backend/lobby/friends/FriendRequests.h"
#include "backend/lobby/party/FriendEvents.h"
#include "backend/utils/ListenerUtils.h"
#include "engine/core/Runtime.h"

namespace Harlo::Quindle::Friends {
namespace {

// A function-local static is built on first use, so the vector exists whatever the order of static
// initialisation.
std::vector<FriendItem>& Items() {
    static std::vector<FriendItem> items;
    return items;
}

// An item without a public id compares as "", so Find("") matches it. The iterator must not be
// kept across an insertion or removal in Items().
std::vector<FriendItem>::iterator Find(const std::string& publicId) {
    return std::find_if(Items().begin(), Items().end(), [&](const FriendItem& i) { return i.PublicId() == publicId; });
}

// The friend list and its change listeners belong to one runtime.
[[maybe_unused]] const bool g_resetRegisteredQuindleFriends = [] {
    // Clears the items without raising FriendsListChanged, and drops the callbacks too. The
    // request flag goes back as well, since the cleared list has not been asked for yet.
    Engine::Runtime::AddResetHandler("Friend list", [] {
        Items().clear();
        QuindleFriends::FriendsListChanged() = Engine::CallbackList<>();
        Lobby::FriendListRequest::FriendsRequestedAtLeastOnce = false;
    });
    return true;
}();

}  // namespace

Engine::CallbackList<>& QuindleFriends::FriendsListChanged() {
    static Engine::CallbackList<> changed;
    return changed;
}

bool QuindleFriends::HasFriend(const std::string& publicId) { return Find(publicId) != Items().end(); }

// Returns a copy, so changing it has no effect until it is passed to SetItem.
FriendItem QuindleFriends::GetItem(const std::string& publicId) {
    auto it = Find(publicId);
    if (it == Items().end()) throw std::runtime_error("No such friend: " + publicId);
    return *it;
}

void QuindleFriends::SetItem(const FriendItem& item) {
    auto it = Find(item.PublicId());
    if (it == Items().end()) throw std::runtime_error("No such friend: " + item.PublicId());
    *it = item;
    // Raised even when the new item equals the old one. The item keeps its place in the list.
    FriendsListChanged().Invoke();
}

void QuindleFriends::RegisterOrUpdateFriend(const FriendAccountData& friendData, FriendStatus status,
                                            FriendshipType type) {
    // A missing public id becomes "", so accounts without one share a single item.
    const std::string id = friendData.public_id.value_or("");
    // The record's order is type, then status, the reverse of this method's parameters.
    FriendItem item{friendData, type, status};
    auto it = Find(id);
    if (it == Items().end()) {
        Items().push_back(item);
        FriendsListChanged().Invoke();
        return;
    }
    // Read before SetItem, which overwrites the item and runs callbacks that could change the list
    // and invalidate the iterator.
    const FriendStatus previous = it->status;
    SetItem(item);
    // A new type or name alone raises only FriendsListChanged. A newly added friend returns
    // earlier, so it does not raise OnFriendStatusChanged either.
    if (previous == status) return;
    Lobby::FriendStatusChangedEvent changed(status, id);
    Utils::ListenerUtils::ExecuteListener<Lobby::IQuindleFriendEventHandler>(
        [&](Lobby::IQuindleFriendEventHandler& h) { h.OnFriendStatusChanged(changed, previous); });
}

// Changes a copy and stores it through SetItem, so the change is announced.
void QuindleFriends::SetStatus(const std::string& publicId, FriendStatus status) {
    auto it = Find(publicId);
    if (it == Items().end()) return;
    FriendItem item = *it;
    item.status = status;
    SetItem(item);
}

// GetItem throws before anything changes when the id is unknown. Type and status are stored in one
// step, so callbacks don't see one without the other.
void QuindleFriends::SetInviteAccepted(const std::string& publicId, FriendStatus status) {
    FriendItem item = GetItem(publicId);
    item.type = FriendshipType::Accepted;
    item.status = status;
    SetItem(item);
}

std::vector<FriendItem> QuindleFriends::GetAllFriendItems() { return Items(); }

// Keeps the list's order. An empty types vector gives an empty result.
std::vector<FriendItem> QuindleFriends::GetAllFriendItemsOfType(const std::vector<FriendshipType>& types) {
    std::vector<FriendItem> out;
    for (const auto& i : Items())
        if (std::find(types.begin(), types.end(), i.type) != types.end()) out.push_back(i);
    return out;
}

void QuindleFriends::RemoveFriend(const std::string& publicId) {
    auto it = Find(publicId);
    if (it == Items().end()) throw std::runtime_error("Friend not found: " + publicId);
    Items().erase(it);
    FriendsListChanged().Invoke();
}

// Unlike the runtime reset, this keeps the callbacks and tells them that the list is now empty.
void QuindleFriends::ResetData() {
    Items().clear();
    FriendsListChanged().Invoke();
}

}  // namespace Harlo::Quindle::Friends
