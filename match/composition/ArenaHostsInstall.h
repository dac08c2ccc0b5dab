#pragma once
// The hosts of the arena's manager components over the real match manager, players and arena,
// installed into ArenaHosts (match/arena/ArenaHosts.h). Each maker is in its own source file.
#include <memory>

namespace Ruvo::Match {

class IPickupsAuthorityHost;
class IPickupsClientHost;
class ICratesAuthorityHost;
class IPlayerTeleportHost;
class INPCsHost;
class ITerritoryControlHost;

namespace Composition {

// The pickups' free-position test's radius, on both sides: no walk obstacle within 0.5 of the
// position.
inline constexpr float PickupFreeRadius = 0.5f;

std::unique_ptr<IPickupsAuthorityHost> MakePickupsAuthorityHost();
std::unique_ptr<IPickupsClientHost> MakePickupsClientHost();
std::unique_ptr<ICratesAuthorityHost> MakeCratesAuthorityHost();
std::unique_ptr<IPlayerTeleportHost> MakePlayerTeleportHost();
std::unique_ptr<INPCsHost> MakeNPCsHost();
std::unique_ptr<ITerritoryControlHost> MakeTerritoryControlHost();

// Installs every maker above and the match's network layer into ArenaHosts.
void InstallArenaHosts();

}  // namespace Composition
}  // namespace Ruvo::Match
