/*
 * Keeps records in memory and moves them to the server one batch at a time. Flush takes a batch
 * off the front of the queue and the response callback owns it until the outcome is known, then
 * forgets it or puts it back. New records can be queued meanwhile, so the size limit is applied
 * again on each way in. The in-flight flag allows one post at a time, which keeps returned batches
 * in order.
 */
#include "engine/platform/JsonBatchPoster.h"

#include <algorithm>
#include <chrono>
#include <cctype>
#include <stdexcept>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/http/HttpClient.h"

namespace Engine::Platform {
namespace {

// Searching backwards from position 0 can match only at the start, so the rest of the string is
// not scanned. The comparison is case-sensitive.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Lowers the first letter only, to fit the name into an error text: "App events" becomes "app
// events".
std::string Lowered(std::string text) {
    if (!text.empty()) text[0] = char(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

}  // namespace

int64_t WallMillisecondsNow() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Time::WallNow().time_since_epoch()).count();
}

HttpRequest JsonPostRequest(const std::string& url, const nlohmann::json& body) {
    HttpRequest request;
    request.method = HttpMethod::Post;
    request.url = url;
    request.headers.Add("Content-Type", "application/json");
    request.body = ToHttpBytes(body.dump());
    return request;
}

JsonBatchPoster::JsonBatchPoster(std::string logName, JsonBatchSettings settings, HttpClient* http)
    : _logName(std::move(logName)), _settings(std::move(settings)), _http(http),
      _alive(std::make_shared<JsonBatchPoster*>(this)) {
    const std::string lower = Lowered(_logName);
    if (_settings.maxQueuedRecords == 0 || _settings.maxBatchRecords == 0)
        throw std::invalid_argument(lower + " queue and batch limits must be positive");
    const auto& e = _settings.endpoint;
    if (!e.empty() && !StartsWith(e, "https://") && !(_settings.allowInsecureHttp && StartsWith(e, "http://")))
        throw std::invalid_argument(lower + " endpoint must be https: " + e);
    // A null client is accepted when the endpoint is empty, because Flush then returns before it
    // would use the client.
    if (!e.empty() && !_http) throw std::invalid_argument(lower + " endpoint without an HTTP client");
}

JsonBatchPoster::~JsonBatchPoster() { *_alive = nullptr; }

void JsonBatchPoster::Enqueue(nlohmann::json record) {
    _queue.push_back(std::move(record));
    DropOverflow();
}

void JsonBatchPoster::DropOverflow() {
    if (_queue.size() <= _settings.maxQueuedRecords) return;
    // With a limit of 2000 and 2003 records queued, the 3 at the front go and the newest 2000
    // stay.
    size_t over = _queue.size() - _settings.maxQueuedRecords;
    _queue.erase(_queue.begin(), _queue.begin() + std::ptrdiff_t(over));
    _dropped += over;
    Log::Warning(_logName + " queue full: dropped the oldest " + std::to_string(over) + " record(s)");
}

void JsonBatchPoster::Flush(const BodyBuilder& body) {
    if (_settings.endpoint.empty() || _inFlight || _queue.empty()) return;
    size_t n = std::min(_queue.size(), _settings.maxBatchRecords);
    // Shared because std::function needs a copyable callback; copies of the callback then share
    // one batch.
    auto batch = std::make_shared<std::vector<nlohmann::json>>(_queue.begin(), _queue.begin() + std::ptrdiff_t(n));
    _queue.erase(_queue.begin(), _queue.begin() + std::ptrdiff_t(n));
    nlohmann::json records = nlohmann::json::array();
    for (const auto& r : *batch) records.push_back(r);
    HttpRequest request = JsonPostRequest(_settings.endpoint, body(records));
    // Set before Send, so the callback's reset is always the later of the two writes.
    _inFlight = true;
    std::weak_ptr<JsonBatchPoster*> alive = _alive;
    _http->Send(std::move(request), [alive, batch](const HttpResponse& response) {
        // The lock fails once the poster's cell is freed, and the inner pointer is null once its
        // destructor has begun; either way the batch is discarded.
        auto self = alive.lock();
        if (!self || !*self) return;
        JsonBatchPoster& poster = **self;
        poster._inFlight = false;
        if (response.Ok()) return;
        // A refused batch is not added to the dropped count, which covers overflow only.
        if (response.Completed() && response.status >= 400 && response.status < 500) {
            Log::Error(poster._logName + " batch of " + std::to_string(batch->size()) +
                       " record(s) refused: " + response.error);
            return;
        }
        // Back to the front, in order; the queue's bound still holds.
        poster._queue.insert(poster._queue.begin(), batch->begin(), batch->end());
        // Returned records are the oldest, so they go first: with a limit of 5, a batch of 2
        // coming back to 4 newer records loses its own first record.
        poster.DropOverflow();
        Log::Warning(poster._logName + " batch not delivered, kept for the next flush: " + response.error);
    });
}

}  // namespace Engine::Platform
