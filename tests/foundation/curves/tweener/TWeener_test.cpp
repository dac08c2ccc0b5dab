/*
 * Runs tween components on a manually stepped clock and checks both the value they write to the
 * transform and the state of the promise that Play returns. Play writes the start value at once,
 * later frames advance it, and the promise resolves after the run ends or is rejected when the run
 * is stopped or replaced. Further tests cover loop modes, relative and curve-driven values, path
 * and rotation tweens, and the target functions that read and write a transform.
 */
#include "foundation/curves/tweener/TWeener.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Object.h"
#include "foundation/curves/tweener/QuaternionTween.h"
#include "foundation/curves/tweener/TransformTarget.h"
#include "foundation/curves/tweener/TraverseTween.h"
#include "foundation/curves/tweener/Vector3Tween.h"
#include "tests/support/TestRuntime.h"

using namespace Korvel::TWeener;
using Engine::GameObject;

namespace {

class TWeenerTest : public ::testing::Test {
protected:
    // One frame passes before any tween exists, so the tests do not start on the runtime's first
    // frame.
    void SetUp() override { rt.Step(); }
    // Builds a new object on each call, so movers share no state. Options such as looping must be
    // set on the result before Play.
    Vector3Tween* MoveX(float to = 10.0f) {
        auto* tween = GameObject::Create("Mover")->AddComponent<Vector3Tween>();
        tween->From = glm::vec3(0.0f);
        tween->To = glm::vec3(to, 0, 0);
        tween->Target = Target::LocalPosition;
        return tween;
    }
    static float X(const Vector3Tween* t) { return t->GetTransform().LocalPosition().x; }

    Engine::Testing::TestRuntime rt;
};

TEST_F(TWeenerTest, ALinearRunReachesItsEndInTheFrameAtTheDurationAndResolvesOneFrameLater) {
    Vector3Tween* tween = MoveX();
    auto promise = tween->Play(2.0f);
    EXPECT_EQ(tween->EasingType, EasingType::Linear);  // None is replaced
    EXPECT_FLOAT_EQ(X(tween), 0.0f);
    EXPECT_TRUE(tween->IsPlaying());
    rt.Step(1.0);
    EXPECT_FLOAT_EQ(X(tween), 5.0f);
    rt.Step(1.0);
    EXPECT_FLOAT_EQ(X(tween), 10.0f);
    // The end value is already written, but the promise settles only in the next frame, so code
    // waiting on it runs after the final position has been shown.
    EXPECT_TRUE(promise.IsPending());
    rt.Step(0.1);
    EXPECT_TRUE(promise.IsResolved());
    EXPECT_FALSE(tween->IsPlaying());
    EXPECT_FLOAT_EQ(X(tween), 10.0f);
}

TEST_F(TWeenerTest, PlayingAgainRejectsTheRunningRunFirst) {
    Vector3Tween* tween = MoveX();
    auto first = tween->Play(2.0f);
    rt.Step(1.0);
    bool firstRejectedBeforeSecondStarted = false;
    // The handler records where the object stands when it is called. Seeing 5 proves that the
    // rejection runs inside the second Play, before that run writes its start value of 0.
    first.Catch([&](const Engine::Error&) { firstRejectedBeforeSecondStarted = X(tween) == 5.0f; });
    auto second = tween->Play(1.0f);
    EXPECT_TRUE(first.IsRejected());
    EXPECT_TRUE(firstRejectedBeforeSecondStarted);
    EXPECT_FLOAT_EQ(X(tween), 0.0f);  // the new run starts from From
    EXPECT_TRUE(second.IsPending());

    tween->Stop();
    EXPECT_TRUE(second.IsRejected());
    // A frame after Stop must not move the object any more.
    rt.Step(0.5);
    EXPECT_FLOAT_EQ(X(tween), 0.0f);  // the value reached stays
}

TEST_F(TWeenerTest, LoopModesAndReverseShapeTheProgress) {
    struct Case {
        const char* name;
        LoopType loop;
        bool reverse;
        std::vector<float> xAtQuarterSeconds;  // after Play, then every 0.25 s
        bool endsByItself;
    };
    // The duration covers a whole cycle, so the returning modes spend half of it on each leg: with
    // 1 s, x is 10 at 0.5 s and 0 again at 1 s. A plain loop wraps at 1 s, so that sample reads 0
    // and not 10.
    const std::vector<Case> cases = {
        {"reverse", LoopType::None, true, {10, 7.5f, 5, 2.5f, 0, 0}, true},
        {"return once", LoopType::ReturnOnce, false, {0, 5, 10, 5, 0, 0}, true},
        {"loop", LoopType::Loop, false, {0, 2.5f, 5, 7.5f, 0, 2.5f}, false},
        {"return and loop", LoopType::ReturnAndLoop, false, {0, 5, 10, 5, 0, 5}, false},
    };
    for (const Case& c : cases) {
        Vector3Tween* tween = MoveX();
        tween->Loop = c.loop;
        tween->Reverse = c.reverse;
        auto promise = tween->Play(1.0f);
        for (size_t i = 0; i < c.xAtQuarterSeconds.size(); ++i) {
            if (i > 0) rt.Step(0.25);
            EXPECT_NEAR(X(tween), c.xAtQuarterSeconds[i], 1e-4f) << c.name << " at step " << i;
        }
        // The sixth sample is at 1.25 s, one frame past the end, which is when a finite run
        // resolves. Looping runs are still pending and need the Stop below.
        EXPECT_EQ(promise.IsResolved(), c.endsByItself) << c.name;
        tween->Stop();
    }
}

TEST_F(TWeenerTest, ARelativeScaleTweenAddsToTheScaleAtPlayTime) {
    auto* tween = GameObject::Create("Grower")->AddComponent<Vector3Tween>();
    tween->Relative = true;
    tween->Target = Target::LocalScale;
    tween->From = glm::vec3(0.0f);
    tween->To = glm::vec3(1.0f);
    tween->Play(1.0f);
    rt.Step(1.0);
    // The object starts at scale 1 and the tween adds 1 to it, giving 2.
    EXPECT_EQ(tween->GetTransform().LocalScale(), glm::vec3(2.0f));
}

TEST_F(TWeenerTest, EasedValuesOvershootWithoutClamping) {
    Vector3Tween* tween = MoveX();
    tween->UseCurve = true;
    // The curve climbs to 2 over the run, so half-time gives 1 and x = 10, and the end gives 2 and
    // x = 20, twice To.
    tween->Curve = Engine::AnimationCurve::Linear(0, 0, 1, 2);
    tween->Play(1.0f);
    rt.Step(0.5);
    EXPECT_NEAR(X(tween), 10.0f, 1e-4f);
    rt.Step(0.5);
    EXPECT_NEAR(X(tween), 20.0f, 1e-4f);
}

// A path of length 4 along z whose points are easy to predict: t = 0.5 is z = 2.
struct StraightPath : ITraversable {
    float Length() const override { return 4.0f; }
    glm::vec3 GetPoint(float t) const override { return {0, 0, 4.0f * t}; }
    glm::vec3 GetDirection(float) const override { return {0, 0, 1}; }
};

TEST_F(TWeenerTest, ATraverseTweenFollowsItsPathAndDoesNothingWithoutOne) {
    auto* tween = GameObject::Create("Walker")->AddComponent<TraverseTween>();
    tween->GetTransform().SetPosition({7, 7, 7});
    tween->Play(1.0f);
    rt.Step(0.5);
    // Playing without a path is allowed and leaves the position alone.
    EXPECT_EQ(tween->GetTransform().Position(), glm::vec3(7, 7, 7));

    StraightPath path;
    tween->SetTraversable(&path);
    tween->Play(1.0f);
    rt.Step(0.5);
    EXPECT_EQ(tween->GetTransform().Position(), glm::vec3(0, 0, 2));
}

TEST_F(TWeenerTest, AQuaternionTweenClampsAndWritesTheChosenSpace) {
    auto* parent = GameObject::Create("Parent");
    // Turning the parent makes local and world rotation differ, so writing to the wrong space
    // would fail the checks.
    parent->GetTransform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    auto* tween = GameObject::Create("Turner", parent)->AddComponent<QuaternionTween>();
    tween->To = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
    tween->Space = Space::Self;
    tween->UseCurve = true;
    tween->Curve = Engine::AnimationCurve::Linear(0, 0, 1, 3);  // overshoots, clamped to 1
    tween->Play(1.0f);
    // At half-time the curve gives 1.5, which is clamped to 1, so the rotation has already reached
    // To.
    rt.Step(0.5);
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped; 1 means equal.
    EXPECT_NEAR(std::abs(glm::dot(tween->GetTransform().LocalRotation(), tween->To)), 1.0f, 1e-5f);

    tween->Space = Space::World;
    tween->Play(1.0f);
    rt.Step(1.0);
    EXPECT_NEAR(std::abs(glm::dot(tween->GetTransform().Rotation(), tween->To)), 1.0f, 1e-5f);
}

TEST(TransformTarget, ValuesOutsideTheEnumerationFailWithInvalidSpace) {
    // This is a plain TEST without the fixture, so it needs its own runtime to create the object.
    Engine::Testing::TestRuntime rt;
    auto& t = GameObject::Create("T")->GetTransform();
    EXPECT_THROW(
        {
            try {
                WriteTarget(t, static_cast<Target>(9), glm::vec3(0));
            } catch (const std::invalid_argument& e) {
                EXPECT_STREQ(e.what(), "Invalid space");
                // Rethrows after checking the message, so that EXPECT_THROW can still check the
                // type.
                throw;
            }
        },
        std::invalid_argument);
    // Reading is checked with a value below the range, where writing used one above it.
    EXPECT_THROW(ReadTarget(t, static_cast<Target>(-1)), std::invalid_argument);
}

}  // namespace
