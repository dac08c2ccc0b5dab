/*
 * Checks the fixed texts for prices, finishing places and leaderboard ranks against small tables
 * of inputs, with no fixture or engine set up.
 */
#include "meta/tournaments/TournamentTexts.h"

#include <gtest/gtest.h>

using namespace Ruvo::OutOfMatch::Screens::Tournaments;

TEST(TournamentTexts, PricesFinishedRanksAndLeaderboardRanks) {
    struct Price {
        int cost;
        const char* text;
    };
    // A price other than 0 starts with a space and has its thousands grouped by commas.
    for (const Price& p : {Price{0, "FREE"}, Price{5, " 5"}, Price{999, " 999"}, Price{1500, " 1,500"},
                           Price{1234567, " 1,234,567"}})
        EXPECT_EQ(TournamentTexts::PriceText(p.cost), p.text) << p.cost;

    struct Finished {
        int rank;
        const char* text;
    };
    // 13 takes "th" while 23 takes "rd"; rank 0 is written bare, without a suffix.
    for (const Finished& f : {Finished{1, "FINISHED <size=130%>1st</size>"}, Finished{2, "FINISHED <size=130%>2nd</size>"},
                              Finished{13, "FINISHED <size=130%>13th</size>"}, Finished{23, "FINISHED <size=130%>23rd</size>"},
                              Finished{0, "FINISHED <size=130%>0</size>"}})
        EXPECT_EQ(TournamentTexts::FinishedText(f.rank), f.text) << f.rank;

    struct Rank {
        int rank, diamonds;
        const char* text;
    };
    // A rank shows as a dash without diamonds or beyond 500, and is padded to two digits: 3
    // becomes "03".
    for (const Rank& r : {Rank{3, 0, "-"}, Rank{3, 120, "03"}, Rank{501, 120, "-"}, Rank{500, 1, "500"}, Rank{123, 5, "123"}})
        EXPECT_EQ(TournamentTexts::GetRankString(r.rank, r.diamonds), r.text) << r.rank << " " << r.diamonds;
}
