#pragma once
// The teams of a match: on the authority it creates the team entities of a team match (2, or
// 4 in territory control), gives every player entity its team id (solo matches too: each
// regular player its own id from 1, NPCs 50), keeps the player ids per team and answers the
// processors' team questions. The client view of the teams is added by the client side.
// Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "contracts/match/MatchTeamIds.h"
#include "engine/core/Routine.h"
#include "match/net/connection/RuvoGlobalEventListener.h"

namespace Ruvo::Match {

class IPlayer;
class MatchTeamData;

class MatchTeamsManager : public Networking::RuvoGlobalEventListener, public MatchTeamIds {
public:
    MatchTeamsManager();
    ~MatchTeamsManager() override;
    // Once per match: the authority creates its team entities (team matches) and starts
    // watching for every player and team to be set up.
    void Initialize();
    bool InitializationStarted() const { return _initializationStarted; }
    void AuthorityApplyTeamIdToPlayer(IPlayer& player);
    MatchTeamData* AuthorityGetMatchTeamDataById(int teamId) const;
    const std::vector<int>& AuthorityGetPlayerIdsByTeamId(int teamId) const;
    const std::vector<int>& AuthorityGetHumanPlayerIdsByTeamId(int teamId) const;
    const std::vector<int>& AuthorityAllTeamIds();
    bool AuthorityIsOneTeamLeft() const;
    int AuthorityGetTeamBaseCurrency(int teamId) const;
    std::vector<int> AuthorityGetTeamsWithCurrency(int currencyGoal) const;
    static int GetEnemyTeamIdForTwoTeamsMatch(int teamId) { return teamId == 1 ? 0 : 1; }
    const std::vector<MatchTeamData*>& AuthorityTeams() const { return _authorityTeams; }
    bool AuthorityInitialized() const { return _authorityInitialized; }
    bool ClientInitialized() const { return _clientInitialized; }
    int NumberOfTeams() const { return _numberOfTeams; }
    int AuthorityDeadTeams() const { return _authorityDeadTeams; }

    // Player entities manager events (team matches).
    void AuthorityPlayerJoined(IPlayer& player);
    void AuthorityPlayerRemoved(IPlayer& player);
    // The team entity made for team `id` attached (counted once per team).
    void AuthorityTeamEntityReady(MatchTeamData& team);
    // The team entity template's set-up: a MatchTeamData behaviour on every team entity.
    static void SetUpTeamEntity(Engine::Net::NetEntity& entity);

    void OnDestroy() override;

    // Set by the client view.
    bool _clientInitialized = false;

private:
    void AuthorityInitialize();
    Engine::Routine AuthoritySetInitialized();
    void AuthoritySetPlayerIdsByTeamId(const std::string& secret, int playerId, int teamId);
    int SmallestTeam() const;

    bool _initializationStarted = false;
    int _numberOfTeams = 0;
    std::vector<MatchTeamData*> _authorityTeams;
    std::vector<std::unique_ptr<MatchTeamData>> _ownedTeams;
    int _authorityDeadTeams = 0;
    bool _authorityInitialized = false;
    std::map<IPlayer*, int> _authorityPendingPlayerTeamIds;
    int _authorityTeamDataEntitiesAttachedAndInitialized = 0;
    int _authorityTotalPlayersAssignedWithTeamID = 0;
    std::map<int, std::vector<int>> _authorityPlayerIdsByTeamId;
    std::map<int, std::vector<int>> _authorityHumanPlayerIdsByTeamId;
    std::vector<int> _authorityAllTeamIds;
    uint64_t _joinedSubscription = 0, _removedSubscription = 0;
    bool _subscribed = false;
};

}  // namespace Ruvo::Match
