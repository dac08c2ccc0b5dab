#pragma once
// The game client's analytics event: a named event with attributes tracked in order, sent
// through the default manager by the analytics handler, which adds the session attributes.
#include <string>

#include "foundation/harlo/analytics/AnalyticsEvent.h"

namespace Ruvo::Account {
struct RuvoAccount;
}

class TolvaneAnalyticsEvent : public Harlo::Analytics::BaseAnalyticsEvent {
public:
    explicit TolvaneAnalyticsEvent(std::string eventName) : BaseAnalyticsEvent(std::move(eventName)) {}
    TolvaneAnalyticsEvent& Track(std::string attribute, Harlo::Analytics::AnalyticsValue value) {
        TrackInternal(std::move(attribute), std::move(value));
        return *this;
    }
    // The account adds no attribute: the event comes back unchanged.
    TolvaneAnalyticsEvent& TrackAccount(const Ruvo::Account::RuvoAccount&) { return *this; }
};
