// The connection manager against a scripted transport and a hand-stepped clock: opening,
// the heartbeat, reconnection, closing, malformed frames.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Log.h"
#include "engine/socketio/SocketIO.h"
#include "tests/engine/socketio/ClientFixture.h"
#include "tests/support/TestRuntime.h"

using namespace Engine::SocketIO;
using namespace Engine::SocketIO::Testing;
using nlohmann::json;

// GetSocket alone starts the connection, so the open is checked before any Poll. Two handshakes
// follow, one per protocol layer: the transport's makes the manager open and releases the
// namespace's CONNECT packet, and the server's reply to that packet makes the socket connected and
// gives it its id.
TEST_F(SocketIOClient, OpensOnConnectAndSendsConnectWithAuthAfterTheHandshake) {
    manager = setup.MakeManager();
    SocketOptions so;
    so.auth = json{{"token", "abc"}};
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
    // In "40/mm,{...}" the 4 is an Engine.IO message, the 0 a Socket.IO CONNECT, then come the
    // namespace, a comma and the auth object as JSON.
    EXPECT_EQ(setup.wire->LastSent(), "40/mm,{\"token\":\"abc\"}");
    // An open manager does not imply a connected socket; the namespace still waits for the
    // server's own "40" reply with a sid.
    EXPECT_FALSE(socket->Connected());

    setup.wire->Text("40/mm,{\"sid\":\"xyz\"}");
    manager->Poll();
    EXPECT_TRUE(connected);
    EXPECT_TRUE(socket->Connected());
    EXPECT_EQ(socket->Id(), "xyz");
}

// Names are normalised before the lookup, so "mm" and "/mm" reach one socket, while another
// namespace gets its own.
TEST_F(SocketIOClient, TheSameNamespaceGivesTheSameSocket) {
    manager = setup.MakeManager();
    auto a = manager->GetSocket("/mm");
    auto b = manager->GetSocket("mm");
    EXPECT_EQ(a, b);
    EXPECT_NE(a, manager->GetSocket("/other"));
}

// A text frame "2" is an Engine.IO ping and "3" the pong; the reply goes out in the same Poll that
// reads the ping, and the OnPing callback runs once for it.
TEST_F(SocketIOClient, AnswersPingsWithPongs) {
    ConnectSocket();
    int pings = 0;
    manager->OnPing([&] { ++pings; });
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
    // The two times are in milliseconds, so the link may stay without a ping for 300 + 200 ms,
    // that is 0.5 s.
    setup.wire->AcceptWithHandshake(300, 200);
    setup.wire->Text("40/mm,{\"sid\":\"a\"}");
    manager->Poll();
    ASSERT_TRUE(socket->Connected());

    // Pings re-arm the timer.
    for (int i = 0; i < 5; ++i) {
        // Each ping arrives 0.05 s before the 0.5 s deadline. The five rounds span 2.25 s, so the
        // link survives only if each ping sets a new deadline.
        setup.Advance(manager, 0.45);
        setup.wire->Text("2");
        manager->Poll();
    }
    EXPECT_TRUE(socket->Connected());

    // Outbound traffic and inbound events do not.
    setup.Advance(manager, 0.3);
    // At 0.3 s after the last ping, one frame goes out and one comes in. If either re-armed the
    // timer, the deadline would move from 0.5 s to 0.8 s and the check at 0.51 s would still find
    // the socket connected.
    socket->Emit("still-here");
    setup.wire->Text("42/mm,[\"news\"]");
    manager->Poll();
    setup.Advance(manager, 0.15);
    EXPECT_TRUE(socket->Connected());
    // The silence is now 0.3 + 0.15 + 0.06 = 0.51 s, just past the limit. Advance also runs the
    // manager, which is why the result can be checked without a Poll.
    setup.Advance(manager, 0.06);
    EXPECT_FALSE(socket->Connected());
    EXPECT_EQ(disconnects, 1);
    EXPECT_EQ(reason, DisconnectReason::PingTimeout);
    EXPECT_GE(setup.wire->closes, 1);
}

// Drives the delay sequence through five failed attempts, then a success, then another drop. The
// delay doubles from 1 s and is capped at 5 s, so the fourth is 5 rather than 8.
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

    const std::vector<double> expected = {1.0, 2.0, 4.0, 5.0, 5.0};
    for (size_t i = 0; i < expected.size(); ++i) {
        // The due time is read afresh in each round because a delay counts from the Poll that
        // noticed the failure, not from the previous due time.
        const double due = manager->NextReconnectTime();
        EXPECT_NEAR(due - setup.clock.NowSeconds(), expected[i], 1e-9) << "attempt " << i;
        // Stops 0.01 s short of the due time, then steps 0.01 s past it. The first connection
        // already counts as one open, so round i expects 1 + i opens before the due time and 2 + i
        // after it.
        setup.Advance(manager, expected[i] - 0.01);
        EXPECT_EQ(setup.wire->opens.size(), 1 + i) << "too early, attempt " << i;
        setup.Advance(manager, 0.02);
        EXPECT_EQ(setup.wire->opens.size(), 2 + i) << "attempt " << i;
        setup.wire->Fail("connection refused");
        manager->Poll();
    }
    EXPECT_EQ(attempts, (std::vector<int>{1, 2, 3, 4, 5}));

    // The next attempt succeeds: the namespace connects again, the count restarts.
    setup.Advance(manager, 5.01);
    // The fifth failure started one more 5 s wait, and the 5.01 s step has just ended it, so this
    // handshake answers the sixth attempt.
    setup.wire->AcceptWithHandshake();
    manager->Poll();
    EXPECT_EQ(reconnects, 1);
    EXPECT_EQ(manager->ReconnectAttempts(), 0);
    // The manager sends the namespace's CONNECT again by itself; the test does not call Connect
    // after the drop.
    EXPECT_EQ(setup.wire->LastSent(), "40/mm,");
    setup.wire->Text("40/mm,{\"sid\":\"again\"}");
    manager->Poll();
    EXPECT_TRUE(socket->Connected());
    // The callback was registered after ConnectSocket had finished, so the one call counted here
    // is the reconnection.
    EXPECT_EQ(connects, 1);

    // And a later drop starts again from 1 s.
    setup.wire->CloseFromServer();
    manager->Poll();
    EXPECT_NEAR(manager->NextReconnectTime() - setup.clock.NowSeconds(), 1.0, 1e-9);
}

// The first decimal digit of the random number picks the direction, odd for longer. The size is
// random times one half of the delay: 0.99 * 0.5 * 1 s = 0.495 s, and since 9 is odd it is added,
// giving 1.495 s.
TEST_F(SocketIOClient, ReconnectionJitterStaysWithinHalf) {
    ConnectSocket();
    setup.random = 0.99;  // odd first digit: +49.5 %
    setup.wire->CloseFromServer();
    manager->Poll();
    EXPECT_NEAR(manager->NextReconnectTime() - setup.clock.NowSeconds(), 1.495, 1e-9);
}

// A link that was never open gets the same retry as one that dropped. The socket receives the
// transport's error as an object with a "message" field, and it stays active because it still
// wants the connection.
TEST_F(SocketIOClient, AFailedFirstConnectIsRetried) {
    manager = setup.MakeManager();
    socket = manager->GetSocket("/mm");
    json error;
    socket->OnConnectError([&](const json& e) { error = e; });
    setup.wire->Fail("connection refused");
    manager->Poll();
    EXPECT_EQ(error["message"], "connection refused");
    EXPECT_TRUE(manager->IsReconnecting());
    EXPECT_TRUE(socket->Active());
}

// The limit covers the whole opening, including the Engine.IO handshake, so a WebSocket that
// merely opens does not stop the timer. Nothing is reported at 1.9 s; at 2.1 s the attempt fails
// with "timeout" and goes into the usual reconnection.
TEST_F(SocketIOClient, ConnectTimeoutFailsTheAttempt) {
    auto o = setup.Options();
    o.connectTimeoutSeconds = 2.0;
    manager = setup.MakeManager(o);
    socket = manager->GetSocket("/mm");
    std::string error;
    manager->OnError([&](const std::string& e) { error = e; });
    setup.wire->Accept();  // WebSocket open, but no handshake ever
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
    // A minute is far longer than any backoff delay, so an unchanged open count shows that no
    // retry was scheduled.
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
    // Ten seconds outlasts either delay, so each round makes exactly one attempt and fails it. The
    // second failure uses up the limit and reports OnReconnectFailed once.
    for (int i = 0; i < 2; ++i) {
        setup.Advance(manager, 10.0);
        setup.wire->Fail();
        manager->Poll();
    }
    EXPECT_EQ(failed, 1);
    EXPECT_FALSE(manager->IsReconnecting());
    setup.Advance(manager, 60.0);
    // The original connection plus the two permitted attempts; the further minute adds none.
    EXPECT_EQ(setup.wire->opens.size(), 3u);
}

// Close is final, unlike a drop or a socket's Disconnect: later calls to Connect and Open have no
// effect. It also works at once, so the disconnect callback and the "41" DISCONNECT packet are
// checked with no Poll in between.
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
    socket->Connect();
    manager->Open();
    setup.Advance(manager, 100.0);
    EXPECT_EQ(setup.wire->opens.size(), 1u);
    EXPECT_FALSE(socket->Connected());
}

// The pending attempt must die with the manager's Close. The 30 s step passes the time at which it
// would have been due, and the open count stays at the one from ConnectSocket.
TEST_F(SocketIOClient, ClosingDuringABackoffWaitCancelsIt) {
    ConnectSocket();
    setup.wire->CloseFromServer();
    manager->Poll();
    ASSERT_TRUE(manager->IsReconnecting());
    manager->Close();
    setup.Advance(manager, 30.0);
    EXPECT_EQ(setup.wire->opens.size(), 1u);
}

TEST_F(SocketIOClient, PayloadsLargerThanTheServerAcceptsAreRefused) {
    manager = setup.MakeManager();
    socket = manager->GetSocket("/mm");
    manager->Poll();
    // The third argument is the server's maxPayload of 100 bytes, which the 200-character string
    // below exceeds on its own.
    setup.wire->AcceptWithHandshake(25000, 20000, 100);
    setup.wire->Text("40/mm,{\"sid\":\"a\"}");
    manager->Poll();
    // Starts as Ok so that an acknowledgement callback that is not called fails the check. A
    // refused Emit still has to complete its callback, with Refused.
    AckStatus status = AckStatus::Ok;
    socket->Emit("big", {std::string(200, 'x')}, [&](const AckResult& r) { status = r.status; });
    EXPECT_EQ(setup.wire->LastSent().find("big"), std::string::npos);
    manager->Poll();
    EXPECT_EQ(status, AckStatus::Refused);
    EXPECT_TRUE(logs.Contains(Engine::LogLevel::Warning, "at most 100 bytes"));
}

TEST_F(SocketIOClient, MalformedFramesCloseTheLinkWithoutCrashing) {
    ConnectSocket();
    DisconnectReason reason{};
    socket->OnDisconnect([&](DisconnectReason r, const std::string&) { reason = r; });
    // The array is never closed, so parsing fails and the link is dropped with ParseError. Both
    // frames are queued before the Poll, which shows that the failure also discards what is
    // already waiting behind the bad frame.
    setup.wire->Text("42/mm,[\"unterminated\"");
    setup.wire->Text("42/mm,[\"after\"]");  // from the abandoned connection: ignored
    int after = 0;
    socket->On("after", [&](const Event&) { ++after; });
    manager->Poll();
    EXPECT_EQ(reason, DisconnectReason::ParseError);
    EXPECT_EQ(after, 0);
    EXPECT_TRUE(logs.Contains(Engine::LogLevel::Warning, "malformed frame"));
    EXPECT_TRUE(manager->IsReconnecting());
}

TEST_F(SocketIOClient, GarbageInEveryStateIsSurvived) {
    // Covers an empty frame, an unknown packet type, handshakes with no body, no sid or a sid of
    // the wrong type, truncated messages, a binary event without its attachment count, and a run
    // of 100 open brackets.
    const std::vector<std::string> garbage = {"", "9", "0", "0{}", "0{\"sid\":1}", "4", "40", "4x", "42", "43[]",
                                              "45-[]", "4" + std::string(100, '['), "1", "5", "0[]"};
    for (const auto& g : garbage) {
        // A fresh setup per entry keeps one frame's effects from hiding another's. Locals are
        // destroyed in reverse order, so the socket and the manager go before the setup they were
        // made from.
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
        // A binary frame that the test has not announced with a binary event header.
        local.wire->Binary({1, 2, 3});
        m->Poll();
        // After the handshake no particular state is required, since some entries may end the
        // link; reaching this point is the result.
        SUCCEED();
    }
}

TEST_F(SocketIOClient, BinaryEventsAreReassembled) {
    ConnectSocket();
    json got;
    socket->On("file", [&](const Event& e) { got = e.args; });
    // In "451-" the 4 is a message, the 5 a binary event and the 1 its attachment count. The
    // placeholder's num is the index of the binary frame that replaces it, so the event can be
    // delivered only once that frame has come.
    setup.wire->Text("451-/mm,[\"file\",{\"_placeholder\":true,\"num\":0}]");
    setup.wire->Binary({0xde, 0xad});
    manager->Poll();
    ASSERT_TRUE(got.is_array());
    // The arguments exclude the event name, so index 0 is the attachment and not "file".
    ASSERT_TRUE(got[0].is_binary());
    const auto& bin = got[0].get_binary();
    EXPECT_EQ(std::vector<uint8_t>(bin.begin(), bin.end()), (std::vector<uint8_t>{0xde, 0xad}));

    socket->Emit("upload", {json::binary({1, 2})});
    EXPECT_EQ(setup.wire->LastSent(), "451-/mm,[\"upload\",{\"_placeholder\":true,\"num\":0}]");
    ASSERT_EQ(setup.wire->sentBinary.size(), 1u);
    EXPECT_EQ(setup.wire->sentBinary[0], (std::vector<uint8_t>{1, 2}));
}

TEST_F(SocketIOClient, TwoNamespacesShareOneConnection) {
    ConnectSocket();
    auto other = manager->GetSocket("/other");
    // On an open manager a new namespace sends its CONNECT at once over the existing link.
    EXPECT_EQ(setup.wire->LastSent(), "40/other,");
    setup.wire->Text("40/other,{\"sid\":\"o\"}");
    setup.wire->Text("42/other,[\"hi\"]");
    // Both sockets listen for the same event name, so only the namespace in the frame decides who
    // gets it. Registering after the frames were queued is early enough, because they are
    // delivered in Poll.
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

TEST_F(SocketIOClient, WhatCallbacksSendIsFlushedBeforePollReturns) {
    ConnectSocket();
    socket->On("question", [&](const Event&) { socket->Emit("answer"); });
    // The first Emit with a callback takes acknowledgement id 0, which is the id that "43/mm,0[]"
    // answers below.
    socket->Emit("first", {}, [&](const AckResult&) { socket->Emit("next"); });
    setup.wire->Text("42/mm,[\"question\"]");
    setup.wire->Text("43/mm,0[]");
    manager->Poll();
    // Both replies were started within this Poll, not left for the next frame's.
    EXPECT_EQ(setup.wire->SentSince(setup.wire->sent.size() - 2),
              (std::vector<std::string>{"42/mm,[\"answer\"]", "42/mm,[\"next\"]"}));
    // Queuing a frame is not enough: what the callbacks emitted must also have been flushed by the
    // time Poll returns.
    EXPECT_EQ(setup.wire->flushedSent, setup.wire->sent.size());
}

TEST_F(SocketIOClient, TheStateFollowsTheTransitionTable) {
    using S = Manager::State;
    manager = setup.MakeManager();
    EXPECT_EQ(manager->GetState(), S::Idle);
    struct Step {
        const char* what;
        std::function<void()> act;
        S expected;
    };
    // The rows form one sequence, each starting in the state the row before left, so reordering
    // them changes what they test. The lambdas capture by reference, which lets later rows use the
    // socket that the first one assigns.
    const Step steps[] = {
        {"a socket connects: Open()", [&] { socket = manager->GetSocket("/mm"); }, S::Opening},
        {"the attempt fails", [&] { setup.wire->Fail(); manager->Poll(); }, S::ReconnectWait},
        {"the wait is over", [&] { setup.Advance(manager, 10.0); }, S::Reconnecting},
        {"the handshake completes", [&] { setup.wire->AcceptWithHandshake(); manager->Poll(); }, S::Open},
        {"the session ends", [&] { setup.wire->CloseFromServer(); manager->Poll(); }, S::ReconnectWait},
        {"Open() cuts the wait short", [&] { manager->Open(); }, S::Reconnecting},
        {"the attempt times out", [&] { setup.Advance(manager, 25.0); }, S::ReconnectWait},
        {"no socket wants the connection", [&] { socket->Disconnect(); }, S::Idle},
        {"Open() again", [&] { socket->Connect(); }, S::Opening},
        {"Close()", [&] { manager->Close(); }, S::Closed},
        {"nothing reopens", [&] { manager->Open(); socket->Connect(); setup.Advance(manager, 60.0); }, S::Closed},
    };
    for (const auto& step : steps) {
        step.act();
        EXPECT_EQ(manager->GetState(), step.expected)
            << step.what << ": " << ManagerStateName(manager->GetState()) << " instead of "
            << ManagerStateName(step.expected);
    }
    // The four opens are the first GetSocket, the end of the wait, the Open() that cuts the second
    // wait short, and the Connect from Idle. The calls after Close add none.
    EXPECT_EQ(setup.wire->opens.size(), 4u);
}

TEST_F(SocketIOClient, AConnectAfterLeavingDuringABackoffWaitIsRetriedWhenItFails) {
    ConnectSocket();
    setup.wire->CloseFromServer();
    manager->Poll();
    ASSERT_TRUE(manager->IsReconnecting());
    // With its only socket gone the manager has no reason to reconnect, so the wait is cancelled.
    // The Connect that follows opens immediately instead of serving out the old delay.
    socket->Disconnect();  // leaves while the backoff counts one attempt
    EXPECT_FALSE(manager->IsReconnecting());
    socket->Connect();
    ASSERT_EQ(setup.wire->opens.size(), 2u);
    setup.wire->Fail();
    manager->Poll();
    // Like any first attempt that fails: retried after the first delay.
    EXPECT_TRUE(manager->IsReconnecting());
    // The first delay is 1 s with up to half of it as jitter either way, so 0.5 to 1.5 s is
    // accepted. The 2 s step below therefore passes the due time whatever the jitter.
    EXPECT_NEAR(manager->NextReconnectTime() - setup.clock.NowSeconds(), 1.0, 0.5 + 1e-9);
    setup.Advance(manager, 2.0);
    EXPECT_EQ(setup.wire->opens.size(), 3u);
}

TEST_F(SocketIOClient, AnUnpairedSurrogateFromTheServerKeepsTheConnection) {
    ConnectSocket();
    std::vector<std::string> got;
    socket->On("t", [&](const Event& e) { got.push_back(e.Arg(0).get<std::string>()); });
    // "x\ud800y" is valid JSON; the JavaScript client delivers it.
    setup.wire->Text(R"(42/mm,["t","x\ud800y"])");
    setup.wire->Text(R"(42/mm,["t","after"])");
    manager->Poll();
    // The lone surrogate has no valid UTF-8 form and becomes U+FFFD, the bytes EF BF BD. Receiving
    // "after" as well shows that the link went on reading.
    EXPECT_EQ(got, (std::vector<std::string>{"x\xEF\xBF\xBDy", "after"}));
    EXPECT_TRUE(socket->Connected());
    EXPECT_EQ(setup.wire->closes, 0);
    EXPECT_FALSE(logs.Contains(Engine::LogLevel::Warning, "malformed frame"));
}

// With a null clock, time comes from the runtime, and the frame loop's hook does the polling, so
// Step is all that drives the manager here. The transport is not accepted, and the 2 s limit falls
// between the steps to 1.9 s and 2.1 s.
TEST_F(SocketIOClient, WithoutAClockTheTimersRunOnTheRuntimesClock) {
    Engine::Testing::TestRuntime runtime;
    auto o = setup.Options();
    o.clock = nullptr;
    o.pollFromFrameLoop = true;  // polled by the frame loop's hook
    o.connectTimeoutSeconds = 2.0;
    manager = setup.MakeManager(o);
    socket = manager->GetSocket("/mm");
    std::string error;
    manager->OnError([&](const std::string& e) { error = e; });
    runtime.Step(1.9);
    EXPECT_TRUE(error.empty());
    runtime.Step(0.2);
    EXPECT_EQ(error, "timeout");
}
