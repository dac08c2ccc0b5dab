// The device backend end to end, on SDL's "disk" driver, which writes the device's samples
// (here 48 kHz stereo float, as the mixer renders them) to a file as fast as it can.
#include "engine/audio/SdlAudioBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Object.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestRuntime.h"

using namespace Engine;
using namespace Engine::Audio;
using Engine::Testing::TestRuntime;

namespace {

constexpr size_t FrameBytes = 2 * sizeof(float);
constexpr int Block = 1024;

class DiskAudio : public ::testing::Test {
protected:
    void SetUp() override {
        file = (dir.Path() / "out.raw").string();
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "0", 1);
        std::string error;
        auto backend = SdlAudioBackend::Open({48000, Block}, &error);
        ASSERT_NE(backend, nullptr) << error;
        EXPECT_EQ(backend->DriverName(), "disk");
        AudioSystem::SetBackend(std::move(backend));
    }
    void TearDown() override {
        Close();
        AudioSystem::SetMuted(false);
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_DISKAUDIODELAY");
    }
    // Closing the device ends its thread and the file.
    void Close() { AudioSystem::SetBackend(nullptr); }

    size_t WrittenFrames() const {
        std::error_code ec;
        const auto size = std::filesystem::file_size(file, ec);
        return ec ? 0 : size_t(size) / FrameBytes;
    }
    // Waits (bounded) until the device has written at least `frames` frames.
    void WaitForFrames(size_t frames) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (WrittenFrames() < frames) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the device wrote only " << WrittenFrames();
            std::this_thread::yield();
        }
    }
    // The first `frames` frames of the closed file, interleaved.
    std::vector<float> Read(size_t frames) const {
        std::vector<float> out(frames * 2);
        std::ifstream in(file, std::ios::binary);
        in.read(reinterpret_cast<char*>(out.data()), std::streamsize(out.size() * sizeof(float)));
        out.resize(size_t(in.gcount()) / sizeof(float));
        return out;
    }
    AudioSource* NewSource(AudioClipPtr clip) {
        auto* s = GameObject::Create("Source")->AddComponent<AudioSource>();
        s->SetClip(std::move(clip));
        return s;
    }

    TestRuntime rt;
    Engine::Testing::TempDir dir{"ruvo-audio"};
    std::string file;
};

// A tone whose first sample is not 0, so that where it starts can be seen.
AudioClipPtr Tone(int frames, float amplitude) {
    std::vector<float> s;
    for (int f = 0; f < frames; ++f) s.push_back(amplitude * std::cos(6.2831853f * 440.0f * float(f) / 48000.0f));
    return AudioClip::FromSamples("tone", std::move(s), 1, 48000);
}

size_t FirstSound(const std::vector<float>& out) {
    size_t i = 0;
    while (i < out.size() && out[i] == 0.0f) ++i;
    return i / 2;
}

// SDL's device thread writes silence while the device is paused, so the file begins with
// silent blocks until the first frame starts the device; the clip starts with the block that
// takes the frame's snapshot, from its first sample.
TEST_F(DiskAudio, AClipAtHalfVolumeStartsWithItsFrameAndPeaksAtHalfItsAmplitude) {
    const auto clip = Tone(4800, 0.8f);
    auto* source = NewSource(clip);
    source->SetVolume(0.5f);
    source->Play();
    rt.Step();  // the frame hands the device its first snapshot and starts it
    const size_t frames = WrittenFrames() + 4 * Block + 4800 + 4 * Block;
    WaitForFrames(frames);
    Close();
    const auto out = Read(frames);
    ASSERT_EQ(out.size(), 2 * frames);
    const size_t start = FirstSound(out);
    ASSERT_LT(start, frames - 4800 - 4 * Block) << "no sound";
    EXPECT_EQ(start % Block, 0u) << "the clip starts with a device block";
    float peak = 0.0f;
    for (size_t f = 0; f < 4800; ++f) {
        ASSERT_EQ(out[2 * (start + f)], clip->Samples()[f] * 0.5f) << f;
        ASSERT_EQ(out[2 * (start + f) + 1], clip->Samples()[f] * 0.5f) << f;
        peak = std::max(peak, std::abs(out[2 * (start + f)]));
    }
    EXPECT_NEAR(peak, 0.4f, 1e-3f);
    for (size_t i = 2 * (start + 4800); i < out.size(); ++i) ASSERT_EQ(out[i], 0.0f) << "after the clip, at " << i / 2;
}

TEST_F(DiskAudio, AMutedMasterWritesSilenceUntilUnmuted) {
    AudioSystem::SetMuted(true);
    auto* source = NewSource(Tone(4800, 0.8f));
    source->SetLoop(true);
    source->Play();
    rt.Step();
    WaitForFrames(WrittenFrames() + 8 * Block);
    rt.Step();
    const size_t muted = WrittenFrames();  // all of it written under the mute
    AudioSystem::SetMuted(false);
    rt.Step();
    WaitForFrames(WrittenFrames() + 8 * Block);
    Close();
    const auto out = Read(WrittenFrames());
    EXPECT_GE(FirstSound(out), muted) << "sound under the mute";
    EXPECT_LT(FirstSound(out), out.size() / 2) << "no sound once unmuted: the device was not playing";
}

TEST_F(DiskAudio, ALoopingClipStopsWhenItsSourceIsDestroyed) {
    auto* source = NewSource(Tone(480, 0.5f));
    source->SetLoop(true);
    source->Play();
    rt.Step();
    WaitForFrames(WrittenFrames() + 8 * Block);
    Destroy(&source->GetGameObject());
    rt.Step();  // destruction runs at the end of the frame: the device hears of it then
    ASSERT_TRUE(AudioSystem::Sources().empty());
    const size_t gone = WrittenFrames();
    // A block rendered but not yet written when the source went, the one being rendered then
    // and the next may still carry it.
    const size_t quietFrom = gone + 3 * Block;
    WaitForFrames(quietFrom + 8 * Block);
    Close();
    const auto out = Read(quietFrom + 8 * Block);
    ASSERT_EQ(out.size(), 2 * (quietFrom + 8 * Block));
    EXPECT_LT(FirstSound(out), gone) << "it played before";
    for (size_t i = 2 * quietFrom; i < out.size(); ++i) ASSERT_EQ(out[i], 0.0f) << "still sounding at " << i / 2;
}

}  // namespace
