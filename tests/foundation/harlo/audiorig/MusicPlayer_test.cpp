/*
 * Checks how a music player fades between tracks and how a second one is turned away. The fade
 * test calls BeginMusic twice on a player with two sources and follows both volumes as the runtime
 * steps.
 */
#include "foundation/harlo/audiorig/MusicPlayer.h"

#include <gtest/gtest.h>

#include "tests/foundation/harlo/audiorig/AudioRigFixture.h"

using namespace Engine;
using namespace Harlo::AudioRig;
using AudioRigTesting::AudioRigTest;

namespace {

using MusicPlayerTest = AudioRigTest;

TEST_F(MusicPlayerTest, TheSecondTrackCrossFadesWithTheFirst) {
    AudioPlayer* player = MakePlayer(2);
    auto* music = player->GetGameObject().AddComponent<MusicPlayer>();
    music->defaultTrack = Clip(100.0f);
    rt.Step(0.5);

    music->BeginMusic();
    AudioControl first = music->CurrentAudioControl();
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->Volume(), 0.5f);
    EXPECT_EQ(SourceOf(player, 0)->SpatialBlend(), 0.0f);
    EXPECT_TRUE(SourceOf(player, 0)->Loop());

    music->BeginMusic();
    AudioControl second = music->CurrentAudioControl();
    ASSERT_NE(second, first);
    // No step has run since the second BeginMusic, yet 0.5 s of the 3 s fade already counts: 0.5 *
    // 5/6 is about 0.417 for the first track, and 0.5 * 1/6 about 0.083 for the second.
    EXPECT_NEAR(first->Volume(), 0.5f * (1.0f - 0.5f / 3.0f), 1e-6f);
    EXPECT_NEAR(second->Volume(), 0.5f * (0.5f / 3.0f), 1e-6f);
    rt.StepFrames(5, 0.5);  // 3 s in all
    EXPECT_NEAR(second->Volume(), 0.5f, 1e-6f);
    EXPECT_NEAR(first->Volume(), 0.0f, 1e-6f);
    rt.Step(0.5);
    EXPECT_TRUE(first->AsPromise().IsResolved());
    EXPECT_TRUE(second->IsPending());
}

TEST_F(MusicPlayerTest, ASecondMainMusicPlayerDestroysItsObject) {
    auto* first = GameObject::Create("Music A")->AddComponent<MusicPlayer>();
    auto* secondObject = GameObject::Create("Music B");
    // The handle can still be asked about the object after its destruction, when the raw pointer
    // may no longer be used.
    Handle<GameObject> second(secondObject);
    secondObject->AddComponent<MusicPlayer>();
    rt.Step();
    EXPECT_TRUE(second.IsDestroyed());
    EXPECT_EQ(MusicPlayer::Main(), first);
}

}  // namespace
