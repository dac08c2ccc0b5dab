#pragma once
// The factories of the host ports the arena's manager components reach the match through. The
// match composition installs them at start-up, over the real players, match manager and arena;
// a manager whose factory is missing logs an error naming it and stays idle (a composition
// fault, never a silent one). Each factory is called once per manager instance, when the
// manager starts; the manager owns what it gets.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "match/arena/crates/CratesPorts.h"
#include "match/arena/npcs/NPCsManager.h"
#include "match/arena/pickups/PickupsManagerClientLogic.h"
#include "match/arena/pickups/PickupsPorts.h"
#include "match/arena/teleporters/PlayerTeleportManager.h"
#include "match/arena/territory/TerritoryPorts.h"

namespace Engine::Net {
class NetworkLayer;
}

namespace Ruvo::Match {

class IBotPlayer;
class IPlayer;
class Player;

struct ArenaHosts {
    template <class Host>
    using Factory = std::function<std::unique_ptr<Host>()>;

    static inline Factory<IPickupsAuthorityHost> PickupsAuthorityHost;
    static inline Factory<IPickupsClientHost> PickupsClientHost;
    static inline Factory<ICratesAuthorityHost> CratesAuthorityHost;
    static inline Factory<IPlayerTeleportHost> PlayerTeleportHost;
    static inline Factory<INPCsHost> NPCsHost;
    static inline Factory<ITerritoryControlHost> TerritoryControlHost;

    // The match's network layer the managers' events and entities go over (null while there
    // is none, and in local play, where the authority calls its own client half directly).
    static inline std::function<Engine::Net::NetworkLayer*()> NetworkLayer;
    // The match's seed the authority's draws start from (none: 0), so that one configuration
    // and seed replays; each manager mixes in its own constant.
    static inline std::function<int32_t()> MatchSeed;
    // The arena's view of a player entity, by the entity or by its match interface (null for
    // none or when not installed).
    static inline std::function<IBotPlayer*(Player*)> ArenaPlayer;
    static inline std::function<IBotPlayer*(IPlayer*)> ArenaPlayerOfMatchPlayer;

    // The id of the current match type (the arena to add is its layout).
    static inline std::function<std::string()> CurrentMatchTypeId;

    // The match's network layer now (null while there is none, or when not installed).
    static Engine::Net::NetworkLayer* CurrentLayer() { return NetworkLayer ? NetworkLayer() : nullptr; }
    // Whether `layer` is still the match's layer (a listener is only taken off a live layer).
    static bool IsCurrentLayer(const Engine::Net::NetworkLayer* layer) { return layer && CurrentLayer() == layer; }
    // A host from its factory (null when the factory is not installed or makes none).
    template <class Host>
    static std::unique_ptr<Host> Make(const Factory<Host>& factory) {
        return factory ? factory() : nullptr;
    }
    // The current match type's id (empty when not installed).
    static std::string MatchTypeId() { return CurrentMatchTypeId ? CurrentMatchTypeId() : std::string(); }

    static int32_t SeedFor(int32_t managerConstant) { return (MatchSeed ? MatchSeed() : 0) ^ managerConstant; }

    // Clears every slot (tests and shutdown).
    static void Reset() {
        PickupsAuthorityHost = nullptr;
        PickupsClientHost = nullptr;
        CratesAuthorityHost = nullptr;
        PlayerTeleportHost = nullptr;
        NPCsHost = nullptr;
        TerritoryControlHost = nullptr;
        NetworkLayer = nullptr;
        MatchSeed = nullptr;
        ArenaPlayer = nullptr;
        ArenaPlayerOfMatchPlayer = nullptr;
        CurrentMatchTypeId = nullptr;
    }
};

}  // namespace Ruvo::Match
