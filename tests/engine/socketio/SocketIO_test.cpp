// The client as a whole: Connect() on a scripted transport, then against the dev backend
// (Node.js, npm socket.io 4.8) on loopback, where each test starts its own backend on free
// ports. The SocketIOIntegration suites are labelled "integration" (they need node).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <map>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/IdleWait.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/socketio/SocketIO.h"
#include "tests/engine/socketio/ClientFixture.h"
#include "tests/support/DevBackend.h"

using namespace Engine::SocketIO;
using Engine::Testing::DevBackend;
using nlohmann::json;

namespace {

// Uses the steady clock, so a change of the system time cannot shorten or stretch a deadline. Its
// zero point is arbitrary and only differences between two calls mean anything.
double Seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

const std::string kCerts = std::string(RUVO_SOURCE_DIR) + "/tests/engine/socketio/certs/";

// Gives each test its own backend process and the means to drive a client by hand. The backend
// belongs to the fixture, so it outlives the sockets that a test body holds as locals.
struct SocketIOIntegration : ::testing::Test {
    std::unique_ptr<DevBackend> backend;

    // Returns void because it uses a fatal assertion. That assertion leaves only this function,
    // but when it fails during SetUp, GoogleTest skips the test body, so tests may use backend
    // without checking it.
    void StartBackend(std::vector<std::string> extraArgs = {}) {
        DevBackend::Options o;
        o.sourceDir = RUVO_SOURCE_DIR;
        o.extraArgs = std::move(extraArgs);
        o.extraArgs.push_back("--quiet");
        backend = std::make_unique<DevBackend>(o);
        std::string error;
        ASSERT_TRUE(backend->Start(&error)) << error;
    }

    void SetUp() override {
        if (!::testing::Test::HasFatalFailure()) StartBackend();
    }

    static ManagerOptions Options() {
        ManagerOptions o;
        // With the frame-loop hook off, the client does its I/O only inside Poll() and PollFor().
        // Each test thus decides when callbacks run, and can register handlers after Connect()
        // without missing anything.
        o.pollFromFrameLoop = false;
        // Static because the options keep only a pointer to the clock, which has to outlive the
        // managers made from them.
        static const Engine::SteadyClock steady;
        o.clock = &steady;
        return o;
    }

    std::string LobbyUrl() const { return backend->HttpUrl() + "/mm"; }

    // Polls (blocking at most 10 ms at a time) until `done` holds or `seconds` pass.
    static bool PollUntil(const std::shared_ptr<Manager>& m, const std::function<bool()>& done, double seconds = 5.0) {
        // The condition is checked before the first poll, so one that already holds returns true
        // without any I/O. It is checked again before the deadline, so a result from the last poll
        // still counts.
        const double deadline = Seconds() + seconds;
        while (!done()) {
            if (Seconds() > deadline) return false;
            m->PollFor(0.01);
        }
        return true;
    }

    // Returns a socket that is already connected, so a connect handler registered by the caller
    // sees only later connections. The socket is returned even when connecting failed, since the
    // check is not fatal.
    std::shared_ptr<Socket> ConnectLobby(SocketOptions so = {}, ManagerOptions mo = Options()) {
        auto s = Connect(LobbyUrl(), std::move(mo), std::move(so));
        EXPECT_TRUE(PollUntil(s->Io(), [&] { return s->Connected(); })) << "no connect";
        return s;
    }
};

}  // namespace

using Engine::SocketIO::Testing::SocketIOClient;

TEST_F(SocketIOClient, ConvenienceConnectTakesTheNamespaceFromThePath) {
    auto s = Connect("http://127.0.0.1:9000/mm", setup.Options());
    EXPECT_EQ(s->Namespace(), "/mm");
    // The transport was opened by Connect() itself, before any poll.
    EXPECT_EQ(setup.wire->opens.size(), 1u);
    // An address that does not parse is reported by an exception at the call, not later through
    // the connect_error handler.
    EXPECT_THROW(Connect("nonsense", setup.Options()), std::invalid_argument);
}

TEST_F(SocketIOIntegration, ConnectsToTheLobbyNamespaceWithAuth) {
    SocketOptions so;
    so.auth = json{{"hello", "there"}};
    auto s = Connect(LobbyUrl(), Options(), so);
    int connects = 0;
    // Registered after Connect() but before the first poll, so the connection cannot have
    // completed unseen.
    s->OnConnect([&] { ++connects; });
    ASSERT_TRUE(PollUntil(s->Io(), [&] { return s->Connected(); }));
    EXPECT_EQ(connects, 1);
    EXPECT_FALSE(s->Id().empty());
    // Asks the backend over HTTP for its own list of sockets, so the id and the auth data are
    // compared with what the server really received.
    const auto sockets = backend->Get("/__test/sockets", {{"nsp", "/mm"}});
    ASSERT_EQ(sockets.size(), 1u);
    EXPECT_EQ(sockets[0]["id"], s->Id());
    EXPECT_EQ(sockets[0]["auth"], so.auth);
    // The server's ping settings arrived with the handshake.
    EXPECT_DOUBLE_EQ(s->Io()->Handshake().pingIntervalSeconds, 25.0);
}

TEST_F(SocketIOIntegration, EmitWithAckGetsTheReply) {
    auto s = ConnectLobby();
    AckResult result;
    bool done = false;
    // The callback writes to locals by reference. It runs inside PollUntil below, while they are
    // still alive.
    s->Emit("echo", {"hi", json{{"n", 1}}}, [&](const AckResult& r) {
        result = r;
        done = true;
    });
    ASSERT_TRUE(PollUntil(s->Io(), [&] { return done; }));
    EXPECT_TRUE(result.Ok());
    EXPECT_EQ(result.args, json::array({"hi", json{{"n", 1}}}));
    const auto received = backend->Received("echo");
    ASSERT_EQ(received.size(), 1u);
    // The backend also records whether the client asked for a reply, which tells this emit from a
    // plain one.
    EXPECT_EQ(received[0]["ack"], true);
}

TEST_F(SocketIOIntegration, AServerEventArrivesOnTheNextPoll) {
    auto s = ConnectLobby();
    json args;
    int count = 0;
    s->On("hello", [&](const Event& e) {
        args = e.args;
        ++count;
    });
    const auto r = backend->Post("/__test/emit", {{"event", "hello"}, {"args", {"world", 3}}});
    // Fatal, because without a receiver the single poll below could not deliver anything.
    ASSERT_EQ(r["count"], 1);
    // The server wrote the frame before it answered the control request.
    s->Io()->Poll();
    EXPECT_EQ(count, 1);
    EXPECT_EQ(args, json::array({"world", 3}));
}

TEST_F(SocketIOIntegration, AServerStringWithAnUnpairedSurrogateArrivesAndTheConnectionStays) {
    auto s = ConnectLobby();
    std::vector<std::string> got;
    // An argument that is not text is recorded as "?" and shows up in the comparison, where
    // get<std::string>() would throw inside the handler.
    s->On("text", [&](const Event& e) { got.push_back(e.Arg(0).is_string() ? e.Arg(0).get<std::string>() : "?"); });
    // Raw JSON, so the server's string really holds the lone surrogate (which the JSON
    // library here cannot write); the server sends it as the escape "\ud800".
    std::string reply;
    ASSERT_EQ(Engine::Testing::HttpRequest("127.0.0.1", backend->HttpPort(), "POST", "/__test/emit",
                                           R"({"event":"text","args":["x\ud800y"]})", reply),
              200)
        << reply;
    // An ordinary event on the same connection: it arrives only if the odd string before it did
    // not end the connection or upset the decoder.
    backend->Post("/__test/emit", {{"event", "text"}, {"args", {"after"}}});
    ASSERT_TRUE(PollUntil(s->Io(), [&] { return got.size() == 2; })) << got.size();
    // The bytes EF BF BD are U+FFFD, the replacement character, in UTF-8. The lone surrogate turns
    // into exactly one of them and the letters on both sides stay.
    EXPECT_EQ(got, (std::vector<std::string>{"x\xEF\xBF\xBDy", "after"}));
    EXPECT_TRUE(s->Connected());
    bool echoed = false;
    s->Emit("echo", {"still here"}, [&](const AckResult& r) { echoed = r.Ok(); });
    EXPECT_TRUE(PollUntil(s->Io(), [&] { return echoed; }));
}

TEST_F(SocketIOIntegration, AnswersTheServersAckRequest) {
    auto s = ConnectLobby();
    s->On("question", [](const Event& e) {
        // A fatal assertion in a lambda leaves only the lambda. No answer is sent then, and the
        // wait below fails as well.
        ASSERT_TRUE(e.ack.Requested());
        e.ack.Send({"answer:" + e.Arg(0).get<std::string>()});
    });
    backend->Post("/__test/emit", {{"event", "question"}, {"args", {"why"}}, {"ack", true}});
    json replies;
    // The answer still has to be written and reach the server, so the condition asks the backend
    // again after each poll. It keeps the last reply list for the checks below.
    ASSERT_TRUE(PollUntil(s->Io(), [&] {
        replies = backend->Get("/__test/received", {{"kind", "ack-reply"}});
        return !replies.empty();
    }));
    EXPECT_EQ(replies[0]["args"], json::array({"answer:why"}));
    EXPECT_TRUE(replies[0]["error"].is_null());
}

TEST_F(SocketIOIntegration, AServerSideDisconnectIsSeen) {
    auto s = ConnectLobby();
    std::vector<DisconnectReason> reasons;
    s->OnDisconnect([&](DisconnectReason r, const std::string&) { reasons.push_back(r); });
    backend->Post("/__test/disconnect", {{"nsp", "/mm"}});
    ASSERT_TRUE(PollUntil(s->Io(), [&] { return !reasons.empty(); }));
    EXPECT_EQ(reasons[0], DisconnectReason::ServerDisconnect);
    // Not active means that the socket is no longer waiting to be connected again, which sets this
    // case apart from a lost connection.
    EXPECT_FALSE(s->Active());
    // Not retried: the server sent it away.
    const double until = Seconds() + 2.0;
    while (Seconds() < until) s->Io()->PollFor(0.05);
    // The two seconds are longer than the longest first retry delay, 1 s plus 50 %, so a reconnect
    // would have happened by now.
    EXPECT_FALSE(s->Connected());
    EXPECT_TRUE(backend->Get("/__test/sockets", {{"nsp", "/mm"}}).empty());
}

TEST_F(SocketIOIntegration, ADroppedConnectionReconnectsOnItsOwn) {
    auto s = ConnectLobby();
    const std::string first = s->Id();
    std::vector<DisconnectReason> reasons;
    s->OnDisconnect([&](DisconnectReason r, const std::string&) { reasons.push_back(r); });
    backend->Post("/__test/disconnect", {{"nsp", "/mm"}, {"mode", "destroy"}});
    ASSERT_TRUE(PollUntil(s->Io(), [&] { return !reasons.empty(); }));
    // Depending on how the cut reaches the client, it reads as an end of the stream or as an
    // error; both count as a lost transport.
    EXPECT_TRUE(reasons[0] == DisconnectReason::TransportClose || reasons[0] == DisconnectReason::TransportError);
    ASSERT_TRUE(PollUntil(s->Io(), [&] { return s->Connected(); }, 5.0));
    // A reconnect is a new session for the server, which hands out a new id. Code that stored the
    // old one has to read it again.
    EXPECT_NE(s->Id(), first);
}

TEST_F(SocketIOIntegration, TheDevBackendStartsFastAndStopsOnSigterm) {
    DevBackend::Options o;
    o.sourceDir = RUVO_SOURCE_DIR;
    o.extraArgs = {"--quiet"};
    // Runs next to the fixture's backend, so the test also shows that two of them do not fight
    // over a port.
    DevBackend second(o);
    const double start = Seconds();
    std::string error;
    ASSERT_TRUE(second.Start(&error)) << error;
    const double took = Seconds() - start;
    std::printf("dev backend ready %.3f s after the fork\n", took);
    // One second is the budget; a loaded machine (parallel tests, sanitizers) gets slack.
    EXPECT_LT(took, 3.0);
    EXPECT_NE(second.HttpPort(), backend->HttpPort());
    EXPECT_EQ(backend->Get("/health")["ok"], true);
    // A client connected while it stops does not hold it up.
    auto s = Connect(second.HttpUrl() + "/mm", Options());
    ASSERT_TRUE(PollUntil(s->Io(), [&] { return s->Connected(); }));
    const double stopping = Seconds();
    // Stop() is given 3 s, but the time is checked against 1.5 s, so a stop that uses up its whole
    // allowance still fails the test.
    EXPECT_TRUE(second.Stop(3.0));
    EXPECT_LT(Seconds() - stopping, 1.5);
}

// Overrides SetUp instead of adding to it, so only the backend with the short ping settings is
// started: a ping every 300 ms and 200 ms for the time-out.
class SocketIOIntegrationFastPing : public SocketIOIntegration {
    void SetUp() override { StartBackend({"--ping-interval", "300", "--ping-timeout", "200"}); }
};

TEST_F(SocketIOIntegrationFastPing, AServerThatStopsAnsweringIsDetected) {
    ManagerOptions mo = Options();
    // Without this the client would go on dialling the stalled server after the drop and blur the
    // result.
    mo.reconnection = false;
    auto s = ConnectLobby({}, mo);
    EXPECT_DOUBLE_EQ(s->Io()->Handshake().pingIntervalSeconds, 0.3);
    EXPECT_DOUBLE_EQ(s->Io()->Handshake().pingTimeoutSeconds, 0.2);
    std::vector<DisconnectReason> reasons;
    s->OnDisconnect([&](DisconnectReason r, const std::string&) { reasons.push_back(r); });
    int pings = 0;
    s->Io()->OnPing([&] { ++pings; });

    // Answered pings keep a 0.5 s window alive for much longer.
    const double until = Seconds() + 1.5;
    while (Seconds() < until) s->Io()->PollFor(0.01);
    EXPECT_TRUE(s->Connected());
    // At 0.3 s per ping, about five fit into 1.5 s; asking for three leaves room for a slow
    // machine.
    EXPECT_GE(pings, 3);

    backend->Post("/__test/stall", {});
    const double stalled = Seconds();
    ASSERT_TRUE(PollUntil(s->Io(), [&] { return !reasons.empty(); }, 3.0));
    const double took = Seconds() - stalled;
    // The stalled server does not close the connection, so nothing arrives that could report the
    // loss. Only the client's own deadline, interval plus time-out since the last sign of life,
    // can end it.
    EXPECT_EQ(reasons[0], DisconnectReason::PingTimeout);
    // The window is 0.3 + 0.2 = 0.5 s; the further second is slack for a loaded machine.
    EXPECT_LE(took, 0.5 + 1.0);
    RecordProperty("detection_seconds", std::to_string(took));
    std::printf("dead server detected %.3f s after it stopped answering\n", took);
}

TEST_F(SocketIOIntegration, ReconnectsWithBackoffAfterTheServerRestarts) {
    auto s = ConnectLobby();
    const std::string first = s->Id();
    double dropped = 0.0;
    std::vector<double> attemptTimes;
    int connects = 0;
    int refused = 0;
    // dropped is both a time and a flag: it stays 0.0 until the connection is lost, which is what
    // the first wait below tests for.
    s->OnDisconnect([&](DisconnectReason, const std::string&) { dropped = Seconds(); });
    s->OnConnect([&] { ++connects; });
    s->Io()->OnReconnectAttempt([&](int) { attemptTimes.push_back(Seconds()); });
    s->Io()->OnReconnectError([&](const std::string&) { ++refused; });

    backend->Stop();
    ASSERT_TRUE(PollUntil(s->Io(), [&] { return dropped > 0.0; }, 5.0));
    // Two refused attempts while the server is down: 1 s +/- 50 %, then 2 s +/- 50 %.
    ASSERT_TRUE(PollUntil(s->Io(), [&] { return refused >= 2; }, 8.0));
    std::string error;
    // The client keeps dialling the address it was given at the start, so the backend has to come
    // back on the same port.
    ASSERT_TRUE(backend->Restart(&error)) << error;
    ASSERT_TRUE(PollUntil(s->Io(), [&] { return s->Connected(); }, 10.0));
    // The handler was added after the first connection, so the one call counted is the reconnect.
    EXPECT_EQ(connects, 1);
    EXPECT_NE(s->Id(), first);

    // Two refused attempts and at least one that succeeded. Fatal, because the lines below index
    // into the list.
    ASSERT_GE(attemptTimes.size(), 3u);
    const double slack = 0.25;  // polling granularity and refused connects
    const double d1 = attemptTimes[0] - dropped;
    // The second gap also includes the time the first attempt took to be refused, so its upper
    // bound needs slack.
    const double d2 = attemptTimes[1] - attemptTimes[0];
    EXPECT_GE(d1, 0.5 - 0.05);
    EXPECT_LE(d1, 1.5 + slack);
    EXPECT_GE(d2, 1.0 - 0.05);
    EXPECT_LE(d2, 3.0 + slack);
    // From the third attempt on, only the cap is checked: 5 s holds for the jittered delay as
    // well.
    for (size_t i = 2; i < attemptTimes.size(); ++i) EXPECT_LE(attemptTimes[i] - attemptTimes[i - 1], 5.0 + slack);

    // And it works.
    bool done = false;
    s->Emit("echo", {"after restart"}, [&](const AckResult& r) { done = r.Ok(); });
    ASSERT_TRUE(PollUntil(s->Io(), [&] { return done; }));
}

TEST_F(SocketIOIntegration, WithoutReconnectionADropIsFinal) {
    ManagerOptions mo = Options();
    mo.reconnection = false;
    // Uses the backend's second server, which the control requests below address as "link".
    auto s = Connect(backend->LinkUrl(), mo);
    ASSERT_TRUE(PollUntil(s->Io(), [&] { return s->Connected(); }));
    bool dropped = false;
    int attempts = 0;
    s->OnDisconnect([&](DisconnectReason, const std::string&) { dropped = true; });
    s->Io()->OnReconnectAttempt([&](int) { ++attempts; });
    backend->Post("/__test/disconnect", {{"server", "link"}, {"mode", "transport"}});
    ASSERT_TRUE(PollUntil(s->Io(), [&] { return dropped; }));
    // Long enough for a first retry, which would come after 1.5 s at the latest.
    const double until = Seconds() + 2.0;
    while (Seconds() < until) s->Io()->PollFor(0.05);
    EXPECT_EQ(attempts, 0);
    EXPECT_FALSE(s->Connected());
    EXPECT_TRUE(backend->Get("/__test/sockets", {{"server", "link"}}).empty());
}

TEST_F(SocketIOIntegration, ARefusingMiddlewareGivesConnectError) {
    auto s = Connect(backend->HttpUrl() + "/refuse", Options());
    json error;
    bool refused = false;
    // The handler gets the error object as the server sent it: the message, and under data
    // whatever the middleware attached.
    s->OnConnectError([&](const json& e) {
        error = e;
        refused = true;
    });
    ASSERT_TRUE(PollUntil(s->Io(), [&] { return refused; }));
    EXPECT_EQ(error["message"], "refused by test");
    EXPECT_EQ(error["data"]["reason"], "test");
    EXPECT_FALSE(s->Connected());
    // A refusal by the server is final for this socket, unlike a lost connection, which is
    // retried.
    EXPECT_FALSE(s->Active());
}

TEST_F(SocketIOIntegration, AOneMegabytePayloadRoundTrips) {
    auto s = ConnectLobby();
    std::string big(1024 * 1024, 'x');
    // Changes every 997th byte to a letter that moves on from a to z: byte 0 is a, byte 997 is b,
    // byte 1994 is c. In a uniform string, swapped or repeated pieces would go unnoticed; the odd
    // step keeps the pattern from lining up with buffer sizes that are powers of two.
    for (size_t i = 0; i < big.size(); i += 997) big[i] = static_cast<char>('a' + (i / 997) % 26);
    AckResult result;
    bool done = false;
    s->Emit("echo", {big}, [&](const AckResult& r) {
        result = r;
        done = true;
    });
    ASSERT_TRUE(PollUntil(s->Io(), [&] { return done; }, 10.0));
    ASSERT_TRUE(result.Ok()) << AckStatusText(result.status);
    ASSERT_TRUE(result.args.is_array());
    ASSERT_EQ(result.args.size(), 1u);
    // Compares by reference and inside EXPECT_TRUE, so a failure does not print two strings of a
    // megabyte each.
    EXPECT_TRUE(result.args[0].get_ref<const std::string&>() == big);
}

TEST_F(SocketIOIntegration, AThousandAcksInFlightComeBackToTheirCallers) {
    // Replies come back in a shuffled order (0-50 ms of random delay each).
    backend->Post("/__test/ack", {{"event", "echo"}, {"mode", "delay"}, {"jitterMs", 50}});
    auto s = ConnectLobby();
    constexpr int N = 1000;
    std::vector<int> order;
    int mismatches = 0;
    for (int i = 0; i < N; ++i) {
        // i is captured by value, since each callback runs long after its loop round has ended;
        // the other variables are shared by reference.
        s->Emit("echo", {json{{"i", i}}}, [&, i](const AckResult& r) {
            if (!r.Ok() || r.args[0]["i"] != i) ++mismatches;
            order.push_back(i);
        });
    }
    // Nothing has been polled since the emits, so no reply can have been handled and all 1000 are
    // still waiting.
    EXPECT_EQ(s->PendingAckCount(), static_cast<size_t>(N));
    ASSERT_TRUE(PollUntil(s->Io(), [&] { return order.size() == N; }, 20.0)) << order.size();
    EXPECT_EQ(mismatches, 0);
    // Shows that the replies really came out of order. Otherwise matching them by order of
    // arrival, instead of by id, would pass this test too.
    EXPECT_FALSE(std::is_sorted(order.begin(), order.end()));
    EXPECT_EQ(s->PendingAckCount(), 0u);
}

TEST_F(SocketIOIntegration, AWithheldAckTimesOut) {
    backend->Post("/__test/ack", {{"event", "never"}, {"mode", "withhold"}});
    auto s = ConnectLobby();
    // Starts as Ok, the value the test must not end with, so the callback has to change it.
    AckStatus status = AckStatus::Ok;
    bool done = false;
    EmitOptions eo;
    eo.ackTimeoutSeconds = 0.3;
    const double start = Seconds();
    s->Emit("never", {}, [&](const AckResult& r) {
        status = r.status;
        done = true;
    }, eo);
    ASSERT_TRUE(PollUntil(s->Io(), [&] { return done; }));
    EXPECT_EQ(status, AckStatus::Timeout);
    // The lower bound shows that the callback waited for the time-out and was not called early. It
    // lies just under 0.3 s to allow for rounding between clock readings.
    EXPECT_GE(Seconds() - start, 0.29);
}

TEST_F(SocketIOIntegration, EmitsBeforeTheConnectionAreBufferedOrDropped) {
    auto buffered = Connect(LobbyUrl(), Options());
    // No poll has happened yet, so the connection cannot be up and the offline setting decides
    // what becomes of the event.
    buffered->Emit("early", {"buffered"});
    SocketOptions drop;
    drop.offline = OfflineEmit::Drop;
    auto dropped = Connect(LobbyUrl(), Options(), drop);
    dropped->Emit("early", {"dropped"});
    // PollUntil drives only the manager it is given, so the condition polls the other client as
    // well.
    ASSERT_TRUE(PollUntil(buffered->Io(), [&] {
        dropped->Io()->Poll();
        return buffered->Connected() && dropped->Connected();
    }));
    // Give a dropped emit every chance to show up.
    bool echoed = false;
    // Events on one connection keep their order. Had "early" been sent on this one, the backend
    // would have it on record before it answers the echo.
    dropped->Emit("echo", {}, [&](const AckResult&) { echoed = true; });
    ASSERT_TRUE(PollUntil(dropped->Io(), [&] { return echoed; }));
    buffered->Io()->PollFor(0.05);
    const auto early = backend->Received("early");
    ASSERT_EQ(early.size(), 1u);
    EXPECT_EQ(early[0]["args"], json::array({"buffered"}));
}

TEST_F(SocketIOIntegration, PollsFromTheFrameLoop) {
    Engine::Runtime runtime;  // real clock
    ManagerOptions mo;        // the defaults: frame-loop hook, Time::RealtimeSinceStartup
    auto s = Connect(LobbyUrl(), mo);
    bool done = false;
    s->Emit("echo", {"via frames"}, [&](const AckResult& r) { done = r.Ok(); });
    const double deadline = Seconds() + 5.0;
    // Does not use PollUntil, which would poll the manager itself and hide a missing frame-loop
    // hook. Here only Frame() can move the connection forward.
    while (!done && Seconds() < deadline) {
        runtime.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(done);
    EXPECT_TRUE(s->Connected());
}

TEST_F(SocketIOIntegration, TheIdleWaitBetweenFramesHandlesAReplyAsItArrives) {
    Engine::Runtime runtime;  // real clock
    auto s = Connect(LobbyUrl(), ManagerOptions{});
    const double deadline = Seconds() + 10.0;
    while (!s->Connected() && Seconds() < deadline) {
        runtime.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(s->Connected());
    Engine::WaitTargets targets;
    Engine::IdleWait::Collect(targets);
    ASSERT_EQ(targets.Descriptors().size(), 1u);  // the connection's socket
    // The wait may not sleep past the point where a silent server has to be noticed: 25 s interval
    // plus 20 s time-out.
    EXPECT_LE(targets.WakeWithinSeconds(), 45.0);  // the heartbeat deadline (interval + time-out)

    // The reply is delivered inside the wait, long before the (far) next frame; the callback
    // ends the wait.
    bool done = false;
    s->Emit("echo", {"between frames"}, [&](const AckResult& r) {
        done = r.Ok();
        Engine::Application::Quit(0);
    });
    runtime.Frame();  // the frame's I/O poll writes the event
    Engine::SteadyClock clock;
    Engine::IdlePacer pacer(clock);
    EXPECT_GE(pacer.WaitUntil(clock.NowSeconds() + 20.0), 1);
    // No frame ran after the emit was written, so the reply can only have been handled inside the
    // wait.
    EXPECT_TRUE(done);

    s->Io()->Close();
    // Emptied first, or the descriptor from the first collection would still be listed. A closed
    // connection must no longer offer its socket, because the wait would then watch a descriptor
    // that is no longer its own.
    targets.Clear();
    Engine::IdleWait::Collect(targets);
    EXPECT_TRUE(targets.Descriptors().empty());
}

// Runs the backend with a certificate and key from the test directory. The tests differ only in
// the authority file and in the host name they dial, so each failure has a single cause.
class SocketIOIntegrationTls : public SocketIOIntegration {
    void SetUp() override {
        StartBackend({"--tls-cert", kCerts + "server.pem", "--tls-key", kCerts + "server-key.pem"});
    }

protected:
    std::string Https(const std::string& host) const {
        return "https://" + host + ":" + std::to_string(backend->HttpPort()) + "/mm";
    }
    ManagerOptions TlsOptions(bool withCa) {
        ManagerOptions o = Options();
        // One attempt per connection: a failure is then the final result and no retry adds a
        // second error.
        o.reconnection = false;
        // Without the file the client does not know the authority that signed the test
        // certificate.
        if (withCa) o.caFile = kCerts + "ca.pem";
        return o;
    }
    // Connects and returns "" or the connect_error message.
    std::string TryConnect(const std::string& url, ManagerOptions o) {
        auto s = Connect(url, std::move(o));
        std::string error;
        // A missing message becomes "?", because an empty text would read as success.
        s->OnConnectError([&](const json& e) { error = e.value("message", "?"); });
        EXPECT_TRUE(PollUntil(s->Io(), [&] { return s->Connected() || !error.empty(); }, 10.0));
        if (s->Connected()) {
            // An echo after the handshake shows that data passes through the encrypted connection
            // in both directions.
            bool done = false;
            s->Emit("echo", {"secure"}, [&](const AckResult& r) { done = r.Ok(); });
            EXPECT_TRUE(PollUntil(s->Io(), [&] { return done; }));
        }
        // If neither outcome came in time, this too returns an empty text; the failed check on the
        // wait above is then what marks the test as failed.
        return s->Connected() ? std::string() : error;
    }
};

TEST_F(SocketIOIntegrationTls, ConnectsWithAVerifiedCertificate) {
    EXPECT_EQ(TryConnect(Https("localhost"), TlsOptions(true)), "");
}

TEST_F(SocketIOIntegrationTls, RefusesAnUnknownAuthority) {
    const auto error = TryConnect(Https("localhost"), TlsOptions(false));
    EXPECT_NE(error.find("certificate verification failed"), std::string::npos) << error;
}

TEST_F(SocketIOIntegrationTls, RefusesAHostNameTheCertificateDoesNotName) {
    // The authority file is given and the server is the same one, so only the name can be the
    // ground for refusal: the certificate covers localhost but not this address.
    const auto error = TryConnect(Https("127.0.0.1"), TlsOptions(true));
    EXPECT_NE(error.find("does not name 127.0.0.1"), std::string::npos) << error;
}

TEST_F(SocketIOIntegrationTls, AnUnreadableTrustFileFailsTheAttempt) {
    auto o = TlsOptions(true);
    o.caFile = kCerts + "missing.pem";
    // The attempt has to fail although the server's certificate is in order: a missing authority
    // file must not be passed over silently. Only the presence of a message is checked, not its
    // wording.
    EXPECT_NE(TryConnect(Https("localhost"), o), "");
}
