// The tournament store: backend times made local, the state rules around EndTime and the
// registration window, the category lists, local tournaments at the front, copies, and the
// reload throttle.
#include "meta/tournaments/TournamentDataUtils.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/meta/tournaments/TournamentFixture.h"

using namespace Ruvo::OutOfMatch::Screens::Tournaments;
using nlohmann::json;

namespace {

// The inherited fixture provides Load, Tournament, Reply, Advance and the frame runner rt used
// below. The two numbers given to Tournament are start and end in seconds relative to now, so a
// negative one lies in the past.
class TournamentDataUtilsTest : public Ruvo::Testing::TournamentFixture {};

constexpr double Hour = 3600;

}  // namespace

TEST_F(TournamentDataUtilsTest, BackendTimesBecomeLocalTimesToTheSecond) {
    // Read before the load: the exact comparisons below hold only if the wall clock stands still
    // while Load runs.
    const auto now = Engine::Time::WallNow();
    Load(json::array({Tournament("a", 30, 2 * Hour + 1)}));
    const auto a = TournamentDataUtils::GetDataByTournamentId("a");
    // At epoch seconds a 32-bit float is 128 s coarse; the difference must be exact.
    EXPECT_EQ(a.StartTime - now, std::chrono::seconds(30));
    EXPECT_EQ(a.EndTime - now, std::chrono::seconds(7201));
    EXPECT_TRUE(a.MatchTypeRewards.empty()) << "the mission pictures come later";
}

// Each row loads one tournament, moves the clock and compares seven answers. IsOpen ends at
// EndTime while IsClosed begins after it: with an end 10 s away, an advance of 10 gives neither,
// and an advance of 11 gives closed.
TEST_F(TournamentDataUtilsTest, StateRulesAroundEndTimeAndTheRegistrationWindow) {
    struct Case {
        const char* name;
        double startIn, endIn;
        const char* status;
        bool ticket;
        // The time left when the checks run is endIn minus advance. With 3 h and an advance of 1 h
        // exactly 2 h remain and registration is still allowed; one millisecond more and it is
        // refused.
        double advance;  // seconds after loading
        // Rows fill these by position and all are bools, so a swapped field would still compile.
        // Keep the order in step with the rows.
        bool open, started, closed, ongoing, closing, playable, registration;
    };
    // A ticket changes IsPlayable and not IsOngoing, as the two rows at EndTime show. A status of
    // calculating_results stops play before EndTime, closed wins even before StartTime, and a
    // status the store does not know still counts as ongoing but not as open.
    const Case cases[] = {
        {"open, EndTime passed, ticket", -Hour, 10, "open", true, 11, false, true, true, false, true, false, false},
        {"calculating before EndTime, ticket", -Hour, Hour, "calculating_results", true, 0, false, true, false, true, true, false, false},
        {"closed before StartTime, ticket", Hour, 2 * Hour, "closed", true, 0, false, false, true, false, false, false, false},
        {"at EndTime exactly, ticket", -Hour, 10, "open", true, 10, false, true, false, true, false, true, false},
        {"at EndTime exactly, no ticket", -Hour, 10, "open", false, 10, false, true, false, true, false, false, false},
        {"registration at EndTime - 2 h", -Hour, 3 * Hour, "open", false, Hour, true, true, false, true, false, false, true},
        {"registration just after", -Hour, 3 * Hour, "open", false, Hour + 0.001, true, true, false, true, false, false, false},
        {"ending in 1 h 59 min", -Hour, 2 * Hour - 60, "open", false, 0, true, true, false, true, false, false, false},
        {"upcoming", Hour, 5 * Hour, "open", false, 0, true, false, false, false, false, false, true},
        {"unknown status", -Hour, Hour, "paused", true, 0, false, true, false, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The records live in static state and the rows share the id t, so each row must begin
        // with an emptied store.
        TournamentDataUtils::ResetStaticState();
        Load(json::array({Tournament("t", c.startIn, c.endIn, c.status, c.ticket)}));
        // Moving the clock after the load checks that the answers follow the current time and were
        // not fixed when the record was stored.
        Advance(c.advance);
        // The braces hold a single copy, so the body runs once per row, on a copy taken after the
        // clock has moved.
        for (const auto& copy : {TournamentDataUtils::GetDataByTournamentId("t")}) {
            EXPECT_EQ(copy.IsOpen(), c.open);
            EXPECT_EQ(copy.IsStarted(), c.started);
            EXPECT_EQ(copy.IsClosed(), c.closed);
            EXPECT_EQ(copy.IsOngoing(), c.ongoing);
            EXPECT_EQ(copy.IsClosing(), c.closing);
            EXPECT_EQ(copy.IsPlayable(), c.playable);
            EXPECT_EQ(copy.IsRegistrationAllowed(), c.registration);
        }
    }
}

// The category lists hold positions in the store's list, not ids. The expected numbers therefore
// depend on the order of the push_back calls below; a record inserted in between shifts those
// after it.
TEST_F(TournamentDataUtilsTest, CategoryListsAndTheTenLatestEnded) {
    json list = json::array();
    list.push_back(Tournament("registered", -Hour, 5 * Hour, "open", true));
    list.push_back(Tournament("offered", -Hour, 5 * Hour));
    list.push_back(Tournament("too-late", -Hour, Hour));                                  // registration closed
    list.push_back(Tournament("calculating", -Hour, Hour, "calculating_results", true));  // in no list
    // Four records come before these, so ended-i sits at position 4 + i, from 4 to 14.
    for (int i = 0; i < 11; ++i)  // ended 11..1 hours ago, listed oldest first
        list.push_back(Tournament("ended-" + std::to_string(i), -20 * Hour, -(11 - i) * Hour, "closed", true));
    // Ends at the same moment as ended-10 but has no ticket. Its position, 15, is missing from the
    // expected list, because ended tournaments are listed only for those who took part.
    list.push_back(Tournament("ended-no-ticket", -20 * Hour, -Hour, "closed"));
    Load(list);
    EXPECT_EQ(TournamentDataUtils::OpenRegisteredTournamentsListIndices, std::vector<int>{0});
    EXPECT_EQ(TournamentDataUtils::OpenNonRegisteredTournamentsListIndices, std::vector<int>{1});
    std::vector<int> ended;
    // Counting i from 10 down to 1 gives positions 14 to 5, which is ten entries.
    for (int i = 10; i >= 1; --i) ended.push_back(4 + i);  // latest first, the oldest (position 4) left out
    EXPECT_EQ(TournamentDataUtils::EndedTournamentsListIndices, ended);
    EXPECT_EQ(TournamentDataUtils::GetDataByTicketId("ticket-registered").Id, "registered");
    // A tournament without a ticket cannot be found by ticket id; the lookup throws and does not
    // hand back an empty copy.
    EXPECT_THROW(TournamentDataUtils::GetDataByTicketId("ticket-offered"), std::out_of_range);
}

TEST_F(TournamentDataUtilsTest, EqualEndTimesKeepListOrder) {
    // Both ended an hour ago, so the end time cannot order them and the position in the list has
    // to decide. An unstable sort could give 1, 0.
    Load(json::array({Tournament("first", -9 * Hour, -Hour, "closed", true),
                      Tournament("second", -9 * Hour, -Hour, "closed", true)}));
    EXPECT_EQ(TournamentDataUtils::EndedTournamentsListIndices, (std::vector<int>{0, 1}));
}

TEST_F(TournamentDataUtilsTest, CopiesDropZeroCountsAndAreTheirOwn) {
    json t = Tournament("t", -Hour, 5 * Hour, "open", true);
    // Only counts above zero reach the copy, so training and battle_royale vanish, and asking for
    // a dropped type throws instead of answering zero.
    t["match_counts"] = {{"coin_rush", 2}, {"training", 0}, {"battle_royale", -1}};
    json none = Tournament("none", -Hour, 5 * Hour, "open", true);
    none["match_counts"] = {{"coin_rush", 0}};
    // A prize without packages is left out of the copy, which leaves none at all and leads to the
    // log message checked below.
    none["assigned_prizes"] = {{{"first_rank", 1}, {"last_rank", 1}, {"packages", json::array()}}};
    Load(json::array({t, none}));

    auto copy = TournamentDataUtils::GetDataByTournamentId("t");
    EXPECT_EQ(copy.MatchCounts, (std::map<std::string, int32_t>{{"coin_rush", 2}}));
    EXPECT_THROW(copy.GetMatchesLeftForMatchType("training"), std::invalid_argument);
    ASSERT_EQ(copy.Prizes.size(), 1u);
    EXPECT_EQ(copy.Prizes[0].Title, "Gold");
    EXPECT_TRUE(copy.Prizes[0].HasDetails());

    // Three plays against the two allowed: the remainder is 2 - 3 = -1 and is not clamped to zero.
    // Having played more than allowed still counts as complete.
    for (int i = 0; i < 3; ++i) TournamentDataUtils::IncrementPlayedMatchType("t", "coin_rush");
    EXPECT_EQ(copy.GetAllCompleteMatchesCount(), 0) << "an earlier copy does not change";
    const auto after = TournamentDataUtils::GetDataByTournamentId("t");
    EXPECT_EQ(after.GetMatchesLeftForMatchType("coin_rush"), -1);
    EXPECT_TRUE(after.DidCompleteAllMatches());

    // The capture starts after Load, so the message it finds must come from making the copy.
    Engine::ScopedLogCapture log;
    const auto empty = TournamentDataUtils::GetDataByTournamentId("none");
    EXPECT_EQ(empty.GetAllMatchesCount(), 0);
    // With no matches to play there is nothing left over, so zero of zero counts as complete.
    EXPECT_TRUE(empty.DidCompleteAllMatches());
    EXPECT_TRUE(empty.Prizes.empty());
    EXPECT_TRUE(log.Contains("Missing prizes data for tournament none"));

    // A copy made by default holds neither data nor ticket; callers must check IsDataSet before
    // asking for matches left, which throws here.
    TournamentDataClone noTicket;
    EXPECT_FALSE(noTicket.IsDataSet());
    EXPECT_THROW(noTicket.GetMatchesLeftForMatchType("coin_rush"), std::logic_error);
}

TEST_F(TournamentDataUtilsTest, SecondsToStartAndSecondsShownAsOpen) {
    Load(json::array({Tournament("soon", 90.7, 10 * Hour), Tournament("held", -Hour, 180, "open", true),
                      Tournament("late", -Hour, Hour)}));
    // Whole seconds, cut and not rounded: 90.7 gives 90. For a tournament already under way the
    // answer is 0, never negative.
    EXPECT_EQ(TournamentDataUtils::GetDataByTournamentId("soon").SecondsToStart(), 90);
    // Without a ticket a tournament shows as open until registration ends, 2 h before EndTime: 10
    // h - 2 h = 8 h. With a ticket it shows until EndTime itself, so held has its full 180 s. For
    // late, 1 h - 2 h is negative and becomes 0.
    EXPECT_NEAR(TournamentDataUtils::GetDataByTournamentId("soon").GetSecondsLeftToShowTournamentAsOpen(), 8 * Hour, 1e-3);
    EXPECT_EQ(TournamentDataUtils::GetDataByTournamentId("held").SecondsToStart(), 0);
    EXPECT_NEAR(TournamentDataUtils::GetDataByTournamentId("held").GetSecondsLeftToShowTournamentAsOpen(), 180, 1e-6);
    EXPECT_EQ(TournamentDataUtils::GetDataByTournamentId("late").GetSecondsLeftToShowTournamentAsOpen(), 0);
}

TEST_F(TournamentDataUtilsTest, TicketOperationsNeedATicketAndAKnownId) {
    Load(json::array({Tournament("t", -Hour, 5 * Hour)}));
    struct Case {
        const char* name;
        std::function<void()> op;
    };
    // The tournament has no ticket yet, so every operation must stop at the ticket check with the
    // same text, before looking at its other arguments.
    const Case cases[] = {
        {"results", [] { TournamentDataUtils::ApplyMatchResults("t", 1, 1); }},
        {"rank", [] { TournamentDataUtils::SetRankInTicket("t", 2); }},
        {"claimed", [] { TournamentDataUtils::SetMatchTypeRewardClaimed("t", "coin_rush"); }},
        {"played", [] { TournamentDataUtils::IncrementPlayedMatchType("t", "coin_rush"); }},
        {"close", [] { TournamentDataUtils::SetLocalTournamentAsClosed("t"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.op();
            // Reached only when the operation did not throw. The failure is not fatal, so the
            // remaining rows still run.
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), "No ticket for tournament id t");
        }
    }
    EXPECT_THROW(TournamentDataUtils::GetDataByTournamentId("x"), std::out_of_range);
    EXPECT_THROW(TournamentDataUtils::GetDataByTournamentIndex(1), std::out_of_range);
    // Blocking an account needs no ticket, unlike the operations above.
    EXPECT_TRUE(TournamentDataUtils::SetTournamentAsBlockedForAccount("t").IsBlockedForAccount);

    // Adding the ticket also sorts the categories again: position 0 moves from the non-registered
    // list to the registered one.
    const auto bought = TournamentDataUtils::AddTicketLocally("t", "new-ticket");
    EXPECT_TRUE(bought.HasTicket);
    EXPECT_EQ(TournamentDataUtils::OpenRegisteredTournamentsListIndices, std::vector<int>{0});
    EXPECT_TRUE(TournamentDataUtils::OpenNonRegisteredTournamentsListIndices.empty());
    // Results add up over calls: 120 + 5 diamonds and 3 + 1 kills. Each call returns a new copy,
    // so the second result has to be assigned to be seen.
    auto scored = TournamentDataUtils::ApplyMatchResults("t", 120, 3);
    scored = TournamentDataUtils::ApplyMatchResults("t", 5, 1);
    EXPECT_EQ(scored.ticket.Diamonds, 125);
    EXPECT_EQ(scored.ticket.Kills, 4);
    EXPECT_TRUE(TournamentDataUtils::SetMatchTypeRewardClaimed("t", "coin_rush").IsMatchTypeRewardClaimed("coin_rush"));
    // Now that a ticket exists, the call gets past the ticket check and is refused for another
    // reason: only local tournaments may be closed this way.
    try {
        TournamentDataUtils::SetLocalTournamentAsClosed("t");
        ADD_FAILURE();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Cannot set tournament as closed for real tournament");
    }
    // The same match type given twice is an error; the second picture does not silently replace
    // the first.
    EXPECT_THROW(TournamentDataUtils::SetMatchTypeRewardsData("t", {{"coin_rush", "a"}, {"coin_rush", "b"}}),
                 std::invalid_argument);
    TournamentDataUtils::SetMatchTypeRewardsData("t", {{"coin_rush", "a"}});
    EXPECT_EQ(TournamentDataUtils::GetDataByTournamentId("t").MatchTypeRewards.at("coin_rush"), "a");
}

TEST_F(TournamentDataUtilsTest, LocalTournamentsGoInFrontAndSurviveReloads) {
    Load(json::array({Tournament("online", -Hour, 5 * Hour)}));
    TournamentData local;
    local.id = "local";
    local.is_local = true;
    local.status = "open";
    // A thousand hours either way keeps the record started, and well clear of the two hours before
    // EndTime in which registration is closed.
    local.StartTime = Engine::Time::WallNow() - std::chrono::hours(1000);
    local.EndTime = Engine::Time::WallNow() + std::chrono::hours(1000);
    TournamentDataUtils::AddLocalTournament(local);
    EXPECT_EQ(TournamentDataUtils::GetDataByTournamentIndex(0).Id, "local");
    // The local record takes position 0 and pushes online to 1. Stored positions go stale on such
    // an insert, so the lists must be rebuilt with it.
    EXPECT_EQ(TournamentDataUtils::OpenNonRegisteredTournamentsListIndices, (std::vector<int>{0, 1}));

    local.name = "renamed";  // the same id replaces the record; positions stay
    // The call creates the ticket and returns it for filling in; a second call on the same record
    // throws, so a ticket cannot be overwritten.
    local.CreateLocalTicket().id = "local";
    EXPECT_THROW(local.CreateLocalTicket(), std::logic_error);
    TournamentDataUtils::AddLocalTournament(local);
    EXPECT_EQ(TournamentDataUtils::GetDataByTournamentId("local").Name, "renamed");
    // Replacing a known id leaves the category lists as they were, so position 0 is still listed
    // here although the record now holds a ticket.
    EXPECT_EQ(TournamentDataUtils::OpenNonRegisteredTournamentsListIndices, (std::vector<int>{0, 1}));
    EXPECT_EQ(TournamentDataUtils::Count(), 2u);

    // A load that fails keeps the local tournaments; lookups see only what is left.
    auto failed = TournamentDataUtils::LoadTournamentsData();  // no lobby in this test
    ASSERT_TRUE(failed.IsRejected());
    EXPECT_EQ(TournamentDataUtils::Count(), 1u);
    EXPECT_FALSE(TournamentDataUtils::IsTournamentIdExist("online"));
    EXPECT_EQ(TournamentDataUtils::GetDataByTournamentId("local").Name, "renamed");
    // Closing works here because the record is local and has had a ticket since the replacement
    // above.
    EXPECT_TRUE(TournamentDataUtils::SetLocalTournamentAsClosed("local").IsClosed());
}

TEST_F(TournamentDataUtilsTest, AReloadWithin600SecondsSendsNothing) {
    auto first = TournamentDataUtils::LoadTournamentsData();
    EXPECT_FALSE(first.IsPending()) << "sent (and refused: no lobby)";
    // The refused first request still started the 600 s wait, so 599 s later the call resolves
    // with false and sends nothing. The further 1.5 s below bring the total to 600.5 and a request
    // goes out again.
    rt.StepFrames(1, 599.0);
    auto second = TournamentDataUtils::LoadTournamentsData();
    ASSERT_TRUE(second.IsResolved());
    EXPECT_FALSE(second.Value());
    rt.Step(1.5);
    EXPECT_TRUE(TournamentDataUtils::LoadTournamentsData().IsRejected()) << "sent again";
    // The request just sent has started a new wait; without this call the next load would resolve
    // with false.
    TournamentDataUtils::AllowReinitialization();
    EXPECT_TRUE(TournamentDataUtils::LoadTournamentsData().IsRejected()) << "sent at once after re-arming";
}

TEST_F(TournamentDataUtilsTest, AFailedStatusNamesItAndTheReason) {
    auto reply = Reply(json::array());
    // The reply carries a valid, empty list, so the status alone makes ApplyTournamentList throw.
    reply.status = Harlo::Quindle::Lobby::QuindleResponseStatus::STATUS_GENERAL_ERROR;
    reply.reason = "down";
    try {
        TournamentDataUtils::ApplyTournamentList(reply);
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Failed to get tournament list: STATUS_GENERAL_ERROR: down");
    }
}
