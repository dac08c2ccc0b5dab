#pragma once
// The team bases' host over the real match (match/arena/bases/TeamBasesHost.h): the processor's
// structure settings and pickups manager, the combat bookkeeping, the teams and the match layer.

namespace Ruvo::Match::Composition {

void InstallTeamBasesHost();

}  // namespace Ruvo::Match::Composition
