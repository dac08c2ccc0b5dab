#pragma once
// Flushes the wrapped manager every `FlushDuration` seconds of game time, from a routine on a
// hidden runner object ("AutoflushAnalyticsManager") that survives every scene load. The first
// flush comes one period after Initialize.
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

    void Initialize() override;

    const float FlushDuration;
    Engine::Component* Runner() const { return _runner; }

private:
    Engine::Component* _runner = nullptr;
};

}  // namespace Harlo::Analytics
