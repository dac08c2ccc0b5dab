// A local "training" match in a real window, the characters' models from the built content
// packages and the client's presentation installed as main() installs it: a hit on the local
// player flashes its model red on screen, and so does a hit on a crate's model; the models' own
// colours come back after the flash.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/render/RendererUtils.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/window/Window.h"
#include "match/client/MatchClientPresentationInstall.h"
#include "match/client/camera/MatchCameraContainer.h"
#include "match/client/camera/MatchCameraManager.h"
#include "match/arena/crates/ArenaCrateRules.h"
#include "match/arena/crates/ArenaCratesManager.h"
#include "match/arena/crates/AuthorityArenaCrate.h"
#include "match/client/effects/MatchEffectsInstall.h"
#include "match/core/MatchService.h"
#include "match/core/processors/BaseMatchTypeProcessor.h"
#include "match/client/input/MatchControlsInstall.h"
#include "match/client/ui/MatchUI.h"
#include "match/core/data/ContentLoaderComponents.h"
#include "match/core/players/PlayerEntitiesManager.h"
#include "match/players/Player.h"
#include "match/players/PlayerAnimator.h"
#include "meta/account/CharacterModel.h"
#include "meta/account/CharacterModelContent.h"
#include "tests/content/Art/BuiltPackages.h"
#include "tests/match/core/localplay/LocalMatchFixture.h"

namespace {

using Ruvo::Match::MatchManager;

constexpr int W = 960;
constexpr int H = 540;
constexpr double Frame = 1.0 / 30.0;

class HitFlashInWindowTest : public Ruvo::Testing::LocalMatchFixture {
protected:
    void InstallPresentation() override {
        Ruvo::Match::InstallMatchControls();
        Ruvo::Match::InstallMatchClientUI();
        Ruvo::Effects::InstallMatchEffects();
        // The characters' packages as the client's content loader brings them in.
        Ruvo::Data::RegisterContentLoaderComponents();
        Ruvo::Account::RegisterCharacterModelComponent();
        Ruvo::Testing::InstantiateBuiltPackages(RUVO_CONTENT_PACKAGES_DIR, {"Ruvan", "Weapon"});
    }
    void SetUp() override {
        ASSERT_TRUE(Engine::Window::DisplayAvailable()) << "no DISPLAY: run the window tests under ./test.sh";
        Engine::WindowSettings s;
        s.width = W;
        s.height = H;
        window = Engine::Window::Open(s);
        input = std::make_unique<Engine::InputSystem>(window->InputSource());
        LocalMatchFixture::SetUp();
        Ruvo::Data::GameData::Instance()->AddAttacksDataToRuvans();
    }
    void TearDown() override {
        LocalMatchFixture::TearDown();
        input.reset();
        window.reset();
        Engine::Screen::Reset();
    }

    Ruvo::Match::Player* LocalPlayer() const {
        for (auto* p : m->PlayerEntitiesManager()->Players())
            if (p == m->LocalPlayer()) return dynamic_cast<Ruvo::Match::Player*>(p);
        return nullptr;
    }
    glm::u8vec4 PixelOf(const glm::vec3& world) const {
        const glm::vec3 s = camera->Rig()->Camera()->WorldToScreenPoint(world);
        return window->Screenshot().At(int(s.x), int(s.y));
    }

    std::unique_ptr<Engine::Window> window;
    std::unique_ptr<Engine::InputSystem> input;
    MatchManager* m = nullptr;
    Ruvo::Match::MatchCameraManager* camera = nullptr;
};

std::string Text(const glm::u8vec4& p) {
    return std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b);
}

}  // namespace

// The player's body is sampled at its box's centre: its orange turns red (the green and blue gone,
// far more than the overlay's own faint hit flash over the whole screen changes them).
TEST_F(HitFlashInWindowTest, AHitShowsTheRedFlashOnThePlayer) {
    auto* type = Ruvo::Data::GameData::Instance()->GetMatchTypeByID("training");
    ASSERT_NE(type, nullptr);
    m = RunUntilFightStart("training", type->MaxParticipants());
    ASSERT_NE(m, nullptr);
    camera = dynamic_cast<Ruvo::Match::MatchCameraManager*>(m->MatchCamera());
    ASSERT_NE(camera, nullptr);
    rt.StepFrames(75, Frame);  // past the overlay's fade-in
    Ruvo::Match::Player* local = LocalPlayer();
    ASSERT_NE(local, nullptr);
    auto* animator = dynamic_cast<Ruvo::Match::PlayerAnimator*>(local->PlayerAnimator());
    ASSERT_NE(animator, nullptr);
    auto* model = dynamic_cast<Ruvo::Account::CharacterModel*>(animator->CharacterModel());
    ASSERT_NE(model, nullptr) << "the local player has no model";
    ASSERT_FALSE(model->CachedRenderers().empty());
    const Engine::Renderer* body = model->CachedRenderers()[0];
    const glm::vec3 bodyAt = body->WorldBounds().center;
    const glm::u8vec4 before = PixelOf(bodyAt);
    // Blaze's orange.
    ASSERT_GT(before.r, before.g + 60) << Text(before);
    ASSERT_GT(before.g, before.b + 30) << Text(before);

    Ruvo::Match::DamageData hit;
    hit.Damage = 100;
    hit.IgnoreInvincibility = true;
    local->TakeDamage(hit);
    bool flashing = false;
    for (int f = 0; f < 10 && !flashing; ++f) {
        rt.Step(Frame);
        Engine::MaterialPropertyBlock block;
        body->GetPropertyBlock(block);
        flashing = block.GetFloat(Ruvo::Account::CharacterModel::FLASH_PROPERTY) > 0.8f;
    }
    ASSERT_TRUE(flashing) << "the hit never reached the model";
    rt.Step(Frame);
    const glm::u8vec4 during = PixelOf(bodyAt);
    EXPECT_GT(during.r, 180) << Text(during);
    EXPECT_LT(during.g, before.g / 2) << "the body's green is not gone: " << Text(before) << " -> " << Text(during);
    EXPECT_LT(during.b, 30) << Text(during);

    rt.StepFrames(45, Frame);  // well past the flash and the overlay's fade
    const glm::u8vec4 after = PixelOf(bodyAt);
    EXPECT_NEAR(after.r, before.r, 12) << Text(after);
    EXPECT_NEAR(after.g, before.g, 12) << Text(after);
    EXPECT_NEAR(after.b, before.b, 12) << Text(after);
}

// A crate in view is sampled at its model's first part: a hit that leaves it standing turns it
// red on screen, and its colours come back after the flash.
TEST_F(HitFlashInWindowTest, AHitShowsTheRedFlashOnACrate) {
    auto* type = Ruvo::Data::GameData::Instance()->GetMatchTypeByID("training");
    ASSERT_NE(type, nullptr);
    m = RunUntilFightStart("training", type->MaxParticipants());
    ASSERT_NE(m, nullptr);
    camera = dynamic_cast<Ruvo::Match::MatchCameraManager*>(m->MatchCamera());
    ASSERT_NE(camera, nullptr);
    rt.StepFrames(75, Frame);  // past the overlay's fade-in
    auto* processor = dynamic_cast<Ruvo::Match::BaseMatchTypeProcessor*>(Ruvo::Match::MatchService::Processor());
    auto* crates = processor ? dynamic_cast<Ruvo::Match::ArenaCratesManager*>(processor->ArenaCratesManager()) : nullptr;
    ASSERT_TRUE(crates && crates->AuthorityLogic() && crates->ClientLogic());
    Ruvo::Match::AuthorityArenaCrate* target = nullptr;
    const Engine::Renderer* part = nullptr;
    for (auto* crate : crates->AuthorityLogic()->Crates()) {
        const Ruvo::Match::ClientArenaCrate* shown = crate ? crates->ClientLogic()->GetCrateById(crate->Id()) : nullptr;
        if (!shown || !shown->IsVisible || !shown->Model.Get() ||
            Ruvo::Match::Data::ArenaCrateRules::IsArmoredCrate(shown->Type) ||
            !camera->IsPositionInScreenView(crate->Position()))
            continue;
        target = crate;
        part = Engine::RendererUtils::GetRenderers(*shown->Model.Get()).front();
    }
    ASSERT_NE(target, nullptr) << "no crate in view";
    const glm::vec3 at = part->WorldBounds().center;
    const glm::u8vec4 before = PixelOf(at);

    Ruvo::Match::DamageData hit;
    hit.AttackGroupId = 7001;
    hit.Damage = 100;
    hit.DamageDealer = LocalPlayer();
    target->TakeDamage(hit);
    ASSERT_TRUE(target->IsAlive());
    rt.Step(Frame);
    const glm::u8vec4 during = PixelOf(at);
    EXPECT_GT(during.r, 180) << Text(before) << " -> " << Text(during);
    EXPECT_LT(during.g, before.g / 2 + 5) << Text(before) << " -> " << Text(during);
    EXPECT_LT(during.b, 40) << Text(during);

    rt.StepFrames(45, Frame);  // well past the flash
    const glm::u8vec4 after = PixelOf(at);
    EXPECT_NEAR(after.r, before.r, 12) << Text(before) << " -> " << Text(after);
    EXPECT_NEAR(after.g, before.g, 12) << Text(after);
    EXPECT_NEAR(after.b, before.b, 12) << Text(after);
}
