#pragma once
// What the match registry and the teams tell the match HUD (MatchUI): the alive players
// counter, the respawn countdown and the team bars. The presentation's MatchUI implements it
// beside IMatchFlowUI; a headless client has none and nothing is shown.
namespace Ruvo::Match {

class IMatchHud {
public:
    virtual ~IMatchHud() = default;
    virtual void SetPlayersCounter(int alivePlayers) = 0;
    // The respawn countdown runs for `seconds` from now.
    virtual void StartRespawnCountdown(float seconds) = 0;
    // The two team bars: the local team's score and the other team's.
    virtual void SetTeamCurrencyStatus(int myTeamScore, int enemyTeamScore) = 0;
    // Territory control: that team's bar reads its team's Score again.
    virtual void UpdateTerritoryStatus(int teamId) = 0;
};

}  // namespace Ruvo::Match
