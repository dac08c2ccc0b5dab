#pragma once
// The match's teleport pads and surface connections on the authority, and their status on the
// clients. Pads open by the number of alive players on their surface (or at the first update),
// close only in the storm, and send every non-NPC player who steps on them (and is not already
// teleporting) to their destination. The status word holds 32 pads: a pad past the 32nd is
// never enabled, with an error. Stepped by its owner with the game time.
#include <functional>
#include <vector>

#include <glm/vec3.hpp>

#include "match/arena/teleporters/ArenaSurfacesTeleportConnection.h"
#include "match/arena/teleporters/PlayerTeleporter.h"

namespace Engine::Net {
class Connection;
}

namespace Ruvo::Match {

class IBotPlayer;

class IPlayerTeleportHost {
public:
    virtual ~IPlayerTeleportHost() = default;
    virtual bool IsLocalPlay() const = 0;
    virtual bool ClientBasicAssetsLoaded() const = 0;
    virtual bool TeleportToNextSurfaceOnKill() const = 0;
    virtual std::vector<IBotPlayer*> Players() const = 0;
    virtual bool IsPositionInStorm(const glm::vec3& position) const = 0;
    // Players within `radius` of a position, nearest first.
    virtual std::vector<IBotPlayer*> PlayersNear(const glm::vec3& position, float radius) const = 0;
    // A random horizontal offset of uniform direction and length in [0, deviation].
    virtual glm::vec3 RandomOffset(float deviation) = 0;
    virtual float RandomYawDegrees() = 0;
    // Free for the player's hit radius on the walk obstacles, and on the wanted surface.
    virtual bool IsLandingFree(const glm::vec3& position, float radius) const = 0;
    virtual uint32_t SurfaceAreaAt(const glm::vec3& position) const = 0;
    virtual int PlayersCountThatCanTeleportToSurface(uint32_t surface) const = 0;
    // Player.AuthorityTeleportPlayer with the duration; the effect events follow here.
    virtual void TeleportPlayer(IBotPlayer& player, const glm::vec3& to, float duration) = 0;
    virtual void ResolveSurfacesTeleportConnection(IBotPlayer& player) = 0;
    virtual double ServerTime() const = 0;
    // The status word and the effect to the clients (one connection, or all when null).
    virtual void SendStatus(const Engine::Net::Connection* connection, uint32_t status) = 0;
    virtual void SendTeleport(IBotPlayer& player, const glm::vec3& from, const glm::vec3& to, float originTime,
                              float destinationTime) = 0;
};

class PlayerTeleportManager {
public:
    static constexpr float HANDLER_COOLDOWN = 0.2f;
    static constexpr float TOUCH_RADIUS = 0.5f;
    static constexpr float TELEPORT_TIME_BEFORE_REPOSITION = 1.0f;
    static constexpr int SURFACE_CONNECTION_ATTEMPTS = 100;

    PlayerTeleportManager(IPlayerTeleportHost& host, std::vector<PlayerTeleporter*> pads,
                          std::vector<ArenaSurfacesTeleportConnection*> connections);

    // ---- authority
    void AuthorityUpdateTeleportersStatus();
    void AuthorityUpdateClientsWithTeleportersStatus(const Engine::Net::Connection* connection);
    uint32_t Status() const;
    void AuthorityTeleportPlayer(IBotPlayer& player, const glm::vec3& from, const glm::vec3& to, float timeToOrigin,
                                 float timeToDestination);
    bool HasTeleportConnectionToAnotherSurface(uint32_t fromSurfaceArea) const;
    void ActivateSurfacesTeleportConnection(IBotPlayer& player);
    void TeleportLonePlayersToNextSurfaceIfNeeded();
    // The pads' checks, every 0.2 s.
    void Update(double gameTime);

    // ---- client
    void OnTeleportersStatus(uint32_t status);
    void ClientBasicAssetsLoaded();

private:
    void PadCheck(PlayerTeleporter& pad);
    void ApplyStatus(uint32_t status);

    IPlayerTeleportHost& _host;
    std::vector<PlayerTeleporter*> _pads;
    std::vector<ArenaSurfacesTeleportConnection*> _connections;
    std::vector<uint32_t> _pendingTeleportersStatusEvents;
    double _nextCheck = 0.0;
};

}  // namespace Ruvo::Match
