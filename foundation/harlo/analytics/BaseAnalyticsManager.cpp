/*
 * Puts timestamps on events before a concrete manager sees them. Both public TrackEvent forms are
 * final and end in a TrackEventInternal override, so subclasses supply the delivery and cannot
 * skip the stamping. With automatic timestamps on, both forms reach the override that takes a map.
 */
#include "foundation/harlo/analytics/BaseAnalyticsManager.h"

namespace Harlo::Analytics {

const char* FeatureName(AnalyticsFeatureType feature) {
    switch (feature) {
        case AnalyticsFeatureType::None: return "None";
        case AnalyticsFeatureType::AccountTracking: return "AccountTracking";
        case AnalyticsFeatureType::AccountIncrement: return "AccountIncrement";
        case AnalyticsFeatureType::AccountSet: return "AccountSet";
        case AnalyticsFeatureType::AccountSetOnce: return "AccountSetOnce";
        case AnalyticsFeatureType::AccountAddToList: return "AccountAddToList";
        case AnalyticsFeatureType::AccountUnionList: return "AccountUnionList";
        case AnalyticsFeatureType::AccountIntersectList: return "AccountIntersectList";
        case AnalyticsFeatureType::AccountRemoveFromList: return "AccountRemoveFromList";
        case AnalyticsFeatureType::NamedEvents: return "NamedEvents";
        case AnalyticsFeatureType::NamedEventsWithNamedAttributes: return "NamedEventsWithNamedAttributes";
        case AnalyticsFeatureType::SetGlobalEventAttribute: return "SetGlobalEventAttribute";
        case AnalyticsFeatureType::SetGlobalEventAttributeOnce: return "SetGlobalEventAttributeOnce";
        case AnalyticsFeatureType::RevenueTracking: return "RevenueTracking";
    }
    // Reached only by a number cast to the enum that matches no enumerator. Leaving out a default
    // case lets the compiler warn when a new feature has no name here.
    return "Unknown";
}

AnalyticsDateTime BaseAnalyticsManager::GetCurrentTime() { return {std::chrono::system_clock::now()}; }

void BaseAnalyticsManager::TrackEvent(const std::string& eventName) {
    if (!AutoTimestampEvents) {
        TrackEventInternal(eventName);
        return;
    }
    // This map lives only for the call, so an override must not keep the pointer it receives.
    AttributeMap map;
    map.Set(GetTimestampAttributeName(), GetCurrentTime());
    TrackEventInternal(eventName, &map);
}

void BaseAnalyticsManager::TrackEvent(const std::string& eventName, AttributeMap* attributes) {
    if (AutoTimestampEvents && attributes) {
        const std::string name = GetTimestampAttributeName();
        // A timestamp the caller has already set is kept. Otherwise the stamp goes into the
        // caller's own map and stays there after the call.
        if (!attributes->Contains(name)) attributes->Set(name, GetCurrentTime());
    } else if (AutoTimestampEvents) {
        // No map of the caller's to stamp: the event still carries its time.
        AttributeMap map;
        map.Set(GetTimestampAttributeName(), GetCurrentTime());
        TrackEventInternal(eventName, &map);
        return;
    }
    TrackEventInternal(eventName, attributes);
}

bool BaseAnalyticsManager::SupportsFeature(AnalyticsFeatureType feature) {
    // None is 0 and so never passes. With a supported value of 15, features 1 to 13 all pass; with
    // 7, feature 8 fails because 8 & 7 is 0.
    return (static_cast<int>(feature) & GetSupportedFeatures()) > 0;
}

}  // namespace Harlo::Analytics
