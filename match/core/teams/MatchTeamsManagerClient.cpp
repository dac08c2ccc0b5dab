// The client's view of the teams (team array, HUD bars, base colours, structure statuses, team
// colours) and the routine that brings a connected client up to date with the base-structure
// states.
#include <algorithm>
#include <stdexcept>

#include "contracts/arena/ITeamBaseViews.h"
#include "contracts/matchclient/IMatchHud.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/netcode/NetEntity.h"
#include "engine/netcode/NetworkLayer.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchService.h"
#include "match/core/MatchSettingsStore.h"
#include "match/core/data/MatchTypeData.h"
#include "match/core/processors/BaseMatchTypeProcessor.h"
#include "match/core/teams/MatchTeamData.h"
#include "match/core/teams/MatchTeamsManager.h"
#include "match/net/schema/NetworkTemplates.h"
#include "match/net/schema/PlayerEffectEvents.h"
#include "shell/reset/AppResetManager.h"

namespace Ruvo::Match {

using Engine::Log;

namespace {
// Null without a match manager or when its UI does not implement IMatchHud; callers then skip the
// update.
IMatchHud* Hud() {
    MatchManager* manager = MatchManager::Current();
    return manager ? dynamic_cast<IMatchHud*>(manager->MatchUI) : nullptr;
}
}  // namespace

void MatchTeamsManager::ClientInitialize() {
    // The assets may finish loading after this manager is gone, so the callback holds a handle and
    // starts nothing if it no longer resolves.
    Engine::Handle<MatchTeamsManager> self(this);
    MatchService::ClientRegisterForBasicAssetsLoaded([self] {
        if (auto* manager = self.Get()) manager->StartRoutine(manager->ClientSetUpView());
    });
}

void MatchTeamsManager::EntityAttached(Engine::Net::NetEntity& entity) {
    if (entity.TemplateId() != Net::NetworkTemplates::MatchTeamData) return;
    if (std::any_cast<MatchTeamData*>(&entity.UserData)) return;  // the authority made it
    // With the authority in the same process, AuthorityInitialize makes the teams, so only a pure
    // client makes them here.
    if (!MatchService::EnvironmentIsClientOnly()) return;
    _ownedTeams.push_back(std::make_unique<MatchTeamData>(entity, *this));
    MatchTeamData* team = _ownedTeams.back().get();
    // The team is stored on the entity before the attach is passed on; EntityDetached finds it
    // again through UserData.
    entity.UserData = team;
    team->Attached(entity);
}

void MatchTeamsManager::EntityDetached(Engine::Net::NetEntity& entity) {
    auto* stored = std::any_cast<MatchTeamData*>(&entity.UserData);
    if (!stored || !*stored) return;
    MatchTeamData* team = *stored;
    // Only a team of this manager (an entity may outlive an earlier match scene's manager).
    if (std::none_of(_ownedTeams.begin(), _ownedTeams.end(), [team](const auto& owned) { return owned.get() == team; }))
        return;
    // The team gets its detach while the entity is still there and lets go of it afterwards. The
    // object itself stays in _ownedTeams.
    team->Detached(entity);
    team->ReleaseFrom(entity);
    // The view keeps no pointer to a team whose entity is gone.
    for (auto* list : {&_clientTeams, &_authorityTeams})
        for (MatchTeamData*& entry : *list)
            if (entry == team) entry = nullptr;
    // The two lists above are indexed by team id, so their slots are set to null to keep the other
    // teams in place. This one is in binding order and can simply shrink.
    std::erase(_clientBoundTeams, team);
}

// Teams are kept in the order they bind, which need not be id order; ClientBuildView sorts them
// into their slots. The count is what ClientSetUpView waits on.
void MatchTeamsManager::ClientTeamEntityBound(MatchTeamData& team) {
    _clientBoundTeams.push_back(&team);
    ++_clientTeamDataEntitiesAttachedAndInitialized;
}

Engine::Routine MatchTeamsManager::ClientSetUpView() {
    MatchManager* manager = MatchManager::Current();
    const auto* type = manager ? manager->MatchTypeData() : nullptr;
    // The login reply sets the team count; a type it never reported keeps 1, which no team
    // match has: then the client expects what the authority creates (4 in territory control,
    // else 2) rather than setting up a view of one team and failing on the second.
    int expected = type ? type->MaxTeamCount() : 0;
    if (expected <= 1 && manager) expected = manager->IsTerritoryControlMatch() ? 4 : 2;
    while (_clientTeamDataEntitiesAttachedAndInitialized < expected) co_await Engine::NextFrame{};
    // A failed build can leave the view partly filled, so the error is logged and the app reset
    // instead of play going on with it.
    try {
        ClientBuildView();
    } catch (const std::exception& error) {
        Log::Error("CLIENT FAILED INVOKE ASSET LOADED CALLBACKS");
        Log::Error(std::string("MatchTeamsManager: ") + error.what());
        Helpers::AppResetManager::NotifyAndReset();
    }
}

// Places the bound teams by id, hooks up the listeners the match type needs, then pushes the first
// state to the HUD and arena. _clientInitialized is raised last, except in base busters, where the
// queued updates need it earlier.
void MatchTeamsManager::ClientBuildView() {
    MatchManager* manager = MatchManager::Current();
    if (!manager) throw std::runtime_error("no match manager");
    const int localTeam = manager->LocalPlayerTeamId();
    // Sized by the number of bound teams, so their ids must run from 0 without gaps: two teams
    // with ids 0 and 2 throw, because 2 is outside a list of 2.
    _clientTeams.assign(_clientBoundTeams.size(), nullptr);
    for (MatchTeamData* team : _clientBoundTeams) {
        const int id = team->TokenOrStateId();
        if (id < 0 || id >= static_cast<int>(_clientTeams.size()))
            throw std::out_of_range("team id " + std::to_string(id) + " is outside the match's " +
                                    std::to_string(_clientTeams.size()) + " teams");
        _clientTeams[static_cast<size_t>(id)] = team;
    }
    // The listeners below can fire later than this call, so they reach the manager through a
    // handle and do nothing once it is gone.
    Engine::Handle<MatchTeamsManager> self(this);
    auto refresh = [self] {
        if (auto* teams = self.Get()) teams->ClientRefreshCurrencyStatus();
    };
    // The local team takes place 1 and the rest follow in id order from 2. With local team 1 of 4,
    // teams 0, 1, 2 and 3 get places 2, 1, 3 and 4.
    int nextOrder = 2;
    for (MatchTeamData* team : _clientTeams) {
        if (manager->IsCaptureCoinMatch() || manager->IsQuickAndDirtyMatch()) {
            team->ClientWatchCurrency(refresh);
        } else if (manager->IsBaseBustersMatch()) {
            // Both structure hp and team currency redraw the status here, so a hit shows whichever
            // of the two changes first.
            for (ITeamBaseStructureView* structure : team->BaseStructures()) structure->AddClientHpChangedListener(refresh);
            team->ClientWatchCurrency(refresh);
            // Taken from the first team that has structures; the other teams are assumed to have
            // the same number.
            if (_clientStructuresPerTeam == 0) _clientStructuresPerTeam = static_cast<int>(team->BaseStructures().size());
        } else if (manager->IsTerritoryControlMatch()) {
            team->OnClientScoreChanged.Add([self](int teamId) {
                if (auto* teams = self.Get()) teams->ClientTerritoryScoreChanged(teamId);
            });
        }
        team->ClientSetUIOrder(team->TokenOrStateId() == localTeam ? 1 : nextOrder++);
    }
    if (manager->IsCaptureCoinMatch()) {
        // The listeners report only later changes, so the currency already held has to be shown
        // once by hand.
        ClientRefreshCurrencyStatus();
        if (MatchTeamData* local = LocalPlayerTeamData()) local->ClientRotateBaseDropAreaWhenAdded();
        if (IArenaTeamBases* bases = ArenaTeamBases())
            for (ITeamBaseDropAreaView* area : bases->DropAreas()) area->SetColoredAsLocalBase(area->TeamId() == localTeam);
    } else if (manager->IsBaseBustersMatch()) {
        ClientRefreshCurrencyStatus();
        // Applied once, in arrival order.
        auto pending = std::move(_clientPendingBaseStructuresData);
        // A moved-from deque is valid but its content is unspecified; clearing it makes sure no
        // update stays queued.
        _clientPendingBaseStructuresData.clear();
        // Must be set before the replay: while it is false, ClientTeamBaseStructureStatusUpdate
        // puts each update back in the queue instead of applying it.
        _clientInitialized = true;
        for (const auto& state : pending) ClientTeamBaseStructureStatusUpdate(state.TeamId, state.TeamStructureId, state.Hp);
    } else if (manager->IsQuickAndDirtyMatch()) {
        ClientRefreshCurrencyStatus();
    }
    _clientInitialized = true;
}

// The view holds each team at its id (ClientBuildView): a team is found by index, not searched.
MatchTeamData* MatchTeamsManager::ClientTeamAt(int teamId) const {
    if (teamId < 0 || teamId >= static_cast<int>(_clientTeams.size())) return nullptr;
    return _clientTeams[static_cast<size_t>(teamId)];
}

// Logs a missing team, so it suits callers that expect one; ClientTeamAt is the quiet lookup for
// those that can do without.
MatchTeamData* MatchTeamsManager::ClientGetMatchTeamDataById(int teamId) const {
    if (MatchTeamData* team = ClientTeamAt(teamId)) return team;
    Log::Error("Team id " + std::to_string(teamId) + " doesn't exist");
    return nullptr;
}

int MatchTeamsManager::ClientGetTeamBaseCurrency(int teamId) const {
    const MatchTeamData* team = ClientTeamAt(teamId);
    // An unknown team reads as 0, so the score queries work before the view is built.
    return team ? team->Currency() : 0;
}

int MatchTeamsManager::LocalPlayerTeamId() const {
    MatchManager* manager = MatchManager::Current();
    return manager ? manager->LocalPlayerTeamId() : TEAM_ID_NOT_SET;
}

MatchTeamData* MatchTeamsManager::LocalPlayerTeamData() const { return ClientTeamAt(LocalPlayerTeamId()); }

// The client's match settings for the running type; a local match without them asks the
// processor (the authority runs in this process).
int MatchTeamsManager::ClientRequiredForVictory() const {
    MatchManager* manager = MatchManager::Current();
    const auto* type = manager ? manager->MatchTypeData() : nullptr;
    if (!manager || !type) return 0;
    try {
        return MatchSettingsStore::GetMatchSettings(manager->IsTournament(), type->ID()).CurrencyRequiredForVictory;
    } catch (const std::out_of_range&) {
        // Only a process that also runs the authority can ask the processor. A pure client logs
        // the missing settings and returns 0.
        if (MatchService::EnvironmentHasAuthority())
            if (auto* processor = manager->Processor())
                if (auto currency = processor->GetCurrencySettings()) return currency->RequiredForVictory;
        Log::Error("MatchTeamsManager: no match settings for " + type->ID());
        return 0;
    }
}

int MatchTeamsManager::ClientMyTeamScore() const { return ClientTeamScore(true); }
int MatchTeamsManager::ClientEnemyTeamScore() const { return ClientTeamScore(false); }

// A team's currency; in base busters the required currency less what the other team holds
// (the hp its structures have left).
int MatchTeamsManager::ClientTeamScore(bool ofLocalTeam) const {
    MatchManager* manager = MatchManager::Current();
    if (!manager || !manager->IsTeamsMatch()) {
        const auto* type = manager ? manager->MatchTypeData() : nullptr;
        Log::Error("Not supported in " + (type ? type->ID() : std::string()) + " match type");
        return 0;
    }
    const int local = LocalPlayerTeamId();
    // Assumes two teams: local team 0 faces 1, and any other local id faces 0.
    const int other = local == 0 ? 1 : 0;
    const int team = ofLocalTeam ? local : other;
    const int opponent = ofLocalTeam ? other : local;
    // With 100 required and the opponent holding 30, the score is 70; it rises as the opponent's
    // currency falls.
    if (manager->IsBaseBustersMatch()) return ClientRequiredForVictory() - ClientGetTeamBaseCurrency(opponent);
    return ClientGetTeamBaseCurrency(team);
}

void MatchTeamsManager::ClientRefreshCurrencyStatus() {
    // Changes that come too early are dropped rather than queued. Nothing is lost by that, since
    // each refresh reads both scores afresh.
    if (!MatchService::AllClientBasicAssetsLoaded()) return;
    if (IMatchHud* hud = Hud()) hud->SetTeamCurrencyStatus(ClientMyTeamScore(), ClientEnemyTeamScore());
}

void MatchTeamsManager::ClientTerritoryScoreChanged(int teamId) {
    if (!MatchService::AllClientBasicAssetsLoaded()) return;
    if (IMatchHud* hud = Hud()) hud->UpdateTerritoryStatus(teamId);
}

// The networked route for structure states; LocalPlayTeamBaseStructureStatusUpdate is the
// in-process one, and both end in the same update.
void MatchTeamsManager::OnEvent(Net::TeamBaseStructureStatusEvent& event) {
    ClientTeamBaseStructureStatusUpdate(event.GetTeamId(), event.GetTeamStructureId(), event.GetHp());
}

void MatchTeamsManager::LocalPlayTeamBaseStructureStatusUpdate(int teamId, int structureId, int hp) {
    ClientTeamBaseStructureStatusUpdate(teamId, structureId, hp);
}

void MatchTeamsManager::ClientTeamBaseStructureStatusUpdate(int teamId, int structureId, int hp) {
    if (!_clientInitialized) {
        // Without a built view there is no team to look up, so the state waits here and
        // ClientBuildView applies it in arrival order.
        _clientPendingBaseStructuresData.push_back({teamId, structureId, hp});
        return;
    }
    MatchTeamData* team = ClientGetMatchTeamDataById(teamId);
    if (!team) return;
    const auto& structures = team->BaseStructures();
    // The structure id is an index into the team's list; one outside it is ignored without a log
    // entry, unlike an unknown team.
    if (structureId < 0 || structureId >= static_cast<int>(structures.size())) return;
    structures[static_cast<size_t>(structureId)]->ClientApplyHp(hp);
}

Engine::Color MatchTeamsManager::GetTeamColor(int teamId, bool isTextColor) const {
    const auto& table = isTextColor ? TeamsTextColors : TeamsSpriteColors;
    // A dedicated server has no local team, so the team id indexes the table directly and anything
    // outside it is black.
    if (MatchService::EnvironmentIsAuthorityOnly()) {
        if (teamId < 0 || teamId >= static_cast<int>(TeamsTextColors.size()) || teamId >= static_cast<int>(table.size()))
            return Engine::Colors::Black;
        return table[static_cast<size_t>(teamId)];
    }
    // NPCs share the second text colour for sprites and names alike, or black if the table is too
    // short.
    if (teamId == NPC_TEAM_ID) return TeamsTextColors.size() > 1 ? TeamsTextColors[1] : Engine::Colors::Black;
    const int local = LocalPlayerTeamId();
    if (teamId == local) return isTextColor ? LocalTeammatesNameColor : LocalTeammatesSpriteColor;
    // The local team has its own colours, so the tables hold only the others and ids above the
    // local one move down. With local team 1, teams 0, 2 and 3 use entries 0, 1 and 2.
    const int index = teamId > local ? teamId - 1 : teamId;
    // Both tables are read at the index: the shorter one bounds it.
    const size_t defined = std::min(TeamsSpriteColors.size(), TeamsTextColors.size());
    if (index < 0 || static_cast<size_t>(index) >= defined) {
        Log::Error("There are only " + std::to_string(TeamsSpriteColors.size()) +
                   " team colors defined. Request for color number " + std::to_string(index) + " cannot be performed");
        return Engine::Colors::Black;
    }
    return table[static_cast<size_t>(index)];
}

void MatchTeamsManager::Connected(Engine::Net::Connection& connection) {
    Networking::RuvoGlobalEventListener::Connected(connection);
    // A process with its own client is served by LocalPlayUpdateClientWithEventsDataWhenReady
    // instead.
    if (MatchService::EnvironmentHasClient()) return;
    // The routine gets the id, not the connection, because it may wait across many frames and the
    // connection can go away meanwhile.
    StartRoutine(ClientUpdateWithEventsData(connection.Id()));
}

void MatchTeamsManager::LocalPlayUpdateClientWithEventsDataWhenReady() {
    StartRoutine(ClientUpdateWithEventsData(std::nullopt));
}

// Reports every base structure's hp to one client: over the network when given a connection id, by
// direct call when given none. It waits for the client to be ready, then for the structures to
// have hp, and ends early outside base busters.
Engine::Routine MatchTeamsManager::ClientUpdateWithEventsData(std::optional<uint32_t> connectionId) {
    if (MatchService::EnvironmentIsAuthorityOnly() && connectionId) {
        while (true) {
            MatchManager* manager = MatchManager::Current();
            auto* layer = manager ? manager->Layer() : nullptr;
            // Looked up afresh on each pass, so no connection pointer is kept across a wait.
            auto* connection = layer ? layer->FindConnection(*connectionId) : nullptr;
            if (connection && manager->AuthorityMatchPlayerManager &&
                manager->AuthorityMatchPlayerManager->IsReady(*connection))
                break;
            if (IsConnectionAborted(*connectionId)) {
                // The abort mark is cleared as it is used, so it doesn't linger after this routine
                // has ended.
                ClearAbortedConnection(*connectionId);
                co_return;
            }
            co_await Engine::WaitForSeconds{ReadyPollSeconds};
        }
    }
    {
        MatchManager* manager = MatchManager::Current();
        if (!manager || !manager->IsBaseBustersMatch()) co_return;
    }
    // Evaluated again on each use, because team 0's slot can turn null during the wait when its
    // entity detaches.
    auto firstStructure = [this]() -> ITeamBaseStructureView* {
        if (_authorityTeams.empty() || !_authorityTeams[0] || _authorityTeams[0]->BaseStructures().empty()) return nullptr;
        return _authorityTeams[0]->BaseStructures().front();
    };
    if (!firstStructure()) {
        Log::Error("MatchTeamsManager: team 0 has no base structures to report");
        co_return;
    }
    // The structures get their hp once the arena is set up; the first report waits for it.
    while (!_baseStructuresDataSet && firstStructure() && firstStructure()->CurrentHp() == 0) co_await Engine::NextFrame{};
    // Later reports skip the wait. By then the first structure may really stand at 0 hp, and
    // waiting for another value could go on forever.
    _baseStructuresDataSet = true;
    // Fetched again, since the match or its layer may have changed while the routine was
    // suspended.
    MatchManager* manager = MatchManager::Current();
    auto* layer = manager ? manager->Layer() : nullptr;
    for (MatchTeamData* team : _authorityTeams) {
        if (!team) continue;
        const auto& structures = team->BaseStructures();
        for (size_t i = 0; i < structures.size(); ++i) {
            if (!connectionId) {
                // The list index serves as the structure id, so both sides must hold a team's
                // structures in the same order.
                ClientTeamBaseStructureStatusUpdate(team->Id(), static_cast<int>(i), structures[i]->CurrentHp());
                continue;
            }
            auto* connection = layer ? layer->FindConnection(*connectionId) : nullptr;
            // A client that left halfway ends the report. A connection is found only through a
            // layer, so past this point the layer is not null either.
            if (!connection) co_return;
            auto event = Net::TeamBaseStructureStatusEvent::Create(*layer, *connection);
            event->SetHp(structures[i]->CurrentHp());
            event->SetTeamId(team->Id());
            event->SetTeamStructureId(static_cast<int>(i));
            event.Send(*layer);
        }
    }
}

}  // namespace Ruvo::Match
