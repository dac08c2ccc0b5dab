#pragma once
// What a player entity asks of the surface teleport manager (which implements it).
namespace Ruvo::Match {

class Player;

class IPlayerTeleportManager {
public:
    virtual ~IPlayerTeleportManager() = default;
    // There is a connection from the surface area (bits) to another surface.
    virtual bool HasTeleportConnectionToAnotherSurface(int surfaceArea) const = 0;
    // Moves the player over its surface's connection.
    virtual void ActivateSurfacesTeleportConnection(Player& player) = 0;
    // Moves players left alone on their surface on to the next one.
    virtual void TeleportLonePlayersToNextSurfaceIfNeeded() = 0;
};

}  // namespace Ruvo::Match
