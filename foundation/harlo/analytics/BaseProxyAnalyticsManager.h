/*
 * A base for managers that change only part of another's behaviour: a subclass overrides the calls
 * it cares about, as AutoFlushAnalyticsManager does with Initialize, and inherits forwarding for
 * the rest.
 */
#pragma once
// A manager that forwards every call, unchanged, to the manager it wraps.
#include <memory>

#include "foundation/harlo/analytics/IAnalyticsManager.h"

namespace Harlo::Analytics {

class BaseProxyAnalyticsManager : public IAnalyticsManager {
public:
    // The wrapped manager must not be null, because the forwarding methods dereference it
    // unchecked.
    explicit BaseProxyAnalyticsManager(std::shared_ptr<IAnalyticsManager> internalManager)
        : InternalManager(std::move(internalManager)) {}

    void Initialize() override { InternalManager->Initialize(); }
    void Identify(const std::string& id) override { InternalManager->Identify(id); }
    void Set(const std::string& attribute, const AnalyticsValue& value) override { InternalManager->Set(attribute, value); }
    void TrackEvent(const std::string& eventName) override { InternalManager->TrackEvent(eventName); }
    // The caller's map goes through by pointer, so attributes the wrapped manager adds reach the
    // caller.
    void TrackEvent(const std::string& eventName, AttributeMap* attributes) override {
        InternalManager->TrackEvent(eventName, attributes);
    }
    void SetTrackingAttribute(const std::string& name, const AnalyticsValue& value) override {
        InternalManager->SetTrackingAttribute(name, value);
    }
    void Flush() override { InternalManager->Flush(); }
    // Final, so a proxy cannot report features that differ from those of the manager it wraps.
    bool SupportsFeature(AnalyticsFeatureType feature) final { return InternalManager->SupportsFeature(feature); }

    const std::shared_ptr<IAnalyticsManager> InternalManager;
};

}  // namespace Harlo::Analytics
