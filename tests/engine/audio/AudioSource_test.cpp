/*
 * Tests the playback position, settings and lifetime of AudioSource, and how AudioSystem passes
 * sources and the listener on to a backend. Objects are created and stepped within a TestRuntime,
 * so it is made first; a step moves a playing source on by the frame's real time multiplied by its
 * pitch. The playback tests call a method, step, and read IsPlaying and Time. The backend, master
 * volume and mute belong to the static AudioSystem, so tests that change them put them back at the
 * end.
 */
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "tests/support/TestRuntime.h"

using namespace Engine;
using namespace Engine::Audio;
using Engine::Testing::TestRuntime;

namespace {

AudioSource* NewSource(AudioClipPtr clip, const char* name = "Source") {
    auto* source = GameObject::Create(name)->AddComponent<AudioSource>();
    source->SetClip(std::move(clip));
    return source;
}

// One row of the playback table. The elapsed time should be a multiple of 0.25, because it is
// divided into whole frames and a remainder is cut off; time is the expected position in clip
// seconds, not the time elapsed.
struct PlaybackCase {
    const char* name;
    float length;
    float pitch;
    bool loop;
    double elapsed;  // seconds stepped in frames of 0.25 s
    bool playing;
    float time;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failures instead
// of the struct's raw bytes.
void PrintTo(const PlaybackCase& c, std::ostream* os) { *os << c.name; }

class AudioPlayback : public ::testing::TestWithParam<PlaybackCase> {};

TEST_P(AudioPlayback, AdvancesByFrameDeltaScaledByPitch) {
    const auto& c = GetParam();
    TestRuntime rt;
    auto* source = NewSource(AudioClip::Create("clip", c.length));
    source->SetPitch(c.pitch);
    source->SetLoop(c.loop);
    source->Play();
    ASSERT_TRUE(source->IsPlaying());
    rt.StepFrames(static_cast<int>(c.elapsed / 0.25), 0.25);
    EXPECT_EQ(source->IsPlaying(), c.playing);
    EXPECT_NEAR(source->Time(), c.time, 1e-4);
}

// A one-shot that ends reports position 0. HalfPitchStillPlaying reaches 1.75 * 0.5 = 0.875 of 1
// s; LoopWrapsWithPitch reaches 1.0 * 1.5 = 1.5 and wraps to 0.5. A clip of length 0 ends at the
// first frame, yet keeps playing at 0 when looped. The names become part of the test names, so
// they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, AudioPlayback,
    ::testing::Values(PlaybackCase{"MidClip", 1.0f, 1.0f, false, 0.5, true, 0.5f},
                      PlaybackCase{"EndsAtLength", 1.0f, 1.0f, false, 1.0, false, 0.0f},
                      PlaybackCase{"DoublePitchEndsAtHalf", 1.0f, 2.0f, false, 0.5, false, 0.0f},
                      PlaybackCase{"HalfPitchStillPlaying", 1.0f, 0.5f, false, 1.75, true, 0.875f},
                      PlaybackCase{"HalfPitchEndsAtTwice", 1.0f, 0.5f, false, 2.0, false, 0.0f},
                      PlaybackCase{"LoopWraps", 1.0f, 1.0f, true, 2.5, true, 0.5f},
                      PlaybackCase{"LoopWrapsWithPitch", 1.0f, 1.5f, true, 1.0, true, 0.5f},
                      PlaybackCase{"ZeroPitchHolds", 1.0f, 0.0f, false, 5.0, true, 0.0f},
                      PlaybackCase{"EmptyClipEndsNextFrame", 0.0f, 1.0f, false, 0.25, false, 0.0f},
                      PlaybackCase{"EmptyLoopKeepsPlaying", 0.0f, 1.0f, true, 1.0, true, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AudioSource, PlaysInRealTimeWhileGameTimeIsFrozen) {
    TestRuntime rt;
    auto* source = NewSource(AudioClip::Create("clip", 0.5f));
    // Two frames cover the 0.5 s clip; if it followed scaled time, the source would still be at 0
    // and playing.
    Time::SetTimeScale(0.0f);
    source->Play();
    rt.StepFrames(2, 0.25);
    EXPECT_FALSE(source->IsPlaying());
}

TEST(AudioSource, PauseHoldsPositionAndPlayRestarts) {
    TestRuntime rt;
    auto* source = NewSource(AudioClip::Create("clip", 2.0f));
    source->Play();
    rt.Step(0.5);
    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(source->IsPaused());
    // These 2 s would finish the clip if the pause did not hold it at 0.5 s.
    rt.StepFrames(4, 0.5);
    EXPECT_FLOAT_EQ(source->Time(), 0.5f);

    source->UnPause();
    rt.Step(0.5);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_FLOAT_EQ(source->Time(), 1.0f);

    source->Play();  // restarts from the beginning
    EXPECT_FLOAT_EQ(source->Time(), 0.0f);
    EXPECT_TRUE(source->IsPlaying());

    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_FALSE(source->IsPaused());
    EXPECT_FLOAT_EQ(source->Time(), 0.0f);
}

TEST(AudioSource, ChangingTheClipStops) {
    TestRuntime rt;
    auto* source = NewSource(AudioClip::Create("a", 2.0f));
    source->Play();
    rt.Step(0.5);
    // Both clips are 2 s long and 0.5 s has passed, so the stop comes from the change of clip and
    // not from reaching an end.
    source->SetClip(AudioClip::Create("b", 2.0f));
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_FLOAT_EQ(source->Time(), 0.0f);
}

TEST(AudioSource, DeactivationStopsAndDisabledSourcesDoNotStart) {
    TestRuntime rt;
    ScopedLogCapture log;
    auto* source = NewSource(AudioClip::Create("clip", 2.0f));
    source->Play();
    source->GetGameObject().SetActive(false);
    EXPECT_FALSE(source->IsPlaying());

    // Play on an inactive object is refused with a warning, and nothing is queued: reactivating
    // below starts no sound.
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "disabled audio source"));

    source->GetGameObject().SetActive(true);
    EXPECT_FALSE(source->IsPlaying()) << "a stopped source does not resume on re-activation";

    // Here the object is active and the component alone is disabled.
    source->SetEnabled(false);
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
}

TEST(AudioSource, WithoutClipPlayDoesNothing) {
    TestRuntime rt;
    auto* source = NewSource(nullptr);
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    rt.Step(0.25);
    EXPECT_FLOAT_EQ(source->Time(), 0.0f);
}

// A component that samples its source during Update, as a pool manager does to free the
// source of a finished sound.
class PlayWatcher : public Component {
public:
    AudioSource* source = nullptr;
    std::vector<bool> seen;
    void Update() override { seen.push_back(source->IsPlaying()); }
};

TEST(AudioSource, EndOfClipIsVisibleToUpdateOfTheSameFrame) {
    TestRuntime rt;
    auto* source = NewSource(AudioClip::Create("clip", 0.5f));
    auto* watcher = source->GetGameObject().AddComponent<PlayWatcher>();
    watcher->source = source;
    source->Play();
    rt.StepFrames(3, 0.25);
    // The second frame brings the clip to 0.5 s and Update already sees it stopped, so sources
    // must advance before component updates run.
    EXPECT_EQ(watcher->seen, (std::vector<bool>{true, false, false}));
}

TEST(AudioSource, SettingsAreClampedAndMixedWithTheOutputGroup) {
    TestRuntime rt;
    auto* source = NewSource(AudioClip::Create("clip", 1.0f));
    source->SetVolume(1.5f);
    EXPECT_FLOAT_EQ(source->Volume(), 1.0f);
    // NaN compares false with both limits, so a plain clamp may let it through; the expected
    // result is 0.
    source->SetVolume(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(source->Volume(), 0.0f);
    source->SetPitch(-1.0f);
    EXPECT_FLOAT_EQ(source->Pitch(), 0.0f);
    source->SetPitch(9.0f);
    EXPECT_FLOAT_EQ(source->Pitch(), 3.0f);
    source->SetSpatialBlend(2.0f);
    EXPECT_FLOAT_EQ(source->SpatialBlend(), 1.0f);

    auto group = AudioMixerGroup::Create("Sfx");
    group->SetVolume(0.5f);
    source->SetVolume(0.8f);
    source->SetOutputAudioMixerGroup(group);
    EXPECT_FLOAT_EQ(source->EffectiveVolume(), 0.4f);
    group->SetVolume(-3.0f);
    EXPECT_FLOAT_EQ(source->EffectiveVolume(), 0.0f);
    // Back to 1 so that the zero below can come from mute alone.
    group->SetVolume(1.0f);
    source->SetMute(true);
    EXPECT_FLOAT_EQ(source->EffectiveVolume(), 0.0f);
}

TEST(AudioSource, CopiesTemplateSettingsButNotThePlayState) {
    TestRuntime rt;
    auto group = AudioMixerGroup::Create("Ui");
    auto* templ = NewSource(AudioClip::Create("clip", 3.0f), "Template");
    templ->SetVolume(0.3f);
    templ->SetPitch(1.2f);
    templ->SetLoop(true);
    templ->SetSpatialBlend(0.7f);
    templ->SetMute(true);
    templ->SetOutputAudioMixerGroup(group);
    templ->Play();

    // Starts with no clip, so the clip compared below must have come from the template. Clip and
    // group are compared as pointers: the copy shares them.
    auto* copy = NewSource(nullptr, "Copy");
    copy->CopySettingsFrom(*templ);
    EXPECT_EQ(copy->Clip(), templ->Clip());
    EXPECT_FLOAT_EQ(copy->Volume(), 0.3f);
    EXPECT_FLOAT_EQ(copy->Pitch(), 1.2f);
    EXPECT_TRUE(copy->Loop());
    EXPECT_FLOAT_EQ(copy->SpatialBlend(), 0.7f);
    EXPECT_TRUE(copy->Mute());
    EXPECT_EQ(copy->OutputAudioMixerGroup(), group);
    EXPECT_FALSE(copy->IsPlaying());
}

TEST(AudioSource, WorksAgainInANewRuntime) {
    {
        // The inner scope destroys this runtime, with a source still playing, before the next one
        // starts; nothing of it may stay in AudioSystem's static list.
        TestRuntime first;
        NewSource(AudioClip::Create("clip", 1.0f))->Play();
        first.Step(0.25);
    }
    TestRuntime second;
    EXPECT_TRUE(AudioSystem::Sources().empty());
    auto* source = NewSource(AudioClip::Create("clip", 1.0f));
    source->Play();
    second.Step(0.25);
    EXPECT_FLOAT_EQ(source->Time(), 0.25f);
}

class RecordingBackend final : public IAudioBackend {
public:
    std::vector<AudioSource*> sources;
    const AudioListener* listener = nullptr;
    double delta = 0.0;
    void Update(const std::vector<AudioSource*>& s, const AudioListener* l, double dt) override {
        // Keeps a copy of the list and overwrites the previous call's values, so tests see the
        // latest update. The pointers are not owned and may refer to sources already destroyed.
        sources = s;
        listener = l;
        delta = dt;
    }
};

TEST(AudioSystem, HandsTheBackendEnabledSourcesAndTheActiveListener) {
    TestRuntime rt;
    auto owned = std::make_unique<RecordingBackend>();
    // Ownership moves to AudioSystem on the next line; this pointer stays usable until SetBackend
    // is called again.
    auto* backend = owned.get();
    AudioSystem::SetBackend(std::move(owned));

    auto* a = NewSource(nullptr, "A");
    auto* b = NewSource(nullptr, "B");
    b->SetEnabled(false);
    auto* first = GameObject::Create("Camera1")->AddComponent<AudioListener>();
    auto* second = GameObject::Create("Camera2")->AddComponent<AudioListener>();
    // b exists but is disabled, so it is left out; of two active listeners the one created first
    // is used.
    rt.Step(0.125);
    EXPECT_EQ(backend->sources, (std::vector<AudioSource*>{a}));
    EXPECT_EQ(backend->listener, first);
    EXPECT_DOUBLE_EQ(backend->delta, 0.125);

    first->GetGameObject().SetActive(false);
    b->SetEnabled(true);
    rt.Step(0.125);
    EXPECT_EQ(backend->sources, (std::vector<AudioSource*>{a, b}));
    EXPECT_EQ(backend->listener, second);
    EXPECT_EQ(AudioListener::Active(), second);

    AudioSystem::SetBackend(nullptr);
}

TEST(AudioSystem, TheBackendHearsAtOnceThatTheLastSourceWent) {
    TestRuntime rt;
    auto owned = std::make_unique<RecordingBackend>();
    auto* backend = owned.get();
    AudioSystem::SetBackend(std::move(owned));
    auto* a = NewSource(nullptr, "A");
    auto* b = NewSource(nullptr, "B");
    rt.Step(0.125);
    ASSERT_EQ(backend->sources.size(), 2u);
    DestroyImmediate(&a->GetGameObject());
    // One of the two entries now points to a destroyed source, so just the size is checked.
    EXPECT_EQ(backend->sources.size(), 2u) << "another source is left: the next frame tells the backend";
    // Disabling the last enabled source updates the backend within the call, with an empty list
    // and a delta of 0.
    b->SetEnabled(false);
    EXPECT_TRUE(backend->sources.empty()) << "no frame hook is left to tell it";
    EXPECT_EQ(backend->delta, 0.0);
    AudioSystem::SetBackend(nullptr);
}

TEST(AudioSystem, MasterGainIsTheClampedVolumeOrZeroWhenMuted) {
    const struct {
        float volume;
        bool muted;
        float gain;
    } cases[] = {{1.0f, false, 1.0f}, {0.25f, false, 0.25f}, {0.25f, true, 0.0f}, {2.0f, false, 1.0f},
                 {-1.0f, false, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), false, 0.0f}};
    // Each row sets both values, so no row depends on the one before; mute wins over a volume of
    // 0.25, and NaN gives 0.
    for (const auto& c : cases) {
        AudioSystem::SetMasterVolume(c.volume);
        AudioSystem::SetMuted(c.muted);
        EXPECT_FLOAT_EQ(AudioSystem::MasterGain(), c.gain) << c.volume << (c.muted ? " muted" : "");
    }
    AudioSystem::SetMasterVolume(1.0f);
    AudioSystem::SetMuted(false);
}

}  // namespace
