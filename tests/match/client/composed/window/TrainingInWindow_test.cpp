// A local "training" match in a real window with the client's controls, camera, overlay and
// displays installed as main() installs them: what the window shows once the overlay has faded
// in, and a click beside the player fired through the window's virtual fingers on a turned view.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <map>
#include <memory>

#include <glm/geometric.hpp>

#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/window/Window.h"
#include "match/client/MatchClientPresentationInstall.h"
#include "match/client/camera/MatchCameraContainer.h"
#include "match/client/camera/MatchCameraManager.h"
#include "match/client/hud/HPBar.h"
#include "match/client/hud/PlayerHudDisplay.h"
#include "match/client/input/MatchControlsInstall.h"
#include "match/client/input/RuvoJoystick.h"
#include "match/client/ui/MatchUI.h"
#include "match/players/combat/AuthorityAttackObject.h"
#include "match/players/combat/AuthorityAttackObjectAuthorityLogic.h"
#include "tests/match/core/localplay/LocalMatchFixture.h"

namespace {

using Ruvo::Match::MatchManager;

constexpr int W = 960;
constexpr int H = 540;
constexpr double Frame = 1.0 / 30.0;

class TrainingInWindowTest : public Ruvo::Testing::LocalMatchFixture {
protected:
    void InstallPresentation() override {
        Ruvo::Match::InstallMatchControls();
        Ruvo::Match::InstallMatchClientUI();
    }
    void SetUp() override {
        ASSERT_TRUE(Engine::Window::DisplayAvailable()) << "no DISPLAY: run the window tests under ./test.sh";
        Engine::WindowSettings s;
        s.width = W;
        s.height = H;
        window = Engine::Window::Open(s);
        input = std::make_unique<Engine::InputSystem>(window->InputSource());
        LocalMatchFixture::SetUp();
        // The characters' weapons, made by the factory the composition installs (the fixture
        // applies the attack rows before it installs the composition).
        Ruvo::Data::GameData::Instance()->AddAttacksDataToRuvans();
    }
    void TearDown() override {
        LocalMatchFixture::TearDown();
        input.reset();
        window.reset();
        Engine::Screen::Reset();
    }

    // Starts the match and steps past the overlay's 2 s fade-in.
    void StartTraining() {
        auto* type = Ruvo::Data::GameData::Instance()->GetMatchTypeByID("training");
        ASSERT_NE(type, nullptr);
        m = RunUntilFightStart("training", type->MaxParticipants());
        ASSERT_NE(m, nullptr);
        ui = dynamic_cast<Ruvo::Match::MatchUI*>(m->MatchUI);
        ASSERT_NE(ui, nullptr);
        camera = dynamic_cast<Ruvo::Match::MatchCameraManager*>(m->MatchCamera());
        ASSERT_NE(camera, nullptr);
        ASSERT_NE(m->LocalPlayer(), nullptr);
        rt.StepFrames(75, Frame);
        ASSERT_FLOAT_EQ(ui->_generalCanvasGroup.Get()->Alpha(), 1.0f);
    }
    glm::vec2 ScreenOf(const glm::vec3& world) const { return glm::vec2(camera->Rig()->Camera()->WorldToScreenPoint(world)); }
    glm::vec3 PlayerPosition() const { return m->LocalPlayer()->SceneObject().GetTransform().Position(); }
    glm::u8vec4 Pixel(const glm::vec2& at) const { return window->Screenshot().At(int(at.x), int(at.y)); }
    static int Brightness(const glm::u8vec4& p) { return (p.r + p.g + p.b) / 3; }
    Uint32 Id() const { return SDL_GetWindowID(window->Handle()); }
    void PushMouse(Uint32 type, const glm::vec2& at) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = Id();
            e.motion.x = int(at.x);
            e.motion.y = H - int(at.y);
        } else {
            e.button.windowID = Id();
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = int(at.x);
            e.button.y = H - int(at.y);
        }
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    std::unique_ptr<Engine::Window> window;
    std::unique_ptr<Engine::InputSystem> input;
    MatchManager* m = nullptr;
    Ruvo::Match::MatchUI* ui = nullptr;
    Ruvo::Match::MatchCameraManager* camera = nullptr;
};

}  // namespace

// The idle sticks are drawn at a quarter opacity over the arena (each pixel on a stick's ring
// against the same pixel with the stick hidden), and the local player's friendly bar is drawn
// above the player.
TEST_F(TrainingInWindowTest, AfterTheFadeInTheSticksShowAtAQuarterAndTheFriendlyBarAboveThePlayer) {
    ASSERT_NO_FATAL_FAILURE(StartTraining());
    for (Ruvo::Match::IRuvoJoystick* s : {ui->MovementJoystick(), ui->RegularAttackJoystick()}) {
        auto* stick = dynamic_cast<Ruvo::Match::RuvoJoystick*>(s);
        ASSERT_NE(stick, nullptr);
        EXPECT_TRUE(stick->IsActivated()) << "the local player's controller never took the stick";
        EXPECT_FLOAT_EQ(stick->Alpha(), 0.25f);
        const glm::vec2 ring = stick->CenterPosition() + glm::vec2(0.75f * stick->Radius(), 0.0f);
        rt.Step(Frame);
        const int shown = Brightness(Pixel(ring));
        stick->SetVisible(false);
        rt.Step(Frame);
        const int behind = Brightness(Pixel(ring));
        stick->SetVisible(true);
        rt.Step(Frame);
        EXPECT_NEAR(shown - behind, 0.25 * (255 - behind), 12.0) << "at " << ring.x << ", " << ring.y;
    }

    auto* hud = m->LocalPlayer()->SceneObject().GetComponentInChildren<Ruvo::Match::PlayerHudDisplay>(true);
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(hud->ActiveHpBar(), nullptr);
    EXPECT_FALSE(hud->ActiveBarIsEnemyLook());
    const glm::vec2 bar = ScreenOf(hud->ActiveHpBar()->_hpBarFill.Get()->GetGameObject().GetTransform().Position());
    const glm::vec2 player = ScreenOf(PlayerPosition());
    EXPECT_GT(bar.y, player.y + 10.0f) << "the bar is not above the player";
    const auto p = Pixel(bar);
    // The friendly fill's green.
    EXPECT_GT(p.g, p.r + 60) << int(p.r) << "," << int(p.g) << "," << int(p.b);
    EXPECT_GT(p.g, p.b + 60) << int(p.r) << "," << int(p.g) << "," << int(p.b);
}

// With the view turned (camera, sticks and surroundings, as for team 1) a held click right of the
// player on screen fires the regular attack, whose shot flies right on screen.
TEST_F(TrainingInWindowTest, OnATurnedViewAClickRightOfThePlayerFiresRightOnScreen) {
    ASSERT_NO_FATAL_FAILURE(StartTraining());
    Ruvo::Match::FlipLocalPlayerView();
    ASSERT_TRUE(camera->IsArenaFlipped());
    rt.StepFrames(30, Frame);
    const glm::vec3 origin = PlayerPosition();
    // Only shots made after the click count (the arena may hold attack objects of its own).
    std::vector<Ruvo::Match::AuthorityAttackObject*> before = Engine::World::FindObjectsOfType<Ruvo::Match::AuthorityAttackObject>(true);
    const glm::vec2 at = ScreenOf(origin) + glm::vec2(200.0f, 0.0f);
    PushMouse(SDL_MOUSEMOTION, at);
    PushMouse(SDL_MOUSEBUTTONDOWN, at);
    rt.StepFrames(5, Frame);
    PushMouse(SDL_MOUSEBUTTONUP, at);
    // Each new shot's flight on screen, from where it was first seen beside the player.
    std::map<Ruvo::Match::AuthorityAttackObject*, glm::vec3> firstSeen;
    std::vector<glm::vec2> shots;
    for (int f = 0; f < 15 && shots.empty(); ++f) {
        rt.Step(Frame);
        for (auto* shot : Engine::World::FindObjectsOfType<Ruvo::Match::AuthorityAttackObject>()) {
            auto* logic = shot->AuthorityLogic();
            Engine::GameObject* point = logic ? logic->MovingPoint() : nullptr;
            if (!point || std::find(before.begin(), before.end(), shot) != before.end()) continue;
            const glm::vec3 now = point->GetTransform().Position();
            auto [seen, fresh] = firstSeen.try_emplace(shot, now);
            if (fresh || glm::length(seen->second - origin) > 2.0f) continue;
            const glm::vec2 d = ScreenOf(now) - ScreenOf(seen->second);
            if (glm::length(d) > 20.0f) shots.push_back(d);
        }
    }
    ASSERT_FALSE(shots.empty()) << "no shot left the player";
    for (const glm::vec2& d : shots) EXPECT_GT(glm::normalize(d).x, 0.95f) << d.x << ", " << d.y;
}
