#pragma once
// What the parts of one network layer share: the schema and token tables, the
// listeners, the entities, the settings, the role, the clock and the counters. The
// session classes work on this alone, without sockets, so tests and fuzzers can
// drive them directly.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/netcode/EntityRegistry.h"
#include "engine/netcode/ListenerSet.h"
#include "engine/netcode/NetSettings.h"
#include "engine/netcode/Schema.h"
#include "engine/netcode/TokenRegistry.h"
#include "engine/netcode/TrafficProfile.h"

namespace Engine::Net {

class Connection;

struct NetStats {
    uint64_t malformedPackets = 0;  // did not decode (truncated, out of range, unknown ids)
    uint64_t forgedPackets = 0;     // failed authentication
    uint64_t replayedPackets = 0;   // duplicate or replayed sealed packets
    uint64_t oversizedPackets = 0;
    uint64_t droppedEvents = 0;     // events a client may not send or may not address
    uint64_t droppedInputs = 0;     // inputs for an entity the sender does not control
    uint64_t bytesSent = 0;         // UDP payload bytes
    uint64_t bytesReceived = 0;
    uint64_t datagramsSent = 0;
    uint64_t datagramsReceived = 0;
    uint64_t simulatedDrops = 0;    // datagrams the link simulator dropped
    size_t largestDatagram = 0;     // largest datagram through the link simulator
    size_t largestDatagramReceived = 0;  // largest datagram that arrived at this layer's socket
    // Sealed packets of the reliable channel that never arrived (their counters were
    // skipped). The channel is reliable and ordered, so anything here is a lost message.
    uint64_t missingReliablePackets = 0;
};

// Where the sessions hand plaintext packets for sealing and sending.
class IPacketSink {
public:
    virtual ~IPacketSink() = default;
    virtual void SendPlain(Connection& connection, uint8_t channel, std::span<const uint8_t> plain) = 0;
};

class LayerContext {
public:
    std::shared_ptr<Schema> schema;
    TokenRegistry tokens;
    ListenerSet listeners;
    EntityRegistry entities;
    NetSettings settings;
    NetStats stats;
    TrafficProfile traffic;  // filled only with settings.profileTraffic
    IPacketSink* sink = nullptr;
    // Per template: runs on every side when an entity of the template is made, before
    // it is attached (attach behaviours here).
    std::map<uint16_t, std::function<void(NetEntity&)>> entitySetup;

    bool isServer = false;
    bool isClient = false;
    uint32_t frame = 0;  // server: simulation frame; client: its own tick count

    float FrameDelta() const { return 1.0f / static_cast<float>(settings.tickRate > 0 ? settings.tickRate : 30); }
    double Now() const;

    // Counts and logs (at debug level) a packet that is dropped.
    void DropMalformed(std::string_view what);
    void DropOversized(std::string_view what);
};

}  // namespace Engine::Net
