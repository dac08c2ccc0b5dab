// The prize panel: the rank range texts, what it shows for tournaments with no, one or several
// prize groups (a local tournament without prizes among them), the details tooltip, and
// browsing that wraps and starts over with another tournament.
#include "meta/tournaments/TournamentPrizesDisplayManager.h"

#include <gtest/gtest.h>

#include "backend/codec/JsonRecord.h"
#include "engine/core/Log.h"
#include "meta/tournaments/LocalTournamentsManager.h"
#include "meta/tournaments/TournamentDataUtils.h"
#include "shell/bootstrap/Bootstrap.h"
#include "tests/meta/tournaments/BannerFixture.h"

namespace {

using nlohmann::json;
using Ruvo::OutOfMatch::Screens::Tournaments::ShowTournamentPrizes;
using Ruvo::OutOfMatch::Screens::Tournaments::TournamentDataClone;
using Ruvo::OutOfMatch::Screens::Tournaments::TournamentDataUtils;
using Ruvo::OutOfMatch::Screens::Tournaments::TournamentListResponse;
using Ruvo::OutOfMatch::Screens::Tournaments::TournamentPrizeDataClone;

// Each test drives one panel instantiated from the template, either straight through Initialize or
// from a tournament through ShowTournamentPrizes, and reads the result back from the active flags
// and texts of its widgets. Online and Local send their data through the same store the screens
// read, so the conversion from reply to prize list is tested along with the panel.
class TournamentPrizesDisplayTest : public Ruvo::Testing::BannerFixture {
protected:
    void SetUp() override {
        display = Instantiate<TournamentPrizesDisplayManager>(
            Ruvo::OutOfMatch::Screens::Tournaments::TOURNAMENT_PRIZES_DISPLAY_TEMPLATE);
        // A fatal failure in SetUp makes gtest skip the test body, so the helpers below may use
        // display without a null check.
        ASSERT_NE(display, nullptr);
    }
    // A group whose picture is in the disk cache.
    json Group(int first, int last, const std::string& title, const std::string& details = "") {
        // The address is built from the title, so groups with different titles get different
        // pictures, and a test can work out which picture belongs to a group: "B2" gives B2.png.
        const std::string url = "https://cdn.example.invalid/" + title + ".png";
        CachedPicture(url);
        return {{"first_rank", first},
                {"last_rank", last},
                {"packages", {{{"image", url}, {"title", title}, {"details", details}}}}};
    }
    // An online tournament with these prize groups, through the store as the list reply fills it.
    static TournamentDataClone Online(const std::string& id, const json& prizes) {
        // One fixed moment serves for the start, the end and the reply's own response_time, so by
        // the reply's clock the tournament began 60 s ago and has an hour left.
        const double now = 1766880001.0;
        json t = {{"id", id},       {"name", id},    {"image", ""},          {"start", now - 60},
                  {"end", now + 3600}, {"status", "open"}, {"assigned_prizes", prizes}};
        // The reply has to be applied before the lookup, because the returned clone is read back
        // from the store by id.
        TournamentDataUtils::ApplyTournamentList(Harlo::Quindle::Utils::JsonRecord::FromJson<TournamentListResponse>(
            json{{"status", 0}, {"tournaments", json::array({t})}, {"response_time", now}},
            Harlo::Quindle::Utils::JsonMode::Socket));
        return TournamentDataUtils::GetDataByTournamentId(id);
    }
    // A local tournament with these prizes, through the local tournaments' loader.
    static TournamentDataClone Local(const std::string& id, const json& prizes) {
        // Local tournaments arrive in another shape: the key is tournament_id, the prizes lie
        // under "prizes" instead of "assigned_prizes", and the reply carries a ticket list, empty
        // here. The lookup afterwards is the same one Online uses.
        json t = {{"tournament_id", id}, {"name", id}, {"participation_cost", 0}, {"match_counts", {{"coin_rush", 1}}},
                  {"stars_min", 1},      {"stars_max", 2}, {"prizes", prizes}};
        Ruvo::Tournaments::LocalTournamentsManager::ApplyLocalTournaments(
            Harlo::Quindle::Utils::JsonRecord::FromJson<Ruvo::Tournaments::LocalTournamentResponseData>(
                json{{"status", 0}, {"tournaments", json::array({t})}, {"tickets", json::array()}},
                Harlo::Quindle::Utils::JsonMode::Socket));
        return TournamentDataUtils::GetDataByTournamentId(id);
    }

    bool PictureShown() const { return display->firstPrizeImage.Get()->container.Get()->ActiveSelf(); }
    bool ButtonsShown() const {
        // Both arrows must agree. A mismatch is reported as a non-fatal failure, and the state of
        // the next arrow is returned either way.
        const bool next = display->nextPrizeButton.Get()->GetGameObject().ActiveSelf();
        EXPECT_EQ(display->previousPrizeButton.Get()->GetGameObject().ActiveSelf(), next);
        return next;
    }
    std::string RankText() const { return display->prizeText.Get()->GetText(); }
    std::string Name() const { return display->prizeNameText.Get()->GetText(); }
    bool TooltipShown() const { return display->tooltipView.Get()->GetGameObject().ActiveSelf(); }
    // Goes in through the pointer event, so the button's own click handling runs before its
    // listeners.
    void Press(Engine::UI::Button* button) {
        Engine::UI::PointerEventData tap;
        button->OnPointerClick(tap);
    }

    TournamentPrizesDisplayManager* display = nullptr;
};

TEST_F(TournamentPrizesDisplayTest, RankRangesShowBothEndsWithTheirSuffixesOnlyWhenTheyDiffer) {
    struct Case {
        int first, last;
        const char* text;
    };
    // The pairs cover the suffix rule at its exceptions: 11, 12 and 13 take "th" although they end
    // in 1, 2 and 3, while 21 and 101 take "st" again. Equal ends, as in 1-1 and 12-12, collapse
    // to a single rank.
    for (const Case& c : {Case{1, 1, "1<size=80%>st</size> Place"},
                          Case{2, 3, "2<size=80%>nd</size> - 3<size=80%>rd</size> Place"},
                          Case{4, 10, "4<size=80%>th</size> - 10<size=80%>th</size> Place"},
                          Case{11, 13, "11<size=80%>th</size> - 13<size=80%>th</size> Place"},
                          Case{12, 12, "12<size=80%>th</size> Place"},
                          Case{21, 101, "21<size=80%>st</size> - 101<size=80%>st</size> Place"}})
        EXPECT_EQ(TournamentPrizesDisplayManager::PrizeRankText(c.first, c.last), c.text) << c.first << "-" << c.last;
}

TEST_F(TournamentPrizesDisplayTest, ThePanelShowsTheFirstGroupAndHidesWithoutAny) {
    Engine::ScopedLogCapture quiet;
    struct Case {
        const char* name;
        // A function and not a ready clone, so that each tournament is loaded in its own turn of
        // the loop, after the panel has been filled with the left-over prize.
        std::function<TournamentDataClone()> tournament;
        bool picture, buttons;
        const char* rank;
        const char* title;
    };
    const std::vector<Case> cases = {
        {"online, no prize groups", [this] { return Online("none", json::array()); }, false, false, "", ""},
        {"local, no prize groups", [] { return Local("local_none", json::array()); }, false, false, "", ""},
        {"local, one prize", [this] {
             const std::string url = "https://cdn.example.invalid/local-cup.png";
             CachedPicture(url);
             // A local prize holds its image, title and details directly on the group, with no
             // "packages" list, so Group() cannot build it.
             return Local("local_one", json::array({{{"first_rank", 1}, {"last_rank", 1}, {"image", url},
                                                     {"title", "Cup"}, {"details", ""}}}));
         }, true, false, "1<size=80%>st</size> Place", "Cup"},
        {"online, one group", [this] { return Online("one", json::array({Group(1, 3, "Gold")})); }, true, false,
         "1<size=80%>st</size> - 3<size=80%>rd</size> Place", "Gold"},
        {"online, three groups", [this] {
             return Online("three", json::array({Group(1, 1, "Gold"), Group(2, 5, "Silver"), Group(6, 20, "Bronze")}));
         }, true, true, "1<size=80%>st</size> Place", "Gold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a panel that was showing a prize.
        display->Initialize({TournamentPrizeDataClone{7, 9, "", "Left over", ""}});
        // The left-over prize had ranks 7 to 9 and a title, so the empty texts expected below
        // prove that the panel clears what it showed before.
        const TournamentDataClone tournament = c.tournament();
        ShowTournamentPrizes(*display, tournament);
        EXPECT_EQ(PictureShown(), c.picture);
        EXPECT_EQ(ButtonsShown(), c.buttons);
        EXPECT_EQ(RankText(), c.rank);
        EXPECT_EQ(Name(), c.title);
        // The index is 0 for an empty prize list too, so it does not by itself mean that there is
        // a prize to read.
        EXPECT_EQ(display->currentPrizeIndex, 0);
        if (tournament.IsLocal && tournament.Prizes.empty()) EXPECT_EQ(tournament.Image, "") << "no prize groups: no picture";
    }
}

TEST_F(TournamentPrizesDisplayTest, TheTooltipShowsTheDetailsWithTheDisclaimerOnlyForGroupsWithDetails) {
    // The settings are in place before Initialize because the first prize's tooltip, disclaimer
    // included, is checked right after that call with no frame in between.
    Bootstrap::Settings = std::make_shared<BootstrapSettings>();
    Bootstrap::Settings->HardPrizeDisclaimer = "Pictures are illustrations.";
    display->Initialize({TournamentPrizeDataClone{1, 1, "", "Phone", "A 128 GB phone"},
                         TournamentPrizeDataClone{2, 2, "", "Coins", ""}});
    EXPECT_TRUE(TooltipShown());
    EXPECT_EQ(display->tooltipView.Get()->_text.Get()->GetText(), "A 128 GB phone");
    EXPECT_EQ(display->tooltipView.Get()->_subText.Get()->GetText(), "Pictures are illustrations.");
    // Moves to "Coins", whose details are empty: the tooltip has to go away instead of keeping the
    // phone's text.
    Press(display->nextPrizeButton.Get());
    EXPECT_FALSE(TooltipShown());
    // Settings is static and would outlive this test, so it is dropped to keep the disclaimer out
    // of later ones.
    Bootstrap::Settings.reset();
}

TEST_F(TournamentPrizesDisplayTest, BrowsingWrapsBothWaysAndAnotherTournamentStartsFromItsFirstPrize) {
    Engine::ScopedLogCapture quiet;
    ShowTournamentPrizes(*display, Online("a", json::array({Group(1, 1, "A1"), Group(2, 2, "A2"), Group(3, 3, "A3")})));
    // With three groups the index goes from 0 back to 2 (A3), forward to 0 (A1), then through 1 to
    // 2 (A3) again.
    Press(display->previousPrizeButton.Get());
    EXPECT_EQ(Name(), "A3");
    Press(display->nextPrizeButton.Get());
    EXPECT_EQ(Name(), "A1");
    Press(display->nextPrizeButton.Get());
    Press(display->nextPrizeButton.Get());
    EXPECT_EQ(Name(), "A3");
    EXPECT_EQ(RankText(), "3<size=80%>rd</size> Place");

    // The panel still stands on index 2 here, and the new tournament has just two groups, so an
    // index carried over would point past the end of its list.
    ShowTournamentPrizes(*display, Online("b", json::array({Group(1, 1, "B1"), Group(2, 4, "B2")})));
    EXPECT_EQ(Name(), "B1");
    Press(display->nextPrizeButton.Get());
    EXPECT_EQ(Name(), "B2");
    // The picture is not expected at once as the texts are; the frames give its loading time to
    // finish before the sprite is compared.
    rt.StepFrames(40);
    EXPECT_EQ(display->firstPrizeImage.Get()->image.Get()->Sprite(), CachedPicture("https://cdn.example.invalid/B2.png"));
}

}  // namespace
