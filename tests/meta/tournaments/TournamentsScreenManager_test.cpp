// The tournaments screen in the lobby bundle: the three categories and their order, each row's
// look for its tournament's state, the tabs before the first load, taps on rows and banners, and
// a row that changes its look by itself when its registration closes.
#include "meta/tournaments/TournamentsScreenManager.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/meta/tournaments/TournamentScreenFixture.h"

using namespace Ruvo::OutOfMatch::Screens::Tournaments;
using nlohmann::json;

namespace {

// The tests share one large store content, and the names of its tournaments tell which state each
// stands for. Row looks at the rows that exist at the moment, while Tab goes through the same
// button callback a player's tap would reach.
class TournamentsScreenTest : public Ruvo::Testing::TournamentScreenFixture {
protected:
    // Registered and started, registered and waiting, open, free, dear, above the player's
    // level, registration closed, "open" past its end with a ticket, and eleven ended with tickets.
    void LoadMany() {
        json list = json::array({Tournament("playing", -Hour, 48 * Hour, "open", true),
                                 Tournament("waiting", 5 * Hour, 48 * Hour, "open", true),
                                 Tournament("offered", -Hour, 48 * Hour, "open", false, 1500),
                                 Tournament("free", -Hour, 48 * Hour, "open", false, 0),
                                 Tournament("dear", -Hour, 48 * Hour, "open", false, 5000),
                                 Tournament("closing", -Hour, Hour, "open"),
                                 Tournament("overdue", -5 * Hour, -60, "open", true)});
        // Goes by position: index 4 is "dear", so a new entry placed before it would shift this
        // setting to another tournament. Level 1 keeps its row from being limited by level,
        // leaving the price as the thing that marks it.
        list[4]["minimum_ruvan_level"] = 1;
        json high = Tournament("expert", -Hour, 48 * Hour);
        high["minimum_ruvan_level"] = 9;
        list.push_back(high);
        // The higher the number, the longer ago the end: ended0 closed 2 hours ago and ended10 12
        // hours ago. The final rank is one more than the number, so ended0 finished 1st and ended1
        // 2nd. "overdue" keeps rank 0.
        for (int i = 0; i < 11; ++i) {
            json ended = Tournament("ended" + std::to_string(i), -100 * Hour, -(i + 2) * Hour, "closed", true);
            ended["ticket"]["final_rank"] = i + 1;
            list.push_back(ended);
        }
        Load(list);
    }
    // Returns null for a tournament that is not in the current category or whose row is scrolled
    // out of view, because rows exist only around the visible part.
    TournamentDisplayItem* Row(const std::string& id) {
        for (const auto& r : List()->Rows())
            if (r.Get() && r.Get()->TournamentData().Id == id) return r.Get();
        return nullptr;
    }
    void Tab(TournamentsCategory category) {
        for (const auto& tab : List()->_categoryButtons)
            if (tab.Category == category) tab.Button.Get()->OnClick().Invoke();
        // One frame lets the list lay out its rows for the new category before a test reads them.
        rt.Step();
    }
};

}  // namespace

TEST_F(TournamentsScreenTest, CategoriesListTheRegisteredFirstThenTheOpenOnesAndTheTenLatestEnded) {
    LoadMany();
    ASSERT_NO_FATAL_FAILURE(Open("Tournaments"));
    const std::vector<std::string> registered = {"playing", "waiting"};
    // "closing" is in none of the three lists: it has one hour left, registration closes two hours
    // before the end, and the player holds no ticket for it.
    const std::vector<std::string> all = {"playing", "waiting", "offered", "free", "dear", "expert"};
    std::vector<std::string> ended;
    for (int i = 0; i < 10; ++i) ended.push_back("ended" + std::to_string(i));
    // "overdue" is past its end: closed, so listed with the ended ones, before every other.
    ended.insert(ended.begin(), "overdue");
    // The list holds ten entries, so putting "overdue" in front pushes ended9 out and leaves
    // overdue followed by ended0 to ended8. ended10 was already beyond the limit.
    ended.pop_back();
    EXPECT_EQ(TournamentsScreenManager::AllTournamentIds(), all);
    EXPECT_EQ(TournamentsScreenManager::RegisteredTournamentIds(), registered);
    EXPECT_EQ(TournamentsScreenManager::EndedTournamentIds(), ended);

    struct Case {
        TournamentsCategory tab;
        std::vector<std::string> shown;
    };
    // The screen opens on All, so starting with Registered and finishing with All makes each turn
    // a real change of category.
    for (const Case& c : {Case{TournamentsCategory::Registered, registered}, Case{TournamentsCategory::Ended, ended},
                          Case{TournamentsCategory::All, all}}) {
        SCOPED_TRACE(static_cast<int>(c.tab));
        Tab(c.tab);
        EXPECT_EQ(List()->CurrentCategory(), c.tab);
        EXPECT_EQ(TournamentsScreenManager::DisplayedTournamentIds(), c.shown);
        // Rows only for the tournaments in view, in the category's order from the top.
        const auto rows = List()->Rows();
        ASSERT_FALSE(rows.empty());
        // Also keeps the index into c.shown below within its bounds.
        ASSERT_LE(rows.size(), c.shown.size());
        for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].Get()->TournamentData().Id, c.shown[i]);
        if (c.tab == TournamentsCategory::Ended) {
            EXPECT_LT(rows.size(), c.shown.size()) << "ten rows do not fit in the view";
            auto* list = List()->_recyclableScrollRect.Get();
            // A duration of 0 jumps at once, so the row for the last index can be read without
            // stepping a frame. The row must show that entry's data even if it was used for
            // another one before.
            list->ScrollToIndex(int(c.shown.size()) - 1, 0.0f);
            EXPECT_EQ(list->RowFor(int(c.shown.size()) - 1)->GetComponent<TournamentDisplayItem>()->TournamentData().Id,
                      c.shown.back());
            list->ScrollToIndex(0, 0.0f);
        }
        for (const auto& tab : List()->_categoryButtons) {
            // The button of the current category is the one that cannot be pressed, and it alone
            // has the selected text colour.
            EXPECT_EQ(tab.Button.Get()->Interactable(), tab.Category != c.tab);
            EXPECT_EQ(tab.Text.Get()->GetColor() == List()->_selectedButtonTextColor, tab.Category == c.tab);
        }
    }

    // A second opening within 600 s asks nothing, starts again on All and builds the rows anew.
    Tab(TournamentsCategory::Ended);
    // Taken just before leaving, so that the check at the end counts the reloads of the second
    // opening alone: exactly one.
    const int reloads = List()->RowReloads();
    ASSERT_NO_FATAL_FAILURE(Open("Menu"));
    ASSERT_NO_FATAL_FAILURE(Open("Tournaments"));
    EXPECT_EQ(List()->CurrentCategory(), TournamentsCategory::All);
    EXPECT_EQ(TournamentsScreenManager::DisplayedTournamentIds(), all);
    EXPECT_EQ(List()->RowReloads(), reloads + 1);
}

TEST_F(TournamentsScreenTest, EachRowShowsTheLookOfItsTournamentsState) {
    // Level 4 and 2000 coins decide the looks below: 1,500 for "offered" can be paid, 5,000 for
    // "dear" cannot and turns red, and level 9 for "expert" is out of reach and limits the row.
    Accounts()->SetRuvanResourcesDataManually("zuko", 4, 0, true);
    Accounts()->CommitTransactionsWithoutAnnouncements();
    Accounts()->SetRuvoCoins(2000);
    LoadMany();
    ASSERT_NO_FATAL_FAILURE(Open("Tournaments"));
    EXPECT_EQ(TournamentsScreenManager::HighestRuvanLevel(), 4);
    // The balance is written without a thousands separator, unlike the prices in the rows.
    EXPECT_EQ(TextOf(List()->_ruvoCoinsBalanceText), "2000");
    Tab(TournamentsCategory::All);

    // The first four flags stand for the four groups of graphics, of which a row shows exactly
    // one.
    struct Case {
        const char* id;
        bool active, registered, available, resolved;
        const char* rank;     // "" when not written
        const char* price;    // "" when not written
        bool red, limited;
        const char* matches;
    };
    // A tournament being played counts its matches, 0 of 3, while the others give just the total.
    // The 3 is the sum of two coin_rush matches and one battle_royale match.
    const Case rows[] = {
        {"playing", true, false, false, false, "", " 100", false, false, "<size=80%>0/</size>3"},
        {"waiting", false, true, false, false, "", " 100", false, false, "3 MATCHES"},
        {"offered", false, false, true, false, "", " 1,500", false, false, "3 MATCHES"},
        {"free", false, false, true, false, "", "FREE", false, false, "3 MATCHES"},
        {"dear", false, false, true, false, "", " 5,000", true, false, "3 MATCHES"},
        {"expert", false, false, true, false, "", " 100", false, true, "3 MATCHES"},
    };
    for (const Case& c : rows) {
        SCOPED_TRACE(c.id);
        auto* row = Row(c.id);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(On(row->_activeTournamentGraphics), c.active);
        EXPECT_EQ(On(row->_registeredTournamentGraphics), c.registered);
        EXPECT_EQ(On(row->_availableTournamentGraphics), c.available);
        EXPECT_EQ(On(row->_resolvedTournamentGraphics), c.resolved);
        EXPECT_EQ(TextOf(row->_rankDisplayText), c.rank);
        // The price text is written for registered and running tournaments too, although its
        // container is hidden for them; the container is checked separately below.
        EXPECT_EQ(TextOf(row->_enrollPriceText), c.price);
        EXPECT_EQ(row->_enrollPriceText.Get()->GetColor() == Engine::Colors::Red, c.red);
        EXPECT_EQ(On(row->_enrollUnavailableBackground), c.red);
        // The conversion to std::string makes this compare the characters; two const char pointers
        // would be compared by address.
        EXPECT_EQ(On(row->_ruvoCoinIcon), std::string(c.price) != "FREE");
        EXPECT_EQ(On(row->_enrollLimitedContainer), c.limited);
        // An available row shows either its price or the level limit, never both.
        EXPECT_EQ(On(row->_enrollPriceContainer), c.available && !c.limited);
        // The level requirement concerns players who have yet to enrol, so rows with a ticket hide
        // it.
        EXPECT_EQ(On(row->_minimumRuvanLevelContainer), !c.active && !c.registered);
        EXPECT_EQ(TextOf(row->_matchesCompleteText), c.matches);
    }

    Tab(TournamentsCategory::Ended);
    struct Ended {
        const char* id;
        const char* rank;
    };
    // These three stand at the top of the category, at indexes 2, 1 and 0, so their rows exist
    // without scrolling. "overdue" has ended but its ticket still has final rank 0, which gives
    // the calculating text instead of a place.
    for (const Ended& c : {Ended{"ended1", "FINISHED <size=130%>2nd</size>"}, Ended{"ended0", "FINISHED <size=130%>1st</size>"},
                           Ended{"overdue", "CALCULATING RESULTS"}}) {
        SCOPED_TRACE(c.id);
        auto* row = Row(c.id);
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(On(row->_resolvedTournamentGraphics));
        EXPECT_FALSE(On(row->_minimumRuvanLevelContainer));
        EXPECT_EQ(TextOf(row->_rankDisplayText), c.rank);
        // The end time depends on when the test runs, so the expected date is made from the row's
        // own data and not written out.
        EXPECT_EQ(TextOf(row->_tournamentTimeText), TournamentDisplayItem::ShortDate(row->TournamentData().EndTime));
        EXPECT_EQ(TextOf(row->_matchesCompleteText), "<size=80%>0/</size>3");
    }
}

TEST_F(TournamentsScreenTest, TheTabsDoNothingUntilTheFirstLoadOfTheOpeningIsShown) {
    TournamentDataUtils::AllowReinitialization();  // the load goes out, and is refused: no lobby
    Engine::ScopedLogCapture log;
    ASSERT_NO_FATAL_FAILURE(Open("Tournaments"));
    // Gives the refused request time to come back and be logged before the screen's state is read.
    Advance(1.0);
    EXPECT_TRUE(log.Contains("Tournaments: the list not loaded"));
    EXPECT_FALSE(List()->IsDataLoaded());
    EXPECT_TRUE(List()->_loadingBarController.Get()->GetGameObject().ActiveSelf()) << "the loading bar stays up";
    // With no data loaded the press has to be ignored: the category stays on All, and the loading
    // bar stays where it is.
    Tab(TournamentsCategory::Ended);
    EXPECT_EQ(List()->CurrentCategory(), TournamentsCategory::All);

    LoadMany();
    // Filling the store does not wake the screen that is already open. Leaving and opening it
    // again starts a new load, which now finds the data, and from then on the tabs work.
    ASSERT_NO_FATAL_FAILURE(Open("Menu"));
    ASSERT_NO_FATAL_FAILURE(Open("Tournaments"));
    EXPECT_TRUE(List()->IsDataLoaded());
    Tab(TournamentsCategory::Ended);
    EXPECT_EQ(List()->CurrentCategory(), TournamentsCategory::Ended);
}

TEST_F(TournamentsScreenTest, ATapOpensTheInfoScreenOnlyForAStartedTicketAndTheEnrolmentOtherwise) {
    LoadMany();
    ASSERT_NO_FATAL_FAILURE(Open("Tournaments"));
    struct Case {
        const char* id;
        const char* scene;  // the screen open afterwards
        bool enrolment;
    };
    // "playing" comes last because it leaves the list for the info screen, and the other cases
    // need the list to be open.
    for (const Case& c : {Case{"waiting", "Tournaments", true}, Case{"offered", "Tournaments", true},
                          Case{"closing", "Tournaments", true}, Case{"playing", "Tournament Info", false}}) {
        SCOPED_TRACE(c.id);
        enrolmentPopups.clear();
        // "closing" has no row in the list, so its tap is passed to the handler directly. The same
        // path serves a tournament whose row is out of view.
        if (auto* row = Row(c.id))
            row->_tournamentButton.Get()->OnClick().Invoke();
        else
            List()->OnTournamentClicked(c.id);
        // Changing scenes takes several frames; the cases that stay on the list wait as long, so a
        // wrong change of screen would show up too.
        rt.StepFrames(30);
        EXPECT_EQ(Ruvo::Helpers::RuvoScenesManager::CurrentOpenedSceneName(), c.scene);
        EXPECT_EQ(enrolmentPopups, c.enrolment ? std::vector<std::string>{c.id} : std::vector<std::string>{});
    }
    // The info screen takes its tournament from the stored selection, so the tap must have saved
    // the id.
    EXPECT_EQ(TournamentsManager::LastSelectedTournamentId(), "playing");

    ASSERT_NO_FATAL_FAILURE(Open("Tournaments"));
    enrolmentPopups.clear();
    Engine::ScopedLogCapture log;
    // An id the store does not know is logged and goes no further: neither an enrolment request
    // nor a change of screen follows.
    List()->OnTournamentClicked("gone");
    rt.StepFrames(30);
    EXPECT_TRUE(log.Contains("Failed selecting tournament "));
    EXPECT_TRUE(enrolmentPopups.empty());
    EXPECT_EQ(Ruvo::Helpers::RuvoScenesManager::CurrentOpenedSceneName(), "Tournaments");
}

TEST_F(TournamentsScreenTest, ABannerScrollsToItsRowBeforeOpeningItUnlessTheRowIsNotShown) {
    LoadMany();
    ASSERT_NO_FATAL_FAILURE(Open("Tournaments"));
    Tab(TournamentsCategory::Registered);
    // "offered" has no ticket, so the Registered category has no row to scroll to. The click is
    // handled directly and no scroll target is set.
    List()->OnBannerClicked("offered");  // not in this category: at once
    rt.Step();
    EXPECT_EQ(enrolmentPopups, std::vector<std::string>{"offered"});
    EXPECT_FALSE(List()->ScrollTargetIndex().has_value());

    enrolmentPopups.clear();
    List()->OnBannerClicked("waiting");
    // The registered list is playing, waiting, so the target index is 1. The scroll lasts a second
    // even for a row already in view: nothing has opened after 0.9 s, and it has after 1.1 s.
    EXPECT_EQ(List()->ScrollTargetIndex(), 1);
    Advance(0.9);
    EXPECT_TRUE(enrolmentPopups.empty()) << "still scrolling";
    Advance(0.2);
    EXPECT_EQ(enrolmentPopups, std::vector<std::string>{"waiting"});

    // A row below the view: the list moves to it over the second, then it is handled.
    Tab(TournamentsCategory::All);
    enrolmentPopups.clear();
    auto* list = List()->_recyclableScrollRect.Get();
    // Without room to scroll, the offset could not grow and the checks below would prove nothing.
    ASSERT_GT(list->MaxScrollOffset(), 0.0f) << "six rows are more than the view holds";
    const float before = list->ScrollOffset();
    List()->OnBannerClicked("expert");
    // "expert" is the last of the six entries, so the scroll must finish at the greatest offset
    // the list allows.
    EXPECT_EQ(List()->ScrollTargetIndex(), 5);
    // Halfway through, the list has to be moving already, which tells a gradual scroll from a jump
    // at the end. The 0.6 s that follow bring the total to 1.1 s, just past the full second.
    Advance(0.5);
    EXPECT_GT(list->ScrollOffset(), before);
    EXPECT_TRUE(enrolmentPopups.empty()) << "still scrolling";
    Advance(0.6);
    EXPECT_FLOAT_EQ(list->ScrollOffset(), list->MaxScrollOffset());
    // The row was below the view at the start and exists only once the list has reached it, so it
    // is checked before it is dereferenced.
    ASSERT_NE(list->RowFor(5), nullptr);
    EXPECT_EQ(list->RowFor(5)->GetComponent<TournamentDisplayItem>()->TournamentData().Id, "expert");
    EXPECT_EQ(enrolmentPopups, std::vector<std::string>{"expert"});
}

TEST_F(TournamentsScreenTest, ARowWhoseRegistrationClosesTakesTheClosedLookFourSecondsLater) {
    // Registration closes two hours before the end, so it has 10 s left here. With the 4 s the
    // timer adds, the look changes 14 s in: 13 s is still too early, and 14.5 s is past it.
    Load(json::array({Tournament("last_call", -Hour, 2 * Hour + 10)}));
    ASSERT_NO_FATAL_FAILURE(Open("Tournaments"));
    // The same row object is kept through the whole test. The list is not reopened or switched to
    // another tab, so the change has to come from the row's own timer.
    auto* row = Row("last_call");
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(On(row->_availableTournamentGraphics));
    Advance(13.0);
    EXPECT_TRUE(On(row->_availableTournamentGraphics)) << "the timer runs 4 s past the close";
    Advance(1.5);
    EXPECT_FALSE(On(row->_availableTournamentGraphics));
    EXPECT_TRUE(On(row->_resolvedTournamentGraphics));
    // The closed look borrows the graphics of an ended tournament, and the rank text carries the
    // notice in place of a finishing place.
    EXPECT_EQ(TextOf(row->_rankDisplayText), TournamentDisplayItem::REGISTRATION_CLOSED_TEXT);
    EXPECT_FALSE(On(row->_enrollPriceContainer));
}
