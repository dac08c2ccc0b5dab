// MatchUtils: the results submission of the authority.
#include "backend/Quindle.h"
#include "backend/serverlink/QuindleServerLink.h"
#include "engine/core/Log.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchService.h"
#include "match/core/MatchUtils.h"
#include "match/core/processors/BaseMatchTypeProcessor.h"

namespace Ruvo::Match {

using Engine::Log;
using Harlo::Quindle::Utils::JsonMode;
using Harlo::Quindle::Utils::JsonRecord;

std::string AuthorityMatchResults::ToString() const { return JsonRecord::ToText(*this, JsonMode::Socket); }

// The reward rules belong to the processor of the running match type. Throws when there is no
// manager or processor; SubmitPlayerMatchResults catches that for each player separately, so one
// failure does not stop the others.
PlayerEconomyRewards MatchUtils::CalculateMatchRewards(const MatchPlayerData& playerData) {
    MatchManager* manager = MatchManager::Current();
    auto* processor = manager ? manager->Processor() : nullptr;
    if (!processor) throw std::runtime_error("MatchUtils: no match type processor to compute rewards");
    return processor->AuthorityPlayerEconomyRewardsForEndMatchFlow(playerData);
}

// Joins the current match id and the type, as in "12 (SomeType)" for id 12.
std::string MatchUtils::ResultsMatchLabel(const std::string& matchTypeId) {
    return std::to_string(MatchService::CurrentMatchId()) + " (" + matchTypeId + ")";
}

// Builds one result per player, then sends them all over the server link in one submission,
// followed by separate requests for the human players' currency and skill points. The returned
// submission carries the built results even when nothing was sent; Failure then gives the reason.
MatchResultsSubmission MatchUtils::SubmitPlayerMatchResults(const std::string& matchTypeId,
                                                           const std::vector<MatchPlayerData>& playersData) {
    MatchResultsSubmission submission;
    submission.Results.MatchType = matchTypeId;
    for (const MatchPlayerData& record : playersData) {
        // A missing rank is only logged. The player stays in the results with the unranked number
        // as its rank.
        if (record.Rank == MatchPlayerData::RANK_NUMBER_UNRANKED)
            Log::Error("Error during submitting results: Player has no rank set: " + record.AccountId);
        // Declared outside the try block so that a throwing calculation leaves default rewards to
        // copy from.
        PlayerEconomyRewards rewards;
        try {
            rewards = CalculateMatchRewards(record);
        } catch (const std::exception& e) {
            // The player is still submitted: its rank and kills count even without rewards.
            Log::Error("Error during submitting results: no rewards for " + record.AccountId + ": " + e.what());
        }
        AuthorityPlayerMatchResults result;
        result.Currency = rewards.CurrencyCollected;
        result.CurrencyFromRank = rewards.CurrencyFromRank;
        result.CurrencyFromKills = rewards.CurrencyFromKills;
        result.Stars = rewards.Stars;
        result.XpFromParticipation = rewards.XpFromParticipation;
        result.XpFromKills = rewards.XpFromKills;
        result.BoxTokens = rewards.BoxTokens;
        result.AccountId = record.AccountId;
        result.Kills = record.Kills;
        result.Rank = record.Rank;
        result.IsBot = !record.IsHumanPlayer;
        result.HumanControlDurationRatio = 1.0f;
        submission.Results.PlayerResults.push_back(std::move(result));
    }
    // Tested after the results are built, so local play still gets them back in the submission
    // although nothing goes out.
    if (MatchService::EnvironmentIsAuthorityAndClient()) {
        submission.Failure = "local play sends no results";
        return submission;
    }
    Log::Info("Going to submit match results: " + submission.Results.ToString());
    auto* link = Harlo::Quindle::Quindle::ServerLink();
    if (!link) {
        Log::Error("Not connected to serverlink. Is this a debug server? will not submit results");
        submission.Failure = "no server link";
        return submission;
    }
    // A link that is down keeps the results and everything sent after them, and delivers them
    // once it has authenticated again; the end of the match waits for that before the process
    // quits.
    if (!link->IsConnected())
        Log::Warning("Serverlink not connected, the results wait until it authenticates again");
    // Goes out ahead of the requests for single players below. Sent means handed to the link, not
    // confirmed by the backend.
    link->SubmitMatchResults(submission.Results, ResultsMatchLabel(matchTypeId));
    submission.Sent = true;

    MatchManager* manager = MatchManager::Current();
    const bool isTeams = manager && manager->IsTeamsMatch();
    const bool isTournament = manager && manager->IsTournament();
    // Stays 0 outside team matches and when the processor or its currency settings are absent.
    int requiredForVictory = 0;
    if (isTeams && manager->Processor()) {
        auto settings = manager->Processor()->GetCurrencySettings();
        if (settings) requiredForVictory = settings->RequiredForVictory;
    }
    for (const AuthorityPlayerMatchResults& result : submission.Results.PlayerResults) {
        if (result.IsBot) continue;
        // In a team match each human player's request carries the victory requirement instead of
        // the player's own currency. With a requirement of 10 and a Currency of 4, a team match
        // sends 10 and any other match sends 4.
        ApplyPlayerMatchResultsRequest request{result.AccountId, isTeams ? requiredForVictory : result.Currency,
                                               isTournament};
        // The callbacks run after this loop has moved on, so they capture their own copy of the
        // id. A failed request is only logged; it does not change the submission being returned.
        const std::string accountId = result.AccountId;
        link->Call<Harlo::Quindle::Lobby::BaseQuindleLobbyResponse>("apply_player_match_results", request)
            .Done(
                [accountId](const Harlo::Quindle::Lobby::BaseQuindleLobbyResponse& reply) {
                    if (!reply.IsSuccess()) Log::Error("Failed submitting match results for account " + accountId);
                },
                [accountId](const Engine::Error&) {
                    Log::Error("Failed submitting match results for account " + accountId);
                });
    }
    // Takes the rank from the original records and passes over bots, as the loop above does.
    // Nothing waits for these requests.
    for (const MatchPlayerData& record : playersData)
        if (record.IsHumanPlayer) UpdatePlayerMMRScore(matchTypeId, record.AccountId, record.Rank).Done();
    return submission;
}

// Without a server link the promise is already resolved. Otherwise both handlers end quietly, so a
// failed request does not reach the caller as an error.
Engine::Promise<void> MatchUtils::UpdatePlayerMMRScore(const std::string& matchType, const std::string& playerId,
                                                       int rank) {
    auto* link = Harlo::Quindle::Quindle::ServerLink();
    if (!link) return Engine::Promise<void>::Resolved();
    UpdateMMRScoreRequest request{playerId, matchType, rank};
    // The reply and a failure are not used.
    return link->Call<UpdateMMRScoreResponse>("modify_skill_points", request)
        .Then([](const UpdateMMRScoreResponse&) {}, [](const Engine::Error&) {});
}

}  // namespace Ruvo::Match
