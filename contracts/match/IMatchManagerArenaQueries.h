#pragma once
// What the arena world reads of the current match manager beyond IMatchManager. The match
// manager implements it next to IMatchManager; arena code finds it on MatchService::Manager()
// by dynamic_cast and treats its absence as "not a tournament, shuffled spawn points, fight not
// started".
namespace Ruvo::Match {

class IMatchManagerArenaQueries {
public:
    virtual ~IMatchManagerArenaQueries() = default;
    virtual bool IsTournamentMatch() const = 0;
    // False only in coin capture, whose spawn points are used in layout order.
    virtual bool RandomizePlayerSpawnPoints() const = 0;
    // Server time of the fight start (the manager's AuthorityMatchFightingStartTime); -1 before
    // the fight.
    virtual double FightingStartServerTime() const = 0;
    virtual bool AuthorityMatchFightingStarted() const = 0;
};

}  // namespace Ruvo::Match
