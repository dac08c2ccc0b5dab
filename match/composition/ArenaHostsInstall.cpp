#include "match/composition/ArenaHostsInstall.h"

#include "match/arena/ArenaHosts.h"
#include "match/core/MatchService.h"
#include "match/net/connection/MatchNetworkService.h"

namespace Ruvo::Match::Composition {

void InstallArenaHosts() {
    ArenaHosts::PickupsAuthorityHost = [] { return MakePickupsAuthorityHost(); };
    ArenaHosts::PickupsClientHost = [] { return MakePickupsClientHost(); };
    ArenaHosts::CratesAuthorityHost = [] { return MakeCratesAuthorityHost(); };
    ArenaHosts::PlayerTeleportHost = [] { return MakePlayerTeleportHost(); };
    ArenaHosts::NPCsHost = [] { return MakeNPCsHost(); };
    ArenaHosts::TerritoryControlHost = [] { return MakeTerritoryControlHost(); };
    ArenaHosts::NetworkLayer = []() -> Engine::Net::NetworkLayer* {
        // Local play's authority calls its own client half directly: no layer for the managers.
        if (MatchService::EnvironmentIsAuthorityAndClient()) return nullptr;
        // The connection service's layer, not the match manager's view of it: a match scene
        // that goes (a client's reconnect loads a new one) loses its manager first, and its
        // managers must still find the layer to take their listeners off it.
        auto* service = Networking::MatchNetworkService::Instance();
        return service ? service->Layer() : nullptr;
    };
}

}  // namespace Ruvo::Match::Composition
