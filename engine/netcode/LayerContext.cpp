#include "engine/netcode/LayerContext.h"

#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace Engine::Net {

double LayerContext::Now() const {
    if (settings.clock != nullptr) return settings.clock->NowSeconds();
    if (Runtime::Exists()) return Time::RealtimeSinceStartup();
    // No engine loop (a tool or a test without a runtime): the steady clock.
    static const SteadyClock steady;
    return steady.NowSeconds();
}

void LayerContext::DropMalformed(std::string_view what) {
    ++stats.malformedPackets;
    Log::Debug("Netcode: dropped malformed " + std::string(what));
}

void LayerContext::DropOversized(std::string_view what) {
    ++stats.oversizedPackets;
    Log::Debug("Netcode: dropped oversized " + std::string(what));
}

}  // namespace Engine::Net
