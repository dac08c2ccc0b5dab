/*
 * Answers the bots' questions about the running match by looking up the manager, teams and arena
 * anew on each call. Where one of them is missing, the answer is a neutral default such as false,
 * zero, null or an empty list, so callers need no checks of their own. Two kinds of state are kept
 * between calls: the player list, refilled at every request, and the arena lists and match
 * numbers, which Refresh renews when the arena or processor changes. Pointers handed out belong to
 * the match, not to the view.
 */
#include "match/composition/BotsMatchView.h"

#include "contracts/arena/IPlayerTeleportManager.h"
#include "engine/core/Object.h"
#include "match/arena/Arena.h"
#include "match/arena/ArenaGrassManager.h"
#include "match/arena/bases/TeamBaseDropArea.h"
#include "match/arena/npcs/ArenaRobots.h"
#include "match/arena/bases/TeamBaseStructure.h"
#include "match/arena/teleporters/PlayerTeleporter.h"
#include "match/arena/territory/TerritoryController.h"
#include "match/composition/CompositionAccess.h"
#include "match/core/MatchManager.h"
#include "match/core/data/MatchTypeData.h"
#include "match/core/players/PlayerEntitiesManager.h"
#include "match/core/teams/MatchTeamData.h"
#include "match/core/teams/MatchTeamsManager.h"

namespace Ruvo::Match {

using namespace Composition;

namespace {
// MatchTypeId returns a reference, so its empty answer needs a string that outlives the call.
const std::string& NoMatchType() {
    static const std::string none;
    return none;
}
MatchTeamData* TeamData(int teamId) {
    MatchTeamsManager* teams = Teams();
    return teams ? teams->AuthorityGetMatchTeamDataById(teamId) : nullptr;
}
}  // namespace

// The view itself is static and outlives matches; null here means that there is no match manager
// now. Ask again before use instead of keeping the pointer.
IMatchManagerForBots* BotsMatchView::Current() {
    static BotsMatchView view;
    return Manager() ? &view : nullptr;
}

bool BotsMatchView::MatchFightingEnabled() const {
    MatchManager* m = Manager();
    return m && m->MatchFightingEnabled;
}
bool BotsMatchView::MatchEnded() const {
    MatchManager* m = Manager();
    // Unlike the other flags this one is true without a manager, so a missing match reads as over
    // and not as still running.
    return !m || m->MatchEnded();
}
bool BotsMatchView::IsTournament() const { return Composition::IsTournament(); }
const std::string& BotsMatchView::MatchTypeId() const {
    MatchManager* m = Manager();
    const auto* type = m ? m->MatchTypeData() : nullptr;
    return type ? type->ID() : NoMatchType();
}
float BotsMatchView::BotDifficulty01() const {
    MatchManager* m = Manager();
    return m ? m->BotDifficulty01 : MatchManager::DEFAULT_BOT_DIFFICULTY;
}
float BotsMatchView::HumanRepalcementBotDifficulty01() const {
    MatchManager* m = Manager();
    return m ? m->HumanRepalcementBotDifficulty01 : MatchManager::DEFAULT_HUMAN_REPLACEMENT_BOT_DIFFICULTY;
}
bool BotsMatchView::MatchHasPickups() const {
    MatchManager* m = Manager();
    return m && m->MatchHasPickups();
}
bool BotsMatchView::MatchHasCrates() const {
    MatchManager* m = Manager();
    return m && m->MatchHasCrates();
}
bool BotsMatchView::IsCaptureCoinMatch() const {
    MatchManager* m = Manager();
    return m && m->IsCaptureCoinMatch();
}
bool BotsMatchView::IsBaseBustersMatch() const {
    MatchManager* m = Manager();
    return m && m->IsBaseBustersMatch();
}
bool BotsMatchView::IsTerritoryControlMatch() const {
    MatchManager* m = Manager();
    return m && m->IsTerritoryControlMatch();
}
bool BotsMatchView::IsTeamsMatch() const {
    MatchManager* m = Manager();
    return m && m->IsTeamsMatch();
}

// The result refers to the view's own buffer: the next call empties and refills it, so don't call
// this again while walking an earlier result. Players that AsBotPlayer turns down are left out.
const std::vector<IBotPlayer*>& BotsMatchView::Players() const {
    // Rebuilt on each call into kept capacity: the registry's order, real entities only.
    _players.clear();
    MatchManager* m = Manager();
    if (PlayerEntitiesManager* entities = m ? m->PlayerEntitiesManager() : nullptr)
        for (IPlayer* player : entities->Players())
            if (IBotPlayer* bot = AsBotPlayer(player)) _players.push_back(bot);
    return _players;
}

// Reads the slot's record from the match's player manager, which is keyed by IPlayer, hence the
// cast across interfaces. A player without a record raises NoSuchPlayerException and counts as not
// human.
bool BotsMatchView::IsHumanPlayerSlot(const IBotPlayer& player) const {
    MatchManager* m = Manager();
    const auto* p = dynamic_cast<const IPlayer*>(&player);
    if (!m || !m->AuthorityMatchPlayerManager || !p) return false;
    try {
        return m->AuthorityMatchPlayerManager->GetDataOfPlayer(p).IsHumanPlayer;
    } catch (const NoSuchPlayerException&) {
        return false;
    }
}

bool BotsMatchView::AuthorityAutoCollectCurrencyActive() const { return Composition::AuthorityAutoCollectCurrencyActive(); }
int BotsMatchView::CurrencyRequiredForVictory() const {
    // The number is cached per processor, so Refresh has to run before the read, or a new match
    // would still see the previous value.
    Refresh();
    return _currencyRequiredForVictory;
}

void BotsMatchView::AuthorityGetPlayerIdsByTeamId(int teamId, std::vector<int>& out) const {
    // Cleared first, so that without a teams manager the caller gets an empty list and not its old
    // contents.
    out.clear();
    if (MatchTeamsManager* teams = Teams()) out = teams->AuthorityGetPlayerIdsByTeamId(teamId);
}

IBotPlayer* BotsMatchView::AuthorityGetPlayerById(int id) const {
    MatchManager* m = Manager();
    PlayerEntitiesManager* entities = m ? m->PlayerEntitiesManager() : nullptr;
    return entities ? AsBotPlayer(entities->AuthorityGetPlayerById(id)) : nullptr;
}

const IStorm* BotsMatchView::Storm() const { return StormView(); }
const IArenaNavigation* BotsMatchView::ArenaNavigation() const {
    // A dynamic_cast of a null pointer gives null, so a missing arena needs no check here; the
    // component getters below rely on the same.
    return dynamic_cast<const IArenaNavigation*>(CurrentArena());
}
const IPickupsManager* BotsMatchView::PickupsManager() const {
    return dynamic_cast<const IPickupsManager*>(ProcessorPickupsComponent());
}
const IArenaCratesManagerAuthorityLogic* BotsMatchView::CratesManager() const {
    return dynamic_cast<const IArenaCratesManagerAuthorityLogic*>(ProcessorCratesComponent());
}
const IDestructiblesManager* BotsMatchView::DestructiblesManager() const {
    return dynamic_cast<const IDestructiblesManager*>(DestructiblesComponent());
}
IArenaGrassManager* BotsMatchView::GrassManager() const {
    ::Arena* arena = CurrentArena();
    return arena ? arena->GrassManager() : nullptr;
}

// The search goes from the arena's game object over its ArenaRobots component to that component's
// manager; a gap anywhere in the chain answers null.
Engine::Component* BotsMatchView::GetClosestNonePlayerEntity(glm::vec3 searchPosition, float distance,
                                                            bool forceLOS) const {
    ::Arena* arena = CurrentArena();
    auto* robots = arena ? arena->GetGameObject().GetComponent<ArenaRobots>() : nullptr;
    auto* manager = robots ? robots->Manager() : nullptr;
    return manager ? manager->GetClosestEntity(searchPosition, distance, forceLOS) : nullptr;
}

// Renews the cached values that depend on the arena and on the processor, each under its own key
// because the two can change separately. The methods that read these caches call it first.
void BotsMatchView::Refresh() const {
    ::Arena* arena = CurrentArena();
    // The lists are rebuilt only when the arena pointer changes, so pads or controllers added
    // later to the same arena are not picked up. When the arena goes away the lists are emptied,
    // which keeps pointers into it from being handed out.
    if (arena != _arenaKey) {
        _arenaKey = arena;
        _teleporters.clear();
        _territoryControllers.clear();
        if (arena) {
            for (PlayerTeleporter* pad : arena->PlayerTeleporters)
                if (auto* p = dynamic_cast<IPlayerTeleporter*>(pad)) _teleporters.push_back(p);
            for (TerritoryController* controller : arena->TerritoryControllers)
                if (auto* c = dynamic_cast<ITerritoryController*>(controller)) _territoryControllers.push_back(c);
        }
    }
    // The processor's address serves purely as a key to compare and is never followed.
    const void* processor = Processor();
    if (processor != _processorKey) {
        _processorKey = processor;
        _currencyRequiredForVictory = Composition::CurrencyRequiredForVictory();
        _structureHp = StructureHp();
    }
}

const std::vector<IPlayerTeleporter*>& BotsMatchView::PlayerTeleporters() const {
    Refresh();
    return _teleporters;
}
const std::vector<ITerritoryController*>& BotsMatchView::TerritoryControllers() const {
    Refresh();
    return _territoryControllers;
}

bool BotsMatchView::HasTeleportConnectionToAnotherSurface(uint32_t surfaceArea) const {
    const auto* teleports = dynamic_cast<const IPlayerTeleportManager*>(PlayerTeleportComponent());
    return teleports && teleports->HasTeleportConnectionToAnotherSurface(static_cast<int>(surfaceArea));
}

void BotsMatchView::TeamBaseDropAreas(std::vector<ITeamBaseDropArea*>& out) const {
    out.clear();
    ::Arena* arena = CurrentArena();
    MatchTeamsManager* teams = Teams();
    if (!arena || !teams) return;
    // Areas come in the order of the teams; a team without a drop area adds nothing, so a position
    // in the list does not tell the team.
    for (MatchTeamData* team : teams->AuthorityTeams())
        if (team)
            if (auto* area = dynamic_cast<ITeamBaseDropArea*>(arena->GetBaseDropArea(team->Id()))) out.push_back(area);
}

void BotsMatchView::EnemyBaseStructures(int teamId, std::vector<ITeamBaseStructure*>& out) const {
    out.clear();
    ::Arena* arena = CurrentArena();
    MatchTeamsManager* teams = Teams();
    if (!arena || !teams) return;
    for (MatchTeamData* team : teams->AuthorityTeams()) {
        // Every team but the given one counts as an enemy: with teams 1, 2 and 3 and teamId 2, the
        // structures of 1 come first, then those of 3.
        if (!team || team->Id() == teamId) continue;
        for (TeamBaseStructure* structure : arena->GetBaseStructures(team->Id()))
            if (auto* s = dynamic_cast<ITeamBaseStructure*>(structure)) out.push_back(s);
    }
}

IBotPlayer* BotsMatchView::AuthorityBaseStructuresDefender(int teamId) const {
    MatchTeamData* team = TeamData(teamId);
    return team ? AsBotPlayer(team->AuthorityBaseStructuresDefender()) : nullptr;
}

void BotsMatchView::SetAuthorityBaseStructuresDefender(int teamId, IBotPlayer* player) {
    // A null player, or one that is no IPlayer, is passed on as null; an unknown team makes the
    // call do nothing.
    if (MatchTeamData* team = TeamData(teamId)) team->AuthoritySetBaseStructuresDefender(dynamic_cast<IPlayer*>(player));
}

// Adds up the current HP of the team's structures, skipping null entries; no arena gives 0.
int BotsMatchView::TeamBaseStructuresHp(int teamId) const {
    ::Arena* arena = CurrentArena();
    int hp = 0;
    if (arena)
        for (TeamBaseStructure* structure : arena->GetBaseStructures(teamId))
            if (structure) hp += structure->HP();
    return hp;
}

int BotsMatchView::TeamBaseStructuresHpMax(int teamId) const {
    Refresh();
    ::Arena* arena = CurrentArena();
    // One structure's HP times the number of entries: three structures of 1000 give 3000. Null
    // entries count here, though the sum of current HP skips them.
    return arena ? _structureHp * static_cast<int>(arena->GetBaseStructures(teamId).size()) : 0;
}

glm::vec3 BotsMatchView::AuthorityBaseStructuresPosition(int teamId) const {
    // The team's structures stand in one row across its end of the arena: their mean position.
    ::Arena* arena = CurrentArena();
    if (!arena) return glm::vec3(0.0f);
    glm::vec3 sum(0.0f);
    int count = 0;
    for (TeamBaseStructure* structure : arena->GetBaseStructures(teamId))
        if (structure) {
            sum += structure->Position();
            ++count;
        }
    // The guard avoids dividing by zero. The zero vector also stands for no arena or no
    // structures, so a caller can't tell that case from a true mean at the origin.
    return count > 0 ? sum / static_cast<float>(count) : glm::vec3(0.0f);
}

int BotsMatchView::HumanPlayersCount(int teamId) const {
    MatchTeamData* team = TeamData(teamId);
    return team ? team->HumanPlayersCount() : 0;
}

int BotsMatchView::AuthorityGetTeamBaseCurrency(int teamId) const {
    MatchTeamsManager* teams = Teams();
    // Zero means an empty base as well as no teams manager.
    return teams ? teams->AuthorityGetTeamBaseCurrency(teamId) : 0;
}

}  // namespace Ruvo::Match
