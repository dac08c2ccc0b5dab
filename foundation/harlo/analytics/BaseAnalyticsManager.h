#pragma once
// The base of concrete managers: automatic timestamps on every event and the
// supported-features mask.
#include "foundation/harlo/analytics/IAnalyticsManager.h"

namespace Harlo::Analytics {

class BaseAnalyticsManager : public IAnalyticsManager {
public:
    enum class AutoTimestampModeType { AutomaticallyTimestamp = 0, DontAutomaticallyTimestamp = 1 };

    explicit BaseAnalyticsManager(AutoTimestampModeType mode)
        : AutoTimestampEvents(mode == AutoTimestampModeType::AutomaticallyTimestamp) {}

    const bool AutoTimestampEvents;

    void TrackEvent(const std::string& eventName) final;
    void TrackEvent(const std::string& eventName, AttributeMap* attributes) final;
    bool SupportsFeature(AnalyticsFeatureType feature) override;

protected:
    // The current UTC time (the system clock; tests override it).
    virtual AnalyticsDateTime GetCurrentTime();
    virtual std::string GetTimestampAttributeName() { return "timestamp"; }
    virtual void TrackEventInternal(const std::string& eventName) = 0;
    virtual void TrackEventInternal(const std::string& eventName, AttributeMap* attributes) = 0;
    virtual int GetSupportedFeatures() = 0;
};

}  // namespace Harlo::Analytics
