#pragma once
// The client's picture of the signed-in player's account. A value: reading it from the account
// manager, passing it or assigning it copies it whole, the enabled match types and the
// character entries included, so a change to one copy never shows in another.
#include <cstdint>
#include <string>
#include <vector>

#include "meta/account/AccountMatchesTypeInfo.h"
#include "meta/account/AllRuvansResources.h"

namespace Ruvo::Account {

struct RuvoAccount {
    std::string Uid;
    std::string Name;
    int32_t RuvoCoins = 0;
    std::string EMail;  // never filled by the client
    std::string PublicId;
    std::string FirstName;
    std::string LastName;
    std::string Address;
    bool HasGoldPass = false;
    int32_t Stars = 0;
    int32_t Xp = 0;
    int32_t RuvoTickets = 0;
    int32_t Gems = 0;
    int32_t Premium = 0;
    int32_t GoldenTokens = 0;
    int32_t HighestStars = 0;
    int32_t HighestCoins = 0;
    int32_t BigBoxCost = 0;
    int32_t BigBoxes = 0;
    int32_t MatchPasses = 0;
    AccountMatchesTypeInfo MatchesTypeInfo;
    AllRuvansResources RuvansResources;
    std::vector<std::string> EnabledMatchTypes;

    // A copy (as any copy of the value).
    RuvoAccount Copy() const { return *this; }

    // True when an enabled match type allows parties of more than one player (the game data's
    // match types); false for none enabled.
    bool IsEligibleToLeadParty() const;

    bool operator==(const RuvoAccount&) const = default;
};

}  // namespace Ruvo::Account
