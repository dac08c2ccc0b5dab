#pragma once
// The authority's reactions to a death and to a dropped connection. The died flow credits the
// killer, takes the dead player out of a match without respawn, ranks the dead player (or its
// whole team once its last member is gone), drops its coins and submits the players it has
// just ranked. The disconnected flow hands the entity back to its bot brain until the human
// reconnects.
#include <string>

namespace Ruvo::Match {

class IPlayer;
struct MatchPlayerData;

class AuthorityPlayerDiedFlow {
public:
    AuthorityPlayerDiedFlow(IPlayer* killedPlayer, IPlayer* killer) : _killedPlayer(killedPlayer), _killer(killer) {}
    // Fails (before changing anything) on a client-only process, for a player already killed
    // and for an unregistered one.
    void Execute();

    // Each eliminated team gets its own rank: the number of teams that still have a living
    // member, plus one.
    static int EliminatedTeamRank(int aliveTeamsAfterDeath);

private:
    void HandleMatchResults(const MatchPlayerData& killedAccountData);
    void SetRankAndPerformPostRankingTasks();
    void SetLocalPlayLocalPlayerLastMatchDataIfNeeded(int rank);
    void DropCurrencyIfNeeded(int rank);
    bool IsAnyTeamMemberAlive(int teamId) const;
    void SubmitResultsForEntireTeam(int teamId, int rank);

    IPlayer* _killedPlayer;
    IPlayer* _killer;
};

class PlayerDisconnectedFlow {
public:
    explicit PlayerDisconnectedFlow(IPlayer* player) : _player(player) {}
    void Execute();

private:
    IPlayer* _player;
};

}  // namespace Ruvo::Match
