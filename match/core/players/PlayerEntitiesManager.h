#pragma once
// The registry of a match's player entities on every process. On the authority it gives each
// entity its match player id, places each new entity on its spawn point once the arena is
// loaded, runs the authority side of a death and raises the events that teams, bots and
// auto-aim follow; it offers the bulk operations of the match flows. Where the match is shown
// it finds the local player from the player id the server sends, shows deaths and respawns
// (kill effect, controls, respawn countdown, players counter) and chooses whom the camera
// follows in spectate mode (PlayerEntitiesManagerClient.cpp). Main thread only.
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "contracts/match/IPlayerEntitiesManager.h"
#include "engine/core/CallbackList.h"
#include "match/net/schema/GlobalEventListener.h"

namespace Engine::Net {
class NetworkLayer;
}

namespace Ruvo::Match {

class IPlayer;

class PlayerEntitiesManager : public Net::GlobalEventListener, public IPlayerEntitiesManager {
public:
    enum class PlayerType { All = 0, NPC = 1, Regular = 2 };
    static constexpr float UPDATE_PLAYERS_COUNT_DELAY = 0.1f;
    static constexpr float LastSurvivorInvincibilitySeconds = 999.0f;

    // The player entity template (instantiated by the authority match flow and the NPCs).
    std::string PlayerTemplate;
    // The effect placed where a player died (scene value; none shows nothing).
    std::string PlayerKilledEffectTemplate;
    // Finds the player behind a network entity (the players' Player implements IPlayer and is
    // reachable from its entity); null for other entities. The players install it.
    static inline std::function<IPlayer*(Engine::Net::NetEntity&)> PlayerOfEntity =
        [](Engine::Net::NetEntity&) -> IPlayer* { return nullptr; };

    // ---- network layer
    void EntityAttached(Engine::Net::NetEntity& entity) override;
    // Client: a player entity that goes (destroyed by the server, or this side's layer shut
    // down) leaves the registry, and the local player with it: its object is destroyed next.
    void EntityDetached(Engine::Net::NetEntity& entity) override;
    // Registers a player directly (what EntityAttached does once it has found the player).
    void RegisterPlayer(IPlayer& player);
    // Starts hearing `layer` and takes the player entities already attached to it: on a client
    // they arrive with the server's accept, before the match scene's manager starts.
    void StartListening(Engine::Net::NetworkLayer& layer);

    // ---- IPlayerEntitiesManager
    int AuthorityGetNewPlayerId(IPlayer& player) override;
    IPlayer* AuthorityGetPlayerById(int playerId) const override;
    void AuthorityPlayerDied(IPlayer& dead, IPlayer* killer) override;
    void ClientPlayerAttached(IPlayer& player) override;
    void ClientPlayerDied(IPlayer& player) override;
    void ClientPlayerRespawned(IPlayer& player) override;
    // Every environment: the player leaves the lists (the local player and the authority's ids
    // too), so that no flow of this frame or later reaches a destroyed player.
    void PlayerDestroyed(IPlayer& player) override;

    // ---- authority
    // Runs now when every configured slot has attached, else once that happens.
    void AuthorityRegisterForAllPlayersAttached(std::function<void()> action);
    bool AuthorityAllPlayersAttached() const { return _authorityAllPlayersAttached; }
    void RevokeControlFromAllPlayers();
    void AuthorityShutDownAllBotBrains();
    void AuthoritySetPlayersSurfaceLayerMask();

    // ---- client (the client half's source file)
    // The server's connection data names the entity this client controls.
    void OnEvent(Net::PlayerConnectionDataEvent& event) override;
    using Net::GlobalEventListener::OnEvent;
    // Local play: the assignment of the local player for `playerId`.
    void LocalPlayPlayerConnectionData(int playerId);
    // The camera pauses following and the HUD counts the respawn down for `durationSeconds`.
    void ActivateRespawnUI(float durationSeconds);
    // The player the camera follows in spectate mode; none logs "Did not find player to follow".
    IPlayer* ClientGetPlayerToFollowInSpectateMode() const;
    // A solo match whose local player is already dead goes to spectate mode.
    void HandlePlayerAlreadyDeadInSoloMatch();
    // Registered entities counted by their NPC flag (client).
    int ClientPlayersCount(bool npc) const;

    // ---- queries
    const std::vector<IPlayer*>& Players() const { return _players; }
    IPlayer* LocalPlayer() const { return _localPlayer; }
    void SetLocalPlayer(IPlayer* player) { _localPlayer = player; }
    int GetAlivePlayersCount(PlayerType type) const;
    // First alive regular entity; none logs "No alive players found!".
    IPlayer* GetFirstAlivePlayer() const;

    Engine::CallbackList<IPlayer&> AuthorityOnPlayerEntityAddedToMatch;
    Engine::CallbackList<IPlayer&> AuthorityOnPlayerRemovedFromMatch;
    Engine::CallbackList<IPlayer&> AuthorityOnPlayerDied;

private:
    Engine::Routine SpawnPlacement(IPlayer* player);
    Engine::Routine ClientPlayerControlAssignment(int playerId);
    bool ClientTryToAssignLocalPlayer(int playerId);
    void CheckAllPlayersAttached();
    Engine::Routine ClientUpdatePlayersCount();
    void ClientSaveParticipantsWhenAllCame();
    Engine::Routine SaveParticipantsAgainLater();
    void ClientSetHudPlayersCounter() const;
    void ClientLocalPlayerFound(IPlayer& player);
    // First alive regular entity, or null (quietly).
    IPlayer* FindFirstAlivePlayer() const;
    // The client match settings' respawn cooldown, scaled by the match speed.
    float ClientRespawnCooldown() const;

    std::vector<IPlayer*> _players;
    IPlayer* _localPlayer = nullptr;
    bool _authorityAllPlayersAttached = false;
    std::vector<std::function<void()>> _authorityRegistersForAllPlayersAttached;
    int _authorityTotalPlayersCreated = 0;
    // Indexed by the NPC flag: [0] regular players, [1] NPCs.
    std::array<int, 2> _clientPlayersCountByType{};
    Engine::RoutineHandle _playersCountRoutine;
    std::map<int, IPlayer*> _authorityPlayersById;
};

}  // namespace Ruvo::Match
