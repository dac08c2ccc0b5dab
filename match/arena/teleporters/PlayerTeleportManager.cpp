/*
 * Decides when pads are enabled, moves players who touch them, and moves players between surfaces
 * over the connections. On the authority, Update checks the pads at intervals, and both pad
 * touches and surface connections end in AuthorityTeleportPlayer. Pad states travel as one bit
 * mask, built by Status and applied by ApplyStatus, with a queue for masks that arrive before the
 * client's basic assets are loaded. A pad's bit is its index in _pads, so sender and receiver need
 * the same pad order.
 */
#include "match/arena/teleporters/PlayerTeleportManager.h"

#include <cmath>
#include <map>
#include <string>

#include "contracts/players/IBotPlayer.h"
#include "engine/core/Log.h"
#include "match/arena/TeleportersStatus.h"
#include "match/arena/pickups/PickupScatter.h"

namespace Ruvo::Match {

PlayerTeleportManager::PlayerTeleportManager(IPlayerTeleportHost& host, std::vector<PlayerTeleporter*> pads,
                                             std::vector<ArenaSurfacesTeleportConnection*> connections)
    : _host(host), _pads(std::move(pads)), _connections(std::move(connections)) {
    if (_pads.size() > static_cast<size_t>(TeleportersStatus::MaxPads))
        Engine::Log::Error("[Teleporters] The arena has " + std::to_string(_pads.size()) + " pads; pads past the " +
                           std::to_string(TeleportersStatus::MaxPads) + "th are never enabled");
}

void PlayerTeleportManager::AuthorityUpdateTeleportersStatus() {
    std::map<uint32_t, int> alivePerSurface;
    for (IBotPlayer* p : _host.Players())
        if (p && p->IsAlive()) ++alivePerSurface[p->AuthorityCurrentSurfaceArea()];
    for (size_t i = 0; i < _pads.size(); ++i) {
        PlayerTeleporter& pad = *_pads[i];
        if (!TeleportersStatus::PadFits(static_cast<int>(i))) continue;
        const bool inStorm = _host.IsPositionInStorm(pad.Position());
        if (!pad.EnabledAccordingToRuvansCountInArea()) pad.AuthoritySetEnabled(inStorm);
        // A surface with nobody alive has no entry, which is not treated as a count of zero: a pad
        // that depends on the count then keeps its state. With a maximum of 2, three living
        // players also leave it alone, while two pass the test.
        const auto count = alivePerSurface.find(pad.AuthoritySurfaceLayerMask());
        if (count != alivePerSurface.end() && pad.MaxRuvansCountInAreaToEnable() >= count->second)
            pad.AuthoritySetEnabled(inStorm);
    }
    AuthorityUpdateClientsWithTeleportersStatus(nullptr);
}

uint32_t PlayerTeleportManager::Status() const {
    uint32_t status = 0;
    for (size_t i = 0; i < _pads.size(); ++i)
        if (_pads[i]->IsEnabled()) status |= TeleportersStatus::Bit(static_cast<int>(i));
    return status;
}

void PlayerTeleportManager::AuthorityUpdateClientsWithTeleportersStatus(const Engine::Net::Connection* connection) {
    // Local play applies the mask directly, through the same entry a network event uses, so it too
    // waits for the basic assets.
    if (_host.IsLocalPlay()) {
        OnTeleportersStatus(Status());
        return;
    }
    _host.SendStatus(connection, Status());
}

void PlayerTeleportManager::Update(double gameTime) {
    if (gameTime < _nextCheck) return;
    // Counted from the current time, not from the previous due time, so a long frame leads to one
    // check and not to several catching up.
    _nextCheck = gameTime + HANDLER_COOLDOWN;
    for (PlayerTeleporter* pad : _pads) PadCheck(*pad);
}

void PlayerTeleportManager::PadCheck(PlayerTeleporter& pad) {
    if (!pad.IsEnabled()) return;
    if (_host.IsPositionInStorm(pad.Position())) {
        pad.AuthorityDisable();
        return;
    }
    if (!pad._destination) return;  // "Must set destination" at start
    for (IBotPlayer* player : _host.PlayersNear(pad.Position(), TOUCH_RADIUS)) {
        // Skipping players who are already teleporting keeps a later check from starting a second
        // jump during the first. The offset below is drawn anew for each player, so several on one
        // pad get separate landing points.
        if (!player || player->IsNPC() || player->IsTeleporting()) continue;
        const glm::vec3 to = pad._destination->Position() + _host.RandomOffset(pad._destinationDeviation);
        AuthorityTeleportPlayer(*player, pad.Position(), to, 0.0f, TELEPORT_TIME_BEFORE_REPOSITION);
    }
}

void PlayerTeleportManager::AuthorityTeleportPlayer(IBotPlayer& player, const glm::vec3& from, const glm::vec3& to,
                                                    float timeToOrigin, float timeToDestination) {
    // Both times are offsets from now. The host gets their difference as a delay, while the event
    // gets absolute server times: offsets 0 and 0.5 at server time 20 give a delay of 0.5 and the
    // times 20 and 20.5.
    _host.TeleportPlayer(player, to, timeToDestination - timeToOrigin);
    const float t = static_cast<float>(_host.ServerTime());
    _host.SendTeleport(player, from, to, t + timeToOrigin, t + timeToDestination);
    if (!_host.IsLocalPlay()) Engine::Log::Info("Teleporting player " + player.PlayerName());
}

bool PlayerTeleportManager::HasTeleportConnectionToAnotherSurface(uint32_t fromSurfaceArea) const {
    for (const auto* c : _connections)
        if (c->FromSurfaceArea() == fromSurfaceArea) return true;
    return false;
}

void PlayerTeleportManager::ActivateSurfacesTeleportConnection(IBotPlayer& player) {
    const ArenaSurfacesTeleportConnection* connection = nullptr;
    // The first connection in list order wins when several lead from the player's surface.
    for (const auto* c : _connections)
        if (c->FromSurfaceArea() == player.AuthorityCurrentSurfaceArea()) {
            connection = c;
            break;
        }
    if (!connection) {
        Engine::Log::Info("No teleport connection found for player");
        return;
    }
    const glm::vec3 target = connection->TeleportationTargetPosition();
    // The target itself is the fallback: if no attempt succeeds, the player is still teleported,
    // to exactly this point.
    glm::vec3 chosen = target;
    bool found = false;
    for (int i = 0; i < SURFACE_CONNECTION_ATTEMPTS && !found; ++i) {
        // Candidates lie on a circle around the target, not inside it. With a deviation of 4, a
        // yaw of 0 gives target + (0, 0, 4) and a yaw of 90 gives target + (4, 0, 0).
        const float yaw = _host.RandomYawDegrees() * static_cast<float>(M_PI) / 180.0f;
        const glm::vec3 candidate =
            target + glm::vec3(std::sin(yaw), 0.0f, std::cos(yaw)) * connection->TeleportationTargetDeviation();
        // Free ground is not enough, since a point on the circle may belong to a different surface
        // than the one this connection leads to.
        if (_host.IsLandingFree(candidate, player.GetHitRadius()) && _host.SurfaceAreaAt(candidate) == connection->ToSurfaceArea()) {
            chosen = candidate;
            found = true;
        }
    }
    if (!found) Engine::Log::Info("Could not find teleport destination for player");
    AuthorityTeleportPlayer(player, player.Position(), chosen, 0.0f, TELEPORT_TIME_BEFORE_REPOSITION);
}

void PlayerTeleportManager::TeleportLonePlayersToNextSurfaceIfNeeded() {
    if (!_host.TeleportToNextSurfaceOnKill()) return;
    for (IBotPlayer* player : _host.Players()) {
        if (!player || !player->IsAlive()) continue;
        // Recounted for every player, so that any surface change caused by resolving an earlier
        // one is seen. The count includes the player, so 1 means alone; a lone player still stays
        // if others can teleport to this surface.
        std::map<uint32_t, int> alivePerSurface;
        for (IBotPlayer* p : _host.Players())
            if (p && p->IsAlive()) ++alivePerSurface[p->AuthorityCurrentSurfaceArea()];
        const uint32_t surface = player->AuthorityCurrentSurfaceArea();
        if (alivePerSurface[surface] <= 1 && _host.PlayersCountThatCanTeleportToSurface(surface) <= 0)
            _host.ResolveSurfacesTeleportConnection(*player);
    }
}

void PlayerTeleportManager::OnTeleportersStatus(uint32_t status) {
    if (!_host.ClientBasicAssetsLoaded()) {
        _pendingTeleportersStatusEvents.push_back(status);
        return;
    }
    ApplyStatus(status);
}

void PlayerTeleportManager::ClientBasicAssetsLoaded() {
    const auto pending = std::move(_pendingTeleportersStatusEvents);
    _pendingTeleportersStatusEvents.clear();
    // Applies the masks in arrival order and directly, without asking the host again, so none can
    // return to the queue.
    for (uint32_t s : pending) ApplyStatus(s);
}

void PlayerTeleportManager::ApplyStatus(uint32_t status) {
    // Only set bits act; a clear bit leaves its pad as it is.
    for (size_t i = 0; i < _pads.size(); ++i)
        if (TeleportersStatus::IsSet(status, static_cast<int>(i))) _pads[i]->ClientActivate();
}

}  // namespace Ruvo::Match
