// The character model: visibility and fading, the burst's upper-body turn, the weapon in the
// hand and the hit flash.
#include "meta/account/CharacterModel.h"

#include <gtest/gtest.h>

#include "engine/render/Renderer.h"
#include "tests/support/TestRuntime.h"

namespace Ruvo::Account {
namespace {

using V = CharacterVisibilityType;

// Builds a small character by hand: a body with hand and torso under the model's root, plus a
// separate weapon that carries its own muzzle flash. The tests drive the model through its public
// calls, step the runtime to let time pass, and read the results from the renderers, the animator
// and the helper.
class CharacterModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = Engine::GameObject::Create("Model");
        auto* body = Engine::GameObject::Create("Body", root);
        bodyRenderer = body->AddComponent<Engine::SkinnedMeshRenderer>();
        hand = Engine::GameObject::Create("Hand", body);
        container = Engine::GameObject::Create("MuzzleFlashContainer", root);
        torso = Engine::GameObject::Create("Torso", body);
        model = root->AddComponent<CharacterModel>();
        animator = root->AddComponent<Engine::Animator>();
        helper = root->AddComponent<Match::AnimatorHelper>();
        helper->_animator = animator;
        helper->_torsoBoneTransform = torso;
        // No asset fills these references here, so they are set directly, before the first step
        // runs the components.
        model->_modelTransform = Engine::Handle<Engine::GameObject>(body);
        model->_animator = Engine::Handle<Engine::Animator>(animator);
        model->_weaponJoint = Engine::Handle<Engine::GameObject>(hand);
        model->_muzzleFlashContainer = Engine::Handle<Engine::GameObject>(container);
        model->_animatorHelper = Engine::Handle<Match::AnimatorHelper>(helper);
        weapon = Engine::GameObject::Create("Weapon");
        weaponRenderer = weapon->AddComponent<Engine::MeshRenderer>();
        flash = Engine::GameObject::Create("Flash", weapon);
        auto* weaponModel = weapon->AddComponent<Match::WeaponModel>();
        weaponModel->_muzzleFlashSceneObject = flash;
        // The step comes before the weapon is handed over, so the model starts with the body's
        // renderer alone and has to take in the weapon's renderer when InstantiateWeaponModel is
        // called.
        rt.Step();
        model->InstantiateWeaponModel(*weapon);
    }
    // Steps whole frames until the time is covered. The 1e-9 keeps rounding in the running sum
    // from adding a frame: 0.2 s at 1/60 s is 12 steps, not 13.
    void Advance(double seconds, double dt = 1.0 / 60.0) {
        for (double t = 0; t < seconds - 1e-9; t += dt) rt.Step(dt);
    }
    // Reads a float from the body's property block, where the model writes its per-renderer
    // values. Despite the name it serves the flash strength as well as the two alphas.
    float Alpha(const char* property) const {
        Engine::MaterialPropertyBlock block;
        bodyRenderer->GetPropertyBlock(block);
        return block.GetFloat(property);
    }

    Engine::Testing::TestRuntime rt;
    Engine::GameObject *root, *hand, *container, *torso, *weapon, *flash;
    Engine::Renderer *bodyRenderer, *weaponRenderer;
    CharacterModel* model;
    Engine::Animator* animator;
    Match::AnimatorHelper* helper;
};

TEST_F(CharacterModelTest, TheWeaponGoesInTheHandAndItsFlashInTheContainer) {
    EXPECT_EQ(weapon->Parent(), hand);
    // The flash was created under the weapon, so being under the container shows that it was moved
    // out and then placed at the fixed local point.
    EXPECT_EQ(flash->Parent(), container);
    EXPECT_EQ(flash->GetTransform().LocalPosition(), CharacterModel::MUZZLE_FLASH_LOCAL_SPAWN_POINT);
    EXPECT_EQ(model->CachedRenderers().size(), 2u);  // the body's and the weapon's
    EXPECT_EQ(model->MuzzleFlash(), flash);
    EXPECT_EQ(animator->GetFloat("Speed"), 0.0f);
}

TEST_F(CharacterModelTest, VisibilityFadesAndSwitchesTheRenderers) {
    // A new model: its renderers are on, and the first request for hidden still hides them.
    EXPECT_TRUE(model->RenderersOn());
    model->SetVisibility(V::CompletelyHidden);
    EXPECT_FALSE(bodyRenderer->Enabled());
    EXPECT_FALSE(weaponRenderer->Enabled());

    model->SetVisibility(V::CompletelyVisible);
    EXPECT_TRUE(bodyRenderer->Enabled());
    // Both alphas drop by 2 per second from 1, so they finish at different times: the outline
    // reaches 0.6 after 0.2 s, when the model's alpha is still above its goal of 0.5, which it
    // reaches at 0.25 s.
    model->SetVisibility(V::TransparentWithOutline);
    Advance(0.2);
    EXPECT_NEAR(model->CurrentOutlineAlpha(), 0.6f, 1e-4f);  // 0.4 down in 0.2 s
    EXPECT_GT(model->CurrentModelAlpha(), 0.5f);
    Advance(0.05);
    EXPECT_NEAR(model->CurrentModelAlpha(), 0.5f, 1e-4f);  // 0.5 down in 0.25 s
    EXPECT_NEAR(Alpha(CharacterModel::ALPHA_PROPERTY), 0.5f, 1e-4f);
    EXPECT_NEAR(Alpha(CharacterModel::OUTLINE_ALPHA_PROPERTY), 0.6f, 1e-4f);
    EXPECT_TRUE(bodyRenderer->Enabled());

    model->SetVisibility(V::CompletelyVisible);
    // Long enough for the larger climb, from 0.5 back to 1, to finish; both alphas must end at 1
    // and not overshoot.
    Advance(0.3);
    EXPECT_FLOAT_EQ(model->CurrentModelAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(model->CurrentOutlineAlpha(), 1.0f);

    // Transparent without outline really switches them off; hidden then keeps them off.
    model->SetVisibility(V::TransparentWithoutOutline);
    // No time is advanced before this check: the renderers go off within the call, not at the end
    // of a fade. The alpha check below finds the value still at 1.
    EXPECT_FALSE(bodyRenderer->Enabled());
    model->SetVisibility(V::CompletelyHidden);
    EXPECT_FALSE(bodyRenderer->Enabled());
    EXPECT_FLOAT_EQ(Alpha(CharacterModel::ALPHA_PROPERTY), 1.0f);
    model->SetVisibility(V::CompletelyVisible);
    EXPECT_TRUE(bodyRenderer->Enabled());
}

TEST_F(CharacterModelTest, AskingForTheCurrentTypeAgainChangesNothing) {
    model->SetVisibility(V::CompletelyVisible);
    bodyRenderer->SetEnabled(false);  // switched by someone else: the model keeps its own state
    // The model compares the request with its own current type and stops there. Had it applied the
    // type again, the renderer switched off above would be back on.
    model->SetVisibility(V::CompletelyVisible);
    EXPECT_FALSE(bodyRenderer->Enabled());
    EXPECT_EQ(model->CurrentVisibilityType(), V::CompletelyVisible);
}

TEST_F(CharacterModelTest, ABurstStaysTurnedForItsDurationThenTurnsBack) {
    // With the third argument false the "Shoot" trigger fires; the second call below passes true
    // and fires "SuperShot" instead. The first two arguments are the aim angle in degrees and the
    // seconds the torso stays turned.
    model->ActivateShootingAnimation(40.0f, 0.8f, false, true);
    EXPECT_EQ(animator->TriggerCount("Shoot"), 1);
    EXPECT_TRUE(flash->ActiveSelf());
    Advance(1.0 / 60.0);
    EXPECT_TRUE(helper->HasTorsoTarget());
    // With the frame above this makes about 0.717 s, still inside the 0.8 s hold, so the torso
    // must keep its target.
    Advance(0.7);
    EXPECT_TRUE(helper->HasTorsoTarget());
    EXPECT_GT(helper->CurrentLocalRotationY(), 25.0f);  // still turned towards the aim
    // Now at about 0.867 s, just past the hold. The further 1.1 s give the turn back time to end,
    // after which the target is gone, the angle is about 0 and no weight tween is left running.
    Advance(0.15);  // past 0.8 s: the turn back begins
    Advance(1.1);
    EXPECT_FALSE(helper->HasTorsoTarget());
    EXPECT_NEAR(helper->CurrentLocalRotationY(), 0.0f, 1e-3f);
    EXPECT_FALSE(helper->IsWeightTweening());

    model->ActivateShootingAnimation(-20.0f, 0.0f, true, false);
    EXPECT_EQ(animator->TriggerCount("SuperShot"), 1);
}

TEST_F(CharacterModelTest, AHitFlashesRedAndFades) {
    model->HitEffect();
    // Read without a step in between: the flash is at full strength as soon as HitEffect returns,
    // and only its fade needs time.
    EXPECT_FLOAT_EQ(Alpha(CharacterModel::FLASH_PROPERTY), 1.0f);
    Engine::MaterialPropertyBlock block;
    bodyRenderer->GetPropertyBlock(block);
    EXPECT_EQ(block.GetColor(CharacterModel::FLASH_COLOR_PROPERTY), glm::vec4(1, 0, 0, 1));
    Advance(2.0);
    EXPECT_FLOAT_EQ(Alpha(CharacterModel::FLASH_PROPERTY), 0.0f);
}

// A character whose look has no weapon model: its own renderers still flash and hide.
TEST(CharacterModelWithoutWeapon, FlashesAndHidesItsOwnRenderers) {
    Engine::Testing::TestRuntime rt;
    auto* root = Engine::GameObject::Create("Model");
    auto* body = Engine::GameObject::Create("Body", root)->AddComponent<Engine::MeshRenderer>();
    // None of the model's references are set here, neither animator nor weapon joint, so finding
    // renderers, flashing and hiding must work without them.
    auto* model = root->AddComponent<CharacterModel>();
    rt.Step();
    ASSERT_EQ(model->CachedRenderers().size(), 1u);
    model->HitEffect();
    Engine::MaterialPropertyBlock block;
    body->GetPropertyBlock(block);
    EXPECT_FLOAT_EQ(block.GetFloat(CharacterModel::FLASH_PROPERTY), 1.0f);
    model->SetVisibility(V::CompletelyHidden);
    EXPECT_FALSE(body->Enabled());
}

}  // namespace
}  // namespace Ruvo::Account
