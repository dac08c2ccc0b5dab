#pragma once
// Installs the match core's operations into the hooks the shell calls through
// (contracts/match/MatchServiceHooks.h). The program calls it once at start, before the
// start scene loads.

namespace Ruvo::Match {

void InstallShellHooks();

}  // namespace Ruvo::Match
