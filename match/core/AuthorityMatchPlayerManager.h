#pragma once
// The authority's register of one match's slots: one MatchPlayerData record per human or bot,
// with who the player is, how its human is connected and what happened to it in the match.
// Records are values: lookups hand out copies and every change is written back by account id.
// Lookups scan in registration order and raise NoSuchPlayerException when nothing matches.
// Main thread only.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Engine::Net {
class Connection;
}

namespace Ruvo::Match {

class IPlayer;

class NoSuchPlayerException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class ConnectionStatus { CONNECTING = 0, CONNECTED = 1, READY = 2 };

struct MatchPlayerData {
    static constexpr int RANK_NUMBER_UNRANKED = -1;

    std::string AccountId;
    Engine::Net::Connection* Connection = nullptr;  // none for bots and humans not connected yet
    Match::ConnectionStatus ConnectionStatus = Match::ConnectionStatus::CONNECTING;
    std::string MatchSecret;  // empty for bots: never logged
    std::string Name;
    IPlayer* PlayerInstance = nullptr;
    int ConnectionAssignments = 0;
    int Stars = 0;
    int Rank = RANK_NUMBER_UNRANKED;
    int Kills = 0;
    bool IsKilled = false;
    bool IsHumanPlayer = false;
    int TeamId = -1;
    uint64_t NetworkId = 0;
    // The id of the bound connection (ids start at 1; 0: none), kept apart from the pointer:
    // the connection object is gone once it has closed, while the record still names it.
    uint32_t ConnectionId = 0;

    bool IsAlreadyRanked() const { return Rank != RANK_NUMBER_UNRANKED; }
    bool HasConnection() const { return ConnectionId != 0; }
};

// What a player earned in the match (the processor computes it at the end).
struct PlayerEconomyRewards {
    int CurrencyCollected = 0;
    int CurrencyFromKills = 0;
    int CurrencyFromRank = 0;
    int Stars = 0;
    int XpFromParticipation = 0;
    int BoxTokens = 0;
    int XpFromKills = 0;

    PlayerEconomyRewards() = default;
    PlayerEconomyRewards(int currencyCollected, int currencyFromRank, int currencyFromKills, int xpFromKills,
                         int xpForParticipation, int stars, int boxTokens)
        : CurrencyCollected(currencyCollected),
          CurrencyFromKills(currencyFromKills),
          CurrencyFromRank(currencyFromRank),
          Stars(stars),
          XpFromParticipation(xpForParticipation),
          BoxTokens(boxTokens),
          XpFromKills(xpFromKills) {}
};

class AuthorityMatchPlayerManager {
public:
    static constexpr int RANK_NUMBER_UNRANKED = MatchPlayerData::RANK_NUMBER_UNRANKED;

    // `maxPlayers` sizes nothing; the register grows as slots are registered.
    explicit AuthorityMatchPlayerManager(int maxPlayers);

    // ---- registration
    void RegisterHumanPlayer(const std::string& accountId, const std::string& matchSecret, IPlayer* player, int stars,
                             const std::string& name);
    // A record with the same secret already there: logged, nothing registered.
    void RegisterHumanPlayer(const std::string& accountId, Engine::Net::Connection* connection,
                             const std::string& matchSecret, IPlayer* player, int stars, const std::string& name);
    void RegisterBotPlayer(const std::string& botId, IPlayer* player, const std::string& name);

    // ---- lookups (copies; NoSuchPlayerException when none)
    MatchPlayerData GetDataOfMatchSecret(const std::string& secret) const;
    MatchPlayerData GetDataOfAccountId(const std::string& accountId) const;
    MatchPlayerData GetDataOfConnectionId(uint32_t connectionId) const;
    MatchPlayerData GetDataOfPlayer(const IPlayer* player) const;
    MatchPlayerData GetDataOfPlayer(int playerId) const;
    MatchPlayerData GetDataOfPlayer(const Engine::Net::Connection& connection) const;
    MatchPlayerData GetDataOfPlayerNetworkId(uint64_t networkId) const;
    MatchPlayerData GetData(const std::function<bool(const MatchPlayerData&)>& comparator) const;

    // ---- queries
    std::vector<MatchPlayerData> GetAll() const { return _players; }
    MatchPlayerData GetItemAt(int index) const;
    int RegisteredPlayerCount() const { return static_cast<int>(_players.size()); }
    std::vector<int> GetAllTeamIds() const;
    int GetAliveTeamCount() const;
    bool HasPlayerSecret(const std::string& secret) const;
    bool IsReady(const IPlayer* player) const;
    // An unknown connection: the report line per record is logged and the answer is false.
    bool IsReady(const Engine::Net::Connection& connection) const;
    bool IsConnected(const std::string& secret) const;

    // ---- changes (read by key, change the copy, write it back)
    void AssignConnectionToPlayer(const std::string& accountId, Engine::Net::Connection& connection);
    void UpdateConnectionOfPlayer(const std::string& matchSecret, Engine::Net::Connection& connection);
    void SetPlayerConnecting(const std::string& secret);
    void SetPlayerConnected(const Engine::Net::Connection& connection);
    // A slot already READY stays READY when its connected event arrives again.
    void SetPlayerReadyForMatch(const Engine::Net::Connection& connection);
    void SetRank(const IPlayer* player, int rank);
    void MarkAsKilled(const IPlayer* player);
    void RegisterKill(const IPlayer* killer);
    void AssignTeamIdToPlayer(const IPlayer* player, int teamId);
    // The connection closed: the record forgets the pointer (its id stays in ConnectionId).
    void ConnectionClosed(const Engine::Net::Connection& connection);
    void UpdateData(const MatchPlayerData& newData);
    void UpdateAverageHumanStars();

    int AlivePlayerCount() const { return _alivePlayerCount; }
    int AliveHumanPlayerCount() const { return _aliveHumanPlayerCount; }
    int AverageHumanStars() const { return _averageHumanStars; }

private:
    static bool SecretMatches(const MatchPlayerData& data, const std::string& secret);

    std::vector<MatchPlayerData> _players;
    int _alivePlayerCount = 0;
    int _aliveHumanPlayerCount = 0;
    int _averageHumanStars = 0;
};

}  // namespace Ruvo::Match
