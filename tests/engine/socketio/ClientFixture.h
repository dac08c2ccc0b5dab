#pragma once
// The fixture of the client's state-machine tests: a manager on a scripted transport and a
// hand-stepped clock (no network, no sleeping), and a helper that connects a namespace.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/socketio/SocketIO.h"
#include "tests/engine/socketio/FakeTransport.h"

namespace Engine::SocketIO::Testing {

struct SocketIOClient : ::testing::Test {
    FakeSetup setup;
    Engine::ScopedLogCapture logs;
    std::shared_ptr<Manager> manager;
    std::shared_ptr<Socket> socket;

    // Connects namespace `nsp` through the handshake and the CONNECT reply.
    void ConnectSocket(const std::string& nsp = "/mm", SocketOptions so = {}, ManagerOptions mo = {}) {
        if (!manager) {
            if (!mo.clock) mo = setup.Options();
            manager = setup.MakeManager(std::move(mo));
        }
        socket = manager->GetSocket(nsp, std::move(so));
        manager->Poll();
        ASSERT_EQ(setup.wire->opens.size(), 1u);
        setup.wire->AcceptWithHandshake();
        manager->Poll();
        ASSERT_TRUE(manager->IsOpen());
        ASSERT_EQ(setup.wire->LastSent().rfind("40" + nsp + ",", 0), 0u) << setup.wire->LastSent();
        setup.wire->Text("40" + nsp + ",{\"sid\":\"s-" + nsp + "\"}");
        manager->Poll();
        ASSERT_TRUE(socket->Connected());
    }

    // The Socket.IO text of the last frame the client sent, without the Engine.IO '4'.
    std::string LastPacket() {
        auto s = setup.wire->LastSent();
        return s.empty() ? s : s.substr(1);
    }
};

}  // namespace Engine::SocketIO::Testing
