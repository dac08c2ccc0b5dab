#pragma once
// When the latest client start-up chain began. Values cached before that moment count as not
// cached, so an application reset (which runs the chain again) refetches them. The start-up
// chain lives above this library, so it hands its clock in here once; until then every value
// counts as stored in the current cycle.
#include <functional>

namespace Ruvo::Infrastructure {

class ClientStartupCycle {
public:
    // Real time since engine start, in seconds, at which the latest chain began (0 when no
    // source is set).
    static double LastStartupTimeRealtimeSecondsSinceEngineStartup();
    // The start-up chain's clock; null restores the default (0). It must give the engine's
    // real time at full (double) precision: a value rounded up to float would make a cache
    // entry stored at the very start of a chain look older than the chain.
    static void SetLastStartupTimeSource(std::function<double()> source);
};

}  // namespace Ruvo::Infrastructure
