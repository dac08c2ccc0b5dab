#pragma once
// Local tournaments: tournaments whose matches the client hosts against bots. The backend
// defines them and keeps the account's local tickets with the scores of the other members of
// each ticket's leaderboard; each becomes an ordinary tournament record marked local, at the
// front of the tournament store. The local leaderboard ranks by diamonds x 1000 + kills with the
// player in it (after members of an equal score). Main thread only.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Promise.h"
#include "meta/tournaments/TournamentData.h"
#include "meta/tournaments/TournamentMessages.h"

namespace Ruvo::Tournaments {

using OutOfMatch::Screens::Tournaments::TournamentLeaderboardItemData;

struct LocalTournamentPrizeData {
    int32_t first_rank = 0;
    int32_t last_rank = 0;
    std::string image;
    std::string title;
    std::string details;
    QUINDLE_FIELDS(LocalTournamentPrizeData, first_rank, last_rank, image, title, details)
};

struct LocalTournamentData {
    std::string tournament_id;
    std::string name;
    int32_t participation_cost = 0;
    std::map<std::string, int32_t> match_counts;
    std::string reward_claimable_package;
    int32_t stars_min = 0;
    int32_t stars_max = 0;
    std::map<std::string, std::string> match_type_rewards;
    std::vector<LocalTournamentPrizeData> prizes;
    QUINDLE_FIELDS(LocalTournamentData, tournament_id, name, participation_cost, match_counts, reward_claimable_package,
                   stars_min, stars_max, match_type_rewards, prizes)
};

struct LocalTournamentTicketData {
    std::string tournament_id;
    int32_t diamonds = 0;
    int32_t kills = 0;
    std::map<std::string, int32_t> matches_played;
    nlohmann::json members_data;  // member key -> a member object, or its JSON text
    std::vector<std::string> match_type_rewards_claimed;
    QUINDLE_FIELDS(LocalTournamentTicketData, tournament_id, diamonds, kills, matches_played, members_data,
                   match_type_rewards_claimed)
};

struct LocalTournamentResponseData : Harlo::Quindle::Lobby::BaseQuindleLobbyResponse {
    std::optional<std::vector<LocalTournamentData>> tournaments;
    std::optional<std::vector<LocalTournamentTicketData>> tickets;
    QUINDLE_FIELDS_DERIVED(LocalTournamentResponseData, Harlo::Quindle::Lobby::BaseQuindleLobbyResponse, tournaments,
                           tickets)
};

struct BackendMemberData {
    std::string name;
    int32_t diamonds = 0;
    int32_t kills = 0;
    QUINDLE_FIELDS(BackendMemberData, name, diamonds, kills)
};

struct BuyLocalTournamentRequest {
    std::string tournament_id;
    QUINDLE_FIELDS(BuyLocalTournamentRequest, tournament_id)
};

struct BuyLocalTournamentResponseData : Harlo::Quindle::Lobby::BaseQuindleLobbyResponse {
    int32_t ruvo_coins = 0;
    std::string ticket_id;
    QUINDLE_FIELDS_DERIVED(BuyLocalTournamentResponseData, Harlo::Quindle::Lobby::BaseQuindleLobbyResponse, ruvo_coins,
                           ticket_id)
};

class LocalTournamentsManager {
public:
    static constexpr const char* LOCAL_TOURNAMENT_ENDS_SOON = "Ends soon...";
    static constexpr const char* LOCAL_TOURNAMENT_ENDED = "Ended";
    static constexpr int RANK_DIAMONDS_WEIGHT_MULTIPLIER = 1000;
    static constexpr double TOURNAMENT_START_TIME = -99999999;
    static constexpr double TOURNAMENT_END_TIME_WHEN_CLOSED = -10;
    static constexpr double TOURNAMENT_END_TIME_WHEN_OPEN = 99999999;

    // "get_local_tournaments_data": the leaderboards, then the tournaments into the store.
    static Engine::Promise<void> LoadData();
    // Takes a reply in (what the load does with it).
    static void ApplyLocalTournaments(const LocalTournamentResponseData& reply);
    // The tournament's stored leaderboard becomes the members of `membersData` (a map shaped like
    // members_data; each value an object or its JSON text). Throws on a value that is no member.
    static void UpdateTournamentData(const std::string& tournamentId, const nlohmann::json& membersData);
    // Throws "No leaderboard data for local tournament <id>" without a stored leaderboard.
    static std::vector<TournamentLeaderboardItemData> GetLeaderboardData(const std::string& tournamentId);
    static int GetLocalPlayerRank(const std::string& tournamentId);
    static void SetLocalPlayerRank(const std::string& tournamentId);
    // Resolves with the reply once the tournaments have been loaded again; rejects with the error
    // when the purchase request or that reload fails (so the enrolment never waits forever).
    static Engine::Promise<BuyLocalTournamentResponseData> BuyTicket(const std::string& tournamentId);
    static std::vector<std::string> GetRandomBotNamesBasedOnLeaderboard(const std::string& tournamentId);

    // The local player's name and public id in the leaderboard (the signed-in account's by default).
    static TournamentLeaderboardItemData LocalPlayerRow(const std::string& tournamentId);

    static void ResetStaticState();

private:
    static inline std::map<std::string, std::vector<TournamentLeaderboardItemData>> _leaderboards;
};

}  // namespace Ruvo::Tournaments
