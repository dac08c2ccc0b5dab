/*
 * Runs capturable controllers and the score teams earn by holding them. Damage enters at the
 * controller, which at 0 HP changes its team in the replicated state and calls back into the
 * manager; the manager keeps territory counts and once a second adds them to the scores.
 * Controllers are built from network entities by a set-up function installed on the network layer,
 * so that must be in place before the authority instantiates one. Writes to the state are guarded
 * by an authority flag, which is cleared together with the state when the entity leaves.
 */
#include "match/arena/territory/TerritoryController.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <memory>
#include <string>

#include <glm/geometric.hpp>

#include "contracts/arena/IPickupsManager.h"
#include "contracts/players/IBotPlayer.h"
#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/netcode/EntityBehaviour.h"
#include "engine/netcode/NetEntity.h"
#include "engine/netcode/NetworkLayer.h"
#include "engine/physics/Collider.h"
#include "match/arena/layout/ArenaLayoutData.h"
#include "match/arena/territory/TerritoryControllerSpawnPoint.h"
#include "match/net/schema/NetworkTemplates.h"
#include "match/net/schema/ProtocolTokens.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "match/arena/Arena.h"
#include "match/arena/ArenaHosts.h"
#include "match/core/MatchService.h"
#include "match/players/combat/IDamageDealer.h"
#include "match/core/MatchClock.h"

namespace Ruvo::Match {

namespace {
// Leaves with the controller's entity: the state the controller reads goes with it.
class TerritoryControllerRelay : public Engine::Net::IEntityBehaviour {
public:
    explicit TerritoryControllerRelay(TerritoryController& controller) : _controller(&controller) {}
    void Detached(Engine::Net::NetEntity& entity) override {
        // The handle gives null if the controller object was destroyed before its entity.
        if (TerritoryController* controller = _controller.Get()) controller->DetachState();
        // The entity lists the relay by raw pointer, so it comes off the list before the reset
        // destroys it. Nothing may touch a member after that reset.
        entity.RemoveBehaviour(this);
        entity.UserData.reset();  // the last owner of this relay
    }
    Engine::Handle<TerritoryController> Controller() const { return _controller; }

private:
    Engine::Handle<TerritoryController> _controller;
};
using ControllerUserData = std::shared_ptr<TerritoryControllerRelay>;
}  // namespace

void TerritoryController::AttachAuthority(Engine::Net::NetState& state, int turretHp) {
    _state.emplace(state);
    // Set before AuthoritySetVulnerable, which does nothing without it; the maximum must be
    // written first too, because that call copies it into the current HP.
    _authority = true;
    _state->SetTeamId(-1);
    _state->SetHpMax(turretHp);
    AuthoritySetVulnerable();
    _invulnerabilityDuration = INVULNERABILITY_DURATION;
    // The authority's shots find a damage receiver through its collider: without one no shot
    // ever hits the controller, no team captures it and the match can only end by its time
    // limit. On the non-player entities' layer: shots stop on it, walking does not (the bots
    // capture it standing by it).
    if (!GetGameObject().GetComponent<Engine::Physics::BoxCollider>()) {
        auto* box = GetGameObject().AddComponent<Engine::Physics::BoxCollider>();
        box->SetLayer(Layout::ArenaLayers::NonePlayerEntities);
        box->SetSize({1.5f, 2.0f, 1.5f});
        box->SetStatic(false);  // placed once its entity is made
    }
}

// Reports -1 as the previous team, so a subscribed manager only adds a territory and takes none
// away.
void TerritoryController::AuthoritySetInitialTeamId(int teamId) {
    if (!_authority) return;
    _state->SetTeamId(teamId);
    if (AuthorityOnTeamIdChanged) AuthorityOnTeamIdChanged(-1, teamId);
}

void TerritoryController::AuthoritySetVulnerable() {
    // The timer set by a capture can come due after DetachState emptied the state; this check
    // keeps it from reading an empty optional.
    if (!_authority) return;
    _state->SetHp(_state->GetHpMax());
    _state->SetCanTakeDamage(true);
}

void TerritoryController::Update(double gameTime) {
    // TakeDamage counts the invulnerability from this stored time, not from the moment of the
    // shot: a capture after an update at 20.0 is due to end at 25.0.
    _now = gameTime;
    _timers.Advance(gameTime);
}

void TerritoryController::TakeDamage(const DamageData& damage) {
    if (!_authority || HP() <= 0 || !CanTakeDamage()) return;
    // The whole damage counts at once, whatever its duration.
    _state->SetHp(std::max(0, HP() - std::max(0, damage.Damage)));
    if (HP() > 0) return;
    // HP stays at 0 until the timer runs AuthoritySetVulnerable, so further shots are ignored and
    // the pickup drops once per capture.
    _state->SetCanTakeDamage(false);
    const int previous = TeamId();
    const int captor = damage.DamageDealer ? damage.DamageDealer->TeamId() : -1;
    _state->SetTeamId(captor);
    if (AuthorityOnTeamIdChanged) AuthorityOnTeamIdChanged(previous, TeamId());
    _timers.Schedule(_now, _invulnerabilityDuration, [this] { AuthoritySetVulnerable(); });
    const int draw = DrawZeroOrOne ? DrawZeroOrOne() : 0;
    if (CreatePickups)
        CreatePickups({draw == 1 ? Data::PickupType::HpAndDamage1 : Data::PickupType::Speed1, PickupSource::Base, 1,
                       Position(), -1, nullptr});
}

float TerritoryController::GetAIWeight(IBotPlayer& searcher, bool /*isFriendly*/, bool /*forceSameSurfaceLayer*/) {
    if (searcher.TeamId() == TeamId()) return 0.0f;
    // Nearness adds up to 50, fading to nothing at 30 units. A neutral controller 15 units away
    // gives 100 + 0.5 * 50 = 125; an enemy one at distance 0 gives 100, the same as a neutral one
    // at 30 or beyond.
    const float d = glm::distance(searcher.Position(), Position());
    const float base = TeamId() == -1 ? 100.0f : 50.0f;
    return base + (1.0f - std::min(30.0f, d) / 30.0f) * 50.0f;
}

// Call it once: the counts are not cleared first, so a second call would add the initial holders
// again. The callbacks keep a raw pointer to this manager and must not be raised after it is gone.
void TerritoryControlManager::Initialize(const std::vector<TerritoryController*>& controllers) {
    for (TerritoryController* c : controllers) {
        c->AuthorityOnTeamIdChanged = [this](int last, int next) { AuthorityTeamIdChangedCallback(last, next); };
        if (c->TeamId() != -1) AddTerritoryToTeam(c->TeamId());
    }
}

void TerritoryControlManager::AddTerritoryToTeam(int teamId) {
    // The map sorts by team id, so the order of first holding is kept apart. A team that loses
    // everything and captures again keeps its old place.
    if (!_teamsStatus.count(teamId)) _teamsInFirstHeldOrder.push_back(teamId);
    ++_teamsStatus[teamId].Territories;
}

void TerritoryControlManager::AuthorityTeamIdChangedCallback(int lastTeamId, int newTeamId) {
    // A neutral controller was never counted, so nothing is taken off for -1. A losing team's
    // entry stays at 0 territories, which preserves its score.
    if (lastTeamId != -1) --_teamsStatus[lastTeamId].Territories;
    AddTerritoryToTeam(newTeamId);
}

void TerritoryControlManager::Update(double gameTime, bool fightStarted, bool matchEnded) {
    if (matchEnded) return;
    if (!_scoring) {
        if (!fightStarted) return;
        _scoring = true;
        // The first call after the start of the fight only sets the clock, so the first points
        // come a full second later.
        _nextTick = gameTime + 1.0;
        return;
    }
    if (gameTime < _nextTick) return;
    // Steps from the planned time, not the current one, so late updates cause no drift: started at
    // 10.0, an update at 11.3 scores and the next is due at 12.0. After a stall each call makes up
    // one missed second.
    _nextTick += 1.0;
    for (auto& [team, status] : _teamsStatus) {
        status.Score += status.Territories;
        if (AuthoritySetScore) AuthoritySetScore(team, status.Score);
    }
    // Told only after the loop, so listeners see the finished tick for all teams.
    if (OnTeamsStatusUpdate) OnTeamsStatusUpdate();
    // A listener must not add another from in here, since growing the vector would invalidate this
    // loop.
    for (const auto& listener : _statusListeners) listener();
}

// Only drops entries and keeps their order, so nearest first holds only if the caller passes them
// that way.
std::vector<TerritoryController*> TerritoryControlManager::FilterInRange(const std::vector<TerritoryController*>& found,
                                                                        bool enemyOnly, int searcherTeamId) {
    std::vector<TerritoryController*> out;
    for (TerritoryController* c : found)
        if (c->CanTakeDamage() && !(enemyOnly && c->TeamId() == searcherTeamId)) out.push_back(c);
    return out;
}

TerritoryControlManager::TerritoryControlManager() = default;
TerritoryControlManager::~TerritoryControlManager() = default;

std::vector<TerritoryTeamStatus> TerritoryControlManager::TeamsStatus() const {
    std::vector<TerritoryTeamStatus> out;
    for (int team : _teamsInFirstHeldOrder) {
        // AddTerritoryToTeam makes the map entry along with the order entry and neither is erased,
        // so at() finds the team.
        const TeamStatus& status = _teamsStatus.at(team);
        out.push_back({team, status.Territories, status.Score});
    }
    return out;
}

void TerritoryControlManager::AddTeamsStatusUpdateListener(std::function<void()> listener) {
    if (listener) _statusListeners.push_back(std::move(listener));
}

void TerritoryControlManager::InstallEntitySetup() {
    if (_setupInstalled) return;
    Engine::Net::NetworkLayer* layer = ArenaHosts::CurrentLayer();
    if (!layer) {
        Engine::Log::Error("[Territory] TerritoryControlManager: no network layer; no territory controller");
        return;
    }
    // Set only once a layer was found, so a call that came too early can be repeated.
    _setupInstalled = true;
    layer->SetEntitySetup(Net::NetworkTemplates::TerritoryController,
                          [handle = Engine::Handle<TerritoryControlManager>(this)](Engine::Net::NetEntity& entity) {
                              TerritoryControlManager* manager = handle.Get();
                              BuildController(entity, manager && manager->_host ? manager->_host->TurretHp() : 0);
                          });
    BuildArrivedControllers(*layer);
}

int TerritoryControlManager::BuildArrivedControllers(Engine::Net::NetworkLayer& layer) {
    int built = 0;
    // Filled UserData marks an entity already built, so a repeated call makes no duplicates. Owned
    // entities are skipped because the 0 passed as turret HP would become their real maximum;
    // client copies ignore it.
    for (Engine::Net::NetEntity* entity : layer.Entities())
        if (entity && entity->TemplateId() == Net::NetworkTemplates::TerritoryController && !entity->UserData.has_value() &&
            !entity->IsOwner()) {
            BuildController(*entity, 0);
            ++built;
        }
    return built;
}

TerritoryController* TerritoryControlManager::BuildController(Engine::Net::NetEntity& entity, int turretHp) {
    Engine::GameObject* object = Engine::GameObject::Create("TerritoryController");
    auto* controller = object->AddComponent<TerritoryController>();
    // The replicated state has no position: the controller's place travels once, in the
    // creation's attach token (a position token), to every client, late joiners included.
    if (const auto* at = dynamic_cast<const PickupToken*>(entity.AttachToken().get())) {
        const glm::vec3 p = at->SpawnPosition;
        if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))
            object->GetTransform().SetPosition(p);
        else
            Engine::Log::Error("[Territory] A territory controller arrived with a position that is not finite");
    } else if (!entity.IsOwner()) {
        Engine::Log::Error("[Territory] A territory controller arrived without its position");
    }
    if (entity.IsOwner())
        controller->AttachAuthority(entity.State(), turretHp);
    else
        controller->AttachClient(entity.State());
    auto relay = std::make_shared<TerritoryControllerRelay>(*controller);
    entity.AddBehaviour(relay.get());
    // UserData is what keeps the relay alive, as the entity's behaviour list has only the raw
    // pointer. ControllerOf looks for exactly this type, so the two must change together.
    entity.UserData = ControllerUserData(relay);
    if (ClientControllerBuilt && MatchService::EnvironmentHasClient()) ClientControllerBuilt(*controller);
    return controller;
}

TerritoryController* TerritoryControlManager::ControllerOf(const Engine::Net::NetEntity& entity) {
    // The pointer form of any_cast yields null for empty or foreign user data instead of throwing.
    const auto* relay = std::any_cast<ControllerUserData>(&entity.UserData);
    return relay && *relay ? (*relay)->Controller().Get() : nullptr;
}

TerritoryController* TerritoryControlManager::AuthorityCreateController(TerritoryControllerSpawnPoint& point) {
    // The arena may ask before this manager has started, so the host and the set-up are made on
    // demand.
    if (!_host) Start();
    InstallEntitySetup();
    Engine::Net::NetworkLayer* layer = ArenaHosts::CurrentLayer();
    if (!_host || !layer || !_setupInstalled) return nullptr;
    TerritoryController* made = nullptr;
    const glm::vec3 where = point.GetTransform().Position();
    auto at = std::make_shared<PickupToken>();
    at->SpawnPosition = {where.x, 0.0f, where.z};
    try {
        layer->Instantiate(Net::NetworkTemplates::TerritoryController, at, [&](Engine::Net::NetEntity& entity) {
            // Finds a controller only if the set-up has already run BuildController for this
            // entity, which is why a missing set-up returns early above.
            made = ControllerOf(entity);
        });
    } catch (const std::exception& e) {
        Engine::Log::Error(std::string("[Territory] A territory controller could not be made: ") + e.what());
        return nullptr;
    }
    if (!made) return nullptr;
    if (point.InitialTeamId() != -1) made->AuthoritySetInitialTeamId(point.InitialTeamId());
    return made;
}

void TerritoryControlManager::Start() {
    InstallEntitySetup();
    // Clients stop here with just the set-up. A host already present is kept, and
    // AuthoritySetScore is then left as it was.
    if (!MatchService::EnvironmentHasAuthority() || _host) return;
    if (!(_host = ArenaHosts::Make(ArenaHosts::TerritoryControlHost)))
        Engine::Log::Error("[Territory] TerritoryControlManager: no territory control host installed; no score is kept");
    else
        AuthoritySetScore = [this](int team, int score) { _host->SetTeamScore(team, score); };
}

void TerritoryControlManager::TakeArenaControllers() {
    // Set before anything can fail, so a missing arena is logged once and not on every update.
    _controllersTaken = true;
    auto* arena = Engine::World::FindObjectOfType<::Arena>();
    if (!arena) {
        Engine::Log::Error("[Territory] TerritoryControlManager: the arena is loaded but there is no arena");
        return;
    }
    // The arena is indexed before the processor makes this manager: controllers it could not
    // make then are made here from its spawn points.
    _controllers.clear();
    for (TerritoryController* controller : arena->TerritoryControllers)
        if (controller) _controllers.push_back(controller);
    if (_controllers.empty())
        for (TerritoryControllerSpawnPoint* point : arena->TerritoryControllerSpawnPoints())
            if (point)
                if (TerritoryController* controller = AuthorityCreateController(*point)) _controllers.push_back(controller);
    arena->TerritoryControllers = _controllers;
    for (TerritoryController* controller : _controllers) {
        // The host is certain to exist here, because Update returns early without one.
        controller->DrawZeroOrOne = [this] { return _host->DrawZeroOrOne(); };
        controller->CreatePickups = [this](const PickupBurstRequest& request) {
            // Looked up at each capture, so the pickups manager may be created later than the
            // controllers.
            Engine::GameObject* parent = GetGameObject().Parent();
            auto* pickups = parent ? parent->GetComponentInChildren<IPickupsManager>() : nullptr;
            if (!pickups) {
                Engine::Log::Error("[Territory] No pickups manager for the capture drop");
                return;
            }
            pickups->AuthorityCreateMultiplePickups(static_cast<int>(request.Type), static_cast<int>(request.Source),
                                                    request.SpawnPosition, request.Amount);
        };
    }
    // Comes last so that controllers made above already have their initial team: setting it raised
    // no callback, and each holder is counted here once.
    Initialize(_controllers);
}

void TerritoryControlManager::Update() {
    // Start makes no host on a client, so there neither the controllers nor the score are stepped.
    if (!_host) return;
    if (!_controllersTaken) {
        if (!MatchService::AuthorityArenaLoaded()) return;
        TakeArenaControllers();
    }
    const double now = MatchClock::Now();
    for (TerritoryController* controller : _controllers) controller->Update(now);
    Update(now, _host->FightStarted(), _host->MatchEnded());
}

}  // namespace Ruvo::Match
