/*
 * Checks how the controller flashes and fades a model by writing to copies of its materials.
 * Initialize replaces the renderer's shared materials with copies; DoFlashEffect and SetVisibility
 * then change the copies over the following steps. The fixture gives the model one albedo and one
 * outline material, because the two fade differently: one by an opacity value, the other by its
 * colour. Later tests pass other gradients and durations, directly or as colour texts through the
 * match interface.
 */
#include "match/client/effects/MaterialAnimationController.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "match/core/data/ContentAssets.h"
#include "match/core/data/GameData.h"
#include "tests/support/LogLines.h"
#include "tests/support/TestRuntime.h"

namespace Ruvo::Effects::Testing {
namespace {

using Controller = MaterialAnimationController;

class MaterialAnimationControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings._flashEffectShaders = {"Albedo", "Outline"};
        settings._albedoShader = "Albedo";
        settings._outlineShader = "Outline";
        // These are the values a fully visible model must return to: the fade test hides both
        // materials and expects opacity 1 and this green outline again.
        albedo->SetFloat(Controller::OPACITY_PROPERTY_NAME, 1.0f);
        outline->SetColor(Controller::OUTLINE_COLOR_PROPERTY_NAME, {0.0f, 1.0f, 0.0f, 1.0f});
        renderer = Engine::GameObject::Create("Model")->AddComponent<Engine::MeshRenderer>();
        renderer->SetSharedMaterials({albedo, outline});
        controller = renderer->GetGameObject().AddComponent<Controller>();
        // Both ends are the same red, so the expected tint does not depend on the moment at which
        // the flash is sampled.
        controller->_flashGradient = Engine::Gradient::Between({1, 0, 0, 1}, {1, 0, 0, 1});
    }
    // The 1.0 is the fade duration in seconds that the visibility test counts against. Left out of
    // SetUp, so that a test can also use a controller that was not initialised.
    void Initialize() { controller->Initialize(settings, {renderer}, 1.0f); }
    // Reads the slot anew on each call, because Initialize puts other materials into the renderer.
    // A reference taken before it would show the shared asset.
    Engine::Material& Copy(int slot) { return *renderer->SharedMaterials()[slot]; }

    Engine::Testing::TestRuntime rt;
    Data::InGameEffectData settings;
    std::shared_ptr<Engine::Material> albedo = Engine::Material::Create("Skin", "Albedo");
    std::shared_ptr<Engine::Material> outline = Engine::Material::Create("Edge", "Outline");
    Engine::MeshRenderer* renderer = nullptr;
    Controller* controller = nullptr;
};

TEST_F(MaterialAnimationControllerTest, EveryHitTintsTheModelForTheFlashDurationStartingWithTheFirst) {
    Initialize();
    // The second round starts after the first flash has ended, so it shows that a finished flash
    // leaves the controller ready for another.
    for (int hit = 0; hit < 2; ++hit) {
        SCOPED_TRACE(hit);
        controller->DoFlashEffect();
        rt.Step(0.1);
        EXPECT_TRUE(controller->IsFlashing());
        EXPECT_EQ(Copy(0).GetColor(Controller::TINT_COLOR_PROPERTY_NAME), glm::vec4(1, 0, 0, 1));
        EXPECT_EQ(albedo->GetColor(Controller::TINT_COLOR_PROPERTY_NAME), glm::vec4(0.0f)) << "the shared asset is untouched";
        // This makes 0.3 s since the hit, by which time the template's flash has run out.
        rt.Step(0.2);
        EXPECT_FALSE(controller->IsFlashing());
        // The controller's own tint rests at opaque black, while the material's tint has alpha 0.
        // The two are checked apart because only the alpha on the material takes the tint off the
        // model.
        EXPECT_EQ(controller->TintColor(), glm::vec4(0, 0, 0, 1));
        EXPECT_EQ(Copy(0).GetColor(Controller::TINT_COLOR_PROPERTY_NAME).a, 0.0f) << "the drawn tint is taken off";
    }
}

TEST_F(MaterialAnimationControllerTest, AFlashBeforeInitialiseLogsAndChangesNothing) {
    Engine::ScopedLogCapture log;
    controller->DoFlashEffect();
    rt.Step(0.1);
    EXPECT_TRUE(Engine::Testing::HasLine(log.Sink(), Engine::LogLevel::Error,
                                         "_materialsByShaderInstanceId is empty. Must initialize MaterialAnimationController first"));
    EXPECT_FALSE(controller->IsFlashing());
    // The slot still holds the very asset it was given, so the failed call made no copies either.
    EXPECT_EQ(renderer->SharedMaterials()[0], albedo);
}

TEST_F(MaterialAnimationControllerTest, HidingAtOnceThenShowingFadesInFromZeroOverTheFadeDuration) {
    Initialize();
    // The second argument asks for a fade. With false the change is there at once, so no step is
    // needed before the checks.
    controller->SetVisibility(false, false);
    EXPECT_FLOAT_EQ(Copy(0).GetFloat(Controller::OPACITY_PROPERTY_NAME), 0.0f);
    EXPECT_EQ(Copy(1).GetColor(Controller::OUTLINE_COLOR_PROPERTY_NAME), glm::vec4(0.0f)) << "outline blends to clear";

    controller->SetVisibility(true, true);
    rt.Step(0.5);
    // Halfway through the 1 s fade the value is only bounded on both sides, which leaves the shape
    // of the curve open. The next step brings the time to 1.1 s, past the end.
    const float half = Copy(0).GetFloat(Controller::OPACITY_PROPERTY_NAME);
    EXPECT_GT(half, 0.0f);
    EXPECT_LT(half, 1.0f);
    rt.Step(0.6);
    EXPECT_FLOAT_EQ(Copy(0).GetFloat(Controller::OPACITY_PROPERTY_NAME), 1.0f);
    // The hidden outline was clear black, so the green has to come from a colour the controller
    // remembered before hiding.
    EXPECT_EQ(Copy(1).GetColor(Controller::OUTLINE_COLOR_PROPERTY_NAME), glm::vec4(0, 1, 0, 1));
}

TEST_F(MaterialAnimationControllerTest, OverridesReplaceTheTemplateFlash) {
    const Engine::Gradient blue = Engine::Gradient::Between({0, 0, 1, 1}, {0, 0, 1, 1});
    // The gradient is passed by pointer and lives until the end of the test, so it stays valid
    // through every step.
    controller->Initialize(settings, {renderer}, 1.0f, &blue, 0.5f);
    EXPECT_FLOAT_EQ(controller->HitFlashDuration(), 0.5f);
    controller->DoFlashEffect();
    // At 0.4 s the template's own flash would be over, as the first test shows at 0.3 s. Still
    // flashing proves that the given 0.5 s is in force.
    rt.Step(0.4);
    EXPECT_TRUE(controller->IsFlashing());
    EXPECT_EQ(Copy(0).GetColor(Controller::TINT_COLOR_PROPERTY_NAME), glm::vec4(0, 0, 1, 1));
}

// The arena's assets hand the game's gradient as colour texts; texts that do not read keep the
// template's gradient.
TEST_F(MaterialAnimationControllerTest, TheColourTextsOfTheGameBecomeTheFlash) {
    // The interface's Initialize takes no effect settings, so they have to be in the scene's game
    // data before the call.
    Engine::GameObject::Create("GameData")->AddComponent<Data::GameData>()->InGameMaterialAnimationData() = settings;
    Match::IMaterialAnimationController& asset = *controller;
    asset.Initialize({renderer}, 1.0f, {"#00FF00", "#00FF00"}, 0.5f);
    EXPECT_FLOAT_EQ(controller->HitFlashDuration(), 0.5f);
    asset.DoFlashEffect();
    rt.Step(0.1);
    EXPECT_EQ(Copy(0).GetColor(Controller::TINT_COLOR_PROPERTY_NAME), glm::vec4(0, 1, 0, 1));
    // 0.1 s and 0.5 s make 0.6 s, so the first flash has ended before the second Initialize.
    rt.Step(0.5);

    // Neither argument is usable, so gradient and duration both stay as the call above left them:
    // green and 0.5 s, not the red set in SetUp.
    asset.Initialize({renderer}, 1.0f, {"no colour"}, 0.0f);
    EXPECT_FLOAT_EQ(controller->HitFlashDuration(), 0.5f) << "no duration given keeps the last";
    asset.DoFlashEffect();
    rt.Step(0.1);
    EXPECT_EQ(Copy(0).GetColor(Controller::TINT_COLOR_PROPERTY_NAME), glm::vec4(0, 1, 0, 1));
}

TEST(MaterialAnimationControllerGradient, ColourTextsBecomeEvenlySpacedKeys) {
    // Two texts give keys at 0 and 1. Six digits mean full alpha; with eight, the last pair is the
    // alpha, so 80 in hex is 128 and gives 128 / 255, about 0.502.
    auto gradient = MaterialAnimationController::GradientFromColors({"#FF0000", "#0000FF80"});
    ASSERT_TRUE(gradient.has_value());
    EXPECT_EQ(gradient->Evaluate(0.0f), glm::vec4(1, 0, 0, 1));
    EXPECT_NEAR(gradient->Evaluate(1.0f).a, 128.0f / 255.0f, 1e-3f);
    // A text that cannot be read yields no gradient at all, which lets the caller keep the one it
    // has.
    EXPECT_FALSE(MaterialAnimationController::GradientFromColors({"not a colour"}).has_value());
}

}  // namespace
}  // namespace Ruvo::Effects::Testing
