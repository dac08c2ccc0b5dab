#pragma once
// The product-analytics service's client: identify a user, set profile properties, register
// properties added to every later event, track events, flush. Records wait in a bounded queue
// and go out as JSON batches over the engine's HTTP client when flushed:
//
//   POST <endpoint>   {"token": "...", "records": [
//       {"type": "event", "event": "Session_Start", "properties": {..., "distinct_id": "p1"}},
//       {"type": "people_set", "distinct_id": "p1", "set": {"level": 3}} ]}
//
// A batch whose post fails (no answer, a time-out, a 5xx) goes back to the front of the queue
// for the next flush; one the receiver refuses as malformed (a 4xx) is dropped with an error,
// since sending it again cannot succeed. A full queue drops its oldest records, logging how
// many (the queue is the shared `JsonBatchPoster`). One post is in flight at a time. Main
// thread only.
#include <cstddef>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/platform/JsonBatchPoster.h"

namespace Engine {
class HttpClient;
}

namespace Engine::Platform {

class IProductAnalytics {
public:
    virtual ~IProductAnalytics() = default;
    virtual void Identify(const std::string& distinctId) = 0;
    virtual void SetProfileProperty(const std::string& name, const nlohmann::json& value) = 0;
    virtual void RegisterProperty(const std::string& name, const nlohmann::json& value) = 0;
    // `properties` is an object (or null for none).
    virtual void Track(const std::string& eventName, const nlohmann::json& properties) = 0;
    virtual void Flush() = 0;
};

struct ProductAnalyticsSettings {
    // Where batches are posted; "" keeps every record queued (nothing is sent).
    std::string endpoint;
    std::string token;
    // Plain http is refused unless allowed (a development backend on loopback).
    bool allowInsecureHttp = false;
    size_t maxQueuedRecords = 2000;
    size_t maxBatchRecords = 200;
};

class ProductAnalyticsClient final : public IProductAnalytics {
public:
    // `http` must outlive the client. Throws std::invalid_argument for an endpoint that is not
    // https (or http when allowed), or for zero limits.
    ProductAnalyticsClient(ProductAnalyticsSettings settings, HttpClient* http);
    ~ProductAnalyticsClient() override;

    void Identify(const std::string& distinctId) override;
    void SetProfileProperty(const std::string& name, const nlohmann::json& value) override;
    void RegisterProperty(const std::string& name, const nlohmann::json& value) override;
    void Track(const std::string& eventName, const nlohmann::json& properties) override;
    void Flush() override;

    size_t QueuedRecords() const { return _poster.QueuedRecords(); }
    size_t DroppedRecords() const { return _poster.DroppedRecords(); }
    bool PostInFlight() const { return _poster.PostInFlight(); }

private:
    std::string _token;
    std::string _distinctId;
    nlohmann::json _registered = nlohmann::json::object();
    JsonBatchPoster _poster;
};

}  // namespace Engine::Platform
