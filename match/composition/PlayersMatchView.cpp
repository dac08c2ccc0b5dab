/*
 * Answers the player entities' questions by forwarding each to the match manager, its processor,
 * its teams or the arena. The source is looked up again at each call, and a missing one gives
 * false, zero, null or an empty list, so a pointer to the view kept past the end of a match can
 * still be asked. The only state is the list that Players refills.
 */
#include "match/composition/PlayersMatchView.h"

#include "contracts/arena/IArenaGrassManager.h"
#include "contracts/arena/IPickupsManager.h"
#include "contracts/arena/IPlayerTeleportManager.h"
#include "engine/core/Object.h"
#include "match/arena/Arena.h"
#include "match/arena/ArenaGrassManager.h"
#include "match/composition/CompositionAccess.h"
#include "match/core/MatchManager.h"
#include "match/core/players/PlayerEntitiesManager.h"
#include "match/core/teams/MatchTeamData.h"
#include "match/core/teams/MatchTeamsManager.h"
#include "match/players/Player.h"

namespace Ruvo::Match {

using namespace Composition;

IMatchManagerPlayers* PlayersMatchView::Current() {
    static PlayersMatchView view;
    return Manager() ? &view : nullptr;
}

bool PlayersMatchView::IsRespawnMatch() const {
    MatchManager* m = Manager();
    return m && m->IsRespawnMatch();
}

bool PlayersMatchView::MatchFightingEnabled() const {
    MatchManager* m = Manager();
    return m && m->MatchFightingEnabled;
}

float PlayersMatchView::ClientGameStartTime() const {
    MatchManager* m = Manager();
    // Zero stands both for no match and for start data that has not been set.
    return m && m->ClientGameStartData ? m->ClientGameStartData->GameStartTime : 0.0f;
}

// Refills one shared list and returns a reference to it. The next call clears that list, so a
// caller must not call Players again, even indirectly, while iterating, and must copy what it
// wants to keep. Entries with no Player behind them are left out.
const std::vector<Player*>& PlayersMatchView::Players() const {
    _players.clear();
    MatchManager* m = Manager();
    if (PlayerEntitiesManager* entities = m ? m->PlayerEntitiesManager() : nullptr)
        for (IPlayer* player : entities->Players())
            if (Player* p = AsPlayer(player)) _players.push_back(p);
    return _players;
}

const ::Ruvo::Data::MatchTypeData* PlayersMatchView::MatchType() const {
    MatchManager* m = Manager();
    return m ? m->MatchTypeData() : nullptr;
}

IPlayerTeleportManager* PlayersMatchView::PlayerTeleportManager() {
    // The cast gives null both when there is no component and when it does not implement the
    // interface.
    return dynamic_cast<IPlayerTeleportManager*>(PlayerTeleportComponent());
}

IPickupsManager* PlayersMatchView::PickupsManager() { return dynamic_cast<IPickupsManager*>(ProcessorPickupsComponent()); }

int PlayersMatchView::GetNavMeshSurfaceAreaAtPosition(const glm::vec3& position) const {
    // The extended search: a player at a surface's edge still stands on that surface.
    ::Arena* arena = CurrentArena();
    return arena ? static_cast<int>(arena->GetNavMeshSurfaceAreaAtPosition(position, true)) : 0;
}

IArenaGrassManager* PlayersMatchView::GrassManager() {
    ::Arena* arena = CurrentArena();
    return arena ? arena->GrassManager() : nullptr;
}

bool PlayersMatchView::IsEntireArenaVisibleToPlayers() const {
    ::Arena* arena = CurrentArena();
    return arena && arena->IsEntireArenaVisibleToPlayers();
}

bool PlayersMatchView::IsBaseBustersMatch() const {
    MatchManager* m = Manager();
    return m && m->IsBaseBustersMatch();
}

// Takes the team's id directly, where PickupsAuthorityHost starts from a player. Outside a teams
// match, or for an id that finds no team, the amount is dropped.
void PlayersMatchView::AddTeamCurrency(int teamId, int amount) {
    MatchTeamsManager* teams = Teams();
    MatchManager* m = Manager();
    if (!teams || !m || !m->IsTeamsMatch()) return;
    if (MatchTeamData* team = teams->AuthorityGetMatchTeamDataById(teamId)) team->AddCurrency(amount);
}

}  // namespace Ruvo::Match
