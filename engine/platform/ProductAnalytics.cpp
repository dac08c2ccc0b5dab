#include "engine/platform/ProductAnalytics.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/http/HttpClient.h"

namespace Engine::Platform {
namespace {

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

ProductAnalyticsClient::ProductAnalyticsClient(ProductAnalyticsSettings settings, HttpClient* http)
    : _settings(std::move(settings)), _http(http), _alive(std::make_shared<ProductAnalyticsClient*>(this)) {
    if (_settings.maxQueuedRecords == 0 || _settings.maxBatchRecords == 0)
        throw std::invalid_argument("analytics queue and batch limits must be positive");
    const auto& e = _settings.endpoint;
    if (!e.empty() && !StartsWith(e, "https://") && !(_settings.allowInsecureHttp && StartsWith(e, "http://")))
        throw std::invalid_argument("analytics endpoint must be https: " + e);
    if (!e.empty() && !_http) throw std::invalid_argument("analytics endpoint without an HTTP client");
}

ProductAnalyticsClient::~ProductAnalyticsClient() { *_alive = nullptr; }

void ProductAnalyticsClient::Identify(const std::string& distinctId) { _distinctId = distinctId; }

void ProductAnalyticsClient::SetProfileProperty(const std::string& name, const nlohmann::json& value) {
    Enqueue({{"type", "people_set"}, {"distinct_id", _distinctId}, {"set", {{name, value}}}});
}

void ProductAnalyticsClient::RegisterProperty(const std::string& name, const nlohmann::json& value) {
    _registered[name] = value;
}

void ProductAnalyticsClient::Track(const std::string& eventName, const nlohmann::json& properties) {
    nlohmann::json props = nlohmann::json::object();
    // Registered properties first, the event's own over them, the user id last.
    for (auto it = _registered.begin(); it != _registered.end(); ++it) props[it.key()] = it.value();
    if (properties.is_object())
        for (auto it = properties.begin(); it != properties.end(); ++it) props[it.key()] = it.value();
    if (!_distinctId.empty()) props["distinct_id"] = _distinctId;
    Enqueue({{"type", "event"}, {"event", eventName}, {"properties", std::move(props)}});
}

void ProductAnalyticsClient::Enqueue(nlohmann::json record) {
    _queue.push_back(std::move(record));
    if (_queue.size() <= _settings.maxQueuedRecords) return;
    size_t over = _queue.size() - _settings.maxQueuedRecords;
    _queue.erase(_queue.begin(), _queue.begin() + std::ptrdiff_t(over));
    _dropped += over;
    Log::Warning("Analytics queue full: dropped the oldest " + std::to_string(over) + " record(s)");
}

void ProductAnalyticsClient::Flush() {
    if (_settings.endpoint.empty() || _inFlight || _queue.empty()) return;
    size_t n = std::min(_queue.size(), _settings.maxBatchRecords);
    auto batch = std::make_shared<std::vector<nlohmann::json>>(_queue.begin(), _queue.begin() + std::ptrdiff_t(n));
    _queue.erase(_queue.begin(), _queue.begin() + std::ptrdiff_t(n));
    nlohmann::json body = {{"token", _settings.token}, {"records", *batch}};
    HttpRequest request;
    request.method = HttpMethod::Post;
    request.url = _settings.endpoint;
    request.headers.Add("Content-Type", "application/json");
    request.body = ToHttpBytes(body.dump());
    _inFlight = true;
    std::weak_ptr<ProductAnalyticsClient*> alive = _alive;
    _http->Send(std::move(request), [alive, batch](const HttpResponse& response) {
        auto self = alive.lock();
        if (!self || !*self) return;
        ProductAnalyticsClient& client = **self;
        client._inFlight = false;
        if (response.Ok()) return;
        if (response.Completed() && response.status >= 400 && response.status < 500) {
            Log::Error("Analytics batch of " + std::to_string(batch->size()) + " record(s) refused: " + response.error);
            return;
        }
        // Back to the front, in order; the queue's bound still holds.
        client._queue.insert(client._queue.begin(), batch->begin(), batch->end());
        if (client._queue.size() > client._settings.maxQueuedRecords) {
            size_t over = client._queue.size() - client._settings.maxQueuedRecords;
            client._queue.erase(client._queue.begin(), client._queue.begin() + std::ptrdiff_t(over));
            client._dropped += over;
            Log::Warning("Analytics queue full: dropped the oldest " + std::to_string(over) + " record(s)");
        }
        Log::Warning("Analytics batch not delivered, kept for the next flush: " + response.error);
    });
}

}  // namespace Engine::Platform
