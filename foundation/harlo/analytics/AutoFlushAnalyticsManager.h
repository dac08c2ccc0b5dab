#pragma once
// Flushes the wrapped manager every `FlushDuration` seconds of game time, from a routine on a
// hidden runner object ("AutoflushAnalyticsManager") that survives every scene load. The first
// flush comes one period after Initialize. The runner ends with the manager: a routine left
// running would flush a manager that is gone.
#include "engine/core/Handle.h"
#include "foundation/harlo/analytics/BaseProxyAnalyticsManager.h"

namespace Engine {
class Component;
}

namespace Harlo::Analytics {

class AutoFlushAnalyticsManager final : public BaseProxyAnalyticsManager {
public:
    // Throws NotSupportedError "flushDuration must be >= 1" for a period below one second;
    // no runner object is made then.
    AutoFlushAnalyticsManager(std::shared_ptr<IAnalyticsManager> internalManager, float flushDuration);
    ~AutoFlushAnalyticsManager() override;

    void Initialize() override;

    const float FlushDuration;
    // Null once the runner is destroyed.
    Engine::Component* Runner() const { return _runner.Get(); }

private:
    Engine::Handle<Engine::Component> _runner;
};

}  // namespace Harlo::Analytics
