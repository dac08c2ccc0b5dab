#pragma once
// The values the client's analytics events carry, read from the account, the game data, the
// roads, the party and the match context at each call.
#include <string>
#include <vector>

#include "meta/account/ProgressionRoadsManager.h"
#include "meta/account/RuvanLevelEconomy.h"
#include "meta/account/RuvoAccount.h"

namespace Ruvo::Infrastructure::Analytics {

class ClientAnalyticsHelper {
public:
    static Ruvo::Account::RuvoAccount CurrentAccountData();
    static Ruvo::Account::RuvanLevelEconomy GetRuvanEconomyByLevel(int level);
    static std::vector<std::string> AvailableRuvanNames();
    static int CurrentRuvanLevel();
    static int CurrentRuvanPower();
    static int CurrentRuvanPowerNeededToLevelup();
    static std::string CurrentSelectedMatchType();
    static std::string CurrentSelectedMatchTypeID();
    static int CurrentMatchTypeBoxTokens();
    static int CurrentMatchTypeBoxTokenCost();
    static bool HasDailyBoxReward();
    static bool HasXpRoadRewards();
    static bool HasStarRoadRewards();
    static bool HasRuvanNotifications();
    static bool HasFriendInvites();
    // Boxes held in the first eight match types' records (not the generated, quick, training
    // and dungeon ones).
    static bool HasAnyMatchBoxesAvailable();
    static std::string CalculateLobbyEntranceSource(const std::string& oldSceneName);
    static int GetCurrentRoadTarget(Ruvo::Account::RoadType roadType);
    // The display name of a character id (the id itself when the game data has none).
    static std::string RuvanDisplayName(const std::string& ruvanId);
    // Party members when in a party, else 1; leader when the party's leader is this account.
    static int PartySize();
    static bool IsPartyLeader();
    // {match type id: remaining coin pool} of the active match types, as compact JSON text;
    // empty when there are none.
    static std::string RvcPoolRemaining();
    // {character display name: notification count} in the game data's order; empty for none.
    static std::string RuvanNotifications();
    static std::string RoadTypeName(Ruvo::Account::RoadType type);
};

}  // namespace Ruvo::Infrastructure::Analytics
