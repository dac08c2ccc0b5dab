/*
 * Checks how a player's model is shown: which visibility it gets, when damage makes it flash, when
 * an ability animation counts as finished, and which model and weapon are created for it. The
 * visibility rules are static functions over plain inputs, so those tests need no runtime. The
 * others build real components inside a TestRuntime and use doubles that count or record the calls
 * reaching the model. Where a test sets the match environment, it resets MatchService before and
 * after, because that state is shared by the whole process and would carry over into the next
 * test.
 */
#include "match/players/PlayerAnimator.h"

#include <gtest/gtest.h>

#include "contracts/account/IRuvanSkinsManager.h"
#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "match/core/MatchService.h"
#include "match/core/data/RuvanData.h"
#include "match/players/AnimatorHelper.h"
#include "match/players/PlayerAnimationStateMachine.h"
#include "tests/support/TestRuntime.h"

namespace Ruvo::Match {
namespace {

using V = CharacterVisibilityType;

// The rows pin precedence as well as results. The first flag hides the model whatever the others
// say. Rows two and five differ only in the second flag, which alone turns CompletelyVisible into
// TransparentWithoutOutline for an enemy in grass.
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

// With a reach of 4, an enemy in grass is seen at distance 2 but not at 5, and not at 2 either
// once the local player is dead. Being friendly or followed wins at distance 50, so neither
// depends on the reach.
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

// Counts the flashes and ignores the other calls. Its own visible flag stays true throughout, so
// what holds a flash back in the test is the view argument given to HpChanged.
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
    // A drop from 1000 to 700 in view: one flash, and a damage text of 300, the difference from
    // the remembered hp.
    animator->HpChanged(700, true);
    EXPECT_EQ(model.hits, 1);
    EXPECT_EQ(animator->LastDamageText(), 300);
    animator->HpChanged(900, true);  // a heal
    animator->HpChanged(800, false);  // out of view
    EXPECT_EQ(model.hits, 1);
    // The drop from 900 to 800 made no flash because it was out of view, yet the new hp was
    // stored. If it were not, this would still read 900.
    EXPECT_EQ(animator->LastHp(), 800);
    MatchService::ResetForTesting();
}

// Completion has two sources, and each must work without the other. With the state behaviour,
// leaving Ability reports once and the animation event raises the count to 2. Without a controller
// there is no state to leave, so the event alone gives 1.
TEST(AnimatorHelperStates, AbilityEndComesFromStateExitOrTheAnimationEvent) {
    Engine::Testing::TestRuntime rt;
    auto controller = std::make_shared<Engine::AnimatorController>();
    auto& layer = controller->AddLayer("Base");
    layer.AddState("Idle", 1.0f, true);
    // The behaviour sits on Ability only, so entering or leaving Idle reports nothing by itself.
    layer.AddState("Ability", 0.5f, false).AddBehaviour<PlayerAnimationStateMachine>();
    for (const bool withBehaviour : {true, false}) {
        auto* object = Engine::GameObject::Create("model");
        // Kept inactive while it is put together, so that the helper already has its _animator
        // when the object is switched on.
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
            // Playing Idle makes the animator leave Ability before its 0.5 s clip has run out, so
            // an interrupted ability also counts as complete.
            animator->Play("Idle");
            EXPECT_EQ(completes, 1);
        }
        Engine::AnimationEvent event;
        event.functionName = AnimatorHelper::AbilityCompleteEventName;
        helper->OnAnimationEvent(*animator, event);
        EXPECT_EQ(completes, withBehaviour ? 2 : 1);
        // The handler holds a reference to completes, which ends with this pass of the loop, so
        // the object is destroyed at once rather than left for a later step.
        Engine::DestroyImmediate(object);
    }
}

}  // namespace
}  // namespace Ruvo::Match

namespace Ruvo::Match {
namespace {

// A component as well as a model, so that a template can attach it to the object it builds and the
// animator can find it there.
class LookModel : public Engine::Component, public ICharacterModel {
public:
    // Weapon names in the order they were asked for. An empty list means that no weapon model was
    // requested from this model.
    std::vector<std::string> weapons;
    void SetSpeed(float) override {}
    void SetVisibility(CharacterVisibilityType) override {}
    bool IsCharacterVisible() const override { return true; }
    void HitEffect() override {}
    void InstantiateWeaponModel(const std::string& weapon) override { weapons.push_back(weapon); }
    void ActivateShootingAnimation(float, float, bool, bool) override {}
    void ActivateReloadAnimation() override {}
};

// Gives the same answer for every player and character, ignoring the ids, so each case is
// described by three strings alone.
class OneSkin : public IRuvanSkinsManager {
public:
    std::string skin, model, weapon;
    std::string GetMatchSkinIdByPlayerId(int) const override { return skin; }
    std::string GetRuvanCurrentSkinId(const std::string&) const override { return skin; }
    std::string GetMatchRuvan(const std::string&) const override { return model; }
    std::string GetMatchWeapon(const std::string&) const override { return weapon; }
    std::string GetSound(const std::string&, SoundType) const override { return ""; }
    std::string GetAttackEffect(const std::string&, Alignment, bool) const override { return ""; }
    std::string GetAvatarImage(const std::string&) const override { return ""; }
};

TEST(PlayerAnimatorLook, TheClientWearsTheLooksModelAndWeapon) {
    Engine::Testing::TestRuntime rt;
    for (const char* t : {"own_model", "skin_model"})
        Engine::SceneManager::RegisterTemplate(t, [](Engine::GameObject& o) { o.AddComponent<LookModel>(); });
    // Registered, but adds no component: the object can be made, yet there is no model on it. This
    // is a different failure from missing_model, which has no template at all, and both must leave
    // CharacterModel null.
    Engine::SceneManager::RegisterTemplate("bare_model", [](Engine::GameObject&) {});
    struct Case {
        const char* name;
        MatchEnvironment environment;
        bool skinned;
        std::string characterModel, skinModel, skinWeapon;
        std::string model;  // the template made, "" for none
        std::vector<std::string> weapons;
    };
    // Model and weapon are chosen separately, so the partial skin still brings its weapon to the
    // character's own model. The dedicated server row names two usable models and expects none,
    // which shows that the environment decides before the look does.
    const std::vector<Case> cases = {
        {"no skin: the character's own", MatchEnvironment::ClientOnly, false, "own_model", "", "", "own_model", {}},
        {"a skin's model and weapon", MatchEnvironment::ClientOnly, true, "own_model", "skin_model", "skin_gun", "skin_model",
         {"skin_gun"}},
        {"a partial skin: the character's model, the skin's weapon", MatchEnvironment::ClientOnly, true, "own_model", "",
         "skin_gun", "own_model", {"skin_gun"}},
        {"the dedicated server makes none", MatchEnvironment::AuthorityOnly, true, "own_model", "skin_model", "", "", {}},
        {"an unregistered template", MatchEnvironment::ClientOnly, false, "missing_model", "", "", "", {}},
        {"a template without a model component", MatchEnvironment::ClientOnly, false, "bare_model", "", "", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::ScopedLogCapture log;
        MatchService::ResetForTesting();
        MatchService::SetEnvironment(c.environment);
        OneSkin skins;
        skins.skin = c.skinned ? "s1" : "";
        skins.model = c.skinModel;
        skins.weapon = c.skinWeapon;
        // Install is given the address of a variable local to this pass, so it has to be cleared
        // before the pass ends.
        IRuvanSkinsManager::Install(&skins);
        Data::RuvanData character;
        character.SetCharacterModel(c.characterModel);
        auto* animator = Engine::GameObject::Create("player")->AddComponent<PlayerAnimator>();
        animator->SetWeapon(nullptr, character);
        auto* model = dynamic_cast<LookModel*>(animator->CharacterModel());
        // No model is compared as an empty name, so the cases that expect none are checked here
        // too. The weapon list can only be read when there is a model.
        EXPECT_EQ(model ? model->GetGameObject().Name() : std::string(), c.model);
        if (model) {
            EXPECT_EQ(model->weapons, c.weapons);
        }
        IRuvanSkinsManager::Install(nullptr);
        Engine::Destroy(&animator->GetGameObject());
        // Lets the requested destruction happen before the next case creates its own player.
        rt.Step();
    }
    MatchService::ResetForTesting();
}

}  // namespace
}  // namespace Ruvo::Match
