#pragma once
// What the authority needs from the backend to pay players and pace the match: the match
// rewards configuration of each match type (and the rules that turn rank and kills into coins,
// experience and box tokens), the coins a killed player drops by rank, the match speed
// multiplier, and the results submission. Every backend wait here has a deadline: a reply
// that does not come in time is logged and the match goes on with the stated fallback.
// Main thread only.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "backend/codec/JsonRecord.h"
#include "backend/lobby/BaseQuindleLobbyResponse.h"
#include "engine/core/CallbackList.h"
#include "engine/core/Promise.h"
#include "match/core/AuthorityMatchPlayerManager.h"

namespace Ruvo::Match {

struct CurrentByRank {
    int rank = 0;
    int currency = 0;
    QUINDLE_FIELDS(CurrentByRank, rank, currency)
};
struct CurrentByKills {
    int kills = 0;
    int currency = 0;
    QUINDLE_FIELDS(CurrentByKills, kills, currency)
};
struct BoxTokensByRank {
    int rank = 0;
    int box_tokens = 0;
    QUINDLE_FIELDS(BoxTokensByRank, rank, box_tokens)
};
struct XpByKills {
    int kills = 0;
    int xp = 0;
    QUINDLE_FIELDS(XpByKills, kills, xp)
};

struct MatchRewardsConfigurationRequest {
    std::string match_type;
    bool is_tournament = false;
    QUINDLE_FIELDS(MatchRewardsConfigurationRequest, match_type, is_tournament)
};

struct MatchRewardsConfigurationResponse : Harlo::Quindle::Lobby::BaseQuindleLobbyResponse {
    int team_winner_xp = 0;
    int team_winner_box_tokens = 0;
    int team_loser_xp = 0;
    int team_loser_box_tokens = 0;
    int solo_xp_for_participation = 0;
    std::optional<std::vector<CurrentByRank>> solo_currency_by_rank;
    std::optional<std::vector<CurrentByKills>> solo_currency_by_kills;
    std::optional<std::vector<BoxTokensByRank>> solo_box_token_by_ranks;
    std::optional<std::vector<XpByKills>> solo_xp_by_kills;
    QUINDLE_FIELDS_DERIVED(MatchRewardsConfigurationResponse, Harlo::Quindle::Lobby::BaseQuindleLobbyResponse,
                           team_winner_xp, team_winner_box_tokens, team_loser_xp, team_loser_box_tokens,
                           solo_xp_for_participation, solo_currency_by_rank, solo_currency_by_kills,
                           solo_box_token_by_ranks, solo_xp_by_kills)
};

// The results of the submitted players (keys and order as the backend reads them).
struct AuthorityPlayerMatchResults {
    int Currency = 0;
    int CurrencyFromRank = 0;
    int CurrencyFromKills = 0;
    int Stars = 0;
    int XpFromParticipation = 0;
    int XpFromKills = 0;
    int BoxTokens = 0;
    std::string AccountId;
    int Kills = 0;
    int Rank = -1;
    bool IsBot = false;
    float HumanControlDurationRatio = 1.0f;
    QUINDLE_FIELDS(AuthorityPlayerMatchResults, Currency, CurrencyFromRank, CurrencyFromKills, Stars,
                   XpFromParticipation, XpFromKills, BoxTokens, AccountId, Kills, Rank, IsBot,
                   HumanControlDurationRatio)
};
struct AuthorityMatchResults {
    std::string MatchType;
    std::vector<AuthorityPlayerMatchResults> PlayerResults;
    QUINDLE_FIELDS(AuthorityMatchResults, MatchType, PlayerResults)
    std::string ToString() const;
};

struct ApplyPlayerMatchResultsRequest {
    std::string account_id;
    int currency = 0;
    bool is_tournament = false;
    QUINDLE_FIELDS(ApplyPlayerMatchResultsRequest, account_id, currency, is_tournament)
};
struct UpdateMMRScoreRequest {
    std::string account_id;
    std::string match_type;
    int rank = 0;
    QUINDLE_FIELDS(UpdateMMRScoreRequest, account_id, match_type, rank)
};
struct UpdateMMRScoreResponse : Harlo::Quindle::Lobby::BaseQuindleLobbyResponse {
    int added = 0;
    int current = 0;
    QUINDLE_FIELDS_DERIVED(UpdateMMRScoreResponse, Harlo::Quindle::Lobby::BaseQuindleLobbyResponse, added, current)
};

// What one submission sent (tests and the log read it).
struct MatchResultsSubmission {
    // Handed to the server link: sent, or kept by a link that is down until it is back (the
    // end of the match waits for those before the process quits).
    bool Sent = false;
    std::string Failure;  // why nothing was sent, empty when it was
    AuthorityMatchResults Results;
};

class MatchUtils {
public:
    static constexpr const char* ServerCurrencyDropsQuery = "from solo_match_player_currency_drops_when_killed";
    static constexpr const char* LocalPlayCurrencyDropsQuery =
        "from solo_match_player_currency_drops_when_killed_for_local_play";

    // One row of the drop tables.
    struct SoloMatchPlayerCurrencyDropWhenKilledData {
        std::string match_type;
        int rank = 0;
        int regular_match_drop = 0;
        int tournament_drop = 0;
        QUINDLE_FIELDS(SoloMatchPlayerCurrencyDropWhenKilledData, match_type, rank, regular_match_drop, tournament_drop)
    };
    struct CurrencyData {
        int regular_match_currency = 0;
        int tournament_currency = 0;
    };
    using CurrencyDropTable = std::map<std::string, std::map<int, CurrencyData>>;

    // Replaces the drop table by an empty one, then queries it (the server's table over the
    // server link on the dedicated server, the local-play table over the lobby elsewhere) and
    // fills it in reply order. A repeated match type and rank keeps its first row (logged). A
    // failed query or an error reply rejects with a message naming the query.
    static Engine::Promise<void> AuthoritySetSoloMatchPlayerCurrencyDropWhenKilled();
    // Coins to drop: 0 without a loaded table, an entry for the match type or for the rank.
    static int AuthorityGetSoloMatchPlayerCurrencyDropWhenKilled(const std::string& matchType, int rank,
                                                                 bool isTournament);
    static const std::optional<CurrencyDropTable>& CurrencyDropWhenKilledTable() {
        return _soloMatchPlayerCurrencyDropWhenKilledData;
    }

    // ---- speed multiplier
    static constexpr float DEFAULT_MATCH_SPEED_MULTIPLIER = 1.0f;
    // The stored multiplier where this process has the authority, else 1.
    static float MatchSpeedMultiplier();
    // 0 is stored as 1; logs and announces the value.
    static void AuthoritySetMatchSpeedMultiplier(float speedMultiplier);
    static inline Engine::CallbackList<float> OnAuthorityMatchSpeedMultiplierChanged;

    // ---- rewards configuration
    static constexpr const char* ServerRewardsEndpoint = "get_server_match_rewards_config";
    static constexpr const char* ClientRewardsEndpoint = "get_client_match_rewards_config";
    // Longest wait of the match start for the rewards configuration, and how long one request
    // is given before the next goes out (the older one may still answer).
    static inline float RewardsConfigurationDeadlineSeconds = 10.0f;
    // The pause after a failed or refused request before the next.
    static inline float RewardsConfigurationRetrySeconds = 2.0f;
    // Resolves once the configuration of that type and flag is cached ("training" and a cached
    // one at once), or, so that the match goes on, at the first failed request or after the
    // deadline (logged). Nothing is cached in its place: the configuration is asked for again
    // until it arrives, the match of the call is over or the results are computed, and a reply
    // that comes late is used. Results computed without it log an error and pay no rewards
    // beyond the coins collected.
    static Engine::Promise<void> LoadMatchRewardsConfiguration(const std::string& matchType, bool isTournament);
    // Tests: answers the requests (endpoint, request) in place of the server link or the lobby.
    static inline std::function<Engine::Promise<MatchRewardsConfigurationResponse>(
        const std::string&, const MatchRewardsConfigurationRequest&)>
        RewardsRequestRouteForTesting;
    static bool IsMatchConfigurationLoaded(const std::string& matchType, bool isTournament);
    // Fails with "No configuration found for match type {0} ( is tournament : {1} )".
    static const MatchRewardsConfigurationResponse& GetMatchRewardsConfiguration(const std::string& matchType,
                                                                                 bool isTournament);
    // A second entry for the same type and flag fails; the first stays.
    static void CacheMatchRewardsConfiguration(const std::string& matchType, bool isTournament,
                                               const MatchRewardsConfigurationResponse& configuration);

    // ---- rewards rules
    static PlayerEconomyRewards AuthorityGetRoyaleRewards(const MatchPlayerData& player);
    static PlayerEconomyRewards GetTeamRespawnRewards(bool isWinner);
    static int AuthorityGetSoloMatchCurrencyRewardByKills(const MatchRewardsConfigurationResponse& c, int kills);
    static int AuthorityGetSoloMatchCurrencyRewardByRank(const MatchRewardsConfigurationResponse& c, int rank);
    static int AuthorityGetSoloMatchBoxTokensRewardByRank(const MatchRewardsConfigurationResponse& c, int rank);
    static int AuthorityGetSoloXpFromKills(const MatchRewardsConfigurationResponse& c, int kills);

    // ---- results
    // The processor's rewards for the record.
    static PlayerEconomyRewards CalculateMatchRewards(const MatchPlayerData& playerData);
    // Builds and sends the records' results: one "match_results", then per human result
    // "apply_player_match_results" and per human record "modify_skill_points". Answers what was
    // handed to the server link (whatever its state), or why nothing was (local play, no
    // link): a failure is never reported as done.
    static MatchResultsSubmission SubmitPlayerMatchResults(const std::string& matchTypeId,
                                                           const std::vector<MatchPlayerData>& playersData);
    // How the log names this process's match: its number here and its match type.
    static std::string ResultsMatchLabel(const std::string& matchTypeId);
    static Engine::Promise<void> UpdatePlayerMMRScore(const std::string& matchType, const std::string& playerId,
                                                      int rank);

    // ---- the score screen (client)
    // Replaces MatchService::LastMatchParticipantDatas by one record per player entity of the
    // registry that is not a non-player character, in registry order: whether it is the local
    // player, its name, character, team and the skin registered for its player id.
    static void SaveDataOfMatchParticipantsForScoreScreenDisplay();

    static void ResetForTesting();

private:
    static std::map<std::string, MatchRewardsConfigurationResponse>& Cache(bool isTournament) {
        return isTournament ? _tournamentMatchRewardsConfiguration : _regularMatchRewardsConfiguration;
    }

    static inline std::optional<CurrencyDropTable> _soloMatchPlayerCurrencyDropWhenKilledData;
    static inline float _authorityMatchSpeedMultiplier = DEFAULT_MATCH_SPEED_MULTIPLIER;
    static inline std::map<std::string, MatchRewardsConfigurationResponse> _regularMatchRewardsConfiguration;
    static inline std::map<std::string, MatchRewardsConfigurationResponse> _tournamentMatchRewardsConfiguration;
};

}  // namespace Ruvo::Match
