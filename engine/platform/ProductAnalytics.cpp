/*
 * Turns analytics calls into JSON records and hands them to a JsonBatchPoster, which holds them
 * until a flush. A record is built in full at the call, so it carries the user id and registered
 * properties of that moment; a later Identify does not alter what is already queued. The token
 * stays out of the records and is put around the whole batch at flush time.
 */
#include "engine/platform/ProductAnalytics.h"

namespace Engine::Platform {
namespace {

JsonBatchSettings PosterSettings(const ProductAnalyticsSettings& s) {
    return {s.endpoint, s.allowInsecureHttp, s.maxQueuedRecords, s.maxBatchRecords};
}

}  // namespace

ProductAnalyticsClient::ProductAnalyticsClient(ProductAnalyticsSettings settings, HttpClient* http)
    : _token(settings.token), _poster("Analytics", PosterSettings(settings), http) {}

ProductAnalyticsClient::~ProductAnalyticsClient() = default;

void ProductAnalyticsClient::Identify(const std::string& distinctId) { _distinctId = distinctId; }

void ProductAnalyticsClient::SetProfileProperty(const std::string& name, const nlohmann::json& value) {
    _poster.Enqueue({{"type", "people_set"}, {"distinct_id", _distinctId}, {"set", {{name, value}}}});
}

void ProductAnalyticsClient::RegisterProperty(const std::string& name, const nlohmann::json& value) {
    _registered[name] = value;
}

void ProductAnalyticsClient::Track(const std::string& eventName, const nlohmann::json& properties) {
    nlohmann::json props = nlohmann::json::object();
    // Registered properties first, the event's own over them, the user id last.
    for (auto it = _registered.begin(); it != _registered.end(); ++it) props[it.key()] = it.value();
    // With {"level": 3} registered, an event passing {"level": 4} is queued with 4. Null, or
    // anything else that is not an object, adds nothing.
    if (properties.is_object())
        for (auto it = properties.begin(); it != properties.end(); ++it) props[it.key()] = it.value();
    if (!_distinctId.empty()) props["distinct_id"] = _distinctId;
    _poster.Enqueue({{"type", "event"}, {"event", eventName}, {"properties", std::move(props)}});
}

void ProductAnalyticsClient::Flush() {
    _poster.Flush([this](const nlohmann::json& records) {
        return nlohmann::json{{"token", _token}, {"records", records}};
    });
}

}  // namespace Engine::Platform
