#pragma once
// An analytics event: a name and attributes tracked on it, sent once through a manager or the
// one process-wide default manager.
#include <memory>
#include <optional>
#include <string>

#include "foundation/harlo/analytics/IAnalyticsManager.h"

namespace Harlo::Analytics {

class BaseAnalyticsEvent {
public:
    explicit BaseAnalyticsEvent(std::string name) : Name(std::move(name)) {}
    virtual ~BaseAnalyticsEvent() = default;

    static void SetDefaultAnalyticsManager(std::shared_ptr<IAnalyticsManager> manager);
    static const std::shared_ptr<IAnalyticsManager>& DefaultAnalyticsManager();

    // With attributes: TrackEvent(Name, map); without: the name-only TrackEvent.
    void Send(IAnalyticsManager& manager);
    // Through the default manager; without one an error is logged and nothing is sent.
    void Send();

    const std::string Name;
    // Absent until the first attribute is tracked; after sending it also holds what the
    // managers added (their timestamps).
    const std::optional<AttributeMap>& Data() const { return _data; }

protected:
    void TrackInternal(std::string attribute, AnalyticsValue value);

private:
    std::optional<AttributeMap> _data;
};

class AnalyticsEvent final : public BaseAnalyticsEvent {
public:
    explicit AnalyticsEvent(std::string eventName) : BaseAnalyticsEvent(std::move(eventName)) {}
    AnalyticsEvent& Track(std::string attribute, AnalyticsValue value) {
        TrackInternal(std::move(attribute), std::move(value));
        return *this;
    }
};

}  // namespace Harlo::Analytics
