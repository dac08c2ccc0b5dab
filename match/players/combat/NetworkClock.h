#pragma once
// The networking layer's server time, server frame and frame duration as the combat code
// reads them. Without a running layer (local play, tests) they follow the engine's fixed
// steps: the server time is the fixed-step clock and a frame is one fixed step.
#include <cstdint>

namespace Engine::Net {
class NetworkLayer;
}

namespace Ruvo::Match {

class NetworkClock {
public:
    static double ServerTime();
    static int32_t ServerFrame();
    // Seconds of one network frame.
    static float FrameDuration();
    // The match's layer, or null.
    static Engine::Net::NetworkLayer* Layer();
};

}  // namespace Ruvo::Match
