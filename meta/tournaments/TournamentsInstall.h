#pragma once
// Puts the tournament store behind the match's tournament hooks (a tournament match start
// counts its played match; a local tournament match's reply replaces the members' scores) and
// registers the ticket update message with the lobby client. Idempotent; the client's main()
// calls it.
namespace Ruvo::OutOfMatch::Screens::Tournaments {

void InstallTournaments();

}  // namespace Ruvo::OutOfMatch::Screens::Tournaments
