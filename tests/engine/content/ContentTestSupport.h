#pragma once
// Helpers shared by the content tests: a temporary folder and a fetcher the test answers by hand.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/content/ContentFetcher.h"
#include "tests/support/TempDir.h"

namespace ContentTests {

class TempDir : public Engine::Testing::TempDir {
public:
    TempDir() : Engine::Testing::TempDir("ruvo-content") {}
};

// Records every fetch; the test answers each one (or lets `autoAnswer` answer inside Fetch).
class FakeFetcher final : public Engine::Content::IContentFetcher {
public:
    struct Request {
        std::string url;
        uint64_t maxBytes;
        DoneCallback done;
        ProgressCallback progress;
    };
    std::vector<Request> requests;
    // When set, answers every fetch inside the call with these bytes for the URL (or a 404).
    std::function<Engine::Content::FetchResult(const std::string& url)> autoAnswer;

    void Fetch(const std::string& url, uint64_t maxBytes, DoneCallback onDone, ProgressCallback onProgress) override {
        requests.push_back({url, maxBytes, onDone, onProgress});
        if (autoAnswer) onDone(autoAnswer(url));
    }

    size_t CountFor(const std::string& url) const {
        size_t n = 0;
        for (const auto& r : requests)
            if (r.url == url) ++n;
        return n;
    }
    // The latest request for `url`.
    Request& For(const std::string& url) {
        for (auto it = requests.rbegin(); it != requests.rend(); ++it)
            if (it->url == url) return *it;
        throw std::runtime_error("no request for " + url);
    }
    void Succeed(const std::string& url, const std::string& bytes) { For(url).done({true, bytes, ""}); }
    void Fail(const std::string& url, const std::string& error) { For(url).done({false, "", error}); }
};

}  // namespace ContentTests
