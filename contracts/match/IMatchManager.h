#pragma once
// What the match hub (MatchService) needs of the match scene's manager and of the match type
// processor it runs. The match manager and the processors implement these.
#include "contracts/match/SpawnPointWorldData.h"
#include "engine/core/Object.h"

namespace Ruvo::Match {

class IMatchPlayer;
class IPlayer;
class IPlayerEntitiesManager;

class IMatchTypeProcessor {
public:
    virtual ~IMatchTypeProcessor() = default;
    // The processor has set its ready flag.
    virtual bool IsProcessorReady() const = 0;
    // The processor has an arena and the arena reports itself initialised.
    virtual bool IsArenaReady() const = 0;
    // Every client asset the processor waits for is loaded.
    virtual bool AllClientAssetsLoaded() const = 0;
    // Where the player is (re)placed (the origin while the arena is not ready).
    virtual SpawnPointWorldData GetPlayerSpawnPoint(IPlayer& player) = 0;
    // Seconds before a dead player respawns (players' respawn and bubble shields).
    virtual float RespawnCooldown() const = 0;
    // The authority's processor has ended the match, or the winner's end-of-match currency
    // collection runs: attacks deal nothing from then on.
    virtual bool AuthorityMatchEndedOrAutoCollecting() const { return false; }
};

class IMatchManager {
public:
    virtual ~IMatchManager() = default;
    // The manager's own component: the hub runs its gate routines there, so they end with it.
    virtual Engine::Component& ManagerComponent() = 0;
    virtual bool MatchEnded() const = 0;
    // The attached processor, or null.
    virtual IMatchTypeProcessor* CurrentProcessor() const = 0;
    virtual bool IsTeamsMatch() const = 0;
    // The local player entity of the player entities manager, or null.
    virtual const IMatchPlayer* LocalPlayer() const = 0;
    // The teams manager has finished its client (authority) initialisation.
    virtual bool TeamsClientInitialized() const = 0;
    virtual bool TeamsAuthorityInitialized() const = 0;
    // The match's player registry (null before the match scene has one).
    virtual IPlayerEntitiesManager* PlayerEntities() = 0;
};

}  // namespace Ruvo::Match
