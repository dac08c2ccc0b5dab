#pragma once
// The arena world's match managers as the match type processors and the match manager use
// them. Each manager is a component of a scene object made from the processor's template; the
// arena world's components implement these. Authority operations only make sense where the
// match is simulated.
#include <functional>
#include <string>
#include <vector>

#include "contracts/arena/IPickupsManager.h"
#include "engine/core/Object.h"  // glm vectors

namespace Engine::Net {
class Connection;
}

namespace Ruvo::Match {

class IArenaCratesManager {
public:
    virtual ~IArenaCratesManager() = default;
    virtual void SendInitialCratesLayoutToPlayer(Engine::Net::Connection& connection) = 0;
    // Local play: the initial layout goes to this process's own client half.
    virtual void SendInitialCratesLayoutToLocalClient() {}
    // Fighting starts: the crates' authority logic sets the players' surface layer mask.
    virtual void AuthoritySetPlayersSurfaceLayerMask() = 0;
};

class INPCsManager {
public:
    virtual ~INPCsManager() = default;
    // Spawns the guards once the authority arena is loaded, sharing the currency among them.
    virtual void Initialize(int totalCurrencyForAllCops) = 0;
};

class IArenaDoorsManager {
public:
    virtual ~IArenaDoorsManager() = default;
    virtual void AuthoritySendOpenedDoorsToPlayer(Engine::Net::Connection& connection) = 0;
};

// Per team: territories held and score.
struct TerritoryTeamStatus {
    int TeamId = 0;
    int Territories = 0;
    int Score = 0;
};

class ITerritoryControlManager {
public:
    virtual ~ITerritoryControlManager() = default;
    // Statuses in the order teams first held a territory.
    virtual std::vector<TerritoryTeamStatus> TeamsStatus() const = 0;
    // Raised after each per-second score update.
    virtual void AddTeamsStatusUpdateListener(std::function<void()> listener) = 0;
};

// Creates the storm's network entity on the authority.
class IMatchEnvironmentEventsManager {
public:
    virtual ~IMatchEnvironmentEventsManager() = default;
    virtual void CreateStorm() = 0;
};

}  // namespace Ruvo::Match
