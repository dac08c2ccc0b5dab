/*
 * Drives a follow camera through frames of fixed length and checks where its looked position ends
 * up. Initialize has to come before a target is followed, since the camera keeps its offset to the
 * looked position from then on. A new target is approached with one smoothing factor, and once it
 * is reached the other takes over.
 */
#include "match/client/camera/CameraFollow.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "match/client/camera/CameraFollowTargetManager.h"
#include "tests/support/LogLines.h"
#include "tests/support/TestRuntime.h"

namespace Ruvo::Match::Testing {
namespace {

class CameraFollowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::GameObject* object = Engine::GameObject::Create("FollowCamera");
        object->GetTransform().SetPosition({0.0f, 20.0f, -10.0f});
        follow = object->AddComponent<CameraFollow>();
        follow->_cameraMoveToNewTargetSmoothFactor = 2.0f;
        follow->_cameraFollowTargetSmoothFactor = 5.0f;
        target = Engine::GameObject::Create("Target");
    }
    // Declared first, so the runtime exists before SetUp creates objects and outlives the raw
    // pointers below.
    Engine::Testing::TestRuntime rt;
    CameraFollow* follow = nullptr;
    Engine::GameObject* target = nullptr;
};

TEST_F(CameraFollowTest, FollowingBeforeInitializeIsAnError) {
    Engine::ScopedLogCapture logs;
    follow->ActivateTargetFollow(target->GetTransform(), false);
    EXPECT_TRUE(Engine::Testing::HasLine(logs.Sink(), Engine::LogLevel::Error, "must initialized first"));
    // The refused call must also leave no target behind.
    EXPECT_EQ(follow->Target(), nullptr);
    auto* manager = follow->GetGameObject().AddComponent<CameraFollowTargetManager>();
    manager->StopFollowing();
    EXPECT_TRUE(Engine::Testing::HasLine(logs.Sink(), Engine::LogLevel::Error, "must Initialize() manager first"));
}

TEST_F(CameraFollowTest, TheOffsetIsKeptAndTheFactorSettlesOnceTheTargetIsReached) {
    follow->Initialize(glm::vec3(0.0f));
    EXPECT_EQ(follow->LookedPosition(), glm::vec3(0.0f));
    target->GetTransform().SetPosition({10.0f, 0.0f, 0.0f});
    follow->ActivateTargetFollow(target->GetTransform(), false);
    EXPECT_FLOAT_EQ(follow->SmoothFactor(), 2.0f);
    // 0.1 s at factor 2 covers 20 % of the 10 units, so x becomes 2.
    rt.Step(0.1);
    EXPECT_NEAR(follow->LookedPosition().x, 2.0f, 1e-3f);
    // The camera started 20 above the looked point, and following must not eat into that height.
    EXPECT_NEAR(follow->GetTransform().Position().y, 20.0f, 1e-4f);
    rt.StepFrames(300, 0.05);
    EXPECT_FLOAT_EQ(follow->SmoothFactor(), 5.0f);
    {
        Engine::ScopedLogCapture logs;
        follow->Initialize(glm::vec3(1.0f));
        EXPECT_TRUE(Engine::Testing::HasLine(logs.Sink(), Engine::LogLevel::Error, "already initialized"));
    }
}

TEST_F(CameraFollowTest, AnInstantTransitionUsesTheFollowFactorAtOnce) {
    follow->Initialize(glm::vec3(0.0f));
    target->GetTransform().SetPosition({10.0f, 0.0f, 0.0f});
    follow->ActivateTargetFollow(target->GetTransform(), true);
    EXPECT_FLOAT_EQ(follow->SmoothFactor(), 5.0f);
    // Stopped before any frame has run, so the looked position never leaves the origin although
    // the target is at x 10.
    follow->StopFollowing();
    rt.StepFrames(10, 0.05);
    EXPECT_EQ(follow->LookedPosition(), glm::vec3(0.0f));
}

}  // namespace
}  // namespace Ruvo::Match::Testing
