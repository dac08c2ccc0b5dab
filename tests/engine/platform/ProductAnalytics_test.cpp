/*
 * Checks how the analytics client queues records, posts them in batches and treats the server's
 * answers. Track and SetProfileProperty add to one queue, and Flush posts a batch from its front,
 * with at most one post out at a time. A 503 returns the batch to the queue, while a 200 or a 400
 * removes it. The fixture pumps the HttpClient until the post is over, after which the queue
 * counters and the recorded request bodies can be compared.
 */
#include "engine/platform/ProductAnalytics.h"

#include <gtest/gtest.h>

#include <atomic>

#include "engine/core/Log.h"
#include "engine/http/HttpClient.h"
#include "tests/engine/http/HttpTestUtil.h"
#include "tests/engine/http/TestHttpServer.h"

namespace Engine::Platform {
namespace {

using Engine::Testing::TestHttpRequest;
using Engine::Testing::TestHttpResponse;

struct Fixture {
    // The status is a callable asked on each request, so a test can change the server's answer
    // between posts.
    explicit Fixture(std::function<int()> status, size_t maxQueued = 100, size_t maxBatch = 100)
        : server([status](const TestHttpRequest&) { return TestHttpResponse::Text(status(), "X", "{}"); }),
          http(Engine::Testing::LocalSettings()),
          client({server.Url("/analytics"), "tok", true, maxQueued, maxBatch}, &http) {}
    // parse throws on text that is not JSON, so a malformed body fails the test here.
    std::vector<nlohmann::json> Bodies() const {
        std::vector<nlohmann::json> out;
        for (const auto& r : server.Requests()) out.push_back(nlohmann::json::parse(r.body));
        return out;
    }
    // One call sends at most one batch. A queue longer than maxBatch needs further calls to drain.
    void FlushAndWait() {
        client.Flush();
        ASSERT_TRUE(Engine::Testing::PumpUntil(http, [&] { return !client.PostInFlight(); }));
    }
    Engine::Testing::TestHttpServer server;
    HttpClient http;
    ProductAnalyticsClient client;
};

TEST(ProductAnalyticsClientTest, BatchCarriesTokenRegisteredPropertiesAndUser) {
    Fixture f([] { return 200; });
    f.client.Identify("p1");
    f.client.RegisterProperty("Platform", "Linux");
    // "Platform" is also a registered property with the value "Linux", which sets up the clash
    // checked below.
    f.client.Track("Session_Start", {{"Platform", "own"}, {"n", 1}});
    f.client.SetProfileProperty("level", 3);
    f.FlushAndWait();
    auto bodies = f.Bodies();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0]["token"], "tok");
    ASSERT_EQ(bodies[0]["records"].size(), 2u);
    const auto& ev = bodies[0]["records"][0];
    EXPECT_EQ(ev["event"], "Session_Start");
    EXPECT_EQ(ev["properties"]["Platform"], "own");  // the event's own value wins
    EXPECT_EQ(ev["properties"]["distinct_id"], "p1");
    // A profile change travels in the same records array as events, in the order of the calls, but
    // holds its values under "set".
    EXPECT_EQ(bodies[0]["records"][1]["set"]["level"], 3);
    EXPECT_EQ(f.client.QueuedRecords(), 0u);
}

TEST(ProductAnalyticsClientTest, FailedPostKeepsItsBatchInOrderARefusedOneIsDropped) {
    // Declared before the fixture because the server's handler holds a reference to it and must
    // not outlive it.
    std::atomic<int> status{503};
    Fixture f([&] { return status.load(); }, 100, 2);
    for (int i = 0; i < 3; ++i) f.client.Track("E" + std::to_string(i), nullptr);
    f.FlushAndWait();
    EXPECT_EQ(f.client.QueuedRecords(), 3u);  // the batch of two went back to the front
    status = 200;
    // With a batch limit of two, the first flush sends E0 and E1 again and the second sends E2.
    // Together with the 503 attempt that makes three bodies.
    f.FlushAndWait();
    f.FlushAndWait();
    auto bodies = f.Bodies();
    ASSERT_EQ(bodies.size(), 3u);
    EXPECT_EQ(bodies[1]["records"][0]["event"], "E0");
    EXPECT_EQ(bodies[1]["records"][1]["event"], "E1");
    EXPECT_EQ(bodies[2]["records"][0]["event"], "E2");

    // Unlike the 503, a 400 is final: the record leaves the queue and is not tried again.
    status = 400;
    f.client.Track("Bad", nullptr);
    f.FlushAndWait();
    EXPECT_EQ(f.client.QueuedRecords(), 0u);
}

TEST(ProductAnalyticsClientTest, FullQueueDropsTheOldestAndSaysHowMany) {
    Fixture f([] { return 200; }, 3);
    auto sink = std::make_shared<CaptureLogSink>();
    Log::AddSink(sink);
    // Five records meet a limit of three, so E0 and E1 are dropped and E2 becomes the front. The
    // counter totals both drops, while the logged text speaks of one record.
    for (int i = 0; i < 5; ++i) f.client.Track("E" + std::to_string(i), nullptr);
    Log::RemoveSink(sink);
    EXPECT_EQ(f.client.QueuedRecords(), 3u);
    EXPECT_EQ(f.client.DroppedRecords(), 2u);
    EXPECT_TRUE(sink->Contains(LogLevel::Warning, "dropped the oldest 1 record(s)"));
    f.FlushAndWait();
    EXPECT_EQ(f.Bodies()[0]["records"][0]["event"], "E2");
}

TEST(ProductAnalyticsClientTest, OnePostInFlightAndNoEndpointSendsNothing) {
    Fixture f([] { return 200; });
    f.client.Track("A", nullptr);
    f.client.Flush();
    f.client.Track("B", nullptr);
    f.client.Flush();  // the first post is still out: nothing more goes
    ASSERT_TRUE(Engine::Testing::PumpUntil(f.http, [&] { return !f.client.PostInFlight(); }));
    EXPECT_EQ(f.server.Requests().size(), 1u);
    // B stays queued when the first post ends; it needs a Flush of its own.
    EXPECT_EQ(f.client.QueuedRecords(), 1u);

    // There is neither an endpoint nor an HttpClient here, so Flush has to return before it uses
    // the null pointer, and the record is kept.
    ProductAnalyticsClient quiet({}, nullptr);
    quiet.Track("A", nullptr);
    quiet.Flush();
    EXPECT_EQ(quiet.QueuedRecords(), 1u);
}

TEST(ProductAnalyticsClientTest, RefusesPlainHttpUnlessAllowed) {
    HttpClient http(Engine::Testing::LocalSettings());
    EXPECT_THROW(ProductAnalyticsClient({"http://example.invalid/a", "t"}, &http), std::invalid_argument);
    // The third field permits plain http only; another scheme is refused even when it is set. The
    // accepted addresses are not contacted, since nothing is flushed.
    EXPECT_THROW(ProductAnalyticsClient({"ftp://x/a", "t", true}, &http), std::invalid_argument);
    EXPECT_NO_THROW(ProductAnalyticsClient({"https://example.invalid/a", "t"}, &http));
    EXPECT_NO_THROW(ProductAnalyticsClient({"http://127.0.0.1:1/a", "t", true}, &http));
}

}  // namespace
}  // namespace Engine::Platform
