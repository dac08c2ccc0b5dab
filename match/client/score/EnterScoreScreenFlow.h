#pragma once
// The bridge from the end of a match to the score screen. It takes the results the backend
// pushed (waiting up to 5 s of game time), else fetches them over HTTP, else (local play) asks
// the lobby for the local rewards; applies them to the account and the tournament, tells the
// match-action listeners that the match ended and hands the numbers to the screen.
//
// Without results (failed fetch, failed local rewards, none pending) neither the account nor
// the screen is touched: the ended events and the tournament step still run and the lobby is
// loaded at the end. A step that fails any other way is logged with its reason, the loading
// screen is hidden and the lobby loaded, so the player never stays under the loading screen.
// Client only; main thread only.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Promise.h"
#include "match/client/score/ScoreScreenData.h"
#include "match/core/LocalPlayManager.h"
#include "match/core/data/ClientMatchResults.h"

struct ScoreScreenAccountNumbers;

namespace Ruvo::Match::Score {

class EnterScoreScreenFlow {
public:
    using ActivateScreen = std::function<void(const ScoreScreenData&)>;
    using FetchResults = std::function<Engine::Promise<ClientMatchResultsResponse>(std::shared_ptr<MatchResultsRequest>)>;

    static constexpr float ResultsWaitSeconds = 5.0f;
    static constexpr const char* TimedOutWarning =
        "Timed out waiting for match results event - trying to fetch manually...";

    // `activate`: the screen's Activate (not called after the screen is gone: the callee checks).
    explicit EnterScoreScreenFlow(ActivateScreen activate);

    // Runs the chain; the returned promise resolves when it has run (it never rejects: the
    // flow observes its own chain).
    Engine::Promise<void> Execute();

    bool GotResults() const;
    const ClientMatchResultsResponse& MatchResults() const;

    static ScoreScreenData ConvertResultsToScoreScreenData(const ClientMatchResultsResponse& results);
    // The record of a local match from its pending rewards and the account before the match.
    static ClientMatchResultsResponse BuildLocalPlayResults(const LocalPlayTutotrialRewardsAndEndMatchData& pending,
                                                            const ScoreScreenAccountNumbers& account,
                                                            const std::string& matchType, int secondsToNextRefill);

    // The HTTP fallback: the backend's generic authenticated endpoint. A reply that cannot be
    // read rejects.
    static Engine::Promise<ClientMatchResultsResponse> FetchFromBackend(std::shared_ptr<MatchResultsRequest> request);
    static inline FetchResults Fetch = FetchFromBackend;
    // The local rewards request (LocalPlayManager::GetMatchRewards).
    static inline std::function<void(Engine::Promise<void>)> RequestLocalRewards = LocalPlayManager::GetMatchRewards;
    // Loads the lobby bundle behind the main loading screen.
    static Engine::Promise<void> LoadLobbyBundle();
    static inline std::function<Engine::Promise<void>()> LoadMainMenu = LoadLobbyBundle;

    struct State;

private:
    std::shared_ptr<State> _state;
};

}  // namespace Ruvo::Match::Score
