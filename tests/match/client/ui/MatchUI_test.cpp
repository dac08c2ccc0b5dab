/*
 * Builds the match HUD from its registered template, drives it in fixed 0.05 s frames and reads
 * the widgets it changed. Its surroundings are doubles: the joysticks only record what they are
 * told, and a fake client view supplies the match's type, goal and teams. The fixture sets the
 * joystick factory before it instantiates the template, then steps one frame, so a test starts
 * with a HUD that has its three sticks. Tests fill in the view first, call the HUD next and step
 * time last, because the HUD takes the goal and the match rules from the view and not from its
 * arguments.
 */
#include "match/client/ui/MatchUI.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "contracts/matchclient/IRuvoJoystick.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Slider.h"
#include "match/client/ui/MatchUITemplates.h"
#include "match/core/PingTracker.h"
#include "tests/match/client/support/FakeMatchClientView.h"
#include "tests/support/TestRuntime.h"

using namespace Ruvo::Match;

namespace {

// Reads as an untouched stick and remembers the last enabled and visible value it was given, plus
// the number of flips. Activate is ignored, so the enabled flag changes only through SetEnabled.
class StickDouble : public IRuvoJoystick {
public:
    float PullMagnitude() const override { return 0.0f; }
    float Horizontal() const override { return 0.0f; }
    float Vertical() const override { return 0.0f; }
    glm::vec2 Direction() const override { return glm::vec2(0.0f); }
    void Activate(bool, float) override {}
    void SetEnabled(bool value) override { enabled = value; }
    void SetVisible(bool value) override { visible = value; }
    void SetFlipped() override { ++flips; }
    // Both start as true, so a test that finds false knows that the HUD called the setter.
    bool enabled = true, visible = true;
    int flips = 0;
};

class MatchUITest : public ::testing::Test {
protected:
    // The factory has to be in place before Instantiate, since the HUD asks it for sticks while it
    // comes up. The kind is not recorded, so a stick is known only by its place in the order of
    // the calls.
    MatchUITest() {
        MatchUI::MakeJoystick = [this](Engine::GameObject&, MatchUI::JoystickKind) {
            // The HUD gets a raw pointer and the fixture keeps the ownership. Holding the doubles
            // by unique_ptr keeps those pointers valid when the vector grows.
            sticks.push_back(std::make_unique<StickDouble>());
            return sticks.back().get();
        };
        RegisterMatchUITemplates();
        Engine::GameObject* object = Engine::SceneManager::Instantiate(MatchUITemplateName, Engine::GameObject::Create("Match"));
        ui = object->GetComponent<MatchUI>();
        rt.Step();
    }
    // The factory is static and its lambda captures this fixture, so it must not outlive it.
    ~MatchUITest() override { MatchUI::MakeJoystick = nullptr; }

    // The indices of these three accessors are the order in which the HUD asks for its sticks:
    // movement, regular attack, super. A change to that order makes the tests look at the wrong
    // stick.
    StickDouble& Movement() { return *sticks[0]; }
    StickDouble& Regular() { return *sticks[1]; }
    StickDouble& Super() { return *sticks[2]; }

    // The respawn text, or none while it is hidden.
    std::optional<std::string> RespawnText() const {
        const auto* text = ui->_respawnCountrdowText.Get();
        if (!text->GetGameObject().ActiveSelf()) return std::nullopt;
        return text->GetText();
    }
    void StepSeconds(double seconds) {
        // Adding a half rounds to the nearest frame instead of cutting down. 4.1 - 3.9 comes out
        // slightly under 0.2, which a plain cast would turn into 3 frames; with the half it is 4.
        const int frames = static_cast<int>(seconds / 0.05 + 0.5);
        rt.StepFrames(frames, 0.05);
    }
    static const Ruvo::UI::ProgressBarWithBrackets& Bar(const Engine::Handle<TeamProgressUI>& team) {
        return *team.Get()->_progressBar.Get();
    }
    // A bar that has no bracket list counts as 0 brackets.
    static int Brackets(const Engine::Handle<TeamProgressUI>& team) {
        const auto& brackets = Bar(team).Brackets();
        return brackets ? static_cast<int>(brackets->size()) : 0;
    }

    // Declared first, so it is built before the view, the log and the sticks and destroyed after
    // them.
    Engine::Testing::TestRuntime rt;
    Testing::FakeMatchClientView view;
    Engine::ScopedLogCapture log;
    std::vector<std::unique_ptr<StickDouble>> sticks;
    MatchUI* ui = nullptr;
};

}  // namespace

TEST_F(MatchUITest, CreatedTransparentWithSticksHiddenAndAttackSticksOff) {
    ASSERT_EQ(sticks.size(), 3u);
    EXPECT_EQ(IMatchUI::Instance(), ui);
    EXPECT_EQ(ui->MovementJoystick(), &Movement());
    // The movement stick stays enabled although it is hidden; only the two attack sticks start
    // disabled.
    EXPECT_TRUE(Movement().enabled);
    EXPECT_FALSE(Regular().enabled);
    EXPECT_FALSE(Super().enabled);
    for (auto& stick : sticks) EXPECT_FALSE(stick->visible);
    EXPECT_FALSE(ui->_quitMatchButton.Get()->GetGameObject().ActiveSelf());
    EXPECT_FALSE(ui->_playerCurrency.Get()->GetGameObject().ActiveSelf());
    // The HUD carries the connection's watch (a client without it waits for the transport's
    // own time-out, up to half a minute, when its server dies).
    EXPECT_EQ(Ping::PingTracker::Instance(), ui->GetGameObject().GetComponent<Ping::PingTracker>());
    // Without this the equality above would also hold for two null pointers.
    EXPECT_NE(Ping::PingTracker::Instance(), nullptr);
}

// Hiding and disabling are separate: the attack sticks lose both, while the movement stick is only
// ever hidden and stays enabled.
TEST_F(MatchUITest, ControlsFollowTheirCallers) {
    struct Case {
        const char* name;
        std::function<void(MatchUI&)> act;
        bool attackEnabled, visible;
    } cases[] = {
        {"activate", [](MatchUI& u) { u.ActivateUserControls(); }, true, true},
        {"off but shown", [](MatchUI& u) { u.DeactivateUserControls(false); }, false, true},
        {"off and hidden", [](MatchUI& u) { u.DeactivateUserControls(true); }, false, false},
        {"flow: active", [](MatchUI& u) { u.SetUserControlsActive(true); }, true, true},
        {"flow: inactive hides", [](MatchUI& u) { u.SetUserControlsActive(false); }, false, false},
    };
    for (const auto& c : cases) {
        // Starts the case from active controls, so what an earlier case switched off does not
        // carry over into this one.
        ui->ActivateUserControls();
        c.act(*ui);
        EXPECT_TRUE(Movement().enabled) << c.name;
        EXPECT_EQ(Regular().enabled, c.attackEnabled) << c.name;
        EXPECT_EQ(Super().enabled, c.attackEnabled) << c.name;
        for (auto& stick : sticks) EXPECT_EQ(stick->visible, c.visible) << c.name;
    }
    ui->FlipUserJoysticks();
    for (auto& stick : sticks) EXPECT_EQ(stick->flips, 1);
}

// The fraction of the duration is spent on the first number. 3.5 s holds the 3 for 0.5 + 1 s and
// changes at 1.5 and 2.5 s. The samples lie at least 0.1 s, two frames, away from a change, so a
// single frame of drift does not alter the expected text.
TEST_F(MatchUITest, RespawnCountdownCountsWholeSecondsAfterTheFraction) {
    struct Sample {
        // Seconds since the countdown started, not since the previous sample.
        double at;
        std::optional<std::string> text;
    };
    struct Case {
        float duration;
        std::vector<Sample> samples;
    } cases[] = {
        {5.0f, {{0.1, "Back in<BR>5"}, {0.9, "Back in<BR>5"}, {1.1, "Back in<BR>4"}, {2.1, "Back in<BR>3"},
                {3.1, "Back in<BR>2"}, {4.1, "Back in<BR>1"}, {4.9, "Back in<BR>1"}, {5.1, std::nullopt}}},
        // 3.5 s shows 3 for 1.5 s, then 2 and 1.
        {3.5f, {{0.1, "Back in<BR>3"}, {1.4, "Back in<BR>3"}, {1.6, "Back in<BR>2"}, {2.6, "Back in<BR>1"},
                {3.4, "Back in<BR>1"}, {3.6, std::nullopt}}},
        {4.0f, {{0.1, "Back in<BR>4"}, {3.9, "Back in<BR>1"}, {4.1, std::nullopt}}},
    };
    for (const auto& c : cases) {
        ui->StartRespawnCountdown(c.duration);
        EXPECT_TRUE(ui->RespawnCountdownRunning()) << c.duration;
        double now = 0.0;
        for (const auto& s : c.samples) {
            // Steps only the time between two samples: from 0.1 to 0.9 that is 0.8 s, or 16
            // frames.
            StepSeconds(s.at - now);
            now = s.at;
            EXPECT_EQ(RespawnText(), s.text) << c.duration << " s at " << s.at;
        }
        // The last sample of a case lies 0.1 s past its duration, so the countdown has ended and
        // the next case can start a new one on the same HUD.
        EXPECT_FALSE(ui->RespawnCountdownRunning()) << c.duration;
    }
}

// The alpha reads 0.75 early on and still does when the 4 s are over; 0.8 s later it is back at 0.
TEST_F(MatchUITest, RespawnDarknessClearsOverTheFadeAfterTheCountdown) {
    ui->StartRespawnCountdown(4.0f);
    const auto* dark = ui->_darkScreen.Get()->canvasToFlash.Get();
    StepSeconds(0.75);
    EXPECT_NEAR(dark->Alpha(), 0.75f, 0.02f);
    StepSeconds(3.25);  // 4 s: the fade out begins
    EXPECT_NEAR(dark->Alpha(), 0.75f, 0.02f);
    StepSeconds(0.8);
    EXPECT_NEAR(dark->Alpha(), 0.0f, 0.01f);
}

TEST_F(MatchUITest, TheMatchEndingStopsTheRespawnCountdownForGood) {
    // Switches the controls on first, so the disabled and hidden sticks below are the work of
    // MatchEnded.
    ui->ActivateUserControls();
    ui->StartRespawnCountdown(5.0f);
    StepSeconds(1.0);
    ui->MatchEnded();
    EXPECT_EQ(RespawnText(), std::nullopt);
    EXPECT_TRUE(ui->_matchEndedText.Get()->GetGameObject().ActiveSelf());
    EXPECT_FALSE(Regular().enabled);
    EXPECT_FALSE(Movement().visible);
    // Runs to 6 s after the start, beyond the countdown's own 5 s, so its regular end has passed
    // as well.
    StepSeconds(5.0);
    EXPECT_EQ(RespawnText(), std::nullopt);
}

// One bracket stands for one point of the goal, up to 25: a goal of 12 gives 12 and a goal of 40
// gives 25. Base busters takes the structures per team instead, so a goal of 3000 gives 3. The
// fill is the amount over the goal, 10/40 = 0.25, and a goal of 0 gives 1 rather than a division
// by zero.
TEST_F(MatchUITest, CurrencyBarsCountBracketsUpToTheCap) {
    struct Case {
        const char* name;
        int goal;
        bool baseBusters;
        int structures;
        int mine, theirs;
        int brackets;
        float myFill;
        std::string myText;
    } cases[] = {
        {"goal 40, no structures: the cap", 40, false, 0, 10, 30, 25, 0.25f, "10/40"},
        {"goal 12", 12, false, 0, 6, 0, 12, 0.5f, "6/12"},
        {"base busters, 3 structures a team", 3000, true, 3, 1500, 3000, 3, 0.5f, "1500/3000"},
        {"a goal of 0 shows full", 0, false, 0, 0, 0, 0, 1.0f, "0/0"},
    };
    for (const auto& c : cases) {
        view.requiredForVictory = c.goal;
        view.baseBusters = c.baseBusters;
        view.structuresPerTeam = c.structures;
        ui->SetTeamCurrencyStatus(c.mine, c.theirs);
        EXPECT_EQ(Brackets(ui->_myTeamProgressBar), c.brackets) << c.name;
        EXPECT_EQ(Brackets(ui->_enemyTeamProgressBar), c.brackets) << c.name;
        EXPECT_FLOAT_EQ(Bar(ui->_myTeamProgressBar)._powerSlider.Get()->Value(), c.myFill) << c.name;
        EXPECT_EQ(Bar(ui->_myTeamProgressBar).Text()->GetText(), c.myText) << c.name;
    }
}

TEST_F(MatchUITest, TerritoryBarsAreChosenByTheTeamsUIOrder) {
    view.requiredForVictory = 100;
    // Team id, then its UI order and its amount. Orders 1, 2 and 3 select the own bar and the two
    // enemy bars; order 9 has no bar.
    view.clientTeams = {{0, {1, 20}}, {1, {2, 30}}, {2, {3, 40}}, {3, {9, 50}}};
    ui->ResetTerritoryTeamsStatus();
    EXPECT_EQ(Bar(ui->_myTeamTerritoryProgressBar).Text()->GetText(), "20/100");
    EXPECT_EQ(Bar(ui->_enemyTeamTerritoryProgressBars[0]).Text()->GetText(), "30/100");
    // UI order 3: the second enemy bar.
    EXPECT_EQ(Bar(ui->_enemyTeamTerritoryProgressBars[1]).Text()->GetText(), "40/100");
    for (const auto& bar : {ui->_myTeamTerritoryProgressBar, ui->_enemyTeamTerritoryProgressBars[0],
                            ui->_enemyTeamTerritoryProgressBars[1]})
        EXPECT_EQ(Brackets(bar), 10);
    // An order without a bar and an unknown team are logged and change nothing.
    EXPECT_TRUE(log.Contains("No territory bar for the UI order 9 of team 3"));
    // Team 7 is not in the view's map.
    ui->UpdateTerritoryStatus(7);
    EXPECT_TRUE(log.Contains("No client team 7"));
}

// The alpha rises by 0.025 a frame, so the tolerance of 0.05 at the halfway point is two frames.
// The second wait goes 0.1 s past the end, where the value must rest at exactly 1.
TEST_F(MatchUITest, TheOverlayFadesInOverTwoSeconds) {
    ui->SetAlpha(0.0f);
    ui->StartBlackScreenFadeOut();
    const auto* group = ui->_generalCanvasGroup.Get();
    StepSeconds(1.0);
    EXPECT_NEAR(group->Alpha(), 0.5f, 0.05f);
    StepSeconds(1.1);
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
}

TEST_F(MatchUITest, BasicAssetsShowWhatTheMatchTypeWants) {
    struct Case {
        const char* name;
        std::string type;
        bool teams, captureCoin, territory, locksX;
        // What should be showing. In these rows the currency goes with a match without teams, the
        // quit button with training alone, and the borders vanish only when the camera is locked
        // on x.
        bool quit, currency, teamBars, territoryBars, borders;
    } cases[] = {
        {"training", "training", false, false, false, false, true, true, false, false, true},
        {"free for all, camera locked on x", "battle_royale", false, false, false, true, false, true, false, false, false},
        {"coin capture", "capture", true, true, false, false, false, false, true, false, true},
        {"territory control", "territory_control", true, false, true, false, false, false, false, true, true},
        {"team royale: neither bar", "team_royale", true, false, false, false, false, false, false, false, true},
    };
    for (const auto& c : cases) {
        {
        Testing::FakeMatchClientView fresh;
        fresh.matchTypeId = c.type;
        fresh.teams = c.teams;
        fresh.captureCoin = c.captureCoin;
        fresh.territoryControl = c.territory;
        fresh.locksCameraX = c.locksX;
        Engine::GameObject* object = Engine::SceneManager::Instantiate(MatchUITemplateName, Engine::GameObject::Create("Match"));
        MatchUI* made = object->GetComponent<MatchUI>();
        rt.Step();
        // The call goes to the view, and the HUD has to react to it.
        fresh.LoadBasicAssets();
        EXPECT_EQ(made->_quitMatchButton.Get()->GetGameObject().ActiveSelf(), c.quit) << c.name;
        EXPECT_EQ(made->_playerCurrency.Get()->GetGameObject().ActiveSelf(), c.currency) << c.name;
        EXPECT_EQ(made->_teamProgressBarsContainer.Get()->ActiveSelf(), c.teamBars) << c.name;
        EXPECT_EQ(made->_teamTerritoryProgressBarsContainer.Get()->ActiveSelf(), c.territoryBars) << c.name;
        EXPECT_EQ(made->_screenBorders.Get()->ActiveSelf(), c.borders) << c.name;
        // The HUD is destroyed and a frame passes while the case's view is still in scope.
        Engine::Destroy(object);
        rt.Step();
        }
        // The case's own view is gone by now, so the fixture's view is put back for what follows.
        MatchClientView::Install(&view);
    }
}

TEST_F(MatchUITest, SpectateControlsShowTheExitAndFadeTheCoverIn) {
    ui->SetSpectateControlsVisible(true);
    auto* exit = ui->_exitMatchOnSpectateButton.Get();
    EXPECT_TRUE(exit->GetGameObject().ActiveSelf());
    EXPECT_TRUE(exit->Interactable());
    // The exit button works at once, while the cover needs about a second to become opaque.
    StepSeconds(1.05);
    EXPECT_FLOAT_EQ(ui->_spectateModeCover.Get()->Alpha(), 1.0f);
    exit->OnClick().Invoke();
    EXPECT_EQ(view.exits, 1);
    ui->SetSpectateControlsVisible(false);
    EXPECT_FALSE(exit->GetGameObject().ActiveSelf());
    EXPECT_FALSE(exit->Interactable());
}
