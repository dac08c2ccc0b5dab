#pragma once
// The engine's socket.io client: Engine.IO 4 / Socket.IO 5 over WebSocket (plain or TLS
// with certificate and host-name verification), polled on the main thread.
//
//   auto socket = Engine::SocketIO::Connect("http://127.0.0.1:8080/mm");
//   socket->On("hello", [](const Engine::SocketIO::Event& e) { ... e.Arg(0) ... });
//   socket->Emit("call", {payload}, [](const Engine::SocketIO::AckResult& r) { ... });
//
// See Manager.h (connection, heartbeat, reconnection, polling) and Socket.h (namespaces,
// events, acks, offline emits).
#include <memory>
#include <string>

#include "engine/socketio/Manager.h"
#include "engine/socketio/Options.h"
#include "engine/socketio/Socket.h"
#include "engine/socketio/Types.h"

namespace Engine::SocketIO {

// Like the JavaScript io(url): a new manager for the address and the socket of the
// namespace named by the address's path ("/" when it has none). Throws
// std::invalid_argument for an address it cannot use.
std::shared_ptr<Socket> Connect(const std::string& url, ManagerOptions managerOptions = {},
                                SocketOptions socketOptions = {});

}  // namespace Engine::SocketIO
