// Local tournaments: records built from the backend's reply into the store, the leaderboard with
// the signed-in player in it, the player's rank, bot names and the match hooks behind them.
#include "meta/tournaments/LocalTournamentsManager.h"

#include <gtest/gtest.h>

#include "contracts/tournaments/TournamentMatchHooks.h"
#include "engine/core/Log.h"
#include "meta/tournaments/TournamentDataUtils.h"
#include "meta/tournaments/TournamentsInstall.h"
#include "tests/meta/account/AccountFixture.h"

using namespace Ruvo::Tournaments;
using Ruvo::OutOfMatch::Screens::Tournaments::TournamentDataUtils;
using nlohmann::json;

namespace {

class LocalTournamentsTest : public Ruvo::Testing::AccountFixture {
protected:
    void SetUp() override {
        AccountFixture::SetUp();
        Login(manager);  // "Pim", public id "pub-1"
    }
    // The hooks are static and one test installs the real ones, so neutral ones go back in here:
    // the first returns its input unchanged, the second does nothing.
    void TearDown() override {
        TournamentMatchHooks::IncrementPlayedMatchType = [](const TournamentMatchData& d, const std::string&) { return d; };
        TournamentMatchHooks::UpdateLocalTournamentData = [](const std::string&, const std::string&) {};
        AccountFixture::TearDown();
    }

    // Four matches in all, two of each type, so a ticket is finished at 2 and 2. Without prizes
    // the array stays empty, which also leaves the record without a picture.
    static json Local(const std::string& id, bool prizes = true) {
        json t = {{"tournament_id", id},
                  {"name", "Local " + id},
                  {"participation_cost", 0},
                  {"match_counts", {{"coin_rush", 2}, {"battle_royale", 2}}},
                  {"stars_min", 5},
                  {"stars_max", 50},
                  {"match_type_rewards", {{"coin_rush", "https://cdn.example.invalid/c.png"}}},
                  {"prizes", json::array()}};
        if (prizes)
            t["prizes"] = {{{"first_rank", 1}, {"last_rank", 1}, {"image", "https://cdn.example.invalid/p.png"},
                            {"title", "Cup"}, {"details", ""}}};
        return t;
    }
    // The played counts go by match type, the members by a key of their own; the signed-in player
    // isn't among them and is added by the leaderboard.
    static json Ticket(const std::string& id, int diamonds, int kills, const json& played, const json& members) {
        return {{"tournament_id", id}, {"diamonds", diamonds}, {"kills", kills}, {"matches_played", played},
                {"members_data", members}};
    }
    // Takes the path of a real reply: wrapped in the response object, read as a record and handed
    // to the manager, which merges it into the tournament store.
    void Apply(const json& tournaments, const json& tickets) {
        LocalTournamentsManager::ApplyLocalTournaments(Harlo::Quindle::Utils::JsonRecord::FromJson<LocalTournamentResponseData>(
            json{{"status", 0}, {"tournaments", tournaments}, {"tickets", tickets}}, Harlo::Quindle::Utils::JsonMode::Socket));
    }

    Ruvo::Account::AccountManager manager;
};

}  // namespace

TEST_F(LocalTournamentsTest, RecordsAreOpenUntilTheTicketHasPlayedEveryMatch) {
    Apply(json::array({Local("open"), Local("done"), Local("free", false)}),
          json::array({Ticket("open", 3, 1, {{"coin_rush", 2}, {"battle_royale", 1}}, json::object()),
                       Ticket("done", 3, 1, {{"coin_rush", 2}, {"battle_royale", 2}}, json::object())}));
    // 3 of 4 matches played keeps "open" playable, while "done" has 4 of 4 and is closed.
    const auto open = TournamentDataUtils::GetDataByTournamentId("open");
    EXPECT_TRUE(open.IsLocal);
    EXPECT_TRUE(open.IsPlayable());
    EXPECT_EQ(open.Image, "https://cdn.example.invalid/p.png");
    EXPECT_EQ(open.ticket.Id, "open");
    EXPECT_EQ(open.ticket.FinalRank, 1);
    EXPECT_EQ(open.StarsRewardMax, 50);
    const auto done = TournamentDataUtils::GetDataByTournamentId("done");
    EXPECT_TRUE(done.IsClosed());
    EXPECT_EQ(done.Status, "closed");
    Engine::ScopedLogCapture quiet;
    const auto free = TournamentDataUtils::GetDataByTournamentId("free");
    EXPECT_TRUE(free.IsRegistrationAllowed());
    EXPECT_EQ(free.Image, "") << "no prize groups: no picture";
    // "free" has no ticket, and without one there are no members data to make a leaderboard from,
    // so the lookup throws instead of returning an empty list.
    EXPECT_THROW(LocalTournamentsManager::GetLeaderboardData("free"), std::out_of_range);
    // Inserted at the front in turn; one more battle royale later closes "open" at the next load.
    EXPECT_EQ(TournamentDataUtils::GetDataByTournamentIndex(0).Id, "free");
    // A reply updates the records it names and leaves the rest: "open" is renewed and not doubled,
    // "done" and "free" stay, and the count is still 3.
    Apply(json::array({Local("open")}),
          json::array({Ticket("open", 3, 1, {{"coin_rush", 2}, {"battle_royale", 2}}, json::object())}));
    EXPECT_TRUE(TournamentDataUtils::GetDataByTournamentId("open").IsClosed());
    EXPECT_EQ(TournamentDataUtils::Count(), 3u);
}

TEST_F(LocalTournamentsTest, TheLeaderboardRanksDiamondsBeforeKillsAndThePlayerAfterEqualScores) {
    // Member values arrive as objects or as JSON texts.
    const json members = {{"a", {{"name", "Many kills"}, {"diamonds", 1}, {"kills", 999}}},
                          {"b", json({{"name", "Two diamonds"}, {"diamonds", 2}, {"kills", 0}}).dump()},
                          {"c", {{"name", "Same as me"}, {"diamonds", 1}, {"kills", 5}}},
                          {"d", {{"name", "One less"}, {"diamonds", 1}, {"kills", 4}}}};
    // The player has 1 diamond and 5 kills. 2 diamonds with 0 kills beat 1 with 999, since kills
    // count only between equal diamonds; the member with the same 1 and 5 goes ahead of the
    // player, and 1 with 4 comes last.
    Apply(json::array({Local("t")}), json::array({Ticket("t", 1, 5, {{"coin_rush", 1}}, members)}));
    const auto rows = LocalTournamentsManager::GetLeaderboardData("t");
    std::vector<std::string> names;
    for (const auto& r : rows) names.push_back(r.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Two diamonds", "Many kills", "Same as me", "Pim", "One less"}));
    EXPECT_EQ(rows[3].rank, 4);
    EXPECT_EQ(rows[3].public_id, "pub-1");
    EXPECT_EQ(LocalTournamentsManager::GetLocalPlayerRank("t"), 4);
    LocalTournamentsManager::SetLocalPlayerRank("t");
    EXPECT_EQ(TournamentDataUtils::GetDataByTournamentId("t").ticket.FinalRank, 4);

    std::set<std::vector<std::string>> orders;
    // Four names have 24 orders, so 20 equal draws by chance are practically impossible. The set
    // drops repeats, and a second entry proves the shuffle.
    for (int i = 0; i < 20; ++i) {
        auto bots = LocalTournamentsManager::GetRandomBotNamesBasedOnLeaderboard("t");
        EXPECT_EQ(bots.size(), 4u);
        EXPECT_EQ(std::count(bots.begin(), bots.end(), "Pim"), 0);
        orders.insert(bots);
    }
    EXPECT_GT(orders.size(), 1u) << "shuffled";
}

TEST_F(LocalTournamentsTest, MembersDataThatIsNoMemberFailsThatLeaderboard) {
    // Three ways to be wrong: a member that is a number, a member text that is no JSON, and a list
    // in place of the object keyed by member.
    for (const json& bad : {json{{"a", 3}}, json{{"a", "not json"}}, json::array({1})}) {
        SCOPED_TRACE(bad.dump());
        EXPECT_ANY_THROW(LocalTournamentsManager::UpdateTournamentData("t", bad));
    }
}

TEST_F(LocalTournamentsTest, TheMatchHooksCountPlayedMatchesAndTakeMembersData) {
    Ruvo::OutOfMatch::Screens::Tournaments::InstallTournaments();
    Apply(json::array({Local("t")}), json::array({Ticket("t", 0, 0, {{"coin_rush", 2}, {"battle_royale", 1}}, json::object())}));
    // The ticket holds 2 and 1, so one more battle royale makes 4 of 4.
    const auto counted = TournamentMatchHooks::IncrementPlayedMatchType({"t", true, 4, 3}, "battle_royale");
    EXPECT_EQ(counted.CompletedMatchesCount, 4);
    EXPECT_EQ(counted.AllMatchesCount, 4);
    Engine::ScopedLogCapture log;
    const TournamentMatchData unknown{"x", false, 1, 0};
    // An unknown id is logged and its count stays 0; the hook doesn't throw.
    EXPECT_EQ(TournamentMatchHooks::IncrementPlayedMatchType(unknown, "coin_rush").CompletedMatchesCount, 0);
    EXPECT_TRUE(log.Contains("No data for tournament by id x"));

    TournamentMatchHooks::UpdateLocalTournamentData("t", R"({"m":{"name":"Rival","diamonds":9,"kills":0}})");
    EXPECT_EQ(LocalTournamentsManager::GetLeaderboardData("t").front().name, "Rival");
    // Unlike UpdateTournamentData, which throws on bad members, the hook logs the failure and
    // keeps the leaderboard it had.
    TournamentMatchHooks::UpdateLocalTournamentData("t", "{broken");
    EXPECT_TRUE(log.Contains("members data of t not taken"));
    EXPECT_EQ(LocalTournamentsManager::GetLeaderboardData("t").front().name, "Rival") << "kept";
}

TEST_F(LocalTournamentsTest, BuyingWithoutALobbyRejects) {
    // The rejection is checked without stepping a frame, so it must be there when the call
    // returns.
    auto bought = LocalTournamentsManager::BuyTicket("t");
    EXPECT_TRUE(bought.IsRejected()) << "never left pending";
}
