#pragma once
// The teams of a match: on the authority it creates the team entities of a team match (2, or
// 4 in territory control), gives every player entity its team id (solo matches too: each
// regular player its own id from 1, NPCs 50), keeps the player ids per team and answers the
// processors' team questions. Where the match is shown it builds the client's view of all
// teams once their entities are bound to the arena (team bars, base colours, structure
// statuses) and answers the HUD's and names' colour questions; on the dedicated server it
// brings each newly ready client up to date with the base-structure states. Main thread only.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "contracts/match/MatchTeamIds.h"
#include "engine/core/Routine.h"
#include "engine/ui/Color.h"
#include "match/core/teams/RuvoGlobalEventListener.h"

namespace Ruvo::Match {

namespace Net {
class TeamBaseStructureStatusEvent;
}
class IArenaTeamBases;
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
    // The running processor's arena as team bases (the teams bind their bases to it); null
    // without a processor or when the arena has no bases.
    static IArenaTeamBases* ArenaTeamBases();

    void OnDestroy() override;

    // ---- client view
    struct ClientPendingStructureState {
        int TeamId = 0;
        int TeamStructureId = 0;
        int Hp = 0;
    };
    MatchTeamData* ClientGetMatchTeamDataById(int teamId) const;
    int ClientGetTeamBaseCurrency(int teamId) const;
    const std::vector<MatchTeamData*>& ClientTeams() const { return _clientTeams; }
    int ClientStructuresPerTeam() const { return _clientStructuresPerTeam; }
    int ClientMyTeamScore() const;
    int ClientEnemyTeamScore() const;
    MatchTeamData* LocalPlayerTeamData() const;
    int LocalPlayerTeamId() const;
    Engine::Color GetTeamColor(int teamId, bool isTextColor) const;
    // A client-only process gives each team entity that reaches it its team behaviour.
    void EntityAttached(Engine::Net::NetEntity& entity) override;
    void EntityDetached(Engine::Net::NetEntity& entity) override;
    // A team entity finished its client binding (counted once per team).
    void ClientTeamEntityBound(MatchTeamData& team);
    void OnEvent(Net::TeamBaseStructureStatusEvent& event) override;
    using Networking::RuvoGlobalEventListener::OnEvent;
    void LocalPlayTeamBaseStructureStatusUpdate(int teamId, int structureId, int hp);
    void ClientTeamBaseStructureStatusUpdate(int teamId, int structureId, int hp);
    // The HUD's team bars and territory bars read the client teams again.
    void ClientRefreshCurrencyStatus();
    void ClientTerritoryScoreChanged(int teamId);

    // ---- bringing a connected client up to date
    void Connected(Engine::Net::Connection& connection) override;
    void LocalPlayUpdateClientWithEventsDataWhenReady();
    static constexpr float ReadyPollSeconds = 0.5f;

    // Scene values: colours of non-local teams (sprites, name texts) and of the local team.
    std::vector<Engine::Color> TeamsSpriteColors{Engine::Color{0.9f, 0.2f, 0.2f, 1}, Engine::Color{0.9f, 0.6f, 0.1f, 1},
                                                 Engine::Color{0.6f, 0.2f, 0.9f, 1}};
    std::vector<Engine::Color> TeamsTextColors{Engine::Color{1.0f, 0.3f, 0.3f, 1}, Engine::Color{1.0f, 0.7f, 0.2f, 1},
                                               Engine::Color{0.7f, 0.3f, 1.0f, 1}};
    Engine::Color LocalTeammatesNameColor{0.3f, 0.7f, 1.0f, 1};
    Engine::Color LocalTeammatesSpriteColor{0.2f, 0.5f, 1.0f, 1};

    // Set by the client view.
    bool _clientInitialized = false;

private:
    void ClientInitialize();
    Engine::Routine ClientSetUpView();
    void ClientBuildView();
    Engine::Routine ClientUpdateWithEventsData(std::optional<uint32_t> connectionId);
    // The view's team at `teamId`; null outside the view or where its entity is gone.
    MatchTeamData* ClientTeamAt(int teamId) const;
    int ClientRequiredForVictory() const;
    // The local team's score (or the other team's): what the two score queries share.
    int ClientTeamScore(bool ofLocalTeam) const;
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
    std::vector<MatchTeamData*> _clientTeams;
    std::vector<MatchTeamData*> _clientBoundTeams;
    int _clientStructuresPerTeam = 0;
    std::deque<ClientPendingStructureState> _clientPendingBaseStructuresData;
    bool _baseStructuresDataSet = false;
    int _clientTeamDataEntitiesAttachedAndInitialized = 0;
    uint64_t _joinedSubscription = 0, _removedSubscription = 0;
    bool _subscribed = false;
};

}  // namespace Ruvo::Match
