#pragma once
// The end of a match on the authority: take control from every client, rank the players who
// have no rank yet by their team's score, submit their results, tell the clients, and quit the
// dedicated server 20 s later (local play leaves the match instead).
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

    using ScoreFunction = std::function<long long(int teamId)>;

    explicit BaseEndMatchFlow(std::string reason, ScoreFunction scoreCalculationFunc = {});
    Engine::Promise<void> Execute() override;
    virtual long long DefaultGetTotalTeamScore(int teamId) = 0;

    // Team ids with their ranks, best first (stable: equal scores keep register order).
    std::vector<std::pair<int, int>> CalculateTeamRanksByScore();
    void SetRanksByTeamForAllLivingPlayersAndSubmitResults();
    int WinningTeamId() const { return _winningTeamId; }
    const std::string& Reason() const { return _reason; }

    // What the process does 20 s after the end on a dedicated server (tests replace it).
    static inline std::function<void()> QuitApplication;

protected:
    std::string _reason;
    int _winningTeamId = 0;
    bool _winnerFromRanking = false;  // the team ranked first is the winner
    ScoreFunction _scoreCalculationFunc;

private:
    void SendEndGameEventToAllClients();
    Engine::Promise<void> EndLocalPlay();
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
