#pragma once
// Settings of one network layer.
#include <cstdint>

namespace Engine {
class IClock;
class NameResolver;
}

namespace Engine::Net {

// Shapes the client's link to the server (both directions), for tests and soaks.
// Off by default. Losses, duplicates and reordering are probabilities (0..1),
// latencies and jitter seconds.
struct LinkSimulation {
    bool enabled = false;
    float lossUp = 0.0f;      // client → server
    float lossDown = 0.0f;    // server → client
    float latencyUp = 0.0f;   // one way
    float latencyDown = 0.0f;
    float jitter = 0.0f;      // extra delay, uniform in 0..jitter
    float duplicate = 0.0f;   // a datagram is delivered twice (independent delays)
    float reorder = 0.0f;     // a datagram is held back by an extra 2×jitter (at least 20 ms)
    uint32_t seed = 1;
};

struct NetSettings {
    // Ticks per second for simulation, state sends and commands; equal to the engine's
    // fixed step when the layer is driven by the frame loop.
    int tickRate = 30;
    // Time source in seconds; null means the engine's real time. Every layer of one
    // process must use the same source (ENet's millisecond clock is process-wide and
    // is pinned to it before each use).
    const IClock* clock = nullptr;
    int maxConnections = 16;
    // A client that has not finished the handshake this long after its transport
    // connected is dropped (server), or gives up (client).
    float handshakeTimeout = 10.0f;
    // ENet's time-outs: a reliable packet unacknowledged for the maximum, or for the
    // minimum once it has been resent enough (the limit also caps the resend back-off
    // at limit × round-trip time), ends the connection. Milliseconds; limit 0 = ENet's
    // default (32).
    uint32_t peerTimeoutLimit = 0;
    // Longest wait before a reliable packet is sent again. ENet doubles the wait after
    // each loss without bound, so on a lossy link one unlucky packet (and every event
    // behind it) would stall for minutes and then time the connection out; a match
    // would rather resend a few small packets. 0 leaves ENet's back-off alone.
    uint32_t maxResendTimeoutMs = 1000;
    uint32_t peerTimeoutMinimumMs = 5000;
    uint32_t peerTimeoutMaximumMs = 15000;
    LinkSimulation simulation;
    // Counts what every outgoing packet is made of (TrafficProfile.h); costs a little per
    // written property, so it is for measurements only.
    bool profileTraffic = false;
    // Client: resolves the server's host name off the main thread (answers arrive in the
    // layer's Poll). Null: the layer makes one of its own on `clock`. Must outlive the
    // layer.
    NameResolver* resolver = nullptr;
    // Server: an event it sends to everyone (GlobalTarget::Everyone) is also dispatched to
    // its own listeners, for a server that plays in the same process (a host). A headless
    // server turns this off: its listeners then hear only what clients send it and what it
    // addresses to itself (OnlyServer, OnlySelf). Read at each send.
    bool serverHearsOwnBroadcasts = true;
};

}  // namespace Engine::Net
