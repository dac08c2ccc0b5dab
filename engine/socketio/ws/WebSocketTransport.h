#pragma once
// The real transport: websocketpp over standalone asio, plain or TLS. Every asio handler
// runs inside Poll()/Wait() on the caller's thread (the main thread): no worker thread.
// C++17 header (the implementation is built as C++17, see the CMakeLists).
#include <memory>

#include "engine/socketio/Transport.h"

namespace Engine::SocketIO {

std::unique_ptr<ITransport> CreateWebSocketTransport();

}  // namespace Engine::SocketIO
