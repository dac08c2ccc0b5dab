/*
 * Turns logged events into JSON records that wait in a batch poster, and decides when they may
 * leave. Init only notes the request; the next Tick marks the client started, and until then Flush
 * returns early, so records stay in the poster's queue. Once started, Tick adds up frame time and
 * calls Flush when the interval is reached. The application id is joined to a batch when it is
 * posted, not stored in its records.
 */
#include "engine/platform/AppEventsClient.h"

#include "engine/core/GuardedCall.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Engine::Platform {

// The whole settings are copied before their batches are moved out, because _settings is declared
// before _poster in the class.
AppEventsClient::AppEventsClient(AppEventsSettings settings, HttpClient* http)
    : _settings(settings), _poster("App events", std::move(settings.batches), http) {}

AppEventsClient::~AppEventsClient() { DetachFromFrameLoop(); }

void AppEventsClient::Init(const std::string& appId, std::function<void()> initialized,
                           std::function<void(bool)> /*visibilityChanged*/) {
    if (_starting || _initialized) {
        Log::Warning("App events: the client is already started");
        return;
    }
    _appId = appId;
    _starting = true;
    _onInitialized = std::move(initialized);
}

void AppEventsClient::LogAppEvent(const std::string& eventName, std::optional<double> valueToSum,
                                  const std::map<std::string, int32_t>& parameters) {
    // The tracking flag is read here, so switching it later does not change records that are
    // already queued.
    nlohmann::json record = {{"type", "app_event"},
                             {"event", eventName},
                             {"parameters", nlohmann::json::object()},
                             {"advertiser_tracking_enabled", _advertiserTracking},
                             {"logged_at", WallMillisecondsNow()}};
    for (const auto& [name, value] : parameters) record["parameters"][name] = value;
    if (valueToSum) record["value_to_sum"] = *valueToSum;
    _poster.Enqueue(std::move(record));
}

void AppEventsClient::Flush() {
    if (!_initialized) return;
    // The count restarts even when the poster declines, for instance while a post is in flight;
    // the next automatic try then comes a full interval later.
    _sinceFlush = 0;
    _poster.Flush([this](const nlohmann::json& records) {
        return nlohmann::json{{"app_id", _appId}, {"records", records}};
    });
}

void AppEventsClient::Tick(double dt) {
    if (_starting) {
        _starting = false;
        _initialized = true;
        // Both flags are set and the callback is moved out before it runs, so it runs once and can
        // already call Flush.
        auto done = std::move(_onInitialized);
        _onInitialized = nullptr;
        if (done) GuardedCall("App events start callback", done);
    }
    if (!_initialized || _settings.flushIntervalSeconds <= 0) return;
    _sinceFlush += dt;
    if (_sinceFlush >= _settings.flushIntervalSeconds) Flush();
}

void AppEventsClient::AttachToFrameLoop() {
    if (_hook) return;
    _hook = FrameLoop::AddHook(LoopPhase::EarlyUpdate, "app events", [this] { Tick(Time::UnscaledDeltaTime()); });
}

void AppEventsClient::DetachFromFrameLoop() {
    if (!_hook) return;
    FrameLoop::RemoveHook(*_hook);
    _hook.reset();
}

}  // namespace Engine::Platform
