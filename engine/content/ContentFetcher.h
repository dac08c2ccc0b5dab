#pragma once
// How the content system gets bytes from the content address. The HTTP client provides the
// real fetcher; tests use a fake.
#include <cstdint>
#include <functional>
#include <string>

namespace Engine::Content {

struct FetchResult {
    bool ok = false;
    std::string bytes;  // the body when ok
    std::string error;  // why not, when not ok
};

class IContentFetcher {
public:
    using DoneCallback = std::function<void(FetchResult)>;
    // Bytes received so far and the total expected (0 when unknown).
    using ProgressCallback = std::function<void(uint64_t received, uint64_t total)>;

    virtual ~IContentFetcher() = default;
    // Fetches `url`. `onDone` runs exactly once, on the main thread, possibly inside this
    // call; `onProgress` any number of times before it. A body larger than `maxBytes` should
    // fail the fetch (the content system refuses it in any case).
    virtual void Fetch(const std::string& url, uint64_t maxBytes, DoneCallback onDone, ProgressCallback onProgress) = 0;
};

}  // namespace Engine::Content
