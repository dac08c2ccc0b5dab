#include "match/composition/ArenaHostsInstall.h"

#include "match/arena/ArenaHosts.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchService.h"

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
        MatchManager* manager = MatchManager::Current();
        return manager ? manager->Layer() : nullptr;
    };
}

}  // namespace Ruvo::Match::Composition
