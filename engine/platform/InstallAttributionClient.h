#pragma once
// The install-attribution service's client, served on the desktop by our own: debug mode, an
// init with the developer key and the receiver of its callbacks, a start that asks the
// attribution server about this install and raises the conversion data (or the failure), and
// in-app events with text values, queued (`JsonBatchPoster`) and posted in JSON batches every
// flush interval of unscaled time and on Flush, once started:
//
//   POST <server>/start    {"dev_key": "...", "device_id": "...", "is_debug": true}
//       -> a JSON object, handed to OnConversionDataSuccess as its text
//   POST <server>/events   {"dev_key": "...", "device_id": "...", "is_debug": true, "records": [
//       {"type": "in_app_event", "event": "af_started_party_match",
//        "values": {"Party Size": "3"}, "logged_at": 1798423200123}, ...]}
//
// In debug mode the client writes the events it is given to its own debug log ("Attribution
// debug: ..."), where its receiver may add the data it gets; the developer key and the device id
// never reach a log. Main thread only.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/FrameLoop.h"
#include "engine/platform/JsonBatchPoster.h"

namespace Engine::Platform {

// The receiver of the client's callbacks; each gets the data or the error as text.
class IInstallAttributionReceiver {
public:
    virtual ~IInstallAttributionReceiver() = default;
    virtual void OnConversionDataSuccess(const std::string& conversionData) = 0;
    virtual void OnConversionDataFail(const std::string& error) = 0;
    virtual void OnAppOpenAttribution(const std::string& attributionData) = 0;
    virtual void OnAppOpenAttributionFailure(const std::string& error) = 0;
};

struct InstallAttributionSettings {
    // The attribution server's base address ("" : nothing is sent, the start fails).
    std::string server;
    bool allowInsecureHttp = false;
    size_t maxQueuedRecords = 2000;
    size_t maxBatchRecords = 200;
    // Seconds of unscaled time between automatic flushes; 0: only Flush sends.
    double flushIntervalSeconds = 15.0;
    // This install's id; "" : the engine's device identifier.
    std::string deviceId;
};

class InstallAttributionClient {
public:
    // `http` must outlive the client. Throws std::invalid_argument for a server address that
    // is not https (or http when allowed).
    InstallAttributionClient(InstallAttributionSettings settings, HttpClient* http);
    ~InstallAttributionClient();

    void SetIsDebug(bool debug) { _debug = debug; }
    // The game's own id of the player, sent with the start and the events once set.
    void SetCustomerUserId(const std::string& id) { _customerUserId = id; }
    bool IsDebug() const { return _debug; }
    // `receiver` must outlive the client or be replaced first (nullptr for none).
    void InitSdk(const std::string& devKey, IInstallAttributionReceiver* receiver);
    bool IsInitialized() const { return _initialized; }
    // Asks the server about this install; the answer reaches the receiver. Needs InitSdk first;
    // a second call is ignored.
    void StartSdk();
    bool IsStarted() const { return _started; }

    void SendEvent(const std::string& eventName, const std::map<std::string, std::string>& values);
    // The library's own debug log: written only in debug mode.
    void DebugLog(const std::string& text) const;
    void Flush();

    size_t QueuedRecords() const { return _poster->QueuedRecords(); }
    size_t DroppedRecords() const { return _poster->DroppedRecords(); }
    bool PostInFlight() const { return _poster->PostInFlight() || _startInFlight; }
    const std::deque<nlohmann::json>& Queue() const { return _poster->Queue(); }

    void Tick(double unscaledDeltaSeconds);
    void AttachToFrameLoop();
    void DetachFromFrameLoop();

private:
    nlohmann::json Identity() const;

    InstallAttributionSettings _settings;
    HttpClient* _http;
    std::unique_ptr<JsonBatchPoster> _poster;
    std::string _devKey;
    std::string _customerUserId;
    IInstallAttributionReceiver* _receiver = nullptr;
    bool _debug = false;
    bool _initialized = false;
    bool _started = false;
    bool _startInFlight = false;
    double _sinceFlush = 0;
    std::optional<HookId> _hook;
    std::shared_ptr<InstallAttributionClient*> _alive;
};

}  // namespace Engine::Platform
