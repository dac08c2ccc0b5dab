/*
 * Runs VersionControlUtils::DownloadProperties against small loopback servers and checks which
 * addresses are asked, in what order, and what ends up in the document. The fixture gives the
 * utility an HTTP client tied to the frame loop, and UseAddresses publishes the address list
 * through Bootstrap::Settings before a download starts. A download makes progress only while a
 * test waits on the client and steps frames. Failures still resolve the promise, with an empty
 * document, so the tests read the log and the server's request list to tell the cases apart.
 */
#include "shell/bootstrap/VersionControlUtils.h"

#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "tests/engine/http/TestHttpServer.h"
#include "tests/support/DevBackend.h"
#include "tests/shell/ShellTestSupport.h"

namespace {

using Engine::Testing::TestHttpRequest;
using Engine::Testing::TestHttpResponse;
using Engine::Testing::TestHttpServer;

// Joins the GoogleTest fixture with the shell's one, which supplies the runtime behind Rt().
class VersionControlUtilsTest : public ::testing::Test, public ShellTesting::ShellFixture {
protected:
    VersionControlUtilsTest() {
        Engine::HttpClientSettings settings;
        settings.proxy = "";  // loopback only
        client = std::make_shared<Engine::HttpClient>(settings);
        // Ties the client to the frames, so replies arrive while the test steps the runtime.
        client->AttachToFrameLoop();
        VersionControlUtils::SetHttpClient(client);
    }
    ~VersionControlUtilsTest() override {
        // Takes the client away from the static utility first, while the shell fixture still
        // exists, so that no reference to it remains there when the fixture lets go of its own.
        VersionControlUtils::SetHttpClient(nullptr);
        client.reset();
    }

    // Publishes settings with a single release, which is also made the current one. The version
    // 2.5.0 is what [version] in an address is replaced with.
    void UseAddresses(std::vector<std::string> urls, ReleaseType release = ReleaseType::Development) {
        ReleaseSettings r;
        r.ReleaseType = release;
        r.CDNPropertiesUrls = std::move(urls);
        auto settings = BootstrapSettings::FromJson(nlohmann::json{{"version_string", "2.5.0"}}, {r});
        settings->SetCurrentReleaseType(release);
        Bootstrap::Settings = settings;
    }

    // Steps frames of `dt` game seconds, waiting on the client's sockets between them, until
    // `promise` settles (bounded).
    template <class T>
    bool StepUntilSettled(const Engine::Promise<T>& promise, int maxFrames = 3000, double dt = 1.0 / 60.0) {
        // The bound keeps a stuck download from hanging the run. With the default values, 3000
        // frames of 1/60 s make 50 s of game time, well past the 10 s limit of a request.
        for (int i = 0; i < maxFrames && promise.IsPending(); ++i) {
            client->Wait(0.02);
            Rt().Step(dt);
        }
        return !promise.IsPending();
    }

    std::shared_ptr<Engine::HttpClient> client;
    Engine::ScopedLogCapture log;
};

TEST_F(VersionControlUtilsTest, NoAddressesGiveAnEmptyDocumentAtOnce) {
    UseAddresses({});
    auto p = VersionControlUtils::DownloadProperties();
    // Resolved without a single frame, as there is nothing to request. The log says "No error"
    // because no address was tried that could have failed.
    ASSERT_TRUE(p.IsResolved());
    EXPECT_FALSE(p.Value().server_downtime_active);
    EXPECT_EQ(p.Value().quindle_url, "");
    EXPECT_TRUE(log.Contains("Failed to download properties file: No error"));
}

TEST_F(VersionControlUtilsTest, AnHttpErrorThenAValidDocumentUsesAndCachesTheSecond) {
    TestHttpServer server([](const TestHttpRequest& r) {
        // The first address answers with a 500 and the second with a valid document, so the result
        // shows whether the search moves on after an HTTP error.
        if (r.target.find("first") != std::string::npos) return TestHttpResponse::Text(500, "Internal Server Error", "x");
        return TestHttpResponse::Text(200, "OK", R"({"quindle_url": "http://127.0.0.1:9/b", "enable_srdebugger": true})");
    });
    UseAddresses({server.Url("/first/[version].json"), server.Url("/second/[version].json")});
    auto p = VersionControlUtils::DownloadProperties();
    ASSERT_TRUE(StepUntilSettled(p));
    EXPECT_EQ(p.Value().quindle_url, "http://127.0.0.1:9/b");
    EXPECT_TRUE(p.Value().enable_srdebugger);
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target, "/first/2.5.0.json");
    EXPECT_EQ(requests[1].target, "/second/2.5.0.json");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "VersionControl: Failed downloading properties from cdn " +
                                                          server.Url("/first/2.5.0.json") + ": HTTP 500"));
    EXPECT_TRUE(log.Contains("VersionControl: Downloaded Data:\n{"));
    // Cached: the next call resolves at once without a request.
    auto again = VersionControlUtils::DownloadProperties();
    ASSERT_TRUE(again.IsResolved());
    EXPECT_TRUE(again.Value().enable_srdebugger);
    EXPECT_EQ(server.Requests().size(), 2u);
    // After 300 s of real time the document is fetched again.
    Rt().clock.Advance(300.0);
    auto later = VersionControlUtils::DownloadProperties();
    EXPECT_TRUE(later.IsPending());
    ASSERT_TRUE(StepUntilSettled(later));
    // Two more requests, not one: after the cache expires the search begins again at the first
    // address, which fails once more before the second answers.
    EXPECT_EQ(server.Requests().size(), 4u);
}

TEST_F(VersionControlUtilsTest, ConcurrentCallersShareOneDownload) {
    TestHttpServer server([](const TestHttpRequest&) { return TestHttpResponse::Text(200, "OK", R"({})"); });
    UseAddresses({server.Url("/p.json")});
    auto a = VersionControlUtils::DownloadProperties();
    auto b = VersionControlUtils::DownloadProperties();
    // The second call comes while the first download is still running and gets the same promise,
    // so a single request serves both.
    EXPECT_TRUE(a.SameAs(b));
    ASSERT_TRUE(StepUntilSettled(a));
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(VersionControlUtilsTest, EveryAddressFailingGivesAnEmptyDocumentThatIsNotCached) {
    // A port where nothing listens, so the connection itself fails, unlike the HTTP error above.
    const uint16_t dead = Engine::Testing::UnusedLoopbackPort();
    UseAddresses({"http://127.0.0.1:" + std::to_string(dead) + "/a.json"});
    auto p = VersionControlUtils::DownloadProperties();
    ASSERT_TRUE(StepUntilSettled(p));
    EXPECT_EQ(p.Value().quindle_url, "");
    EXPECT_TRUE(log.Contains("Failed to download properties file: Failed downloading properties from cdn http://127.0.0.1:"));
    // A pending promise means a new download has begun. Had the empty document been cached, this
    // call would have resolved at once, and a short network failure would have hidden the real
    // document until the cache expired.
    EXPECT_TRUE(VersionControlUtils::DownloadProperties().IsPending());
}

// Unlike an HTTP error, an empty address or a reply that isn't JSON stops the search, although a
// good address follows. The good document sets server_downtime_active, so a false flag shows that
// it was not used.
TEST_F(VersionControlUtilsTest, AnEmptyAddressOrAnInvalidDocumentEndsTheSearch) {
    TestHttpServer server([](const TestHttpRequest& r) {
        if (r.target == "/bad.json") return TestHttpResponse::Text(200, "OK", "<html>not json</html>");
        return TestHttpResponse::Text(200, "OK", R"({"server_downtime_active": true})");
    });
    UseAddresses({"", server.Url("/good.json")});
    auto empty = VersionControlUtils::DownloadProperties();
    ASSERT_TRUE(StepUntilSettled(empty));
    EXPECT_FALSE(empty.Value().server_downtime_active);
    EXPECT_TRUE(log.Contains("VersionControl: No CDN url"));
    EXPECT_TRUE(server.Requests().empty());

    // This call can start a new search only because the empty document from the first half was not
    // cached.
    UseAddresses({server.Url("/bad.json"), server.Url("/good.json")});
    auto invalid = VersionControlUtils::DownloadProperties();
    ASSERT_TRUE(StepUntilSettled(invalid));
    EXPECT_FALSE(invalid.Value().server_downtime_active);
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].target, "/bad.json");
}

// Keys the document leaves out read as empty texts, also when the downtime flag itself is set.
TEST_F(VersionControlUtilsTest, ADowntimeOnlyDocumentHasEmptyTexts) {
    TestHttpServer server(
        [](const TestHttpRequest&) { return TestHttpResponse::Text(200, "OK", R"({"server_downtime_active": true})"); });
    UseAddresses({server.Url("/p.json")});
    auto p = VersionControlUtils::DownloadProperties();
    ASSERT_TRUE(StepUntilSettled(p));
    EXPECT_TRUE(p.Value().server_downtime_active);
    EXPECT_EQ(p.Value().server_downtime_title, "");
    EXPECT_EQ(p.Value().server_downtime_description, "");
}

TEST_F(VersionControlUtilsTest, ALateAnswerIsDroppedAndTheNextAddressTriedAfterIt) {
    // Shared between the test and the server's handler. They are declared before the server and so
    // outlive it, which the handler needs because it refers to them.
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    TestHttpServer server([&](const TestHttpRequest& r) {
        if (r.target == "/slow.json") {
            std::unique_lock lock(mutex);
            // Holds the first reply back until the test releases it. The 20 s bound lets the
            // handler finish even if the test stops early, and the condition covers a release that
            // comes before the wait.
            released.wait_for(lock, std::chrono::seconds(20), [&] { return release; });
            return TestHttpResponse::Text(200, "OK", R"({"quindle_url": "http://slow"})");
        }
        return TestHttpResponse::Text(200, "OK", R"({"quindle_url": "http://fast"})");
    });
    UseAddresses({server.Url("/slow.json"), server.Url("/fast.json")});
    auto p = VersionControlUtils::DownloadProperties();
    // 12 s of game time: the 10 s limit has rejected the first address, but the next one
    // waits for the first request to finish.
    for (int i = 0; i < 120; ++i) {
        // Only 1 ms is waited per frame while 0.1 s of game time passes, so the 12 s go by quickly
        // in real time.
        client->Wait(0.001);
        Rt().Step(0.1);
    }
    EXPECT_TRUE(p.IsPending());
    EXPECT_EQ(server.Requests().size(), 1u);
    {
        std::lock_guard lock(mutex);
        // Set under the lock, so the handler can't miss the change between testing the flag and
        // going to sleep.
        release = true;
    }
    released.notify_all();
    ASSERT_TRUE(StepUntilSettled(p));
    // The slow reply was a valid document too, yet it came after the limit and must not win. It
    // only frees the way for the second request.
    EXPECT_EQ(p.Value().quindle_url, "http://fast");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "VersionControl: Got late response for CDN properties"));
    EXPECT_EQ(server.Requests().size(), 2u);
}

// The loopback server speaks plain http, which both releases must refuse before connecting.
TEST_F(VersionControlUtilsTest, ProductionFetchesOnlyOverHttps) {
    TestHttpServer server([](const TestHttpRequest&) { return TestHttpResponse::Text(200, "OK", R"({})"); });
    for (ReleaseType release : {ReleaseType::Production, ReleaseType::Staging}) {
        // Each round starts without the state of the one before. The client is handed over again
        // after the reset, as in the constructor.
        VersionControlUtils::ResetStaticState();
        VersionControlUtils::SetHttpClient(client);
        UseAddresses({server.Url("/p.json")}, release);
        auto p = VersionControlUtils::DownloadProperties();
        ASSERT_TRUE(StepUntilSettled(p));
        EXPECT_EQ(p.Value().quindle_url, "");
    }
    // This is the check that counts: the served document is empty, so an empty quindle_url would
    // also result if it had been fetched.
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "scheme not allowed in the Production release"));
}

// Only the field with the forbidden scheme is emptied. The rest of the document is kept, including
// a plain http address, which the Development release accepts.
TEST_F(VersionControlUtilsTest, AForbiddenBackendAddressInTheDocumentIsIgnored) {
    TestHttpServer server([](const TestHttpRequest&) {
        return TestHttpResponse::Text(200, "OK", R"({"quindle_url": "ftp://elsewhere", "addressables_url": "http://cdn"})");
    });
    UseAddresses({server.Url("/p.json")});
    auto p = VersionControlUtils::DownloadProperties();
    ASSERT_TRUE(StepUntilSettled(p));
    EXPECT_EQ(p.Value().quindle_url, "");
    EXPECT_EQ(p.Value().addressables_url, "http://cdn");
}

}  // namespace

namespace {

// The Development release fetches its properties from the development backend.
TEST_F(VersionControlUtilsTest, TheDevelopmentBackendServesTheDocument) {
    Engine::Testing::DevBackend::Options options;
    options.sourceDir = RUVO_SOURCE_DIR;
    Engine::Testing::DevBackend backend(options);
    std::string error;
    ASSERT_TRUE(backend.Start(&error)) << error;
    // Uses the shipped settings instead of UseAddresses, so the path of the built-in address is
    // tested against what the backend really serves.
    auto settings = BootstrapSettings::LoadFromContent();
    settings->SetCurrentReleaseType(ReleaseType::Development);
    auto release = settings->GetCurrentReleaseSettings();
    ASSERT_EQ(release.CDNPropertiesUrls.size(), 1u);
    // The built-in address with the backend's test port in place of the default one.
    std::string url = release.CDNPropertiesUrls[0];
    const std::string defaultHost = "http://127.0.0.1:8080";
    // rfind with position 0 can match only at the start, which makes this a prefix test. It guards
    // the replacement below, which overwrites that many characters without looking at them.
    ASSERT_EQ(url.rfind(defaultHost, 0), 0u) << url;
    url.replace(0, defaultHost.size(), backend.HttpUrl());
    release.CDNPropertiesUrls = {url};
    settings->_availableRelease = {release};
    // Selected again because the list of releases was just replaced by the one with the changed
    // address.
    settings->SetCurrentReleaseType(ReleaseType::Development);
    Bootstrap::Settings = settings;
    auto p = VersionControlUtils::DownloadProperties();
    ASSERT_TRUE(StepUntilSettled(p, 2000));
    // A false flag would also come from a failed download, so the logged text is what proves that
    // the backend's document arrived.
    EXPECT_TRUE(log.Contains("VersionControl: Downloaded Data:\n{\"server_downtime_active\":false}"));
    EXPECT_FALSE(p.Value().server_downtime_active);
}

}  // namespace
