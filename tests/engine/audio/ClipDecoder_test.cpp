/*
 * Feeds DecodeClip byte strings built in memory and checks the clip or the error that comes back.
 * Helpers make well-formed WAV and Ogg Vorbis files, and the later tests cut, patch or scramble
 * those bytes. A readable file must yield a clip at its own rate, with surround sound mixed down;
 * a malformed one yields a null clip and a message. The patched offsets rely on a WAV header of 44
 * bytes with the data chunk last.
 */
#include "engine/audio/ClipDecoder.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/audio/OggBytes.h"
#include "tests/engine/audio/WavBytes.h"

using namespace Engine::Audio;
using namespace AudioTests;

namespace {

void WriteLE32At(std::string& bytes, size_t at, uint32_t value) {
    // Writes the lowest byte first and overwrites in place, so the string must already hold four
    // bytes from that offset.
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = char((value >> (8 * i)) & 0xFF);
}

std::vector<float> Sine(int channels, int rate, int frames, float amplitude, float hz = 440.0f) {
    // Further channels are negated, so a decoder that swapped or merged channels would show a
    // large error.
    std::vector<float> s;
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            s.push_back(amplitude * std::sin(6.2831853f * hz * float(f) / float(rate)) * (c == 0 ? 1.0f : -1.0f));
    return s;
}

TEST(ClipDecoder, DecodesWavFormatsToFloatAtTheirOwnRate) {
    const std::vector<float> stereo = {0.5f, -0.5f, 0.25f, -0.25f, 1.0f, -1.0f};
    std::string u8;  // unsigned 8-bit: 128 is silence
    // (192 - 128) / 128 = 0.5 and (64 - 128) / 128 = -0.5.
    for (int v : {128, 192, 64}) u8.push_back(char(v));
    std::string s24;  // 24-bit little-endian: 0x400000 is half scale
    // 0xC00000 has its top bit set, so as a signed 24-bit value it is -0x400000, or -0.5 of the
    // full scale 0x800000.
    for (uint32_t v : {0x400000u, 0xC00000u}) PutLE(s24, v, 3);
    const struct {
        const char* name;
        std::string file;
        int channels, rate;
        std::vector<float> expected;
        // Float samples must come back exactly; a 16-bit step is 1/32768, about 3e-5, so that case
        // gets 1e-4.
        float tolerance;
    } cases[] = {
        {"float stereo", WavFloat(2, 48000, stereo), 2, 48000, stereo, 0.0f},
        {"pcm16 mono", Wav16(1, 22050, {0.0f, 0.5f, -0.5f}), 1, 22050, {0.0f, 0.5f, -0.5f}, 1e-4f},
        {"pcm8 mono", WavFile(1, 1, 8000, 8, u8), 1, 8000, {0.0f, 0.5f, -0.5f}, 1e-6f},
        {"pcm24 mono", WavFile(1, 1, 44100, 24, s24), 1, 44100, {0.5f, -0.5f}, 1e-6f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedClip d = DecodeClip("clip", c.file);
        ASSERT_NE(d.clip, nullptr) << d.error;
        EXPECT_EQ(d.clip->Name(), "clip");
        EXPECT_EQ(d.clip->Channels(), c.channels);
        EXPECT_EQ(d.clip->SampleRate(), c.rate);
        ASSERT_EQ(d.clip->Samples().size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_NEAR(d.clip->Samples()[i], c.expected[i], c.tolerance) << i;
        // Length counts frames, not samples: six stereo values are three frames, 3 / 48000 s.
        EXPECT_FLOAT_EQ(d.clip->Length(), float(c.expected.size() / size_t(c.channels)) / float(c.rate));
    }
}

TEST(ClipDecoder, MixesSurroundWavDownToStereo) {
    std::vector<float> six(6 * 100, 0.25f);
    const DecodedClip d = DecodeClip("surround", WavFloat(6, 48000, six));
    ASSERT_NE(d.clip, nullptr) << d.error;
    EXPECT_EQ(d.clip->Channels(), 2);
    EXPECT_EQ(d.clip->Frames(), 100u);
}

TEST(ClipDecoder, DecodesOggVorbisCloseToWhatWasEncoded) {
    const int rate = 44100, frames = 4410;
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        const auto source = Sine(channels, rate, frames, 0.5f);
        const DecodedClip d = DecodeClip("tone", OggVorbis(channels, rate, source));
        ASSERT_NE(d.clip, nullptr) << d.error;
        EXPECT_EQ(d.clip->Channels(), channels);
        EXPECT_EQ(d.clip->SampleRate(), rate);
        // Vorbis codes in blocks, but the stream records where it ends, so padding of the last
        // block must not appear as extra frames.
        EXPECT_EQ(d.clip->Frames(), size_t(frames));
        float peak = 0.0f, error = 0.0f;
        for (size_t i = 0; i < source.size(); ++i) {
            peak = std::max(peak, std::abs(d.clip->Samples()[i]));
            error = std::max(error, std::abs(d.clip->Samples()[i] - source[i]));
        }
        EXPECT_NEAR(peak, 0.5f, 0.05f);
        EXPECT_LT(error, 0.1f) << "lossy, but the same tone";
    }
}

TEST(ClipDecoder, MixesSurroundOggDownToMono) {
    // Three channels become one, while the six-channel WAV above becomes two. Silence is enough
    // here because just the layout and frame count are checked.
    const DecodedClip d = DecodeClip("surround", OggVorbis(3, 48000, std::vector<float>(3 * 2000, 0.0f)));
    ASSERT_NE(d.clip, nullptr) << d.error;
    EXPECT_EQ(d.clip->Channels(), 1);
    EXPECT_EQ(d.clip->Frames(), 2000u);
}

TEST(ClipDecoder, MalformedFilesGiveAnErrorNotAClip) {
    const std::string wav = Wav16(1, 8000, std::vector<float>(400, 0.1f));
    const std::string ogg = OggVorbis(1, 8000, std::vector<float>(4000, 0.1f));
    std::string badFmt = wav;
    badFmt[20] = 99;  // an unknown sample format code
    std::string zeroChannels = wav;
    // Byte 22 is the low byte of the channel count, which was 1.
    zeroChannels[22] = 0;
    std::string brokenOgg = ogg;
    // Starts past the OggS signature, so the bytes are still recognised as Ogg and the failure
    // comes from the Ogg path.
    for (size_t i = 40; i < brokenOgg.size(); i += 7) brokenOgg[i] = char(brokenOgg[i] ^ 0x5A);
    const struct {
        const char* name;
        std::string bytes;
        const char* error;  // a part of the message
    } cases[] = {
        {"empty", "", "neither a WAV nor an Ogg Vorbis file"},
        {"text", "hello, this is no sound", "neither a WAV nor an Ogg Vorbis file"},
        {"riff header only", wav.substr(0, 12), "not a readable WAV file"},
        {"wav cut in its format chunk", wav.substr(0, 30), "not a readable WAV file"},
        {"wav without data", WavFile(1, 1, 8000, 16, ""), "WAV"},
        {"unknown wav format", badFmt, "not a readable WAV file"},
        {"wav without channels", zeroChannels, "WAV"},
        {"ogg signature only", "OggS", "not a readable Ogg Vorbis file"},
        {"ogg cut in its headers", ogg.substr(0, 100), "not a readable Ogg Vorbis file"},
        {"ogg scrambled", brokenOgg, "Ogg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedClip d = DecodeClip("bad", c.bytes);
        EXPECT_EQ(d.clip, nullptr);
        EXPECT_NE(d.error.find(c.error), std::string::npos) << d.error;
    }
}

TEST(ClipDecoder, ACutOffFileDecodesWhatItHolds) {
    // A cut-off data chunk is read up to where the file ends, as players do; so is one whose
    // header claims far more than the file holds (nothing of that size is allocated).
    const std::string wav = Wav16(1, 8000, std::vector<float>(400, 0.1f));
    std::string claimsGigabytes = wav;
    WriteLE32At(claimsGigabytes, 4, 0xFFFFFFF0u);   // the RIFF size
    WriteLE32At(claimsGigabytes, 40, 0xFFFFFF00u);  // the data chunk's size
    // The 400 samples take 800 bytes. Cutting 201 leaves 599, which is 299 whole frames and one
    // odd byte that is dropped.
    const struct {
        const char* name;
        std::string bytes;
        size_t frames;
    } cases[] = {
        {"cut mid-frame", wav.substr(0, wav.size() - 201), 299},
        {"claims gigabytes", claimsGigabytes, 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DecodedClip d = DecodeClip("cut", c.bytes);
        ASSERT_NE(d.clip, nullptr) << d.error;
        EXPECT_EQ(d.clip->Frames(), c.frames);
    }
}

}  // namespace
