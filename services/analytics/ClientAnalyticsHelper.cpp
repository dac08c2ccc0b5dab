/*
 * Turns the client's live state into the plain numbers, flags, names and JSON text that an event
 * can carry. Nothing is cached here: each function asks its sources again, so two calls in a row
 * can see different state. Account values go through CurrentAccountData, and those of the lobby's
 * chosen match type go through SelectedMatchType, whose id then finds the matching record in the
 * account. Where the account manager, the game data or a record is absent, a neutral value such as
 * a default account, empty text or 0 comes back instead of an error.
 */
#include "services/analytics/ClientAnalyticsHelper.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "backend/Quindle.h"
#include "backend/lobby/friends/QuindleFriends.h"
#include "backend/lobby/party/QuindlePartyStore.h"
#include "contracts/services/AnalyticsSources.h"
#include "match/core/data/GameData.h"
#include "match/core/data/MatchContext.h"
#include "match/core/data/MatchTypeData.h"
#include "match/core/data/RuvanData.h"
#include "meta/account/ClientServices.h"
#include "meta/account/MatchTypeRuvoCoinPoolsResolver.h"
#include "meta/account/PlayerData.h"
#include "meta/account/RuvanLevelEconomyStore.h"

namespace Ruvo::Infrastructure::Analytics {

using Ruvo::Account::RoadType;
using Ruvo::Account::ProgressionRoadsManager;

// Returns by value, so a caller must hold the result in a local before keeping a pointer or
// reference into it. Without a manager the fields have their defaults.
Ruvo::Account::RuvoAccount ClientAnalyticsHelper::CurrentAccountData() {
    auto* manager = Ruvo::Account::ClientServices::AccountManager();
    return manager ? manager->Account() : Ruvo::Account::RuvoAccount{};
}

// Levels above the store's maximum are read as the maximum, which lets callers ask for "the next
// level" without checking. There is no lower clamp.
Ruvo::Account::RuvanLevelEconomy ClientAnalyticsHelper::GetRuvanEconomyByLevel(int level) {
    return Ruvo::Account::RuvanLevelEconomyStore::GetRuvanLevelEconomy(
        std::min(level, static_cast<int>(Ruvo::Account::RuvanLevelEconomyStore::MaxRuvanLevel())));
}

std::vector<std::string> ClientAnalyticsHelper::AvailableRuvanNames() {
    std::vector<std::string> names;
    auto* data = Ruvo::Data::GameData::Instance();
    if (!data) return names;
    const auto account = CurrentAccountData();
    // Names come out in the game data's order; null entries and characters not unlocked in the
    // account are left out.
    for (const auto& ruvan : data->Ruvans())
        if (ruvan && account.RuvansResources.GetRuvanResourcesByName(ruvan->RuvanId()).Unlocked)
            names.push_back(ruvan->DisplayName());
    return names;
}

int ClientAnalyticsHelper::CurrentRuvanLevel() {
    return CurrentAccountData().RuvansResources.GetRuvanResourcesByName(::PlayerData::CurrentRuvanId()).Level;
}

int ClientAnalyticsHelper::CurrentRuvanPower() {
    return CurrentAccountData().RuvansResources.GetRuvanResourcesByName(::PlayerData::CurrentRuvanId()).Power;
}

// At the top level the clamp gives that level's own requirement: with a maximum of 10, a level 10
// character asks for 11 and gets the record of 10.
int ClientAnalyticsHelper::CurrentRuvanPowerNeededToLevelup() {
    return GetRuvanEconomyByLevel(CurrentRuvanLevel() + 1).power_required;
}

namespace {
const Ruvo::Data::MatchTypeData* SelectedMatchType() {
    auto* data = Ruvo::Data::GameData::Instance();
    if (!data) return nullptr;
    const int index = Ruvo::Infrastructure::Services::MatchContext::LobbySelectedMatchTypeIndex();
    const auto& types = data->MatchTypes();
    // The index is checked at both ends before use: with 5 types, -1 and 5 both give null, which
    // the callers turn into an empty name or id.
    return index >= 0 && index < static_cast<int>(types.size()) ? types[static_cast<size_t>(index)] : nullptr;
}
}  // namespace

std::string ClientAnalyticsHelper::CurrentSelectedMatchType() {
    const auto* type = SelectedMatchType();
    return type ? type->Name() : std::string();
}

std::string ClientAnalyticsHelper::CurrentSelectedMatchTypeID() {
    const auto* type = SelectedMatchType();
    return type ? type->ID() : std::string();
}

int ClientAnalyticsHelper::CurrentMatchTypeBoxTokens() {
    // The account is a copy: keep it alive while its record is read.
    const auto account = CurrentAccountData();
    // With no match type selected the id looked up is empty; a lookup that finds no record counts
    // as 0 tokens.
    const auto* info = account.MatchesTypeInfo.Find(CurrentSelectedMatchTypeID());
    return info ? info->Tokens : 0;
}

int ClientAnalyticsHelper::CurrentMatchTypeBoxTokenCost() {
    // The account is a copy: keep it alive while its record is read.
    const auto account = CurrentAccountData();
    const auto* info = account.MatchesTypeInfo.Find(CurrentSelectedMatchTypeID());
    return info ? info->TokensPerBox : 0;
}

bool ClientAnalyticsHelper::HasDailyBoxReward() { return AnalyticsSources::HasDailyBoxReward(); }

bool ClientAnalyticsHelper::HasXpRoadRewards() {
    return ProgressionRoadsManager::GetRoadRewardsAvailableToCollectCount(RoadType::Xp) > 0;
}

bool ClientAnalyticsHelper::HasStarRoadRewards() {
    return ProgressionRoadsManager::GetRoadRewardsAvailableToCollectCount(RoadType::Stars) > 0;
}

bool ClientAnalyticsHelper::HasRuvanNotifications() { return AnalyticsSources::LobbyRuvanNotificationCount() > 0; }

bool ClientAnalyticsHelper::HasFriendInvites() {
    using Harlo::Quindle::Lobby::FriendshipType;
    return !Harlo::Quindle::Friends::QuindleFriends::GetAllFriendItemsOfType({FriendshipType::IncomingInvite}).empty();
}

bool ClientAnalyticsHelper::HasAnyMatchBoxesAvailable() {
    const auto account = CurrentAccountData();
    const auto& m = account.MatchesTypeInfo;
    const int boxes = m.BattleRoyale.Boxes + m.GrabTime.Boxes + m.Practice.Boxes + m.RooftopMadness.Boxes +
                      m.BaseBusters.Boxes + m.TeleportRoyale.Boxes + m.CoinRush.Boxes + m.TerritoryControl.Boxes;
    return boxes > 0;
}

// A known previous scene is itself the source. Only an empty name needs the match results to tell
// a return from a match from a fresh session.
std::string ClientAnalyticsHelper::CalculateLobbyEntranceSource(const std::string& oldSceneName) {
    if (!oldSceneName.empty()) return oldSceneName;
    auto* results = Ruvo::Account::ClientServices::MatchResultListener();
    return results && results->LastMatchResultsResponse ? "Match_End" : "Session_Start";
}

// The target is the progress span of the first cell whose level equals the road's current one, or
// 0 when no cell matches.
int ClientAnalyticsHelper::GetCurrentRoadTarget(RoadType roadType) {
    const auto cells = ProgressionRoadsManager::GetRoadCellsInitData(roadType);
    const int level = ProgressionRoadsManager::GetCurrentLevelInRoad(roadType);
    for (const auto& cell : cells)
        if (cell.Level == level) return cell.RelativeProgressMax;
    return 0;
}

std::string ClientAnalyticsHelper::RuvanDisplayName(const std::string& ruvanId) {
    if (auto* data = Ruvo::Data::GameData::Instance())
        for (const auto& ruvan : data->Ruvans())
            if (ruvan && ruvan->RuvanId() == ruvanId) return ruvan->DisplayName();
    return ruvanId;
}

int ClientAnalyticsHelper::PartySize() {
    using Harlo::Quindle::Lobby::QuindlePartyStore;
    return QuindlePartyStore::IsInParty() ? QuindlePartyStore::PartySize() : 1;
}

bool ClientAnalyticsHelper::IsPartyLeader() {
    using Harlo::Quindle::Lobby::QuindlePartyStore;
    // The leader id is tested here because the comparison below dereferences it.
    if (!QuindlePartyStore::IsInParty() || !QuindlePartyStore::PartyLeaderId()) return false;
    auto* client = Harlo::Quindle::Quindle::Client();
    // The conditional makes a temporary optional, which the const reference keeps alive until the
    // function returns. Without a client it is empty, so the answer is false.
    const auto& publicId = client ? client->Session().PublicId : std::optional<std::string>();
    return publicId && *QuindlePartyStore::PartyLeaderId() == *publicId;
}

std::string ClientAnalyticsHelper::RvcPoolRemaining() {
    auto* data = Ruvo::Data::GameData::Instance();
    if (!data || data->MatchTypes().empty()) return "";
    // The ordered variant keeps insertion order, so the keys follow the game data; the default
    // json type would sort them.
    nlohmann::ordered_json pools = nlohmann::ordered_json::object();
    for (const auto* type : data->MatchTypes())
        if (type) pools[type->ID()] = Ruvo::Account::MatchTypeRuvoCoinPoolsResolver::GetMatchTypeCoinPool(type->ID());
    return pools.dump();
}

std::string ClientAnalyticsHelper::RuvanNotifications() {
    auto* data = Ruvo::Data::GameData::Instance();
    if (!data || data->Ruvans().empty()) return "";
    nlohmann::ordered_json counts = nlohmann::ordered_json::object();
    // Counts are keyed by display name, so if two characters share one, the later count replaces
    // the earlier.
    for (const auto& ruvan : data->Ruvans())
        if (ruvan) counts[ruvan->DisplayName()] = AnalyticsSources::RuvanNotificationCount(ruvan->RuvanId());
    return counts.dump();
}

std::string ClientAnalyticsHelper::RoadTypeName(RoadType type) {
    switch (type) {
        case RoadType::Xp: return "Xp";
        case RoadType::Stars: return "Stars";
        case RoadType::Ruvan: return "Ruvan";
    }
    // Reached only by a value outside the three named cases.
    return "";
}

}  // namespace Ruvo::Infrastructure::Analytics
