/*
 * Keeps the per-slot records of a match in one vector and answers questions about them by linear
 * scan. Registration appends a record and raises the alive counters; from then on the setters
 * fetch a copy through a GetDataOf lookup, change it and pass it to UpdateData, which overwrites
 * the stored record with the same account id. A slot must therefore be registered before anything
 * can be set on it, otherwise the lookup raises. The alive counters and the average of human stars
 * are stored beside the records and have to be kept in step with them, while the team queries are
 * worked out from the records on each call.
 */
#include "match/core/AuthorityMatchPlayerManager.h"

#include <algorithm>
#include <set>

#include "contracts/players/IPlayer.h"
#include "engine/core/Log.h"
#include "engine/netcode/Connection.h"
#include "engine/netcode/NetEntity.h"

namespace Ruvo::Match {

using Engine::Log;

namespace {

// Gives 0 when there is no player or it has no entity, so a slot can be registered without either.
uint64_t NetworkIdOf(const IPlayer* player) {
    if (!player || !player->Entity()) return 0;
    return player->Entity()->Id();
}

// A missing player yields -1, the same value a fresh record holds as its team.
int TeamIdOf(const IPlayer* player) { return player ? player->TeamId() : -1; }

}  // namespace

AuthorityMatchPlayerManager::AuthorityMatchPlayerManager(int /*maxPlayers*/) {}

bool AuthorityMatchPlayerManager::SecretMatches(const MatchPlayerData& data, const std::string& secret) {
    // An empty secret (every bot's) matches nothing, so no one can claim a bot's slot.
    return !secret.empty() && !data.MatchSecret.empty() && data.MatchSecret == secret;
}

void AuthorityMatchPlayerManager::RegisterHumanPlayer(const std::string& accountId, const std::string& matchSecret,
                                                      IPlayer* player, int stars, const std::string& name) {
    RegisterHumanPlayer(accountId, nullptr, matchSecret, player, stars, name);
}

void AuthorityMatchPlayerManager::RegisterHumanPlayer(const std::string& accountId, Engine::Net::Connection* connection,
                                                      const std::string& matchSecret, IPlayer* player, int stars,
                                                      const std::string& name) {
    // Only a non-empty secret can collide here, since SecretMatches rejects empty ones. The check
    // runs before anything is changed, so a refused registration leaves the records and counters
    // as they were.
    if (HasPlayerSecret(matchSecret)) {
        Log::Error("Cannot assign human player. a player with match secret already exists");
        return;
    }
    MatchPlayerData data;
    data.AccountId = accountId;
    data.Connection = connection;
    data.ConnectionId = connection ? connection->Id() : 0;
    data.ConnectionStatus = ConnectionStatus::CONNECTING;
    data.MatchSecret = matchSecret;
    data.Name = name;
    data.PlayerInstance = player;
    data.Stars = stars;
    data.IsHumanPlayer = true;
    // Team and network id are read from the player once, at registration. A later team change
    // reaches the record only through AssignTeamIdToPlayer.
    data.TeamId = TeamIdOf(player);
    data.NetworkId = NetworkIdOf(player);
    _players.push_back(std::move(data));
    ++_alivePlayerCount;
    ++_aliveHumanPlayerCount;
    // Must follow the push_back, because the average is recomputed from the stored records and
    // would otherwise miss this human.
    UpdateAverageHumanStars();
}

void AuthorityMatchPlayerManager::RegisterBotPlayer(const std::string& botId, IPlayer* player, const std::string& name) {
    MatchPlayerData data;
    data.AccountId = botId;
    // A bot has no client to wait for, so its slot starts out READY. It leaves the human counter
    // and the star average alone.
    data.ConnectionStatus = ConnectionStatus::READY;
    data.Name = name;
    data.PlayerInstance = player;
    data.IsHumanPlayer = false;
    data.TeamId = TeamIdOf(player);
    data.NetworkId = NetworkIdOf(player);
    _players.push_back(std::move(data));
    ++_alivePlayerCount;
}

MatchPlayerData AuthorityMatchPlayerManager::GetData(
    const std::function<bool(const MatchPlayerData&)>& comparator) const {
    // The first record in registration order wins when several satisfy the comparator.
    for (const MatchPlayerData& data : _players)
        if (comparator(data)) return data;
    throw NoSuchPlayerException("No such player");
}

MatchPlayerData AuthorityMatchPlayerManager::GetDataOfMatchSecret(const std::string& secret) const {
    return GetData([&](const MatchPlayerData& d) { return SecretMatches(d, secret); });
}

MatchPlayerData AuthorityMatchPlayerManager::GetDataOfAccountId(const std::string& accountId) const {
    return GetData([&](const MatchPlayerData& d) { return d.AccountId == accountId; });
}

MatchPlayerData AuthorityMatchPlayerManager::GetDataOfConnectionId(uint32_t connectionId) const {
    // Without the HasConnection test, asking for id 0 would return the first slot that was never
    // bound to a connection.
    return GetData([&](const MatchPlayerData& d) { return d.HasConnection() && d.ConnectionId == connectionId; });
}

MatchPlayerData AuthorityMatchPlayerManager::GetDataOfPlayer(const IPlayer* player) const {
    // The null test keeps a null argument from matching a record registered without a player; such
    // a call raises instead.
    return GetData([&](const MatchPlayerData& d) { return player && d.PlayerInstance == player; });
}

MatchPlayerData AuthorityMatchPlayerManager::GetDataOfPlayer(int playerId) const {
    return GetData([&](const MatchPlayerData& d) { return d.PlayerInstance && d.PlayerInstance->Id() == playerId; });
}

MatchPlayerData AuthorityMatchPlayerManager::GetDataOfPlayer(const Engine::Net::Connection& connection) const {
    return GetDataOfConnectionId(connection.Id());
}

MatchPlayerData AuthorityMatchPlayerManager::GetDataOfPlayerNetworkId(uint64_t networkId) const {
    return GetData([&](const MatchPlayerData& d) { return d.NetworkId == networkId; });
}

MatchPlayerData AuthorityMatchPlayerManager::GetItemAt(int index) const {
    // Checked before the cast to size_t, where a negative index would turn into a huge one. A bad
    // index raises std::out_of_range, not NoSuchPlayerException.
    if (index < 0 || index >= RegisteredPlayerCount())
        throw std::out_of_range("Player index " + std::to_string(index) + " is out of range");
    return _players[static_cast<size_t>(index)];
}

// Lists each team once, in order of first registration, killed players included: slots on teams 2,
// 1, 2 give {2, 1}.
std::vector<int> AuthorityMatchPlayerManager::GetAllTeamIds() const {
    std::vector<int> ids;
    for (const MatchPlayerData& d : _players)
        if (std::find(ids.begin(), ids.end(), d.TeamId) == ids.end()) ids.push_back(d.TeamId);
    return ids;
}

// A team counts while at least one of its slots is not killed. With teams 1, 1, 2 and one player
// of team 1 killed, the result is still 2; it drops to 1 once the other dies too.
int AuthorityMatchPlayerManager::GetAliveTeamCount() const {
    std::set<int> ids;
    for (const MatchPlayerData& d : _players)
        if (!d.IsKilled) ids.insert(d.TeamId);
    return static_cast<int>(ids.size());
}

bool AuthorityMatchPlayerManager::HasPlayerSecret(const std::string& secret) const {
    return std::any_of(_players.begin(), _players.end(),
                       [&](const MatchPlayerData& d) { return SecretMatches(d, secret); });
}

bool AuthorityMatchPlayerManager::IsReady(const IPlayer* player) const {
    return GetDataOfPlayer(player).ConnectionStatus == ConnectionStatus::READY;
}

bool AuthorityMatchPlayerManager::IsReady(const Engine::Net::Connection& connection) const {
    try {
        return GetDataOfConnectionId(connection.Id()).ConnectionStatus == ConnectionStatus::READY;
    } catch (const NoSuchPlayerException&) {
        std::string lines;
        for (const MatchPlayerData& d : _players) {
            lines += "Have player " + d.AccountId + " from team " + std::to_string(d.TeamId) +
                     ", isHuman=" + (d.IsHumanPlayer ? "True" : "False") + ": " +
                     (d.HasConnection() ? std::to_string(d.ConnectionId) : std::string("NO_ASSIGNED_CONNECTION")) +
                     "\n";
        }
        Log::Error("Uploading Crash Report\nNo such player exception! Couldn't get player for connection " +
                   std::to_string(connection.Id()) + "\nDATA: " + lines);
        return false;
    }
}

bool AuthorityMatchPlayerManager::IsConnected(const std::string& secret) const {
    // An exact comparison: a slot that has moved on to READY answers false. An unknown or empty
    // secret raises.
    return GetDataOfMatchSecret(secret).ConnectionStatus == ConnectionStatus::CONNECTED;
}

void AuthorityMatchPlayerManager::AssignConnectionToPlayer(const std::string& accountId,
                                                           Engine::Net::Connection& connection) {
    MatchPlayerData data = GetDataOfAccountId(accountId);
    data.Connection = &connection;
    data.ConnectionId = connection.Id();
    // Counts bindings made by account id; UpdateConnectionOfPlayer rebinds by secret and leaves
    // this count unchanged.
    ++data.ConnectionAssignments;
    UpdateData(data);
}

void AuthorityMatchPlayerManager::UpdateConnectionOfPlayer(const std::string& matchSecret,
                                                           Engine::Net::Connection& connection) {
    MatchPlayerData data = GetDataOfMatchSecret(matchSecret);
    data.Connection = &connection;
    data.ConnectionId = connection.Id();
    UpdateData(data);
}

void AuthorityMatchPlayerManager::SetPlayerConnecting(const std::string& secret) {
    MatchPlayerData data = GetDataOfMatchSecret(secret);
    data.ConnectionStatus = ConnectionStatus::CONNECTING;
    UpdateData(data);
}

void AuthorityMatchPlayerManager::SetPlayerConnected(const Engine::Net::Connection& connection) {
    MatchPlayerData data = GetDataOfConnectionId(connection.Id());
    // A repeated connected event must not take a ready slot back to connected: the ready
    // client would never be sent its fight start.
    if (data.ConnectionStatus == ConnectionStatus::READY) return;
    data.ConnectionStatus = ConnectionStatus::CONNECTED;
    UpdateData(data);
}

void AuthorityMatchPlayerManager::SetPlayerReadyForMatch(const Engine::Net::Connection& connection) {
    MatchPlayerData data = GetDataOfConnectionId(connection.Id());
    data.ConnectionStatus = ConnectionStatus::READY;
    UpdateData(data);
}

void AuthorityMatchPlayerManager::SetRank(const IPlayer* player, int rank) {
    MatchPlayerData data = GetDataOfPlayer(player);
    data.Rank = rank;
    UpdateData(data);
    Log::Info("Set rank " + std::to_string(rank) + " for accountId " + data.AccountId);
}

void AuthorityMatchPlayerManager::MarkAsKilled(const IPlayer* player) {
    MatchPlayerData data = GetDataOfPlayer(player);
    // Returning here keeps a repeated call from lowering the alive counters twice for one slot.
    if (data.IsKilled) return;  // counted once
    data.IsKilled = true;
    UpdateData(data);
    --_alivePlayerCount;
    if (data.IsHumanPlayer) --_aliveHumanPlayerCount;
}

void AuthorityMatchPlayerManager::RegisterKill(const IPlayer* killer) {
    MatchPlayerData data = GetDataOfPlayer(killer);
    ++data.Kills;
    UpdateData(data);
}

void AuthorityMatchPlayerManager::AssignTeamIdToPlayer(const IPlayer* player, int teamId) {
    MatchPlayerData data = GetDataOfPlayer(player);
    data.TeamId = teamId;
    UpdateData(data);
}

void AuthorityMatchPlayerManager::ConnectionClosed(const Engine::Net::Connection& connection) {
    for (MatchPlayerData& d : _players)
        if (d.Connection == &connection) d.Connection = nullptr;
}

// Replaces the whole record, not just the changed field, so the copy must be fresh: anything
// written to the slot since it was read is lost. The account id is the key and cannot be changed
// this way.
void AuthorityMatchPlayerManager::UpdateData(const MatchPlayerData& newData) {
    for (MatchPlayerData& d : _players) {
        if (d.AccountId != newData.AccountId) continue;
        d = newData;
        return;
    }
    throw NoSuchPlayerException("No such player with account id " + newData.AccountId);
}

void AuthorityMatchPlayerManager::UpdateAverageHumanStars() {
    int sum = 0, humans = 0;
    for (const MatchPlayerData& d : _players) {
        if (!d.IsHumanPlayer) continue;
        // Negative stars count as 0, yet that human still enters the divisor.
        sum += std::max(0, d.Stars);
        ++humans;
    }
    // Guards the division below when no human is registered.
    if (humans == 0) {
        _averageHumanStars = 0;
        return;
    }
    // Integer division rounded up: humans with 3 and 4 stars give (7 + 2 - 1) / 2 = 4, while 4 and
    // 4 give 9 / 2 = 4.
    _averageHumanStars = (sum + humans - 1) / humans;
    Log::Info("Average human stars set to " + std::to_string(_averageHumanStars));
}

}  // namespace Ruvo::Match
