/*
 * Collects attributes on an event and hands them to a manager when it is sent. The default manager
 * sits in one static slot, which the setter fills, the argument-free Send reads and a runtime
 * reset handler empties. Set it again after such a reset.
 */
#include "foundation/harlo/analytics/AnalyticsEvent.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace Harlo::Analytics {
namespace {
// A function-local static is built on first use, so it is ready even for code that runs during
// static initialization.
std::shared_ptr<IAnalyticsManager>& DefaultManagerSlot() {
    static std::shared_ptr<IAnalyticsManager> manager;
    return manager;
}
[[maybe_unused]] const bool g_resetRegisteredAnalyticsEvent = [] {
    Engine::Runtime::AddResetHandler("Analytics default manager", [] { DefaultManagerSlot().reset(); });
    return true;
}();
}  // namespace

void BaseAnalyticsEvent::SetDefaultAnalyticsManager(std::shared_ptr<IAnalyticsManager> manager) {
    DefaultManagerSlot() = std::move(manager);
}

const std::shared_ptr<IAnalyticsManager>& BaseAnalyticsEvent::DefaultAnalyticsManager() { return DefaultManagerSlot(); }

void BaseAnalyticsEvent::TrackInternal(std::string attribute, AnalyticsValue value) {
    if (!_data) _data.emplace();
    _data->Set(std::move(attribute), std::move(value));
}

void BaseAnalyticsEvent::Send(IAnalyticsManager& manager) {
    if (_data)
        manager.TrackEvent(Name, &*_data);
    else
        manager.TrackEvent(Name);
}

void BaseAnalyticsEvent::Send() {
    // The copied pointer keeps the manager alive through the send, even if the default is replaced
    // meanwhile.
    auto manager = DefaultManagerSlot();
    if (!manager) {
        Engine::Log::Error("Please set Harlo.Analytics.BaseAnalyticsEvent.SetDefaultAnalyticsManager before calling Send()");
        return;
    }
    Send(*manager);
}

}  // namespace Harlo::Analytics
