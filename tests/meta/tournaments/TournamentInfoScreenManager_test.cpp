// The tournament info screen in the lobby bundle, on local tournaments (whose leaderboard needs
// no request): the rows and their looks, the account's own row, the score and the diamonds of
// finished matches, the play button in a party, and the leaderboard page cache.
#include "meta/tournaments/TournamentInfoScreenManager.h"

#include <gtest/gtest.h>

#include "contracts/lobby/PartyHooks.h"
#include "engine/core/Log.h"
#include "meta/tournaments/LocalTournamentsManager.h"
#include "meta/tournaments/TournamentInfoScreenState.h"
#include "meta/utils/MenuNavigationUtils.h"
#include "contracts/ui/FlyingResources.h"
#include "shell/ui/flying/FlyingResourcesManager.h"
#include "tests/meta/tournaments/TournamentScreenFixture.h"

using namespace Ruvo::OutOfMatch::Screens::Tournaments;
using Ruvo::Tournaments::LocalTournamentResponseData;
using Ruvo::Tournaments::LocalTournamentsManager;
using nlohmann::json;

namespace {

// A flight the test lands by hand: it records its count and raises its arrivals when told.
class HandFlight : public Ruvo::UI::FlyingResources {
public:
    // Stays at -1 until Activate runs, so a flight launched with 0 can be told from one never
    // launched.
    int count = -1;
    // The manager creates the flights from a template, so this static list is how a test reaches
    // them. The pointers are not owned and outlive the test that filled them, which is why a test
    // using the list clears it first.
    static inline std::vector<HandFlight*> started;
    // Keeps only the count and ignores the second number and both positions. Nothing arrives by
    // itself afterwards: the screen stays in its "still flying" condition until the test calls
    // Land.
    void Activate(int currencyCount, int, const glm::vec3&, const glm::vec3&) override {
        count = currencyCount;
        started.push_back(this);
    }
    void Destroy() override { Engine::Destroy(&GetGameObject()); }
    // Raises the first arrival before the last, the order a real flight of several pieces has, and
    // both within the same call, so no time passes between them.
    void Land() {
        FirstCurrencyReachedTarget.Invoke();
        LastCurrencyReachedTarget.Invoke();
    }
};

class TournamentInfoScreenTest : public Ruvo::Testing::TournamentScreenFixture {
protected:
    void TearDown() override {
        // The hook is a process-wide static, so a test that replaced it with its own lambda would
        // leave every later test in a party if the saved value were not put back.
        PartyHooks::IsInParty = inParty;
        // The local tournaments are static too and would still be loaded for the next test,
        // including the one that expects no tournament at all.
        LocalTournamentsManager::ResetStaticState();
        TournamentScreenFixture::TearDown();
    }
    // One local tournament "lt" whose prizes end at `lastPrizeRank` (none for 0), with the
    // account's ticket and the other members.
    void LoadLocal(int diamonds, int kills, const json& members, int lastPrizeRank) {
        json t = {{"tournament_id", "lt"},   {"name", "Local Cup"}, {"participation_cost", 0},
                  {"match_counts", {{"coin_rush", 2}}}, {"stars_min", 5}, {"stars_max", 50},
                  {"prizes", json::array()}};
        // A single group reaches from rank 1 to lastPrizeRank, so 3 means three winners. With 0
        // the prizes stay the empty array set above, which is a tournament without prize groups.
        if (lastPrizeRank > 0)
            t["prizes"] = {{{"first_rank", 1}, {"last_rank", lastPrizeRank}, {"image", ""}, {"title", "Cup"}, {"details", ""}}};
        // The account's own score sits on the ticket and the others' in members_data. The
        // leaderboard joins the two, so the account must not be listed among the members: three
        // members give four rows.
        const json ticket = {{"tournament_id", "lt"}, {"diamonds", diamonds}, {"kills", kills},
                             {"matches_played", {{"coin_rush", 1}}}, {"members_data", members}};
        LocalTournamentsManager::ApplyLocalTournaments(Harlo::Quindle::Utils::JsonRecord::FromJson<LocalTournamentResponseData>(
            json{{"status", 0}, {"tournaments", json::array({t})}, {"tickets", json::array({ticket})}},
            Harlo::Quindle::Utils::JsonMode::Socket));
        // The screen finds its tournament through this id, so it has to be set before the screen
        // is opened.
        TournamentsManager::SetLastSelectedTournamentId("lt");
    }
    // The braces become a JSON object, not an array, because each inner pair starts with a string
    // key.
    static json Member(const std::string& name, int diamonds, int kills) {
        return {{"name", name}, {"diamonds", diamonds}, {"kills", kills}};
    }
    // Initialised when the fixture is constructed, before any test body can replace the hook, so
    // it holds the value TearDown must restore.
    decltype(PartyHooks::IsInParty) inParty = PartyHooks::IsInParty;
};

}  // namespace

TEST_F(TournamentInfoScreenTest, ALocalLeaderboardShowsWithoutARequestAndMarksOnlyTheAccountsRankedRow) {
    // A bot named like the account ("Pim") ranks first; the account ranks third.
    LoadLocal(2, 4, {{"a", Member("Pim", 9, 0)}, {"b", Member("Rival", 3, 1)}, {"c", Member("Idle", 0, 7)}}, 3);
    ASSERT_NO_FATAL_FAILURE(Open("Tournament Info"));
    EXPECT_TRUE(TournamentsManager::IsTournamentContext());
    EXPECT_EQ(TextOf(Info()->_tournamentNameText), "Local Cup");
    // The rank counts from 1 and the index below from 0, so the same row is 3 here and 2 there.
    EXPECT_EQ(Info()->PlayerLeaderboardRank(), 3);
    EXPECT_EQ(Info()->LocalPlayerIndex(), 2);
    EXPECT_EQ(Info()->NumberOfPrizeWinners(), 3);
    EXPECT_EQ(Info()->OpenedNotifications(), 1);
    EXPECT_EQ(TextOf(Info()->_rankDisplayText), "03");
    EXPECT_EQ(TextOf(Info()->_diamondsDisplayText), "2");
    EXPECT_EQ(TextOf(Info()->_killsDisplayText), "4");
    EXPECT_EQ(TextOf(Info()->_starsMaxText), "50");
    EXPECT_TRUE(On(Info()->_playButtonContainer));

    struct Case {
        const char* name;
        const char* rank;
        bool local, first, prize;
    };
    // The first row lies inside the prize range 1 to 3 but has only the first-place look, so the
    // two looks exclude each other. Rows 0 and 2 share a name and only row 2 is local, which shows
    // that the name does not decide it. An entry without diamonds gets "-" for a rank.
    const Case rows[] = {{"Pim", "01", false, true, false},
                         {"Rival", "02", false, false, true},
                         {"Pim", "03", true, false, true},
                         {"Idle", "-", false, false, false}};
    // Must stop the test on a mismatch, because the loop indexes the screen's rows by the table's
    // length.
    ASSERT_EQ(Info()->Rows().size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        auto* row = Info()->Rows()[i].Get();
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(TextOf(row->_nameText), rows[i].name);
        EXPECT_EQ(TextOf(row->_rankText), rows[i].rank);
        EXPECT_EQ(On(row->_localEntryGraphics), rows[i].local);
        EXPECT_EQ(On(row->_remoteEntryGraphics), !rows[i].local);
        EXPECT_EQ(On(row->_firstPlaceGraphics), rows[i].first);
        EXPECT_EQ(On(row->_prizePlaceGraphics), rows[i].prize);
    }
    // The leaderboard fades in after it was filled, and goes out with the screen.
    Advance(0.5);
    EXPECT_FLOAT_EQ(Info()->_leaderboardCanvasGroup.Get()->Alpha(), 1.0f);
    ASSERT_NO_FATAL_FAILURE(Open("Menu"));
    EXPECT_FLOAT_EQ(Info()->_leaderboardCanvasGroup.Get()->Alpha(), 0.0f);
}

TEST_F(TournamentInfoScreenTest, WithoutPrizeGroupsNobodyHasThePrizeLookAndWithoutMissionsLeftThereIsNoPlay) {
    missionsLeft = false;
    // The account has 0 diamonds, so it gets no rank, and a last prize rank of 0 leaves the
    // tournament without prize groups.
    LoadLocal(0, 0, {{"a", Member("Rival", 3, 1)}, {"b", Member("Other", 2, 1)}}, 0);
    ASSERT_NO_FATAL_FAILURE(Open("Tournament Info"));
    EXPECT_EQ(Info()->NumberOfPrizeWinners(), 0);
    EXPECT_EQ(TextOf(Info()->_rankDisplayText), "-") << "no diamonds";
    for (const auto& row : Info()->Rows()) EXPECT_FALSE(On(row.Get()->_prizePlaceGraphics));
    // The first-place look depends on the rank alone and stays when there is nothing to win.
    EXPECT_TRUE(On(Info()->Rows()[0].Get()->_firstPlaceGraphics));
    EXPECT_FALSE(On(Info()->_playButtonContainer));
}

TEST_F(TournamentInfoScreenTest, ALongLeaderboardHasRowsOnlyInViewAndReusedRowsTakeTheirEntrysLook) {
    // 40 members ahead of the account, which ranks last (41st).
    json members = json::object();
    // Diamonds run from 100 down to 61, all above the account's 1. The JSON object sorts its keys
    // as text, with "m10" before "m2", so the order M0, M1, M2 expected below can only come from
    // ranking by diamonds.
    for (int i = 0; i < 40; ++i) members["m" + std::to_string(i)] = Member("M" + std::to_string(i), 100 - i, 0);
    LoadLocal(1, 0, members, 3);
    ASSERT_NO_FATAL_FAILURE(Open("Tournament Info"));
    ASSERT_EQ(Info()->LocalPlayerIndex(), 40);
    auto* list = Info()->_leaderboardList.Get();
    ASSERT_NE(list, nullptr);
    EXPECT_LT(Info()->Rows().size(), 41u) << "rows for the entries in view only";
    EXPECT_TRUE(On(Info()->Rows()[0].Get()->_firstPlaceGraphics));

    // At the bottom the rows made for the top show the last entries: the account's is local,
    // none keeps the first or prize look of the row it was.
    list->ScrollToIndex(40, 0.0f);
    rt.Step();
    // Taken after the frame that follows the scroll, so the rows and the first visible index read
    // next describe the same position.
    const auto rows = Info()->Rows();
    ASSERT_FALSE(rows.empty());
    const int first = list->FirstVisibleIndex();
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(first + int(i));
        auto* row = rows[i].Get();
        // Row i shows entry first + i. If the first visible index were 33, row 7 would be entry
        // 40, the account's.
        const bool local = first + int(i) == 40;
        EXPECT_EQ(On(row->_localEntryGraphics), local);
        EXPECT_EQ(TextOf(row->_nameText), local ? "Pim" : "M" + std::to_string(first + int(i)));
        EXPECT_FALSE(On(row->_firstPlaceGraphics));
        EXPECT_FALSE(On(row->_prizePlaceGraphics));
    }
    // Each row ever made is either in use or waiting in the pool, so scrolling neither loses rows
    // nor leaves some uncounted.
    EXPECT_EQ(list->CreatedRows(), int(list->ActiveRowCount() + list->PooledRowCount()));
}

TEST_F(TournamentInfoScreenTest, TheDiamondsOfFinishedMatchesFlyInOnceAtTheNextOpening) {
    HandFlight::started.clear();
    Engine::SceneManager::RegisterTemplate("HandFlight", [](Engine::GameObject& go) { go.AddComponent<HandFlight>(); });
    auto* flights = Engine::GameObject::Create("Flights");
    // Kept inactive until the container and the template name are set, so that the manager finds
    // both in place when it is activated.
    flights->SetActive(false);
    auto* manager = flights->AddComponent<Ruvo::UI::FlyingResourcesManager>();
    manager->_flyingResourcesContainer = Engine::GameObject::Create("Container", flights);
    manager->_flyingDiamondTemplate = "HandFlight";
    flights->SetActive(true);

    // The ticket's 200 already includes the diamonds of the two matches reported next.
    LoadLocal(200, 0, {{"a", Member("Rival", 3, 1)}}, 1);
    // Each call adds to a pending sum, 20 + 15 = 35. The next opening takes the whole sum for one
    // flight and sets it back to 0, which is why two matches start a single flight.
    TournamentInfoScreenManager::OnTournamentMatchComplete(20);
    TournamentInfoScreenManager::OnTournamentMatchComplete(15);
    ASSERT_NO_FATAL_FAILURE(Open("Tournament Info"));
    EXPECT_EQ(Info()->LastFlownDiamonds(), 35);
    EXPECT_EQ(TournamentInfoScreenState::AccumulatedDiamonds(), 0);
    // 200 - 35 = 165 stays on the counter until the flight lands.
    EXPECT_EQ(TextOf(Info()->_diamondsDisplayText), "165") << "the total less what is flying";
    ASSERT_EQ(HandFlight::started.size(), 1u);
    EXPECT_EQ(HandFlight::started[0]->count, 35);
    HandFlight::started[0]->Land();
    Advance(1.5);
    EXPECT_EQ(TextOf(Info()->_diamondsDisplayText), "200") << "counted up to the total";

    ASSERT_NO_FATAL_FAILURE(Open("Menu"));
    ASSERT_NO_FATAL_FAILURE(Open("Tournament Info"));
    EXPECT_EQ(Info()->LastFlownDiamonds(), 0);
    EXPECT_EQ(TextOf(Info()->_diamondsDisplayText), "200");
    EXPECT_EQ(HandFlight::started.size(), 1u) << "nothing flies the second time";

    // Without a flight effect on the screen the counter shows the total at once.
    Engine::Destroy(flights);
    rt.Step();
    TournamentInfoScreenManager::OnTournamentMatchComplete(5);
    ASSERT_NO_FATAL_FAILURE(Open("Menu"));
    ASSERT_NO_FATAL_FAILURE(Open("Tournament Info"));
    // The 5 diamonds are still taken from the pending sum, but the counter does not wait at 195
    // for an arrival that nobody would raise.
    EXPECT_EQ(Info()->LastFlownDiamonds(), 5);
    EXPECT_EQ(TextOf(Info()->_diamondsDisplayText), "200");
}

TEST_F(TournamentInfoScreenTest, PlayInAPartyShowsThePartyPopUpAndStartsNothing) {
    LoadLocal(1, 0, {{"a", Member("Rival", 3, 1)}}, 1);
    ASSERT_NO_FATAL_FAILURE(Open("Tournament Info"));
    // Replaced only after the screen is open, so the party state is read at the tap and not
    // remembered from the opening.
    PartyHooks::IsInParty = [] { return true; };
    Info()->_playButton.Get()->OnClick().Invoke();
    rt.Step();
    EXPECT_TRUE(popup->IsOpen());
    EXPECT_EQ(TextOf(popup->TitleText), TournamentInfoScreenManager::PARTY_TITLE);
    EXPECT_EQ(TextOf(popup->DescriptionText), TournamentInfoScreenManager::PARTY_TEXT);
    EXPECT_FALSE(TournamentInfoScreenManager::IsStartedMatch());
    EXPECT_EQ(Ruvo::Helpers::RuvoScenesManager::CurrentOpenedSceneName(), "Tournament Info");
}

TEST_F(TournamentInfoScreenTest, WithoutASelectedTournamentTheOpeningStopsAtOnce) {
    // No tournament is loaded or selected here, and the capture has to exist before the opening
    // that logs the message.
    Engine::ScopedLogCapture log;
    ASSERT_NO_FATAL_FAILURE(Open("Tournament Info"));
    EXPECT_TRUE(log.Contains("Tournament info: no tournament to show: Last selected tournament was not set"));
    EXPECT_FALSE(Info()->TournamentData().IsDataSet());
    EXPECT_EQ(Info()->OpenedNotifications(), 0);
}

TEST_F(TournamentInfoScreenTest, ALeaderboardPageIsKeptFor120SecondsAndReplacedWhenStoredAgain) {
    // A cache of the test's own, with pages keyed by tournament id and page number. Its ages
    // follow the fixture's manual clock, so no real waiting is needed.
    TournamentLeaderboardsCache cache;
    TournamentLeaderboardItemData first;
    first.name = "A";
    cache.Set("t", 0, {first});
    Advance(119.0);
    ASSERT_TRUE(cache.Get("t", 0).has_value());
    EXPECT_EQ(cache.Get("t", 0)->front().name, "A");
    // Another page of the same tournament is a miss, and so is the same page of another
    // tournament.
    EXPECT_FALSE(cache.Get("t", -1).has_value());
    EXPECT_FALSE(cache.Get("other", 0).has_value());
    // 119 + 1.5 = 120.5 seconds after storing, just past the limit.
    Advance(1.5);
    EXPECT_FALSE(cache.Get("t", 0).has_value());
    first.name = "B";
    cache.Set("t", 0, {first});
    ASSERT_TRUE(cache.Get("t", 0).has_value());
    EXPECT_EQ(cache.Get("t", 0)->front().name, "B");
}

TEST_F(TournamentInfoScreenTest, TheReturnFromATournamentMatchLoadsTheInfoBundleOnTheInfoScreen) {
    LoadLocal(3, 1, {{"a", Member("Rival", 3, 1)}}, 1);
    Ruvo::OutOfMatch::Utils::MenuNavigationUtils::LoadTournamentInfo();
    // The bundle loads over several frames, so the test steps until the scene is current, 600
    // steps at most, and must not read the screen before that.
    ASSERT_TRUE(rt.StepUntil(
        [] { return Ruvo::Helpers::RuvoScenesManager::CurrentOpenedSceneName() == TournamentInfoScreenManager::SCENE_NAME; },
        600));
    ASSERT_NE(Info(), nullptr);
    EXPECT_EQ(Info()->TournamentData().Id, "lt");
    EXPECT_EQ(Info()->OpenedNotifications(), 1);
    // One member and the account itself.
    EXPECT_EQ(Info()->Rows().size(), 2u);
}
