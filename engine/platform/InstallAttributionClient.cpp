/*
 * Runs two flows against one server address: a single start request whose answer goes to the
 * receiver, and a queue of events that a batch poster sends. InitSdk must come before StartSdk,
 * and Flush does nothing until StartSdk has been called, though events may be queued earlier.
 * Starting does not wait for the server: events can flow while the start answer is still pending
 * or after it has failed. Both flows put the same identity fields into their bodies.
 */
#include "engine/platform/InstallAttributionClient.h"

#include "engine/core/GuardedCall.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/http/HttpClient.h"
#include "engine/prefs/DeviceIdentifier.h"

namespace Engine::Platform {
namespace {

std::string WithoutTrailingSlashes(std::string address) {
    while (!address.empty() && address.back() == '/') address.pop_back();
    return address;
}

// An empty server has to give an empty endpoint, which makes the poster queue without sending. A
// bare "/events" would be rejected by the poster's constructor.
JsonBatchSettings PosterSettings(const InstallAttributionSettings& s) {
    const std::string server = WithoutTrailingSlashes(s.server);
    return {server.empty() ? std::string() : server + "/events", s.allowInsecureHttp, s.maxQueuedRecords,
            s.maxBatchRecords};
}

}  // namespace

InstallAttributionClient::InstallAttributionClient(InstallAttributionSettings settings, HttpClient* http)
    : _settings(std::move(settings)), _http(http), _alive(std::make_shared<InstallAttributionClient*>(this)) {
    // StartSdk appends its own path to this address, so the slashes are trimmed here too and not
    // only for the poster.
    _settings.server = WithoutTrailingSlashes(_settings.server);
    _poster = std::make_unique<JsonBatchPoster>("Attribution events", PosterSettings(_settings), http);
    if (_settings.deviceId.empty()) _settings.deviceId = DeviceIdentifier::Get();
}

InstallAttributionClient::~InstallAttributionClient() {
    *_alive = nullptr;
    // The hook's function captures this, so it must be gone before the members are.
    DetachFromFrameLoop();
}

void InstallAttributionClient::DebugLog(const std::string& text) const {
    if (_debug) Log::Info("Attribution debug: " + text);
}

void InstallAttributionClient::InitSdk(const std::string& devKey, IInstallAttributionReceiver* receiver) {
    _devKey = devKey;
    _receiver = receiver;
    _initialized = true;
    DebugLog(devKey.empty() ? "initialised without a developer key" : "initialised");
}

// Built afresh for each request, so a user id or debug mode set after events were queued still
// goes out with them.
nlohmann::json InstallAttributionClient::Identity() const {
    nlohmann::json identity = {{"dev_key", _devKey}, {"device_id", _settings.deviceId}, {"is_debug", _debug}};
    if (!_customerUserId.empty()) identity["customer_user_id"] = _customerUserId;
    return identity;
}

void InstallAttributionClient::StartSdk() {
    if (!_initialized) {
        Log::Error("Attribution: start before init");
        return;
    }
    if (_started) return;
    // Set before the outcome is known and not cleared on failure: a second call does not repeat a
    // failed start, and Flush works from here on.
    _started = true;
    // Captures this, so the response callback may use it only after its alive check. The receiver
    // is looked up when the failure happens, so one replaced through InitSdk gets the call.
    auto fail = [this](const std::string& error) {
        if (_receiver) GuardedCall("Attribution receiver", [&] { _receiver->OnConversionDataFail(error); });
    };
    if (_settings.server.empty()) {
        // The receiver hears of this failure before StartSdk returns, unlike a server answer.
        fail("no attribution server");
        return;
    }
    _startInFlight = true;
    std::weak_ptr<InstallAttributionClient*> alive = _alive;
    _http->Send(JsonPostRequest(_settings.server + "/start", Identity()), [alive, fail](const HttpResponse& response) {
        auto self = alive.lock();
        if (!self || !*self) return;
        InstallAttributionClient& client = **self;
        client._startInFlight = false;
        if (!response.Ok()) {
            fail(response.error);
            return;
        }
        // With exceptions turned off, invalid JSON gives a discarded value, which the object test
        // rejects together with arrays and plain values.
        nlohmann::json answer = nlohmann::json::parse(response.BodyText(), nullptr, false);
        if (!answer.is_object()) {
            fail("the attribution answer is not a JSON object");
            return;
        }
        // The receiver gets the parsed object written out again, so spacing and key order can
        // differ from the server's text.
        const std::string data = answer.dump();
        if (client._receiver)
            GuardedCall("Attribution receiver", [&] { client._receiver->OnConversionDataSuccess(data); });
    });
}

void InstallAttributionClient::SendEvent(const std::string& eventName,
                                         const std::map<std::string, std::string>& values) {
    nlohmann::json record = {{"type", "in_app_event"},
                             {"event", eventName},
                             {"values", nlohmann::json::object()},
                             {"logged_at", WallMillisecondsNow()}};
    for (const auto& [name, value] : values) record["values"][name] = value;
    // Must come before Enqueue, which moves the record away.
    DebugLog("in-app event " + record["event"].dump() + " " + record["values"].dump());
    _poster->Enqueue(std::move(record));
}

void InstallAttributionClient::Flush() {
    if (!_started) return;
    _sinceFlush = 0;
    // The poster calls this builder before its Flush returns, so capturing this needs no alive
    // check.
    _poster->Flush([this](const nlohmann::json& records) {
        nlohmann::json body = Identity();
        body["records"] = records;
        return body;
    });
}

void InstallAttributionClient::Tick(double dt) {
    if (!_started || _settings.flushIntervalSeconds <= 0) return;
    _sinceFlush += dt;
    // Time past the interval is not carried over: with 15 seconds, a count of 15.02 flushes and
    // restarts from 0.
    if (_sinceFlush >= _settings.flushIntervalSeconds) Flush();
}

void InstallAttributionClient::AttachToFrameLoop() {
    if (_hook) return;
    _hook = FrameLoop::AddHook(LoopPhase::EarlyUpdate, "install attribution",
                               [this] { Tick(Time::UnscaledDeltaTime()); });
}

void InstallAttributionClient::DetachFromFrameLoop() {
    if (!_hook) return;
    FrameLoop::RemoveHook(*_hook);
    _hook.reset();
}

}  // namespace Engine::Platform
