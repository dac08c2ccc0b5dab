/*
 * Moves fire requests towards the authority and the notice of a shot back to the clients. A
 * process that is both authority and client calls the handlers directly and needs no layer, while
 * a pure client raises a network event that reaches the same handlers through OnEvent on the other
 * side. The handlers pass the request to the player's PlayerFireController, which makes the attack
 * and then calls AuthoritySendPlayerFiredEvent. BindLayer must have been called before events can
 * be sent or received.
 */
#include "match/players/PlayerEventsManager.h"

#include "contracts/matchclient/IMatchCameraManager.h"
#include "engine/core/Log.h"
#include "engine/netcode/NetworkLayer.h"
#include "match/core/MatchService.h"
#include "match/net/schema/CombatEvents.h"
#include "match/players/Player.h"
#include "match/players/PlayerAnimator.h"
#include "match/players/PlayerFireController.h"
#include "match/players/ProjectileData.h"
#include "match/players/WeaponData.h"
#include "match/players/aiming/AimingPredictionUtils.h"
#include "match/players/aiming/PlayerAutoAimResolver.h"
#include "match/players/combat/EntityObjects.h"
#include "match/players/combat/NetworkClock.h"
#include "match/players/combat/PlayerWeaponController.h"

namespace Ruvo::Match {

namespace {
PlayerFireController* FireOf(Player& player) { return player.GetGameObject().GetComponent<PlayerFireController>(); }
}  // namespace

void PlayerEventsManager::Awake() { _current = Engine::Handle<PlayerEventsManager>(this); }

// Unsubscribes from the layer, which holds a raw listener pointer. The current handle is cleared
// only if it still names this object, so another manager made current in the meantime stays in
// place.
void PlayerEventsManager::OnDestroy() {
    BindLayer(nullptr);
    if (_current.Get() == this) _current = {};
}

// Leaves the old layer before joining the new one, so the manager listens to one layer at most and
// binding the same layer twice does not subscribe it twice. Null just unbinds.
void PlayerEventsManager::BindLayer(Engine::Net::NetworkLayer* layer) {
    if (_layer) _layer->RemoveListener(this);
    _layer = layer;
    if (_layer) _layer->AddListener(this);
}

void PlayerEventsManager::ClientSendLocalPlayerAimedFireRequestEvent(Player& localPlayer, const glm::vec3& aimPosition,
                                                                     bool isSuperShot) {
    // Read when the request is made and carried along to AuthorityAttack, so the authority knows
    // the time of the shot and not just that of its arrival.
    const float serverTime = static_cast<float>(NetworkClock::ServerTime());
    if (MatchService::EnvironmentIsAuthorityAndClient()) {
        HandlePlayerAimedFireRequest(localPlayer, aimPosition, isSuperShot, serverTime);
        return;
    }
    // The request is dropped silently on a process that is not a pure client, or when no client
    // layer is bound.
    if (!MatchService::EnvironmentIsClientOnly() || !_layer || !_layer->IsClient()) return;
    auto event = Net::PlayerAimedFireRequestEvent::Raise(*_layer, Net::GlobalTarget::OnlyServer);
    event->SetPlayer(localPlayer.Entity());
    event->SetAimPosition(aimPosition);
    event->SetIsSupershot(isSuperShot);
    event->SetServerTime(serverTime);
    event.Send(*_layer);
}

// Sends no aim position: the authority runs its own target search in
// HandlePlayerAutoAimFireRequest, so the client's choice of target has no say in the shot.
void PlayerEventsManager::ClientSendLocalPlayerAutoAimFireRequestEvent(Player& localPlayer, bool isSuperShot) {
    const float serverTime = static_cast<float>(NetworkClock::ServerTime());
    if (MatchService::EnvironmentIsAuthorityAndClient()) {
        HandlePlayerAutoAimFireRequest(localPlayer, isSuperShot, serverTime);
        return;
    }
    if (!MatchService::EnvironmentIsClientOnly() || !_layer || !_layer->IsClient()) return;
    auto event = Net::PlayerAutoAimFireRequestEvent::Raise(*_layer, Net::GlobalTarget::OnlyServer);
    event->SetPlayer(localPlayer.Entity());
    event->SetIsSupershot(isSuperShot);
    event->SetServerTime(serverTime);
    event.Send(*_layer);
}

void PlayerEventsManager::HandlePlayerAimedFireRequest(Player& player, const glm::vec3& aimPosition, bool isSuperShot,
                                                       float serverTime) {
    if (auto* fire = FireOf(player)) fire->AuthorityTryToAttackAndNotify(aimPosition, isSuperShot, serverTime);
}

// Finds a target for the player, leads it by its velocity and then goes on like an aimed request.
// Whether the weapon can fire is tested again in AuthorityTryToAttackAndNotify; the test here only
// spares the search.
void PlayerEventsManager::HandlePlayerAutoAimFireRequest(Player& player, bool isSuperShot, float serverTime) {
    auto* fire = FireOf(player);
    auto* weapon = player.Weapon();
    if (!fire || !weapon) return;
    // The target search runs only for a request the weapon can honour: the shots are the same.
    auto* weaponController = player.GetGameObject().GetComponent<PlayerWeaponController>();
    if (!weaponController ||
        (isSuperShot ? !weaponController->CanFireSuperShot() : !weaponController->CanFireRegularShot()))
        return;
    auto* resolver = player.GetGameObject().GetComponent<PlayerAutoAimResolver>();
    const ProjectileData& data = weapon->GetProjectileData(isSuperShot);
    // Without a resolver the target is the player's own position, standing still.
    const auto target = resolver ? resolver->GetUserAttackAutoAimTarget(data.RequiresLOS(), isSuperShot, player.TeamId())
                                 : PlayerAutoAimResolver::UserAttackTargetData{player.Position(), glm::vec3(0.0f)};
    const glm::vec3 aim =
        fire->GetShootingAimPosition(target.Position, target.Velocity, isSuperShot, MissAimDeviationType::None, 0.0f);
    fire->AuthorityTryToAttackAndNotify(aim, isSuperShot, serverTime);
}

// Tells the clients about a shot already made. A combined process presents it at once through
// HandlePlayerFired, and only a pure authority with a bound server layer sends the event.
void PlayerEventsManager::AuthoritySendPlayerFiredEvent(Player& player, const glm::vec3& aimPosition, bool isSuperShot) {
    if (MatchService::EnvironmentIsAuthorityAndClient()) {
        HandlePlayerFired(player, aimPosition, isSuperShot);
        return;
    }
    if (!MatchService::EnvironmentIsAuthorityOnly() || !_layer || !_layer->IsServer()) return;
    auto event = Net::PlayerFiredEvent::Raise(*_layer, Net::GlobalTarget::AllClients);
    event->SetPlayer(player.Entity());
    event->SetAimPosition(aimPosition);
    event->SetIsSupershot(isSuperShot);
    event.Send(*_layer);
}

void PlayerEventsManager::HandlePlayerFired(Player& player, const glm::vec3& aimPosition, bool isSupershot) {
    // The local player is left out because ClientApprovedLocalPlayerFireRequest has already
    // started that animation when the request was made; playing it here would show it twice.
    if (!MatchService::AllClientBasicAssetsLoaded() || MatchService::IsLocalPlayer(&player)) return;
    auto* camera = IMatchCameraManager::Instance();
    // With no camera, or with the shooter out of view, the animation is skipped.
    if (!camera || !camera->IsPositionInScreenView(player.Position())) return;
    if (auto* animator = player.GetGameObject().GetComponent<PlayerAnimator>())
        animator->HandlePlayerAttackAnimation(aimPosition, isSupershot);
}

bool PlayerEventsManager::IsSendersOwnEntity(const Engine::Net::NetEntity* entity, const Engine::Net::Connection* sender) {
    // A null sender is refused outright, so it cannot match an entity whose Controller() is null
    // as well.
    return entity && sender && entity->Controller() == sender;
}

// Resolves the player of a received request. It gives null on a pure client, for an entity the
// sender does not control, and for an entity without a Player, so callers must test the result.
Player* PlayerEventsManager::AuthorityRequestPlayer(Engine::Net::NetEntity* entity,
                                                    const Engine::Net::Connection* sender) const {
    if (MatchService::EnvironmentIsClientOnly()) return nullptr;
    if (!IsSendersOwnEntity(entity, sender)) {
        Engine::Log::Warning("PlayerEventsManager: a fire request for an entity its sender does not control is ignored");
        return nullptr;
    }
    return EntityObjects::ComponentOf<Player>(entity);
}

void PlayerEventsManager::OnEvent(Net::PlayerAimedFireRequestEvent& event) {
    // The sender is taken from the event's RaisedBy, while the entity is whatever the request
    // names; the two are compared before anything is fired.
    if (auto* player = AuthorityRequestPlayer(event.GetPlayer(), event.RaisedBy()))
        HandlePlayerAimedFireRequest(*player, event.GetAimPosition(), event.GetIsSupershot(), event.GetServerTime());
}

void PlayerEventsManager::OnEvent(Net::PlayerAutoAimFireRequestEvent& event) {
    if (auto* player = AuthorityRequestPlayer(event.GetPlayer(), event.RaisedBy()))
        HandlePlayerAutoAimFireRequest(*player, event.GetIsSupershot(), event.GetServerTime());
}

void PlayerEventsManager::OnEvent(Net::PlayerFiredEvent& event) {
    // A pure authority presents nothing, so it ignores the notice.
    if (MatchService::EnvironmentIsAuthorityOnly()) return;
    if (auto* player = EntityObjects::ComponentOf<Player>(event.GetPlayer()))
        HandlePlayerFired(*player, event.GetAimPosition(), event.GetIsSupershot());
}

}  // namespace Ruvo::Match
