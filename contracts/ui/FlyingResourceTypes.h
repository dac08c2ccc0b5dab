#pragma once
// What flies on screen when the player receives resources, where a flight may start on a
// screen, and where the account says a reward came from. The two last numberings differ:
// map them by name, never by number.
#include <cstddef>
#include <string>

namespace Ruvo::UI {

enum class FlyingResourceType {
    RuvoCoins = 0,
    Stars = 1,
    XP = 2,
    Gems = 3,
    Diamonds = 4,
    CurrentRuvanPower = 5,
    RestOfRuvansPower = 6,
};

enum class FlyingResourceStartPositionType {
    Match = 0,
    RuvoBox = 1,
    RuvoRoad = 2,
    TournamentMatch = 3,
    LoginMessage = 4,
    RuvanSelection = 5,
    RuvanRoad = 6,
    ShopOffer = 7,
    InboxMessage = 8,
    TournamentMission = 9,
    RewardedVideoRoad = 10,
};

enum class ReceivedResourcesOrigin {
    None = 0,
    Match = 1,
    RuvoBox = 2,
    RuvoRoad = 3,
    Ruvotore = 4,
    TournamentMatch = 5,
    LoginMessage = 6,
    RuvanRoad = 7,
    ShopOffer = 8,
    InboxMessage = 9,
    TournamentMission = 10,
    RewardedVideoRoad = 11,
};

// The value's name; a value outside the enumeration gives its number.
template <size_t N>
inline std::string EnumName(const char* const (&names)[N], int value) {
    return value >= 0 && value < static_cast<int>(N) ? names[value] : std::to_string(value);
}

inline std::string ToString(FlyingResourceType value) {
    static const char* const names[] = {"RuvoCoins", "Stars", "XP", "Gems", "Diamonds", "CurrentRuvanPower",
                                        "RestOfRuvansPower"};
    return EnumName(names, static_cast<int>(value));
}

inline std::string ToString(FlyingResourceStartPositionType value) {
    static const char* const names[] = {"Match",        "RuvoBox",           "RuvoRoad",          "TournamentMatch",
                                        "LoginMessage", "RuvanSelection",    "RuvanRoad",         "ShopOffer",
                                        "InboxMessage", "TournamentMission", "RewardedVideoRoad"};
    return EnumName(names, static_cast<int>(value));
}

inline std::string ToString(ReceivedResourcesOrigin value) {
    static const char* const names[] = {"None",         "Match",           "RuvoBox",      "RuvoRoad",
                                        "Ruvotore",     "TournamentMatch", "LoginMessage", "RuvanRoad",
                                        "ShopOffer",    "InboxMessage",    "TournamentMission",
                                        "RewardedVideoRoad"};
    return EnumName(names, static_cast<int>(value));
}

}  // namespace Ruvo::UI
