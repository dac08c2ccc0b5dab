// The client's state machine against a scripted transport and a hand-stepped clock: no
// network, no sleeping.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/socketio/SocketIO.h"
#include "tests/engine/socketio/FakeTransport.h"

using namespace Engine::SocketIO;
using namespace Engine::SocketIO::Testing;
using nlohmann::json;

namespace {

// Holds one client and its scripted server for a test. The setup is declared first and so
// destroyed last, which matters because the manager uses its clock and random value by pointer.
struct SocketIOClient : ::testing::Test {
    FakeSetup setup;
    Engine::ScopedLogCapture logs;
    std::shared_ptr<Manager> manager;
    std::shared_ptr<Socket> socket;

    // Connects namespace `nsp` through the handshake and the CONNECT reply.
    void ConnectSocket(const std::string& nsp = "/mm", SocketOptions so = {}, ManagerOptions mo = {}) {
        // A manager the test made beforehand is kept, and the options passed here are then
        // ignored.
        if (!manager) {
            // Options without a clock are replaced as a whole, not merged, so a test that wants to
            // change one has to start from setup.Options().
            if (!mo.clock) mo = setup.Options();
            manager = setup.MakeManager(std::move(mo));
        }
        socket = manager->GetSocket(nsp, std::move(so));
        manager->Poll();
        // Exactly one open is expected, so this helper serves the first connection of a test and
        // not a reconnect.
        ASSERT_EQ(setup.wire->opens.size(), 1u);
        setup.wire->AcceptWithHandshake();
        manager->Poll();
        ASSERT_TRUE(manager->IsOpen());
        // rfind with position 0 tests for a prefix, because auth data may follow the comma. In
        // "40" the 4 is an Engine.IO message and the 0 a Socket.IO CONNECT.
        ASSERT_EQ(setup.wire->LastSent().rfind("40" + nsp + ",", 0), 0u) << setup.wire->LastSent();
        setup.wire->Text("40" + nsp + ",{\"sid\":\"s-" + nsp + "\"}");
        manager->Poll();
        ASSERT_TRUE(socket->Connected());
    }

    // The Socket.IO text of the last frame the client sent, without the Engine.IO '4'.
    std::string LastPacket() {
        auto s = setup.wire->LastSent();
        // substr(1) on an empty string would throw, so an empty result is passed through.
        return s.empty() ? s : s.substr(1);
    }
};

}  // namespace

TEST_F(SocketIOClient, OpensOnConnectAndSendsConnectWithAuthAfterTheHandshake) {
    manager = setup.MakeManager();
    SocketOptions so;
    so.auth = json{{"token", "abc"}};
    // The name is given without its slash and comes back as "/mm". Asking for the socket opens the
    // transport at once, before any Poll.
    socket = manager->GetSocket("mm", so);
    EXPECT_EQ(socket->Namespace(), "/mm");
    ASSERT_EQ(setup.wire->opens.size(), 1u);
    EXPECT_EQ(setup.wire->opens[0].url, "ws://127.0.0.1:9000/socket.io/?EIO=4&transport=websocket");
    EXPECT_EQ(manager->GetState(), Manager::State::Opening);
    bool connected = false;
    socket->OnConnect([&] { connected = true; });

    setup.wire->AcceptWithHandshake(300, 200, 5000);
    manager->Poll();
    EXPECT_TRUE(manager->IsOpen());
    EXPECT_EQ(manager->Handshake().sid, "sid1");
    EXPECT_EQ(manager->Handshake().maxPayload, 5000u);
    EXPECT_EQ(setup.wire->LastSent(), "40/mm,{\"token\":\"abc\"}");
    // The handshake opens the link only; the namespace counts as connected after the server's own
    // CONNECT reply.
    EXPECT_FALSE(socket->Connected());

    setup.wire->Text("40/mm,{\"sid\":\"xyz\"}");
    manager->Poll();
    EXPECT_TRUE(connected);
    EXPECT_TRUE(socket->Connected());
    EXPECT_EQ(socket->Id(), "xyz");
}

TEST_F(SocketIOClient, TheSameNamespaceGivesTheSameSocket) {
    manager = setup.MakeManager();
    auto a = manager->GetSocket("/mm");
    auto b = manager->GetSocket("mm");
    EXPECT_EQ(a, b);
    EXPECT_NE(a, manager->GetSocket("/other"));
}

TEST_F(SocketIOClient, ConvenienceConnectTakesTheNamespaceFromThePath) {
    auto s = Connect("http://127.0.0.1:9000/mm", setup.Options());
    EXPECT_EQ(s->Namespace(), "/mm");
    EXPECT_EQ(setup.wire->opens.size(), 1u);
    EXPECT_THROW(Connect("nonsense", setup.Options()), std::invalid_argument);
}

TEST_F(SocketIOClient, AnswersPingsWithPongs) {
    ConnectSocket();
    int pings = 0;
    manager->OnPing([&] { ++pings; });
    // In Engine.IO the server sends the ping, 2, and the client answers with the pong, 3.
    setup.wire->Text("2");
    manager->Poll();
    EXPECT_EQ(setup.wire->LastSent(), "3");
    EXPECT_EQ(pings, 1);
}

TEST_F(SocketIOClient, NoPingWithinIntervalPlusTimeoutClosesTheLink) {
    manager = setup.MakeManager();
    socket = manager->GetSocket("/mm");
    DisconnectReason reason{};
    int disconnects = 0;
    socket->OnDisconnect([&](DisconnectReason r, const std::string&) {
        reason = r;
        ++disconnects;
    });
    manager->Poll();
    setup.wire->AcceptWithHandshake(300, 200);
    // Queued together with the handshake, so one Poll opens the link, sends CONNECT and takes the
    // reply.
    setup.wire->Text("40/mm,{\"sid\":\"a\"}");
    manager->Poll();
    ASSERT_TRUE(socket->Connected());

    // Pings re-arm the timer.
    for (int i = 0; i < 5; ++i) {
        // The link is given up after 300 + 200 ms without a ping. Steps of 0.45 s stay inside
        // that, and the 2.25 s they add up to show that the limit starts anew with each ping.
        setup.Advance(manager, 0.45);
        setup.wire->Text("2");
        manager->Poll();
    }
    EXPECT_TRUE(socket->Connected());

    // Outbound traffic and inbound events do not.
    setup.Advance(manager, 0.3);
    socket->Emit("still-here");
    setup.wire->Text("42/mm,[\"news\"]");
    manager->Poll();
    setup.Advance(manager, 0.15);
    EXPECT_TRUE(socket->Connected());
    setup.Advance(manager, 0.06);
    EXPECT_FALSE(socket->Connected());
    EXPECT_EQ(disconnects, 1);
    EXPECT_EQ(reason, DisconnectReason::PingTimeout);
    EXPECT_GE(setup.wire->closes, 1);
}

TEST_F(SocketIOClient, ReconnectsWithTheJavaScriptBackoffAndReconnectsTheNamespace) {
    ConnectSocket();
    std::vector<int> attempts;
    int reconnects = 0;
    manager->OnReconnectAttempt([&](int a) { attempts.push_back(a); });
    manager->OnReconnect([&](int) { ++reconnects; });
    int connects = 0;
    socket->OnConnect([&] { ++connects; });

    setup.random = 0.0;  // no jitter: 1, 2, 4, 5, 5 s
    setup.wire->CloseFromServer();
    manager->Poll();
    EXPECT_FALSE(socket->Connected());
    EXPECT_TRUE(manager->IsReconnecting());
    EXPECT_DOUBLE_EQ(manager->NextReconnectTime(), setup.clock.NowSeconds() + 1.0);

    // The wait doubles from 1 s and is capped at 5 s, so 8 becomes 5.
    const std::vector<double> expected = {1.0, 2.0, 4.0, 5.0, 5.0};
    for (size_t i = 0; i < expected.size(); ++i) {
        const double due = manager->NextReconnectTime();
        EXPECT_NEAR(due - setup.clock.NowSeconds(), expected[i], 1e-9) << "attempt " << i;
        // Stopping 0.01 s short and then going 0.01 s past brackets the due time. The number of
        // opens includes the first connection, hence 1 + i before and 2 + i after.
        setup.Advance(manager, expected[i] - 0.01);
        EXPECT_EQ(setup.wire->opens.size(), 1 + i) << "too early, attempt " << i;
        setup.Advance(manager, 0.02);
        EXPECT_EQ(setup.wire->opens.size(), 2 + i) << "attempt " << i;
        // The failure has to be polled before the next round, since that schedules the following
        // wait.
        setup.wire->Fail("connection refused");
        manager->Poll();
    }
    EXPECT_EQ(attempts, (std::vector<int>{1, 2, 3, 4, 5}));

    // The next attempt succeeds: the namespace connects again, the count restarts.
    setup.Advance(manager, 5.01);
    setup.wire->AcceptWithHandshake();
    manager->Poll();
    EXPECT_EQ(reconnects, 1);
    EXPECT_EQ(manager->ReconnectAttempts(), 0);
    EXPECT_EQ(setup.wire->LastSent(), "40/mm,");
    setup.wire->Text("40/mm,{\"sid\":\"again\"}");
    manager->Poll();
    EXPECT_TRUE(socket->Connected());
    // The handler was added after the first connect, so it has seen the reconnect alone.
    EXPECT_EQ(connects, 1);

    // And a later drop starts again from 1 s.
    setup.wire->CloseFromServer();
    manager->Poll();
    EXPECT_NEAR(manager->NextReconnectTime() - setup.clock.NowSeconds(), 1.0, 1e-9);
}

TEST_F(SocketIOClient, ReconnectionJitterStaysWithinHalf) {
    ConnectSocket();
    // 0.99 times the jitter factor of 0.5 is 0.495, and the odd digit 9 means it is added, not
    // subtracted: 1 s becomes 1.495 s.
    setup.random = 0.99;  // odd first digit: +49.5 %
    setup.wire->CloseFromServer();
    manager->Poll();
    EXPECT_NEAR(manager->NextReconnectTime() - setup.clock.NowSeconds(), 1.495, 1e-9);
}

TEST_F(SocketIOClient, AFailedFirstConnectIsRetried) {
    manager = setup.MakeManager();
    socket = manager->GetSocket("/mm");
    json error;
    socket->OnConnectError([&](const json& e) { error = e; });
    setup.wire->Fail("connection refused");
    manager->Poll();
    EXPECT_EQ(error["message"], "connection refused");
    EXPECT_TRUE(manager->IsReconnecting());
    // Active stays true while the socket still wants a connection, even though it has none.
    EXPECT_TRUE(socket->Active());
}

TEST_F(SocketIOClient, ConnectTimeoutFailsTheAttempt) {
    auto o = setup.Options();
    o.connectTimeoutSeconds = 2.0;
    manager = setup.MakeManager(o);
    socket = manager->GetSocket("/mm");
    std::string error;
    manager->OnError([&](const std::string& e) { error = e; });
    setup.wire->Accept();  // WebSocket open, but no handshake ever
    // The 2 s limit covers the handshake as well as the opening: 1.9 s is inside it, 2.1 s is not.
    setup.Advance(manager, 1.9);
    EXPECT_TRUE(error.empty());
    setup.Advance(manager, 0.2);
    EXPECT_EQ(error, "timeout");
    EXPECT_TRUE(manager->IsReconnecting());
}

TEST_F(SocketIOClient, WithoutReconnectionADropIsFinal) {
    auto o = setup.Options();
    o.reconnection = false;
    ConnectSocket("/mm", {}, o);
    setup.wire->CloseFromServer();
    manager->Poll();
    EXPECT_FALSE(socket->Connected());
    EXPECT_FALSE(manager->IsReconnecting());
    setup.Advance(manager, 60.0);
    EXPECT_EQ(setup.wire->opens.size(), 1u);
    // An explicit Connect opens again.
    socket->Connect();
    EXPECT_EQ(setup.wire->opens.size(), 2u);
}

TEST_F(SocketIOClient, ReconnectionAttemptsCanBeLimited) {
    auto o = setup.Options();
    o.reconnectionAttempts = 2;
    ConnectSocket("/mm", {}, o);
    int failed = 0;
    manager->OnReconnectFailed([&] { ++failed; });
    setup.wire->CloseFromServer();
    manager->Poll();
    for (int i = 0; i < 2; ++i) {
        // 10 s is longer than either backoff wait, so each round makes one attempt and fails it.
        setup.Advance(manager, 10.0);
        setup.wire->Fail();
        manager->Poll();
    }
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(manager->IsReconnecting());
    setup.Advance(manager, 60.0);
    EXPECT_EQ(setup.wire->opens.size(), 3u);
}

TEST_F(SocketIOClient, AClosedClientNeverReconnects) {
    ConnectSocket();
    int disconnects = 0;
    socket->OnDisconnect([&](DisconnectReason r, const std::string&) {
        EXPECT_EQ(r, DisconnectReason::ClientDisconnect);
        ++disconnects;
    });
    const size_t before = setup.wire->sent.size();
    manager->Close();
    EXPECT_TRUE(manager->IsClosed());
    EXPECT_EQ(disconnects, 1);
    EXPECT_EQ(setup.wire->SentSince(before), (std::vector<std::string>{"41/mm,"}));
    setup.Advance(manager, 100.0);
    // Closing is final: neither the socket nor the manager can open the link again.
    socket->Connect();
    manager->Open();
    setup.Advance(manager, 100.0);
    EXPECT_EQ(setup.wire->opens.size(), 1u);
    EXPECT_FALSE(socket->Connected());
}

TEST_F(SocketIOClient, EmitsOnAClosedClientAreRefused) {
    ConnectSocket();
    manager->Close();
    // Starts as a value the refusal must change, so a callback that never ran would fail the test.
    AckStatus status = AckStatus::Ok;
    socket->Emit("late", {}, [&](const AckResult& r) { status = r.status; });
    EXPECT_EQ(socket->BufferedEmitCount(), 0u);
    manager->Poll();
    EXPECT_EQ(status, AckStatus::Refused);
}

TEST_F(SocketIOClient, ClosingDuringABackoffWaitCancelsIt) {
    ConnectSocket();
    setup.wire->CloseFromServer();
    manager->Poll();
    ASSERT_TRUE(manager->IsReconnecting());
    manager->Close();
    // Long enough for the pending attempt to have come due had it not been cancelled.
    setup.Advance(manager, 30.0);
    EXPECT_EQ(setup.wire->opens.size(), 1u);
}

TEST_F(SocketIOClient, ServerDisconnectOfTheNamespaceIsNotRetried) {
    ConnectSocket();
    DisconnectReason reason{};
    socket->OnDisconnect([&](DisconnectReason r, const std::string&) { reason = r; });
    setup.wire->Text("41/mm,");
    manager->Poll();
    EXPECT_EQ(reason, DisconnectReason::ServerDisconnect);
    EXPECT_FALSE(socket->Connected());
    // A disconnect by the server clears the wish to be connected, unlike a lost link, which keeps
    // it and leads to a retry.
    EXPECT_FALSE(socket->Active());
    // No socket wants the connection any more: it is closed, without reconnecting.
    EXPECT_FALSE(manager->IsOpen());
    setup.Advance(manager, 30.0);
    EXPECT_EQ(setup.wire->opens.size(), 1u);
}

TEST_F(SocketIOClient, ConnectErrorFromMiddlewareLeavesTheSocketDisconnected) {
    manager = setup.MakeManager();
    socket = manager->GetSocket("/refuse");
    json error;
    socket->OnConnectError([&](const json& e) { error = e; });
    manager->Poll();
    setup.wire->AcceptWithHandshake();
    manager->Poll();
    // 44 is a CONNECT_ERROR packet: the server answered and said no, so the socket gives up
    // instead of retrying as it does after a transport failure.
    setup.wire->Text("44/refuse,{\"message\":\"refused by test\",\"data\":{\"reason\":\"test\"}}");
    manager->Poll();
    EXPECT_EQ(error["message"], "refused by test");
    EXPECT_EQ(error["data"]["reason"], "test");
    EXPECT_FALSE(socket->Active());
    setup.Advance(manager, 30.0);
    EXPECT_EQ(setup.wire->opens.size(), 1u);
}

TEST_F(SocketIOClient, DisconnectThenConnectReopens) {
    ConnectSocket();
    socket->Disconnect();
    EXPECT_EQ(setup.wire->LastSent(), "41/mm,");
    // The only socket has left, so the idle connection is closed with it.
    EXPECT_FALSE(manager->IsOpen());
    socket->Connect();
    EXPECT_EQ(setup.wire->opens.size(), 2u);
    setup.wire->AcceptWithHandshake();
    manager->Poll();
    EXPECT_EQ(setup.wire->LastSent(), "40/mm,");
}

TEST_F(SocketIOClient, EventsReachHandlersWithTheirArguments) {
    ConnectSocket();
    std::vector<std::string> order;
    json args;
    // Runs before the handler registered for the name, and sees the event without consuming it.
    socket->OnAny([&](const Event& e) { order.push_back("any:" + e.name); });
    socket->On("news", [&](const Event& e) {
        order.push_back("news");
        args = e.args;
        EXPECT_FALSE(e.ack.Requested());
    });
    setup.wire->Text("42/mm,[\"news\",\"a\",{\"b\":2}]");
    manager->Poll();
    EXPECT_EQ(order, (std::vector<std::string>{"any:news", "news"}));
    EXPECT_EQ(args, json::array({"a", json{{"b", 2}}}));
}

TEST_F(SocketIOClient, AThrowingHandlerIsLoggedAndTheOthersRun) {
    ConnectSocket();
    int second = 0;
    // Registered ahead of the counting handler, so that one runs only if the exception is caught
    // per handler.
    socket->On("x", [](const Event&) { throw std::runtime_error("boom"); });
    socket->On("x", [&](const Event&) { ++second; });
    setup.wire->Text("42/mm,[\"x\"]");
    manager->Poll();
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(logs.Contains(Engine::LogLevel::Error, "boom"));
}

TEST_F(SocketIOClient, HandlersCanBeRemovedEvenWhileDispatching) {
    ConnectSocket();
    int a = 0, b = 0;
    // Declared ahead because the first handler captures it by reference; the real id is known only
    // after the second On.
    HandlerId idB = 0;
    socket->On("x", [&](const Event&) {
        ++a;
        socket->Off(idB);
    });
    idB = socket->On("x", [&](const Event&) { ++b; });
    // In the first event the second handler is removed before its turn and must not run at all. In
    // the second event the same id is removed again, which has to do no harm.
    setup.wire->Text("42/mm,[\"x\"]");
    setup.wire->Text("42/mm,[\"x\"]");
    manager->Poll();
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 0);
    socket->OffEvent("x");
    setup.wire->Text("42/mm,[\"x\"]");
    manager->Poll();
    EXPECT_EQ(a, 2);
}

TEST_F(SocketIOClient, AnswersTheServersAckRequestOnce) {
    ConnectSocket();
    socket->On("question", [&](const Event& e) {
        ASSERT_TRUE(e.ack.Requested());
        // The 17 after the namespace is the server's ack id and comes back in the 43 reply; the
        // second Send is ignored because the request is already answered.
        e.ack.Send({"answer", 42});
        e.ack.Send({"again"});
    });
    const size_t before = setup.wire->sent.size();
    setup.wire->Text("42/mm,17[\"question\",1]");
    manager->Poll();
    EXPECT_EQ(setup.wire->SentSince(before), (std::vector<std::string>{"43/mm,17[\"answer\",42]"}));
}

TEST_F(SocketIOClient, AnAckReplyAfterAReconnectIsNotSent) {
    ConnectSocket();
    AckResponder kept;
    // The responder can be copied out of the event and used after the handler has returned.
    socket->On("question", [&](const Event& e) { kept = e.ack; });
    setup.wire->Text("42/mm,5[\"question\"]");
    manager->Poll();
    setup.wire->CloseFromServer();
    manager->Poll();
    // The fixture's random value of 0.5 adds 25 % to the first wait, making 1.25 s, so 2 s is
    // enough to start the reconnect.
    setup.Advance(manager, 2.0);
    setup.wire->AcceptWithHandshake();
    setup.wire->Text("40/mm,{\"sid\":\"b\"}");
    manager->Poll();
    ASSERT_TRUE(socket->Connected());
    const size_t before = setup.wire->sent.size();
    // The id belonged to the lost connection; sent on the new one, it could answer a different
    // question.
    kept.Send({"late"});
    EXPECT_TRUE(setup.wire->SentSince(before).empty());
}

TEST_F(SocketIOClient, EmitsWithAcksAreMatchedById) {
    ConnectSocket();
    std::vector<std::string> got;
    socket->Emit("a", {1}, [&](const AckResult& r) {
        ASSERT_TRUE(r.Ok());
        got.push_back("a:" + r.args.dump());
    });
    EXPECT_EQ(setup.wire->LastSent(), "42/mm,0[\"a\",1]");
    socket->Emit("b", {}, [&](const AckResult& r) { got.push_back("b:" + r.args.dump()); });
    EXPECT_EQ(setup.wire->LastSent(), "42/mm,1[\"b\"]");
    EXPECT_EQ(socket->PendingAckCount(), 2u);
    // The replies arrive in reverse order, and the ids 1 and 0 lead them to the right callbacks.
    setup.wire->Text("43/mm,1[\"second\"]");
    setup.wire->Text("43/mm,0[\"first\",{\"x\":1}]");
    setup.wire->Text("43/mm,0[\"duplicate\"]");  // ignored: already answered
    manager->Poll();
    EXPECT_EQ(got, (std::vector<std::string>{"b:[\"second\"]", "a:[\"first\",{\"x\":1}]"}));
    EXPECT_EQ(socket->PendingAckCount(), 0u);
}

TEST_F(SocketIOClient, AckTimeoutsFireOnceAndLateRepliesAreDropped) {
    ConnectSocket();
    std::vector<AckStatus> statuses;
    EmitOptions eo;
    eo.ackTimeoutSeconds = 2.0;
    socket->Emit("slow", {}, [&](const AckResult& r) { statuses.push_back(r.status); }, eo);
    setup.Advance(manager, 1.9);
    EXPECT_TRUE(statuses.empty());
    setup.Advance(manager, 0.2);
    EXPECT_EQ(statuses, (std::vector<AckStatus>{AckStatus::Timeout}));
    // The timeout has already used up the callback, so the late reply finds no one waiting.
    setup.wire->Text("43/mm,0[\"late\"]");
    manager->Poll();
    EXPECT_EQ(statuses.size(), 1u);
}

TEST_F(SocketIOClient, DefaultAckTimeoutFromTheSocketOptions) {
    SocketOptions so;
    so.defaultAckTimeoutSeconds = 1.0;
    ConnectSocket("/mm", so);
    int timeouts = 0;
    socket->Emit("x", {}, [&](const AckResult& r) { timeouts += r.status == AckStatus::Timeout; });
    setup.Advance(manager, 1.01);
    EXPECT_EQ(timeouts, 1);
}

TEST_F(SocketIOClient, EmitsWhileDisconnectedAreBufferedAndFlushedOnConnect) {
    manager = setup.MakeManager();
    socket = manager->GetSocket("/mm");
    AckResult result;
    bool called = false;
    socket->Emit("queued", {"one"});
    socket->Emit("queued", {"two"}, [&](const AckResult& r) {
        result = r;
        called = true;
    });
    EXPECT_EQ(socket->BufferedEmitCount(), 2u);
    manager->Poll();
    setup.wire->AcceptWithHandshake();
    manager->Poll();
    // Taken after the handshake, so the CONNECT packet is not counted among the flushed emits.
    const size_t before = setup.wire->sent.size();
    setup.wire->Text("40/mm,{\"sid\":\"a\"}");
    manager->Poll();
    EXPECT_EQ(setup.wire->SentSince(before),
              (std::vector<std::string>{"42/mm,[\"queued\",\"one\"]", "42/mm,0[\"queued\",\"two\"]"}));
    EXPECT_EQ(socket->BufferedEmitCount(), 0u);
    setup.wire->Text("43/mm,0[\"ok\"]");
    manager->Poll();
    EXPECT_TRUE(called);
    EXPECT_TRUE(result.Ok());
}

TEST_F(SocketIOClient, EmitsWhileDisconnectedCanBeDroppedWithoutError) {
    SocketOptions so;
    so.offline = OfflineEmit::Drop;
    manager = setup.MakeManager();
    socket = manager->GetSocket("/mm", so);
    int calls = 0;
    AckStatus status{};
    // Three dropped emits: without a callback, with one that has no time limit, and with one that
    // has. The second callback is never run, so a caller who needs an answer must set a timeout.
    socket->Emit("dropped", {"x"});
    socket->Emit("dropped", {"y"}, [&](const AckResult&) { ++calls; });
    EmitOptions eo;
    eo.ackTimeoutSeconds = 1.0;
    socket->Emit("dropped", {"z"}, [&](const AckResult& r) {
        ++calls;
        status = r.status;
    }, eo);
    EXPECT_EQ(socket->BufferedEmitCount(), 0u);
    EXPECT_EQ(socket->PendingAckCount(), 1u);  // only the one that can time out
    manager->Poll();
    setup.wire->AcceptWithHandshake();
    setup.wire->Text("40/mm,{\"sid\":\"a\"}");
    manager->Poll();
    for (const auto& f : setup.wire->sent) EXPECT_EQ(f.find("dropped"), std::string::npos) << f;
    setup.Advance(manager, 1.1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(status, AckStatus::Timeout);
    EXPECT_EQ(logs.Sink().Count(Engine::LogLevel::Error), 0u);
    EXPECT_EQ(logs.Sink().Count(Engine::LogLevel::Warning), 0u);

    // Per emit, buffering can still be asked for.
    socket->Disconnect();
    EmitOptions buffer;
    buffer.offline = OfflineEmit::Buffer;
    socket->Emit("kept", {}, buffer);
    EXPECT_EQ(socket->BufferedEmitCount(), 1u);
}

TEST_F(SocketIOClient, ADropFailsSentAcksAndKeepsBufferedOnes) {
    ConnectSocket();
    std::vector<std::string> got;
    // This one is on the wire when the link drops, so its reply can no longer come and the
    // callback gets the disconnected status.
    socket->Emit("sent", {}, [&](const AckResult& r) { got.push_back(std::string("sent:") + AckStatusText(r.status)); });
    setup.wire->CloseFromServer();
    manager->Poll();
    EXPECT_EQ(got, (std::vector<std::string>{"sent:disconnected"}));
    socket->Emit("buffered", {}, [&](const AckResult& r) { got.push_back("buffered:" + r.args.dump()); });
    setup.Advance(manager, 2.0);
    setup.wire->AcceptWithHandshake();
    setup.wire->Text("40/mm,{\"sid\":\"b\"}");
    manager->Poll();
    // Ack ids go on counting across the reconnect: 0 went to the first emit, so this one has 1.
    EXPECT_EQ(setup.wire->LastSent(), "42/mm,1[\"buffered\"]");
    setup.wire->Text("43/mm,1[true]");
    manager->Poll();
    EXPECT_EQ(got.back(), "buffered:[true]");
}

TEST_F(SocketIOClient, ABufferedEmitThatTimesOutIsNotSentLater) {
    manager = setup.MakeManager();
    socket = manager->GetSocket("/mm");
    int timeouts = 0;
    EmitOptions eo;
    eo.ackTimeoutSeconds = 1.0;
    socket->Emit("stale", {}, [&](const AckResult& r) { timeouts += r.status == AckStatus::Timeout; }, eo);
    // The time limit runs while the emit still waits in the buffer, and on expiry the emit leaves
    // it as well.
    setup.Advance(manager, 1.5);
    EXPECT_EQ(timeouts, 1);
    EXPECT_EQ(socket->BufferedEmitCount(), 0u);
}

TEST_F(SocketIOClient, PayloadsLargerThanTheServerAcceptsAreRefused) {
    manager = setup.MakeManager();
    socket = manager->GetSocket("/mm");
    manager->Poll();
    // The last value is the server's maxPayload. 200 characters of data exceed 100 bytes, so the
    // emit is refused before it reaches the wire.
    setup.wire->AcceptWithHandshake(25000, 20000, 100);
    setup.wire->Text("40/mm,{\"sid\":\"a\"}");
    manager->Poll();
    AckStatus status = AckStatus::Ok;
    socket->Emit("big", {std::string(200, 'x')}, [&](const AckResult& r) { status = r.status; });
    EXPECT_EQ(setup.wire->LastSent().find("big"), std::string::npos);
    manager->Poll();
    EXPECT_EQ(status, AckStatus::Refused);
    EXPECT_TRUE(logs.Contains(Engine::LogLevel::Warning, "at most 100 bytes"));
}

TEST_F(SocketIOClient, ReservedEventNamesCannotBeEmitted) {
    ConnectSocket();
    // These names belong to the client's own life-cycle events, and the exception goes straight to
    // the caller.
    EXPECT_THROW(socket->Emit("connect"), std::invalid_argument);
    EXPECT_THROW(socket->Emit("disconnect", {}), std::invalid_argument);
}

TEST_F(SocketIOClient, MalformedFramesCloseTheLinkWithoutCrashing) {
    ConnectSocket();
    DisconnectReason reason{};
    socket->OnDisconnect([&](DisconnectReason r, const std::string&) { reason = r; });
    setup.wire->Text("42/mm,[\"unterminated\"");
    setup.wire->Text("42/mm,[\"after\"]");  // from the abandoned connection: ignored
    int after = 0;
    // Registered while both frames are still queued, so a count of 0 means the second was dropped,
    // not that it came too early.
    socket->On("after", [&](const Event&) { ++after; });
    manager->Poll();
    EXPECT_EQ(reason, DisconnectReason::ParseError);
    EXPECT_EQ(after, 0);
    EXPECT_TRUE(logs.Contains(Engine::LogLevel::Warning, "malformed frame"));
    EXPECT_TRUE(manager->IsReconnecting());
}

TEST_F(SocketIOClient, GarbageInEveryStateIsSurvived) {
    // Covers empty frames, unknown types, broken or mistyped handshakes, incomplete packets and
    // deeply nested JSON.
    const std::vector<std::string> garbage = {"", "9", "0", "0{}", "0{\"sid\":1}", "4", "40", "4x", "42", "43[]",
                                              "45-[]", "4" + std::string(100, '['), "1", "5", "0[]"};
    for (const auto& g : garbage) {
        // A setup per string keeps the state left by one from hiding the effect of the next.
        FakeSetup local;
        auto m = local.MakeManager();
        auto s = m->GetSocket("/mm");
        m->Poll();
        local.wire->Accept();
        local.wire->Text(g);  // before the handshake
        m->Poll();
        EXPECT_FALSE(m->IsOpen()) << g;
        local.Advance(m, 10.0);
        local.wire->AcceptWithHandshake();
        local.wire->Text(g);  // after it
        m->Poll();
        local.wire->Binary({1, 2, 3});
        m->Poll();
        // Getting here without a crash or an exception is the result; what state the client ends
        // in is left open.
        SUCCEED();
    }
}

TEST_F(SocketIOClient, BinaryEventsAreReassembled) {
    ConnectSocket();
    json got;
    socket->On("file", [&](const Event& e) { got = e.args; });
    // In 451- the 5 is a binary event and the 1 the number of attachments. The placeholder's num
    // says which of the binary frames that follow goes there, so the event cannot be delivered
    // whole until that frame has come.
    setup.wire->Text("451-/mm,[\"file\",{\"_placeholder\":true,\"num\":0}]");
    setup.wire->Binary({0xde, 0xad});
    manager->Poll();
    ASSERT_TRUE(got.is_array());
    ASSERT_TRUE(got[0].is_binary());
    const auto& bin = got[0].get_binary();
    EXPECT_EQ(std::vector<uint8_t>(bin.begin(), bin.end()), (std::vector<uint8_t>{0xde, 0xad}));

    socket->Emit("upload", {json::binary({1, 2})});
    EXPECT_EQ(setup.wire->LastSent(), "451-/mm,[\"upload\",{\"_placeholder\":true,\"num\":0}]");
    ASSERT_EQ(setup.wire->sentBinary.size(), 1u);
    EXPECT_EQ(setup.wire->sentBinary[0], (std::vector<uint8_t>{1, 2}));
}

TEST_F(SocketIOClient, DestroyingTheSocketLeavesTheNamespaceAndClosesAnIdleConnection) {
    ConnectSocket();
    // The test holds the last strong reference, so this destroys the socket, which says goodbye to
    // its namespace.
    socket.reset();
    EXPECT_EQ(setup.wire->LastSent(), "41/mm,");
    EXPECT_FALSE(manager->IsOpen());
}

TEST_F(SocketIOClient, TwoNamespacesShareOneConnection) {
    ConnectSocket();
    auto other = manager->GetSocket("/other");
    EXPECT_EQ(setup.wire->LastSent(), "40/other,");
    // Both frames wait in the queue, so the handlers below are in place before Poll delivers them.
    setup.wire->Text("40/other,{\"sid\":\"o\"}");
    setup.wire->Text("42/other,[\"hi\"]");
    int mm = 0, oth = 0;
    socket->On("hi", [&](const Event&) { ++mm; });
    other->On("hi", [&](const Event&) { ++oth; });
    manager->Poll();
    EXPECT_TRUE(other->Connected());
    EXPECT_EQ(mm, 0);
    EXPECT_EQ(oth, 1);
    // Leaving one keeps the connection for the other.
    other->Disconnect();
    EXPECT_TRUE(manager->IsOpen());
    EXPECT_EQ(setup.wire->opens.size(), 1u);
}

TEST_F(SocketIOClient, ACallbackMayDestroyEverything) {
    ConnectSocket();
    std::weak_ptr<Manager> weakManager = manager;
    socket->On("bye", [&](const Event&) {
        // Destroys the socket whose handler is running, so dispatch must not touch it afterwards
        // without a reference of its own.
        socket.reset();
        manager.reset();
    });
    setup.wire->Text("42/mm,[\"bye\"]");
    setup.wire->Text("42/mm,[\"more\"]");
    // The local reference keeps the manager alive until its Poll returns, since the handler drops
    // the fixture's one. The second frame is still queued when the socket goes.
    auto m = weakManager.lock();
    m->Poll();
    m.reset();
    // Proves that nothing else, such as a callback or a timer, still holds the manager.
    EXPECT_TRUE(weakManager.expired());
}

TEST_F(SocketIOClient, AuthProviderIsAskedAtEveryConnect) {
    int asked = 0;
    SocketOptions so;
    so.authProvider = [&] { return json{{"n", ++asked}}; };
    ConnectSocket("/mm", so);
    EXPECT_EQ(asked, 1);
    setup.wire->CloseFromServer();
    manager->Poll();
    setup.Advance(manager, 2.0);
    setup.wire->AcceptWithHandshake();
    manager->Poll();
    // The second CONNECT carries 2: the provider is called anew, and the first answer is not
    // reused.
    EXPECT_EQ(setup.wire->LastSent(), "40/mm,{\"n\":2}");
}
