#include "match/players/PlayerAnimator.h"

#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "match/core/MatchService.h"
#include "match/players/AnimatorHelper.h"
#include "match/players/PlayerAnimationStateMachine.h"
#include "tests/support/TestRuntime.h"

namespace Ruvo::Match {
namespace {

using V = CharacterVisibilityType;

TEST(PlayerVisibility, RulesInTheirOrder) {
    struct Case {
        const char* name;
        PlayerAnimator::VisibilityInputs in;
        V expected;
    };
    const Case cases[] = {
        {"hidden after death, even friendly and visible", {true, true, false, false, true}, V::CompletelyHidden},
        {"visible enemy in grass", {false, true, false, true, false}, V::CompletelyVisible},
        {"out of grass", {false, false, false, false, false}, V::CompletelyVisible},
        {"local player in grass", {false, true, true, true, true}, V::TransparentWithOutline},
        {"hidden enemy in grass out of reach", {false, false, false, true, false}, V::TransparentWithoutOutline},
    };
    for (const auto& c : cases) EXPECT_EQ(PlayerAnimator::ChooseVisibility(c.in), c.expected) << c.name;
}

TEST(PlayerVisibility, WhoTheLocalClientSeesAnyway) {
    struct Case {
        bool friendly, inGrass, localAlive;
        float distance;
        bool followed, expected;
    };
    for (const Case& c : {Case{true, false, false, 50, false, true}, Case{false, true, true, 2, false, true},
                          Case{false, true, true, 5, false, false}, Case{false, true, false, 2, false, false},
                          Case{false, false, true, 50, true, true}}) {
        EXPECT_EQ(PlayerAnimator::LocalClientSeesAnyway(c.friendly, c.inGrass, c.localAlive, c.distance, 4.0f, c.followed),
                  c.expected);
    }
}

class CountingModel : public ICharacterModel {
public:
    int hits = 0;
    bool visible = true;
    void SetSpeed(float) override {}
    void SetVisibility(CharacterVisibilityType) override {}
    bool IsCharacterVisible() const override { return visible; }
    void HitEffect() override { ++hits; }
    void InstantiateWeaponModel(const std::string&) override {}
    void ActivateShootingAnimation(float, float, bool, bool) override {}
    void ActivateReloadAnimation() override {}
};

TEST(PlayerAnimatorHp, OnlyADropInViewFlashesButHpIsAlwaysRemembered) {
    Engine::Testing::TestRuntime rt;
    MatchService::ResetForTesting();
    MatchService::SetEnvironment(MatchEnvironment::ClientOnly);
    auto* animator = Engine::GameObject::Create("player")->AddComponent<PlayerAnimator>();
    CountingModel model;
    animator->SetCharacterModel(&model);
    animator->HpChanged(1000, true);
    animator->HpChanged(700, true);
    EXPECT_EQ(model.hits, 1);
    EXPECT_EQ(animator->LastDamageText(), 300);
    animator->HpChanged(900, true);  // a heal
    animator->HpChanged(800, false);  // out of view
    EXPECT_EQ(model.hits, 1);
    EXPECT_EQ(animator->LastHp(), 800);
    MatchService::ResetForTesting();
}

TEST(AnimatorHelperStates, AbilityEndComesFromStateExitOrTheAnimationEvent) {
    Engine::Testing::TestRuntime rt;
    auto controller = std::make_shared<Engine::AnimatorController>();
    auto& layer = controller->AddLayer("Base");
    layer.AddState("Idle", 1.0f, true);
    layer.AddState("Ability", 0.5f, false).AddBehaviour<PlayerAnimationStateMachine>();
    for (const bool withBehaviour : {true, false}) {
        auto* object = Engine::GameObject::Create("model");
        object->SetActive(false);
        auto* animator = object->AddComponent<Engine::Animator>();
        if (withBehaviour) animator->SetController(controller);
        auto* helper = object->AddComponent<AnimatorHelper>();
        helper->_animator = animator;
        object->SetActive(true);
        int completes = 0;
        helper->OnAbilityAnimationComplete.Add([&] { ++completes; });
        rt.Step();
        if (withBehaviour) {
            animator->Play("Ability");
            animator->Play("Idle");
            EXPECT_EQ(completes, 1);
        }
        Engine::AnimationEvent event;
        event.functionName = AnimatorHelper::AbilityCompleteEventName;
        helper->OnAnimationEvent(*animator, event);
        EXPECT_EQ(completes, withBehaviour ? 2 : 1);
        Engine::DestroyImmediate(object);
    }
}

}  // namespace
}  // namespace Ruvo::Match
