// The score screen after a tournament match ("TournamentMatchScoreScreen") over the client's
// real score-screen install: the tournament store holding the player's ticket, the mission
// selected on the tournament information screen, and the next-match button those decide.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/ScoreScreenServicesInstall.h"
#include "backend/codec/JsonRecord.h"
#include "contracts/lobby/PartyHooks.h"
#include "engine/content/Resources.h"
#include "match/client/score/MatchScoreScreenManager.h"
#include "match/client/score/ScoreScreenScene.h"
#include "match/core/MatchService.h"
#include "match/core/data/GameData.h"
#include "match/core/data/MatchContext.h"
#include "match/core/data/MatchTypeContent.h"
#include "match/core/data/RuvanData.h"
#include "meta/tournaments/TournamentDataUtils.h"
#include "meta/tournaments/TournamentInfoScreenState.h"
#include "meta/tournaments/TournamentsManager.h"
#include "shell/ui/GenericPopupManager.h"
#include "shell/ui/templates/PersistentShellUI.h"
#include "tests/support/TestRuntime.h"

namespace {

namespace T = Ruvo::OutOfMatch::Screens::Tournaments;
using nlohmann::json;
using Ruvo::Infrastructure::Services::MatchContext;
using Ruvo::Match::Score::MatchScoreScreenManager;
using Ruvo::Match::Score::ScoreScreenData;
using Ruvo::Match::Score::SceneContext;
using Ruvo::UI::GenericPopupManager;

// The time the tournament list reports as its response time; the tournament opens an hour before
// it and closes an hour after.
constexpr double Now = 1766880001.0;

// Builds the client state a score screen reads: game data, one ruvan, the last match's
// participants and the tournament context. A test calls Load to fill the tournament store and then
// Show to build the screen from it. Much of this state is static and outlives the fixture, so
// TearDown has to undo it.
class TournamentPlayAgainTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Resources::SetRoot(std::string(RUVO_SOURCE_DIR) + "/content");
        auto* data = Engine::GameObject::Create("GameData")->AddComponent<Ruvo::Data::GameData>();
        Ruvo::Data::MatchTypeContent::BuildLoaders(false);
        rt.Step();
        Ruvo::Data::BackendRuvanData blaze;
        blaze.ruvan_id = "blaze";
        data->AddRuvanData(blaze, false);
        savedParty = PartyHooks::IsInParty;
        // The hook is global and captures this fixture, so TearDown must put the saved one back
        // before the fixture goes. It reads `inParty` at each call, which lets a test join or
        // leave a party while the screen is up.
        PartyHooks::IsInParty = [this] { return inParty; };
        Ruvo::App::InstallScoreScreenServices();
        Ruvo::UI::PersistentShellUI::Create();
        rt.Step();
        // The match just played is a battle_royale while Load selects coin_rush, so the last
        // started type shows whether the button really started a match.
        MatchContext::SetStartedMatchTypeData("battle_royale", true, 0);
        Ruvo::Match::MatchService::LastMatchParticipantDatas =
            std::vector<Ruvo::Match::LastMatchParticipantData>{{true, "Me", "blaze", 0, ""}, {false, "Bot", "frost", 1, ""}};
        T::TournamentsManager::SetIsTournamentContext(true);
    }
    void TearDown() override {
        PartyHooks::IsInParty = savedParty;
        T::TournamentsManager::SetIsTournamentContext(false);
        Ruvo::Match::MatchService::LastMatchParticipantDatas.reset();
        MatchContext::ResetForTesting();
        T::TournamentDataUtils::ResetStaticState();
        Engine::Resources::SetRoot("");
    }

    // The store holds "t1" with its ticket: coin_rush 2 matches (`coinRushPlayed` of them played)
    // and battle_royale 1; the tournament is the one last selected unless `selected` is false.
    void Load(int coinRushPlayed, bool isLocal = false, bool selected = true) {
        // With `coinRushPlayed` 1, coin_rush has 2 - 1 = 1 match left; with 2 it has none.
        // battle_royale has no played entry, so it still has its one match in either case.
        json t = {{"id", "t1"},
                  {"name", "Cup"},
                  {"start", Now - 3600},
                  {"end", Now + 3600},
                  {"status", "open"},
                  {"is_local", isLocal},
                  {"match_counts", {{"coin_rush", 2}, {"battle_royale", 1}}},
                  {"ticket", {{"id", "ticket-t1"}, {"matches_played", {{"coin_rush", coinRushPlayed}}}}}};
        T::TournamentDataUtils::ApplyTournamentList(Harlo::Quindle::Utils::JsonRecord::FromJson<T::TournamentListResponse>(
            json{{"status", 0}, {"tournaments", json::array({t})}, {"response_time", Now}},
            Harlo::Quindle::Utils::JsonMode::Socket));
        // "t-gone" is an id the store doesn't hold, which stands for a selected tournament that is
        // no longer there.
        T::TournamentsManager::SetLastSelectedTournamentId(selected ? "t1" : "t-gone");
        T::TournamentInfoScreenState::SetSelectedMatchType("coin_rush");
    }
    // Call after Load, since the screen takes its button state from the tournament store. The
    // scene is activated first and then given the match's data.
    MatchScoreScreenManager* Show() {
        screen = Ruvo::Match::Score::BuildScoreScreen(SceneContext::TournamentMatchScoreScreen);
        screen->OnSceneActivated();
        ScoreScreenData data;
        data.CurrentRuvanData = std::make_shared<Ruvo::Data::RuvanData>();
        data.CurrentRuvanData->SetRuvanId("blaze");
        data.PlayerRank = 2;
        // The three diamond counts differ, and together they make 4 + 2 + 1 = 7, the total the
        // diamonds test expects.
        data.DiamondsCollected = 4;
        data.DiamondsFromKills = 2;
        data.DiamondsFromRank = 1;
        data.HadMatchPass = true;
        screen->Activate(data);
        return screen;
    }
    bool PlayAgainShown() const { return screen->_playAgainButton->GetGameObject().ActiveSelf(); }
    // Gives "title|description" of the open pop-up, or an empty string when there is none, so one
    // comparison checks both texts.
    std::string OpenPopup() const {
        auto* popup = GenericPopupManager::Popup();
        return popup && popup->IsOpen() ? popup->TitleText->GetText() + "|" + popup->DescriptionText->GetText() : "";
    }

    // Declared first and so destroyed last, after the other members.
    Engine::Testing::TestRuntime rt;
    decltype(PartyHooks::IsInParty) savedParty;
    bool inParty = false;
    // Set by Show and replaced at each call; the fixture doesn't delete it.
    MatchScoreScreenManager* screen = nullptr;
};

// Covers the button's three states: shown and interactable with a match left, swapped for the
// disabled one when the mission is played out, and both hidden when the selected tournament isn't
// in the store. The second case still has a battle_royale match left, so it also proves that only
// the selected mission counts.
TEST_F(TournamentPlayAgainTest, TheNextMatchButtonFollowsTheSelectedMissionsMatchesLeft) {
    struct Case {
        const char* what;
        int coinRushPlayed;
        bool selected;
        bool shown;
        bool disabledShown;
    };
    for (const Case& c : {Case{"matches left", 1, true, true, false},
                          Case{"the mission played out", 2, true, false, true},
                          Case{"no tournament held", 0, false, false, false}}) {
        Load(c.coinRushPlayed, false, c.selected);
        Show();
        EXPECT_EQ(PlayAgainShown(), c.shown) << c.what;
        EXPECT_EQ(screen->_playAgainButtonDisabled->ActiveSelf(), c.disabledShown) << c.what;
        if (c.shown) EXPECT_TRUE(screen->_playAgainButtonCanvasGroup->Interactable()) << c.what;
        // Removes this case's screen at once, so the next Show doesn't build a second one beside
        // it.
        Engine::DestroyImmediate(&screen->GetGameObject());
    }
}

TEST_F(TournamentPlayAgainTest, TheMatchsDiamondsWaitForTheInformationScreen) {
    // The total is static, so it is taken before the match; the 7 expected below then comes from
    // this screen alone.
    T::TournamentInfoScreenState::TakeAccumulatedDiamonds();
    Load(0);
    Show();
    EXPECT_EQ(T::TournamentInfoScreenState::AccumulatedDiamonds(), 7);
}

TEST_F(TournamentPlayAgainTest, PlayAgainStartsTheSelectedMissionsMatchAloneAndNotInAParty) {
    Load(0);
    Show();
    // Set after Show, so the party must be checked at the click and not when the screen is built.
    inParty = true;
    screen->_playAgainButton->OnClick().Invoke();
    EXPECT_EQ(OpenPopup(), "CANT PLAY TOURNAMENT|You must leave your party to start a tournament match");
    EXPECT_EQ(MatchContext::LastStartedMatchTypeId(), "battle_royale") << "no match started in a party";
    // Closed here so that the last check reads the pop-up of the second click and not this one.
    GenericPopupManager::Popup()->CloseManually();

    inParty = false;
    screen->_playAgainButton->OnClick().Invoke();
    rt.StepFrames(2);
    // The started type is recorded even though sending the request fails, so the type and the
    // error pop-up are both expected.
    EXPECT_EQ(MatchContext::LastStartedMatchTypeId(), "coin_rush");
    EXPECT_TRUE(MatchContext::LastStartedMatchIsTournament());
    // No lobby in this process: the online tournament's "play_tournament" cannot be sent.
    EXPECT_EQ(OpenPopup(), "Error|Failed playing the tournament. Please contact support.");
}

}  // namespace
