#pragma once
// Fans every call out to a list of managers. A strict group calls every member or, when one
// of them does not support the operation, none (and fails); a loose group calls the members
// that support it and fails only when none does. Initialize and Flush go to every member.
// An error from a member stops the pass and goes on to the caller.
#include <memory>
#include <vector>

#include "foundation/harlo/analytics/IAnalyticsManager.h"

namespace Harlo::Analytics {

class AnalyticManagerGroup final : public IAnalyticsManager {
public:
    explicit AnalyticManagerGroup(std::vector<std::shared_ptr<IAnalyticsManager>> internalManagers)
        : AnalyticManagerGroup(true, std::move(internalManagers)) {}
    AnalyticManagerGroup(bool isStrict, std::vector<std::shared_ptr<IAnalyticsManager>> internalManagers)
        : IsStrict(isStrict), _internalManagers(std::move(internalManagers)) {}

    void Initialize() override;
    void Identify(const std::string& id) override;
    void Set(const std::string& attribute, const AnalyticsValue& value) override;
    void TrackEvent(const std::string& eventName) override;
    void TrackEvent(const std::string& eventName, AttributeMap* attributes) override;
    void SetTrackingAttribute(const std::string& name, const AnalyticsValue& value) override;
    void Flush() override;
    bool SupportsFeature(AnalyticsFeatureType feature) override;

    const bool IsStrict;

private:
    template <class Op>
    void PerformForAll(AnalyticsFeatureType feature, Op op);

    std::vector<std::shared_ptr<IAnalyticsManager>> _internalManagers;
};

}  // namespace Harlo::Analytics
