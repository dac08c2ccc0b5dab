// Any bytes through the clip decoder: a clip or an error, never a crash, and a clip that
// holds what it says it holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/audio/ClipDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Engine::Audio;
    const DecodedClip d = DecodeClip("fuzz", std::string_view(reinterpret_cast<const char*>(data), size));
    if (d.clip) {
        const AudioClip& c = *d.clip;
        if (c.Channels() < 1 || c.Channels() > 2 || c.SampleRate() <= 0 || !c.HasSamples() ||
            c.Samples().size() != c.Frames() * size_t(c.Channels()) || c.Samples().size() > MaxDecodedSamples)
            std::abort();
    } else if (d.error.empty()) {
        std::abort();  // a failure always says why
    }
    return 0;
}
