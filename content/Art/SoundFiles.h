#pragma once
// Sound files from mono 16-bit samples: RIFF WAV (PCM) and Ogg Vorbis. Both are the same
// bytes for the same samples on every run.
#include <cstdint>
#include <vector>

namespace Ruvo::Art {

std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int sampleRate);
// Variable bit rate at `quality` (-0.1 .. 1). Throws std::runtime_error when the encoder
// refuses the settings.
std::vector<uint8_t> EncodeOggVorbis(const std::vector<int16_t>& samples, int sampleRate, float quality = 0.4f);

}  // namespace Ruvo::Art
