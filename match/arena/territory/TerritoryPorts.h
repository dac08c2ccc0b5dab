#pragma once
// What the territory control manager needs of the match around it: the fight's bounds, the
// team score it writes, and the match's seeded draw for the capture drop. The composition
// implements it over the match manager and the teams.
namespace Ruvo::Match {

class ITerritoryControlHost {
public:
    virtual ~ITerritoryControlHost() = default;
    virtual bool FightStarted() const = 0;
    virtual bool MatchEnded() const = 0;
    // The team's score in the match's team data (authority).
    virtual void SetTeamScore(int teamId, int score) = 0;
    // 0 or 1 from the match's seeded random source.
    virtual int DrawZeroOrOne() = 0;
    // The territory control settings' hit points of a controller.
    virtual int TurretHp() const = 0;
};

}  // namespace Ruvo::Match
