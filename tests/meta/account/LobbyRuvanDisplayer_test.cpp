// The lobby character stand and its model's activator: states as triggers, the material
// animation's timing, model replacement and slides, the name label, dragging and turning back
// to the camera.
#include "meta/account/LobbyRuvanDisplayer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "tests/support/TestRuntime.h"

namespace Ruvo::Account {
namespace {

// How far a yaw is from another, the shorter way round.
float AngleBetween(float a, float b) {
    // fmod keeps the sign of the difference, so d lies between -360 and 360 and one correction is
    // enough. For 350 and 10 it is 340, then -20, and the result is 20.
    float d = std::fmod(a - b, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return std::abs(d);
}

using State = RuvanLobbyAnimationActivator::AnimationState;

// A lobby model: the activator on its root with the animator and one renderer of two materials.
void BuildLobbyModel(Engine::GameObject& root) {
    auto* animator = root.AddComponent<Engine::Animator>();
    auto* mesh = Engine::GameObject::Create("Mesh", &root);
    auto* renderer = mesh->AddComponent<Engine::SkinnedMeshRenderer>();
    // The order matters: the material animation test reads "_Emission" from index 1 and "_Color"
    // from index 0.
    renderer->SetSharedMaterials({std::make_shared<Engine::Material>("outline", "Outline"),
                                  std::make_shared<Engine::Material>("main", "Toon")});
    auto* activator = root.AddComponent<RuvanLobbyAnimationActivator>();
    activator->_playerAnimator = Engine::Handle<Engine::Animator>(animator);
    // The activator looks for its renderers below this object; with the handle unset it logs an
    // error and finds none, as the last test shows.
    activator->_ruvanRenderersPerent = Engine::Handle<Engine::GameObject>(&root);
    RuvanMaterialAnimationParameters upgrade;
    upgrade.Type = RuvanMaterialAnimationType::Upgrade;
    upgrade.EmissionCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
    upgrade.OutlineColorCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
    RuvanMaterialAnimationParameters def = upgrade;
    def.Type = RuvanMaterialAnimationType::Default;
    // A constant 5, while the Upgrade curve runs from 0 to 1, so an emission of 5 proves that the
    // Default entry was the one used.
    def.EmissionCurve = Engine::AnimationCurve::Linear(0, 5, 1, 5);
    activator->_ruvanMaterialAnimationData._ruvanMaterialAnimationParameters = {upgrade, def};
}

// Builds a stand with its container, name label and touch button, and two markers at x = 10 and x
// = -10 where swapped models enter and leave. The raw pointers refer to scene objects that the
// fixture does not delete itself.
class LobbyStandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The keys have to match the names given to SetMenuPreviewModel below, because that name
        // is all the character data says about its model.
        Engine::SceneManager::RegisterTemplate("lobby_blaze", BuildLobbyModel);
        Engine::SceneManager::RegisterTemplate("lobby_frost", BuildLobbyModel);
        stand = Engine::GameObject::Create("Stand");
        container = Engine::GameObject::Create("Container", stand);
        right = Engine::GameObject::Create("Right");
        right->GetTransform().SetPosition({10, 0, 0});
        left = Engine::GameObject::Create("Left");
        left->GetTransform().SetPosition({-10, 0, 0});
        auto* nameObject = Engine::GameObject::Create("Name", stand);
        name = nameObject->AddComponent<Engine::UI::Text>();
        labelAnimator = nameObject->AddComponent<Engine::Animator>();
        button = Engine::GameObject::Create("Touch", stand)->AddComponent<UI::MenuCharacterButton>();
        // The tests step a frame only after this wiring, so whatever the stand does on its first
        // frame finds the handles set.
        displayer = stand->AddComponent<LobbyRuvanDisplayer>();
        displayer->_ruvanContainer = Engine::Handle<Engine::GameObject>(container);
        displayer->_swapRightPosition = Engine::Handle<Engine::GameObject>(right);
        displayer->_swapLaftPosition = Engine::Handle<Engine::GameObject>(left);
        displayer->_nameTxt = Engine::Handle<Engine::UI::Text>(name);
        displayer->_labelAnimator = Engine::Handle<Engine::Animator>(labelAnimator);
        displayer->_menuCharacterButton = Engine::Handle<UI::MenuCharacterButton>(button);
        blaze.SetRuvanId("blaze");
        blaze.SetDisplayName("Blaze");
        blaze.SetMenuPreviewModel("lobby_blaze");
        frost.SetRuvanId("frost");
        frost.SetMenuPreviewModel("lobby_frost");
    }
    void Advance(double seconds, double dt = 1.0 / 60.0) {
        // The small margin absorbs the rounding of the summed dt, which could otherwise add a
        // frame: 0.45 s at 60 frames a second is 27 steps.
        for (double t = 0; t < seconds - 1e-9; t += dt) rt.Step(dt);
    }
    std::vector<RuvanLobbyAnimationActivator*> ModelsUnderContainer() const {
        return container->GetComponentsInChildren<RuvanLobbyAnimationActivator>(true);
    }

    Engine::Testing::TestRuntime rt;
    Engine::GameObject *stand, *container, *right, *left;
    Engine::UI::Text* name;
    Engine::Animator* labelAnimator;
    UI::MenuCharacterButton* button;
    LobbyRuvanDisplayer* displayer;
    Data::RuvanData blaze, frost;
};

TEST_F(LobbyStandTest, StatesFireTheirTriggers) {
    rt.Step();
    displayer->ShowRuvan(blaze, "", "Blaze", false, SwapAnimationType::None);
    auto* animator = displayer->RuvanAnimationActivator()->_playerAnimator.Get();
    // Trigger names differ from the state names for EnterMatch, Win and Loss. Each count must be
    // exactly 1 right after its own state, so a trigger fired twice, or earlier by another state,
    // fails here.
    const std::vector<std::pair<State, const char*>> cases = {{State::Intro, "Intro"},      {State::EnterMatch, "PlayMode"},
                                                              {State::Win, "WinMode"},      {State::Loss, "LossMode"},
                                                              {State::BuffImmediate, "BuffImmediate"}};
    for (const auto& [state, trigger] : cases) {
        displayer->TriggerCharacterAnimation(state);
        EXPECT_EQ(animator->TriggerCount(trigger), 1) << trigger;
    }
    EXPECT_EQ(RuvanLobbyAnimationActivator::TriggerName(static_cast<State>(9)), "");
}

TEST_F(LobbyStandTest, TheSameCharacterAgainIsReplacedAndItsNameSetAgain) {
    rt.Step();
    displayer->ShowRuvan(blaze, "", "Blaze", true, SwapAnimationType::None);
    auto* first = displayer->RuvanAnimationActivator();
    EXPECT_EQ(name->GetText(), "");  // one frame later
    rt.Step();
    EXPECT_EQ(name->GetText(), "Blaze");
    EXPECT_EQ(labelAnimator->TriggerCount("ShowRuvanName"), 1);

    displayer->ShowRuvan(blaze, "", "Blaze", true, SwapAnimationType::None);
    // The new model exists as soon as ShowRuvan returns, but the container is counted only after
    // the next step, when the old one must be gone.
    EXPECT_NE(displayer->RuvanAnimationActivator(), first);
    EXPECT_EQ(name->GetText(), "");  // hiding emptied it
    rt.Step();
    EXPECT_EQ(ModelsUnderContainer().size(), 1u);
    EXPECT_EQ(name->GetText(), "Blaze");
    // The count runs on over both shows, so the label has played once for each.
    EXPECT_EQ(labelAnimator->TriggerCount("ShowRuvanName"), 2);
    EXPECT_TRUE(displayer->IsRuvanShown());

    displayer->HideRuvan(SwapAnimationType::None);
    rt.Step();
    EXPECT_TRUE(ModelsUnderContainer().empty());
    EXPECT_FALSE(displayer->IsRuvanShown());
}

TEST_F(LobbyStandTest, ARightSwapPushesTheOldModelOutToTheLeft) {
    rt.Step();
    displayer->ShowRuvan(blaze, "", "Blaze", false, SwapAnimationType::None);
    // A handle and not a raw pointer, because the old model is destroyed during the test and the
    // handle must then read as null.
    Engine::Handle<Engine::GameObject> old(&displayer->RuvanAnimationActivator()->GetGameObject());
    displayer->ShowRuvan(frost, "", "Frost", false, SwapAnimationType::Right);
    Engine::GameObject* next = &displayer->RuvanAnimationActivator()->GetGameObject();
    EXPECT_NEAR(glm::length(next->GetTransform().Position() - right->GetTransform().Position()), 0.0f, 1e-4f);
    ASSERT_NE(old.Get(), nullptr);
    // The old model leaves the container before it slides, so only the new one still belongs to
    // the stand.
    EXPECT_EQ(old.Get()->Parent(), nullptr);
    // 27 frames end at 0.45 s, inside the 0.5 s slide; the 6 frames of the next call reach 0.55 s,
    // past its end.
    Advance(0.45);
    ASSERT_NE(old.Get(), nullptr);
    Advance(0.1);
    EXPECT_EQ(old.Get(), nullptr);  // destroyed when its 0.5 s slide ended
    EXPECT_NEAR(glm::length(next->GetTransform().Position() - container->GetTransform().Position()), 0.0f, 1e-4f);
}

TEST_F(LobbyStandTest, DraggingTurnsAndTappingReportsUnlessBlocked) {
    // Each pass builds its own stand on the shared button. The fixture's stand may hear the same
    // events, but only the new one's clicks and yaw are read.
    for (bool blocked : {false, true}) {
        SCOPED_TRACE(blocked);
        auto* other = Engine::GameObject::Create("Stand2")->AddComponent<LobbyRuvanDisplayer>();
        auto* box = Engine::GameObject::Create("Box", &other->GetGameObject());
        other->_ruvanContainer = Engine::Handle<Engine::GameObject>(box);
        other->_menuCharacterButton = Engine::Handle<UI::MenuCharacterButton>(button);
        other->_isInteractionBlocked = blocked;
        int clicks = 0;
        other->OnRuvanClicked.Add([&] { ++clicks; });
        rt.Step();
        // Puts the yaw at 180 at once, so any turn that follows is measured from there.
        other->FaceCamera(true);
        button->OnCharacterClicked.Invoke();
        button->OnCharacterRotation.Invoke(1.0f);
        EXPECT_EQ(clicks, blocked ? 0 : 1);
        // Compares two truths: the stand has turned by more than a degree exactly when it is not
        // blocked.
        EXPECT_EQ(AngleBetween(other->Yaw(), 180.0f) > 1.0f, !blocked);
        Engine::Destroy(&other->GetGameObject());
        // Lets the destruction take effect before the next pass invokes the button again.
        rt.Step();
    }
}

TEST_F(LobbyStandTest, FacingTheCameraEasesAFifthOfTheWayEachFrame) {
    rt.Step();
    displayer->FaceCamera(true);
    EXPECT_NEAR(AngleBetween(displayer->Yaw(), 180.0f), 0.0f, 1e-3f);
    container->GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    displayer->FaceCamera(false);
    // The call itself already takes the first step: from 90 the gap to 180 is 90, and a fifth of
    // it, 18, would overshoot nothing and leads to 99 only because half of that gap step is not
    // taken twice.
    EXPECT_NEAR(displayer->Yaw(), 99.0f, 1e-3f);
    // The gap shrinks to four fifths with each frame, so a gap of 81 is below one degree after 20
    // more frames, well within these 2 s.
    Advance(2.0);
    EXPECT_LE(AngleBetween(displayer->Yaw(), 180.0f), 1.0f);
    const float settled = displayer->Yaw();
    Advance(0.5);
    // Exact equality shows that the easing has ended and is not still creeping towards 180.
    EXPECT_EQ(displayer->Yaw(), settled);  // stopped within a degree
}

TEST_F(LobbyStandTest, AMaterialAnimationPlaysOnceOverItsDuration) {
    rt.Step();
    displayer->ShowRuvan(blaze, "", "Blaze", false, SwapAnimationType::None);
    auto* activator = displayer->RuvanAnimationActivator();
    auto* renderer = activator->Renderers().at(0);
    // Fetches the materials anew on each call, so it reads what the renderer holds at that moment.
    const auto emission = [&] { return renderer->GetMaterials()[1]->GetFloat("_Emission"); };
    displayer->InitializeMaterialProperty(RuvanMaterialAnimationType::Locked);  // no Locked entry: Default
    EXPECT_FLOAT_EQ(emission(), 5.0f);
    // Sets the curve's start value and also picks the entry to play, since the activation below is
    // given only a duration.
    displayer->InitializeMaterialProperty(RuvanMaterialAnimationType::Upgrade);
    EXPECT_FLOAT_EQ(emission(), 0.0f);
    while (Engine::Time::GameTime() < 10.0 - 1e-9) rt.Step(0.25);
    // Game time is 10 here, so progress has to be measured from the activation and not from zero;
    // the animation runs until 11.
    displayer->ActivateMaterialPropertyAnimation(1.0f);
    rt.Step(0.25);  // the routine's first frame
    float last = emission();
    // These steps reach 10.5, 10.75 and 11.0 s. The emission must climb on each and may pass 1 by
    // no more than rounding.
    for (int i = 0; i < 3; ++i) {
        rt.Step(0.25);
        EXPECT_GT(emission(), last);
        EXPECT_LT(emission(), 1.0f + 1e-6f);
        last = emission();
    }
    rt.Step(0.25);
    rt.Step(0.25);  // the first frame after 11
    EXPECT_FLOAT_EQ(emission(), 1.0f);
    EXPECT_EQ(renderer->GetMaterials()[0]->GetColor("_Color"), glm::vec4(1, 1, 1, 1));
}

TEST(RuvanLobbyAnimationActivator, WithoutItsRenderersParentItLogsOnceAndChangesNothing) {
    Engine::Testing::TestRuntime rt;
    Engine::ScopedLogCapture log;
    auto* root = Engine::GameObject::Create("Lobby");
    auto* activator = root->AddComponent<RuvanLobbyAnimationActivator>();
    RuvanMaterialAnimationParameters p;
    p.EmissionCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
    activator->_ruvanMaterialAnimationData._ruvanMaterialAnimationParameters = {p};
    rt.Step();
    activator->InitializeMaterialProperty(RuvanMaterialAnimationType::Reveal);
    // The message is counted over the first frame and the explicit call together, so logging it in
    // both would fail.
    EXPECT_EQ(log.Sink().CountContaining("_ruvanRenderersPerent is null on object: Lobby"), 1u);
    EXPECT_TRUE(activator->Renderers().empty());
}

}  // namespace
}  // namespace Ruvo::Account
