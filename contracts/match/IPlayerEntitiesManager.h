#pragma once
// What a player entity tells the match's player entities manager (which implements it).
namespace Ruvo::Match {

class Player;

class IPlayerEntitiesManager {
public:
    virtual ~IPlayerEntitiesManager() = default;
    // Registers the player under the next id (1, 2, 3 in creation order) and returns it.
    virtual int AuthorityGetNewPlayerId(Player& player) = 0;
    // Every death on the authority: kill bookkeeping, the kill event, respawn or removal.
    virtual void AuthorityPlayerDied(Player& player, Player* killer) = 0;
    // The authority player with that id, or null.
    virtual Player* AuthorityGetPlayerById(int id) const = 0;
    virtual void ClientPlayerAttached(Player& player) = 0;
    virtual void ClientPlayerDied(Player& player) = 0;
    virtual void ClientPlayerRespawned(Player& player) = 0;
};

}  // namespace Ruvo::Match
