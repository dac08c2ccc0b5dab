#pragma once
// Settings of the socket.io client. The defaults are those of the JavaScript client.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Clock.h"

#include "engine/socketio/Transport.h"
#include "engine/socketio/Types.h"

namespace Engine::SocketIO {

struct ManagerOptions {
    // The Engine.IO endpoint on the server.
    std::string path = "/socket.io/";
    // Added to the connection address's query.
    std::vector<std::pair<std::string, std::string>> query;
    // Sent with the WebSocket upgrade request.
    std::vector<std::pair<std::string, std::string>> headers;

    // Automatic reconnection after a lost or failed connection: the delay starts at
    // reconnectionDelay, doubles per attempt up to reconnectionDelayMax, with a jitter of
    // +/- randomizationFactor of itself; reconnectionAttempts < 0 means no limit.
    bool reconnection = true;
    int reconnectionAttempts = -1;
    double reconnectionDelaySeconds = 1.0;
    double reconnectionDelayMaxSeconds = 5.0;
    double randomizationFactor = 0.5;

    // Opening a connection (TCP, TLS, upgrade, Engine.IO handshake) fails after this long.
    double connectTimeoutSeconds = 20.0;

    // wss: extra trust anchors (a PEM file) on top of the system's. Certificate and host
    // name are always verified.
    std::string caFile;

    // Register a per-frame poll hook (LoopPhase::Poll) when an Engine::Runtime exists.
    // Without one (or with this off) the owner calls Manager::Poll itself.
    bool pollFromFrameLoop = true;

    // The time source of every timer (heartbeat, reconnection, ack time-outs). Null: the
    // engine's real time (Time::RealtimeSinceStartup, unscaled) when an Engine::Runtime
    // exists as the manager is made, else the steady system clock. Must outlive the manager.
    const IClock* clock = nullptr;
    // Uniform draws in [0, 1) for the reconnection jitter. Default: a seeded engine.
    std::function<double()> random;
    // Makes the transport. Default: the websocketpp transport.
    TransportFactory transportFactory;

    // Prefix of this client's log lines.
    std::string logName = "SocketIO";
};

struct SocketOptions {
    // Sent with every CONNECT of the namespace (null: none). A provider, when set, is asked
    // at each connect and wins over `auth`.
    nlohmann::json auth;
    std::function<nlohmann::json()> authProvider;
    // Emits while not connected.
    OfflineEmit offline = OfflineEmit::Buffer;
    // Time-out of acks for emits that set none (0: wait forever).
    double defaultAckTimeoutSeconds = 0.0;
    // Connect as soon as the socket is made (when its manager is not closed).
    bool autoConnect = true;
};

}  // namespace Engine::SocketIO
