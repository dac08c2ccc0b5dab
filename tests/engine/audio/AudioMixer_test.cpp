/*
 * Checks, sample by sample, what AudioMixer renders from the snapshots handed to it. A test builds
 * voices with Voice, submits them together as one Snap and calls Render for a number of frames;
 * the interleaved stereo output is then compared with expected samples. Voices are matched between
 * snapshots by their cue, so the order of Submit and Render calls decides whether a sound
 * continues, restarts or stops. Mixers are local to a test or case, so no playback carries over.
 */
#include "engine/audio/AudioMixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

using namespace Engine::Audio;

namespace {

constexpr int Rate = 48000;

// A mono ramp 1/n, 2/n, ... so every frame's sample is distinct.
AudioClipPtr Ramp(int frames, int rate = Rate, int channels = 1) {
    // Samples are interleaved, and channels after the first are negated. With a power of two as
    // frame count the values are exact in binary, which lets the tests compare with EXPECT_EQ.
    std::vector<float> s;
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) s.push_back(float(f + 1) / float(frames) * (c == 0 ? 1.0f : -1.0f));
    return AudioClip::FromSamples("ramp", std::move(s), channels, rate);
}

MixVoice Voice(uint64_t cue, AudioClipPtr clip, float gain = 1.0f) {
    MixVoice v;
    v.cue = cue;
    v.clip = std::move(clip);
    v.gainLeft = v.gainRight = gain;
    return v;
}

MixSnapshot Snap(std::vector<MixVoice> voices) { return MixSnapshot{std::move(voices)}; }

// Renders `frames` stereo frames.
std::vector<float> Render(AudioMixer& mixer, int frames) {
    // Filled with 99 so that a frame the mixer leaves unwritten, or adds to instead of
    // overwriting, shows up in the comparisons.
    std::vector<float> out(size_t(frames) * 2, 99.0f);
    mixer.Render(out.data(), frames);
    return out;
}

float Left(const std::vector<float>& out, int frame) { return out[size_t(frame) * 2]; }
float Right(const std::vector<float>& out, int frame) { return out[size_t(frame) * 2 + 1]; }

bool Silent(const std::vector<float>& out) {
    return std::all_of(out.begin(), out.end(), [](float s) { return s == 0.0f; });
}

TEST(AudioMixer, AVoiceStartsAtTheFirstFrameScaledByItsGains) {
    const auto clip = Ramp(8);
    const struct {
        const char* name;
        float left, right;
        double start;
        int firstFrame;  // the clip frame heard at output frame 0
    } cases[] = {
        {"half volume", 0.5f, 0.5f, 0.0, 0},
        {"full volume", 1.0f, 1.0f, 0.0, 0},
        {"panned right", 0.0f, 1.0f, 0.0, 0},
        {"silent", 0.0f, 0.0f, 0.0, 0},
        {"from its middle", 1.0f, 1.0f, 4.0 / Rate, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AudioMixer mixer(Rate);
        MixVoice v = Voice(1, clip);
        v.gainLeft = c.left;
        v.gainRight = c.right;
        v.startSeconds = c.start;
        mixer.Submit(Snap({v}));
        const auto out = Render(mixer, 12);
        // From frame 4 of 8, four frames are heard, 5/8 to 8/8, and the remaining eight must be
        // exact zeros.
        const int heard = 8 - c.firstFrame;
        for (int f = 0; f < 12; ++f) {
            const float sample = f < heard ? clip->Samples()[size_t(f + c.firstFrame)] : 0.0f;
            EXPECT_EQ(Left(out, f), sample * c.left) << f;
            EXPECT_EQ(Right(out, f), sample * c.right) << f;
        }
        EXPECT_EQ(mixer.PlayingVoices(), 0u) << "a clip that has ended is dropped";
    }
}

TEST(AudioMixer, PitchAndTheClipsRateSetTheStepThroughTheClip) {
    // The step is pitch times clip rate over output rate. At 0.5 the positions are 0, 0.5, 1 and
    // 1.5, so the second sample lies halfway between 0.125 and 0.25, at 0.1875. A step of zero
    // gives silence, not the first sample repeated.
    const struct {
        const char* name;
        int clipRate;
        float pitch;
        std::vector<float> expected;  // the first frames heard, of a ramp of 8 (1/8 .. 8/8)
    } cases[] = {
        {"same rate", Rate, 1.0f, {0.125f, 0.25f, 0.375f, 0.5f}},
        {"double pitch", Rate, 2.0f, {0.125f, 0.375f, 0.625f, 0.875f}},
        {"half pitch interpolates", Rate, 0.5f, {0.125f, 0.1875f, 0.25f, 0.3125f}},
        {"half the rate interpolates", Rate / 2, 1.0f, {0.125f, 0.1875f, 0.25f, 0.3125f}},
        {"half the rate at double pitch", Rate / 2, 2.0f, {0.125f, 0.25f, 0.375f, 0.5f}},
        {"zero pitch is held and silent", Rate, 0.0f, {0.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AudioMixer mixer(Rate);
        MixVoice v = Voice(1, Ramp(8, c.clipRate));
        v.pitch = c.pitch;
        mixer.Submit(Snap({v}));
        const auto out = Render(mixer, 4);
        for (int f = 0; f < 4; ++f) EXPECT_FLOAT_EQ(Left(out, f), c.expected[size_t(f)]) << f;
    }
}

TEST(AudioMixer, ALoopWrapsAndStopsWhenItsVoiceLeavesTheSnapshot) {
    AudioMixer mixer(Rate);
    const auto clip = Ramp(4);
    MixVoice v = Voice(1, clip);
    v.loop = true;
    mixer.Submit(Snap({v}));
    const auto out = Render(mixer, 10);
    // Ten frames over a clip of four wrap twice: output frame 9 hears clip frame 1.
    for (int f = 0; f < 10; ++f) EXPECT_EQ(Left(out, f), clip->Samples()[size_t(f % 4)]) << f;
    EXPECT_EQ(mixer.PlayingVoices(), 1u);

    mixer.Submit(Snap({}));  // its source was destroyed
    EXPECT_TRUE(Silent(Render(mixer, 16)));
    EXPECT_EQ(mixer.PlayingVoices(), 0u);
}

TEST(AudioMixer, TheSameCueKeepsItsPositionAndANewCueStartsOver) {
    AudioMixer mixer(Rate);
    const auto clip = Ramp(16);
    mixer.Submit(Snap({Voice(7, clip)}));
    Render(mixer, 4);
    MixVoice later = Voice(7, clip);
    later.startSeconds = 10.0 / Rate;  // the main thread's clock differs a little: ignored
    // Cue 7 has already rendered four frames, so it goes on at clip frame 4; the start time
    // matters when a cue is new to the mixer.
    mixer.Submit(Snap({later}));
    EXPECT_EQ(Left(Render(mixer, 1), 0), clip->Samples()[4]);

    // Cue 8 begins at frame 0, and cue 7, absent from this snapshot, is dropped, which leaves one
    // voice.
    mixer.Submit(Snap({Voice(8, clip)}));  // Play() again on the same source
    EXPECT_EQ(Left(Render(mixer, 1), 0), clip->Samples()[0]);
    EXPECT_EQ(mixer.PlayingVoices(), 1u);
}

TEST(AudioMixer, AReleasedVoicePlaysToItsEndAfterItsSourceStopped) {
    AudioMixer mixer(Rate);
    const auto clip = Ramp(8);
    MixVoice v = Voice(1, clip);
    v.release = true;  // the main thread's clock reached the end of the clip already
    mixer.Submit(Snap({v}));
    Render(mixer, 3);
    // The release flag from the previous snapshot outlives the voice's absence here: three of
    // eight frames are spent, so five more are heard before silence.
    mixer.Submit(Snap({}));
    const auto out = Render(mixer, 8);
    for (int f = 0; f < 5; ++f) EXPECT_EQ(Left(out, f), clip->Samples()[size_t(f + 3)]) << f;
    for (int f = 5; f < 8; ++f) EXPECT_EQ(Left(out, f), 0.0f) << f;
    EXPECT_EQ(mixer.PlayingVoices(), 0u);

    // Without the release the voice stops with the snapshot.
    mixer.Submit(Snap({Voice(2, clip)}));
    Render(mixer, 3);
    mixer.Submit(Snap({}));
    EXPECT_TRUE(Silent(Render(mixer, 8)));
}

TEST(AudioMixer, AGainChangeRampsToItsTargetWithoutAJump) {
    AudioMixer mixer(Rate);
    // Every sample is 1, so the output equals the gain itself.
    const auto clip = AudioClip::FromSamples("dc", std::vector<float>(4096, 1.0f), 1, Rate);
    MixVoice v = Voice(1, clip, 1.0f);
    v.loop = true;
    mixer.Submit(Snap({v}));
    // The voice must be heard at full gain first; a new voice starts directly at its gain and
    // would have nothing to ramp from.
    Render(mixer, 8);
    v.gainLeft = v.gainRight = 0.0f;
    mixer.Submit(Snap({v}));
    const auto out = Render(mixer, AudioMixer::RampFrames + 8);
    for (int f = 1; f < AudioMixer::RampFrames; ++f) {
        ASSERT_LT(Left(out, f), Left(out, f - 1)) << f;
        // An even ramp falls by 1 / RampFrames a frame; the bound allows twice that, which rules
        // out a jump but leaves room for rounding.
        ASSERT_LT(Left(out, f - 1) - Left(out, f), 2.0f / AudioMixer::RampFrames) << f;
    }
    for (int f = AudioMixer::RampFrames; f < AudioMixer::RampFrames + 8; ++f) EXPECT_EQ(Left(out, f), 0.0f) << f;
}

TEST(AudioMixer, VoicesAddUpAndTheSumIsClamped) {
    AudioMixer mixer(Rate);
    const auto loud = AudioClip::FromSamples("loud", {0.75f, -0.75f}, 1, Rate);
    const auto stereo = AudioClip::FromSamples("st", {0.25f, 0.5f, -0.25f, -0.5f}, 2, Rate);
    // The mono clips feed both sides. Left at frame 0 is 0.75 + 0.75 + 0.25 = 1.75 and is clamped
    // to 1; frame 1 mirrors it at -1.
    mixer.Submit(Snap({Voice(1, loud), Voice(2, loud), Voice(3, stereo)}));
    const auto out = Render(mixer, 2);
    EXPECT_EQ(Left(out, 0), 1.0f);
    EXPECT_EQ(Right(out, 0), 1.0f);
    EXPECT_EQ(Left(out, 1), -1.0f);
    EXPECT_EQ(Right(out, 1), -1.0f);

    mixer.Submit(Snap({Voice(4, stereo)}));
    const auto alone = Render(mixer, 2);
    EXPECT_EQ(alone, (std::vector<float>{0.25f, 0.5f, -0.25f, -0.5f}));
}

TEST(AudioMixer, ClipsWithoutSamplesOrPastTheirEndAreNotVoiced) {
    AudioMixer mixer(Rate);
    MixVoice past = Voice(2, Ramp(4));
    past.startSeconds = 1.0;
    // Three voices that yield nothing: a clip with a length but no samples, a start 1 s into a
    // clip of four frames, and no clip.
    mixer.Submit(Snap({Voice(1, AudioClip::Create("timing only", 1.0f)), past, Voice(3, nullptr)}));
    EXPECT_TRUE(Silent(Render(mixer, 4)));
    EXPECT_EQ(mixer.PlayingVoices(), 0u);
}

TEST(AudioMixer, RendersFromTheLatestSnapshotOnly) {
    AudioMixer mixer(Rate);
    const auto a = AudioClip::FromSamples("a", {0.5f}, 1, Rate);
    const auto b = AudioClip::FromSamples("b", {0.25f}, 1, Rate);
    mixer.Submit(Snap({Voice(1, a)}));
    mixer.Submit(Snap({Voice(2, b)}));  // replaces the first before it was rendered
    // Mixing both snapshots would give 0.75. Clip b is one frame long, so applying its snapshot
    // again would start cue 2 over and break the silence below.
    const auto out = Render(mixer, 1);
    EXPECT_EQ(Left(out, 0), 0.25f);
    EXPECT_TRUE(Silent(Render(mixer, 4))) << "a snapshot is taken once";
}

}  // namespace
