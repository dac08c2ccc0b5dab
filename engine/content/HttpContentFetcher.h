#pragma once
// The content fetcher over the engine's HTTP client: results arrive on the main thread from
// the client's poll. Progress is told at the start (0 of an unknown total), as the body arrives
// (the bytes so far) and at the end (all of it).
#include "engine/content/ContentFetcher.h"

namespace Engine {
class HttpClient;
}

namespace Engine::Content {

class HttpContentFetcher final : public IContentFetcher {
public:
    // `client` must outlive the fetcher; it must be polled (AttachToFrameLoop).
    explicit HttpContentFetcher(HttpClient& client, double totalTimeoutSeconds = 120.0)
        : _client(client), _totalTimeoutSeconds(totalTimeoutSeconds) {}
    void Fetch(const std::string& url, uint64_t maxBytes, DoneCallback onDone, ProgressCallback onProgress) override;

private:
    HttpClient& _client;
    double _totalTimeoutSeconds;
};

}  // namespace Engine::Content
