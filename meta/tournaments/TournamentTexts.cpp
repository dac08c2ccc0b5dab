/*
 * Turns tournament numbers into display strings without keeping any state. Zero is a special case
 * in both the price and the leaderboard rank.
 */
#include "meta/tournaments/TournamentTexts.h"

#include <cstdio>
#include <cstdlib>

#include "foundation/game/TextUtils.h"
#include "meta/tournaments/TournamentsManager.h"

namespace Ruvo::OutOfMatch::Screens::Tournaments {

namespace {

// "{0:#,##}": en-US thousands separators, no digits for 0.
std::string GroupedThousands(long long value) {
    if (value == 0) return "";
    const bool negative = value < 0;
    std::string digits = std::to_string(std::llabs(value));
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever the digits left are a multiple of three: 1234567 has 7 digits,
        // so commas precede i = 1 (6 left) and i = 4 (3 left), giving 1,234,567.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

}  // namespace

std::string TournamentTexts::PriceText(int participationCost) {
    if (participationCost == 0) return TournamentsManager::FREE_TEXT;
    return " " + GroupedThousands(participationCost);
}

std::string TournamentTexts::FinishedText(int finalRank) {
    return "FINISHED <size=130%>" + std::to_string(finalRank) + Utilities::TextUtils::GetOrdinal(finalRank) + "</size>";
}

std::string TournamentTexts::GetRankString(int playerRank, int diamonds) {
    if (diamonds == 0 || playerRank > MAX_DISPLAYED_RANK) return OVER_MAX_RANK_STRING;
    // Large enough for any 32-bit int: "-2147483648" takes 11 characters plus the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%02d", playerRank);
    return text;
}

}  // namespace Ruvo::OutOfMatch::Screens::Tournaments
