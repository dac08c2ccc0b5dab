/*
 * Tests how a source's settings become what the mixer needs: a distance attenuation, a pair of
 * stereo gains and, for a source that is really sounding, a voice. The cases build up in that
 * order, from the bare attenuation formula through the settings that feed it to the combined gains
 * and the voice's contents. Tests that create game objects hold a TestRuntime first, so that it
 * outlives their use of the objects.
 */
#include "engine/audio/SourceVoice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMath.h"
#include "engine/audio/AudioSource.h"
#include "tests/support/TestRuntime.h"

using namespace Engine;
using namespace Engine::Audio;
using Engine::Testing::TestRuntime;

namespace {

TEST(DistanceAttenuation, FollowsTheRolloffBetweenTheDistances) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Logarithmic rolloff is min / distance: a minimum of 2 heard at 8 gives 0.25. Linear rolloff
    // is (max - distance) / (max - min): between 2 and 10, a distance of 4 gives 6 / 8 = 0.75.
    // Both are held at 1 within the minimum. A distance that is not a number counts as beyond the
    // maximum, and equal distances make the linear mode a step from 1 to 0 rather than a division
    // by zero.
    const struct {
        AudioRolloffMode mode;
        float min, max, distance, expected;
    } cases[] = {
        {AudioRolloffMode::Logarithmic, 1, 500, 0, 1},
        {AudioRolloffMode::Logarithmic, 1, 500, 1, 1},
        {AudioRolloffMode::Logarithmic, 1, 500, 2, 0.5f},
        {AudioRolloffMode::Logarithmic, 3, 500, 6, 0.5f},
        {AudioRolloffMode::Logarithmic, 2, 500, 8, 0.25f},
        {AudioRolloffMode::Logarithmic, 1, 10, 10, 0.1f},
        {AudioRolloffMode::Logarithmic, 1, 10, 1000, 0.1f},  // held beyond the maximum
        {AudioRolloffMode::Logarithmic, 1, 10, nan, 0.1f},
        {AudioRolloffMode::Linear, 2, 10, 1, 1},
        {AudioRolloffMode::Linear, 2, 10, 4, 0.75f},
        {AudioRolloffMode::Linear, 2, 10, 6, 0.5f},
        {AudioRolloffMode::Linear, 2, 10, 10, 0},
        {AudioRolloffMode::Linear, 2, 10, 50, 0},
        {AudioRolloffMode::Linear, 5, 5, 5, 1},
        {AudioRolloffMode::Linear, 5, 5, 5.5f, 0},
        {AudioRolloffMode::Linear, 5, 3, 6, 0},  // a maximum below the minimum counts as the minimum
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.mode == AudioRolloffMode::Linear ? "linear" : "log") << " min " << c.min
                                        << " max " << c.max << " at " << c.distance);
        EXPECT_NEAR(DistanceAttenuation(c.mode, c.min, c.max, c.distance), c.expected, 1e-6f);
    }
}

TEST(AudioSource, DistanceSettingsKeepTheirOrder) {
    TestRuntime rt;
    auto* s = GameObject::Create("S")->AddComponent<AudioSource>();
    EXPECT_FLOAT_EQ(s->MinDistance(), 1.0f);
    EXPECT_FLOAT_EQ(s->MaxDistance(), 500.0f);
    EXPECT_EQ(s->RolloffMode(), AudioRolloffMode::Logarithmic);
    s->SetMinDistance(800.0f);
    EXPECT_FLOAT_EQ(s->MaxDistance(), 800.0f) << "raising the minimum past the maximum moves it";
    s->SetMaxDistance(10.0f);
    EXPECT_FLOAT_EQ(s->MaxDistance(), 800.0f) << "the maximum never goes below the minimum";
    s->SetMinDistance(-1.0f);
    EXPECT_FLOAT_EQ(s->MinDistance(), MinimumDistance);
    // An infinite minimum must not get through, as it would pull the maximum up to infinity with
    // it.
    s->SetMinDistance(std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(s->MinDistance(), MinimumDistance);

    auto* copy = GameObject::Create("C")->AddComponent<AudioSource>();
    s->SetMinDistance(4.0f);
    s->SetRolloffMode(AudioRolloffMode::Linear);
    // The source still has its maximum of 800 here: raising the minimum moved it, but lowering the
    // minimum again did not move it back.
    copy->CopySettingsFrom(*s);
    EXPECT_FLOAT_EQ(copy->MinDistance(), 4.0f);
    EXPECT_FLOAT_EQ(copy->MaxDistance(), 800.0f);
    EXPECT_EQ(copy->RolloffMode(), AudioRolloffMode::Linear);
}

TEST(SourceVoice, GainsCombineVolumeMasterDistanceAndSide) {
    // The minimum distance is 2 in each case, so a source 4 away is attenuated to 0.5. The blend
    // acts on attenuation and side separately before they are multiplied. For "half blend hard
    // right" the attenuation goes from 0.5 to 0.75 and the left side from 0 to 0.5, giving 0.75 *
    // 0.5 = 0.375 on the left; blending the finished gains would give 0.5 instead.
    const struct {
        const char* name;
        float volume, master, blend;
        glm::vec3 at;  // the source; the listener is at the origin facing +z, its right +x
        float left, right;
    } cases[] = {
        {"flat ignores the distance", 0.5f, 1.0f, 0.0f, {0, 0, 40}, 0.5f, 0.5f},
        {"master scales", 0.5f, 0.5f, 0.0f, {0, 0, 0}, 0.25f, 0.25f},
        {"muted master", 1.0f, 0.0f, 1.0f, {0, 0, 1}, 0.0f, 0.0f},
        {"3D ahead at twice the minimum", 1.0f, 1.0f, 1.0f, {0, 0, 4}, 0.5f, 0.5f},
        {"3D within the minimum", 0.8f, 1.0f, 1.0f, {0, 0, 1}, 0.8f, 0.8f},
        {"3D hard right", 1.0f, 1.0f, 1.0f, {4, 0, 0}, 0.0f, 0.5f},
        {"3D hard left", 1.0f, 1.0f, 1.0f, {-2, 0, 0}, 1.0f, 0.0f},
        {"half blend at twice the minimum", 1.0f, 1.0f, 0.5f, {0, 0, 4}, 0.75f, 0.75f},
        {"half blend hard right", 1.0f, 1.0f, 0.5f, {4, 0, 0}, 0.375f, 0.75f},
        {"on the listener", 1.0f, 1.0f, 1.0f, {0, 0, 0}, 1.0f, 1.0f},
    };
    TestRuntime rt;
    auto* listener = GameObject::Create("Ear")->AddComponent<AudioListener>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* s = GameObject::Create("S")->AddComponent<AudioSource>();
        s->SetMinDistance(2.0f);
        s->SetVolume(c.volume);
        s->SetSpatialBlend(c.blend);
        s->GetTransform().SetPosition(c.at);
        const StereoGains g = GainsFor(*s, listener, c.master);
        EXPECT_NEAR(g.left, c.left, 1e-6f);
        EXPECT_NEAR(g.right, c.right, 1e-6f);
    }
}

TEST(SourceVoice, TheListenersTurnDecidesTheSideAndNoListenerPlaysFlat) {
    TestRuntime rt;
    auto* listener = GameObject::Create("Ear")->AddComponent<AudioListener>();
    auto* s = GameObject::Create("S")->AddComponent<AudioSource>();
    s->SetSpatialBlend(1.0f);
    s->GetTransform().SetPosition({0, 0, 2});  // ahead of an unturned listener
    // Facing +x puts the listener's right at -z, so a source at +z is hard left. It is 2 away with
    // the default minimum of 1, hence 0.5 on that side.
    listener->GetTransform().SetRotation(Transform::LookRotation({1, 0, 0}));  // now the source is on its left
    StereoGains g = GainsFor(*s, listener, 1.0f);
    EXPECT_NEAR(g.left, 0.5f, 1e-5f);
    EXPECT_NEAR(g.right, 0.0f, 1e-5f);
    // Without a listener there is no distance or side to measure, so even a fully spatial source
    // keeps its plain volume on both sides.
    g = GainsFor(*s, nullptr, 1.0f);
    EXPECT_EQ(g.left, 1.0f);
    EXPECT_EQ(g.right, 1.0f);
}

TEST(SourceVoice, OnlyPlayingSourcesWithSamplesAreVoiced) {
    TestRuntime rt;
    auto* s = GameObject::Create("S")->AddComponent<AudioSource>();
    // A clip made by Create has a length but no samples, so its source can play while there is
    // nothing to mix.
    s->SetClip(AudioClip::Create("timing only", 1.0f));
    s->Play();
    EXPECT_FALSE(VoiceFor(*s, nullptr, 1.0f).has_value());

    // Changing the clip leaves the source stopped, so the new samples are not voiced until Play is
    // called again.
    s->SetClip(AudioClip::FromSamples("tone", std::vector<float>(4800, 0.5f), 1, 48000));
    EXPECT_FALSE(VoiceFor(*s, nullptr, 1.0f).has_value()) << "not playing";
    s->SetPitch(1.5f);
    s->SetLoop(true);
    s->Play();
    // The clip lasts 4800 / 48000 = 0.1 s, so this is its middle and looping does not wrap it.
    s->SetTime(0.05f);
    const auto v = VoiceFor(*s, nullptr, 1.0f);
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->cue, s->Cue());
    EXPECT_EQ(v->clip, s->Clip());
    EXPECT_NEAR(v->startSeconds, 0.05, 1e-6);
    EXPECT_FLOAT_EQ(v->pitch, 1.5f);
    EXPECT_TRUE(v->loop);

    // The cue tells a continued sound from a restarted one: pausing withdraws the voice but keeps
    // the number, and a new Play changes it.
    const uint64_t cue = s->Cue();
    s->Pause();
    EXPECT_FALSE(VoiceFor(*s, nullptr, 1.0f).has_value());
    s->UnPause();
    EXPECT_EQ(s->Cue(), cue) << "resuming is the same play-through";
    s->Play();
    EXPECT_NE(s->Cue(), cue);
}

}  // namespace
