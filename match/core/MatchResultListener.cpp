/*
 * A match start drops the old results and stores the new key, while incoming results are stored
 * before any check and reach the manager only if the match can use them. A finish either resets
 * the app or has the running match removed.
 */
#include "match/core/MatchResultListener.h"

#include "backend/lobby/messages/MatchMessages.h"
#include "contracts/players/IPlayer.h"
#include "engine/core/Log.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchService.h"
#include "shell/reset/AppResetManager.h"

namespace Ruvo::Match {

void MatchResultListener::OnQuindleMessage(const ClientMatchResultsGenericMessage& message) {
    LastMatchResultsResponse = message.AsResponse();
    if (!MatchService::IsInMatch()) return;
    // A manager of another type ends the call here as well; the results are stored by then.
    auto* manager = dynamic_cast<MatchManager*>(MatchService::Manager());
    if (!manager) return;
    const IPlayer* local = manager->LocalPlayer();
    const bool localPlayerDead = local && !local->IsAlive();
    if (!manager->MatchEnded() && !localPlayerDead) {
        Engine::Log::Warning("MatchResultListener: Match results for " + message.match_type.value_or("") +
                             " arrived while the local player still plays; kept for the score screen");
        return;
    }
    manager->HandleClientGotMatchResults();
}

void MatchResultListener::OnQuindleMatchStarted(const Harlo::Quindle::Lobby::MatchStartedEvent& evt) {
    // Results left over from the previous match must not pass for those of the new one.
    LastMatchResultsResponse.reset();
    LastMatchKey = evt.match_key.value_or("");
}

void MatchResultListener::OnQuindleMatchFinished(const Harlo::Quindle::Lobby::MatchFinishedEvent& evt) {
    const std::string reason = evt.reason.value_or("");
    // Checked before the in-match test, so this reason resets the app even when no match is
    // running.
    if (reason == NoServersReason) {
        Helpers::AppResetManager::NotifyAndReset(std::string("Please try again later"), std::string("No servers"));
        return;
    }
    Engine::Log::Info("Match finished, reason: " + reason);
    if (!MatchService::IsInMatch()) return;
    if (auto* manager = dynamic_cast<MatchManager*>(MatchService::Manager()))
        manager->RemoveMatchAndLoadNextSceneBundle(RemoveMatchReason::QuindleQuit);
}

}  // namespace Ruvo::Match
