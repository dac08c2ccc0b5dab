#pragma once
// The end of a match on the authority: take control from every client, rank the players who
// have no rank yet by their team's score, submit their results, tell the clients, and quit the
// dedicated server 20 s later, once the results have reached the backend (local play leaves
// the match instead).
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "match/core/IEndMatchFlow.h"

namespace Ruvo::Match {

class BaseEndMatchFlow : public IEndMatchFlow {
public:
    static constexpr float AUTHORITY_DELAY_BEFORE_SERVER_QUIT = 20.0f;
    static constexpr float LOCAL_PLAY_DELAY_BEFORE_END_MATCH = 3.5f;
    static constexpr float END_LOCAL_PLAY_DELAY = 0.1f;
    // When the server link still keeps results at the quit (it was down and has not
    // authenticated again), the process waits this long (real time) more for them: the link
    // retries every second, so this covers a backend that restarts or a network that heals
    // within half a minute, and bounds the process's life at 50 s after the end. Results
    // that still cannot go are logged as an error with the match's id and the process exits
    // with RESULTS_NOT_DELIVERED_EXIT_CODE.
    static constexpr double RESULTS_DELIVERY_WINDOW_SECONDS = 30.0;
    static constexpr int RESULTS_NOT_DELIVERED_EXIT_CODE = 1;

    using ScoreFunction = std::function<long long(int teamId)>;

    explicit BaseEndMatchFlow(std::string reason, ScoreFunction scoreCalculationFunc = {});
    Engine::Promise<void> Execute() override;
    virtual long long DefaultGetTotalTeamScore(int teamId) = 0;

    // Team ids with their ranks, best first (stable: equal scores keep register order).
    std::vector<std::pair<int, int>> CalculateTeamRanksByScore();
    void SetRanksByTeamForAllLivingPlayersAndSubmitResults();
    int WinningTeamId() const { return _winningTeamId; }
    const std::string& Reason() const { return _reason; }

    // What the process does 20 s after the end on a dedicated server, once no results wait
    // for the link, with the exit status (tests replace it).
    static inline std::function<void(int exitCode)> QuitApplication;

protected:
    std::string _reason;
    int _winningTeamId = 0;
    bool _winnerFromRanking = false;  // the team ranked first is the winner
    ScoreFunction _scoreCalculationFunc;

private:
    void SendEndGameEventToAllClients();
    Engine::Promise<void> EndLocalPlay();
    // Quits the dedicated server once the link keeps no results (or the window has passed).
    static Engine::Promise<void> QuitWhenResultsDelivered();
};

// Last-standing matches: the living regular members' kills x 10000 + their hit points.
class BaseEndRoyaleMatchFlow : public BaseEndMatchFlow {
public:
    static constexpr long long SCORE_FACTOR_FOR_KILLS = 10000;
    explicit BaseEndRoyaleMatchFlow(std::string reason);
    long long DefaultGetTotalTeamScore(int teamId) override;
};

// Two-team respawn matches: 100 for the winning team, 0 for the others.
class BaseEndRespawnTwoTeamMatchFlow : public BaseEndMatchFlow {
public:
    BaseEndRespawnTwoTeamMatchFlow(std::string reason, int winningTeamId);
    long long DefaultGetTotalTeamScore(int teamId) override;
};

}  // namespace Ruvo::Match
