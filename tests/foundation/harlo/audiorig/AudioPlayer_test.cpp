/*
 * Tests an audio player that hands out sounds from a fixed pool of sources. Play takes the first
 * free source in pool order and returns a handle, which stays pending until the clip ends or is
 * stopped; a source counts as busy for as long as its manager holds that handle. Since managers
 * notice finished clips and master volume changes during a frame, several tests compare the state
 * before and after a step.
 */
#include "foundation/harlo/audiorig/AudioPlayer.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "tests/foundation/harlo/audiorig/AudioRigFixture.h"

using namespace Engine;
using namespace Harlo::AudioRig;
using AudioRigTesting::AudioRigTest;

namespace {

using AudioPlayerTest = AudioRigTest;

TEST_F(AudioPlayerTest, ASixthSoundOnAPoolOfFiveGetsNoHandleUntilASourceIsFreed) {
    AudioPlayer* player = MakePlayer();
    rt.Step();
    std::vector<AudioControl> playing;
    // The clips last 1.0, 1.5, 2.0, 2.5 and 3.0 s, so the 1.1 s advance further down ends just the
    // first.
    for (int i = 0; i < 5; ++i) playing.push_back(player->Play(Clip(1.0f + 0.5f * i)));
    for (auto& c : playing) ASSERT_NE(c, nullptr);
    {
        ScopedLogCapture log;
        EXPECT_EQ(player->Play(Clip()), nullptr);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "No available audio sources"));
    }

    // The first clip has ended on its source, but its manager has not seen it yet.
    Audio::AudioSystem::Update(1.1);
    // Only the audio system was advanced, not the managers. The source is silent but its handle is
    // still held, so the pool remains full for the request that follows.
    ASSERT_FALSE(SourceOf(player, 0)->IsPlaying());
    {
        ScopedLogCapture log;
        EXPECT_EQ(player->Play(Clip()), nullptr);
    }
    // A full frame lets the manager see the finished clip, resolve its handle and free the source.
    rt.Step();
    EXPECT_TRUE(playing[0]->AsPromise().IsResolved());
    EXPECT_TRUE(playing[1]->IsPending());

    // Freed sources are taken in pool order.
    playing[3]->Stop();
    // Sources 0 and 3 are free now. The lower index is taken first although source 3 was freed
    // last.
    AudioControl next = player->Play(Clip());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(player->SourceManagers()[0]->CurrentPromise(), next);
    AudioControl after = player->Play(Clip());
    EXPECT_EQ(player->SourceManagers()[3]->CurrentPromise(), after);
}

TEST_F(AudioPlayerTest, PromisesResolveOnceWhenAClipEndsOrIsStoppedAndLoopsOnlyWhenStopped) {
    AudioPlayer* player = MakePlayer();
    rt.Step();
    AudioControl once = player->Play(Clip(0.5f));
    AudioControl loop = player->PlayLoop(Clip(0.5f));
    int resolvedOnce = 0;
    once->Then([&] { ++resolvedOnce; });
    // One second is twice the clip length: the single play must resolve exactly once, while the
    // loop has started over and is still pending.
    rt.StepFrames(10, 0.1);
    EXPECT_EQ(resolvedOnce, 1);
    EXPECT_TRUE(loop->IsPending());

    loop->Stop();
    EXPECT_TRUE(loop->AsPromise().IsResolved());
    ScopedLogCapture log;
    // The handle has let go of its manager, so a second stop does nothing but warn.
    loop->Stop();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "null audio manager!!!"));
}

TEST_F(AudioPlayerTest, AStopFromAnExpiredHandleDoesNotStopTheSourcesNewSound) {
    // With one source in the pool, the second sound must reuse the source that the first handle
    // once controlled.
    AudioPlayer* player = MakePlayer(1);
    rt.Step();
    AudioControl first = player->Play(Clip());
    first->Stop();
    AudioControl second = player->Play(Clip());
    ScopedLogCapture log;
    // The manager compares the handle passed in with its current one and refuses a stop from any
    // other. Otherwise an old handle could cut off a sound it does not own.
    player->SourceManagers()[0]->Stop(first.get());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Requesting audio controller has expired"));
    EXPECT_TRUE(second->IsPending());
    EXPECT_TRUE(SourceOf(player, 0)->IsPlaying());
    // A manager takes one sound at a time, so a caller must pick a free one first, as the player
    // does.
    EXPECT_THROW(player->SourceManagers()[0]->Play(Clip(), 1, false, 0), std::logic_error);
}

TEST_F(AudioPlayerTest, PlayFormsSetBlendPositionAndRejectAMissingClip) {
    AudioPlayer* player = MakePlayer();
    rt.Step();
    AudioControl flat = player->Play(Clip());
    AudioControl looped = player->PlayLoop(Clip());
    AudioControl placed = player->Play(Clip(), glm::vec3(3, 0, 4));
    // The three sounds occupy sources 0 to 2 in the order they were started. Only the one played
    // at a position is fully 3D; the others stay flat.
    EXPECT_EQ(SourceOf(player, 0)->SpatialBlend(), 0.0f);
    EXPECT_FALSE(SourceOf(player, 0)->Loop());
    EXPECT_EQ(SourceOf(player, 1)->SpatialBlend(), 0.0f);
    EXPECT_TRUE(SourceOf(player, 1)->Loop());
    EXPECT_EQ(SourceOf(player, 2)->SpatialBlend(), 1.0f);
    EXPECT_EQ(SourceOf(player, 2)->GetGameObject().GetTransform().Position(), glm::vec3(3, 0, 4));

    ScopedLogCapture log;
    EXPECT_EQ(player->Play(nullptr), nullptr);
    EXPECT_EQ(player->Play(nullptr, glm::vec3(0)), nullptr);
    // Both overloads must warn, one line for each.
    EXPECT_EQ(log.Sink().CountContaining("Requested play of null audio clip"), 2u);
}

TEST_F(AudioPlayerTest, MasterVolumeReachesPlayingSoundsNextFrameAndNewSoundsAtOnce) {
    AudioPlayer* player = MakePlayer();
    rt.Step();
    AudioControl playing = player->Play(Clip(), 0.8f);
    player->SetMasterVolume(0.0f);
    // The playing sound keeps its old volume until its manager runs in the next frame, whereas the
    // new sound starts at 0.6 * 0 = 0.
    EXPECT_FLOAT_EQ(SourceOf(player, 0)->Volume(), 0.8f);
    AudioControl fresh = player->Play(Clip(), 0.6f);
    EXPECT_FLOAT_EQ(SourceOf(player, 1)->Volume(), 0.0f);
    rt.Step();
    EXPECT_FLOAT_EQ(SourceOf(player, 0)->Volume(), 0.0f);

    player->SetMasterVolume(1.0f);
    rt.Step();
    // The sound's own volume is kept apart from the source's volume, so 0.8 comes back after the
    // source had been at zero.
    EXPECT_FLOAT_EQ(SourceOf(player, 0)->Volume(), 0.8f);
    EXPECT_FLOAT_EQ(SourceOf(player, 1)->Volume(), 0.6f);
}

TEST_F(AudioPlayerTest, ASecondMainPlayerDestroysItsOwnObject) {
    AudioPlayer* first = MakePlayer(5, true, "First");
    ScopedLogCapture log;
    AudioPlayer* second = MakePlayer(5, true, "Second");
    // The duplicate still exists at this point and is gone only after the next step, so the handle
    // is taken now to check its end later.
    Handle<GameObject> secondObject(&second->GetGameObject());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Duplicate Main AudioPlayer"));
    rt.Step();
    EXPECT_TRUE(secondObject.IsDestroyed());
    EXPECT_EQ(AudioPlayer::Main(), first);
}

TEST_F(AudioPlayerTest, PoolSourcesCopyTheTemplateAndTakeTheOutputGroup) {
    auto* templateObject = GameObject::Create("Sfx Source");
    auto* templateSource = templateObject->AddComponent<Audio::AudioSource>();
    templateSource->SetMute(true);
    auto group = Audio::AudioMixerGroup::Create("Sfx");
    auto* go = GameObject::Create("Player");
    // Activation builds the pool, so the source count, template and output group must be set while
    // the object is inactive.
    go->SetActive(false);
    auto* player = go->AddComponent<AudioPlayer>();
    player->sourceCount = 2;
    player->audioSourceTemplate = templateSource;
    player->outputGroup = group;
    go->SetActive(true);
    ASSERT_EQ(player->SourceManagers().size(), 2u);
    for (int i = 0; i < 2; ++i) {
        // Name and mute state come from the template, which shows the sources are copies of it;
        // the output group comes from the player. The copies are children of the player's object.
        EXPECT_EQ(SourceOf(player, i)->GetGameObject().Name(), "Sfx Source");
        EXPECT_EQ(SourceOf(player, i)->GetGameObject().Parent(), go);
        EXPECT_TRUE(SourceOf(player, i)->Mute());
        EXPECT_EQ(SourceOf(player, i)->OutputAudioMixerGroup(), group);
    }
}

}  // namespace
