#pragma once
// The UDP host of one layer (ENet underneath; no ENet type leaves Transport.cpp):
// creation as server or client, connecting to an address literal, sending on the
// three channels, servicing, and the optional link simulator. ENet's millisecond clock
// is process-wide; it is pinned to the layer's clock before every ENet call that reads
// it, so ENet's retransmissions and time-outs follow the same (possibly manual) time
// as everything else.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "engine/netcode/NetListener.h"
#include "engine/netcode/NetSettings.h"

namespace Engine::Net {

// One remote peer of the host, opaque outside the transport; valid from its Connected
// event until its Disconnected event or a disconnect this side asks for.
class TransportPeer;

struct TransportEvent {
    enum class Kind : uint8_t { Connected, Received, Disconnected };
    Kind kind = Kind::Received;
    TransportPeer* peer = nullptr;
    uint8_t channel = 0;
    std::span<const uint8_t> data;  // Received: valid during the handler only
    uint32_t code = 0;              // Disconnected: the code the peer gave (0: none, time-out)
};

class Transport {
public:
    Transport();
    ~Transport();
    Transport(const Transport&) = delete;
    Transport& operator=(const Transport&) = delete;

    bool StartServer(const std::string& bindAddress, uint16_t port, size_t maxPeers, const NetSettings& settings,
                     std::string& error);
    bool StartClient(const NetSettings& settings, std::string& error);
    bool Running() const;
    uint16_t LocalPort() const;
    // The host's UDP socket, for the idle wait between frames; -1 when not running.
    int WaitHandle() const;

    // `address` is an IPv4 literal (names are resolved before, off the main thread).
    TransportPeer* Connect(const std::string& address, uint16_t port, std::string& error);
    bool Send(TransportPeer* peer, uint8_t channel, std::span<const uint8_t> bytes);
    // Whatever is queued for the peer goes out first; no events for it follow.
    void DisconnectLater(TransportPeer* peer, uint32_t code);
    // At once: the peer is told, nothing queued is sent.
    void DisconnectNow(TransportPeer* peer, uint32_t code);
    void SetPeerData(TransportPeer* peer, void* data);
    void* PeerData(const TransportPeer* peer) const;
    float RoundTripSeconds(const TransportPeer* peer) const;
    Endpoint RemoteOf(const TransportPeer* peer) const;

    // Services the host until it has no more events (bounded), handing each to `handle`.
    void Service(double now, const std::function<void(const TransportEvent&)>& handle);
    void Flush(double now);
    void Stop();

    // Totals of UDP payload bytes and datagrams since the host started.
    uint64_t BytesSent() const;
    uint64_t BytesReceived() const;
    uint64_t DatagramsSent() const;
    uint64_t DatagramsReceived() const;
    // Largest UDP payload that arrived at this host's socket.
    size_t LargestDatagramReceived() const;
    // Link simulator counters (0 without one).
    uint64_t SimulatedDrops() const;
    size_t SimulatedLargestDatagram() const;

    static void PinClock(double now);

private:
    struct Host;
    std::unique_ptr<Host> _host;
};

}  // namespace Engine::Net
