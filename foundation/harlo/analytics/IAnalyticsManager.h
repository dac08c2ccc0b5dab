#pragma once
// One interface for analytics back ends, the kinds of operation a back end may support and
// the errors the library raises.
#include <stdexcept>
#include <string>

#include "foundation/harlo/analytics/AnalyticsValue.h"

namespace Harlo::Analytics {

// Consecutive numbers, not bits: a manager supports a feature when the feature's number
// ANDed with its supported-features value is non-zero.
enum class AnalyticsFeatureType : int {
    None = 0,
    AccountTracking = 1,
    AccountIncrement = 2,
    AccountSet = 3,
    AccountSetOnce = 4,
    AccountAddToList = 5,
    AccountUnionList = 6,
    AccountIntersectList = 7,
    AccountRemoveFromList = 8,
    NamedEvents = 9,
    NamedEventsWithNamedAttributes = 10,
    SetGlobalEventAttribute = 11,
    SetGlobalEventAttributeOnce = 12,
    RevenueTracking = 13,
};

const char* FeatureName(AnalyticsFeatureType feature);

// An operation nobody can perform.
class NotImplementedError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};
// An argument the operation refuses.
class NotSupportedError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

class IAnalyticsManager {
public:
    virtual ~IAnalyticsManager() = default;
    virtual void Initialize() = 0;
    virtual void Identify(const std::string& id) = 0;
    virtual void Set(const std::string& attribute, const AnalyticsValue& value) = 0;
    virtual void TrackEvent(const std::string& eventName) = 0;
    // Managers may add attributes (their timestamp) to the caller's map; `attributes` may be
    // null when the caller has none.
    virtual void TrackEvent(const std::string& eventName, AttributeMap* attributes) = 0;
    virtual void SetTrackingAttribute(const std::string& name, const AnalyticsValue& value) = 0;
    virtual void Flush() = 0;
    virtual bool SupportsFeature(AnalyticsFeatureType feature) = 0;
};

}  // namespace Harlo::Analytics
