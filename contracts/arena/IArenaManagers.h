#pragma once
// The arena world's match managers as the match type processors and the match manager use
// them. Each manager is a component of a scene object made from the processor's template; the
// arena world's components implement these. Authority operations only make sense where the
// match is simulated.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"  // glm vectors

namespace Engine::Net {
class Connection;
}

namespace Ruvo::Match {

class IPlayer;

class IPickupsManager {
public:
    virtual ~IPickupsManager() = default;
    // The pickup layout to one (late) client.
    virtual void AuthoritySendLayoutToPlayer(Engine::Net::Connection& connection) = 0;
    // Local play: the layout goes to this process's own client half, with no connection.
    virtual void AuthoritySendLayoutToLocalClient() {}
    // The initial pickups of the fight.
    virtual void AuthorityGeneratePickups() = 0;
    // The winner's end-of-match collection (pays the winner currency bonus too); null player:
    // logged by the manager.
    virtual void CollectAllCurrencyPickupsByPlayer(IPlayer* player) = 0;
    // `amount` pickups of `pickupType` from `source` at `position`.
    virtual void AuthorityCreateMultiplePickups(int pickupType, int source, const glm::vec3& position, int amount) = 0;
};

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
