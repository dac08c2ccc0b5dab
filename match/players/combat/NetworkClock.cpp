/*
 * Looks the layer up again on every call, so callers switch between network time and the local
 * clocks as soon as a layer starts or stops.
 */
#include "match/players/combat/NetworkClock.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/netcode/NetworkLayer.h"
#include "match/net/connection/MatchNetworkService.h"
#include "match/core/MatchClock.h"

namespace Ruvo::Match {

Engine::Net::NetworkLayer* NetworkClock::Layer() {
    auto* service = Networking::MatchNetworkService::Instance();
    auto* layer = service ? service->Layer() : nullptr;
    return layer && layer->IsRunning() ? layer : nullptr;
}

double NetworkClock::ServerTime() {
    if (auto* layer = Layer()) return layer->ServerTime();
    return MatchClock::Now();
}

int32_t NetworkClock::ServerFrame() {
    if (auto* layer = Layer()) return static_cast<int32_t>(layer->ServerFrame());
    const float step = Engine::Time::FixedDeltaTime();
    // Rounding absorbs floating-point error: a quotient of 49.9999 counts as frame 50, where
    // truncation would give 49 and repeat a frame. A step of 0 yields frame 0.
    return step > 0.0f ? static_cast<int32_t>(std::llround(Engine::Time::FixedTime() / step)) : 0;
}

float NetworkClock::FrameDuration() {
    if (auto* layer = Layer()) {
        const int rate = layer->Settings().tickRate;
        if (rate > 0) return 1.0f / static_cast<float>(rate);
    }
    return Engine::Time::FixedDeltaTime();
}

}  // namespace Ruvo::Match
