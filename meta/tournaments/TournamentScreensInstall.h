#pragma once
// Registers the scenes "Tournaments" and "Tournament Info" with their builders and the row
// templates of their lists; the builders add the enrolment pop-up, the banner carousel and the
// prize panel when their templates are registered, and the mission list. Idempotent; the
// tournaments install calls it.
namespace Ruvo::OutOfMatch::Screens::Tournaments {

constexpr const char* TOURNAMENT_ROW_TEMPLATE = "TournamentRow";
constexpr const char* TOURNAMENT_LEADERBOARD_ROW_TEMPLATE = "TournamentLeaderboardRow";

void InstallTournamentScreens();
// Fills TournamentScreenPartsHooks with the parts those scenes' builders make: the enrolment
// pop-up (hidden), the banner carousel (its taps go to the screen's callback), the prize panel
// and the mission list, each found under the container the screen passes. The tournaments
// install calls it.
void InstallTournamentScreenParts();

}  // namespace Ruvo::OutOfMatch::Screens::Tournaments
