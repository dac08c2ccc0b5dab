#pragma once
// Builds small WAV files in memory for the audio and content tests.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace AudioTests {

inline void PutLE(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(char((value >> (8 * i)) & 0xFF));
}

// A canonical RIFF/WAVE file: `format` 1 (PCM) or 3 (IEEE float), `bits` per sample, the
// sample data already encoded.
inline std::string WavFile(int format, int channels, int rate, int bits, const std::string& data) {
    std::string out = "RIFF";
    PutLE(out, uint32_t(36 + data.size()), 4);
    out += "WAVEfmt ";
    PutLE(out, 16, 4);
    PutLE(out, uint32_t(format), 2);
    PutLE(out, uint32_t(channels), 2);
    PutLE(out, uint32_t(rate), 4);
    PutLE(out, uint32_t(rate * channels * bits / 8), 4);
    PutLE(out, uint32_t(channels * bits / 8), 2);
    PutLE(out, uint32_t(bits), 2);
    out += "data";
    PutLE(out, uint32_t(data.size()), 4);
    return out + data;
}

// 16-bit PCM from samples in -1..1 (interleaved).
inline std::string Wav16(int channels, int rate, const std::vector<float>& samples) {
    std::string data;
    for (float s : samples) PutLE(data, uint32_t(uint16_t(int16_t(s * 32767.0f))), 2);
    return WavFile(1, channels, rate, 16, data);
}

// 32-bit float WAV: the decoded samples are exactly these.
inline std::string WavFloat(int channels, int rate, const std::vector<float>& samples) {
    std::string data(samples.size() * 4, '\0');
    std::memcpy(data.data(), samples.data(), data.size());
    return WavFile(3, channels, rate, 32, data);
}

}  // namespace AudioTests
