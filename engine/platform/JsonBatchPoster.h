#pragma once
// A bounded queue of JSON records posted in batches over the engine's HTTP client, shared by
// the platform's event clients (product analytics, app events, install attribution). Each
// flush takes the oldest records (at most a batch) and posts the body its caller builds around
// them. A batch whose post fails (no answer, a time-out, a 5xx) goes back to the front of the
// queue for the next flush; one the receiver refuses as malformed (a 4xx) is dropped with an
// error, since sending it again cannot succeed. A full queue drops its oldest records, logging
// how many. One post is in flight at a time. Main thread only.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/http/HttpRequest.h"

namespace Engine {
class HttpClient;
}

namespace Engine::Platform {

struct JsonBatchSettings {
    // Where batches are posted; "" keeps every record queued (nothing is sent).
    std::string endpoint;
    // Plain http is refused unless allowed (a development backend on loopback).
    bool allowInsecureHttp = false;
    size_t maxQueuedRecords = 2000;
    size_t maxBatchRecords = 200;
};

class JsonBatchPoster {
public:
    // Builds the posted body from the batch's records (a JSON array).
    using BodyBuilder = std::function<nlohmann::json(const nlohmann::json& records)>;

    // `logName` begins the poster's log lines and errors ("Analytics", "App events").
    // `http` must outlive the poster. Throws std::invalid_argument for an endpoint that is not
    // https (or http when allowed), an endpoint without an HTTP client, or zero limits.
    JsonBatchPoster(std::string logName, JsonBatchSettings settings, HttpClient* http);
    ~JsonBatchPoster();
    JsonBatchPoster(const JsonBatchPoster&) = delete;
    JsonBatchPoster& operator=(const JsonBatchPoster&) = delete;

    void Enqueue(nlohmann::json record);
    // Posts the next batch unless there is no endpoint, nothing queued or a post in flight.
    void Flush(const BodyBuilder& body);

    const std::string& Endpoint() const { return _settings.endpoint; }
    size_t QueuedRecords() const { return _queue.size(); }
    size_t DroppedRecords() const { return _dropped; }
    bool PostInFlight() const { return _inFlight; }
    // The queued records, oldest first.
    const std::deque<nlohmann::json>& Queue() const { return _queue; }

private:
    void DropOverflow();

    std::string _logName;
    JsonBatchSettings _settings;
    HttpClient* _http;
    std::deque<nlohmann::json> _queue;
    size_t _dropped = 0;
    bool _inFlight = false;
    // Cleared when the poster goes, so a late answer finds nothing to touch.
    std::shared_ptr<JsonBatchPoster*> _alive;
};

// The wall clock in milliseconds since 1970: the time the event clients stamp their records with.
int64_t WallMillisecondsNow();

// A POST of `body` as JSON to `url`.
HttpRequest JsonPostRequest(const std::string& url, const nlohmann::json& body);

}  // namespace Engine::Platform
