/*
 * Carries destructions and HP changes from the authority's destructibles to the clients' copies,
 * keyed by an index into one list. Initialize numbers the list and hooks each entry; the authority
 * callbacks then apply the change directly, when the process is also a client, or send an event
 * through _layer. Destructions pass through _pending, which Update empties once the match runs and
 * the list is set, while HP updates are applied on arrival. Update also works through
 * _waitingConnections. The search methods at the end change nothing in the manager.
 */
#include "match/arena/DestructiblesManager.h"

#include <algorithm>
#include <memory>

#include <glm/geometric.hpp>

#include "contracts/bots/BotContracts.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/netcode/NetworkLayer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "foundation/game/scene/TargetSearchingUtils.h"
#include "match/arena/Arena.h"
#include "match/arena/Destructible.h"
#include "match/arena/HpVisualStatesDisplayer.h"
#include "match/core/MatchService.h"
#include "match/core/RuvoLayerMaskSettings.h"
#include "match/net/schema/ArenaObjectEvents.h"
#include "match/net/schema/ProtocolTokens.h"

namespace Ruvo::Match {

void DestructiblesManager::Initialize(Arena& arena) { Initialize(arena.GetAllDestructibles()); }

// The id is the position in the list, so a list of three gets ids 0, 1 and 2. Events name a
// destructible by that id alone, so server and clients must pass the same destructibles in the
// same order.
void DestructiblesManager::Initialize(const std::vector<Destructible*>& destructibles) {
    _destructibles = destructibles;
    _subscriptions.assign(_destructibles.size(), 0);
    for (size_t i = 0; i < _destructibles.size(); ++i) {
        Destructible* d = _destructibles[i];
        d->AssignId(static_cast<int>(i));
        // The handle is kept under the same index as the id, which is how the destroyed callback
        // finds it again.
        _subscriptions[i] = d->AddAuthorityDestroyedListener(
            [this](Destructible& destroyed) { AuthorityDestructibleDestroyedCallback(destroyed); });
        d->_hpModified = [this](int id, int hpBefore) { AuthorityDestructibleHpModified(id, hpBefore); };
        if (d->Type() == DestructibleType::BuffWall) {
            _hasBuffWalls = true;
            // Measured from the origin: walls at (3, 0, 4) and (6, 0, 8) give 5 and then 10.
            _buffWallsGreatestDistanceFromCenter =
                std::max(_buffWallsGreatestDistanceFromCenter, glm::length(d->Position()));
        }
    }
    // Destructions received earlier wait in _pending until this is true.
    _destructiblesInitialized = true;
}

// Drops its own listener first, so a further raise for this object no longer comes here, then
// informs the match processor and, for buff walls, the bots. Clients are told last.
void DestructiblesManager::AuthorityDestructibleDestroyedCallback(Destructible& destructible) {
    const int id = destructible.Id();
    if (id >= 0 && static_cast<size_t>(id) < _subscriptions.size())
        destructible.RemoveAuthorityDestroyedListener(_subscriptions[static_cast<size_t>(id)]);
    if (ProcessorDestructibleDestroyed) ProcessorDestructibleDestroyed(destructible.Type(), destructible.Position());
    if (destructible.Type() == DestructibleType::BuffWall) BotHooks::AuthorityLootDestroyed(destructible);
    // Authority and client share the same Destructible objects here, so a direct call does the
    // work and no event is sent.
    if (MatchService::EnvironmentIsAuthorityAndClient()) {
        ClientDestructibleDestoryed(id);
        return;
    }
    if (!_layer) return;
    auto event = Net::DestructibleDestroyedEvent::Create(*_layer, Engine::Net::GlobalTarget::AllClients);
    if (!event) return;
    event->SetDestructiblesIds(std::make_shared<DestructiblesIdsToken>(id));
    event.Send(*_layer);
}

// Small hits stay off the network. With states at 100 and 50, a drop from 90 to 60 percent stays
// in state 0 and sends nothing, while 60 to 40 moves to state 1 and is sent with the current HP.
// Without a displayer, nothing is sent from here.
void DestructiblesManager::AuthorityDestructibleHpModified(int id, int hpBefore) {
    if (id < 0 || static_cast<size_t>(id) >= _destructibles.size()) return;
    Destructible* d = _destructibles[static_cast<size_t>(id)];
    auto* displayer = d->VisualStateDisplayer();
    if (!displayer) return;
    const int before = HpVisualStatesDisplayer::HpPercentOf(hpBefore, d->HPMax());
    const int after = HpVisualStatesDisplayer::HpPercentOf(d->HP(), d->HPMax());
    if (!displayer->IsHpDifferenceChangesVisualState(before, after)) return;
    if (MatchService::EnvironmentIsAuthorityAndClient()) {
        ClientDestructibleHpModified(id, d->HP());
        return;
    }
    if (!_layer) return;
    auto event = Net::DestructibleHpUpdate::Create(*_layer, Engine::Net::GlobalTarget::AllClients);
    if (!event) return;
    event->SetId(id);
    event->SetHp(d->HP());
    event.Send(*_layer);
}

std::vector<int> DestructiblesManager::AuthorityDestroyedIds() const {
    std::vector<int> ids;
    for (size_t i = 0; i < _destructibles.size(); ++i)
        if (_destructibles[i]->IsDestructed()) ids.push_back(static_cast<int>(i));
    return ids;
}

void DestructiblesManager::AuthoritySendAlreadyDestroyed(const Engine::Net::Connection& connection) {
    if (!_layer) return;
    auto event = Net::AlreadyDestroyedDestructiblesEvent::Create(*_layer, connection);
    if (!event) return;
    auto token = std::make_shared<DestructiblesIdsToken>();
    for (int id : AuthorityDestroyedIds()) token->Ids.push_back(id);
    event->SetDestructiblesIds(token);
    event.Send(*_layer);
}

namespace {
// An event without a token counts as an empty list, so the handlers apply nothing.
std::vector<int> TokenIds(const std::shared_ptr<DestructiblesIdsToken>& token) {
    std::vector<int> ids;
    if (token)
        for (int32_t id : token->Ids) ids.push_back(id);
    return ids;
}
}  // namespace

// false marks a destruction told as it happens; the replay below passes true, and the flag travels
// with the ids to ClientDestroyed.
void DestructiblesManager::OnEvent(Net::DestructibleDestroyedEvent& event) {
    ClientApplyDestructiblesChanges(TokenIds(event.GetDestructiblesIds<DestructiblesIdsToken>()), false);
}

void DestructiblesManager::OnEvent(Net::AlreadyDestroyedDestructiblesEvent& event) {
    ClientApplyDestructiblesChanges(TokenIds(event.GetDestructiblesIds<DestructiblesIdsToken>()), true);
}

void DestructiblesManager::OnEvent(Net::DestructibleHpUpdate& event) {
    ClientDestructibleHpModified(event.GetId(), event.GetHp());
}

void DestructiblesManager::ClientDestructibleDestoryed(int id) { ClientApplyDestructiblesChanges({id}, false); }

// Not queued like a destruction, so the list must be filled by the time an update arrives; before
// that, its id is out of range, gets logged and is dropped.
void DestructiblesManager::ClientDestructibleHpModified(int id, int hp) {
    if (id < 0 || static_cast<size_t>(id) >= _destructibles.size()) {
        Engine::Log::Error("Destructible id " + std::to_string(id) + " not found in _destructibles. _destructibles length is " +
                           std::to_string(_destructibles.size()));
        return;
    }
    Destructible* d = _destructibles[static_cast<size_t>(id)];
    d->ClientSetHp(hp);
    d->ClientRaiseHpChanged(hp);
}

// Calling Update at once applies the ids within this call if the match already runs, after any
// batches queued earlier.
void DestructiblesManager::ClientApplyDestructiblesChanges(std::vector<int> ids, bool wasDestroyedBeforeReconnect) {
    _pending.push_back(Pending{std::move(ids), wasDestroyedBeforeReconnect});
    Update();
}

// A process with a client of its own keeps no waiting list. The first check time is now, so the
// Update call below can already serve the connection.
void DestructiblesManager::Connected(Engine::Net::Connection& connection) {
    if (MatchService::EnvironmentHasClient()) return;
    _waitingConnections.push_back({&connection, Engine::Time::GameTime()});
    Update();
}

void DestructiblesManager::Disconnected(Engine::Net::Connection& connection, const Engine::Net::DisconnectReason&) {
    // The list stores raw pointers that Update dereferences, so an entry must go before its
    // connection does.
    std::erase_if(_waitingConnections, [&](const Waiting& w) { return w.Connection == &connection; });
}

void DestructiblesManager::Update() {
    const double now = Engine::Time::GameTime();
    for (size_t i = 0; i < _waitingConnections.size();) {
        Waiting& w = _waitingConnections[i];
        if (now < w.NextCheck) {
            ++i;
            continue;
        }
        if (!ConnectionReady || ConnectionReady(*w.Connection)) {
            AuthoritySendAlreadyDestroyed(*w.Connection);
            // The index stays put after an erase, because the next entry slides into its place. w
            // refers into the vector and must not be used past this point.
            _waitingConnections.erase(_waitingConnections.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // A failed check at 10.0 s sets the next one to 10.5 s, and updates in between skip this
        // entry.
        w.NextCheck = now + 0.5;
        ++i;
    }
    if (_pending.empty()) return;
    const bool running = ClientMatchRunning ? ClientMatchRunning() : MatchService::IsInMatch();
    if (!running || !_destructiblesInitialized) return;
    // The batches are moved out first, so a destruction queued while ApplyNow runs lands in the
    // emptied _pending and not in the vector being walked.
    auto pending = std::move(_pending);
    _pending.clear();
    for (const auto& p : pending) ApplyNow(p);
}

void DestructiblesManager::ApplyNow(const Pending& pending) {
    for (int id : pending.Ids) {
        // A bad id is logged and skipped; the rest of the batch is still applied.
        if (id < 0 || static_cast<size_t>(id) >= _destructibles.size()) {
            Engine::Log::Error("Destructible id " + std::to_string(id) +
                               " not found in _destructibles. _destructibles length is " +
                               std::to_string(_destructibles.size()));
            continue;
        }
        _destructibles[static_cast<size_t>(id)]->ClientDestroyed(pending.WasDestroyedBeforeReconnect);
    }
}

void DestructiblesManager::ClientShakeDestructible(int id, const glm::vec3& hitDirection) {
    if (id < 0 || static_cast<size_t>(id) >= _destructibles.size()) return;
    Destructible* d = _destructibles[static_cast<size_t>(id)];
    if (!d->IsDestructed()) d->ClientShake(hitDirection);
}

void DestructiblesManager::GetBuffWalls(glm::vec3 position, float maxDistance, bool forceFiringLOS,
                                        std::vector<IBuffWall*>& out) const {
    out.clear();
    for (Destructible* d : GetDestructiblesOfType(DestructibleType::BuffWall, position, maxDistance, forceFiringLOS))
        out.push_back(d);
}

std::vector<Destructible*> DestructiblesManager::GetDestructiblesOfType(DestructibleType type, glm::vec3 searchPosition,
                                                                        float maxDistance, bool forceFiringLOS) const {
    using Utils::TargetSearchingUtils;
    std::vector<Destructible*> found;
    const auto* settings = MatchService::LayerMaskSettings();
    if (!settings) return found;
    // The caller's height is replaced for the overlap and the line of sight: (3, 9, 4) searches
    // round (3, SEARCH_Y_POSITION, 4). The final sort still uses the height given.
    const glm::vec3 point(searchPosition.x, TargetSearchingUtils::SEARCH_Y_POSITION, searchPosition.z);
    const auto mask = settings->GetMask(Core::RuvoLayerMaskType::PlayerMovementBlockes);
    // The sphere tests bodies, not centres: with maxDistance 5, a destructible centred 5.4 away is
    // found if its collider reaches inside.
    for (Engine::Physics::Collider* collider : Engine::Physics::PhysicsWorld::OverlapSphere(point, maxDistance, mask)) {
        auto* d = collider->GetGameObject().GetComponentInParent<Destructible>();
        if (!d || d->Type() != type || !d->IsAlive()) continue;
        if (forceFiringLOS) {
            // The destructible's own body does not block the line to it.
            const Engine::Transform* own[] = {&d->GetTransform(), &collider->GetTransform()};
            if (TargetSearchingUtils::IsLOSToTargetBlocked(point, d->Position(),
                                                           TargetSearchingUtils::LINE_OF_SIGHT_DEFAULT_SPHERE_RADIUS, own))
                continue;
        }
        found.push_back(d);
    }
    // Being stable, the sort turns distances of 4, 2 and 4 into 2 followed by the two 4s in the
    // order they were found.
    std::stable_sort(found.begin(), found.end(), [&](const Destructible* a, const Destructible* b) {
        return glm::length(a->Position() - searchPosition) < glm::length(b->Position() - searchPosition);
    });
    return found;
}

Destructible* DestructiblesManager::GetClosestDestructibleOfType(DestructibleType type, glm::vec3 searchPosition,
                                                                 float maxDistance, bool forceFiringLOS) const {
    const auto found = GetDestructiblesOfType(type, searchPosition, maxDistance, forceFiringLOS);
    return found.empty() ? nullptr : found.front();
}

}  // namespace Ruvo::Match
