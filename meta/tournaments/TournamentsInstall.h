#pragma once
// Puts the tournament store behind the match's tournament hooks (a tournament match start
// counts its played match; a local tournament match's reply replaces the members' scores) and
// registers the ticket update message with the lobby client; registers the templates of the
// enrolment pop-up and the mission item, opens the live enrolment pop-up for other screens
// (TournamentsScreenHooks) and sends an enrolment in a started tournament on to "Tournament Info"
// (TournamentEnrolmentHooks, through TournamentsScreenManager::GoToTournamentInfoScreen); fills
// the screens' parts (TournamentScreenPartsHooks: the pop-up, the banner carousel, the prize
// panel, the mission list). Idempotent; the client's main() calls it.
namespace Ruvo::OutOfMatch::Screens::Tournaments {

void InstallTournaments();

}  // namespace Ruvo::OutOfMatch::Screens::Tournaments
