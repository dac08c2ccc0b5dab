#pragma once
// Registers the scenes "Tournaments" and "Tournament Info" with their builders and the row
// templates of their lists. Idempotent; the tournaments install calls it.
namespace Ruvo::OutOfMatch::Screens::Tournaments {

constexpr const char* TOURNAMENT_ROW_TEMPLATE = "TournamentRow";
constexpr const char* TOURNAMENT_LEADERBOARD_ROW_TEMPLATE = "TournamentLeaderboardRow";

void InstallTournamentScreens();

}  // namespace Ruvo::OutOfMatch::Screens::Tournaments
