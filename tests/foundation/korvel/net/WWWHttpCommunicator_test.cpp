/*
 * Tests the byte-based communicator, which posts a body and hands the answer to a callback. There
 * is no promise to wait on, so the tests pump frames until the response number reaches that of the
 * call. The number advances on failure too, which makes it the one signal that covers both
 * outcomes. Retries and sending in turn are checked by comparing the server's records with the
 * callbacks.
 */
#include "foundation/korvel/net/WWWHttpCommunicator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "tests/foundation/korvel/net/CommunicatorTestSupport.h"

using namespace Korvel::Net;

namespace {

class WWWHttpCommunicatorTest : public Testing::LoopbackFixture {
protected:
    WWWHttpCommunicatorTest() {
        communicator = Engine::GameObject::Create("bytes")->AddComponent<WWWHttpCommunicator>();
        communicator->SetHttpClient(client);
    }
    WWWHttpCommunicator* communicator = nullptr;
};

TEST_F(WWWHttpCommunicatorTest, PostsJsonBytesAndHandsTheAnswerToTheCallback) {
    std::vector<std::string> answers;
    communicator->Communicate(server.Url("/echo"), Bytes{'{', '}'},
                              [&](const Bytes& body) { answers.emplace_back(body.begin(), body.end()); });
    // The callback must have run by the time the number shows, because the answers are compared
    // straight after.
    ASSERT_TRUE(PumpUntil([&] { return communicator->lastResponseSequence == 1; }));
    EXPECT_EQ(answers, (std::vector<std::string>{"{}"}));
    const auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].headers.GetOr("Content-Type", ""), "application/json");
    EXPECT_TRUE(log.Contains("Sending request: 1:" + server.Url("/echo")));
    EXPECT_TRUE(log.Contains("Response: 1 is processing"));
    EXPECT_TRUE(log.Contains("Response: 1 completed processing"));
}

TEST_F(WWWHttpCommunicatorTest, RetriesThenGivesUpWithoutCallingBack) {
    struct Case {
        const char* path;
        int retryCount;
        size_t attempts;
        size_t callbacks;
    };
    int number = 0;
    // "/flaky/1" fails once and succeeds on the second attempt, so 2 of the 4 allowed are used and
    // the callback runs once. "/fail" with 2 retries uses all 3 attempts and never calls back.
    for (const Case& c : {Case{"/flaky/1", 3, 2, 1}, Case{"/fail", 0, 1, 0}, Case{"/fail", 2, 3, 0}}) {
        // The counter belongs to the fixture and would otherwise carry over into a later flaky
        // case.
        _flakyAttempts = 0;
        communicator->RetryCount = c.retryCount;
        const size_t before = server.Requests().size();
        size_t callbacks = 0;
        communicator->Communicate(server.Url(c.path), Bytes{}, [&](const Bytes&) { ++callbacks; });
        ++number;
        ASSERT_TRUE(PumpUntil([&] { return communicator->lastResponseSequence == number; }));
        EXPECT_EQ(server.Requests().size() - before, c.attempts) << c.path << " " << c.retryCount;
        EXPECT_EQ(callbacks, c.callbacks);
    }
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "HTTP 500 Internal Server Error"));
}

TEST_F(WWWHttpCommunicatorTest, SyncCallsWaitForThePreviousOne) {
    communicator->Sync = true;
    std::vector<size_t> receivedWhenAnswered;
    for (const char* path : {"/a", "/b"})
        communicator->Communicate(server.Url(path), Bytes{}, [&](const Bytes&) { receivedWhenAnswered.push_back(server.Requests().size()); });
    ASSERT_TRUE(PumpUntil([&] { return communicator->lastResponseSequence == 2; }));
    // At the first answer the server has seen one request, so the second was held back until then.
    EXPECT_EQ(receivedWhenAnswered, (std::vector<size_t>{1, 2}));
}

}  // namespace
