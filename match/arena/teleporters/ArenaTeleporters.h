#pragma once
// The arena's teleport pads and surface connections on this process: a component on the arena
// object (added when the arena is added, if it has pads or connections) holding the teleport
// manager over the host from ArenaHosts. It answers the player entities' questions, steps the
// pads with the game time and takes the status event on a client.
#include <memory>

#include "contracts/arena/IPlayerTeleportManager.h"
#include "match/arena/teleporters/PlayerTeleportManager.h"
#include "match/net/schema/GlobalEventListener.h"

class Arena;

namespace Ruvo::Match {

class ArenaTeleporters : public Net::GlobalEventListener, public IPlayerTeleportManager {
public:
    // Adds the component to the arena's object when the arena has pads or surface connections
    // (once); null otherwise, or without a host (logged).
    static ArenaTeleporters* AddTo(::Arena& arena);
    // The one of the current arena, or null.
    static ArenaTeleporters* Current();

    // Uses this host (tests; AddTo takes the installed factory's).
    void Bind(std::unique_ptr<IPlayerTeleportHost> host, std::vector<PlayerTeleporter*> pads,
              std::vector<ArenaSurfacesTeleportConnection*> connections);
    PlayerTeleportManager* Manager() { return _manager.get(); }

    // Fighting starts: every pad records the surface under it, then the status is updated.
    void AuthorityFightingStarted();

    // ---- IPlayerTeleportManager
    bool HasTeleportConnectionToAnotherSurface(int surfaceArea) const override;
    void ActivateSurfacesTeleportConnection(Player& player) override;
    void TeleportLonePlayersToNextSurfaceIfNeeded() override;

    using Net::GlobalEventListener::OnEvent;
    void OnEvent(Net::TeleportersStatusEvent& event) override;

    void Update() override;

private:
    std::unique_ptr<IPlayerTeleportHost> _host;
    std::unique_ptr<PlayerTeleportManager> _manager;
    std::vector<PlayerTeleporter*> _pads;
};

}  // namespace Ruvo::Match
