/*
 * Ties a team to its network entity. Id, name, currency and score live in the entity's replicated
 * state and are read from there on each call, while members, leader, defender and arena bases are
 * kept here as plain pointers. Attached starts an authority part and a client part, and each waits
 * for its own loading callback before it binds the base objects of the match type. After that,
 * drop area hits cost the team coins and deaths clear its roles.
 */
#include "match/core/teams/MatchTeamData.h"

#include <algorithm>

#include "contracts/arena/IArena.h"
#include "contracts/arena/IPickupsManager.h"
#include "contracts/arena/ITeamBaseViews.h"
#include "contracts/players/IPlayer.h"
#include "engine/core/Log.h"
#include "engine/netcode/NetworkLayer.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchService.h"
#include "match/core/players/PlayerEntitiesManager.h"
#include "match/core/processors/BaseMatchTypeProcessor.h"
#include "match/core/teams/MatchTeamsManager.h"
#include "match/net/schema/ProtocolTokens.h"
#include "match/net/schema/ReplicatedStates.h"

namespace Ruvo::Match {

using Engine::Log;

// The id is stored beside the pointer so that Release can ask the layer about the entity without
// touching an object that may already be gone.
MatchTeamData::MatchTeamData(Engine::Net::NetEntity& entity, MatchTeamsManager& manager)
    : _entity(&entity), _entityId(entity.Id()), _manager(&manager) {
    entity.AddBehaviour(this);
}

// The entity may be gone before the team (the network layer outlives or precedes the match
// scene): the behaviour is released by the teams manager while the layer still holds the entity.
MatchTeamData::~MatchTeamData() = default;

void MatchTeamData::Release(Engine::Net::NetworkLayer* layer) {
    // The entity found by id must be the very same object before it is used; a null or different
    // result means the stored pointer may no longer be valid.
    if (_entity && layer && layer->FindEntity(_entityId) == _entity) ReleaseFrom(*_entity);
    // An entity the layer no longer holds is left untouched: only the team lets go of it.
    _clientStateCallbacks.clear();
    // From here on Id, Name, Currency and Score must not be called, as they read through this
    // pointer unchecked.
    _entity = nullptr;
}

// Prefers the id in the attach token, so the answer does not depend on the replicated Id having
// reached this side yet.
int MatchTeamData::TokenOrStateId() const {
    if (auto token = std::dynamic_pointer_cast<::Ruvo::Data::MatchTeamDataConnectionToken>(_entity->AttachToken()))
        return token->Id;
    return Id();
}

void MatchTeamData::ReleaseFrom(Engine::Net::NetEntity& entity) {
    if (&entity != _entity) return;
    // Has to come before _entity is cleared: without the entity ClientUnwatch only empties its
    // list and leaves the callbacks registered on the state.
    ClientUnwatch();
    entity.RemoveBehaviour(this);
    // The pointer form of any_cast gives null for another stored type, so user data is reset only
    // if it holds this very team.
    if (auto* stored = std::any_cast<MatchTeamData*>(&entity.UserData); stored && *stored == this) entity.UserData.reset();
    _entity = nullptr;
}

void MatchTeamData::Attached(Engine::Net::NetEntity& entity) {
    // On a host with both roles this block and the client block below both run. Their flags make
    // each a one-time step, so a repeated attach neither resets the score nor registers the
    // callbacks twice.
    if (MatchService::EnvironmentHasAuthority() && !_attachedCounted) {
        _attachedCounted = true;
        AuthorityPlayersInTeams = 0;
        Net::IMatchTeamData state(entity.State());
        // The id must be in the state before the arena callback is registered, because
        // AuthorityBindBase looks up the team's base by Id().
        if (auto token = std::dynamic_pointer_cast<::Ruvo::Data::MatchTeamDataConnectionToken>(entity.AttachToken())) {
            state.SetId(token->Id);
            state.SetName(token->Name);
        }
        state.SetScore(0);
        // Loading may finish after the team is gone. The weak pointer tells the callback whether
        // this object still exists, and the _entity check covers a team that was released but not
        // yet destroyed.
        std::weak_ptr<bool> alive = _alive;
        MatchService::AuthorityRegisterForArenaLoaded([this, alive] {
            if (alive.expired() || !_entity) return;
            // The base is bound before the manager hears that the team is ready, so whatever the
            // manager does in response finds it in place.
            AuthorityBindBase();
            _manager->AuthorityTeamEntityReady(*this);
            AuthorityFollowMembers();
        });
    }
    if (MatchService::EnvironmentHasClient() && !_clientAttachSeen) {
        _clientAttachSeen = true;
        std::weak_ptr<bool> alive = _alive;
        MatchService::ClientRegisterForBasicAssetsLoaded([this, alive] {
            if (!alive.expired() && _entity) ClientBind();
        });
    }
}

// The members list is meant to be built once every player entity is attached; a dead member
// stops being leader or defender.
void MatchTeamData::AuthorityFollowMembers() {
    MatchManager* manager = MatchManager::Current();
    auto* players = manager ? manager->PlayerEntitiesManager() : nullptr;
    if (!players) return;
    std::weak_ptr<bool> alive = _alive;
    // PlayersInTeam fills its list once, so a list built before this point would lack the players
    // that attached later; the error makes that visible.
    players->AuthorityRegisterForAllPlayersAttached([this, alive] {
        if (!alive.expired() && _playersInTeamBuilt)
            Log::Error("_playersInTeam was assembled even though not all player entities were attached. there is a race condition.");
    });
    players->AuthorityOnPlayerDied.Add([this, alive](IPlayer& player) {
        if (!alive.expired() && _entity && player.TeamId() == Id()) AuthorityMemberDied(player);
    });
}

// Coin capture: the team's drop area starts its pool and safe levels from the structure
// settings and the team answers its hits. Base busters: the team's structures start with the
// structure settings' hp.
void MatchTeamData::AuthorityBindBase() {
    MatchManager* manager = MatchManager::Current();
    if (manager && manager->IsCaptureCoinMatch()) {
        AuthorityBindDropArea();
        return;
    }
    if (!manager || !manager->IsBaseBustersMatch()) return;
    IArenaTeamBases* bases = MatchTeamsManager::ArenaTeamBases();
    _baseStructures = bases ? bases->StructuresOfTeam(Id()) : std::vector<ITeamBaseStructureView*>{};
    if (_baseStructures.empty()) {
        Log::Error("MatchTeamData: team " + std::to_string(Id()) + " has no base structures in the arena");
        return;
    }
    // The first structure in the arena's list stands for the whole team's base position on x.
    _authorityBaseStructuresXPos = _baseStructures.front()->PositionX();
    int hp = 0;
    if (auto* processor = manager->Processor())
        if (auto settings = processor->GetStructureSettings()) hp = settings->Hp;
    // Each structure gets the full amount, not a share: with Hp at 3000, two structures are
    // started with 3000 each. Without a processor or settings they start with 0.
    for (ITeamBaseStructureView* structure : _baseStructures) structure->AuthorityInitialize(hp);
}

void MatchTeamData::AuthorityBindDropArea() {
    IArenaTeamBases* bases = MatchTeamsManager::ArenaTeamBases();
    _baseDropArea = bases ? bases->DropAreaOfTeam(Id()) : nullptr;
    if (!_baseDropArea) {
        Log::Error("MatchTeamData: team " + std::to_string(Id()) + " has no base drop area in the arena");
        return;
    }
    int hp = 0;
    std::vector<int> safeLevels;
    if (auto* processor = MatchManager::Current()->Processor())
        if (auto settings = processor->GetStructureSettings()) {
            hp = settings->Hp;
            // The safe levels are the same backend values the clients' settings carry.
            safeLevels.assign(settings->SafeLevels.begin(), settings->SafeLevels.end());
        }
    // Runs before the listeners are set, so nothing that happens during this set-up can reach the
    // two callbacks below.
    _baseDropArea->AuthorityInitialize(hp, safeLevels);
    std::weak_ptr<bool> alive = _alive;
    _baseDropArea->SetAuthorityHitListeners(
        [this, alive](IPlayer* dealer) {
            if (!alive.expired() && _entity) AuthorityOnBaseHpDepletedCallback(dealer);
        },
        [this, alive] {
            if (!alive.expired() && _entity) AuthorityOnBaseDamageTakenCallback();
        });
}

// Raises the state's BaseHit, which ClientBind listens to in a coin capture match to shake the
// drop area.
void MatchTeamData::AuthorityOnBaseDamageTakenCallback() { Net::IMatchTeamData(_entity->State()).BaseHit(); }

// Each depletion knocks a single coin out of the team, so 5 becomes 4. A team without currency
// loses nothing and drops nothing.
void MatchTeamData::AuthorityOnBaseHpDepletedCallback(IPlayer* damageDealer) {
    MatchManager* manager = MatchManager::Current();
    if (!manager || !manager->IsCaptureCoinMatch() || Currency() <= 0 || !_baseDropArea) return;
    auto* processor = manager->Processor();
    IPickupsManager* pickups = processor ? processor->PickupsManager() : nullptr;
    // Stays null when the hit came from an NPC or from no player.
    IPlayer* collector = damageDealer && !damageDealer->IsNPC() ? damageDealer : nullptr;
    if (pickups)
        pickups->AuthorityCreateBaseDrop(IPickupsManager::PlayerDrop::DefaultCurrencyCoins, 1,
                                         _baseDropArea->AreaPosition(), collector);
    else
        Log::Warning("MatchTeamData: a coin knocked out of team " + std::to_string(Id()) + "'s base without a pickups manager");
    // The coin is taken off even when no pickups manager could drop it; the warning above records
    // that case.
    AddCurrency(-1);
}

void MatchTeamData::ClientBind() {
    if (_clientBound) return;
    MatchManager* manager = MatchManager::Current();
    IArenaTeamBases* bases = MatchTeamsManager::ArenaTeamBases();
    const int teamId = TokenOrStateId();
    if (manager && manager->IsCaptureCoinMatch()) {
        _baseDropArea = bases ? bases->DropAreaOfTeam(teamId) : nullptr;
        std::weak_ptr<bool> alive = _alive;
        // The property name is stored with the callback id because RemoveCallback needs both in
        // ClientUnwatch.
        _clientStateCallbacks.emplace_back("BaseHit", _entity->State().AddCallback("BaseHit", [this, alive] {
            if (!alive.expired() && _baseDropArea) _baseDropArea->Shake();
        }));
        // Carries out a half turn that was asked for before the drop area was known, then clears
        // the request.
        if (_rotateBaseDropAreaWhenAdded && _baseDropArea) {
            _baseDropArea->RotateHalfTurn();
            _rotateBaseDropAreaWhenAdded = false;
        }
    } else if (manager && manager->IsBaseBustersMatch()) {
        _baseStructures = bases ? bases->StructuresOfTeam(teamId) : std::vector<ITeamBaseStructureView*>{};
        for (ITeamBaseStructureView* structure : _baseStructures) structure->ClientInitialize();
    } else if (manager && manager->IsTerritoryControlMatch()) {
        std::weak_ptr<bool> alive = _alive;
        _clientStateCallbacks.emplace_back("Score", _entity->State().AddCallback("Score", [this, alive] {
            if (!alive.expired()) OnClientScoreChanged.Invoke(TokenOrStateId());
        }));
    }
    // Set before the manager is told: if the manager asks for the half turn in that call,
    // ClientRotateBaseDropAreaWhenAdded turns the area at once instead of storing a request that
    // no later bind would pick up.
    _clientBound = true;
    _manager->ClientTeamEntityBound(*this);
}

// The listener is stored as given, without the alive check the team's own callbacks use, so what
// it captures must stay valid until ClientUnwatch removes it.
void MatchTeamData::ClientWatchCurrency(std::function<void()> listener) {
    if (!_entity) return;
    _clientStateCallbacks.emplace_back("Currency", _entity->State().AddCallback("Currency", std::move(listener)));
}

void MatchTeamData::ClientUnwatch() {
    if (_entity)
        for (const auto& [property, id] : _clientStateCallbacks) _entity->State().RemoveCallback(property, id);
    // Emptied in either case, so a second call, such as a detach followed by a release, finds
    // nothing left to remove.
    _clientStateCallbacks.clear();
}

// Works in either order with ClientBind: a bound drop area turns right away, otherwise the wish is
// kept for the bind.
void MatchTeamData::ClientRotateBaseDropAreaWhenAdded() {
    if (_clientBound && _baseDropArea) {
        _baseDropArea->RotateHalfTurn();
        return;
    }
    _rotateBaseDropAreaWhenAdded = true;
}

// Structures at 1200 and 800 give 2000; a team with no bound structures gives 0.
int MatchTeamData::BaseStructuresHp() const {
    int hp = 0;
    for (const ITeamBaseStructureView* structure : _baseStructures) hp += structure->CurrentHp();
    return hp;
}

// Drops the callbacks but keeps _entity and the behaviour registration, which ReleaseFrom takes
// care of.
void MatchTeamData::Detached(Engine::Net::NetEntity&) { ClientUnwatch(); }

int MatchTeamData::Id() const { return Net::IMatchTeamData(_entity->State()).GetId(); }
std::string MatchTeamData::Name() const { return Net::IMatchTeamData(_entity->State()).GetName(); }
int MatchTeamData::Currency() const { return Net::IMatchTeamData(_entity->State()).GetCurrency(); }
int MatchTeamData::Score() const { return Net::IMatchTeamData(_entity->State()).GetScore(); }

void MatchTeamData::AddCurrency(int amount) {
    // The cap used when no currency settings can be reached.
    int required = 1000;
    if (auto* manager = MatchManager::Current())
        if (auto* processor = manager->Processor())
            if (auto currency = processor->GetCurrencySettings()) required = currency->RequiredForVictory;
    Net::IMatchTeamData state(_entity->State());
    // Keeps the currency between 0 and the goal: with a goal of 10, 9 plus 3 becomes 10, and 0
    // minus 1 stays 0. What lies beyond either end is lost, not carried over.
    state.SetCurrency(std::max(0, std::min(required, state.GetCurrency() + amount)));
}

void MatchTeamData::AuthoritySetScore(int score) { Net::IMatchTeamData(_entity->State()).SetScore(score); }

const std::vector<IPlayer*>& MatchTeamData::PlayersInTeam() {
    // The flag is set before the lookup, so even a build that finds no manager or no players is
    // final and later calls return the same list. Call this only once all players are attached.
    if (!_playersInTeamBuilt) {
        _playersInTeamBuilt = true;
        if (auto* manager = MatchManager::Current())
            if (auto* players = manager->PlayerEntitiesManager())
                for (IPlayer* p : players->Players())
                    if (p && p->TeamId() == Id()) _playersInTeam.push_back(p);
    }
    return _playersInTeam;
}

int MatchTeamData::HumanPlayersCount() {
    // Builds the member list if nobody has yet, so even a count asked for too early fixes the
    // members for good.
    const auto& members = PlayersInTeam();
    return static_cast<int>(std::count_if(members.begin(), members.end(), [](IPlayer* p) { return !p->IsBot(); }));
}

// Null is accepted and clears the leader. A player of another team or a dead one is refused, and
// the previous leader stays in place.
void MatchTeamData::AuthoritySetTeamLeader(IPlayer* player) {
    if (player && player->TeamId() != Id()) {
        Log::Error("Player is not from this team!");
        return;
    }
    if (player && !player->IsAlive()) {
        Log::Error("Player is not alive!");
        return;
    }
    _authorityTeamLeader = player;
}

// Compares addresses, so one death can clear both roles if the same player held them; no successor
// is chosen here.
void MatchTeamData::AuthorityMemberDied(IPlayer& player) {
    if (_authorityBaseStructuresDefender == &player) _authorityBaseStructuresDefender = nullptr;
    if (_authorityTeamLeader == &player) _authorityTeamLeader = nullptr;
}

}  // namespace Ruvo::Match
