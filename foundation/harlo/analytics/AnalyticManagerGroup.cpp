/*
 * Turns a list of managers into one. Identify, Set, the two TrackEvent forms and
 * SetTrackingAttribute each name the feature they need and hand a callback to one shared
 * dispatcher, which picks the members to call. Initialize and Flush bypass it, since they depend
 * on no feature. Members run in list order.
 */
#include "foundation/harlo/analytics/AnalyticManagerGroup.h"

namespace Harlo::Analytics {

// Under strict rules the group-wide check comes before the first call, so a refusal leaves no
// member half-way through the operation. In a loose group the check inside the loop does the
// choosing.
template <class Op>
void AnalyticManagerGroup::PerformForAll(AnalyticsFeatureType feature, Op op) {
    bool called = false;
    if (!IsStrict || SupportsFeature(feature)) {
        for (auto& manager : _internalManagers) {
            if (!manager->SupportsFeature(feature)) continue;
            op(*manager);
            called = true;
        }
    }
    // Also reached by an empty group of either kind, since no member was there to call.
    if (!called)
        throw NotImplementedError(std::string("No Analytic managers in this group support operation: ") +
                                  FeatureName(feature));
}

void AnalyticManagerGroup::Initialize() {
    for (auto& manager : _internalManagers) manager->Initialize();
}

void AnalyticManagerGroup::Flush() {
    for (auto& manager : _internalManagers) manager->Flush();
}

void AnalyticManagerGroup::Identify(const std::string& id) {
    PerformForAll(AnalyticsFeatureType::AccountTracking, [&](IAnalyticsManager& m) { m.Identify(id); });
}

void AnalyticManagerGroup::Set(const std::string& attribute, const AnalyticsValue& value) {
    PerformForAll(AnalyticsFeatureType::AccountSet, [&](IAnalyticsManager& m) { m.Set(attribute, value); });
}

void AnalyticManagerGroup::TrackEvent(const std::string& eventName) {
    PerformForAll(AnalyticsFeatureType::NamedEvents, [&](IAnalyticsManager& m) { m.TrackEvent(eventName); });
}

// Members share the caller's map, so a timestamp added by one is seen by those after it.
void AnalyticManagerGroup::TrackEvent(const std::string& eventName, AttributeMap* attributes) {
    PerformForAll(AnalyticsFeatureType::NamedEventsWithNamedAttributes,
                  [&](IAnalyticsManager& m) { m.TrackEvent(eventName, attributes); });
}

void AnalyticManagerGroup::SetTrackingAttribute(const std::string& name, const AnalyticsValue& value) {
    PerformForAll(AnalyticsFeatureType::SetGlobalEventAttribute,
                  [&](IAnalyticsManager& m) { m.SetTrackingAttribute(name, value); });
}

bool AnalyticManagerGroup::SupportsFeature(AnalyticsFeatureType feature) {
    if (IsStrict) {
        // Without this an empty strict group would fall through the loop and claim every feature.
        if (_internalManagers.empty()) return false;
        for (auto& manager : _internalManagers)
            if (!manager->SupportsFeature(feature)) return false;
        return true;
    }
    for (auto& manager : _internalManagers)
        if (manager->SupportsFeature(feature)) return true;
    return false;
}

}  // namespace Harlo::Analytics
