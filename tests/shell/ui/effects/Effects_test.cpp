/*
 * Steps four visual effects through chosen amounts of time and compares positions, alphas and
 * scales with values worked out by hand. The shine, particle and notification effects run on
 * tweens, which is why a step of 0.0 follows their start: it uses up the tween's first update, so
 * the later steps add up to exact times. The parallax layer is checked through the texture offset
 * of its material.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "shell/ui/effects/CanvasParticlesController.h"
#include "shell/ui/effects/NotificationAnimation.h"
#include "shell/ui/effects/ParallaxLayer.h"
#include "shell/ui/effects/ShineTween.h"
#include "tests/support/TestRuntime.h"

using namespace Engine;
using namespace Ruvo::UI;

namespace {

TEST(ShineTween, StripesSweepTwiceThenRestAndIconsPulseFromTheirScale) {
    Testing::TestRuntime rt;
    auto* root = GameObject::Create("Button");
    // Kept inactive until the stripes and icons are listed, because activation records their
    // starting positions and scales.
    root->SetActive(false);
    root->AddComponent<UI::RectTransform>()->SetSizeDelta({300, 100});
    auto* stripe = GameObject::Create("Stripe", root)->AddComponent<UI::RectTransform>();
    stripe->SetAnchors({0, 0.5f}, {0, 0.5f});
    stripe->SetAnchoredPosition({-120, 3});
    auto* icon = GameObject::Create("Icon", root)->AddComponent<UI::Image>();
    icon->GetTransform().SetLocalScale(glm::vec3(2.0f));
    auto* shine = root->AddComponent<ShineTween>();
    shine->_transforms = {stripe};
    shine->_scaleImages = {icon};
    root->SetActive(true);
    ASSERT_EQ(shine->TransformDatas().size(), 1u);
    EXPECT_FLOAT_EQ(shine->TransformDatas()[0].StartPositionX, -120.0f);
    // The end is the start mirrored: a stripe that begins at -120 from the left anchor finishes at
    // +120.
    EXPECT_FLOAT_EQ(shine->TransformDatas()[0].EndPositionX, 120.0f);

    rt.Step(0.0);  // tweens take their first step the frame after creation
    rt.Step(0.3);
    // Half of a 0.6 s sweep: x is midway between -120 and 120, and the anchor has moved along from
    // 0 to 0.5. The y of 3 is left alone.
    EXPECT_NEAR(stripe->AnchoredPosition().x, 0.0f, 1e-3f);
    EXPECT_NEAR(stripe->AnchorMin().x, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(stripe->AnchoredPosition().y, 3.0f);
    EXPECT_LT(icon->GetTransform().LocalScale().x, 2.0f);  // shrinking towards 1.3
    EXPECT_GT(icon->GetTransform().LocalScale().x, 1.3f);
    rt.Step(0.29);
    // At 0.59 s of 0.6 s a linear sweep stands at -120 + 240 * 0.59 / 0.6 = 116.
    EXPECT_NEAR(stripe->AnchoredPosition().x, 116.0f, 0.5f);
    rt.Step(0.02);  // second sweep starts over
    EXPECT_LT(stripe->AnchoredPosition().x, -100.0f);
    EXPECT_NEAR(icon->GetTransform().LocalScale().x, 2.0f, 0.05f);  // snapped back, pulsing again
    // 1.2 s in total, the end of the second sweep. The stripe then has to wait there and not start
    // a third one.
    rt.Step(0.59);
    EXPECT_NEAR(stripe->AnchoredPosition().x, 120.0f, 0.5f);
    rt.Step(0.3);  // resting
    EXPECT_FLOAT_EQ(stripe->AnchoredPosition().x, 120.0f);

    // Counted before 30 s of further cycles. An equal number afterwards shows that the cycles do
    // not pile up new tweens.
    const int tweens = Tween::ActiveCount();
    for (int i = 0; i < 100; ++i) rt.Step(0.3);  // many cycles replay the same loops
    EXPECT_EQ(Tween::ActiveCount(), tweens);

    // Turning the object off has to halt the sweep: the stripe stays where it was for another 0.5
    // s.
    root->SetActive(false);
    const float x = stripe->AnchoredPosition().x;
    rt.StepFrames(10, 0.05);
    EXPECT_FLOAT_EQ(stripe->AnchoredPosition().x, x);
}

TEST(CanvasParticlesController, StopBeforeStartDoesNothingAndParticlesCycle) {
    Testing::TestRuntime rt;
    auto* root = GameObject::Create("Particles");
    auto* group = root->AddComponent<UI::CanvasGroup>();
    auto* particles = root->AddComponent<CanvasParticlesController>();
    particles->_canvasGroup = group;
    for (int i = 0; i < 2; ++i) {
        auto* image = GameObject::Create("P", root)->AddComponent<UI::Image>();
        image->SetAlpha(0.0f);
        particles->images.push_back(image);
    }
    particles->_startScale = {10, 10};
    // A randomness of 0.5 around a scale of 10 allows sizes from 5 to 15, the range checked below.
    particles->_scaleRandomnes = {0.5f, 0.5f};
    rt.Step();
    // Stopping an effect that never started must leave it not running and its group invisible.
    particles->StopEffectSequence();
    EXPECT_FALSE(particles->IsRunning());
    rt.StepFrames(20, 0.02);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);
    const auto size = UI::RectTransform::Of(particles->images[0]->GetGameObject())->SizeDelta();
    EXPECT_GE(size.x, 5.0f);
    EXPECT_LE(size.x, 15.0f);

    particles->StartEffectSequence();
    EXPECT_TRUE(particles->IsRunning());
    rt.Step(0.0);
    rt.Step(0.1);  // particle 0 faded in, particle 1 still waits its 0.25 s
    EXPECT_NEAR(particles->images[0]->Alpha(), 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(particles->images[1]->Alpha(), 0.0f);
    // Halfway through the group's fade, OutQuad gives 1 - (1 - 0.5)^2 = 0.75.
    EXPECT_NEAR(group->Alpha(), 0.75f, 0.01f);  // the default ease, OutQuad
    rt.Step(0.35);  // 0.45 s: particle 0 fading out
    EXPECT_LT(particles->images[0]->Alpha(), 1.0f);
    // Particle 1 began at 0.25 s, so it has had 0.2 s by now and is fully visible while particle 0
    // is already fading.
    EXPECT_NEAR(particles->images[1]->Alpha(), 1.0f, 1e-4f);
    for (int i = 0; i < 60; ++i) rt.Step(0.05);  // cycles go on
    // Stopping fades the group out, so the alpha is read only after 0.4 s of frames.
    particles->StopEffectSequence();
    rt.StepFrames(20, 0.02);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);
    EXPECT_FALSE(particles->IsRunning());
}

TEST(NotificationAnimation, GlidesAndFadesThenGoesAndExitsQuickly) {
    Testing::TestRuntime rt;
    auto* root = GameObject::Create("Notification");
    auto* group = root->AddComponent<UI::CanvasGroup>();
    auto* anim = root->AddComponent<NotificationAnimation>();
    auto* a = GameObject::Create("A");
    auto* b = GameObject::Create("B");
    a->GetTransform().SetPosition({0, 0, 0});
    b->GetTransform().SetPosition({0, 100, 0});
    anim->_transformToMove = root;
    anim->_targetPintA = a;
    anim->_targetPintB = b;
    anim->_canvasGroupToFade = group;
    // A handle can still be asked about the object once it is destroyed, which a plain pointer
    // could not.
    Handle<GameObject> handle = root;

    anim->Animate();
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
    rt.Step(0.0);
    rt.Step(1.0);
    // One second is half of the glide: y is midway between 0 and 100, and the alpha is down to
    // 0.5.
    EXPECT_NEAR(root->GetTransform().Position().y, 50.0f, 0.5f);
    EXPECT_NEAR(group->Alpha(), 0.5f, 0.01f);
    // Leaving early replaces the rest of the glide with a short exit: the object is still there
    // after 0.29 s and gone after 0.31 s, with one more frame for the destruction to take effect.
    anim->AnimateOut();
    rt.Step(0.0);
    rt.Step(0.29);
    EXPECT_FALSE(handle.IsDestroyed());
    rt.Step(0.02);
    rt.Step();
    EXPECT_TRUE(handle.IsDestroyed());
}

TEST(ParallaxLayer, FollowsItsParentScaledByDistance) {
    Testing::TestRuntime rt;
    auto* parent = GameObject::Create("Camera");
    parent->GetTransform().SetPosition({60, 0, 0});
    auto* go = GameObject::Create("Layer");
    auto* renderer = go->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterial(Material::Create("Sky", "Unlit"));
    auto* layer = go->AddComponent<ParallaxLayer>();
    layer->parent = parent;
    layer->movespeed = 2.0f;
    rt.Step(0.5);
    rt.Step(0.5);
    const glm::vec2 offset = renderer->GetMaterial()->GetTextureOffset("_MainTex");
    // Compared with the layer's own moveVector, so the test fixes how the two relate: x lies 2.0
    // below it after these two steps, and y is equal to it.
    EXPECT_NEAR(offset.x, layer->moveVector.x - 2.0f, 1e-5f);
    EXPECT_NEAR(offset.y, layer->moveVector.y, 1e-5f);
    // The parent stands at x 60, so the movement along x has to be positive. Without this check a
    // layer that ignored its parent could still pass.
    EXPECT_GT(layer->moveVector.x, 0.0f);
}

}  // namespace
