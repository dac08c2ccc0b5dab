#pragma once
// The ENet host of one layer: creation as server or client, connecting, sending on the
// three channels, servicing, and the optional link simulator. ENet's millisecond clock
// is process-wide; it is pinned to the layer's clock before every ENet call that reads
// it, so ENet's retransmissions and time-outs follow the same (possibly manual) time
// as everything else.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include <enet/enet.h>

#include "engine/netcode/LinkSimulator.h"
#include "engine/netcode/NetListener.h"
#include "engine/netcode/NetSettings.h"

namespace Engine::Net {

class Transport {
public:
    Transport();
    ~Transport();
    Transport(const Transport&) = delete;
    Transport& operator=(const Transport&) = delete;

    bool StartServer(const std::string& bindAddress, uint16_t port, size_t maxPeers, const NetSettings& settings,
                     std::string& error);
    bool StartClient(const NetSettings& settings, std::string& error);
    bool Running() const { return _host != nullptr; }
    uint16_t LocalPort() const;

    ENetPeer* Connect(const Endpoint& endpoint, std::string& error);
    bool Send(ENetPeer* peer, uint8_t channel, std::span<const uint8_t> bytes);
    // Services ENet until it has no more events (bounded), handing each to `handle`.
    void Service(double now, const std::function<void(ENetEvent&)>& handle);
    void Flush(double now);
    void Stop();

    // Totals of UDP payload bytes and datagrams since the host started.
    uint64_t BytesSent() const { return _bytesSent; }
    uint64_t BytesReceived() const { return _bytesReceived; }
    uint64_t DatagramsSent() const { return _datagramsSent; }
    uint64_t DatagramsReceived() const { return _datagramsReceived; }
    // Largest UDP payload that arrived at this host's socket.
    size_t LargestDatagramReceived() const { return _largestReceived; }
    const LinkSimulator* Simulator() const { return _simulator.get(); }

    static void PinClock(double now);

private:
    bool Create(const ENetAddress* address, size_t peers, const NetSettings& settings, std::string& error);
    void CollectCounters();

    ENetHost* _host = nullptr;
    std::unique_ptr<LinkSimulator> _simulator;
    const NetSettings* _settings = nullptr;
    uint64_t _bytesSent = 0;
    uint64_t _bytesReceived = 0;
    uint64_t _datagramsSent = 0;
    uint64_t _datagramsReceived = 0;
    size_t _largestReceived = 0;
    void ConfigurePeer(ENetPeer* peer) const;
    void CapResendTimeouts();

    uint32_t _resendCap = 0;
    uint32_t _timeoutLimit = 0;
    uint32_t _timeoutMin = 5000;
    uint32_t _timeoutMax = 15000;
    bool _initialised = false;
};

}  // namespace Engine::Net
