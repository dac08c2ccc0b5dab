#pragma once
// What the match hub (MatchService) needs of the match scene's manager and of the match type
// processor it runs. The match manager and the processors implement these.
#include "engine/core/Object.h"

namespace Ruvo::Match {

class IMatchPlayer;

class IMatchTypeProcessor {
public:
    virtual ~IMatchTypeProcessor() = default;
    // The processor has set its ready flag.
    virtual bool IsProcessorReady() const = 0;
    // The processor has an arena and the arena reports itself initialised.
    virtual bool IsArenaReady() const = 0;
    // Every client asset the processor waits for is loaded.
    virtual bool AllClientAssetsLoaded() const = 0;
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
};

}  // namespace Ruvo::Match
