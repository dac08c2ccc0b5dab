/*
 * Plays rewarded videos against a local ad server and checks the order of the events raised.
 * Showing a video posts a request whose answer gives the showing's id and duration; Tick then
 * advances playback. Reaching the duration posts a completion, and the reward is raised only if
 * the server answers that with status 0. Both answers arrive while the HttpClient is pumped, so
 * tests wait on Showing() to appear and later to clear.
 */
#include "engine/platform/RewardedVideoNetwork.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/http/HttpClient.h"
#include "tests/engine/http/HttpTestUtil.h"
#include "tests/engine/http/TestHttpServer.h"

namespace Engine::Platform {
namespace {

using Engine::Testing::TestHttpRequest;
using Engine::Testing::TestHttpResponse;

struct Fixture {
    // Every showing is answered with id "s1" and a duration of 2. Other targets get completeReply,
    // which lets a test choose how the completion is judged.
    explicit Fixture(std::string completeReply = R"({"status":0})")
        : server([completeReply](const TestHttpRequest& r) {
              if (r.target == "/ads/showing") return TestHttpResponse::Text(200, "OK", R"({"showing_id":"s1","duration":2})");
              return TestHttpResponse::Text(200, "OK", completeReply);
          }),
          http(Engine::Testing::LocalSettings()),
          network(&http, server.Url("/")) {
        // The handlers are added before Init, so events raised from then on are recorded. The
        // failure text is left out, as the tests compare only the kind of event.
        network.Opened.Add([this] { events.push_back("opened"); });
        network.Started.Add([this] { events.push_back("started"); });
        network.RewardEarned.Add([this](const std::string& p) { events.push_back("reward " + p); });
        network.Ended.Add([this] { events.push_back("ended"); });
        network.Closed.Add([this] { events.push_back("closed"); });
        network.ShowFailed.Add([this](const std::string&) { events.push_back("failed"); });
        network.Init("key", {"rewardedVideo", "interstitial"});
    }
    // Tick is of use only after this, because the duration comes with the server's answer.
    void WaitShowing() {
        ASSERT_TRUE(Engine::Testing::PumpUntil(http, [&] { return network.Showing().has_value(); }));
    }
    Engine::Testing::TestHttpServer server;
    HttpClient http;
    RewardedVideoNetwork network;
    std::vector<std::string> events;
};

TEST(RewardedVideoNetworkTest, AVideoPlayedThroughIsRewardedByTheServerThenCloses) {
    Fixture f;
    f.network.SetDynamicUserId("acc-1");
    ASSERT_TRUE(f.network.IsRewardedVideoAvailable());
    ASSERT_TRUE(f.network.ShowRewardedVideo("road"));
    // A started show takes the video at once, before the server has answered.
    EXPECT_FALSE(f.network.IsRewardedVideoAvailable());
    f.WaitShowing();
    // The first tick reaches 1.0 of 2 and the video keeps playing. The second reaches 2.0, which
    // sends the completion.
    f.network.Tick(1.0);
    EXPECT_TRUE(f.network.Showing().has_value());
    f.network.Tick(1.0);
    ASSERT_TRUE(Engine::Testing::PumpUntil(f.http, [&] { return !f.network.Showing().has_value(); }));
    EXPECT_EQ(f.events, (std::vector<std::string>{"opened", "started", "reward road", "ended", "closed"}));
    const auto requests = f.server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(requests[0].body)["user_id"], "acc-1");
    // The completion names only the showing; it carries neither the user nor the placement.
    EXPECT_EQ(nlohmann::json::parse(requests[1].body), nlohmann::json::parse(R"({"showing_id":"s1"})"));
    EXPECT_TRUE(f.network.IsRewardedVideoAvailable());
}

TEST(RewardedVideoNetworkTest, ClosingEarlyOrAServerThatRefusesGivesNoReward) {
    Fixture early;
    early.network.ShowRewardedVideo("road");
    early.WaitShowing();
    // 1.5 is short of the duration of 2, so closing now ends the video without a completion
    // request. Ended and closed are raised without further pumping.
    early.network.Tick(1.5);
    early.network.CloseVideo();
    EXPECT_EQ(early.events, (std::vector<std::string>{"opened", "started", "ended", "closed"}));
    EXPECT_EQ(early.server.Requests().size(), 1u);  // nothing reported complete

    // The refusal sits in the JSON body, while the HTTP status is still 200. The video closes
    // normally, with neither a reward nor a failure event.
    Fixture refused(R"({"status":403})");
    refused.network.ShowRewardedVideo("road");
    refused.WaitShowing();
    refused.network.Tick(5.0);
    ASSERT_TRUE(Engine::Testing::PumpUntil(refused.http, [&] { return !refused.network.Showing().has_value(); }));
    EXPECT_EQ(refused.events, (std::vector<std::string>{"opened", "started", "ended", "closed"}));
}

TEST(RewardedVideoNetworkTest, NoVideoBeforeInitOrWithoutAServer) {
    HttpClient http(Engine::Testing::LocalSettings());
    RewardedVideoNetwork network(&http, "");
    EXPECT_FALSE(network.IsRewardedVideoAvailable());
    int failed = 0;
    network.ShowFailed.Add([&](const std::string&) { ++failed; });
    EXPECT_FALSE(network.ShowRewardedVideo("x"));
    network.Init("", {});
    EXPECT_FALSE(network.ValidateIntegration());
    EXPECT_FALSE(network.ShowRewardedVideo("x"));
    // One failure for the attempt before Init and one for the attempt after it. The failed
    // ValidateIntegration call adds none.
    EXPECT_EQ(failed, 2);
}

}  // namespace
}  // namespace Engine::Platform
