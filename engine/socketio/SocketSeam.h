#pragma once
// The seam between the manager and its namespace sockets: the only calls each makes on the
// other beyond their public interfaces. The manager implements ISocketHost (privately: a
// socket is handed it when the manager makes it); a socket implements ISocketEndpoint,
// whose calls only the manager makes. Not for use outside engine/socketio.
#include <string>

#include "engine/socketio/Types.h"
#include "engine/socketio/protocol/SocketPacket.h"

namespace Engine::SocketIO {

// What a socket needs of the connection it rides on.
class ISocketHost {
public:
    enum class SendResult { Sent, NotOpen, TooLarge };

    // Sends on the session when it is open; TooLarge (nothing sent) above the server's maxPayload.
    virtual SendResult SendPacket(const SocketPacket& packet) = 0;
    // The socket of `nsp` is being destroyed.
    virtual void ForgetSocket(const std::string& nsp, const Socket* socket) = 0;
    // A socket stopped wanting the connection: it is closed when no socket wants it.
    virtual void CloseIfIdle() = 0;

protected:
    ~ISocketHost() = default;
};

// What the manager tells a socket about the connection.
class ISocketEndpoint {
public:
    // The session opened (handshake done).
    virtual void OnManagerOpen() = 0;
    // The open session ended.
    virtual void OnManagerClose(DisconnectReason reason, const std::string& detail) = 0;
    // An attempt to open failed.
    virtual void OnManagerError(const std::string& error) = 0;
    // A packet for this socket's namespace.
    virtual void OnPacket(SocketPacket&& packet) = 0;
    // Delivers failed acks and fires due ack time-outs.
    virtual void CheckTimers(double now) = 0;
    // When CheckTimers next has work: -infinity for now, +infinity for never.
    virtual double NextTimerDue() const = 0;

protected:
    ~ISocketEndpoint() = default;
};

}  // namespace Engine::SocketIO
