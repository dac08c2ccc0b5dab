/*
 * Carries the creation, bounces and end of each attack from the authority to the client visuals,
 * by direct call when one process holds both roles and through the bound network layer otherwise.
 * Both routes meet in ClientCreateAttack, ClientAttackBounced and ClientAttackEnded, which find an
 * attack by its id. On the client an id is shown, ignored or unknown: bounces of an unknown id
 * wait for its creation, while its end is only logged. The id and group counters are static, so
 * managers in one process share one sequence.
 */
#include "match/players/combat/AttackEventsManager.h"

#include <cmath>
#include <string>

#include <glm/trigonometric.hpp>

#include "engine/core/Log.h"
#include "engine/netcode/NetworkLayer.h"
#include "match/core/MatchService.h"
#include "match/net/schema/CombatEvents.h"
#include "match/players/Player.h"
#include "match/players/PlayerFireController.h"
#include "match/players/combat/AuthorityAttackObject.h"
#include "match/players/combat/EntityObjects.h"
#include "match/players/combat/IDamageDealer.h"
#include "match/players/combat/NetworkClock.h"
#include "contracts/matchclient/IMatchCameraManager.h"

namespace Ruvo::Match {

namespace {
// The wire carries a projectile's rotation as its yaw in degrees.
float YawDegreesOf(const glm::quat& rotation) {
    // Only the horizontal heading survives; pitch and roll are lost on the wire. Forward (1, 0, 0)
    // gives 90, and (-1, 0, 0) gives -90, which becomes 270. RotationOfYawDegrees turns the angle
    // back into the same heading.
    const glm::vec3 forward = rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    float yaw = glm::degrees(std::atan2(forward.x, forward.z));
    if (yaw < 0.0f) yaw += 360.0f;
    return yaw;
}
glm::quat RotationOfYawDegrees(float yaw) { return glm::angleAxis(glm::radians(yaw), glm::vec3(0.0f, 1.0f, 0.0f)); }
}  // namespace

void AttackEventsManager::Awake() { _current = Engine::Handle<AttackEventsManager>(this); }

// Unbinding keeps the layer from calling a destroyed listener. The current manager is cleared only
// if it is still this one, since another may have taken the place in the meantime.
void AttackEventsManager::OnDestroy() {
    BindLayer(nullptr);
    if (_current.Get() == this) _current = {};
}

// The old layer is left before the new one is joined, so binding the same layer again does not
// register twice. The pointer is not owned: unbind before the layer is destroyed, because the next
// call here or OnDestroy still uses it.
void AttackEventsManager::BindLayer(Engine::Net::NetworkLayer* layer) {
    if (_layer) _layer->RemoveListener(this);
    _layer = layer;
    if (_layer) _layer->AddListener(this);
}

void AttackEventsManager::ResetForTesting() {
    _authorityAttackObjectHighestId = 0;
    _authorityAttackGroupHighestId = 0;
}

// False in local play, where the client operations are called directly, and also without a layer
// or on a layer that is not the server.
bool AttackEventsManager::SendsEvents() const {
    return !MatchService::EnvironmentIsAuthorityAndClient() && _layer && _layer->IsServer();
}

// The counter steps before it is returned, so the first group is 1 and 0 is never handed out.
int32_t AttackEventsManager::AuthorityAttackGroupStarted() {
    // Groups only tell trigger pulls apart; they stay positive when the counter would overflow.
    _authorityAttackGroupHighestId = _authorityAttackGroupHighestId == INT32_MAX ? 1 : _authorityAttackGroupHighestId + 1;
    return _authorityAttackGroupHighestId;
}

void AttackEventsManager::AuthorityAttackCreated(const AttackEventData& data) {
    // Id and frame are read once, so the announced attack and the authority's own object carry the
    // same values.
    const int32_t id = _authorityAttackObjectHighestId;
    const int32_t frame = NetworkClock::ServerFrame();
    auto* dealer = EntityObjects::ComponentOf<IDamageDealer>(data.Shooter);

    // Clients hear of the attack before the authority object exists, so a bounce or end raised by
    // that object follows its creation.
    if (MatchService::EnvironmentIsAuthorityAndClient()) {
        ClientCreateAttack(id, data.Shooter, data.SpawnPosition, data.AimPosition, data.Rotation,
                           data.DeviationFromMuzzle, data.IsSuperShot, frame);
    } else if (SendsEvents()) {
        auto event = Net::AttackCreated::Raise(*_layer, Net::GlobalTarget::AllClients);
        event->SetId(id);
        event->SetShooter(data.Shooter);
        event->SetIsSuperShot(data.IsSuperShot);
        event->SetSpawnServerFrame(frame);
        event->SetSpawnPosition(data.SpawnPosition);
        event->SetDeviationFromMuzzle(data.DeviationFromMuzzle);
        event->SetAimPosition(data.AimPosition);
        event->SetRotation(glm::vec3(0.0f, YawDegreesOf(data.Rotation), 0.0f));
        event.Send(*_layer);
    }

    auto* object = Engine::GameObject::Create("AuthorityAttackObject");
    // The authority creation record has no field for spawn position or rotation; the transform
    // carries them and is placed before AuthorityInitialize.
    object->GetTransform().SetPosition(data.SpawnPosition);
    object->GetTransform().SetRotation(data.Rotation);
    auto* attack = object->AddComponent<AuthorityAttackObject>();
    // Ties the object to this manager, so that its events do not go through whichever manager is
    // current when a process runs two sides.
    attack->SetEventsManager(this);
    AuthorityAttackCreationData creation;
    creation.Id = id;
    creation.GroupId = data.AttackGroupId;
    creation.Shooter = dealer;
    creation.IsSuperShot = data.IsSuperShot;
    creation.SpawnServerFrame = frame;
    creation.AimPosition = data.AimPosition;
    creation.DeviationFromMuzzle = data.DeviationFromMuzzle;
    creation.Damage = data.Damage;
    creation.AOEDamage = data.AOEDamage;
    creation.DOTDamage = data.DOTDamage;
    attack->AuthorityInitialize(creation);

    // The id moves on before the listeners run, so an attack created from inside a listener gets a
    // fresh one. After 9999 comes 0.
    _authorityAttackObjectHighestId = WrapAttackId(_authorityAttackObjectHighestId + 1);
    if (data.InvokeAttackCreated) OnAuthorityAttackCreated.InvokeGuarded("AttackEventsManager.OnAuthorityAttackCreated", data);
}

void AttackEventsManager::AuthorityAttackEnded(int32_t id, const glm::vec3& position, bool didHit,
                                               int32_t hitDestructibleId) {
    if (MatchService::EnvironmentIsAuthorityAndClient()) {
        ClientAttackEnded(id, position, didHit, hitDestructibleId);
        return;
    }
    // Without a server layer the end is dropped silently, so the call needs no guard at the
    // caller.
    if (!SendsEvents()) return;
    auto event = Net::AttackEnded::Raise(*_layer, Net::GlobalTarget::AllClients);
    event->SetId(id);
    event->SetPosition(position);
    event->SetDidHit(didHit);
    event->SetHitDestructibleId(hitDestructibleId);
    event.Send(*_layer);
}

void AttackEventsManager::AuthoritySendAttackBouncedEvent(const AuthorityAttackObject& attack,
                                                          const Engine::Transform& attackTransform, float distanceLeft,
                                                          int32_t bounceCount) {
    if (MatchService::EnvironmentIsClientOnly()) return;
    const glm::vec3 bounce = attackTransform.Position();
    // The new aim is where the remaining flight would end: a bounce at (2, 0, 0) heading (0, 0, 1)
    // with 5 left aims at (2, 0, 5).
    const glm::vec3 aim = bounce + attackTransform.Forward() * distanceLeft;
    if (MatchService::EnvironmentIsAuthorityAndClient()) {
        ClientAttackBounced(attack.Id(), aim, bounce, bounceCount);
        return;
    }
    if (!SendsEvents()) return;
    auto event = Net::AttackBounced::Raise(*_layer, Net::GlobalTarget::AllClients);
    event->SetId(attack.Id());
    event->SetBouncePosition(bounce);
    event->SetAimPosition(aim);
    event->SetBounceCount(bounceCount);
    event.Send(*_layer);
}

void AttackEventsManager::OnEvent(Net::AttackCreated& event) {
    ClientCreateAttack(event.GetId(), event.GetShooter(), event.GetSpawnPosition(), event.GetAimPosition(),
                       RotationOfYawDegrees(event.GetRotation().y), event.GetDeviationFromMuzzle(), event.GetIsSuperShot(),
                       event.GetSpawnServerFrame());
}

void AttackEventsManager::OnEvent(Net::AttackEnded& event) {
    ClientAttackEnded(event.GetId(), event.GetPosition(), event.GetDidHit(), event.GetHitDestructibleId());
}

void AttackEventsManager::OnEvent(Net::AttackBounced& event) {
    ClientAttackBounced(event.GetId(), event.GetAimPosition(), event.GetBouncePosition(), event.GetBounceCount());
}

// Looks up with find, because operator[] would add an entry for each id asked about. An id without
// an entry is not ignored.
bool AttackEventsManager::ClientIsIgnored(int32_t id) const {
    auto it = _clientAttackIgnores.find(id);
    return it != _clientAttackIgnores.end() && it->second;
}

// Null means either no entry or an entry whose object is already gone. Callers that must tell the
// two apart ask the map with count.
AuthorityAttackObject* AttackEventsManager::ClientAttack(int32_t id) const {
    auto it = _clientAttackObjects.find(id);
    return it == _clientAttackObjects.end() ? nullptr : it->second.Get();
}

void AttackEventsManager::ClientCreateAttack(int32_t id, Engine::Net::NetEntity* shooter, const glm::vec3& spawn,
                                             const glm::vec3& aim, const glm::quat& rotation,
                                             const glm::vec3& deviation, bool isSuperShot, int32_t spawnServerFrame) {
    // No visual is started while the basic assets are still loading, or for a shooter whose entity
    // is missing or not attached.
    if (!MatchService::AllClientBasicAssetsLoaded() || !shooter || !shooter->IsAttached()) return;

    // An id comes back after 10000 attacks: a creation always starts afresh for it.
    _clientAttackIgnores.erase(id);
    if (_clientAttackObjects.count(id) != 0) {
        auto* previous = ClientAttack(id);
        // The leftover attack ends without a hit (-1: no destructible) where it stands, or at the
        // new spawn point if its object is gone.
        ClientEndAndForget(id, previous ? previous->GetTransform().Position() : spawn, false, -1);
    }

    auto* camera = IMatchCameraManager::Instance();
    // One visible end is enough to show the attack; without a camera neither counts as visible.
    // The flag lets later bounces and the end return early instead of being queued or logged.
    if (!camera || (!camera->IsPositionInScreenView(spawn) && !camera->IsPositionInScreenView(aim))) {
        _clientAttackIgnores[id] = true;
        return;
    }

    auto* object = Engine::GameObject::Create("ClientAttackObject");
    auto* attack = object->AddComponent<AuthorityAttackObject>();
    attack->SetEventsManager(this);
    // A shooter without a player (a turret) is player id 0: no skin and no local firing adjustment.
    int32_t playerId = 0;
    if (auto* player = EntityObjects::ComponentOf<Player>(shooter)) {
        playerId = player->Id();
        if (MatchService::IsLocalPlayer(player))
            if (auto* fire = player->GetGameObject().GetComponent<PlayerFireController>())
                fire->ClientAdjustFiringAnimationIfNeeded(isSuperShot, aim);
    }
    ClientAttackCreationData creation;
    creation.Id = id;
    creation.ShooterPlayerId = playerId;
    creation.Shooter = EntityObjects::ComponentOf<IDamageDealer>(shooter);
    creation.IsSuperShot = isSuperShot;
    creation.SpawnServerFrame = spawnServerFrame;
    creation.SpawnPosition = spawn;
    creation.AimPosition = aim;
    creation.DeviationFromMuzzle = deviation;
    creation.Rotation = rotation;
    // The client half is initialized before the waiting bounces are handed to it below.
    attack->ClientInitialize(creation);
    _clientAttackObjects[id] = Engine::Handle<AuthorityAttackObject>(attack);

    // The latest bounce first; the client half ignores the older ones.
    for (size_t i = _clientPendingBounceData.size(); i-- > 0;) {
        // Counting down keeps the erase from disturbing entries still to be visited. With ids 7,
        // 3, 7 waiting and 7 created, index 2 is applied, 1 is skipped and 0 is applied. The entry
        // is copied first because the erase invalidates it.
        if (_clientPendingBounceData[i].Id != id) continue;
        const PendingBounceData pending = _clientPendingBounceData[i];
        _clientPendingBounceData.erase(_clientPendingBounceData.begin() + static_cast<std::ptrdiff_t>(i));
        attack->ClientSetBounce(pending.BouncePosition, pending.AimPosition, pending.BounceCount);
    }
}

// The entry leaves the map before the attack is told, so a call back into the manager no longer
// finds it. The handle is copied out because the erase destroys the stored one. If the object is
// already gone, only the entry is dropped.
void AttackEventsManager::ClientEndAndForget(int32_t id, const glm::vec3& position, bool didHit,
                                             int32_t hitDestructibleId) {
    auto it = _clientAttackObjects.find(id);
    if (it == _clientAttackObjects.end()) return;
    auto handle = it->second;
    _clientAttackObjects.erase(it);
    if (auto* attack = handle.Get()) attack->ClientAttackEnded(position, didHit, hitDestructibleId);
}

void AttackEventsManager::ClientAttackEnded(int32_t id, const glm::vec3& position, bool didHit,
                                            int32_t hitDestructibleId) {
    if (!MatchService::AllClientBasicAssetsLoaded() || ClientIsIgnored(id)) return;
    if (_clientAttackObjects.count(id) != 0) {
        ClientEndAndForget(id, position, didHit, hitDestructibleId);
        return;
    }
    // Reached, for instance, when the failsafe has ended the attack and the authority's event
    // arrives afterwards.
    Engine::Log::Info("Attack id " + std::to_string(id) + " not found");
}

// Takes the aim before the bounce point, while ClientSetBounce and PendingBounceData take the
// bounce point first. Both are vectors, so the compiler does not notice a swap.
void AttackEventsManager::ClientAttackBounced(int32_t id, const glm::vec3& aim, const glm::vec3& bounce,
                                              int32_t count) {
    if (MatchService::EnvironmentIsAuthorityOnly() || ClientIsIgnored(id)) return;
    if (auto* attack = ClientAttack(id)) {
        attack->ClientSetBounce(bounce, aim, count);
        return;
    }
    // Kept until ClientCreateAttack starts a visual under this id and replays it.
    _clientPendingBounceData.push_back({id, bounce, aim, count});
}

// Takes the same path as an announced end, as a miss that touched no destructible, so the map
// entry goes along with the visual.
void AttackEventsManager::ClientFailsafeDestroy(int32_t id, const glm::vec3& position) {
    ClientAttackEnded(id, position, false, -1);
}

}  // namespace Ruvo::Match
