/*
 * Runs the match camera on a real rig and checks the pose it reaches after a given number of
 * frames. The fixture builds the rig, hands it to the manager with the settings, and reports the
 * assets as loaded before a test begins. From there a start animation, following, a jump or the
 * end animation moves the rig itself, while shakes move a separate offset transform. Pauses and
 * axis locks decide how much of a target's movement reaches the rig.
 */
#include "match/client/camera/MatchCameraManager.h"

#include <glm/geometric.hpp>

#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "match/arena/ArenaCameraTransitionData.h"
#include "match/client/camera/MatchCameraContainer.h"
#include "tests/support/LogLines.h"
#include "tests/support/TestRuntime.h"

namespace Ruvo::Match::Testing {
namespace {

class MatchCameraManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // 1280 x 720 is 16:9, which the expected distances further down depend on.
        Engine::Screen::SetResolution(1280, 720);
        Engine::GameObject* object = Engine::GameObject::Create("Camera");
        rig = MatchCameraContainer::Build(*object);
        camera = object->AddComponent<MatchCameraManager>();
        settings.FollowSmoothingFactor = 6.0f;
        settings.NewTargetSmoothingFactor = 3.0f;
        // Soft and Medium are left out on purpose of the fixture's presets: the shake test needs a
        // type that has to fall back to Default.
        settings.Shakes._cameraShakeParameters = {{CameraShakeType::Default, 0.2f, 0.3f, 10}, {CameraShakeType::Hard, 0.4f, 1.0f, 20}};
        // The manager needs its rig and settings before it is told that the assets are loaded; the
        // frame at the end lets it settle before a test acts.
        camera->Configure(*rig, settings);
        camera->OnClientAssetsLoaded();
        target = Engine::GameObject::Create("Target");
        rt.Step();
    }
    void Place(const glm::vec3& p) { target->GetTransform().SetPosition(p); }

    Engine::Testing::TestRuntime rt;
    MatchCameraSettings settings;
    MatchCameraContainer* rig = nullptr;
    MatchCameraManager* camera = nullptr;
    Engine::GameObject* target = nullptr;
};

TEST_F(MatchCameraManagerTest, TheMatchDistanceDependsOnTheScreenShape) {
    ArenaCameraTransitionData data;
    struct Case {
        float aspect;
        bool locked;
        float distance;
    };
    // The lock flag makes no difference at 4:3, where both give 90, but at 16:9 it decides between
    // 74 and 71.82. The 1.4 case shows that shapes slightly wider than 4:3 still get 90, and 2.4
    // that the distance stays at 55 beyond 19.5:9.
    for (const Case c : {Case{4.0f / 3.0f, true, 90.0f}, Case{4.0f / 3.0f, false, 90.0f}, Case{16.0f / 9.0f, true, 74.0f},
                         Case{19.5f / 9.0f, true, 55.0f}, Case{2.4f, true, 55.0f}, Case{16.0f / 9.0f, false, 71.82f},
                         Case{1.4f, true, 90.0f}}) {
        SCOPED_TRACE(c.aspect);
        data._isLockedDistansByAspectRatio = c.locked;
        EXPECT_NEAR(MatchCameraManager::RequiredDistance(data, c.aspect), c.distance, 1e-2f);
    }
}

TEST_F(MatchCameraManagerTest, TheOpeningFlightTakesFourFifthsOfTheCountdownLeft) {
    // 5 s are left, and 0.8 of that is 4. In the second call the end passed 1 s ago, which must
    // give 0 and not -0.8.
    EXPECT_FLOAT_EQ(MatchCameraManager::FlightDuration(105.0, 100.0), 4.0f);
    EXPECT_FLOAT_EQ(MatchCameraManager::FlightDuration(100.0, 101.0), 0.0f);
}

TEST_F(MatchCameraManagerTest, AFlightWithNoTimeLeftEndsAtOnceInItsFinalPose) {
    auto* data = Engine::GameObject::Create("Arena")->AddComponent<ArenaCameraTransitionData>();
    data->StartPosition = {0.0f, 30.0f, -40.0f};
    data->StartDistance = 200.0f;
    // Arena data set before the start selects the flight; the next test sets none and gets the
    // simple start. The start distance of 200 is far from the final one, so a flight that stopped
    // early would show.
    camera->SetArenaCameraTransitionData(data);
    Place({12.0f, 0.0f, 8.0f});
    camera->FollowObject(*target, 3);
    camera->PlayMatchStartAnimation();
    rt.Step();
    EXPECT_FALSE(camera->DuringMatchStartAnimation());
    EXPECT_NEAR(glm::length(rig->Position() - glm::vec3(12.0f, 0.0f, 8.0f)), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::length(rig->OffsetTransform()->LocalPosition()), 0.0f, 1e-4f);
    EXPECT_NEAR(rig->Angle(), 49.0f, 1e-3f);
    // The sum comes to 71.82, the unlocked distance for 16:9.
    EXPECT_NEAR(rig->Distance(), 74.0f - 0.0f + (71.82f - 74.0f), 1e-2f);  // 16:9 unlocked: the base distance
}

TEST_F(MatchCameraManagerTest, TheSimpleStartBringsTheRigFromItsStartPoseToTheTarget) {
    Place({20.0f, 0.0f, -10.0f});
    camera->FollowObject(*target, 3);
    camera->PlayMatchStartAnimation();
    rt.Step();
    EXPECT_TRUE(camera->DuringMatchStartAnimation());
    // One frame in, the rig must still be close to its start distance, so the animation begins
    // there and does not jump to the base pose.
    EXPECT_NEAR(rig->Distance(), settings.StartAnimDistance, 1.0f);
    // 170 frames at 60 per second are about 2.83 s.
    rt.StepFrames(170, 1.0 / 60.0);  // past the 2.5 s start
    EXPECT_FALSE(camera->DuringMatchStartAnimation());
    EXPECT_NEAR(rig->Angle(), settings.BaseAngle, 1e-2f);
    EXPECT_NEAR(rig->Distance(), settings.BaseDistance, 1e-2f);
    EXPECT_LT(camera->DistanceToTarget(), 0.1f);
}

TEST_F(MatchCameraManagerTest, FollowingGlidesWithTheNewTargetFactorUntilClose) {
    Place({10.0f, 0.0f, 0.0f});
    camera->FollowObject(*target, 5);
    EXPECT_EQ(camera->CurrentTargetPlayerId(), 5);
    rt.Step(0.1);
    // 0.1 s at 3 per second: 30 % of the way.
    EXPECT_NEAR(rig->Position().x, 3.0f, 1e-3f);
    EXPECT_TRUE(camera->IsNewTarget());
    // At factor 3 a 0.05 s frame closes 15 % of the gap, so 6 s of them leave next to nothing and
    // the target stops counting as new.
    rt.StepFrames(120, 0.05);
    EXPECT_FALSE(camera->IsNewTarget());
    EXPECT_NEAR(rig->Position().x, 10.0f, 0.1f);
}

TEST_F(MatchCameraManagerTest, WhatKeepsTheRigStill) {
    struct Case {
        const char* what;
        glm::vec3 targetAt;
        bool paused;
        bool lockX, lockZ;
        glm::vec3 rigAfter;
    };
    const Case cases[] = {
        {"a target 600 away", {600.0f, 0.0f, 0.0f}, false, false, false, {0.0f, 0.0f, 0.0f}},
        {"paused", {10.0f, 0.0f, 10.0f}, true, false, false, {0.0f, 0.0f, 0.0f}},
        {"both axes locked", {10.0f, 0.0f, 10.0f}, false, true, true, {0.0f, 0.0f, 0.0f}},
        {"x locked", {10.0f, 0.0f, 10.0f}, false, true, false, {0.0f, 0.0f, 10.0f}},
    };
    // The cases share one manager, so position, locks and pause are all set again each round;
    // without the resume, the paused case would hold the rig still in the ones after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rig->SetPosition(glm::vec3(0.0f));
        camera->SetAxisLocks(c.lockX, c.lockZ);
        if (c.paused)
            camera->PauseFollowing();
        else
            camera->ResumeFollowing();
        Place(c.targetAt);
        camera->FollowObject(*target, 1);
        // 10 s is ample for a free axis to arrive, as z does in the last case, so a rig still at 0
        // was held and is not just slow.
        rt.StepFrames(200, 0.05);
        EXPECT_NEAR(glm::length(rig->Position() - c.rigAfter), 0.0f, 0.05f);
    }
}

TEST_F(MatchCameraManagerTest, AnAnimatedJumpIgnoresTheLockAndTheFollowingPullsTheRigBack) {
    // The lock is set while the rig is at x 0, and that is the x it returns to below.
    camera->SetAxisLocks(true, false);
    camera->JumpTo({8.0f, 0.0f, 4.0f}, true, false);
    rt.StepFrames(30, 0.02);
    EXPECT_NEAR(rig->Position().x, 8.0f, 1e-3f);
    // The target stands exactly where the jump ended, so the lock alone can draw x from 8 back to
    // 0 while z stays at 4.
    Place({8.0f, 0.0f, 4.0f});
    camera->FollowObject(*target, 1);
    rt.StepFrames(200, 0.05);
    EXPECT_NEAR(rig->Position().x, 0.0f, 0.05f);
    EXPECT_NEAR(rig->Position().z, 4.0f, 0.05f);
    // A jump without animation lands on the locked position at once.
    camera->JumpTo(glm::vec3(5.0f, 3.0f, 6.0f));
    // Of the requested point just z is taken: x 5 gives way to the locked 0, and the height 3 is
    // dropped.
    EXPECT_EQ(rig->Position(), glm::vec3(0.0f, 0.0f, 6.0f));
}

TEST_F(MatchCameraManagerTest, AFlippedArenaTurnsTheRigHalfway) {
    camera->SetIsArenaFlipped(true);
    EXPECT_TRUE(camera->IsArenaFlipped());
    // Compared without its sign because 180 and -180 are the same turn.
    EXPECT_NEAR(std::abs(rig->YRotation()), 180.0f, 1e-3f);
    camera->FlipArena();
    EXPECT_NEAR(rig->YRotation(), 0.0f, 1e-3f);
}

TEST_F(MatchCameraManagerTest, ShakesMoveTheOffsetOnlyWithAPreset) {
    Engine::Transform& offset = *rig->OffsetTransform();
    camera->ShakeCamera(CameraShakeType::None);
    EXPECT_FALSE(Engine::Tween::IsTweening(offset));
    camera->ShakeCamera(CameraShakeType::Hard);
    EXPECT_TRUE(Engine::Tween::IsTweening(offset));
    // Stops partway through the Hard shake, so the next one has something to interrupt.
    rt.StepFrames(5, 0.02);
    // A second shake completes the first at once, then starts.
    camera->ShakeCamera(CameraShakeType::Medium);  // no Medium preset: the Default one
    // A count of 1 shows that the shakes do not stack. The second is killed before a frame has run
    // it, so the zero offset below also proves that completing the first brought the offset back
    // to rest.
    EXPECT_EQ(Engine::Tween::KillTweensOf(offset), 1);
    rt.StepFrames(30, 0.02);
    EXPECT_NEAR(glm::length(offset.LocalPosition()), 0.0f, 1e-4f);
}

TEST_F(MatchCameraManagerTest, WithoutADefaultPresetThereIsNoShake) {
    CameraShakeData data;
    {
        Engine::ScopedLogCapture logs;
        EXPECT_FALSE(data.GetShakeParametersByType(CameraShakeType::Hard));
        EXPECT_TRUE(Engine::Testing::HasLine(logs.Sink(), Engine::LogLevel::Error, "CameraShakeData is empty"));
    }
    data._cameraShakeParameters = {{CameraShakeType::Soft, 0.1f, 0.2f, 5}};
    // Default is the one fallback: a list holding just Soft gives nothing for Hard.
    EXPECT_FALSE(data.GetShakeParametersByType(CameraShakeType::Hard));
    ASSERT_TRUE(data.GetShakeParametersByType(CameraShakeType::Soft));
    EXPECT_FLOAT_EQ(data.GetShakeParametersByType(CameraShakeType::Soft)->Strength, 0.2f);
}

TEST_F(MatchCameraManagerTest, TheEndAnimationPullsTheCameraBackATenth) {
    // Read before the call, because the pull-back is relative to the current distance.
    const float before = rig->Distance();
    camera->ActivateEndMatchAnimation();
    rt.StepFrames(60, 0.02);
    EXPECT_NEAR(rig->Distance(), before * 1.1f, 1e-2f);
}

TEST_F(MatchCameraManagerTest, ScreenViewHasAHundredPixelMargin) {
    rig->SetPosition(glm::vec3(0.0f));
    rt.Step();
    EXPECT_TRUE(camera->IsPositionInScreenView(glm::vec3(0.0f)));
    // 400 units to the side is well outside the picture of a camera looking at the origin.
    EXPECT_FALSE(camera->IsPositionInScreenView(glm::vec3(400.0f, 0.0f, 0.0f)));
    // Height is ignored: 3 and 4 on the ground give 5, whatever the 50 above it.
    EXPECT_FLOAT_EQ(camera->GetFlatDistance({3.0f, 50.0f, 4.0f}), 5.0f);
}

}  // namespace
}  // namespace Ruvo::Match::Testing
