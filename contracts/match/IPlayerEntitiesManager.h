#pragma once
// What a player entity asks of the match's player registry (the match core's
// PlayerEntitiesManager implements it; the current one is MatchService's manager's).
namespace Ruvo::Match {

class IPlayer;

class IPlayerEntitiesManager {
public:
    virtual ~IPlayerEntitiesManager() = default;
    // Authority: the next match player id (1, 2, ...), filed for the entity.
    virtual int AuthorityGetNewPlayerId(IPlayer& player) = 0;
    // Authority: the entity of a player id, or null.
    virtual IPlayer* AuthorityGetPlayerById(int playerId) const = 0;
    // Authority: the player died (killer null when none).
    virtual void AuthorityPlayerDied(IPlayer& dead, IPlayer* killer) = 0;
    // Client: the entity attached / died / respawned on a process with a client view.
    virtual void ClientPlayerAttached(IPlayer& player) = 0;
    virtual void ClientPlayerDied(IPlayer& player) = 0;
    virtual void ClientPlayerRespawned(IPlayer& player) = 0;
    // The player's object is being destroyed: nothing may reach it through the registry after.
    virtual void PlayerDestroyed(IPlayer& /*player*/) {}
};

}  // namespace Ruvo::Match
