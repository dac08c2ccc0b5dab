#pragma once
// The social network's app-events client, served on the desktop by our own: start it with the
// application's id (the start completes on the next tick and runs the completion callback),
// switch advertiser tracking, log named events with integer parameters. Events wait in a
// bounded queue (`JsonBatchPoster`) and go out as JSON batches, every flush interval of
// unscaled time and on Flush, once the client is started:
//
//   POST <endpoint>   {"app_id": "...", "records": [
//       {"type": "app_event", "event": "fb_mobile_activate_app", "parameters": {},
//        "advertiser_tracking_enabled": false, "logged_at": 1798423200123}, ...]}
//
// "value_to_sum" is present only when the event carries one; "logged_at" is the wall clock in
// milliseconds since 1970. Events logged before the start wait for it. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/core/FrameLoop.h"
#include "engine/platform/JsonBatchPoster.h"

namespace Engine::Platform {

struct AppEventsSettings {
    JsonBatchSettings batches;
    // Seconds of unscaled time between automatic flushes; 0: only Flush sends.
    double flushIntervalSeconds = 15.0;
};

class AppEventsClient {
public:
    // `http` must outlive the client. Throws std::invalid_argument as JsonBatchPoster does.
    AppEventsClient(AppEventsSettings settings, HttpClient* http);
    ~AppEventsClient();

    // Starts the client for `appId` (a second call is ignored). `initialized` runs on the next
    // tick; `visibilityChanged` would report the application hidden behind the network's own
    // screens, which the desktop never shows.
    void Init(const std::string& appId, std::function<void()> initialized,
              std::function<void(bool shown)> visibilityChanged = nullptr);
    bool IsInitialized() const { return _initialized; }
    const std::string& AppId() const { return _appId; }

    void SetAdvertiserTrackingEnabled(bool enabled) { _advertiserTracking = enabled; }
    bool AdvertiserTrackingEnabled() const { return _advertiserTracking; }

    void LogAppEvent(const std::string& eventName, std::optional<double> valueToSum,
                     const std::map<std::string, int32_t>& parameters);
    void Flush();

    size_t QueuedRecords() const { return _poster.QueuedRecords(); }
    size_t DroppedRecords() const { return _poster.DroppedRecords(); }
    bool PostInFlight() const { return _poster.PostInFlight(); }
    const std::deque<nlohmann::json>& Queue() const { return _poster.Queue(); }

    // Completes a pending start and flushes when the interval has passed (the frame hook does
    // it each frame with the unscaled delta).
    void Tick(double unscaledDeltaSeconds);
    void AttachToFrameLoop();
    void DetachFromFrameLoop();

private:
    AppEventsSettings _settings;
    JsonBatchPoster _poster;
    std::string _appId;
    bool _starting = false;
    bool _initialized = false;
    bool _advertiserTracking = true;
    std::function<void()> _onInitialized;
    double _sinceFlush = 0;
    std::optional<HookId> _hook;
};

}  // namespace Engine::Platform
