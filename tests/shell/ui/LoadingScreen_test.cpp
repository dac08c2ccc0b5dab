/*
 * Drives the loading screen and its two views, one for the app and one for a match, with fake data
 * hooks and fake character stands. SetUp fills the hooks, registers templates, builds the screen
 * with both views switched off and steps one frame so it starts. Tests then call Show with
 * settings, which picks a view and lays it out, and pass in progress or player arrivals while
 * stepping time. Arrivals register their skin at once but appear one by one on a timer, so tests
 * that count several must step frames first.
 */
#include "shell/ui/LoadingScreen.h"

#include <gtest/gtest.h>

#include "backend/lobby/QuindleLobbyClient.h"
#include "contracts/account/ILobbyRuvanDisplayer.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "tests/shell/ShellTestSupport.h"

namespace {

using namespace Ruvo::UI;

// Stands in for the character displays of the match view and records what it was told. Hiding
// clears the name and character but keeps the skin, the trigger flag and the counts, so shows
// tells whether a stand was filled twice.
class FakeDisplayer : public Engine::Component, public ILobbyRuvanDisplayer {
public:
    std::string ruvan, skin, name;
    bool trigger = false;
    int shows = 0, hides = 0, buffs = 0;
    void ShowRuvan(const std::string& r, const std::string& s, const std::string& n, bool t, SwapAnimationType) override {
        ruvan = r;
        skin = s;
        name = n;
        trigger = t;
        ++shows;
    }
    void HideRuvan(SwapAnimationType) override {
        ruvan.clear();
        name.clear();
        ++hides;
    }
    std::string CurrentName() const override { return name; }
    void SetCurrentName(const std::string& n) override { name = n; }
    void BuffImmediate() override { ++buffs; }
};

Engine::Handle<Engine::Component> Stand(FakeDisplayer* d) { return Engine::Handle<Engine::Component>(d); }

class LoadingScreenTest : public ::testing::Test, public ShellTesting::ShellFixture {
protected:
    void SetUp() override {
        GameDataHooks::GetMatchTypeByID = [this](const std::string& id) -> std::optional<MatchTypeInfo> {
            auto it = matchTypes.find(id);
            if (it == matchTypes.end()) return std::nullopt;
            return it->second;
        };
        GameDataHooks::GetRuvanByIndex = [](int index) -> std::optional<RuvanInfo> {
            return RuvanInfo{"ruvan" + std::to_string(index), index, "portrait" + std::to_string(index)};
        };
        GameDataHooks::GetRuvanById = [](const std::string& id) -> std::optional<RuvanInfo> {
            // Skips the five letters of "ruvan" and reads the rest as the index, so "ruvan5" gives
            // 5. An id without a number after those letters makes std::stoi throw.
            return RuvanInfo{id, std::stoi(id.substr(5)), "portrait"};
        };
        AccountHooks::CurrentRuvanId = [] { return std::string("ruvan1"); };
        AccountHooks::AccountName = [] { return std::string("Me"); };
        AccountHooks::GetRuvanCurrentSkinId = [](const std::string&) { return std::string("gold"); };
        // Kept as one string per call, such as "2:s", so a test can compare the order, the player
        // ids and the skins in one check.
        AccountHooks::RegisterSkinIdForMatchPlayerId = [this](int id, const std::string& s) {
            skins.push_back(std::to_string(id) + ":" + s);
        };
        ContentDownloadOverlayHooks::MoveToTopRight = [this](bool immediate) {
            overlay.push_back(immediate ? "top right at once" : "top right");
        };
        ContentDownloadOverlayHooks::MoveToBottomCenter = [this](bool immediate) {
            overlay.push_back(immediate ? "bottom centre at once" : "bottom centre");
        };
        // Read the entries as team mode, participants, team size and instruction text. The 10
        // leaves nine portrait cells beside the player, and {0} becomes "coins" or "diamonds" when
        // the text is shown.
        matchTypes["royale10"] = {false, 10, 1, "Collect {0}!"};
        matchTypes["royale12"] = {false, 12, 1, ""};
        // 12 and 13 participants sit on either side of the limit at which arrivals switch to the
        // shorter interval.
        matchTypes["royale13"] = {false, 13, 1, ""};
        matchTypes["teams"] = {true, 6, 3, ""};
        Engine::SceneManager::RegisterTemplate("Portrait", [](Engine::GameObject& o) {
            auto* cell = o.AddComponent<LoadingPanelCharacterPortrait>();
            cell->_containerTransform = Engine::Handle<Engine::GameObject>(Engine::GameObject::Create("Cell", &o));
            cell->_ruvanPortrait = Engine::Handle<Engine::GameObject>(Engine::GameObject::Create("Ruvan", &o));
            cell->_questionMarkPortrait = Engine::Handle<Engine::GameObject>(Engine::GameObject::Create("?", &o));
            cell->_portraitImage = Engine::Handle<Engine::UI::Image>(o.AddComponent<Engine::UI::Image>());
        });
        Engine::SceneManager::RegisterTemplate("LoadingCamera", [](Engine::GameObject& o) {
            o.AddComponent<Engine::Camera>();
        });

        auto* root = Engine::GameObject::Create("LoadingScreen");
        screen = root->AddComponent<LoadingScreen>();
        // Filled in between AddComponent and the Step that ends SetUp, so the main flag and the
        // camera template name are in place when the screen starts.
        screen->_isMain = true;
        screen->_loadingCameraTemplate = "LoadingCamera";
        auto* canvas = root->AddComponent<Engine::UI::Canvas>();
        screen->_canvases = {Engine::Handle<Engine::UI::Canvas>(canvas)};
        app = MakeView(root, "AppView", false);
        match = MakeView(root, "MatchView", true);
        screen->_appLoadingView = Engine::Handle<LoadingScreenView>(app);
        screen->_matchLoadingView = Engine::Handle<LoadingScreenView>(match);
        Rt().Step();
    }

    // Both views get a bar, a percentage and a status text. The match view alone goes on to get
    // instructions, a player count, stands and the portrait grid. Views start switched off, and
    // Show turns on the one it picks.
    LoadingScreenView* MakeView(Engine::GameObject* root, const char* name, bool isMatch) {
        auto* o = Engine::GameObject::Create(name, root);
        o->SetActive(false);
        auto* v = o->AddComponent<LoadingScreenView>();
        v->_isMatchLoadingScreen = isMatch;
        v->_fillImage = Engine::Handle<Engine::UI::Image>(o->AddComponent<Engine::UI::Image>());
        v->_percentText = Engine::Handle<Engine::UI::Text>(Engine::GameObject::Create("Pct", o)->AddComponent<Engine::UI::Text>());
        v->_statusText = Engine::Handle<Engine::UI::Text>(Engine::GameObject::Create("Status", o)->AddComponent<Engine::UI::Text>());
        v->_showStatusText = !isMatch;
        if (!isMatch) return v;
        v->_instructionsText =
            Engine::Handle<Engine::UI::Text>(Engine::GameObject::Create("Instr", o)->AddComponent<Engine::UI::Text>());
        v->_playersLoadedText =
            Engine::Handle<Engine::UI::Text>(Engine::GameObject::Create("Loaded", o)->AddComponent<Engine::UI::Text>());
        auto* teams = Engine::GameObject::Create("Teams", o);
        v->_teamVsTeamContainer = Engine::Handle<Engine::GameObject>(teams);
        self = Engine::GameObject::Create("Self", teams)->AddComponent<FakeDisplayer>();
        v->_teamsLocalRuvanDisplayer = Stand(self);
        for (int i = 0; i < 2; ++i) {
            allies.push_back(Engine::GameObject::Create("Ally", teams)->AddComponent<FakeDisplayer>());
            v->_teamsAllyRuvanDisplayer.push_back(Stand(allies.back()));
            // Silhouettes share the index of their stand: filling ally 0 switches off silhouette 0
            // and leaves silhouette 1 on.
            v->_teamsAllyRuvanSilhouettes.emplace_back(Engine::GameObject::Create("AllyShadow", teams));
        }
        for (int i = 0; i < 3; ++i) {
            enemies.push_back(Engine::GameObject::Create("Enemy", teams)->AddComponent<FakeDisplayer>());
            v->_teamsEnemyRuvanDisplayer.push_back(Stand(enemies.back()));
            v->_teamsEnemyRuvanSilhouettes.emplace_back(Engine::GameObject::Create("EnemyShadow", teams));
        }
        auto* royale = Engine::GameObject::Create("Royale", o);
        v->_royaleContainer = Engine::Handle<Engine::GameObject>(royale);
        royaleStand = Engine::GameObject::Create("RoyaleSelf", royale)->AddComponent<FakeDisplayer>();
        v->_royaleRuvanDisplayer = Stand(royaleStand);
        auto* cells = Engine::GameObject::Create("Cells", royale);
        v->_ruvanPortraitsContainer = Engine::Handle<Engine::GameObject>(cells);
        v->_ruvanPortraitsGrid = Engine::Handle<Engine::UI::GridLayoutGroup>(cells->AddComponent<Engine::UI::GridLayoutGroup>());
        v->_ruvanPortraitTemplate = "Portrait";
        return v;
    }

    std::string Percent(LoadingScreenView* v) { return v->_percentText.Get()->GetText(); }

    LoadingScreen* screen = nullptr;
    LoadingScreenView* app = nullptr;
    LoadingScreenView* match = nullptr;
    FakeDisplayer* self = nullptr;
    FakeDisplayer* royaleStand = nullptr;
    std::vector<FakeDisplayer*> allies, enemies;
    std::map<std::string, MatchTypeInfo> matchTypes;
    std::vector<std::string> skins, overlay;
    Engine::ScopedLogCapture log;
};

TEST_F(LoadingScreenTest, TheMainScreenStartsHiddenWithItsCamera) {
    EXPECT_EQ(LoadingScreen::Main(), screen);
    EXPECT_FALSE(screen->IsVisible());
    ASSERT_NE(LoadingScreen::LoadingCamera(), nullptr);
    EXPECT_FALSE(LoadingScreen::LoadingCamera()->GetGameObject().ActiveSelf());
    // A second main screen goes; one not marked main stays.
    auto* second = Engine::GameObject::Create("Second")->AddComponent<LoadingScreen>();
    second->_isMain = true;
    auto* plain = Engine::GameObject::Create("Plain")->AddComponent<LoadingScreen>();
    // A handle reads as null once its object is gone, whereas the raw pointer would dangle.
    Engine::Handle<LoadingScreen> secondHandle(second);
    Rt().Step();
    EXPECT_TRUE(log.Contains("This LoadingScreen is marked as 'main' but there is already a main loading screen"));
    EXPECT_EQ(secondHandle.Get(), nullptr);
    EXPECT_FALSE(plain->GetGameObject().IsDestroyRequested());
    EXPECT_EQ(LoadingScreen::Main(), screen);
}

TEST_F(LoadingScreenTest, ShowAndHide) {
    screen->Show(LoadingScreenDisplaySettings::CreateAppLoading());
    EXPECT_TRUE(screen->IsVisible());
    EXPECT_EQ(screen->CurrentView(), app);
    EXPECT_TRUE(app->GetGameObject().ActiveSelf());
    EXPECT_TRUE(LoadingScreen::LoadingCamera()->GetGameObject().ActiveSelf());
    EXPECT_EQ(screen->_canvases[0].Get()->WorldCamera(), LoadingScreen::LoadingCamera());
    screen->SetLoadingText("Logging in...");
    EXPECT_EQ(app->_statusText.Get()->GetText(), "Logging in...");
    screen->Hide();
    EXPECT_FALSE(screen->IsVisible());
    EXPECT_EQ(screen->CurrentView(), nullptr);
    EXPECT_FALSE(app->GetGameObject().ActiveSelf());
    // Show jumps the download overlay to the bottom centre, while Hide lets it travel back to the
    // top right. Starting the screen moves nothing, since the list holds just these two entries.
    EXPECT_EQ(overlay, (std::vector<std::string>{"bottom centre at once", "top right"}));
    screen->SetLoadingProgress(0.5f);  // no view: nothing
    screen->UnHide();
    EXPECT_TRUE(screen->IsVisible());

    LoadingScreenDisplaySettings unknown;
    // A value outside the enum's named views. The screen was visible again after UnHide, so the
    // failed Show also hides it.
    unknown.ViewType = static_cast<LoadingScreenViewType>(7);
    screen->Show(unknown);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Unknown loading view type: 7"));
    EXPECT_FALSE(screen->IsVisible());
}

TEST_F(LoadingScreenTest, TheBarGlidesAtOneFullBarPerSecond) {
    screen->Show(LoadingScreenDisplaySettings::CreateAppLoading());
    EXPECT_EQ(Percent(app), "0%");
    screen->SetLoadingProgress(1.0f);
    // Five steps make 0.5 s and so half a bar. The next six reach 1.1 s, where the bar stops at 1
    // instead of overshooting.
    for (int i = 0; i < 5; ++i) Rt().Step(0.1);
    EXPECT_NEAR(app->CurrentProgress(), 0.5f, 1e-4);
    for (int i = 0; i < 6; ++i) Rt().Step(0.1);
    EXPECT_FLOAT_EQ(app->CurrentProgress(), 1.0f);
    EXPECT_EQ(Percent(app), "100%");
    EXPECT_FLOAT_EQ(app->_fillImage.Get()->FillAmount(), 1.0f);
    // Sets the bar without a glide, so the next check starts from 0.8. Going down has the same
    // speed: 0.25 s takes it to 0.55, still above the target of 0.3.
    app->UpdateLoadingProgressHard(0.8f);
    screen->SetLoadingProgress(0.3f);
    for (int i = 0; i < 5; ++i) Rt().Step(0.05);
    EXPECT_NEAR(app->CurrentProgress(), 0.55f, 1e-4);
}

// The eighths are exact in binary, so they give true halves: 12.5 goes down to 12 and 37.5 goes up
// to 38, the even neighbours. Rounding halves away from zero would give 13 for the first.
TEST(LoadingScreenViewText, PercentagesRoundHalvesToEven) {
    const std::pair<float, const char*> cases[] = {{0.0f, "0%"},     {0.125f, "12%"}, {0.375f, "38%"}, {0.625f, "62%"},
                                                   {0.875f, "88%"}, {0.5f, "50%"},   {1.0f, "100%"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(LoadingScreenView::PercentText(value), text) << value;
}

TEST_F(LoadingScreenTest, StatusLinesNeedTheFlag) {
    screen->Show(LoadingScreenDisplaySettings::CreateForMatch("royale10", false));
    screen->SetLoadingText("x");
    EXPECT_TRUE(log.Contains("If you want to update the status text for this loading screen view (MatchView) then "
                             "please set 'showStatusText' to 'true' in the inspector."));
    EXPECT_EQ(match->_statusText.Get()->GetText(), "");
}

TEST_F(LoadingScreenTest, AMatchViewWithoutAMatchTypeIsAPlainProgressView) {
    // An empty match type is reported but does not abort the Show: the match view still becomes
    // current.
    screen->Show(LoadingScreenDisplaySettings::CreateForMatch("", false));
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "Match loading screen view for match is showing, but there is no match type specified"));
    EXPECT_EQ(screen->CurrentView(), match);
    EXPECT_EQ(screen->CurrnetViewType(), LoadingScreenViewType::MatchLoadingView);
}

// Expected layout for one free-for-all type. cells leaves out the player, who has a separate
// stand, and shift is the sideways move given to the cells of a last row that is not full.
struct GridCase {
    const char* matchType;
    size_t cells;
    int columns;
    float scale;
    int shiftedFrom;  // first cell of a short last row, -1 when none
    float shift;
};

TEST_F(LoadingScreenTest, TheFreeForAllGridFitsTheParticipants) {
    // Nine cells fill three rows of three. Eleven in four columns make rows of 4, 4 and 3, so the
    // short row starts at index 8 and its three cells move by 78.
    const GridCase cases[] = {{"royale10", 9, 3, 1.475f, -1, 0.0f}, {"royale12", 11, 4, 1.25f, 8, 78.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.matchType);
        screen->Show(LoadingScreenDisplaySettings::CreateForMatch(c.matchType, false));
        Rt().Step();  // destroyed cells of an earlier layout go at the end of the frame
        const auto& cells = match->Portraits();
        ASSERT_EQ(cells.size(), c.cells);
        EXPECT_EQ(match->_ruvanPortraitsGrid.Get()->ConstraintCount(), c.columns);
        EXPECT_EQ(match->_ruvanPortraitsContainer.Get()->Children().size(), c.cells);
        for (size_t i = 0; i < cells.size(); ++i) {
            auto* cell = cells[i].Get();
            EXPECT_FLOAT_EQ(cell->GetTransform().LocalScale().x, c.scale);
            EXPECT_FALSE(cell->_ruvanPortrait.Get()->ActiveSelf());
            const float x = cell->ContainerTransform()->GetTransform().LocalPosition().x;
            EXPECT_NEAR(x, c.shiftedFrom >= 0 && static_cast<int>(i) >= c.shiftedFrom ? c.shift : 0.0f, 1e-3) << i;
        }
        EXPECT_EQ(match->_playersLoadedText.Get()->GetText(), "1/" + std::to_string(c.cells + 1));
        EXPECT_EQ(royaleStand->ruvan, "ruvan1");
        EXPECT_EQ(royaleStand->skin, "gold");
        EXPECT_EQ(royaleStand->name, "Me");
    }
    EXPECT_EQ(match->_instructionsText.Get()->GetText(), "");
    screen->Show(LoadingScreenDisplaySettings::CreateForMatch("royale10", false));
    EXPECT_EQ(match->_instructionsText.Get()->GetText(), "Collect coins!");
    // The word put in for {0} depends on the context at the time of the Show, so the screen has to
    // be shown again.
    TournamentContext::SetTournamentContext(true);
    screen->Show(LoadingScreenDisplaySettings::CreateForMatch("royale10", false));
    EXPECT_EQ(match->_instructionsText.Get()->GetText(), "Collect diamonds!");
}

TEST_F(LoadingScreenTest, ArrivalsArePacedOneByOne) {
    screen->Show(LoadingScreenDisplaySettings::CreateForMatch("royale12", false));
    // Fixes the random gaps between arrivals so that a run can be repeated. The checks still use
    // ranges and not the exact numbers drawn.
    match->SeedPacing(7);
    Rt().Step();
    const double t0 = Engine::Time::GameTime();
    for (int i = 2; i <= 4; ++i) match->PlayerRuvanInfoReceived(i, i, 0, "P" + std::to_string(i), "s");
    EXPECT_EQ(skins, (std::vector<std::string>{"2:s", "3:s", "4:s"}));
    EXPECT_EQ(match->ConnectedRuvans(), 2);  // the first shows at once
    const double third = match->NextDisplayedRuvanTime();
    // Small match types: 0.1 to 0.2 s apart.
    EXPECT_GE(third - t0, 0.2 - 1e-6);
    EXPECT_LE(third - t0, 0.6 + 1e-6);
    std::vector<double> shownAt;
    int seen = 2;
    // Steps of 10 ms set the precision of the times, and the 0.02 margins below allow two of them.
    // The limit of 100 steps, 1 s, ends the loop if an arrival fails to appear. Two arriving in
    // one step would leave a single entry and fail the size check.
    for (int i = 0; i < 100 && seen < 4; ++i) {
        Rt().Step(0.01);
        if (match->ConnectedRuvans() > seen) {
            seen = match->ConnectedRuvans();
            shownAt.push_back(Engine::Time::GameTime() - t0);
        }
    }
    ASSERT_EQ(shownAt.size(), 2u);
    EXPECT_GE(shownAt[0], 0.1 - 1e-6);
    EXPECT_LE(shownAt[0], 0.4 + 0.02);
    EXPECT_GE(shownAt[1] - shownAt[0], 0.1 - 0.02);
    EXPECT_LE(shownAt[1] - shownAt[0], 0.2 + 0.02);
    EXPECT_EQ(match->_playersLoadedText.Get()->GetText(), "4/12");
    const auto& cells = match->Portraits();
    // Cells fill in order of arrival: player 2 takes cell 0, and with three arrivals cells 0 to 2
    // are in use, so cell 3 still has its portrait off.
    EXPECT_TRUE(cells[0].Get()->_ruvanPortrait.Get()->ActiveSelf());
    EXPECT_EQ(cells[0].Get()->_portraitImage.Get()->Sprite(), "portrait2");
    EXPECT_FALSE(cells[3].Get()->_ruvanPortrait.Get()->ActiveSelf());
}

TEST_F(LoadingScreenTest, LargeMatchTypesUseTheShortInterval) {
    for (const char* type : {"royale12", "royale13"}) {
        screen->Show(LoadingScreenDisplaySettings::CreateForMatch(type, false));
        Rt().Step();
        const double now = Engine::Time::GameTime();
        match->PlayerRuvanInfoReceived(2, 2, 0, "P", "s");
        // The first arrival shows at once and sets the time for the next, so the difference is one
        // single interval.
        const double gap = match->NextDisplayedRuvanTime() - now;
        if (std::string(type) == "royale12") {
            EXPECT_GE(gap, 0.1 - 1e-6);
            EXPECT_LE(gap, 0.2 + 1e-6);
        } else {
            EXPECT_GE(gap, 0.04 - 1e-6);
            EXPECT_LE(gap, 0.1 + 1e-6);
        }
        Rt().StepFrames(30);
    }
}

TEST_F(LoadingScreenTest, TheOwnPartyMemberIsNotShownTwice) {
    // Party data has to be there before Show, which fills the allies' stands from it. The member
    // whose id equals the own public id is left out, so the friend takes ally 0 instead of the
    // player.
    PartyHooks::IsInParty = [] { return true; };
    PartyHooks::OwnPublicId = [] { return std::string("me"); };
    PartyHooks::GetPartyMemberDatas = [] {
        return std::vector<PartyMemberInfo>{{"me", "Me"}, {"friend", "Friend"}};
    };
    PartyHooks::TryGetMemberRuvanId = [](const std::string&) { return std::optional<std::string>("ruvan5"); };
    PartyHooks::TryGetMemberSkinId = [](const std::string&) { return std::optional<std::string>("red"); };
    screen->Show(LoadingScreenDisplaySettings::CreateForMatch("teams", false));
    EXPECT_TRUE(match->_teamVsTeamContainer.Get()->ActiveSelf());
    EXPECT_FALSE(match->_royaleContainer.Get()->ActiveSelf());
    EXPECT_EQ(self->name, "Me");
    EXPECT_FALSE(self->trigger);
    EXPECT_EQ(allies[0]->name, "Friend");
    EXPECT_TRUE(allies[0]->trigger);
    EXPECT_FALSE(match->_teamsAllyRuvanSilhouettes[0].Get()->ActiveSelf());
    EXPECT_TRUE(match->_teamsAllyRuvanSilhouettes[1].Get()->ActiveSelf());
    Rt().Step();
    EXPECT_EQ(self->buffs, 1);

    // Tells the view that the player is on team 1. Without it, arrivals of team 1 could not be
    // told from enemies.
    match->LocalClientConnectionAck(1);
    // The server announces the player and the friend on team 1, and an opponent on team 0.
    match->PlayerRuvanInfoReceived(10, 1, 1, "Me", "gold");
    match->PlayerRuvanInfoReceived(11, 5, 1, "Friend", "red");
    match->PlayerRuvanInfoReceived(12, 3, 0, "Rival", "blue");
    // Arrivals are paced, so frames must pass before the last can appear. Of the three announced,
    // Rival is the one that fills a new stand, and ally 0 keeps its single show.
    Rt().StepFrames(60);
    EXPECT_EQ(match->ConnectedRuvans(), 2);
    EXPECT_EQ(enemies[0]->name, "Rival");
    EXPECT_EQ(enemies[0]->ruvan, "ruvan3");
    EXPECT_EQ(allies[0]->shows, 1);
}

TEST_F(LoadingScreenTest, BeforeTheTeamIsKnownEveryArrivalIsAnEnemy) {
    screen->Show(LoadingScreenDisplaySettings::CreateForMatch("teams", false));
    // No LocalClientConnectionAck has come, so the view cannot compare teams: A of team 0 and B of
    // team 1 both take enemy stands, in order of arrival.
    match->PlayerRuvanInfoReceived(10, 1, 0, "A", "s");
    match->PlayerRuvanInfoReceived(11, 2, 1, "B", "s");
    Rt().StepFrames(60);
    EXPECT_EQ(enemies[0]->name, "A");
    EXPECT_EQ(enemies[1]->name, "B");
    EXPECT_EQ(allies[0]->shows, 0);
}

TEST_F(LoadingScreenTest, LocalPlaySkipsPlayerOne) {
    screen->Show(LoadingScreenDisplaySettings::CreateForMatch("royale10", true));
    EXPECT_EQ(match->LocalTeamId(), 0);
    // Player id 1 is the local player, already counted by Show. Taking this call would register a
    // skin and raise the count to 2.
    screen->LocalPlayPlayerRuvanInfoReceived(1, 1, 0, "Host", "s");
    EXPECT_TRUE(skins.empty());
    EXPECT_EQ(match->ConnectedRuvans(), 1);
    screen->LocalPlayPlayerRuvanInfoReceived(2, 3, 1, "Bot", "s");
    EXPECT_EQ(skins, std::vector<std::string>{"2:s"});
    EXPECT_EQ(match->ConnectedRuvans(), 2);
}

TEST_F(LoadingScreenTest, ALoginDuringAFreeForAllMatchNamesTheStand) {
    using Harlo::Quindle::Lobby::QuindleLobbyClient;
    screen->Show(LoadingScreenDisplaySettings::CreateForMatch("royale10", false));
    const std::string before = royaleStand->name;
    // The stored lobby reply is static and optional. A fresh one has match_in_progress off, so the
    // first login name is ignored, and setting the flag lets the second through.
    QuindleLobbyClient::LastAuthResponse.emplace();
    QuindleLobbyClient::LastAuthResponse->game_type = "royale10";
    match->OnSuccessfulLogin("NotInMatch");
    EXPECT_EQ(royaleStand->name, before) << "the lobby's reply says no match is in progress";
    QuindleLobbyClient::LastAuthResponse->match_in_progress = true;
    match->OnSuccessfulLogin("Renamed");
    EXPECT_EQ(royaleStand->name, "Renamed");
    // Clears the static reply for the tests that follow. EXPECT checks carry on after a failure,
    // so this line is still reached.
    QuindleLobbyClient::LastAuthResponse.reset();
}

// Separate from LoadingScreenTest because that SetUp would build and start a screen before the
// test could set the command line.
class LoadingScreenOnServer : public ::testing::Test, public ShellTesting::ShellFixture {};

TEST_F(LoadingScreenOnServer, DestroysItself) {
    Engine::ScopedLogCapture log;
    Engine::Application::SetCommandLineArgs({"--port", "7000"});
    auto* s = Engine::GameObject::Create("LoadingScreen")->AddComponent<LoadingScreen>();
    s->_isMain = true;
    Rt().Step();
    EXPECT_TRUE(log.Contains("Destroying LoadingScreen"));
    EXPECT_EQ(LoadingScreen::Main(), nullptr);
}

}  // namespace
