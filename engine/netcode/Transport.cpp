#include "engine/netcode/Transport.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/netcode/WireProtocol.h"

namespace Engine::Net {
namespace {

int g_enetUsers = 0;

// ENet treats some times of 0 specially; start well clear of it.
constexpr double ClockBaseMs = 1000000.0;

// ENet's hosts carry no user pointer; the socket-level counters of each live host.
std::vector<std::pair<ENetHost*, size_t*>> g_largestReceived;

int ENET_CALLBACK MeasureDatagram(ENetHost* host, ENetEvent*) {
    for (auto& [h, largest] : g_largestReceived)
        if (h == host) *largest = std::max(*largest, host->receivedDataLength);
    return 0;  // ENet handles the datagram as usual
}

}  // namespace

Transport::Transport() {
    if (g_enetUsers++ == 0) enet_initialize();
    _initialised = true;
}

Transport::~Transport() {
    Stop();
    if (_initialised && --g_enetUsers == 0) enet_deinitialize();
}

void Transport::PinClock(double now) {
    enet_time_set(static_cast<enet_uint32>(std::fmod(ClockBaseMs + now * 1000.0, 4294967296.0)));
}

bool Transport::Create(const ENetAddress* address, size_t peers, const NetSettings& settings, std::string& error) {
    _host = enet_host_create(address, peers, Wire::ChannelCount, 0, 0);
    if (_host == nullptr) {
        error = address != nullptr ? "could not bind UDP port " + std::to_string(address->port)
                                   : "could not open a UDP socket";
        return false;
    }
    // ENet negotiates each peer's MTU down to this, so no datagram is larger. The peers
    // took the default when the host was made (a reset peer takes the host's again).
    _host->mtu = Wire::MaxDatagram;
    for (size_t i = 0; i < _host->peerCount; ++i) _host->peers[i].mtu = Wire::MaxDatagram;
    _host->maximumPacketSize = Wire::MaxPacket;
    _host->maximumWaitingData = 4 * Wire::MaxPacket;
    _settings = &settings;
    _resendCap = settings.maxResendTimeoutMs;
    _timeoutLimit = settings.peerTimeoutLimit;
    _timeoutMin = settings.peerTimeoutMinimumMs;
    _timeoutMax = settings.peerTimeoutMaximumMs;
    _bytesSent = _bytesReceived = _datagramsSent = _datagramsReceived = 0;
    _largestReceived = 0;
    _host->intercept = MeasureDatagram;
    g_largestReceived.emplace_back(_host, &_largestReceived);
    return true;
}

bool Transport::StartServer(const std::string& bindAddress, uint16_t port, size_t maxPeers, const NetSettings& settings,
                            std::string& error) {
    ENetAddress address{};
    address.port = port;
    if (bindAddress.empty() || bindAddress == "0.0.0.0") address.host = ENET_HOST_ANY;
    else if (enet_address_set_host_ip(&address, bindAddress.c_str()) < 0) {
        error = "invalid bind address " + bindAddress;
        return false;
    }
    return Create(&address, maxPeers, settings, error);
}

bool Transport::StartClient(const NetSettings& settings, std::string& error) {
    if (!settings.simulation.enabled) return Create(nullptr, 1, settings, error);
    _simulator = std::make_unique<LinkSimulator>(settings.simulation);
    if (!_simulator->Open(error)) {
        _simulator.reset();
        return false;
    }
    // The host only ever talks to the simulator's inner socket on loopback.
    ENetAddress loopback{};
    enet_address_set_host_ip(&loopback, "127.0.0.1");
    loopback.port = 0;
    if (!Create(&loopback, 1, settings, error)) {
        _simulator.reset();
        return false;
    }
    return true;
}

uint16_t Transport::LocalPort() const {
    if (_host == nullptr) return 0;
    ENetAddress address{};
    enet_socket_get_address(_host->socket, &address);
    return address.port;
}

ENetPeer* Transport::Connect(const Endpoint& endpoint, std::string& error) {
    if (_host == nullptr) {
        error = "not started";
        return nullptr;
    }
    ENetAddress address{};
    address.port = endpoint.port;
    if (enet_address_set_host(&address, endpoint.host.c_str()) < 0) {
        error = "Unable to resolve host: " + endpoint.host;
        return nullptr;
    }
    ENetAddress target = address;
    if (_simulator) {
        _simulator->SetServer(address);
        target = _simulator->InnerAddress();
    }
    ENetPeer* peer = enet_host_connect(_host, &target, Wire::ChannelCount, 0);
    if (peer == nullptr) {
        error = "no free peer slot";
        return nullptr;
    }
    enet_peer_timeout(peer, _timeoutLimit, _timeoutMin, _timeoutMax);
    return peer;
}

void Transport::ConfigurePeer(ENetPeer* peer) const {
    enet_peer_timeout(peer, _timeoutLimit, _timeoutMin, _timeoutMax);
    // The layer sends one state or input packet per tick and no more; ENet's throttle
    // would drop those packets on a link whose round trip varies, so it is held open.
    // Set on this side only, and only once connected: ENet's connect handshake compares
    // these (and enet_peer_throttle_configure would also tell the peer).
    peer->packetThrottle = ENET_PEER_PACKET_THROTTLE_SCALE;
    peer->packetThrottleLimit = ENET_PEER_PACKET_THROTTLE_SCALE;
    peer->packetThrottleAcceleration = ENET_PEER_PACKET_THROTTLE_SCALE;
    peer->packetThrottleDeceleration = 0;
}

bool Transport::Send(ENetPeer* peer, uint8_t channel, std::span<const uint8_t> bytes) {
    if (_host == nullptr || peer == nullptr || bytes.size() > Wire::MaxPacket) return false;
    enet_uint32 flags = channel == Wire::ReliableChannel ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED;
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), flags);
    if (packet == nullptr) return false;
    if (enet_peer_send(peer, channel, packet) < 0) {
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

void Transport::CapResendTimeouts() {
    if (_resendCap == 0) return;
    for (ENetPeer* peer = _host->peers; peer < &_host->peers[_host->peerCount]; ++peer) {
        if (peer->state != ENET_PEER_STATE_CONNECTED || enet_list_empty(&peer->sentReliableCommands)) continue;
        for (ENetListIterator it = enet_list_begin(&peer->sentReliableCommands);
             it != enet_list_end(&peer->sentReliableCommands); it = enet_list_next(it)) {
            auto* command = reinterpret_cast<ENetOutgoingCommand*>(it);
            if (command->roundTripTimeout > _resendCap) command->roundTripTimeout = _resendCap;
        }
        auto* front = reinterpret_cast<ENetOutgoingCommand*>(enet_list_front(&peer->sentReliableCommands));
        peer->nextTimeout = front->sentTime + front->roundTripTimeout;
    }
}

void Transport::CollectCounters() {
    _bytesSent += _host->totalSentData;
    _bytesReceived += _host->totalReceivedData;
    _datagramsSent += _host->totalSentPackets;
    _datagramsReceived += _host->totalReceivedPackets;
    _host->totalSentData = _host->totalReceivedData = 0;
    _host->totalSentPackets = _host->totalReceivedPackets = 0;
}

void Transport::Service(double now, const std::function<void(ENetEvent&)>& handle) {
    if (_host == nullptr) return;
    if (_simulator) _simulator->Pump(now);
    // A bounded number of events per poll, so a flood cannot stall the frame.
    for (int n = 0; n < 20000 && _host != nullptr; ++n) {
        PinClock(now);
        ENetEvent event{};
        int result = enet_host_service(_host, &event, 0);
        if (result <= 0) break;
        if (event.type == ENET_EVENT_TYPE_CONNECT) ConfigurePeer(event.peer);
        handle(event);
        if (event.type == ENET_EVENT_TYPE_RECEIVE && event.packet != nullptr) enet_packet_destroy(event.packet);
    }
    if (_host != nullptr) {
        CapResendTimeouts();
        CollectCounters();
    }
}

void Transport::Flush(double now) {
    if (_host == nullptr) return;
    PinClock(now);
    enet_host_flush(_host);
    CapResendTimeouts();
    CollectCounters();
    if (_simulator) _simulator->Pump(now);
}

void Transport::Stop() {
    if (_host != nullptr) {
        enet_host_flush(_host);
        CollectCounters();
        std::erase_if(g_largestReceived, [this](const auto& entry) { return entry.first == _host; });
        enet_host_destroy(_host);
        _host = nullptr;
    }
    _simulator.reset();
}

}  // namespace Engine::Net
