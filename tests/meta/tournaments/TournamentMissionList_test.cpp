// The tournament info screen's mission list: which mission is selected (the stored one while it
// has matches left, else the first with matches left, else none), the items reused across
// openings, the overall progress, the taps; and on the screen itself, the play button only while
// a mission has matches left in a playable tournament, and a tapped mission's reward flying from it.
#include "meta/tournaments/TournamentMissionList.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/core/Scene.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/PointerEventData.h"
#include "meta/tournaments/TournamentBannersInstall.h"
#include "meta/tournaments/TournamentInfoScreenState.h"
#include "meta/tournaments/TournamentPrizesDisplayManager.h"
#include "meta/tournaments/TournamentScreensInstall.h"
#include "tests/meta/tournaments/TournamentScreenFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestRuntime.h"

using namespace Ruvo::OutOfMatch::Screens::Tournaments;
using State = TournamentMatchTypeInfoItem::MissionState;
using nlohmann::json;

namespace {

// Goes through the button and not straight to the list, so an item that is not interactable can
// refuse the tap.
void Click(Engine::UI::Button& button) {
    Engine::UI::PointerEventData click;
    button.OnPointerClick(click);
}

class TournamentMissionListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The preferences live in a temporary directory of this fixture and open before any list
        // is made, so nothing stored by one test reaches the next.
        Engine::PlayerPrefs::Open(prefs.File("prefs.sqlite3"));
        RegisterTournamentMatchTypeInfoItemTemplate();
        list = MakeList();
        rt.Step();
    }
    // Runs before the fixture's members are destroyed, so the file is closed by the time its
    // temporary directory goes away.
    void TearDown() override { Engine::PlayerPrefs::Close(); }

    // Builds the least a list needs: a container for its items, a progress bar and a text. It is
    // static and free of fixture state, so a test can make a second list as a rebuilt screen
    // would.
    static TournamentMissionList* MakeList() {
        auto* root = Engine::GameObject::Create("Missions");
        auto* made = root->AddComponent<TournamentMissionList>();
        made->_matchTypeInfosContainer = Engine::GameObject::Create("Items", root);
        made->_matchesCompleteProgressBar = Engine::GameObject::Create("Bar", root)->AddComponent<Engine::UI::Slider>();
        made->_matchesCompleteText = Engine::GameObject::Create("Text", root)->AddComponent<Engine::UI::Text>();
        return made;
    }
    // An ongoing tournament with a ticket (unless told), its mission pictures known.
    static TournamentDataClone Tournament(std::map<std::string, int32_t> counts, std::map<std::string, int32_t> played,
                                          bool ticket = true, std::vector<std::string> claimed = {}) {
        TournamentDataClone t;
        t.Id = "t";
        t.Status = "open";
        // One hour in and five to go on the runtime's clock, so with the status "open" the
        // tournament is running.
        t.StartTime = TournamentStateRules::Now() - std::chrono::hours(1);
        t.EndTime = TournamentStateRules::Now() + std::chrono::hours(5);
        t.HasTicket = ticket;
        // The played counts are filled in even when there is no ticket, so a test can show that
        // the list ignores them then.
        t.ticket.MatchesPlayed = std::move(played);
        t.ticket.MatchTypeRewardsClaimed = std::move(claimed);
        // Has to come before `counts` is moved from below. An empty string still makes an entry,
        // so each mission's picture counts as known although there is none to show.
        for (const auto& [matchType, count] : counts) t.MatchTypeRewards[matchType] = "";
        t.MatchCounts = std::move(counts);
        return t;
    }
    // Six matches in all. The map sorts its keys, so the items come as battle_royale, coin_rush,
    // team_deathmatch, the order in which "first with matches left" is decided.
    static std::map<std::string, int32_t> ThreeMissions() {
        return {{"battle_royale", 1}, {"coin_rush", 3}, {"team_deathmatch", 2}};
    }
    std::vector<State> States() const {
        std::vector<State> states;
        // Items left over from a larger tournament are switched off but stay in the list, so only
        // active ones count as shown.
        for (const auto& item : list->Items())
            if (item.Get()->GetGameObject().ActiveSelf()) states.push_back(item.Get()->State());
        return states;
    }

    Engine::Testing::TestRuntime rt;
    Engine::Testing::TempDir prefs{"ruvo-missions"};
    TournamentMissionList* list = nullptr;
};

}  // namespace

TEST_F(TournamentMissionListTest, TheStoredMissionStaysSelectedWhileItHasMatchesLeftElseTheFirstWithMatchesLeftIsTaken) {
    struct Case {
        const char* name;
        std::string stored;
        std::map<std::string, int32_t> played;
        bool ticket;
        std::vector<State> states;  // battle_royale, coin_rush, team_deathmatch
        std::string storedAfter;
        bool matchesLeft;
        const char* progress;
    };
    const State S = State::Selected, D = State::Default, C = State::Claimable;
    // In "stored, 3 of 3 played" coin_rush is full and battle_royale has its 1 of 1, so the
    // selection moves to team_deathmatch with 0 of 2, and the progress is 1 + 3 = 4 of 6. When
    // every mission is played nothing is selected, yet the stored name stays as it was.
    for (const Case& c : {
             Case{"nothing stored", "", {}, true, {S, D, D}, "battle_royale", true, "0 / 6"},
             Case{"stored, 2 of 3 played", "coin_rush", {{"coin_rush", 2}}, true, {D, S, D}, "coin_rush", true, "2 / 6"},
             Case{"stored, 3 of 3 played", "coin_rush", {{"battle_royale", 1}, {"coin_rush", 3}}, true, {C, C, S},
                  "team_deathmatch", true, "4 / 6"},
             Case{"stored, not a mission here", "gold_grab", {}, true, {S, D, D}, "battle_royale", true, "0 / 6"},
             Case{"every mission played", "coin_rush", {{"battle_royale", 1}, {"coin_rush", 3}, {"team_deathmatch", 2}}, true,
                  {C, C, C}, "coin_rush", false, "6 / 6"},
             Case{"no ticket: nothing counts as played", "coin_rush", {{"coin_rush", 3}}, false, {D, S, D}, "coin_rush", true,
                  "0 / 6"},
         }) {
        SCOPED_TRACE(c.name);
        // Set again for each case, because the initialisation may replace it: the first case
        // leaves battle_royale behind.
        TournamentInfoScreenState::SetSelectedMatchType(c.stored);
        EXPECT_EQ(list->InitializeMissions(Tournament(ThreeMissions(), c.played, c.ticket)), c.matchesLeft);
        EXPECT_EQ(States(), c.states);
        EXPECT_EQ(TournamentInfoScreenState::SelectedMatchType(), c.storedAfter);
        EXPECT_EQ(list->_matchesCompleteText.Get()->GetText(), c.progress);
        // There is a scroll target only when a mission is selected.
        EXPECT_EQ(list->ScrollTarget() != nullptr, c.matchesLeft);
    }
    EXPECT_EQ(list->Items().size(), 3u) << "the items are made once and reused";
}

TEST_F(TournamentMissionListTest, ItemsAreReusedAcrossOpeningsAndTheSelectionCarriesToAnotherTournamentAndScreen) {
    list->InitializeMissions(Tournament(ThreeMissions(), {}));
    // Kept to compare addresses later, which shows that the item is the same object and not an
    // equal new one.
    const TournamentMatchTypeInfoItem* first = list->Items()[0].Get();
    // Index 2 is team_deathmatch in the sorted order.
    Click(*list->Items()[2].Get()->_button.Get());
    EXPECT_EQ(TournamentInfoScreenState::SelectedMatchType(), "team_deathmatch");
    EXPECT_EQ(States(), (std::vector<State>{State::Default, State::Default, State::Selected}));

    // A tournament with one mission: the other items are switched off, none is made.
    EXPECT_TRUE(list->InitializeMissions(Tournament({{"team_deathmatch", 4}}, {{"team_deathmatch", 1}})));
    // The list does not shrink: three items remain, and the first now shows the only mission.
    ASSERT_EQ(list->Items().size(), 3u);
    EXPECT_EQ(list->Items()[0].Get(), first);
    EXPECT_EQ(States(), (std::vector<State>{State::Selected}));
    EXPECT_EQ(list->Items()[0].Get()->_matchCountText.Get()->GetText(), "<size=70%>1</size>/4");
    // 1 of 4 matches played.
    EXPECT_FLOAT_EQ(list->_matchesCompleteProgressBar.Get()->Value(), 0.25f);

    // The first tournament again, and a screen built anew, keep the tapped mission.
    list->InitializeMissions(Tournament(ThreeMissions(), {}));
    EXPECT_EQ(States(), (std::vector<State>{State::Default, State::Default, State::Selected}));
    // The new list shares no items with the old one, so the selection can only come from the
    // stored match type.
    auto* rebuilt = MakeList();
    rt.Step();
    rebuilt->InitializeMissions(Tournament(ThreeMissions(), {}));
    EXPECT_EQ(rebuilt->Items()[2].Get()->State(), State::Selected);
}

TEST_F(TournamentMissionListTest, ATapSelectsAMissionWithMatchesLeftOrAClaimedOneAndClaimsAPlayedOne) {
    // battle_royale played and claimed, coin_rush played and not claimed, team_deathmatch left.
    list->InitializeMissions(Tournament(ThreeMissions(), {{"battle_royale", 1}, {"coin_rush", 3}}, true, {"battle_royale"}));
    ASSERT_EQ(States(), (std::vector<State>{State::Claimed, State::Claimable, State::Selected}));
    auto& claimed = *list->Items()[0].Get();
    auto& claimable = *list->Items()[1].Get();
    Click(*claimed._button.Get());
    EXPECT_EQ(TournamentInfoScreenState::SelectedMatchType(), "team_deathmatch") << "a claimed item takes no taps";
    // Calling the handler directly passes by the button that stopped the tap above, and shows that
    // the list itself accepts a claimed mission as the selection.
    list->OnMissionClicked(claimed);
    EXPECT_EQ(TournamentInfoScreenState::SelectedMatchType(), "battle_royale") << "a claimed mission is selected";
    EXPECT_EQ(claimed.State(), State::Selected);

    // An item with all matches played takes the tap, but it goes to the claim: the stored
    // selection stays and the item keeps its Claimable look while refusing further taps.
    Click(*claimable._button.Get());
    EXPECT_EQ(TournamentInfoScreenState::SelectedMatchType(), "battle_royale") << "a played one is claimed, not selected";
    EXPECT_FALSE(claimable.IsInteractable()) << "no second claim while one runs (or after it failed)";
    EXPECT_EQ(claimable.State(), State::Claimable);
}

TEST_F(TournamentMissionListTest, ATournamentAskingForNoMatchesShowsAFullBarAndNothingToPlay) {
    // With a total of 0 there is no ratio to show, so the bar counts as full, and the false result
    // says that no mission can be played.
    EXPECT_FALSE(list->InitializeMissions(Tournament({}, {})));
    EXPECT_FLOAT_EQ(list->_matchesCompleteProgressBar.Get()->Value(), 1.0f);
    EXPECT_EQ(list->_matchesCompleteText.Get()->GetText(), "0 / 0");
    EXPECT_TRUE(list->Items().empty());
}

namespace {

// The info screen with its real parts (prize panel, mission list) on an online tournament.
class TournamentInfoMissionsTest : public Ruvo::Testing::TournamentScreenFixture {
protected:
    void SetUp() override {
        RegisterTournamentBannerTemplates();
        RegisterTournamentMatchTypeInfoItemTemplate();
        TournamentScreenFixture::SetUp();
        // Installed last, after the base set-up, so that nothing done there can replace the real
        // parts.
        InstallTournamentScreenParts();
    }
    void TearDown() override {
        // The hooks are static, so the values from before the installation are put back for the
        // tests that follow.
        TournamentScreenPartsHooks::ShowPrizes = showPrizes;
        TournamentScreenPartsHooks::HideEnrolmentPopup = hidePopup;
        TournamentScreenFixture::TearDown();
    }
    // Member initialisers run before SetUp, so both hooks are saved before the real parts are
    // installed.
    decltype(TournamentScreenPartsHooks::ShowPrizes) showPrizes = TournamentScreenPartsHooks::ShowPrizes;
    decltype(TournamentScreenPartsHooks::HideEnrolmentPopup) hidePopup = TournamentScreenPartsHooks::HideEnrolmentPopup;
};

}  // namespace

TEST_F(TournamentInfoMissionsTest, ThePlayButtonShowsOnlyWhileAMissionHasMatchesLeftInAPlayableTournament) {
    struct Case {
        const char* name;
        json played;
        double endIn;
        const char* status;
        bool play;
        std::vector<State> states;  // battle_royale, coin_rush
    };
    // The record asks for 2 coin_rush matches and 1 battle_royale match. In the ended case
    // coin_rush still has both left and is therefore selected, but the play button stays hidden
    // because the tournament is over. The selection alone does not bring the button up.
    for (const Case& c : {
             Case{"matches left", json::object(), 5 * Hour, "open", true, {State::Selected, State::Default}},
             Case{"every mission played", {{"coin_rush", 2}, {"battle_royale", 1}}, 5 * Hour, "open", false,
                  {State::Claimable, State::Claimable}},
             Case{"ended with matches left", {{"battle_royale", 1}}, -Hour, "closed", false,
                  {State::Claimable, State::Selected}},
         }) {
        SCOPED_TRACE(c.name);
        // The case before may have stored its own selection, which would be kept while that
        // mission has matches left and change the expected states.
        Ruvo::OutOfMatch::Screens::Tournaments::TournamentInfoScreenState::SetSelectedMatchType("");
        json t = Tournament("t", -2 * Hour, c.endIn, c.status, true);
        // The ticket written by the helper has no played matches, so they are added before the
        // record is loaded.
        t["ticket"]["matches_played"] = c.played;
        Load(json::array({t}));
        // The pictures, as a first opening would have asked them.
        TournamentDataUtils::SetMatchTypeRewardsData("t", {{"battle_royale", ""}, {"coin_rush", ""}});
        TournamentsManager::SetLastSelectedTournamentId("t");
        ASSERT_NO_FATAL_FAILURE(Open("Tournament Info"));
        EXPECT_EQ(On(Info()->_playButtonContainer), c.play);
        auto* missions = Info()->_matchTypeInfosContainer.Get()->GetComponent<TournamentMissionList>();
        ASSERT_NE(missions, nullptr);
        std::vector<State> states;
        for (const auto& item : missions->Items()) states.push_back(item.Get()->State());
        EXPECT_EQ(states, c.states);
        // The argument includes inactive children, so the panel is found even if it is switched
        // off.
        auto* prizes = Info()->_tournamentPrizesDisplayManager.Get()->GetComponentInChildren<TournamentPrizesDisplayManager>(true);
        ASSERT_NE(prizes, nullptr) << "the info screen carries the real prize panel";
        // Leaves the screen so that the next case gets a real opening with its own data.
        ASSERT_NO_FATAL_FAILURE(Open("Menu"));
    }
}

TEST_F(TournamentInfoMissionsTest, ATappedMissionsRewardFliesFromIt) {
    Load(json::array({Tournament("t", -2 * Hour, 5 * Hour, "open", true)}));
    TournamentDataUtils::SetMatchTypeRewardsData("t", {{"battle_royale", ""}, {"coin_rush", ""}});
    TournamentsManager::SetLastSelectedTournamentId("t");
    ASSERT_NO_FATAL_FAILURE(Open("Tournament Info"));
    auto* missions = Info()->_matchTypeInfosContainer.Get()->GetComponent<TournamentMissionList>();
    // The second item is coin_rush. The ticket has no played matches, so both missions have some
    // left and the tap selects this one.
    auto* item = missions->Items()[1].Get();
    // Moved to a place of its own, so that a start position equal to it can only have been taken
    // from this item.
    item->GetGameObject().GetTransform().SetPosition({40.0f, -120.0f, 0.0f});
    Click(*item->_button.Get());
    // The tap must move the start position for tournament missions and no other, so the equality
    // is expected to hold for that type alone.
    for (const auto& start : Info()->_flyingResourcesPositionsData.Get()->_flyingResourcesStartPositionDatas) {
        const bool mission = start.FlyingResourceStartPositionType == Ruvo::UI::FlyingResourceStartPositionType::TournamentMission;
        EXPECT_EQ(start.FlyingResourceStartPosition.Get()->GetTransform().Position() == glm::vec3(40.0f, -120.0f, 0.0f), mission);
    }
    EXPECT_EQ(TournamentInfoScreenState::SelectedMatchType(), "coin_rush");
}
