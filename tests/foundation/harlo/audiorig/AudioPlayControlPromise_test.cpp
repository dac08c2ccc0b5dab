/*
 * Tests the handle that a playing sound returns: fading, stopping and following an object. A
 * handle acts on its source while it is pending; stopping resolves it and frees the source. Fades
 * and following begin within the call itself and then continue frame by frame, so the tests check
 * values both before and after stepping the runtime.
 */
#include "foundation/harlo/audiorig/AudioPlayControlPromise.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/foundation/harlo/audiorig/AudioRigFixture.h"

using namespace Engine;
using namespace Harlo::AudioRig;
using AudioRigTesting::AudioRigTest;

namespace {

class AudioPlayControlTest : public AudioRigTest {
protected:
    void SetUp() override {
        player = MakePlayer();
        rt.Step(0.25);  // the frame delta the first fade step uses
    }
    AudioPlayer* player = nullptr;
};

TEST_F(AudioPlayControlTest, FadeOutFallsLinearlyAndStopsOneFrameAfterReachingZero) {
    AudioControl sound = player->Play(Clip(), 0.8f);
    sound->FadeOut(1.0f, true);
    const float expected[] = {0.6f, 0.4f, 0.2f, 0.0f};
    // The first fade step runs inside FadeOut with the last frame's 0.25 s, so the volume has
    // already dropped by 0.8 * 0.25 = 0.2 before any further frame.
    EXPECT_FLOAT_EQ(sound->Volume(), expected[0]);
    for (int i = 1; i < 4; ++i) {
        rt.Step(0.25);
        EXPECT_NEAR(sound->Volume(), expected[i], 1e-6f) << "step " << i;
        EXPECT_TRUE(sound->IsPending());
    }
    // Zero volume was reached in the previous frame with the handle still pending; the stop takes
    // one more.
    rt.Step(0.25);
    EXPECT_TRUE(sound->AsPromise().IsResolved());
    EXPECT_FALSE(SourceOf(player, 0)->IsPlaying());
}

TEST_F(AudioPlayControlTest, FadeOutOverZeroStopsAtOnceWithoutTouchingTheVolume) {
    AudioControl sound = player->Play(Clip(), 0.8f);
    sound->FadeOut(0.0f, true);
    EXPECT_TRUE(sound->AsPromise().IsResolved());
    // The source is read directly because the handle has already expired.
    EXPECT_FLOAT_EQ(SourceOf(player, 0)->Volume(), 0.8f);
}

TEST_F(AudioPlayControlTest, FadeInsStartFromZero) {
    struct Case {
        float ownVolume;
        float target;  // < 0: FadeIn(duration) toward the own volume
        float expectedEnd;
    };
    for (const Case& c : {Case{0.5f, -1.0f, 0.5f}, Case{0.5f, 1.0f, 1.0f}}) {
        AudioControl sound = player->Play(Clip(), c.ownVolume);
        if (c.target < 0)
            sound->FadeIn(2.0f);
        else
            sound->FadeIn(2.0f, c.target);
        EXPECT_NEAR(sound->Volume(), c.expectedEnd * 0.125f, 1e-6f);  // 0.25 of 2 s gone
        // One second of two has now passed, counting the step made inside FadeIn, so the volume is
        // at half its target.
        rt.StepFrames(3, 0.25);
        EXPECT_NEAR(sound->Volume(), c.expectedEnd * 0.5f, 1e-6f);
        rt.StepFrames(4, 0.25);
        EXPECT_NEAR(sound->Volume(), c.expectedEnd, 1e-6f);
        EXPECT_TRUE(sound->IsPending());  // no stop after a fade-in
        sound->Stop();
    }
}

TEST_F(AudioPlayControlTest, AFadeOnAnExpiredHandleOnlyWarnsWhenItWouldStop) {
    AudioControl sound = player->Play(Clip(), 0.8f);
    sound->FadeOut(1.0f, true);
    // The sound ends while its fade is still under way. On the next frame the fade tries to stop a
    // handle that no longer has a manager, which gives a warning and leaves the source free.
    sound->Stop();
    ScopedLogCapture log;
    rt.Step(0.25);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "null audio manager!!!"));
    EXPECT_EQ(player->SourceManagers()[0]->CurrentPromise(), nullptr);
}

TEST_F(AudioPlayControlTest, FollowTracksTheObjectUntilStoppedOrRemoved) {
    auto* target = GameObject::Create("Target");
    AudioControl sound = player->Play(Clip());
    Transform& source = SourceOf(player, 0)->GetGameObject().GetTransform();
    sound->Follow(target->GetTransform());
    // Following switches the source to full 3D, since its position would not be heard in a flat
    // sound.
    EXPECT_EQ(sound->SpatialBlend(), 1.0f);

    target->GetTransform().SetPosition({1, 2, 3});
    rt.Step();
    EXPECT_EQ(source.Position(), glm::vec3(1, 2, 3));
    sound->StopFollow();
    target->GetTransform().SetPosition({5, 0, 0});
    rt.Step();
    EXPECT_EQ(source.Position(), glm::vec3(1, 2, 3));

    sound->Follow(target->GetTransform());
    // Follow places the source at the target at once, without waiting for a frame.
    EXPECT_EQ(source.Position(), glm::vec3(5, 0, 0));
    Destroy(target);
    rt.Step();
    // When the target is destroyed, the source stays at the last position it was given.
    EXPECT_EQ(source.Position(), glm::vec3(5, 0, 0));
}

}  // namespace
