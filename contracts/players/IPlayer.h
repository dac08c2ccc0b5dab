#pragma once
// What the match core asks of a player entity (the players' Player behaviour implements it):
// its network entity, identity, team, life, bot brain, controls and the authority operations
// the match flows call. Main thread only.
#include <string>

#include "contracts/players/IMatchPlayer.h"
#include "engine/core/Object.h"

namespace Engine::Net {
class Connection;
class NetEntity;
}  // namespace Engine::Net

namespace Ruvo::Match {

class IPlayer : public virtual IMatchPlayer {
public:
    static constexpr int PLAYER_ID_NOT_SET = 0;
    static constexpr int LOCAL_PLAY_USER_PLAYER_ID = 1;

    // The entity's network entity (null once it is gone) and its scene object.
    virtual Engine::Net::NetEntity* Entity() const = 0;
    virtual Engine::GameObject& SceneObject() const = 0;

    // The replicated match player id (0 while not set).
    virtual int Id() const = 0;
    // Authority: writes the replicated team id (refused, with its log line, on a client or
    // before the entity is attached).
    virtual void SetTeamId(int teamId) = 0;
    virtual bool IsNPC() const = 0;
    virtual bool IsAlive() const = 0;
    virtual bool IsTeleporting() const = 0;
    virtual bool CanRespawn() const = 0;
    virtual int HP() const = 0;
    virtual std::string PlayerName() const = 0;
    // The character id and its index in the game data.
    virtual std::string RuvanId() const = 0;
    virtual int RuvanIndex() const = 0;
    virtual std::string SkinId() const = 0;
    virtual void SetSkinId(const std::string& skinId) = 0;

    // The bot brain (on: added and its navigator enabled; off: removed).
    virtual void SetBotBrain(bool isActive) = 0;
    virtual bool IsBot() const = 0;
    // Navigator on and off (the spawn placement moves a bot with its navigator off).
    virtual void EnableNavigator() = 0;
    virtual void DisableNavigator() = 0;
    virtual void EnableControls() = 0;
    virtual void DisableControls() = 0;
    // Speed back to 0 (the end of a match).
    virtual void ResetSpeed() = 0;
    // Moves the entity (and its replicated transform) at once.
    virtual void PlaceAt(const glm::vec3& position, const glm::quat& rotation) = 0;

    // Authority: a dead player in a respawn match or a teleporting one keeps the connection
    // and gets it as controller once it respawns or lands.
    virtual void AuthoritySetReassignControlIfNeeded(Engine::Net::Connection& connection) = 0;
    // Server time of the pending respawn (0 when none).
    virtual float AuthorityRespawnServerTime() const = 0;
    // The level economy of `ruvanLevel` is applied to the player's stats.
    virtual void InitPlayerEconomy(int ruvanLevel) = 0;
    virtual void SetHumanPlayerTournamentEntryLevel(int level) = 0;
    // Coins the player holds on the authority (also while dead).
    virtual int AuthorityCurrency() const = 0;
    // Authority: coin pickups worth `amount` around the player's last arena position, each for
    // `collector` when one is given; 0 creates nothing.
    virtual void CreateCurrencyAroundPlayer(int amount, IPlayer* collector) = 0;
    // Authority: the current surface area (none in limbo, else the arena's surface under it).
    virtual void AuthoritySetSurfaceArea(bool isInLimbo) = 0;
    virtual void DeactivateInvincibility() = 0;
    virtual void AuthorityKill(bool blockRespawn) = 0;
    virtual void AuthoritySetFutureRespawn(float delaySeconds) = 0;
};

}  // namespace Ruvo::Match
