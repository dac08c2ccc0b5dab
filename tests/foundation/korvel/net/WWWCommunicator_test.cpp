/*
 * Drives the promise-based communicator against a real loopback server, from the first attempt to
 * the settled promise. A call is given a sequence number, sent, retried on transfer failures and
 * HTTP errors, and its body is then handed to a response object that may refuse it. Progress needs
 * frames, so tests start a call, pump the loop until the promise settles, and only then look at
 * value, error, log and server records. Together the cases check that a call settles however it
 * ends.
 */
#include "foundation/korvel/net/WWWCommunicator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "tests/engine/http/TestHttpServer.h"
#include "tests/foundation/korvel/net/CommunicatorTestSupport.h"

using namespace Korvel::Net;
using Engine::Promise;

namespace {

class GetRequest : public AbstractWWWRequest {
public:
    WWWMethod GetMethod() const override { return WWWMethod::GET; }
    std::string GetString() const override { return ""; }
};

class TextRequest : public AbstractWWWRequest {
public:
    explicit TextRequest(WWWMethod m, std::string body) : _method(m), _body(std::move(body)) {}
    WWWMethod GetMethod() const override { return _method; }
    std::string GetString() const override { return _body; }

private:
    WWWMethod _method;
    std::string _body;
};

// Keeps the body as text, so a test can compare what the server sent.
class TextResponse : public AbstractWWWResponse {
public:
    std::string text;

protected:
    void ProcessBody(const std::string& body) override { text = body; }
};

// Takes only bodies that start with '{'.
class StrictResponse : public AbstractWWWResponse {
protected:
    // The exception thrown here becomes the rejection of the call's promise, with the same
    // message.
    void ProcessBody(const std::string& body) override {
        if (body.empty() || body[0] != '{') throw std::runtime_error("Malformed body: " + body);
    }
};

class WWWCommunicatorTest : public Testing::LoopbackFixture {
protected:
    // The base constructor has already made the client and attached it to the frame loop, so it
    // can be handed over here.
    WWWCommunicatorTest() {
        communicator = Engine::GameObject::Create("communicator")->AddComponent<WWWCommunicator>();
        communicator->SetHttpClient(client);
    }

    template <class K = TextResponse>
    Promise<std::shared_ptr<K>> Get(const std::string& path) {
        return communicator->Communicate<K>(server.Url(path), std::make_shared<GetRequest>());
    }
    // Pumps frames until the promise is resolved or rejected; false means the time limit ran out.
    // Either outcome counts as settled, so callers check which one it was before reading a value
    // or an error.
    template <class P>
    bool Settle(const P& promise) {
        return PumpUntil([&] { return !promise.IsPending(); });
    }
    // Counts the attempts of one call: the number is the call's sequence number, and the line is
    // logged anew for each attempt.
    size_t AttemptsLogged(int number) {
        return log.Sink().CountContaining("Sending request " + std::to_string(number) + " to ");
    }

    WWWCommunicator* communicator = nullptr;
};

TEST_F(WWWCommunicatorTest, ATransferThatFailsTwiceThenSucceedsResolvesWithTheThirdAnswer) {
    // The server answers 500 twice and then "attempt 3", so this relies on the default RetryCount
    // allowing at least two retries.
    auto promise = Get("/flaky/2");
    ASSERT_TRUE(Settle(promise));
    ASSERT_TRUE(promise.IsResolved()) << Engine::ErrorMessage(promise.GetError());
    EXPECT_EQ(promise.Value()->text, "attempt 3");
    EXPECT_EQ(*promise.Value()->Data(), "attempt 3");
    // The request's content is logged once per call, while the sending line appears once per
    // attempt.
    EXPECT_EQ(log.Sink().CountContaining("Sending request: \nRequest:"), 1u);
    EXPECT_EQ(AttemptsLogged(1), 3u);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Info, "Got response: 1:\nResponse:"));
    // Sequence numbers count calls, so three attempts still leave both at 1.
    EXPECT_EQ(communicator->lastRequestSequence, 1);
    EXPECT_EQ(communicator->lastResponseSequence, 1);
}

TEST_F(WWWCommunicatorTest, AnAnswerThatStaysAnErrorIsTriedRetryCountPlusOneTimes) {
    struct Case {
        int retryCount;
        size_t attempts;
    };
    // One communicator serves all three cases, so the expected sequence number keeps growing with
    // them.
    int number = 0;
    for (const Case& c : {Case{0, 1}, Case{1, 2}, Case{3, 4}}) {
        communicator->RetryCount = c.retryCount;
        // The server's list is never cleared; the difference from this count gives the attempts of
        // one case.
        const size_t before = server.Requests().size();
        log.Sink().Clear();
        auto promise = Get("/fail");
        ++number;
        ASSERT_TRUE(Settle(promise));
        ASSERT_TRUE(promise.IsRejected());
        EXPECT_EQ(Engine::ErrorMessage(promise.GetError()), "HTTP 500 Internal Server Error");
        EXPECT_EQ(server.Requests().size() - before, c.attempts) << c.retryCount;
        EXPECT_EQ(AttemptsLogged(number), c.attempts);
        // Failed attempts in between log no error; one error is written when the call gives up.
        EXPECT_EQ(log.Sink().Count(Engine::LogLevel::Error), 1u);
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                                 "HTTP 500 Internal Server Error\n" + server.Url("/fail") + "\nGET\nbroken"));
        // A rejected call advances the response number just as a resolved one does.
        EXPECT_EQ(communicator->lastResponseSequence, number);
    }
}

TEST_F(WWWCommunicatorTest, AnUnreachableServerIsTriedFourTimesHalfASecondApart) {
    // Nothing listens on this port, so each attempt fails before there is any HTTP status.
    const std::string url = "http://127.0.0.1:" + std::to_string(Engine::Testing::UnusedLoopbackPort()) + "/x";
    auto promise = communicator->Communicate<TextResponse>(url, std::make_shared<GetRequest>());
    const double start = Engine::Time::GameTime();
    ASSERT_TRUE(Settle(promise));
    ASSERT_TRUE(promise.IsRejected());
    // Four attempts have three pauses between them, 3 * 0.5 = 1.5 s, measured in game time that
    // the pump advances by 0.1 s a frame.
    EXPECT_GE(Engine::Time::GameTime() - start, 1.5);
    EXPECT_EQ(AttemptsLogged(1), 4u);
    const std::string error = Engine::ErrorMessage(promise.GetError());
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, error + "\n" + url + "\nGET\n"));
    EXPECT_EQ(communicator->lastResponseSequence, 1);
}

TEST_F(WWWCommunicatorTest, ATransferTornDownEveryTimeIsAConnectionFailure) {
    client->Shutdown();  // every transfer now settles as cancelled
    auto promise = Get("/anything");
    ASSERT_TRUE(Settle(promise));
    ASSERT_TRUE(promise.IsRejected());
    // This text stands in when the transfers were cancelled and left no HTTP error to report.
    EXPECT_EQ(Engine::ErrorMessage(promise.GetError()), "Connection failure");
    EXPECT_EQ(AttemptsLogged(1), 4u);
    EXPECT_EQ(log.Sink().CountContaining("Connection failure"), 1u);
}

TEST_F(WWWCommunicatorTest, EveryCallSettlesEvenWhenTheAnswerNeverComesOrCannotBeRead) {
    communicator->RetryCount = 2;
    // A body the response cannot take rejects at once with its error: no retry.
    auto malformed = Get<StrictResponse>("/not-json");
    ASSERT_TRUE(Settle(malformed));
    ASSERT_TRUE(malformed.IsRejected());
    EXPECT_EQ(Engine::ErrorMessage(malformed.GetError()), "Malformed body: not-json");
    // One request in spite of RetryCount 2: the transfer itself succeeded, so sending it again is
    // not tried.
    EXPECT_EQ(server.Requests().size(), 1u);

    // A server that never answers runs into the time-out of each attempt.
    communicator->RetryCount = 0;
    // Short, and without retries, so the hanging call ends after a single time-out.
    communicator->RequestTimeoutSeconds = 0.3f;
    auto hanging = Get("/hang");
    ASSERT_TRUE(Settle(hanging));
    ASSERT_TRUE(hanging.IsRejected());
    EXPECT_FALSE(Engine::ErrorMessage(hanging.GetError()).empty());

    // A communicator destroyed while a request is out rejects it.
    auto orphan = Get("/hang");
    // Lets the request go out first; the server never answers it, so it is still pending when its
    // owner is destroyed.
    rt.Step(0.1);
    Engine::Destroy(&communicator->GetGameObject());
    rt.Step(0.1);
    ASSERT_TRUE(orphan.IsRejected());
    EXPECT_EQ(Engine::ErrorMessage(orphan.GetError()), "Request cancelled");
}

TEST_F(WWWCommunicatorTest, AnInactiveCommunicatorRejectsAtOnce) {
    communicator->GetGameObject().SetActive(false);
    auto promise = Get("/x");
    // No frame is stepped in between, so the rejection has to happen inside the call itself.
    EXPECT_TRUE(promise.IsRejected());
}

TEST_F(WWWCommunicatorTest, SequentialCallsAreSentOneAfterTheOther) {
    communicator->Sequential = true;
    std::vector<size_t> receivedWhenResolved;
    std::vector<Promise<std::shared_ptr<TextResponse>>> calls;
    for (const char* path : {"/one", "/two", "/three"}) {
        calls.push_back(Get(path));
        // Notes how many requests the server has seen when a call resolves. Calls sent side by
        // side could already show 2 or 3 at the first answer.
        calls.back().Then([&](const std::shared_ptr<TextResponse>&) { receivedWhenResolved.push_back(server.Requests().size()); });
    }
    // Waiting for the last call is enough, since it is sent only after the others are done.
    ASSERT_TRUE(Settle(calls.back()));
    EXPECT_EQ(receivedWhenResolved, (std::vector<size_t>{1, 2, 3})) << "each sent only after the previous finished";
    std::vector<std::string> order;
    for (const auto& r : server.Requests()) order.push_back(r.target);
    EXPECT_EQ(order, (std::vector<std::string>{"/one", "/two", "/three"}));
    EXPECT_EQ(calls[1].Value()->text, "two");
    EXPECT_EQ(communicator->lastResponseSequence, 3);
}

TEST_F(WWWCommunicatorTest, MethodsBodiesAndHeadersReachTheServer) {
    struct Case {
        std::shared_ptr<IWWWRequest> request;
        const char* method;
        const char* body;
    };
    auto post = std::make_shared<TextRequest>(WWWMethod::POST, "{\"a\":1}");
    post->AddHeader("Content-Type", "application/json");
    // The simple request picks its method from its content: GET without a body, POST with one.
    const Case cases[] = {
        {post, "POST", "{\"a\":1}"},
        {std::make_shared<TextRequest>(WWWMethod::PUT, "put body"), "PUT", "put body"},
        {std::make_shared<SimpleWWWRequest>(), "GET", ""},
        {std::make_shared<SimpleWWWRequest>(Bytes{'r', 'a', 'w'}), "POST", "raw"},
    };
    for (const Case& c : cases) {
        auto promise = communicator->Communicate<TextResponse>(server.Url("/echo"), c.request);
        ASSERT_TRUE(Settle(promise));
        ASSERT_TRUE(promise.IsResolved()) << c.method << ": " << Engine::ErrorMessage(promise.GetError());
        // The echo route returns the method it saw in this header and the body it received as its
        // answer.
        EXPECT_EQ(promise.Value()->Headers().Get("X-Method"), c.method);
        EXPECT_EQ(promise.Value()->text, c.body);
    }
    // The first recorded request is the JSON post, the one case that set the header.
    EXPECT_EQ(server.Requests()[0].headers.GetOr("Content-Type", ""), "application/json");
}

}  // namespace
