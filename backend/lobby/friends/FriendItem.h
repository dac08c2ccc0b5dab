#pragma once
// The friend list's records: an account as the friend list shows it, and one item of the list
// (an accepted friend, an invitation sent or one received) with the friend's online status.
#include <optional>
#include <string>
#include <tuple>

#include "backend/codec/JsonRecord.h"

namespace Harlo::Quindle::Lobby {

enum class FriendStatus : int { Offline = 0, Idle = 1, InMatch = 2, Away = 3 };
enum class FriendshipType : int { Accepted = 0, OutgoingInvite = 1, IncomingInvite = 2 };

struct FriendAccountData {
    std::optional<std::string> public_id;
    std::optional<std::string> name;
    bool operator==(const FriendAccountData&) const = default;
    QUINDLE_FIELDS(FriendAccountData, public_id, name)
};

struct FriendItem {
    FriendAccountData friend_;  // "friend" on the wire
    FriendshipType type = FriendshipType::Accepted;
    FriendStatus status = FriendStatus::Offline;

    const std::string& PublicId() const {
        static const std::string none;
        return friend_.public_id ? *friend_.public_id : none;
    }
    bool operator==(const FriendItem&) const = default;
    static auto QuindleJsonFields() {
        return std::make_tuple(Utils::MakeJsonField("friend", &FriendItem::friend_),
                               Utils::MakeJsonField("type", &FriendItem::type),
                               Utils::MakeJsonField("status", &FriendItem::status));
    }
};

}  // namespace Harlo::Quindle::Lobby
