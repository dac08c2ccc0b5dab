/*
 * Turns a moment of invincibility into a shield visual, from the authority's decision to the
 * client's object. Authority methods work out position, grow time and recipients, and
 * AuthoritySendCreatePlayerBubbleEvent either sends an event or, in local play, calls the client
 * path directly. Client requests wait in a queue until the basic assets are loaded, and
 * ShieldRoutine then waits for the player entity before it asks the factory for a shield. A map by
 * player id keeps one live shield for each player.
 */
#include "match/players/MatchBubbleShieldsManager.h"

#include <algorithm>

#include "contracts/matchclient/IBubbleShieldController.h"
#include "engine/core/Log.h"
#include "engine/netcode/NetworkLayer.h"
#include "match/core/MatchService.h"
#include "match/net/schema/MatchFlowEvents.h"
#include "match/players/MatchRules.h"
#include "match/players/Player.h"

namespace Ruvo::Match {

namespace {

// Searches the current players by id and gives null when there is no manager or no match.
// ShieldRoutine relies on that null to keep waiting for an entity that has not arrived yet.
Player* FindPlayer(int playerId) {
    IMatchManagerPlayers* manager = MatchRules::Manager();
    if (!manager) return nullptr;
    for (Player* player : manager->Players())
        if (player && player->Id() == playerId) return player;
    return nullptr;
}
}  // namespace

void MatchBubbleShieldsManager::Awake() { _instance = this; }

void MatchBubbleShieldsManager::OnDestroy() {
    BindLayer(nullptr);
    // The slot is cleared only while it still names this object, so a newer manager that has
    // already taken it over stays reachable.
    if (_instance == this) _instance = nullptr;
}

void MatchBubbleShieldsManager::BindLayer(Engine::Net::NetworkLayer* layer) {
    // The old layer is left before the new one is joined, so binding the same layer again does not
    // register this listener twice.
    if (_layer) _layer->RemoveListener(this);
    _layer = layer;
    if (_layer) _layer->AddListener(this);
}

void MatchBubbleShieldsManager::Start() {
    if (MatchService::EnvironmentIsAuthorityOnly()) return;
    // The callback may run long after Start, so it holds a handle and does nothing if the manager
    // has been destroyed by then.
    Engine::Handle<MatchBubbleShieldsManager> self(this);
    MatchService::ClientRegisterForBasicAssetsLoaded([self] {
        if (MatchBubbleShieldsManager* m = self.Get()) m->ClientBasicAssetsLoaded();
    });
}

// ---- authority

void MatchBubbleShieldsManager::AuthorityCreateInstantBuubleShieldEvent(Player& player) {
    const glm::vec3 position = MatchRules::GetPlayerSpawnPoint(player).Position;
    AuthoritySendCreatePlayerBubbleEvent(&player, position, INSTANT_BUBBLE_GROW_DURATION, nullptr);
}

void MatchBubbleShieldsManager::AuthorityCreateBubbleShieldEventBeforeRespawn(Player& respawningPlayer) {
    // The cooldown as configured: the bubble grows before the (speed-scaled) respawn.
    const float cooldown = MatchRules::RespawnCooldown();
    // The bubble should finish growing as the cooldown ends: a cooldown of 5 seconds gives a delay
    // of 3.5, and one of 1 second is clamped to 0 instead of going negative.
    const float delay = std::max(0.0f, cooldown - RESPAWN_BUBBLE_GROW_DURATION);
    // The spawn point is read now and captured, so the bubble uses this position whatever the
    // processor would answer after the delay.
    const glm::vec3 position = MatchRules::GetPlayerSpawnPoint(respawningPlayer).Position;
    Engine::Handle<MatchBubbleShieldsManager> self(this);
    Engine::Handle<Player> player(&respawningPlayer);
    Engine::Routines::Start(Engine::AfterSeconds(delay, [self, player, position] {
        if (MatchBubbleShieldsManager* m = self.Get())
            m->AuthoritySendCreatePlayerBubbleEvent(player.Get(), position, RESPAWN_BUBBLE_GROW_DURATION, nullptr);
    }));
}

void MatchBubbleShieldsManager::AuthorityCreateBubbleShieldEventsOnReconnect(Player& /*reconnectedPlayer*/,
                                                                            Engine::Net::Connection& connection) {
    IMatchManagerPlayers* manager = MatchRules::Manager();
    if (!manager || MatchService::MatchEnded() || !manager->MatchFightingEnabled()) return;
    // The reconnected client alone gets the shields that stand now, at full size.
    for (Player* player : manager->Players()) {
        if (!player) continue;
        if (player->IsAlive() && player->IsInvulnerable())
            AuthoritySendCreatePlayerBubbleEvent(player, player->Position(), RECONNECT_BUBBLE_GROW_DURATION, &connection);
        else if (!player->IsAlive() && manager->IsRespawnMatch())
            AuthorityCreateBubbleShieldEventBeforeRespawn(*player);
    }
}

void MatchBubbleShieldsManager::AuthoritySendCreatePlayerBubbleEvent(Player* player, const glm::vec3& position,
                                                                    float growDuration,
                                                                    const Engine::Net::Connection* connection) {
    // In local play the bubble is made at once and the connection argument has no effect. A null
    // player, such as an expired handle after a delay, makes no bubble on either path.
    if (MatchService::EnvironmentIsAuthorityAndClient()) {
        if (player) CreatePlayerBubble(player->Id(), position.x, position.z, growDuration);
        return;
    }
    if (!_layer || !player) return;
    auto event = connection ? Net::CreatePlayerBubbleEvent::Create(*_layer, *connection)
                            : Net::CreatePlayerBubbleEvent::Create(*_layer, Engine::Net::GlobalTarget::AllClients);
    if (!event) return;
    event->SetPlayerId(player->Id());
    event->SetPosition(position);
    event->SetGrowDuration(growDuration);
    event.Send(*_layer);
}

// ---- client

void MatchBubbleShieldsManager::OnEvent(Net::CreatePlayerBubbleEvent& event) {
    const glm::vec3 p = event.GetPosition();
    CreatePlayerBubble(event.GetPlayerId(), p.x, p.z, event.GetGrowDuration());
}

void MatchBubbleShieldsManager::OnEvent(Net::CreateBubbleForAllPlayersEvent& /*event*/) {
    if (MatchService::EnvironmentIsAuthorityOnly()) return;  // the shields are shown where the match is
    if (MatchService::AllClientBasicAssetsLoaded())
        CreateBubbleForAllPlayers();
    else
        _pendingCreateBubbleToAll = true;
}

void MatchBubbleShieldsManager::CreatePlayerBubble(int playerId, float xPos, float zPos, float growDuration) {
    // The height is dropped here, so a shield requested for one player starts at y 0 whatever the
    // sender passed.
    BubbleShieldCreationData data{playerId, glm::vec3(xPos, 0.0f, zPos), growDuration};
    if (MatchService::AllClientBasicAssetsLoaded())
        CreatePlayerBubbleShield(data);
    else
        _pendingBubbleShields.push_back(data);
}

void MatchBubbleShieldsManager::CreatePlayerBubbleShield(const BubbleShieldCreationData& data) {
    StartRoutine(ShieldRoutine(data));
}

void MatchBubbleShieldsManager::CreateBubbleForAllPlayers() {
    if (!MatchService::IsInMatch()) Engine::Log::Error("CreateBubbleForAllPlayers: NOT IN MATCH!!! ");
    IMatchManagerPlayers* manager = MatchRules::Manager();
    if (!manager) return;
    const double serverTime = _layer ? _layer->ServerTime() : 0.0;
    // The shields grow for exactly the time left before the game starts: a start at 12 with server
    // time 9.5 gives 2.5 seconds. Once the start has passed the difference is negative and becomes
    // 0.
    const float left = manager->ClientGameStartTime() - static_cast<float>(serverTime);
    const float grow = left > 0.0f ? left : 0.0f;
    for (Player* player : manager->Players())
        if (player) StartRoutine(ShieldRoutine({player->Id(), player->Position(), grow}));
}

void MatchBubbleShieldsManager::ClientBasicAssetsLoaded() {
    // The queue is moved out before it is replayed, so a request added meanwhile goes into a fresh
    // vector and cannot disturb the loop.
    std::vector<BubbleShieldCreationData> pending = std::move(_pendingBubbleShields);
    _pendingBubbleShields = {};
    for (const BubbleShieldCreationData& data : pending) CreatePlayerBubbleShield(data);
    if (_pendingCreateBubbleToAll) {
        CreateBubbleForAllPlayers();
        _pendingCreateBubbleToAll = false;
    }
}

IBubbleShieldController* MatchBubbleShieldsManager::ActiveShield(int playerId) const {
    auto it = _bubbleShieldControllersByPlayerId.find(playerId);
    return it == _bubbleShieldControllersByPlayerId.end() ? nullptr : it->second;
}

// Takes the request by value because the coroutine outlives the caller's copy. It polls once a
// frame with no time limit until the player exists, then waits one more frame and checks through
// the handle that the player is still there.
Engine::Routine MatchBubbleShieldsManager::ShieldRoutine(BubbleShieldCreationData data) {
    Player* player = FindPlayer(data.PlayerId);
    while (!player) {
        co_await Engine::NextFrame{};
        player = FindPlayer(data.PlayerId);
    }
    Engine::Handle<Player> handle(player);
    co_await Engine::NextFrame{};
    player = handle.Get();
    if (!player) co_return;
    // This check comes after the waits, and nothing suspends between it and the map entry below,
    // so two routines for one player cannot both get through. The later request is dropped, even
    // if its grow time differs.
    if (_bubbleShieldControllersByPlayerId.count(data.PlayerId)) {
        Engine::Log::Info("Bubble shield already active for player " + std::to_string(data.PlayerId));
        co_return;
    }
    // Recorded before the factory is asked, so a request for which no shield could be made is in
    // the list too.
    _createdShields.push_back(data);
    IBubbleShieldFactory* factory = IBubbleShieldFactory::Instance();
    IBubbleShieldController* shield = factory ? factory->CreateBubbleShield(data.Position) : nullptr;
    if (!shield) co_return;
    // The map entry and the callback are in place before Activate, so a shield that ends early
    // still removes its own entry.
    _bubbleShieldControllersByPlayerId[data.PlayerId] = shield;
    const int id = data.PlayerId;
    shield->OnDestroyed = [this, id](IBubbleShieldController& destroyed) {
        destroyed.OnDestroyed = nullptr;
        auto it = _bubbleShieldControllersByPlayerId.find(id);
        // Comparing the pointer keeps a shield's late end from erasing the entry of a newer shield
        // for the same player.
        if (it != _bubbleShieldControllersByPlayerId.end() && it->second == &destroyed)
            _bubbleShieldControllersByPlayerId.erase(it);
    };
    shield->Activate(data.GrowDuration, BUBBLE_END_DURATION, *player);
}

}  // namespace Ruvo::Match
