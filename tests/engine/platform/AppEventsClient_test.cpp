/*
 * Runs the app event client against a local HTTP server and reads back the JSON it posts. Events
 * logged before the start are queued, Init takes effect on a later Tick, and then Flush or the
 * elapsed interval sends the queue as one batch. A post finishes only while the HTTP client is
 * pumped, so the tests wait for it before they look at the server's requests.
 */
#include "engine/platform/AppEventsClient.h"

#include <gtest/gtest.h>

#include "engine/http/HttpClient.h"
#include "tests/engine/http/HttpTestUtil.h"
#include "tests/engine/http/TestHttpServer.h"

namespace Engine::Platform {
namespace {

using Engine::Testing::TestHttpRequest;
using Engine::Testing::TestHttpResponse;

// Member order matters: the client takes the server's URL and a pointer to http, so both are built
// before it and destroyed after it.
struct Fixture {
    // With an interval of 0, ticking sends nothing by itself: the first test ticks with a record
    // queued and still expects a single body after Flush.
    explicit Fixture(double flushInterval = 0)
        : server([](const TestHttpRequest&) { return TestHttpResponse::Text(200, "OK", "{}"); }),
          http(Engine::Testing::LocalSettings()),
          client({{server.Url("/appevents/batch"), true, 100, 100}, flushInterval}, &http) {}
    std::vector<nlohmann::json> Bodies() const {
        std::vector<nlohmann::json> out;
        for (const auto& r : server.Requests()) out.push_back(nlohmann::json::parse(r.body));
        return out;
    }
    void WaitForPost() { ASSERT_TRUE(Engine::Testing::PumpUntil(http, [&] { return !client.PostInFlight(); })); }
    Engine::Testing::TestHttpServer server;
    HttpClient http;
    AppEventsClient client;
};

TEST(AppEventsClientTest, StartCompletesOnTheNextTickAndEventsWaitForIt) {
    Fixture f;
    int completions = 0;
    f.client.LogAppEvent("early", std::nullopt, {});
    f.client.Init("app-1", [&] { ++completions; });
    f.client.Init("app-2", [&] { ++completions; });  // ignored: already starting
    f.client.Flush();                                 // not started yet: nothing goes
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(f.client.IsInitialized());
    EXPECT_FALSE(f.client.PostInFlight());

    f.client.Tick(0.016);
    // The second tick shows that the completion runs once and not on each tick.
    f.client.Tick(0.016);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(f.client.IsInitialized());
    EXPECT_EQ(f.client.AppId(), "app-1");

    f.client.SetAdvertiserTrackingEnabled(false);
    f.client.LogAppEvent("fb_mobile_started_party_match", std::nullopt, {{"Party Size", 3}});
    f.client.LogAppEvent("summed", 2.5, {});
    f.client.Flush();
    f.WaitForPost();
    auto bodies = f.Bodies();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0]["app_id"], "app-1");
    const auto& records = bodies[0]["records"];
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0]["event"], "early");
    EXPECT_EQ(records[0]["parameters"], nlohmann::json::object());
    EXPECT_EQ(records[0]["advertiser_tracking_enabled"], true);  // the switch counts from when it is set
    EXPECT_FALSE(records[0].contains("value_to_sum"));
    EXPECT_EQ(records[1]["parameters"]["Party Size"], 3);
    EXPECT_TRUE(records[1]["parameters"]["Party Size"].is_number_integer());
    EXPECT_EQ(records[1]["advertiser_tracking_enabled"], false);
    EXPECT_EQ(records[2]["value_to_sum"], 2.5);
    EXPECT_TRUE(records[2]["logged_at"].is_number_integer());
}

TEST(AppEventsClientTest, FlushesEveryIntervalOfUnscaledTime) {
    Fixture f(10.0);
    f.client.Init("app", nullptr);
    // Finishes the start without adding time, so the 9 and 1 seconds below add up to exactly the
    // interval of 10.
    f.client.Tick(0);
    f.client.LogAppEvent("a", std::nullopt, {});
    f.client.Tick(9.0);
    EXPECT_FALSE(f.client.PostInFlight());
    f.client.Tick(1.0);
    EXPECT_TRUE(f.client.PostInFlight());
    f.WaitForPost();
    EXPECT_EQ(f.server.Requests().size(), 1u);
    EXPECT_EQ(f.client.QueuedRecords(), 0u);
}

}  // namespace
}  // namespace Engine::Platform
