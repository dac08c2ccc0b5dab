/*
 * Runs the end of a match as one sequence: Execute revokes control, ranks and submits, announces
 * the winner, then starts timers that lead either out of a local match or to the end of the server
 * process. The subclasses supply the team score and decide how the winner is known: the royale
 * flow may take it from the ranking, the two-team flow is given it. The winning team id is the
 * state that ties the steps together, so ranking has to come before the announcement.
 */
#include "match/core/EndMatchFlows.h"

#include <algorithm>

#include "backend/Quindle.h"
#include "backend/serverlink/QuindleServerLink.h"
#include "contracts/players/IPlayer.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "foundation/pemrik/TweenUtils.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchService.h"
#include "match/core/MatchUtils.h"
#include "match/core/data/MatchTypeData.h"
#include "match/core/data/MatchTypeIds.h"
#include "match/core/players/PlayerEntitiesManager.h"
#include "match/net/schema/MatchFlowEvents.h"

namespace Ruvo::Match {

using Engine::Log;
using Pemrik::TWeener::TweenUtils;

BaseEndMatchFlow::BaseEndMatchFlow(std::string reason, ScoreFunction scoreCalculationFunc)
    : _reason(std::move(reason)), _scoreCalculationFunc(std::move(scoreCalculationFunc)) {}

// The returned promise resolves after the last timer of the chosen branch. Ranking runs before the
// event because it may still change _winningTeamId, which the event carries.
Engine::Promise<void> BaseEndMatchFlow::Execute() {
    Log::Info("Running end match flow, reason: " + _reason);
    MatchManager* manager = MatchManager::Current();
    if (manager && manager->PlayerEntitiesManager()) manager->PlayerEntitiesManager()->RevokeControlFromAllPlayers();
    SetRanksByTeamForAllLivingPlayersAndSubmitResults();
    SendEndGameEventToAllClients();

    if (MatchService::EnvironmentIsAuthorityAndClient()) {
        const auto* config = manager ? manager->GeneralMatchConfig() : nullptr;
        // Training skips the 3.5 s pause and leaves after END_LOCAL_PLAY_DELAY alone, 0.1 s; other
        // local matches leave after 3.5 + 0.1 = 3.6 s.
        if (config && config->match_type == ::Ruvo::Data::MatchTypeIds::TRAINING) return EndLocalPlay();
        Engine::Promise<void> done;
        // The callback keeps a bare this, so the flow object has to stay alive until the timer has
        // fired.
        TweenUtils::Timer(LOCAL_PLAY_DELAY_BEFORE_END_MATCH).Done([this, done]() mutable {
            EndLocalPlay().Done([done]() mutable { done.Resolve(); });
        });
        return done;
    }
    Engine::Promise<void> done;
    // Only the promise is captured and QuitWhenResultsDelivered is static, so this branch does not
    // need the flow object once the timer is set.
    TweenUtils::Timer(AUTHORITY_DELAY_BEFORE_SERVER_QUIT).Done([done]() mutable {
        QuitWhenResultsDelivered().Done([done]() mutable { done.Resolve(); });
    });
    return done;
}

Engine::Promise<void> BaseEndMatchFlow::QuitWhenResultsDelivered() {
    auto quit = [](int exitCode) {
        Log::Info("Ending process...");
        if (QuitApplication)
            QuitApplication(exitCode);
        else
            Engine::Application::Quit(exitCode);
    };
    auto* link = Harlo::Quindle::Quindle::ServerLink();
    // With no link or nothing waiting there is nothing to deliver, so the process ends at once
    // with status 0.
    if (!link || link->PendingResults() == 0) {
        quit(0);
        return Engine::Promise<void>::Resolved();
    }
    Log::Warning("Waiting up to " + std::to_string(static_cast<int>(RESULTS_DELIVERY_WINDOW_SECONDS)) +
                 " s for the server link to deliver the match results");
    Engine::Promise<void> done;
    link->WhenResultsDelivered(RESULTS_DELIVERY_WINDOW_SECONDS)
        .Done(
            [quit, done]() mutable {
                quit(0);
                done.Resolve();
            },
            [quit, done](const Engine::Error&) mutable {
                // The link has logged which match's results were lost: a lost result is a failure.
                quit(RESULTS_NOT_DELIVERED_EXIT_CODE);
                // The promise resolves on lost results too; the failure shows only in the exit
                // status, 1 instead of 0.
                done.Resolve();
            });
    return done;
}

Engine::Promise<void> BaseEndMatchFlow::EndLocalPlay() {
    Engine::Promise<void> done;
    TweenUtils::Timer(END_LOCAL_PLAY_DELAY).Done([done]() mutable {
        MatchManager* manager = MatchManager::Current();
        const auto* type = manager ? manager->MatchTypeData() : nullptr;
        // The type is read when the timer fires, not when the flow starts. Without a manager or
        // type data the match counts as not training and leaves by the rewarded route.
        const bool training = type && type->ID() == ::Ruvo::Data::MatchTypeIds::TRAINING;
        MatchServiceHooks::RemoveMatchAndLoadNextSceneBundle(training ? RemoveMatchReason::ManualQuit
                                                                      : RemoveMatchReason::EndedRewardedLocalPlayMatch);
        done.Resolve();
    });
    return done;
}

void BaseEndMatchFlow::SendEndGameEventToAllClients() {
    MatchManager* manager = MatchManager::Current();
    if (!manager) return;
    // In local play the authority and the client share one process, so a direct callback replaces
    // the network event.
    if (MatchService::EnvironmentIsAuthorityAndClient()) {
        if (MatchManager::OnLocalPlayMatchEnded) MatchManager::OnLocalPlayMatchEnded(*manager, _winningTeamId);
        return;
    }
    auto* layer = manager->Layer();
    if (!layer || !layer->IsRunning()) {
        Log::Error("Cannot send the match end: the network layer does not run");
        return;
    }
    auto event = Net::MatchEndedEvent::Create(*layer, Engine::Net::GlobalTarget::Everyone);
    event->SetwinningTeamId(_winningTeamId);
    event.Send(*layer);
}

std::vector<std::pair<int, int>> BaseEndMatchFlow::CalculateTeamRanksByScore() {
    MatchManager* manager = MatchManager::Current();
    std::vector<std::pair<int, long long>> scores;
    if (manager && manager->AuthorityMatchPlayerManager) {
        // A score function given to the constructor takes precedence over the subclass's
        // DefaultGetTotalTeamScore.
        for (int teamId : manager->AuthorityMatchPlayerManager->GetAllTeamIds())
            scores.emplace_back(teamId, _scoreCalculationFunc ? _scoreCalculationFunc(teamId)
                                                              : DefaultGetTotalTeamScore(teamId));
    }
    // Ranks are positions in the sorted list, so equal scores still get different ranks. Teams 1,
    // 2 and 3 with 20050, 100 and 20050 end as team 1 rank 1, team 3 rank 2 and team 2 rank 3.
    std::stable_sort(scores.begin(), scores.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    std::vector<std::pair<int, int>> ranks;
    for (size_t i = 0; i < scores.size(); ++i) {
        const int rank = static_cast<int>(i) + 1;
        ranks.emplace_back(scores[i].first, rank);
        Log::Info("Team score (Rank: " + std::to_string(rank) + ": " + std::to_string(scores[i].first) + " => " +
                  std::to_string(scores[i].second));
    }
    return ranks;
}

// Players who already hold a rank are neither ranked again nor submitted here. Without a player
// register the method logs and returns, and Execute carries on with the event and the timers.
void BaseEndMatchFlow::SetRanksByTeamForAllLivingPlayersAndSubmitResults() {
    MatchManager* manager = MatchManager::Current();
    if (!manager || !manager->AuthorityMatchPlayerManager) {
        Log::Error("End match flow: no match player register to rank");
        return;
    }
    auto& players = *manager->AuthorityMatchPlayerManager;
    const auto teamRanks = CalculateTeamRanksByScore();
    // Has to happen before the event is sent; with no teams at all the winner id stays as the
    // constructor left it.
    if (_winnerFromRanking && !teamRanks.empty()) _winningTeamId = teamRanks.front().first;
    std::vector<std::string> noted;
    for (const MatchPlayerData& record : players.GetAll()) {
        if (record.IsAlreadyRanked()) continue;
        auto it = std::find_if(teamRanks.begin(), teamRanks.end(),
                               [&](const auto& entry) { return entry.first == record.TeamId; });
        if (it == teamRanks.end()) continue;  // every register team is ranked above
        players.SetRank(record.PlayerInstance, it->second);
        noted.push_back(record.AccountId);
    }
    std::vector<MatchPlayerData> submitted;
    // The register is read a second time after the SetRank calls, so that the submitted copies
    // carry the new ranks. Account ids noted in the first pass select the records.
    for (const MatchPlayerData& record : players.GetAll())
        if (std::find(noted.begin(), noted.end(), record.AccountId) != noted.end()) submitted.push_back(record);
    const auto* config = manager->GeneralMatchConfig();
    MatchUtils::SubmitPlayerMatchResults(config ? config->match_type : std::string(), submitted);
}

BaseEndRoyaleMatchFlow::BaseEndRoyaleMatchFlow(std::string reason) : BaseEndMatchFlow(std::move(reason)) {
    // The royale end names a winner only where teams are real teams (team matches): the team
    // the ranking puts first. In solo matches team ids start at 1 and 0 matches nobody.
    MatchManager* manager = MatchManager::Current();
    _winningTeamId = 0;
    // Decided once, at construction: if no match manager exists at that moment, the ranking will
    // not name a winner.
    _winnerFromRanking = manager && manager->IsTeamsMatch();
}

// Killed players, NPCs and records without a player instance add nothing, so the kills of a dead
// member are lost to the team. Two living members with 2 kills and 80 HP, and 1 kill and 100 HP,
// give 20080 + 10100 = 30180.
long long BaseEndRoyaleMatchFlow::DefaultGetTotalTeamScore(int teamId) {
    MatchManager* manager = MatchManager::Current();
    if (!manager || !manager->AuthorityMatchPlayerManager) return 0;
    long long score = 0;
    for (const MatchPlayerData& record : manager->AuthorityMatchPlayerManager->GetAll()) {
        if (record.TeamId != teamId || record.IsKilled) continue;
        if (!record.PlayerInstance || record.PlayerInstance->IsNPC()) continue;
        score += static_cast<long long>(record.Kills) * SCORE_FACTOR_FOR_KILLS + record.PlayerInstance->HP();
    }
    return score;
}

BaseEndRespawnTwoTeamMatchFlow::BaseEndRespawnTwoTeamMatchFlow(std::string reason, int winningTeamId)
    : BaseEndMatchFlow(std::move(reason)) {
    _winningTeamId = winningTeamId;
}

// The fixed scores make the ranking agree with the winner given to the constructor: with teams 1
// and 2 and winner 2, team 2 scores 100 and takes rank 1, team 1 scores 0 and takes rank 2.
long long BaseEndRespawnTwoTeamMatchFlow::DefaultGetTotalTeamScore(int teamId) {
    return teamId == _winningTeamId ? 100 : 0;
}

}  // namespace Ruvo::Match
