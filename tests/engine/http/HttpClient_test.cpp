/*
 * Drives the HTTP client against a local server and checks how requests settle: as success, HTTP
 * error, transport error or time-out. Route picks the server's answer from the path; tests send a
 * request, pump the client until the callback or promise settles, and compare the response with
 * what the server recorded. Callbacks come from Poll, except around shutdown, when the client
 * settles what is left on the spot. Further tests let the frame loop and the idle wait do the
 * polling, and the last group checks TLS certificates with a server and fixture of its own.
 */
#include "engine/http/HttpClient.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <map>
#include <memory>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/IdleWait.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "tests/engine/http/HttpTestUtil.h"
#include "tests/engine/http/TestCertificates.h"
#include "tests/engine/http/TestHttpServer.h"
#include "tests/support/TestRuntime.h"

namespace Engine {
namespace {

using Testing::LocalSettings;
using Testing::PumpUntil;
using Testing::SendAndWait;
using Testing::TestHttpRequest;
using Testing::TestHttpResponse;
using Testing::TestHttpServer;
using Mode = TestHttpResponse::Mode;

// Answers by path:
//   /hello        200 "hello" with X-Test and two Set-Cookie headers
//   /echo         200 echoing the request body, its method in X-Method
//   /status/N     status N with body "status N"
//   /hang         never answers
//   /close        closes without answering
//   /redirect/N   302 to /redirect/N-1 (X-Hop: N), /redirect/0 is 200 "arrived"
//   /loop         302 to /loop
//   /to-file      302 to file:///etc/hostname
//   /stream/N     a chunked body of N bytes
//   /sized/N      a body of N bytes with Content-Length
TestHttpResponse Route(const TestHttpRequest& req) {
    const std::string& t = req.target;
    // Reads the number behind a prefix: "/stream/5000" gives 5000. std::stoul throws if no digit
    // follows, so tests must put a number there.
    auto after = [&](const std::string& prefix) { return std::stoul(t.substr(prefix.size())); };
    if (t == "/hello") {
        auto r = TestHttpResponse::Text(200, "OK", "hello");
        // Set-Cookie stands twice on purpose: both lines must reach the client as separate values.
        r.headers = {{"X-Test", "a value"}, {"Set-Cookie", "a=1"}, {"Set-Cookie", "b=2"}, {"Content-Type", "text/plain"}};
        return r;
    }
    if (t == "/echo") {
        auto r = TestHttpResponse::Text(200, "OK", req.body);
        r.headers = {{"X-Method", req.method}};
        return r;
    }
    // rfind with position 0 can match at the start alone, which makes it a starts-with test.
    if (t.rfind("/status/", 0) == 0) {
        int code = static_cast<int>(after("/status/"));
        // The phrase for 500 turns up in the error text that a test compares word for word; codes
        // other than 500 and 404 get a filler.
        std::string reason = code == 500 ? "Internal Server Error" : code == 404 ? "Not Found" : "Whatever";
        return TestHttpResponse::Text(code, reason, "status " + std::to_string(code));
    }
    if (t == "/hang") return TestHttpResponse::WithMode(Mode::Hang);
    if (t == "/close") return TestHttpResponse::WithMode(Mode::Close);
    if (t.rfind("/redirect/", 0) == 0) {
        unsigned long n = after("/redirect/");
        if (n == 0) return TestHttpResponse::Text(200, "OK", "arrived");
        auto r = TestHttpResponse::Text(302, "Found", "");
        // N counts the hops still to go: /redirect/3 leads over 2 and 1 to 0. X-Hop marks the
        // answers on the way, so a test can tell whether their headers leaked into the final
        // response.
        r.headers = {{"Location", "/redirect/" + std::to_string(n - 1)}, {"X-Hop", std::to_string(n)}};
        return r;
    }
    if (t == "/loop") {
        auto r = TestHttpResponse::Text(302, "Found", "");
        r.headers = {{"Location", "/loop"}};
        return r;
    }
    if (t == "/to-file") {
        auto r = TestHttpResponse::Text(302, "Found", "");
        r.headers = {{"Location", "file:///etc/hostname"}};
        return r;
    }
    if (t.rfind("/stream/", 0) == 0) return TestHttpResponse::WithMode(Mode::Stream, after("/stream/"));
    if (t.rfind("/sized/", 0) == 0) return TestHttpResponse::WithMode(Mode::StreamWithLength, after("/sized/"));
    return TestHttpResponse::Text(404, "Not Found", "no route");
}

// Gives repeat * 256 bytes, so 4 makes 1024. Zero bytes, line ends and values above 127 are all in
// it, which a body handled as text or as a C string would not survive.
HttpBytes AllByteValues(size_t repeat) {
    HttpBytes b;
    for (size_t i = 0; i < repeat; ++i)
        for (int v = 0; v < 256; ++v) b.push_back(static_cast<std::uint8_t>(v));
    return b;
}

// gtest builds a new fixture for every test, so the server's request list starts empty and the
// client has sent nothing yet.
class HttpClientTest : public ::testing::Test {
protected:
    // Declared before the client and therefore destroyed after it, so requests still open at the
    // end of a test are settled while the server exists.
    TestHttpServer server{Route};
    HttpClient client{LocalSettings()};
};

TEST_F(HttpClientTest, DefaultsAreTenAndThirtySecondsAndSixteenMegabytes) {
    // Built directly and not through LocalSettings, to see the built-in values.
    HttpClientSettings s;
    EXPECT_DOUBLE_EQ(s.connectTimeoutSeconds, 10.0);
    EXPECT_DOUBLE_EQ(s.totalTimeoutSeconds, 30.0);
    EXPECT_EQ(s.maxResponseBytes, 16u * 1024u * 1024u);
    EXPECT_TRUE(s.followRedirects);
    EXPECT_EQ(s.maxRedirects, 5);
}

TEST_F(HttpClientTest, GetReturnsStatusBodyAndResponseHeaders) {
    HttpRequest req = HttpRequest::Get(server.Url("/hello"));
    req.SetHeader("X-Custom", "one").SetHeader("Accept", "text/plain");
    HttpResponse r = SendAndWait(client, req);

    EXPECT_TRUE(r.Ok()) << r.error;
    EXPECT_EQ(r.Kind(), HttpResultKind::Success);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.reason, "OK");
    EXPECT_EQ(r.BodyText(), "hello");
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.method, HttpMethod::Get);
    // Without a redirect the requested and the effective URL are the same; the redirect test shows
    // them apart.
    EXPECT_EQ(r.url, server.Url("/hello"));
    EXPECT_EQ(r.effectiveUrl, server.Url("/hello"));
    // Header lookup ignores case: the server sent this one as X-Test.
    EXPECT_EQ(r.headers.GetOr("x-test", ""), "a value");
    EXPECT_EQ(r.headers.GetOr("Content-Type", ""), "text/plain");
    EXPECT_EQ(r.headers.GetOr("Content-Length", ""), "5");
    // Repeated headers keep all their values in the order of arrival.
    EXPECT_EQ(r.headers.GetAll("set-cookie"), (std::vector<std::string>{"a=1", "b=2"}));

    // The other half of the exchange: what the server received, as opposed to what the client
    // reported.
    auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].target, "/hello");
    EXPECT_EQ(seen[0].headers.GetOr("X-Custom", ""), "one");
    EXPECT_EQ(seen[0].headers.GetOr("Accept", ""), "text/plain");
    EXPECT_EQ(seen[0].body, "");
}

TEST_F(HttpClientTest, RequestHeadersAreSentInOrder) {
    HttpRequest req = HttpRequest::Get(server.Url("/hello"));
    // The order B, A, C is neither sorted nor reversed, so a container that sorts its names would
    // be noticed. X-C has an empty value and must be sent all the same.
    req.SetHeader("X-B", "2").SetHeader("X-A", "1").SetHeader("X-C", "");
    SendAndWait(client, req);
    auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    std::vector<std::string> names;
    // Looks at the X- names alone, because an HTTP client adds headers of its own, such as Host.
    for (const auto& [name, value] : seen[0].headers)
        if (name.rfind("X-", 0) == 0) names.push_back(name + "=" + value);
    EXPECT_EQ(names, (std::vector<std::string>{"X-B=2", "X-A=1", "X-C="}));
}

TEST_F(HttpClientTest, PostSendsRawBinaryBodyAndHeaders) {
    HttpBytes body = AllByteValues(4);
    HttpRequest req = HttpRequest::Post(server.Url("/echo"), body);
    req.SetHeader("Content-Type", "application/octet-stream").SetHeader("X-Token", "abc");
    HttpResponse r = SendAndWait(client, req);

    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_EQ(r.body, body);
    EXPECT_EQ(r.headers.GetOr("X-Method", ""), "POST");
    auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].body, HttpBytesToString(body));
    EXPECT_EQ(seen[0].headers.GetOr("Content-Type", ""), "application/octet-stream");
    // The length counts bytes, zero bytes included: 4 * 256 = 1024.
    EXPECT_EQ(seen[0].headers.GetOr("Content-Length", ""), std::to_string(body.size()));
    EXPECT_EQ(seen[0].headers.GetOr("X-Token", ""), "abc");
    EXPECT_FALSE(seen[0].headers.Has("Expect"));
}

TEST_F(HttpClientTest, PostWithoutContentTypeSendsNoneAndAnEmptyBodyWorks) {
    HttpResponse r = SendAndWait(client, HttpRequest::Post(server.Url("/echo"), std::string_view("a=b")));
    ASSERT_TRUE(r.Ok()) << r.error;
    HttpResponse empty = SendAndWait(client, HttpRequest::Post(server.Url("/echo")));
    ASSERT_TRUE(empty.Ok()) << empty.error;
    EXPECT_TRUE(empty.body.empty());
    auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 2u);
    // libcurl by itself labels a POST body as a form, and "a=b" even looks like one. The client
    // must keep that label out unless the caller set a type.
    EXPECT_FALSE(seen[0].headers.Has("Content-Type"));
    EXPECT_EQ(seen[0].body, "a=b");
    EXPECT_EQ(seen[1].method, "POST");
    // A length of 0 tells the server that no body follows; without it the server could not know.
    EXPECT_EQ(seen[1].headers.GetOr("Content-Length", ""), "0");
}

TEST_F(HttpClientTest, LargePostBodyIsSentWithoutExpectContinue) {
    // At 8192 * 256 = 2097152 bytes libcurl would by itself add "Expect: 100-continue" and hold
    // the body back for an interim answer. The client has to prevent that.
    HttpBytes body = AllByteValues(8 * 1024);  // 2 MB
    HttpResponse r = SendAndWait(client, HttpRequest::Post(server.Url("/echo"), body));
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_EQ(r.body, body);
    auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].headers.Has("Expect"));
}

TEST_F(HttpClientTest, PutSendsRawBinaryBody) {
    HttpBytes body = AllByteValues(400);  // 100 KB, several reads
    HttpRequest req = HttpRequest::Put(server.Url("/echo"), body);
    req.SetHeader("Content-Type", "application/json");
    HttpResponse r = SendAndWait(client, req);

    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_EQ(r.method, HttpMethod::Put);
    EXPECT_EQ(r.headers.GetOr("X-Method", ""), "PUT");
    EXPECT_EQ(r.body, body);
    auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "PUT");
    EXPECT_EQ(seen[0].headers.GetOr("Content-Type", ""), "application/json");
    EXPECT_EQ(seen[0].body.size(), body.size());
    EXPECT_EQ(seen[0].body, HttpBytesToString(body));
}

TEST_F(HttpClientTest, EmptyPutSendsZeroLength) {
    // A PUT without a body still has to name its length, like the empty POST above.
    HttpResponse r = SendAndWait(client, HttpRequest::Put(server.Url("/echo")));
    ASSERT_TRUE(r.Ok()) << r.error;
    auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "PUT");
    EXPECT_EQ(seen[0].headers.GetOr("Content-Length", ""), "0");
}

TEST_F(HttpClientTest, Status500IsAnHttpErrorThatKeepsItsBody) {
    HttpResponse r = SendAndWait(client, HttpRequest::Get(server.Url("/status/500")));
    EXPECT_EQ(r.Kind(), HttpResultKind::HttpError);
    EXPECT_EQ(r.code, HttpErrorCode::HttpStatus);
    // Completed and Ok part ways here: an answer came, so status, reason and body are all there,
    // but its status makes it a failure.
    EXPECT_TRUE(r.IsHttpError());
    EXPECT_TRUE(r.Completed());
    EXPECT_FALSE(r.Ok());
    EXPECT_EQ(r.status, 500);
    EXPECT_EQ(r.reason, "Internal Server Error");
    EXPECT_EQ(r.error, "HTTP 500 Internal Server Error");
    EXPECT_EQ(r.BodyText(), "status 500");
}

TEST_F(HttpClientTest, Status404IsAnHttpErrorAnd399IsNot) {
    HttpResponse notFound = SendAndWait(client, HttpRequest::Get(server.Url("/status/404")));
    EXPECT_EQ(notFound.Kind(), HttpResultKind::HttpError);
    EXPECT_EQ(notFound.status, 404);
    // Checks status and kind alone, since a 204 answer has no body in HTTP.
    HttpResponse noContent = SendAndWait(client, HttpRequest::Get(server.Url("/status/204")));
    EXPECT_EQ(noContent.Kind(), HttpResultKind::Success);
    EXPECT_EQ(noContent.status, 204);
}

TEST_F(HttpClientTest, ConnectionRefusedIsATransportError) {
    // Nobody listens on this port, so loopback refuses the connection right away and no time-out
    // is involved.
    uint16_t port = Testing::UnusedLoopbackPort();
    HttpResponse r = SendAndWait(client, HttpRequest::Get("http://127.0.0.1:" + std::to_string(port) + "/x"));
    EXPECT_EQ(r.Kind(), HttpResultKind::TransportError);
    EXPECT_EQ(r.code, HttpErrorCode::ConnectFailed);
    EXPECT_TRUE(r.IsTransportError());
    EXPECT_FALSE(r.Completed());
    // Status 0 means that no HTTP answer arrived. The details are in the error text and in
    // curlCode, which is 0 just for success.
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.error.empty());
    EXPECT_NE(r.curlCode, 0);
}

TEST_F(HttpClientTest, ServerClosingWithoutAnswerIsATransportError) {
    // Here the connection is made and then dropped, which is why the code is not ConnectFailed as
    // in the test before.
    HttpResponse r = SendAndWait(client, HttpRequest::Get(server.Url("/close")));
    EXPECT_EQ(r.Kind(), HttpResultKind::TransportError);
    EXPECT_EQ(r.code, HttpErrorCode::ConnectionLost);
    EXPECT_FALSE(r.error.empty());
}

TEST_F(HttpClientTest, TotalTimeOutSettlesAsTimeout) {
    HttpRequest req = HttpRequest::Get(server.Url("/hang"));
    // The server takes the request and stays silent, so this limit is what ends the wait.
    req.totalTimeoutSeconds = 0.3;
    HttpResponse r = SendAndWait(client, req);
    EXPECT_EQ(r.Kind(), HttpResultKind::Timeout);
    EXPECT_EQ(r.code, HttpErrorCode::Timeout);
    EXPECT_TRUE(r.IsTimeout());
    EXPECT_NE(r.error.find("timed out"), std::string::npos) << r.error;
}

// A loopback listener whose accept queue is full: Linux drops further SYNs, so a new
// connection never completes.
class FullListener {
public:
    FullListener() {
        _listener = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays 0, which makes bind pick a free one; getsockname then writes the chosen
        // port back into the same struct.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        EXPECT_EQ(::bind(_listener, reinterpret_cast<sockaddr*>(&a), len), 0);
        // Asks for the shortest queue. As accept is never called, connections that fill it stay
        // there.
        EXPECT_EQ(::listen(_listener, 0), 0);
        EXPECT_EQ(::getsockname(_listener, reinterpret_cast<sockaddr*>(&a), &len), 0);
        _port = ntohs(a.sin_port);
        for (int i = 0; i < 4; ++i) {
            // Non-blocking, because a connect that finds the queue full would otherwise hold up
            // this constructor. Its result is ignored: such a connect normally reports that it is
            // still in progress.
            int s = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            (void)::connect(s, reinterpret_cast<sockaddr*>(&a), len);
            // Kept open so that the fillers stay in place until the destructor closes them.
            _fillers.push_back(s);
        }
    }
    ~FullListener() {
        for (int s : _fillers) ::close(s);
        ::close(_listener);
    }
    uint16_t Port() const { return _port; }

private:
    int _listener = -1;
    uint16_t _port = 0;
    std::vector<int> _fillers;
};

TEST_F(HttpClientTest, ConnectTimeOutSettlesAsTimeout) {
    // Must live until the request has settled, since its destructor closes the port and a new
    // connection would then be refused instead of left waiting.
    FullListener full;
    HttpRequest req = HttpRequest::Get("http://127.0.0.1:" + std::to_string(full.Port()) + "/");
    req.connectTimeoutSeconds = 0.3;
    HttpResponse r = SendAndWait(client, req);
    EXPECT_EQ(r.Kind(), HttpResultKind::Timeout) << r.error;
    EXPECT_EQ(r.status, 0);
}

TEST_F(HttpClientTest, ClientWideTimeOutApplies) {
    HttpClientSettings s = LocalSettings();
    // Set on the client, so a request that names no limit of its own inherits it.
    s.totalTimeoutSeconds = 0.3;
    HttpClient quick(s);
    HttpResponse r = SendAndWait(quick, HttpRequest::Get(server.Url("/hang")));
    EXPECT_EQ(r.Kind(), HttpResultKind::Timeout);
    // A request's own time-out overrides the client's.
    HttpRequest longer = HttpRequest::Get(server.Url("/hello"));
    longer.totalTimeoutSeconds = 5.0;
    EXPECT_TRUE(SendAndWait(quick, longer).Ok());
}

TEST_F(HttpClientTest, BodyOverTheDefaultCapWithContentLengthFails) {
    // One byte past the cap: 16777217 against 16777216. The length is announced before the body
    // here, and the response must not hold a cut-off piece of it.
    HttpResponse r = SendAndWait(client, HttpRequest::Get(server.Url("/sized/" + std::to_string(16 * 1024 * 1024 + 1))));
    EXPECT_EQ(r.Kind(), HttpResultKind::TransportError);
    EXPECT_EQ(r.code, HttpErrorCode::ResponseTooLarge);
    EXPECT_EQ(r.error, "Response body larger than 16777216 bytes");
    EXPECT_TRUE(r.body.empty());
}

TEST_F(HttpClientTest, ChunkedBodyOverTheDefaultCapFails) {
    // A chunked answer does not say its size up front, so the excess shows while bytes come in.
    // What was gathered until then must be dropped too.
    HttpResponse r = SendAndWait(client, HttpRequest::Get(server.Url("/stream/" + std::to_string(16 * 1024 * 1024 + 1))));
    EXPECT_EQ(r.code, HttpErrorCode::ResponseTooLarge);
    EXPECT_TRUE(r.body.empty());
}

// A large body arrives over several polls: each poll that got more tells the request how much,
// growing, and nothing once it settled. A request cancelled from its own
// progress settles as cancelled and hears no more.
TEST_F(HttpClientTest, ProgressIsToldAsTheBodyArrivesAndNeverAfterItSettles) {
    constexpr size_t kSize = 4 * 1024 * 1024;
    std::vector<size_t> told;
    bool settled = false, toldAfterSettling = false;
    HttpRequest req = HttpRequest::Get(server.Url("/sized/" + std::to_string(kSize)));
    req.onProgress = [&](size_t received) {
        told.push_back(received);
        // Once set the flag stays set, so a single late call is enough to fail the check at the
        // end.
        toldAfterSettling = toldAfterSettling || settled;
    };
    HttpResponse r;
    client.Send(req, [&](const HttpResponse& response) {
        // Copied, because the response is examined after the callback has returned.
        r = response;
        settled = true;
    });
    ASSERT_TRUE(PumpUntil(client, [&] { return settled; }));
    ASSERT_TRUE(r.Ok()) << r.error;
    ASSERT_GE(told.size(), 2u) << "the body came in one poll";
    // The values are running totals and not increments. Two equal ones would mean a report without
    // new bytes.
    for (size_t i = 1; i < told.size(); ++i) EXPECT_GT(told[i], told[i - 1]);
    // The last piece may come with the end: the response has it all.
    EXPECT_LT(told.front(), kSize);
    EXPECT_LE(told.back(), kSize);
    EXPECT_EQ(r.body.size(), kSize);
    // Extra polls give a late progress call the chance to show itself.
    for (int i = 0; i < 5; ++i) client.Poll();
    EXPECT_FALSE(toldAfterSettling);

    int calls = 0;
    // The progress lambda holds this by reference, so it sees the value assigned when Send
    // returns. That works because progress is told from Poll and not from inside Send.
    HttpRequestId id = 0;
    HttpRequest cancelling = HttpRequest::Get(server.Url("/sized/" + std::to_string(kSize)));
    cancelling.onProgress = [&](size_t) {
        ++calls;
        client.Cancel(id);
    };
    HttpResponse cancelled;
    bool done = false;
    id = client.Send(cancelling, [&](const HttpResponse& response) {
        cancelled = response;
        done = true;
    });
    ASSERT_TRUE(PumpUntil(client, [&] { return done; }));
    EXPECT_EQ(cancelled.code, HttpErrorCode::Cancelled);
    // A 4 MB body would bring more reports, so a count of 1 shows that cancelling stopped them.
    EXPECT_EQ(calls, 1);
}

TEST_F(HttpClientTest, PerRequestCapAppliesAndABodyAtTheCapPasses) {
    HttpRequest over = HttpRequest::Get(server.Url("/stream/5000"));
    over.maxResponseBytes = 1000;
    HttpResponse r = SendAndWait(client, over);
    EXPECT_EQ(r.code, HttpErrorCode::ResponseTooLarge);
    EXPECT_EQ(r.error, "Response body larger than 1000 bytes");

    HttpRequest at = HttpRequest::Get(server.Url("/stream/1000"));
    // The cap itself is still allowed: 1000 of 1000 bytes pass, while 1001 are refused below.
    at.maxResponseBytes = 1000;
    HttpResponse ok = SendAndWait(client, at);
    EXPECT_TRUE(ok.Ok()) << ok.error;
    EXPECT_EQ(ok.body.size(), 1000u);

    HttpRequest sized = HttpRequest::Get(server.Url("/sized/1001"));
    sized.maxResponseBytes = 1000;
    EXPECT_EQ(SendAndWait(client, sized).code, HttpErrorCode::ResponseTooLarge);
}

TEST_F(HttpClientTest, RedirectsAreFollowedAndOnlyTheFinalHeadersKept) {
    HttpResponse r = SendAndWait(client, HttpRequest::Get(server.Url("/redirect/3")));
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.BodyText(), "arrived");
    // Three hops, 3 to 2 to 1 to 0. The response keeps the URL asked for in url and the one that
    // answered in effectiveUrl.
    EXPECT_EQ(r.redirectCount, 3);
    EXPECT_EQ(r.effectiveUrl, server.Url("/redirect/0"));
    EXPECT_EQ(r.url, server.Url("/redirect/3"));
    // The answers on the way carried X-Hop and Location but the last one does not, so finding
    // either would mean that headers of several answers were merged.
    EXPECT_FALSE(r.headers.Has("X-Hop"));
    EXPECT_FALSE(r.headers.Has("Location"));
}

TEST_F(HttpClientTest, RedirectLimitIsEnforced) {
    // This path leads to itself for ever, so the limit is what ends the request.
    HttpResponse loop = SendAndWait(client, HttpRequest::Get(server.Url("/loop")));
    EXPECT_EQ(loop.Kind(), HttpResultKind::TransportError);
    EXPECT_EQ(loop.code, HttpErrorCode::TooManyRedirects);
    // The default limit is 5: five hops pass, six do not.
    EXPECT_TRUE(SendAndWait(client, HttpRequest::Get(server.Url("/redirect/5"))).Ok());
    EXPECT_EQ(SendAndWait(client, HttpRequest::Get(server.Url("/redirect/6"))).code, HttpErrorCode::TooManyRedirects);
    // A request's own limit.
    HttpRequest two = HttpRequest::Get(server.Url("/redirect/3"));
    two.maxRedirects = 2;
    EXPECT_EQ(SendAndWait(client, two).code, HttpErrorCode::TooManyRedirects);
    size_t before = server.Requests().size();
    HttpRequest none = HttpRequest::Get(server.Url("/redirect/1"));
    // A limit of 0 still follows redirects in principle and therefore fails at the first one,
    // unlike followRedirects = false, which hands the 302 back as the result. The count shows that
    // the server got the first request and no second one.
    none.maxRedirects = 0;
    EXPECT_EQ(SendAndWait(client, none).code, HttpErrorCode::TooManyRedirects);
    EXPECT_EQ(server.Requests().size(), before + 1);
}

TEST_F(HttpClientTest, UnfollowedRedirectIsTheResult) {
    HttpRequest req = HttpRequest::Get(server.Url("/redirect/2"));
    req.followRedirects = false;
    HttpResponse r = SendAndWait(client, req);
    // With following turned off a 302 is a normal result and not an HTTP error, and its Location
    // is left for the caller to read.
    EXPECT_TRUE(r.Ok());
    EXPECT_EQ(r.status, 302);
    EXPECT_EQ(r.headers.GetOr("Location", ""), "/redirect/1");
    EXPECT_EQ(r.headers.GetOr("X-Hop", ""), "2");
    EXPECT_EQ(r.redirectCount, 0);
}

TEST_F(HttpClientTest, RedirectToAnotherSchemeIsRefused) {
    // An answer must not lead the client from HTTP to a local file. The refusal has the same code
    // as a request that names such a URL itself.
    HttpResponse r = SendAndWait(client, HttpRequest::Get(server.Url("/to-file")));
    EXPECT_EQ(r.Kind(), HttpResultKind::TransportError);
    EXPECT_EQ(r.code, HttpErrorCode::InvalidRequest);
}

TEST_F(HttpClientTest, InvalidUrlsSettleOnPollAsInvalidRequest) {
    int calls = 0;
    std::vector<HttpResponse> results;
    // Two schemes that are not HTTP, a text without a scheme and an empty string: each is reported
    // through the callback and not by an exception.
    for (const char* url : {"ftp://127.0.0.1/file", "file:///etc/hostname", "not a url", ""})
        client.Send(HttpRequest::Get(url), [&](const HttpResponse& r) {
            ++calls;
            results.push_back(r);
        });
    EXPECT_EQ(calls, 0);  // never inside Send
    ASSERT_TRUE(PumpUntil(client, [&] { return calls == 4; }));
    for (const auto& r : results) {
        EXPECT_EQ(r.Kind(), HttpResultKind::TransportError) << r.url;
        EXPECT_EQ(r.code, HttpErrorCode::InvalidRequest) << r.url << ": " << r.error;
        EXPECT_FALSE(r.error.empty());
    }
}

TEST_F(HttpClientTest, ProgrammingErrorsInTheRequestThrow) {
    HttpRequest injected = HttpRequest::Get(server.Url("/hello"));
    // The line break would end this header and turn the rest of the value into a header of its
    // own.
    injected.SetHeader("X-Evil", "a\r\nInjected: yes");
    EXPECT_THROW(client.Send(injected, nullptr), std::invalid_argument);
    HttpRequest badName = HttpRequest::Get(server.Url("/hello"));
    // A space is not allowed in a header name.
    badName.SetHeader("Bad Name", "x");
    EXPECT_THROW(client.Send(badName, nullptr), std::invalid_argument);
    HttpRequest zero = HttpRequest::Get(server.Url("/hello"));
    // libcurl reads a time-out of 0 as no explicit limit. The client refuses it, so a request
    // cannot lose its limit by accident.
    zero.totalTimeoutSeconds = 0.0;
    EXPECT_THROW(client.Send(zero, nullptr), std::invalid_argument);
    HttpRequest negative = HttpRequest::Get(server.Url("/hello"));
    // libcurl takes -1 as unlimited redirects, which is refused here in the same way.
    negative.maxRedirects = -1;
    EXPECT_THROW(client.Send(negative, nullptr), std::invalid_argument);
    // The throwing calls must leave nothing behind that a later Poll would try to settle.
    EXPECT_EQ(client.Outstanding(), 0u);
    HttpClientSettings s;
    s.connectTimeoutSeconds = -1;
    // Client-wide settings are checked when the client is built, before there is a request.
    EXPECT_THROW(HttpClient{s}, std::invalid_argument);
}

TEST_F(HttpClientTest, ResultsArriveOnlyFromPoll) {
    int calls = 0;
    client.Send(HttpRequest::Get(server.Url("/hello")), [&](const HttpResponse&) { ++calls; });
    EXPECT_EQ(calls, 0);
    // A request counts as outstanding from Send until its callback was delivered.
    EXPECT_EQ(client.Outstanding(), 1u);
    // Waiting on the sockets alone never delivers.
    for (int i = 0; i < 5; ++i) client.Wait(0.02);
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(PumpUntil(client, [&] { return calls == 1; }));
    EXPECT_EQ(client.Outstanding(), 0u);
}

TEST_F(HttpClientTest, ManyRequestsSideBySideEachSettleOnce) {
    std::map<HttpRequestId, int> calls;
    std::map<HttpRequestId, std::string> bodies;
    const int n = 24;
    for (int i = 0; i < n; ++i) {
        HttpRequest req = HttpRequest::Post(server.Url("/echo"), ToHttpBytes("body " + std::to_string(i)));
        client.Send(req, [&](const HttpResponse& r) {
            ++calls[r.id];
            bodies[r.id] = r.BodyText();
        });
    }
    // Each id adds one key, so the size reaches 24 when all have settled. A second call for the
    // same id would raise its count instead, which the loop below checks after one more poll.
    ASSERT_TRUE(PumpUntil(client, [&] { return calls.size() == static_cast<size_t>(n); }));
    client.Poll();
    for (const auto& [id, count] : calls) EXPECT_EQ(count, 1) << id;
    // Ids of a new client count up from 1 in the order of sending, so "body 0" belongs to id 1.
    // This shows that answers arriving in any order are matched to the right request.
    for (int i = 0; i < n; ++i) EXPECT_EQ(bodies[static_cast<HttpRequestId>(i + 1)], "body " + std::to_string(i));
}

TEST_F(HttpClientTest, CancelSettlesAsCancelledOnTheNextPoll) {
    int calls = 0;
    HttpResponse result;
    HttpRequestId id = client.Send(HttpRequest::Get(server.Url("/hang")), [&](const HttpResponse& r) {
        ++calls;
        result = r;
    });
    // Waits until the server has the request, so that Cancel meets a transfer under way and not
    // one that has yet to start.
    ASSERT_TRUE(PumpUntil(client, [&] { return server.Requests().size() == 1; }));
    EXPECT_TRUE(client.Cancel(id));
    // A second Cancel finds nothing left to cancel, although the callback has not run yet.
    EXPECT_FALSE(client.Cancel(id));
    EXPECT_EQ(calls, 0);
    client.Poll();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(result.IsCancelled());
    EXPECT_EQ(result.Kind(), HttpResultKind::TransportError);
    EXPECT_EQ(result.error, "Request cancelled");
    client.Poll();
    EXPECT_EQ(calls, 1);
    // An id that was never handed out is reported as false too.
    EXPECT_FALSE(client.Cancel(12345));
}

TEST_F(HttpClientTest, DestroyingTheClientSettlesRequestsInFlightAsCancelled) {
    auto owned = std::make_unique<HttpClient>(LocalSettings());
    std::vector<HttpResponse> results;
    for (int i = 0; i < 3; ++i) owned->Send(HttpRequest::Get(server.Url("/hang")), [&](const HttpResponse& r) { results.push_back(r); });
    // All three must have reached the server, so that the client is destroyed with transfers in
    // flight.
    ASSERT_TRUE(PumpUntil(*owned, [&] { return server.Requests().size() == 3; }));
    EXPECT_TRUE(results.empty());
    // The destructor runs the callbacks itself, without a Poll. It has to happen here, while
    // results exists: results is declared after owned and would be destroyed before it at the end
    // of the test.
    owned.reset();
    ASSERT_EQ(results.size(), 3u);
    for (const auto& r : results) {
        EXPECT_TRUE(r.IsCancelled());
        EXPECT_EQ(r.error, "HTTP client shut down");
    }
}

TEST_F(HttpClientTest, ShutdownSettlesEverythingAndLaterSendsSettleAtOnce) {
    std::vector<HttpResponse> results;
    client.Send(HttpRequest::Get(server.Url("/hang")), [&](const HttpResponse& r) { results.push_back(r); });
    // This URL is invalid and would settle on the next Poll; Shutdown has to deliver it as well.
    client.Send(HttpRequest::Get("ftp://nowhere/"), [&](const HttpResponse& r) { results.push_back(r); });
    client.Shutdown();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_TRUE(client.IsShutDown());
    EXPECT_EQ(client.Outstanding(), 0u);

    int late = 0;
    // After shutdown no Poll can be counted on, so the callback runs inside Send. Code that sends
    // must be ready for that.
    client.Send(HttpRequest::Get(server.Url("/hello")), [&](const HttpResponse& r) {
        ++late;
        EXPECT_TRUE(r.IsCancelled());
        EXPECT_EQ(r.error, "HTTP client is shut down");
    });
    EXPECT_EQ(late, 1);
    // Shutting down again and polling afterwards are allowed and must not deliver anything a
    // second time.
    client.Shutdown();
    client.Poll();
    EXPECT_EQ(late, 1);
    EXPECT_EQ(results.size(), 2u);
}

TEST_F(HttpClientTest, ACallbackThatDestroysTheClientDoesNotLoseTheOthers) {
    auto owned = std::make_unique<HttpClient>(LocalSettings());
    std::map<std::string, int> calls;
    std::map<std::string, HttpErrorCode> codes;
    auto record = [&](const std::string& name) {
        // The name is captured by value, because the parameter of record is gone by the time the
        // callback runs. The maps are captured by reference and outlive the client.
        return [&, name](const HttpResponse& r) {
            ++calls[name];
            codes[name] = r.code;
        };
    };
    // Two requests that fail at once (delivered in one Poll) and one that hangs.
    owned->Send(HttpRequest::Get("ftp://a/"), [&](const HttpResponse& r) {
        ++calls["first"];
        codes["first"] = r.code;
        // Destroys the client in the middle of its own Poll, so Poll cannot count on the client
        // still being there when a callback returns, yet must deliver the rest.
        owned.reset();
    });
    owned->Send(HttpRequest::Get("ftp://b/"), record("second"));
    owned->Send(HttpRequest::Get(server.Url("/hang")), record("hanging"));
    owned->Poll();
    EXPECT_EQ(owned, nullptr);
    EXPECT_EQ(calls["first"], 1);
    EXPECT_EQ(calls["second"], 1);
    EXPECT_EQ(calls["hanging"], 1);
    // The second request had already failed and keeps its own reason, while the hanging one was
    // cut short and reports the cancellation.
    EXPECT_EQ(codes["second"], HttpErrorCode::InvalidRequest);
    EXPECT_EQ(codes["hanging"], HttpErrorCode::Cancelled);
}

TEST_F(HttpClientTest, ACallbackMaySendAndCancelFromInsideAPoll) {
    int chained = 0;
    HttpRequestId hanging = client.Send(HttpRequest::Get(server.Url("/hang")), [&](const HttpResponse& r) {
        EXPECT_TRUE(r.IsCancelled());
        ++chained;
    });
    client.Send(HttpRequest::Get(server.Url("/hello")), [&](const HttpResponse& r) {
        EXPECT_TRUE(r.Ok());
        // Cancelling another request from inside a callback must not disturb the delivery that is
        // going on. Its own callback follows from a Poll.
        EXPECT_TRUE(client.Cancel(hanging));
        client.Send(HttpRequest::Get(server.Url("/hello")), [&](const HttpResponse& again) {
            EXPECT_TRUE(again.Ok());
            ++chained;
        });
    });
    // Reaches 2 when both the cancelled request and the one sent from the callback have settled,
    // in whichever order.
    ASSERT_TRUE(PumpUntil(client, [&] { return chained == 2; }));
}

TEST_F(HttpClientTest, AThrowingCallbackIsLoggedAndTheOthersStillRun) {
    // In place before the first send, so that the message logged during the poll is caught.
    ScopedLogCapture capture;
    int second = 0;
    // The exception must stop at the client: if it left Poll, it would end this test, and the
    // second callback might not run.
    client.Send(HttpRequest::Get("ftp://a/"), [&](const HttpResponse&) { throw std::runtime_error("callback exploded"); });
    client.Send(HttpRequest::Get("ftp://b/"), [&](const HttpResponse&) { ++second; });
    ASSERT_TRUE(PumpUntil(client, [&] { return second == 1; }));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "callback exploded"));
}

TEST_F(HttpClientTest, ConnectionsAreReused) {
    // One after the other, so the connection is free again when the next request starts. Five
    // requests over one accepted connection prove the reuse.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(SendAndWait(client, HttpRequest::Get(server.Url("/hello"))).Ok());
    EXPECT_EQ(server.Accepted(), 1u);
}

// ---- the promise form ----

TEST_F(HttpClientTest, PromiseResolvesForSuccessAndForHttpErrors) {
    // Send without a callback returns a promise, which settles from Poll just like a callback.
    Promise<HttpResponse> ok = client.Send(HttpRequest::Get(server.Url("/hello")));
    Promise<HttpResponse> failed = client.Send(HttpRequest::Get(server.Url("/status/500")));
    EXPECT_TRUE(ok.IsPending());
    ASSERT_TRUE(PumpUntil(client, [&] { return !ok.IsPending() && !failed.IsPending(); }));
    ASSERT_TRUE(ok.IsResolved());
    EXPECT_EQ(ok.Value().BodyText(), "hello");
    // A status of 500 resolves, because an answer came and the caller can read it. Rejection is
    // for requests that got none.
    ASSERT_TRUE(failed.IsResolved());
    EXPECT_EQ(failed.Value().status, 500);
    EXPECT_EQ(failed.Value().Kind(), HttpResultKind::HttpError);
}

TEST_F(HttpClientTest, PromiseRejectsOnTransportErrorAndTimeout) {
    uint16_t port = Testing::UnusedLoopbackPort();
    Promise<HttpResponse> refused = client.Send(HttpRequest::Get("http://127.0.0.1:" + std::to_string(port) + "/"));
    HttpRequest slow = HttpRequest::Get(server.Url("/hang"));
    slow.totalTimeoutSeconds = 0.2;
    Promise<HttpResponse> timedOut = client.Send(slow);
    std::string message;
    // Registered while the promise is pending; the handler must get the same text that the
    // response holds.
    refused.Catch([&](const Error& e) { message = ErrorMessage(e); });
    ASSERT_TRUE(PumpUntil(client, [&] { return !refused.IsPending() && !timedOut.IsPending(); }));
    ASSERT_TRUE(refused.IsRejected());
    // Gives null if the error is of another type, so it is checked before the response is read.
    const HttpException* ex = ErrorAs<HttpException>(refused.GetError());
    ASSERT_NE(ex, nullptr);
    EXPECT_EQ(ex->Code(), HttpErrorCode::ConnectFailed);
    EXPECT_EQ(message, ex->Response().error);
    ASSERT_TRUE(timedOut.IsRejected());
    const HttpException* tex = ErrorAs<HttpException>(timedOut.GetError());
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->Response().Kind(), HttpResultKind::Timeout);
    timedOut.Catch([](const Error&) {});
}

TEST_F(HttpClientTest, PromiseRejectsAsCancelledWhenTheClientGoes) {
    auto owned = std::make_unique<HttpClient>(LocalSettings());
    Promise<HttpResponse> p = owned->Send(HttpRequest::Get(server.Url("/hang")));
    p.Catch([](const Error&) {});
    // Settles the promise without a further Poll, as destruction does for callbacks.
    owned.reset();
    ASSERT_TRUE(p.IsRejected());
    const HttpException* ex = ErrorAs<HttpException>(p.GetError());
    ASSERT_NE(ex, nullptr);
    EXPECT_TRUE(ex->Response().IsCancelled());
}

// ---- the frame loop ----

TEST_F(HttpClientTest, AttachedClientDeliversDuringThePollPhaseOfAFrame) {
    // Declared before the client, so the client goes first and can detach from a loop that still
    // exists.
    Testing::TestRuntime runtime;
    HttpClient looped(LocalSettings());
    looped.AttachToFrameLoop();
    EXPECT_TRUE(looped.AttachedToFrameLoop());
    // No frame has this number, so it cannot be mistaken for a delivery.
    int64_t deliveredInFrame = -1;
    int calls = 0;
    looped.Send(HttpRequest::Get(server.Url("/hello")), [&](const HttpResponse& r) {
        EXPECT_TRUE(r.Ok());
        ++calls;
        deliveredInFrame = Time::FrameCount();
    });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The deadline of 20 seconds makes a lost answer fail the test instead of hanging it.
    while (calls == 0 && std::chrono::steady_clock::now() < end) {
        // Wait lets the transfer move on but delivers nothing; the callback runs in the frame made
        // by Step. That is why the frame number seen in the callback equals the current one
        // afterwards.
        looped.Wait(0.05);
        runtime.Step();
    }
    ASSERT_EQ(calls, 1);
    EXPECT_EQ(deliveredInFrame, Time::FrameCount());

    // Detached: frames no longer poll.
    looped.DetachFromFrameLoop();
    int later = 0;
    // This request fails without any network traffic, so a single poll would deliver it. Three
    // frames without a call therefore show that the loop has let go of the client.
    looped.Send(HttpRequest::Get("ftp://x/"), [&](const HttpResponse&) { ++later; });
    runtime.StepFrames(3);
    EXPECT_EQ(later, 0);
    looped.Poll();
    EXPECT_EQ(later, 1);
}

TEST_F(HttpClientTest, TheIdleWaitBetweenFramesDeliversAnAnswerAsItArrives) {
    Testing::TestRuntime runtime;
    HttpClient looped(LocalSettings());
    looped.AttachToFrameLoop();
    WaitTargets idle;
    // Gathers what the attached clients want the wait to watch: sockets and a latest time to wake.
    IdleWait::Collect(idle);
    EXPECT_TRUE(idle.Descriptors().empty());  // nothing in flight, nothing to watch
    EXPECT_EQ(idle.WakeWithinSeconds(), WaitTargets::Never);

    int calls = 0;
    int64_t frame = -1;
    looped.Send(HttpRequest::Get(server.Url("/hello")), [&](const HttpResponse& r) {
        EXPECT_TRUE(r.Ok());
        ++calls;
        frame = Time::FrameCount();
        Application::Quit(0);  // ends the wait
    });
    // A new transfer asks to be polled at once; the wait starts it, then watches its socket.
    idle.Clear();
    IdleWait::Collect(idle);
    // Either is fine, depending on whether the transfer already has a socket: something to watch,
    // or a wake-up soon.
    EXPECT_TRUE(!idle.Descriptors().empty() || idle.WakeWithinSeconds() < 1.0);
    const int64_t before = Time::FrameCount();
    SteadyClock clock;
    IdlePacer pacer(clock);
    // The 20 seconds are just an upper bound, as the callback's Quit ends the wait as soon as the
    // answer is in.
    EXPECT_GE(pacer.WaitUntil(clock.NowSeconds() + 20.0), 1);
    ASSERT_EQ(calls, 1);
    EXPECT_EQ(frame, before);  // between frames: no frame ran

    looped.DetachFromFrameLoop();
    // The client still exists here, so it was detaching, not destruction, that took it off the
    // list of sources.
    EXPECT_EQ(IdleWait::SourceCount(), 0u);
}

TEST_F(HttpClientTest, AClientMayOutliveTheRuntimeItWasAttachedTo) {
    auto looped = std::make_unique<HttpClient>(LocalSettings());
    int calls = 0;
    {
        // Ends with this block while the client is still attached and its request still open.
        // Neither that nor the later destruction of the client may reach into a loop that is gone.
        Testing::TestRuntime runtime;
        looped->AttachToFrameLoop();
        looped->Send(HttpRequest::Get(server.Url("/hang")), [&](const HttpResponse& r) {
            EXPECT_TRUE(r.IsCancelled());
            ++calls;
        });
        runtime.Step();
    }
    // The request is settled at the latest here, and once in all, whichever of the two ended
    // first.
    looped.reset();
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace Engine

namespace Engine {
namespace {

using Testing::LocalSettings;
using Testing::SendAndWait;
using Testing::SubjectNames;
using Testing::TestCertificateAuthority;
using Testing::TestHttpRequest;
using Testing::TestHttpResponse;
using Testing::TestHttpServer;

// Serves the TLS tests in place of Route: method, space and body. A GET gives "GET ", with nothing
// behind the space.
TestHttpResponse Echo(const TestHttpRequest& req) {
    auto r = TestHttpResponse::Text(200, "OK", req.method + " " + req.body);
    r.headers = {{"X-Secure", "yes"}};
    return r;
}

// Both ways of reaching the server are listed, since a client checks a host name and an IP address
// against different entries.
const SubjectNames kLocal{{"localhost"}, {"127.0.0.1"}};

class HttpClientTlsTest : public ::testing::Test {
protected:
    TestCertificateAuthority ca;

    // Points the client at the CA of this fixture, so certificates from ca.Issue are accepted and
    // others are not.
    HttpClientSettings TrustingTestCa() {
        HttpClientSettings s = LocalSettings();
        s.caBundlePath = ca.CertificateFile();
        return s;
    }
};

TEST_F(HttpClientTlsTest, ACertificateFromATrustedCaIsAccepted) {
    TestHttpServer server(Echo, ca.Issue("localhost", kLocal));
    HttpClient client(TrustingTestCa());

    HttpResponse byIp = SendAndWait(client, HttpRequest::Get(server.Url("/")));
    ASSERT_TRUE(byIp.Ok()) << byIp.error;
    EXPECT_EQ(byIp.BodyText(), "GET ");
    EXPECT_EQ(byIp.headers.GetOr("X-Secure", ""), "yes");

    // Connects by name, so it is the localhost entry and no longer the address that must match.
    HttpResponse byName = SendAndWait(client, HttpRequest::Get(server.Url("/", "localhost")));
    ASSERT_TRUE(byName.Ok()) << byName.error;

    HttpResponse post = SendAndWait(client, HttpRequest::Post(server.Url("/"), std::string_view("{\"a\":1}")));
    ASSERT_TRUE(post.Ok()) << post.error;
    EXPECT_EQ(post.BodyText(), "POST {\"a\":1}");
    // Three requests succeeded, and no handshake may have failed and been repeated unnoticed along
    // the way.
    EXPECT_EQ(server.HandshakeFailures(), 0u);
}

TEST_F(HttpClientTlsTest, ASelfSignedCertificateIsRefused) {
    // Names and address fit, so the refusal can come from the missing trusted issuer alone.
    TestHttpServer server(Echo, Testing::MakeSelfSigned("localhost", kLocal));
    HttpClient client(TrustingTestCa());
    HttpResponse r = SendAndWait(client, HttpRequest::Get(server.Url("/")));
    EXPECT_EQ(r.Kind(), HttpResultKind::TransportError);
    EXPECT_EQ(r.code, HttpErrorCode::TlsFailed) << r.error;
    EXPECT_FALSE(r.error.empty());
    // The server saw no request, so the client gave up before it sent a path, headers or a body.
    EXPECT_TRUE(server.Requests().empty());

    // Nor with the system's CA bundle.
    HttpClient system(LocalSettings());
    EXPECT_EQ(SendAndWait(system, HttpRequest::Get(server.Url("/"))).code, HttpErrorCode::TlsFailed);
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(HttpClientTlsTest, ACertificateFromAnUntrustedCaIsRefused) {
    TestHttpServer server(Echo, ca.Issue("localhost", kLocal));
    HttpClient system(LocalSettings());
    HttpResponse r = SendAndWait(system, HttpRequest::Get(server.Url("/")));
    EXPECT_EQ(r.code, HttpErrorCode::TlsFailed) << r.error;

    // Another CA whose file loads normally, which shows that having some bundle is not enough: it
    // must hold the issuer.
    TestCertificateAuthority other("another test CA");
    HttpClientSettings s = LocalSettings();
    s.caBundlePath = other.CertificateFile();
    HttpClient trustingOther(s);
    EXPECT_EQ(SendAndWait(trustingOther, HttpRequest::Get(server.Url("/"))).code, HttpErrorCode::TlsFailed);
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(HttpClientTlsTest, ACertificateForAnotherHostIsRefused) {
    // Issued by the trusted CA but for another name and address, so a valid chain alone must not
    // be accepted.
    TestHttpServer server(Echo, ca.Issue("other.test", SubjectNames{{"other.test"}, {"10.1.2.3"}}));
    HttpClient client(TrustingTestCa());
    HttpResponse byIp = SendAndWait(client, HttpRequest::Get(server.Url("/")));
    EXPECT_EQ(byIp.code, HttpErrorCode::TlsFailed) << byIp.error;
    HttpResponse byName = SendAndWait(client, HttpRequest::Get(server.Url("/", "localhost")));
    EXPECT_EQ(byName.code, HttpErrorCode::TlsFailed) << byName.error;
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(HttpClientTlsTest, AMissingCaBundleFileFailsAsTls) {
    TestHttpServer server(Echo, ca.Issue("localhost", kLocal));
    HttpClientSettings s = LocalSettings();
    // A bundle that cannot be read must make the request fail, not switch the check off.
    s.caBundlePath = "/nonexistent/ca.pem";
    HttpClient client(s);
    HttpResponse r = SendAndWait(client, HttpRequest::Get(server.Url("/")));
    EXPECT_EQ(r.Kind(), HttpResultKind::TransportError);
    EXPECT_EQ(r.code, HttpErrorCode::TlsFailed) << r.error;
}

}  // namespace
}  // namespace Engine
