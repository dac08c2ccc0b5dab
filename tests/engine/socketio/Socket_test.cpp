// Namespace sockets against a scripted transport and a hand-stepped clock: connecting and
// leaving, handlers, acks both ways, emits while disconnected.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/socketio/SocketIO.h"
#include "tests/engine/socketio/ClientFixture.h"

using namespace Engine::SocketIO;
using namespace Engine::SocketIO::Testing;
using nlohmann::json;

TEST_F(SocketIOClient, EmitsOnAClosedClientAreRefused) {
    ConnectSocket();
    manager->Close();
    AckStatus status = AckStatus::Ok;
    socket->Emit("late", {}, [&](const AckResult& r) { status = r.status; });
    EXPECT_EQ(socket->BufferedEmitCount(), 0u);
    manager->Poll();
    EXPECT_EQ(status, AckStatus::Refused);
}

TEST_F(SocketIOClient, ServerDisconnectOfTheNamespaceIsNotRetried) {
    ConnectSocket();
    DisconnectReason reason{};
    socket->OnDisconnect([&](DisconnectReason r, const std::string&) { reason = r; });
    setup.wire->Text("41/mm,");
    manager->Poll();
    EXPECT_EQ(reason, DisconnectReason::ServerDisconnect);
    EXPECT_FALSE(socket->Connected());
    EXPECT_FALSE(socket->Active());
    // No socket wants the connection any more: it is closed, without reconnecting.
    EXPECT_FALSE(manager->IsOpen());
    // Other tests here reconnect within 2 seconds, so thirty would reveal a retry; the open count
    // staying at 1 shows none was made.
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
    // The reply comes after the transport is up, so only the namespace is refused. The whole JSON
    // object is handed to OnConnectError.
    setup.wire->Text("44/refuse,{\"message\":\"refused by test\",\"data\":{\"reason\":\"test\"}}");
    manager->Poll();
    EXPECT_EQ(error["message"], "refused by test");
    EXPECT_EQ(error["data"]["reason"], "test");
    EXPECT_FALSE(socket->Active());
    setup.Advance(manager, 30.0);
    // A refusal is final for the socket: after half a minute there is still only the first open.
    EXPECT_EQ(setup.wire->opens.size(), 1u);
}

TEST_F(SocketIOClient, DisconnectThenConnectReopens) {
    ConnectSocket();
    socket->Disconnect();
    // The leave packet goes out before the connection closes, and both happen inside Disconnect,
    // with no Poll in between.
    EXPECT_EQ(setup.wire->LastSent(), "41/mm,");
    EXPECT_FALSE(manager->IsOpen());
    socket->Connect();
    // Connect opens a second transport at once, again without a Poll.
    EXPECT_EQ(setup.wire->opens.size(), 2u);
    setup.wire->AcceptWithHandshake();
    manager->Poll();
    // The new connection knows nothing of the old membership, so the namespace has to be joined
    // again after the handshake.
    EXPECT_EQ(setup.wire->LastSent(), "40/mm,");
}

TEST_F(SocketIOClient, EventsReachHandlersWithTheirArguments) {
    ConnectSocket();
    std::vector<std::string> order;
    json args;
    socket->OnAny([&](const Event& e) { order.push_back("any:" + e.name); });
    socket->On("news", [&](const Event& e) {
        order.push_back("news");
        args = e.args;
        // No digits stand between the comma and the bracket in the frame, so the server wants no
        // reply.
        EXPECT_FALSE(e.ack.Requested());
    });
    setup.wire->Text("42/mm,[\"news\",\"a\",{\"b\":2}]");
    manager->Poll();
    // The catch-all handler runs before the named one.
    EXPECT_EQ(order, (std::vector<std::string>{"any:news", "news"}));
    // The event name is stripped from the arguments: only "a" and the object remain.
    EXPECT_EQ(args, json::array({"a", json{{"b", 2}}}));
}

TEST_F(SocketIOClient, AThrowingHandlerIsLoggedAndTheOthersRun) {
    ConnectSocket();
    int second = 0;
    // Registered first on purpose: the second handler can only count if dispatch carries on past
    // the exception.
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
    HandlerId idB = 0;
    socket->On("x", [&](const Event&) {
        ++a;
        // idB is captured by reference because it gets its value only after this handler is
        // registered. Removal takes effect within the running dispatch, so the second handler is
        // skipped even for the first event. On the second event the id is already gone, and
        // removing it again does no harm.
        socket->Off(idB);
    });
    idB = socket->On("x", [&](const Event&) { ++b; });
    setup.wire->Text("42/mm,[\"x\"]");
    setup.wire->Text("42/mm,[\"x\"]");
    manager->Poll();
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 0);
    // Removing by name takes away the handler that is still registered, so the third event leaves
    // the count at 2.
    socket->OffEvent("x");
    setup.wire->Text("42/mm,[\"x\"]");
    manager->Poll();
    EXPECT_EQ(a, 2);
}

TEST_F(SocketIOClient, AnswersTheServersAckRequestOnce) {
    ConnectSocket();
    socket->On("question", [&](const Event& e) {
        ASSERT_TRUE(e.ack.Requested());
        e.ack.Send({"answer", 42});
        // Only the first reply counts; this one must leave no frame on the wire.
        e.ack.Send({"again"});
    });
    const size_t before = setup.wire->sent.size();
    setup.wire->Text("42/mm,17[\"question\",1]");
    manager->Poll();
    // The reply carries the server's own id, 17, and the namespace of the request.
    EXPECT_EQ(setup.wire->SentSince(before), (std::vector<std::string>{"43/mm,17[\"answer\",42]"}));
}

TEST_F(SocketIOClient, AnAckReplyAfterAReconnectIsNotSent) {
    ConnectSocket();
    AckResponder kept;
    // The responder is copied out of the event, so it outlives both the handler and the connection
    // it came from.
    socket->On("question", [&](const Event& e) { kept = e.ack; });
    setup.wire->Text("42/mm,5[\"question\"]");
    manager->Poll();
    setup.wire->CloseFromServer();
    manager->Poll();
    // Lets the reconnect delay run out, so that there is a new connection for the next handshake
    // to accept.
    setup.Advance(manager, 2.0);
    setup.wire->AcceptWithHandshake();
    setup.wire->Text("40/mm,{\"sid\":\"b\"}");
    manager->Poll();
    ASSERT_TRUE(socket->Connected());
    const size_t before = setup.wire->sent.size();
    // Id 5 was given out on the old connection. On the new one it could belong to a different
    // request, so the reply is dropped even though the socket is connected.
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
    // Ids start at 0 and go up by one for each emit that has a callback.
    EXPECT_EQ(setup.wire->LastSent(), "42/mm,0[\"a\",1]");
    socket->Emit("b", {}, [&](const AckResult& r) { got.push_back("b:" + r.args.dump()); });
    EXPECT_EQ(setup.wire->LastSent(), "42/mm,1[\"b\"]");
    EXPECT_EQ(socket->PendingAckCount(), 2u);
    // The replies arrive in reverse order, so matching by arrival instead of id would hand
    // "second" to the callback of "a".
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
    // The clock now stands at 2.1 seconds, just past the 2.0 limit; at 1.9 nothing had fired.
    setup.Advance(manager, 0.2);
    EXPECT_EQ(statuses, (std::vector<AckStatus>{AckStatus::Timeout}));
    // The entry for id 0 went away with the timeout, so this reply finds no callback to run a
    // second time.
    setup.wire->Text("43/mm,0[\"late\"]");
    manager->Poll();
    EXPECT_EQ(statuses.size(), 1u);
}

TEST_F(SocketIOClient, DefaultAckTimeoutFromTheSocketOptions) {
    SocketOptions so;
    so.defaultAckTimeoutSeconds = 1.0;
    ConnectSocket("/mm", so);
    int timeouts = 0;
    // The comparison adds 1 only for a timeout, so an ack that ended in any other way would leave
    // the count at 0.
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
    // Taken after the join request went out, so the comparison below sees only the flushed emits.
    const size_t before = setup.wire->sent.size();
    setup.wire->Text("40/mm,{\"sid\":\"a\"}");
    manager->Poll();
    // The buffer keeps the order of the emits. The first has no callback and so no id, which
    // leaves id 0 for the second.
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
    socket->Emit("dropped", {"x"});
    // With neither a reply nor a timeout possible, this callback is never run; the count of 1
    // below comes from the next emit alone.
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
    // A dropped emit still keeps its promise to time out, so its callback hears Timeout although
    // nothing was sent.
    setup.Advance(manager, 1.1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(status, AckStatus::Timeout);
    EXPECT_EQ(logs.Sink().Count(Engine::LogLevel::Error), 0u);
    EXPECT_EQ(logs.Sink().Count(Engine::LogLevel::Warning), 0u);

    // Per emit, buffering can still be asked for.
    socket->Disconnect();
    EmitOptions buffer;
    buffer.offline = OfflineEmit::Buffer;
    // The option on the emit wins over the Drop chosen for the socket, even after an explicit
    // Disconnect.
    socket->Emit("kept", {}, buffer);
    EXPECT_EQ(socket->BufferedEmitCount(), 1u);
}

TEST_F(SocketIOClient, ADropFailsSentAcksAndKeepsBufferedOnes) {
    ConnectSocket();
    std::vector<std::string> got;
    socket->Emit("sent", {}, [&](const AckResult& r) { got.push_back(std::string("sent:") + AckStatusText(r.status)); });
    setup.wire->CloseFromServer();
    manager->Poll();
    // A reply can no longer come for a packet sent on the lost connection, so its callback fails
    // as soon as the loss is noticed.
    EXPECT_EQ(got, (std::vector<std::string>{"sent:disconnected"}));
    socket->Emit("buffered", {}, [&](const AckResult& r) { got.push_back("buffered:" + r.args.dump()); });
    setup.Advance(manager, 2.0);
    setup.wire->AcceptWithHandshake();
    setup.wire->Text("40/mm,{\"sid\":\"b\"}");
    manager->Poll();
    // Numbering goes on across the reconnect: "sent" used up id 0, so the buffered emit gets 1.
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
    setup.Advance(manager, 1.5);
    EXPECT_EQ(timeouts, 1);
    // The timeout also takes the packet out of the buffer. Otherwise a later connect would send an
    // emit already reported as failed.
    EXPECT_EQ(socket->BufferedEmitCount(), 0u);
}

TEST_F(SocketIOClient, ReservedEventNamesCannotBeEmitted) {
    ConnectSocket();
    // The error is thrown at the caller, both with and without arguments. The packet decoder
    // refuses the same names from the server.
    EXPECT_THROW(socket->Emit("connect"), std::invalid_argument);
    EXPECT_THROW(socket->Emit("disconnect", {}), std::invalid_argument);
}

TEST_F(SocketIOClient, DestroyingTheSocketLeavesTheNamespaceAndClosesAnIdleConnection) {
    ConnectSocket();
    // Releasing the pointer is enough: the leave packet goes out and the connection closes without
    // a Disconnect or a Poll.
    socket.reset();
    EXPECT_EQ(setup.wire->LastSent(), "41/mm,");
    EXPECT_FALSE(manager->IsOpen());
}

TEST_F(SocketIOClient, ACallbackMayDestroyEverything) {
    ConnectSocket();
    std::weak_ptr<Manager> weakManager = manager;
    socket->On("bye", [&](const Event&) {
        socket.reset();
        manager.reset();
    });
    setup.wire->Text("42/mm,[\"bye\"]");
    // Queued behind the frame whose handler drops the socket and the manager, so Poll has to cope
    // with input left over after that.
    setup.wire->Text("42/mm,[\"more\"]");
    // This local reference keeps the manager alive while Poll is running, since the handler resets
    // the fixture's own pointer.
    auto m = weakManager.lock();
    m->Poll();
    m.reset();
    // Nothing else may still hold the manager once the local reference is gone.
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
    // The provider ran again for the second join, so the payload carries 2 and not the stored
    // first answer.
    EXPECT_EQ(setup.wire->LastSent(), "40/mm,{\"n\":2}");
}
