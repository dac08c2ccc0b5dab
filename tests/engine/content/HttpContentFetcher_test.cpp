/*
 * Runs HttpContentFetcher against a local test server, over a real HttpClient. Callbacks arrive
 * while the client is pumped, so a test starts a fetch and pumps until its condition holds. The
 * callbacks write to local variables by reference, which must stay alive until the fetch has
 * ended.
 */
#include "engine/content/HttpContentFetcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/http/HttpClient.h"
#include "tests/engine/http/HttpTestUtil.h"
#include "tests/engine/http/TestHttpServer.h"

using namespace Engine;
using namespace Engine::Testing;

namespace {
TestHttpResponse Route(const TestHttpRequest& req) {
    if (req.target == "/pkg.json") return TestHttpResponse::Text(200, "OK", R"({"templates":{}})");
    if (req.target == "/big.json") return TestHttpResponse::Text(200, "OK", std::string(4096, 'x'));
    // Four mebibytes, sent as a stream with its length announced, so the body is large enough to
    // arrive in pieces.
    if (req.target == "/large.json") return TestHttpResponse::WithMode(TestHttpResponse::Mode::StreamWithLength, 4 << 20);
    return TestHttpResponse::Text(404, "Not Found", "");
}

// Counts the calls as well as keeping the result, because a fetch must report its end exactly
// once.
struct Outcome {
    int calls = 0;
    Content::FetchResult result;
    uint64_t lastReceived = 0;
};
}  // namespace

TEST(HttpContentFetcher, FetchesRefusesMissingAndOversizedBodies) {
    TestHttpServer server{Route};
    HttpClient client(LocalSettings());
    Content::HttpContentFetcher fetcher(client);
    struct Case {
        const char* path;
        uint64_t maxBytes;
        bool ok;
    };
    // The missing file fails by its status, and big.json by its size: 4096 bytes against a limit
    // of 1024.
    for (auto c : {Case{"/pkg.json", 1 << 20, true}, Case{"/missing.json", 1 << 20, false},
                   Case{"/big.json", 1024, false}}) {
        Outcome o;
        fetcher.Fetch(
            server.Url(c.path), c.maxBytes,
            [&](Content::FetchResult r) {
                ++o.calls;
                o.result = std::move(r);
            },
            [&](uint64_t received, uint64_t) { o.lastReceived = received; });
        ASSERT_TRUE(PumpUntil(client, [&] { return o.calls > 0; })) << c.path;
        EXPECT_EQ(o.calls, 1);
        EXPECT_EQ(o.result.ok, c.ok) << c.path << ": " << o.result.error;
        if (c.ok) {
            EXPECT_EQ(o.result.bytes, R"({"templates":{}})");
            // Progress has to end at the full body, here 16 bytes.
            EXPECT_EQ(o.lastReceived, o.result.bytes.size());
        } else {
            EXPECT_FALSE(o.result.error.empty());
        }
    }
}

// A package that takes several polls to arrive: the bytes so far are told on the way, so a
// download's bar moves before the end.
TEST(HttpContentFetcher, ToldTheBytesSoFarWhileAPackageArrives) {
    TestHttpServer server{Route};
    HttpClient client(LocalSettings());
    Content::HttpContentFetcher fetcher(client);
    std::vector<uint64_t> told;
    bool done = false;
    // The limit of 8 MiB leaves room for the 4 MiB body, so size is no reason to refuse it.
    fetcher.Fetch(
        server.Url("/large.json"), 8 << 20, [&](Content::FetchResult r) { done = r.ok; },
        [&](uint64_t received, uint64_t) { told.push_back(received); });
    // The flag stays false if the fetch fails, so a failure shows up here as a wait that never
    // succeeds.
    ASSERT_TRUE(PumpUntil(client, [&] { return done; }));
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back(), uint64_t{4} << 20);
    EXPECT_TRUE(std::any_of(told.begin(), told.end(), [](uint64_t n) { return n > 0 && n < (uint64_t{4} << 20); }))
        << "only the start and the end were told";
}
