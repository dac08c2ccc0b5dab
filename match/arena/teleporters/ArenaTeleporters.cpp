/*
 * Connects the arena's pads and surface connections to a PlayerTeleportManager and passes engine,
 * match and network calls on to it. AddTo creates the component and Bind builds the manager;
 * before Bind, the forwarding methods do nothing or answer false. Update steps the manager only
 * where this process has authority, while a client-only process listens for status events instead.
 * OnDestroy ends that listening.
 */
#include "match/arena/teleporters/ArenaTeleporters.h"

#include "engine/core/Handle.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/netcode/NetworkLayer.h"
#include "match/arena/Arena.h"
#include "match/arena/ArenaHosts.h"
#include "match/core/MatchService.h"
#include "match/net/schema/PlayerEffectEvents.h"

namespace Ruvo::Match {

ArenaTeleporters* ArenaTeleporters::AddTo(::Arena& arena) {
    if (auto* existing = arena.GetGameObject().GetComponent<ArenaTeleporters>()) return existing;
    std::vector<ArenaSurfacesTeleportConnection*> connections =
        arena.SurfacesTeleportConnections ? *arena.SurfacesTeleportConnections : std::vector<ArenaSurfacesTeleportConnection*>{};
    if (arena.PlayerTeleporters.empty() && connections.empty()) return nullptr;
    // The host is requested only once there is something to teleport with, so an arena without
    // pads or connections logs no error for a missing host.
    std::unique_ptr<IPlayerTeleportHost> host = ArenaHosts::Make(ArenaHosts::PlayerTeleportHost);
    if (!host) {
        Engine::Log::Error("[Teleporters] The arena has teleporters but no teleport host is installed; they stay off");
        return nullptr;
    }
    auto* teleporters = arena.GetGameObject().AddComponent<ArenaTeleporters>();
    teleporters->Bind(std::move(host), arena.PlayerTeleporters, std::move(connections));
    return teleporters;
}

ArenaTeleporters* ArenaTeleporters::Current() { return Engine::World::FindObjectOfType<ArenaTeleporters>(); }

void ArenaTeleporters::Bind(std::unique_ptr<IPlayerTeleportHost> host, std::vector<PlayerTeleporter*> pads,
                            std::vector<ArenaSurfacesTeleportConnection*> connections) {
    _host = std::move(host);
    // Copied here because the next line moves pads into the manager, and AuthorityFightingStarted
    // still needs the list. The manager is built on *_host, so _host must be stored first and
    // outlive it.
    _pads = pads;
    _manager = std::make_unique<PlayerTeleportManager>(*_host, std::move(pads), std::move(connections));
    if (!MatchService::EnvironmentHasClient()) return;
    // The callback may run after this component is gone, so it holds a handle and checks it
    // instead of capturing this.
    MatchService::ClientRegisterForBasicAssetsLoaded([handle = Engine::Handle<ArenaTeleporters>(this)] {
        if (auto* self = handle.Get(); self && self->_manager) self->_manager->ClientBasicAssetsLoaded();
    });
    if (MatchService::EnvironmentIsClientOnly()) {
        if (Engine::Net::NetworkLayer* layer = ArenaHosts::CurrentLayer()) {
            // Remembered so that OnDestroy can unregister from the very layer that was joined
            // here.
            _listeningLayer = layer;
            layer->AddListener(this);
        } else {
            Engine::Log::Error("[Teleporters] No network layer; the client receives no teleporter status");
        }
    }
}

void ArenaTeleporters::AuthorityFightingStarted() {
    if (!_manager) return;
    // The surfaces must be recorded before the status update, which uses each pad's surface to
    // look up how many living players share it.
    for (PlayerTeleporter* pad : _pads)
        if (pad) pad->_authoritySurfaceLayerMask = _host->SurfaceAreaAt(pad->Position());
    _manager->AuthorityUpdateTeleportersStatus();
}

bool ArenaTeleporters::HasTeleportConnectionToAnotherSurface(int surfaceArea) const {
    return _manager && _manager->HasTeleportConnectionToAnotherSurface(static_cast<uint32_t>(surfaceArea));
}

void ArenaTeleporters::ActivateSurfacesTeleportConnection(Player& player) {
    if (!_manager) return;
    // An uninstalled ArenaPlayer function and a player it cannot map both give null, and both end
    // in the error below.
    IBotPlayer* arenaPlayer = ArenaHosts::ArenaPlayer ? ArenaHosts::ArenaPlayer(&player) : nullptr;
    if (!arenaPlayer) {
        Engine::Log::Error("[Teleporters] ActivateSurfacesTeleportConnection: the player has no arena view");
        return;
    }
    _manager->ActivateSurfacesTeleportConnection(*arenaPlayer);
}

void ArenaTeleporters::TeleportLonePlayersToNextSurfaceIfNeeded() {
    if (_manager) _manager->TeleportLonePlayersToNextSurfaceIfNeeded();
}

void ArenaTeleporters::OnEvent(Net::TeleportersStatusEvent& event) {
    if (_manager) _manager->OnTeleportersStatus(static_cast<uint32_t>(event.GetStatus()));
}

void ArenaTeleporters::Update() {
    if (_manager && MatchService::EnvironmentHasAuthority()) _manager->Update(Engine::Time::GameTime());
}

void ArenaTeleporters::OnDestroy() {
    // The stored pointer is used only while its layer is still the current one, so a layer that
    // has since been replaced is not touched.
    if (ArenaHosts::IsCurrentLayer(_listeningLayer)) _listeningLayer->RemoveListener(this);
    _listeningLayer = nullptr;
}

}  // namespace Ruvo::Match
