#pragma once
// The layer's global callbacks. A listener is registered with the layer (the game's
// listener component base derives from this) and gets every callback that applies
// to its process; all of them land on the main thread, from Poll or Tick.
#include <cstdint>
#include <string>

#include "engine/netcode/DisconnectReason.h"

namespace Engine::Net {

class Connection;
class NetEntity;
class NetEvent;
class NetworkLayer;

struct Endpoint {
    std::string host;  // IPv4 address or host name
    uint16_t port = 0;
    std::string ToString() const { return host + ":" + std::to_string(port); }
};

class INetListener {
public:
    virtual ~INetListener() = default;

    // Start: begin (before anything else exists; register token classes here), done,
    // failed.
    virtual void StartBegin(NetworkLayer& /*layer*/) {}
    virtual void StartDone() {}
    virtual void StartFailed(const DisconnectReason& /*reason*/) {}

    // A connection completed its handshake (server: a client; client: the server).
    // On the server, calling connection.Disconnect(reason) here refuses the client,
    // which receives the reason through ConnectRefused.
    virtual void Connected(Connection& /*connection*/) {}
    virtual void Disconnected(Connection& /*connection*/, const DisconnectReason& /*reason*/) {}
    // Client: the server refused the connection attempt (its reason), or the
    // attempt failed (time-out, unreachable).
    virtual void ConnectRefused(const Endpoint& /*endpoint*/, const DisconnectReason& /*reason*/) {}
    virtual void ConnectFailed(const Endpoint& /*endpoint*/, const DisconnectReason& /*reason*/) {}

    // Client: the server's scene; the client loads it.
    virtual void SceneLoadRequested(const std::string& /*sceneName*/) {}

    virtual void EntityAttached(NetEntity& /*entity*/) {}
    virtual void EntityDetached(NetEntity& /*entity*/) {}
    virtual void ControlOfEntityGained(NetEntity& /*entity*/) {}
    virtual void ControlOfEntityLost(NetEntity& /*entity*/) {}

    // Default target of an event type's dispatcher.
    virtual void OnEvent(NetEvent& /*event*/) {}
};

}  // namespace Engine::Net
