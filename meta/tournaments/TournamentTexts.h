#pragma once
// The texts the tournament screens build from a tournament: the price on the list, the info
// screen and the enrolment pop-up, the finished rank of a closed ticket, and a leaderboard rank.
#include <string>

namespace Ruvo::OutOfMatch::Screens::Tournaments {

class TournamentTexts {
public:
    static constexpr const char* FINISHED_TEXT = "FINISHED <size=130%>{0}</size>";
    static constexpr int MAX_DISPLAYED_RANK = 500;
    static constexpr const char* OVER_MAX_RANK_STRING = "-";

    // "FREE" for 0; otherwise a space and the cost with thousands separators (" 1,500").
    static std::string PriceText(int participationCost);
    // "FINISHED <size=130%>2nd</size>" for rank 2 (no suffix below 1).
    static std::string FinishedText(int finalRank);
    // At least two digits ("07", "123") when the player has diamonds and is within the first
    // 500; otherwise "-".
    static std::string GetRankString(int playerRank, int diamonds);
};

}  // namespace Ruvo::OutOfMatch::Screens::Tournaments
