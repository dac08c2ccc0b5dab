/*
 * Runs the attribution client against a local HTTP server and checks what it posts, what it
 * reports to its receiver and what it logs. A test goes through InitSdk and StartSdk, then pumps
 * the HttpClient until no post is in flight; only then are the server's recorded requests and the
 * receiver's recorded calls compared. Events sent before the start stay queued and go out with the
 * first flush after it. Clients given an empty URL cover the paths that need no server.
 */
#include "engine/platform/InstallAttributionClient.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/http/HttpClient.h"
#include "tests/engine/http/HttpTestUtil.h"
#include "tests/engine/http/TestHttpServer.h"

namespace Engine::Platform {
namespace {

using Engine::Testing::TestHttpRequest;
using Engine::Testing::TestHttpResponse;

// Each callback appends one line with its own prefix, so comparing the vector checks which
// callback ran, with what text, how often and in what order.
struct Receiver : IInstallAttributionReceiver {
    void OnConversionDataSuccess(const std::string& data) override { calls.push_back("success " + data); }
    void OnConversionDataFail(const std::string& error) override { calls.push_back("fail " + error); }
    void OnAppOpenAttribution(const std::string& data) override { calls.push_back("open " + data); }
    void OnAppOpenAttributionFailure(const std::string& error) override { calls.push_back("open fail " + error); }
    std::vector<std::string> calls;
};

struct Fixture {
    // Only the start request gets the status and body under test. Other targets are answered with
    // 200 and an empty object, so event posts succeed whatever the start was told.
    Fixture(int startStatus, std::string startBody)
        : server([startStatus, startBody](const TestHttpRequest& r) {
              if (r.target == "/attribution/start") return TestHttpResponse::Text(startStatus, "X", startBody);
              return TestHttpResponse::Text(200, "OK", "{}");
          }),
          http(Engine::Testing::LocalSettings()),
          client({server.Url("/attribution/"), true, 100, 100, 0, "device-1"}, &http) {}
    // The answer arrives only while http is pumped, so the receiver has nothing to show until this
    // returns. A failed ASSERT here leaves this helper only, and the calling test goes on.
    void Start() {
        client.InitSdk("dev-key-123", &receiver);
        client.StartSdk();
        ASSERT_TRUE(Engine::Testing::PumpUntil(http, [&] { return !client.PostInFlight(); }));
    }
    // Members are initialised in declaration order. The client takes the server's URL and the
    // address of http, so both must stay above it.
    Engine::Testing::TestHttpServer server;
    HttpClient http;
    InstallAttributionClient client;
    Receiver receiver;
};

TEST(InstallAttributionClientTest, StartRaisesTheServersAnswerOrTheFailure) {
    struct Case {
        int status;
        std::string body;
        std::string call;
    };
    // A 200 with a JSON object passes its body through unchanged. A 500 is reported with the
    // status and the reason phrase "X" that the fixture sends. "[1]" parses as JSON but is an
    // array, so it counts as a failure despite the 200.
    for (const Case& c : std::vector<Case>{
             {200, R"({"af_status":"Organic"})", R"(success {"af_status":"Organic"})"},
             {500, "{}", "fail HTTP 500 X"},
             {200, "[1]", "fail the attribution answer is not a JSON object"},
         }) {
        Fixture f(c.status, c.body);
        f.Start();
        f.client.StartSdk();  // a second start asks nothing
        ASSERT_EQ(f.receiver.calls, std::vector<std::string>{c.call}) << c.body;
        ASSERT_EQ(f.server.Requests().size(), 1u);
        auto sent = nlohmann::json::parse(f.server.Requests()[0].body);
        // Comparing the whole object makes an extra field fail as well as a missing one.
        EXPECT_EQ(sent, (nlohmann::json{{"dev_key", "dev-key-123"}, {"device_id", "device-1"}, {"is_debug", false}}));
    }

    HttpClient http(Engine::Testing::LocalSettings());
    // With an empty URL the failure is raised without any pumping of http, so it can be checked
    // directly after StartSdk.
    InstallAttributionClient nowhere({"", false, 10, 10, 0, "d"}, &http);
    Receiver receiver;
    nowhere.StartSdk();  // before init: nothing
    nowhere.InitSdk("k", &receiver);
    nowhere.StartSdk();
    EXPECT_EQ(receiver.calls, std::vector<std::string>{"fail no attribution server"});
}

TEST(InstallAttributionClientTest, EventsCarryTextValuesAndTheInstallOnceStarted) {
    Fixture f(200, "{}");
    f.client.SetIsDebug(true);
    auto sink = std::make_shared<CaptureLogSink>();
    Log::AddSink(sink);
    f.client.SendEvent("af_started_party_match", {{"Party Size", "3"}});
    f.client.Flush();  // not started: it waits
    f.Start();
    f.client.SendEvent("af_purchased_tournament_ticket", {});
    f.client.Flush();
    ASSERT_TRUE(Engine::Testing::PumpUntil(f.http, [&] { return !f.client.PostInFlight(); }));
    Log::RemoveSink(sink);
    // One request is the start and the other a single batch with both events, which shows that the
    // early Flush sent nothing and kept its event queued.
    ASSERT_EQ(f.server.Requests().size(), 2u);
    EXPECT_EQ(f.server.Requests()[1].target, "/attribution/events");
    auto body = nlohmann::json::parse(f.server.Requests()[1].body);
    EXPECT_EQ(body["dev_key"], "dev-key-123");
    EXPECT_EQ(body["device_id"], "device-1");
    EXPECT_EQ(body["is_debug"], true);
    ASSERT_EQ(body["records"].size(), 2u);
    EXPECT_EQ(body["records"][0]["values"]["Party Size"], "3");
    // An event without values still carries an empty object rather than null.
    EXPECT_EQ(body["records"][1]["values"], nlohmann::json::object());

    EXPECT_TRUE(sink->Contains(LogLevel::Info, R"(Attribution debug: in-app event "af_started_party_match" {"Party Size":"3"})"));
    for (const auto& line : sink->Lines()) {
        // Debug mode writes event details to the log, but the developer key and the device
        // identifier must not appear in any line.
        EXPECT_EQ(line.text.find("dev-key-123"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("device-1"), std::string::npos) << line.text;
    }
}

TEST(InstallAttributionClientTest, DebugLogOnlyInDebugMode) {
    HttpClient http(Engine::Testing::LocalSettings());
    InstallAttributionClient client({"", false, 10, 10, 0, "d"}, &http);
    auto sink = std::make_shared<CaptureLogSink>();
    Log::AddSink(sink);
    // The same call is made on either side of SetIsDebug, so the flag alone decides whether a line
    // reaches the sink.
    client.DebugLog("quiet");
    client.SetIsDebug(true);
    client.DebugLog("loud");
    Log::RemoveSink(sink);
    EXPECT_FALSE(sink->Contains(LogLevel::Info, "quiet"));
    EXPECT_TRUE(sink->Contains(LogLevel::Info, "Attribution debug: loud"));
}

}  // namespace
}  // namespace Engine::Platform
