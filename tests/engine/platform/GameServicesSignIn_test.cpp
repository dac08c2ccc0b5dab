/*
 * Signs in through a local server that gives a prepared reply, and checks the result passed to the
 * callback and the state kept afterwards. Authenticate sends the device id, and the callback
 * arrives while the HTTP client is pumped. Bad JSON, an error status, a refusal inside a 200 reply
 * and a dropped connection all end as Canceled.
 */
#include "engine/platform/GameServicesSignIn.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/http/HttpClient.h"
#include "tests/engine/http/HttpTestUtil.h"
#include "tests/engine/http/TestHttpServer.h"

namespace Engine::Platform {
namespace {

using Engine::Testing::TestHttpRequest;
using Engine::Testing::TestHttpResponse;

TEST(GameServicesSignInTest, AnAccountReplySignsInAnythingElseCancels) {
    struct Case {
        TestHttpResponse reply;
        std::string result;
    };
    const std::vector<Case> cases = {
        {TestHttpResponse::Text(200, "OK", R"({"id":"a1","name":"Ann","auth":"k-secret"})"), "Success"},
        {TestHttpResponse::Text(200, "OK", R"({"status":400,"reason":"no"})"), "Canceled"},
        {TestHttpResponse::Text(200, "OK", "not json"), "Canceled"},
        {TestHttpResponse::Text(500, "Oops", "{}"), "Canceled"},
        {TestHttpResponse::WithMode(TestHttpResponse::Mode::Close), "Canceled"},
    };
    for (const auto& c : cases) {
        // A new server and client for each case keep the request count at one and carry no sign-in
        // over.
        Engine::Testing::TestHttpServer server([&](const TestHttpRequest&) { return c.reply; });
        HttpClient http(Engine::Testing::LocalSettings());
        GameServicesSignIn signIn(&http, server.Url("/"), "dev-1");
        // Empty means no answer yet, which is what the pump waits on.
        std::string result;
        signIn.Authenticate([&](const std::string& r) { result = r; });
        ASSERT_TRUE(Engine::Testing::PumpUntil(http, [&] { return !result.empty(); }));
        EXPECT_EQ(result, c.result) << c.reply.body;
        EXPECT_EQ(signIn.IsAuthenticated(), c.result == "Success");
        if (c.result == "Success") {
            EXPECT_EQ(signIn.LocalUser().id, "a1");
            EXPECT_EQ(signIn.LocalUser().name, "Ann");
            const auto requests = server.Requests();
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_EQ(requests[0].target, "/dlogin");
            // Compared as parsed JSON, so key order and spacing do not matter.
            EXPECT_EQ(nlohmann::json::parse(requests[0].body), nlohmann::json::parse(R"({"device":"android","d_id":"dev-1"})"));
            signIn.SignOut();
            EXPECT_FALSE(signIn.IsAuthenticated());
        }
    }
}

}  // namespace
}  // namespace Engine::Platform
