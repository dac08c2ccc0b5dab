/*
 * Exercises the ready-made tweens for moving, rotating, scaling and shaking a transform. The
 * fixture makes a parent and a child, the tests start tweens on the child's transform, and
 * stepping the runtime writes the results that are then read back. Rotations are mostly checked
 * through the forward vector, which avoids comparing Euler angles that can describe one
 * orientation in several ways. The last tests settle which object owns such a tween and what
 * happens when that object is destroyed.
 */
#include "engine/tween/TransformTweens.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Object.h"
#include "engine/tween/Sequence.h"
#include "tests/support/TestRuntime.h"

using namespace Engine;

namespace {

constexpr double kFrame = 0.25;

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Members are initialised in declaration order: the runtime must exist before the objects, and the
// parent before its child.
class TransformTweensTest : public ::testing::Test {
protected:
    Testing::TestRuntime rt;
    GameObject* parent = GameObject::Create("parent");
    GameObject* go = GameObject::Create("child", parent);
    Transform& t = go->GetTransform();
    void Step(int frames = 1) { rt.StepFrames(frames, kFrame); }
};

}  // namespace

TEST_F(TransformTweensTest, MovesScalesAndPerAxisMoves) {
    parent->GetTransform().SetLocalPosition(glm::vec3(10, 0, 0));
    // The target is a world position. With the parent at x = 10 the child goes from 10 to 14, so
    // halfway it is at 12 in the world and 2 locally.
    TransformTweens::Move(t, glm::vec3(14, 0, 0), 1.0f).SetEase(Ease::Linear);
    Step(2);
    ExpectNear(t.Position(), glm::vec3(12, 0, 0));
    ExpectNear(t.LocalPosition(), glm::vec3(2, 0, 0));

    // The move has half a second left and would overwrite the local position set next.
    Tween::KillTweensOf(t);
    t.SetLocalPosition(glm::vec3(1, 2, 3));
    // The Y and Z tweens run together, so each may write its own axis only. After one of two
    // frames y is 1, z is 1.5 and x keeps its 1.
    TransformTweens::LocalMoveZ(t, 0.0f, 0.5f).SetEase(Ease::Linear);
    TransformTweens::LocalMoveY(t, 0.0f, 0.5f).SetEase(Ease::Linear);
    TransformTweens::Scale(t, 0.7f, 0.5f).SetEase(Ease::Linear);
    Step();
    ExpectNear(t.LocalPosition(), glm::vec3(1, 1, 1.5f));
    ExpectNear(t.LocalScale(), glm::vec3(0.85f));
    Step();
    ExpectNear(t.LocalPosition(), glm::vec3(1, 0, 0));
    ExpectNear(t.LocalScale(), glm::vec3(0.7f));
}

TEST_F(TransformTweensTest, RotationModes) {
    // Fast: the short way from 0 to 270 degrees of yaw is -90.
    TransformTweens::LocalRotate(t, glm::vec3(0, 270, 0), 1.0f).SetEase(Ease::Linear);
    // Halfway along the short way is 45 degrees; the long way would be at 135. The end orientation
    // is the same for both, so only this midpoint tells them apart.
    Step(2);
    EXPECT_NEAR(glm::degrees(glm::angle(t.LocalRotation())), 45.0f, 1e-2f);
    Step(2);
    ExpectNear(t.Forward(), glm::vec3(-1, 0, 0));
    // Beyond 360: Euler angles as numbers.
    t.SetLocalEulerAngles(glm::vec3(0));
    TransformTweens::LocalRotate(t, glm::vec3(0, 360, 0), 1.0f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    // Half of 360 is a yaw of 180, facing backwards. A shortest-way rotation would see equal start
    // and end orientations and not turn at all.
    Step(2);
    ExpectNear(t.Forward(), glm::vec3(0, 0, -1));
    Step(2);
    ExpectNear(t.Forward(), glm::vec3(0, 0, 1));
}

TEST_F(TransformTweensTest, IncrementalLocalAxisAddKeepsTurning) {
    // 90 degrees a second about the local up axis, for ever, from a quarter turn.
    t.SetLocalEulerAngles(glm::vec3(0, 90, 0));
    Tween spin = TransformTweens::LocalRotate(t, glm::vec3(0, 90, 0), 1.0f, RotateMode::LocalAxisAdd)
                     .SetEase(Ease::Linear)
                     .SetLoops(-1, LoopType::Incremental);
    // Each loop starts from the angle the last one reached: 90 to 180 in the first second, 270
    // after the second.
    Step(4);
    ExpectNear(t.Forward(), glm::vec3(0, 0, -1));
    Step(4);
    ExpectNear(t.Forward(), glm::vec3(-1, 0, 0));
    Step(2);
    // Half a loop further is 315 degrees, so forward is (sin 315, 0, cos 315), or about (-0.707,
    // 0, 0.707).
    const glm::vec3 f = t.Forward();
    EXPECT_NEAR(f.x, -std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(f.z, std::sqrt(0.5f), 1e-4f);
    EXPECT_TRUE(spin.IsPlaying());
}

TEST_F(TransformTweensTest, ShakeStaysWithinStrengthOnFreeAxesAndEndsAtTheStart) {
    const glm::vec3 origin(3, 4, 5);
    t.SetLocalPosition(origin);
    bool moved = false;
    Tween shake = TransformTweens::ShakeLocalPosition(t, 1.0f, glm::vec3(0.5f, 0.0f, 0.5f), 10);
    // Twenty steps of 0.05 s cover the whole 1 s shake, so the checks after the loop see it
    // finished.
    for (int i = 0; i < 20; ++i) {
        rt.Step(0.05);
        const glm::vec3 offset = t.LocalPosition() - origin;
        EXPECT_EQ(offset.y, 0.0f) << "an axis of strength 0 never moves";
        EXPECT_LE(std::abs(offset.x), 0.5f + 1e-5f);
        EXPECT_LE(std::abs(offset.z), 0.5f + 1e-5f);
        // Without this, a shake that did nothing would pass all the bounds checks.
        if (glm::length(offset) > 0.05f) moved = true;
    }
    EXPECT_TRUE(moved);
    ExpectNear(t.LocalPosition(), origin, 1e-6f);
    EXPECT_FALSE(shake.IsActive());
}

TEST_F(TransformTweensTest, ShakeCompletedAtOnceBeforeANewOne) {
    t.SetLocalPosition(glm::vec3(1, 0, 0));
    TransformTweens::ShakeLocalPosition(t, 2.0f, glm::vec3(1, 0, 1), 20);
    Step();
    // Completing puts the position back at the start of the shake. A new shake begun afterwards
    // then starts from the resting place, not from a displaced one.
    EXPECT_EQ(Tween::CompleteTweensOf(t), 1);
    ExpectNear(t.LocalPosition(), glm::vec3(1, 0, 0), 1e-6f);
}

TEST_F(TransformTweensTest, TransformTweensAreTheTransformsNotTheGameObjects) {
    float alpha = 1.0f;
    Tween fade = Tween::Value(1.0f, 0.0f, 1.0f, [&](float a) { alpha = a; }).SetTarget(go);
    Tween scale = TransformTweens::Scale(t, 2.0f, 1.0f);
    // The count of 1 shows that the fade, whose target is the game object, does not match its
    // transform.
    EXPECT_EQ(Tween::KillTweensOf(t), 1);
    EXPECT_FALSE(scale.IsActive());
    EXPECT_TRUE(fade.IsActive());
    EXPECT_EQ(scale.TargetId(), nullptr);
    EXPECT_EQ(fade.TargetId(), go);
}

TEST_F(TransformTweensTest, DestroyingTheObjectStopsItsTransformTweens) {
    Sequence s = Sequence::Create();
    s.Append(TransformTweens::Scale(t, 0.0f, 1.0f));
    Tween move = TransformTweens::LocalMove(t, glm::vec3(5), 1.0f);
    // Both tweens must have started, so that they hold live references to the transform when it is
    // destroyed.
    Step();
    Destroy(parent);  // the child goes with it
    Step(5);          // would crash (use after free) if anything still wrote to the transform
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(s.IsActive()) << "the sequence completes; its nested tween was skipped";
}
