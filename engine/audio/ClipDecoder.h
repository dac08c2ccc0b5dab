#pragma once
// Decodes the bytes of a sound file into a clip: a WAV file (any format SDL reads: PCM 8, 16,
// 24 or 32 bits, float, ADPCM, A-law, mu-law) or an Ogg Vorbis file, told apart by their
// signatures. The samples become 32-bit floats at the file's own sample rate, in one or two
// channels (more are mixed down: a WAV file's to stereo, an Ogg file's to mono).
//
// Malformed input never crashes: it gives an error that says what is wrong. Files larger
// than MaxInputBytes, or that would decode to more than MaxDecodedSamples, are refused.
// Needs no initialised SDL subsystem and opens no device; safe on any thread.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace Engine::Audio {

struct DecodedClip {
    std::shared_ptr<const AudioClip> clip;  // null on failure
    std::string error;                      // why, when clip is null
};

inline constexpr size_t MaxInputBytes = size_t(64) << 20;
inline constexpr size_t MaxDecodedSamples = size_t(64) << 20;  // about 11 minutes of 48 kHz stereo

DecodedClip DecodeClip(std::string name, std::string_view bytes);

}  // namespace Engine::Audio
