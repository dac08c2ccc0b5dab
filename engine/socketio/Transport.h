#pragma once
// The WebSocket transport under the socket.io client, behind an interface so the client's
// state machine can be tested against a scripted fake.
//
// A transport carries one connection at a time. Nothing happens behind the caller's back:
// I/O progresses only inside Poll() and Wait(), and Poll() hands over what happened as a
// list of events, so no callback of the client ever runs inside the I/O library.
// (This header stays C++17 so the websocketpp implementation can be built as C++17.)
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Engine::SocketIO {

struct TransportOpenRequest {
    std::string url;  // ws:// or wss://
    std::vector<std::pair<std::string, std::string>> headers;
    // Extra trust anchors (PEM file) on top of the system's; certificate and host-name
    // verification are always on for wss.
    std::string caFile;
    // The opening handshake (TCP, TLS, HTTP upgrade) gives up after this long (0: never).
    double openTimeoutSeconds = 20.0;
    // Incoming frames larger than this close the connection.
    size_t maxMessageBytes = 64u * 1024u * 1024u;
};

struct TransportEvent {
    enum class Kind { Open, Text, Binary, Closed, Failed };
    Kind kind = Kind::Closed;
    uint64_t connection = 0;  // the id Open() returned
    std::string data;         // Text/Binary payload; Closed/Failed: a description
};

class ITransport {
public:
    virtual ~ITransport() = default;
    // Starts a new connection, abandoning any previous one (whose events are no longer
    // reported). Failures are reported later as a Failed event, never thrown.
    virtual uint64_t Open(const TransportOpenRequest& request) = 0;
    // Queues a frame on the current connection; false when it is not open.
    virtual bool SendText(const std::string& text) = 0;
    virtual bool SendBinary(const std::vector<uint8_t>& bytes) = 0;
    // Starts a clean close of the current connection; no further events are reported for it.
    virtual void Close() = 0;
    // Runs ready I/O without blocking and appends what happened to `events`.
    virtual void Poll(std::vector<TransportEvent>& events) = 0;
    // Starts the writes of the frames queued since the last Poll, without blocking, so they
    // leave now rather than at the next Poll (what happens meanwhile is handed over by the
    // next Poll). The client calls it after it has delivered a Poll's events.
    virtual void Flush() {}
    // Blocks until I/O is ready or `maxSeconds` passed (tools and benchmarks; the game
    // never blocks). The I/O that became ready is handed over by the next Poll().
    virtual void Wait(double maxSeconds) = 0;
    // The descriptor that becomes readable when the current connection has input, for the
    // idle wait between frames (IdleWait.h); -1 when there is none (no connection yet, or a
    // transport without one).
    virtual int WaitHandle() const { return -1; }
    // True while the handle's connect is under way: its completion shows as writability.
    virtual bool WaitForWritable() const { return false; }
};

using TransportFactory = std::function<std::unique_ptr<ITransport>()>;

}  // namespace Engine::SocketIO
