// The template helpers: tween builders, the effect-duration controller and the particle helper.
#include <gtest/gtest.h>

#include "engine/tween/Tween.h"
#include "match/client/effects/EffectDurationController.h"
#include "match/client/effects/ParticleSystemHelper.h"
#include "match/client/effects/TweenBuilder.h"
#include "tests/support/TestRuntime.h"

namespace Ruvo::Effects::Testing {
namespace {

class EffectHelpersTest : public ::testing::Test {
protected:
    // A template object built inactive, its values set, then woken.
    template <class T, class F>
    T* Build(F&& configure) {
        Engine::GameObject* root = Engine::GameObject::Create("Effect");
        root->SetActive(false);
        // Set before configure runs, because the callers' lambdas put this transform into the
        // component's lists. Each call replaces it, so part belongs to the object built last.
        part = &Engine::GameObject::Create("Part", root)->GetTransform();
        T* component = root->AddComponent<T>();
        configure(*component);
        root->SetActive(true);
        return component;
    }
    // One scale tween from the initial 1 up to 2, so a local scale of 1 means never played and 2
    // means finished.
    TweenBuilder::TweenData PopIn(float duration) {
        TweenBuilder::TweenData data;
        data.Transforms = {part};
        data.TweenDuration = duration;
        data.ShouldScale = true;
        data.TargetScale = 2.0f;
        return data;
    }

    Engine::Testing::TestRuntime rt;
    Engine::Transform* part = nullptr;
};

TEST_F(EffectHelpersTest, ATweenBuilderBuildsOnCreationOnlyWhenItWillPlay) {
    struct Case {
        bool playOnStart, playOnEnable;
        bool builds;
    };
    // Building on awake is requested in all three cases; the first shows that the request alone is
    // not enough without one of the play flags.
    for (const Case c : {Case{false, false, false}, Case{true, false, true}, Case{false, true, true}}) {
        SCOPED_TRACE(testing::Message() << c.playOnStart << c.playOnEnable);
        auto* builder = Build<TweenBuilder>([&](TweenBuilder& b) {
            b._tweenDatas = {PopIn(0.5f)};
            b._isBuildTweensOnAwake = true;
            b._playOnStart = c.playOnStart;
            b._playOnEnable = c.playOnEnable;
        });
        EXPECT_EQ(builder->_tweenDatas[0].Sequence.IsActive(), c.builds);
        // Forty frames of 0.025 s make 1 s, twice the length of the tween.
        rt.StepFrames(40, 0.025);
        EXPECT_FLOAT_EQ(part->LocalScale().x, c.builds ? 2.0f : 1.0f);
    }
}

TEST_F(EffectHelpersTest, SetDurationStretchesParticlesAndTweens) {
    auto* controller = Build<EffectDurationController>([](EffectDurationController&) {});
    auto* emitting = controller->GetGameObject().AddComponent<Engine::ParticleSystem>();
    // The longest lifetime counts: for a total of 2 s, a particle living up to 1 s may be emitted
    // until 1 s at the latest, so the duration becomes 2 - 1 = 1.
    emitting->SetStartLifetime(0.5f, 1.0f);
    auto* lasting = controller->GetGameObject().AddComponent<Engine::ParticleSystem>();
    auto* builder = part->Owner().AddComponent<TweenBuilder>();
    builder->_tweenDatas = {PopIn(0.25f)};
    // The empty entry checks that a gap in the list is passed over.
    controller->_particleSystemsToSetDuration = {emitting, nullptr};
    controller->_particleSystemsToSetLifeTime = {lasting};
    controller->_tweenBuilders = {builder};

    controller->SetDuration(2.0f);
    EXPECT_FLOAT_EQ(emitting->Duration(), 1.0f) << "its last particles die at 2 s";
    EXPECT_FLOAT_EQ(lasting->StartLifetimeMin(), 2.0f);
    EXPECT_FLOAT_EQ(lasting->StartLifetimeMax(), 2.0f);
    // Played by hand, since neither play flag is set on this builder.
    builder->_tweenDatas[0].Sequence.Play();
    rt.StepFrames(60, 0.025);  // 1.5 s
    EXPECT_LT(part->LocalScale().x, 2.0f) << "the pop-in now lasts 2 s";
    // Adds 0.75 s to the 1.5 s, so the clock stands at 2.25 s, past the new end. With its own 0.25
    // s the tween would have been finished long before the check in between.
    rt.StepFrames(30, 0.025);
    EXPECT_FLOAT_EQ(part->LocalScale().x, 2.0f);
}

TEST_F(EffectHelpersTest, TheParticleHelperSeedsItsSystemsAlikeAndArrangesOnce) {
    Engine::ParticleSystem* a = nullptr;
    Engine::ParticleSystem* b = nullptr;
    auto* helper = Build<ParticleSystemHelper>([&](ParticleSystemHelper& h) {
        a = h.GetGameObject().AddComponent<Engine::ParticleSystem>();
        b = part->Owner().AddComponent<Engine::ParticleSystem>();
        h._generateRandomSeed = true;
        h._particleSystemsToSeed = {a, nullptr, b};
        h._arrange = true;
        h._transformsToArrange = {part};
        h._arrangementPositions = {{0.0f, 0.0f, 3.0f}};
        // This does not act as units per second: the 3 units are covered within the 0.75 s stepped
        // below, where 0.5 per second would reach only 0.375.
        h._arrangeSpeed = 0.5f;
        h._randomizeLocalYRotation = true;
        h._transformsToRandomRotate = {part};
    });
    EXPECT_EQ(a->RandomSeed(), helper->LastSeed());
    EXPECT_EQ(b->RandomSeed(), helper->LastSeed());
    EXPECT_TRUE(a->IsPlaying());
    // The helper clears its own flag after drawing, so enabling the object again does not turn the
    // part a second time.
    EXPECT_FALSE(helper->_randomizeLocalYRotation) << "the yaw is drawn once per object";
    rt.StepFrames(30, 0.025);
    EXPECT_EQ(part->LocalPosition(), glm::vec3(0.0f, 0.0f, 3.0f));
}

TEST_F(EffectHelpersTest, LoopRotationPausesWhileDisabled) {
    auto* helper = Build<ParticleSystemHelper>([&](ParticleSystemHelper& h) {
        h._playOnEnable = true;
        h._loopRotation = true;
        h._transformsToLoopRotate = {part};
        h._rotationSpeed = {0.0f, 90.0f, 0.0f};
    });
    // Half a second at 90 degrees per second, roughly an eighth of a turn, which keeps the
    // rotation clearly apart from the identity.
    rt.StepFrames(10, 0.05);
    const glm::quat turned = part->LocalRotation();
    EXPECT_NE(turned, glm::quat(1, 0, 0, 0));
    helper->GetGameObject().SetActive(false);
    rt.StepFrames(10, 0.05);
    helper->GetGameObject().SetActive(true);
    // Compared before any further frame: enabling must neither reset the rotation nor make up for
    // the time spent disabled.
    EXPECT_EQ(part->LocalRotation(), turned);
    rt.StepFrames(2, 0.05);
    EXPECT_NE(part->LocalRotation(), turned);
}

}  // namespace
}  // namespace Ruvo::Effects::Testing
