/*
 * Runs one ENet host, as server or client, and hides ENet's types behind opaque peer handles.
 * StartServer or StartClient creates the host; Service then receives, sends and hands events to a
 * callback, while Flush pushes queued packets out at once. Both pin ENet's clock to the caller's
 * time first, and afterwards cap the resend timeouts and move ENet's counters into 64-bit totals.
 * A client may have a LinkSimulator between its host and the real server, pumped by the same two
 * calls.
 */
#include "engine/netcode/Transport.h"

#include <enet/enet.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/netcode/LinkSimulator.h"
#include "engine/netcode/WireProtocol.h"

namespace Engine::Net {
namespace {

// Live Transports in the process: the first initialises ENet and the last shuts it down. It is a
// plain int without a lock, so Transports have to be made and destroyed without overlapping
// threads.
int g_enetUsers = 0;

// ENet treats some times of 0 specially; start well clear of it.
constexpr double ClockBaseMs = 1000000.0;

// ENet's hosts carry no user pointer; the socket-level counters of each live host.
std::vector<std::pair<ENetHost*, size_t*>> g_largestReceived;

// ENet calls this for each datagram before parsing it. The host pointer is the only way back to
// the owner's counter, hence the search.
int ENET_CALLBACK MeasureDatagram(ENetHost* host, ENetEvent*) {
    for (auto& [h, largest] : g_largestReceived)
        if (h == host) *largest = std::max(*largest, host->receivedDataLength);
    return 0;  // ENet handles the datagram as usual
}

// The handle is the ENetPeer's own address, so it must not be used after the host is destroyed.
ENetPeer* PeerOf(TransportPeer* peer) { return reinterpret_cast<ENetPeer*>(peer); }
const ENetPeer* PeerOf(const TransportPeer* peer) { return reinterpret_cast<const ENetPeer*>(peer); }
TransportPeer* Opaque(ENetPeer* peer) { return reinterpret_cast<TransportPeer*>(peer); }

}  // namespace

// g_largestReceived keeps the address of largestReceived while the ENet host lives, so this object
// must not move; Transport holds it by unique_ptr.
struct Transport::Host {
    ENetHost* host = nullptr;
    std::unique_ptr<LinkSimulator> simulator;
    uint64_t bytesSent = 0;
    uint64_t bytesReceived = 0;
    uint64_t datagramsSent = 0;
    uint64_t datagramsReceived = 0;
    size_t largestReceived = 0;
    // Milliseconds; 0 leaves ENet's own resend backoff alone.
    uint32_t resendCap = 0;
    uint32_t timeoutLimit = 0;
    uint32_t timeoutMin = 5000;
    uint32_t timeoutMax = 15000;

    bool Create(const ENetAddress* address, size_t peers, const NetSettings& settings, std::string& error);
    void ConfigurePeer(ENetPeer* peer) const;
    void CapResendTimeouts();
    void CollectCounters();
    void Destroy();
};

Transport::Transport() : _host(std::make_unique<Host>()) {
    if (g_enetUsers++ == 0) enet_initialize();
}

Transport::~Transport() {
    // The host needs ENet's sockets while it is torn down, so it goes before the library does.
    Stop();
    if (--g_enetUsers == 0) enet_deinitialize();
}

// Sets a process-wide clock in milliseconds: now = 2.5 gives 1002500. ENet's time is 32 bits wide,
// so fmod wraps it at 2^32, after about 49.7 days; casting a larger double would be undefined.
void Transport::PinClock(double now) {
    enet_time_set(static_cast<enet_uint32>(std::fmod(ClockBaseMs + now * 1000.0, 4294967296.0)));
}

bool Transport::Host::Create(const ENetAddress* address, size_t peers, const NetSettings& settings, std::string& error) {
    // The two zeros mean no bandwidth limit in either direction.
    host = enet_host_create(address, peers, Wire::ChannelCount, 0, 0);
    if (host == nullptr) {
        error = address != nullptr ? "could not bind UDP port " + std::to_string(address->port)
                                   : "could not open a UDP socket";
        return false;
    }
    // ENet negotiates each peer's MTU down to this, so no datagram is larger. The peers
    // took the default when the host was made (a reset peer takes the host's again).
    host->mtu = Wire::MaxDatagram;
    for (size_t i = 0; i < host->peerCount; ++i) host->peers[i].mtu = Wire::MaxDatagram;
    host->maximumPacketSize = Wire::MaxPacket;
    host->maximumWaitingData = 4 * Wire::MaxPacket;
    resendCap = settings.maxResendTimeoutMs;
    timeoutLimit = settings.peerTimeoutLimit;
    timeoutMin = settings.peerTimeoutMinimumMs;
    timeoutMax = settings.peerTimeoutMaximumMs;
    // Totals start again with each new host, but stay readable after Stop until then.
    bytesSent = bytesReceived = datagramsSent = datagramsReceived = 0;
    largestReceived = 0;
    host->intercept = MeasureDatagram;
    g_largestReceived.emplace_back(host, &largestReceived);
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
    return _host->Create(&address, maxPeers, settings, error);
}

bool Transport::StartClient(const NetSettings& settings, std::string& error) {
    if (!settings.simulation.enabled) return _host->Create(nullptr, 1, settings, error);
    // The simulator is opened before the host, and either failure removes it again, so a failed
    // start leaves neither behind.
    _host->simulator = std::make_unique<LinkSimulator>(settings.simulation);
    if (!_host->simulator->Open(error)) {
        _host->simulator.reset();
        return false;
    }
    // The host only ever talks to the simulator's inner socket on loopback.
    ENetAddress loopback{};
    enet_address_set_host_ip(&loopback, "127.0.0.1");
    loopback.port = 0;
    if (!_host->Create(&loopback, 1, settings, error)) {
        _host->simulator.reset();
        return false;
    }
    return true;
}

bool Transport::Running() const { return _host->host != nullptr; }

int Transport::WaitHandle() const { return _host->host == nullptr ? -1 : static_cast<int>(_host->host->socket); }

uint16_t Transport::LocalPort() const {
    if (_host->host == nullptr) return 0;
    ENetAddress address{};
    // Asks the socket rather than the settings, because a port bound as 0 is only known to the
    // system.
    enet_socket_get_address(_host->host->socket, &address);
    return address.port;
}

TransportPeer* Transport::Connect(const std::string& addressText, uint16_t port, std::string& error) {
    if (_host->host == nullptr) {
        error = "not started";
        return nullptr;
    }
    ENetAddress address{};
    address.port = port;
    // Literals only: enet_address_set_host would block on the name service.
    if (enet_address_set_host_ip(&address, addressText.c_str()) < 0) {
        error = "Unable to resolve host: " + addressText;
        return nullptr;
    }
    ENetAddress target = address;
    // ENet connects to the simulator's inner address while the simulator is told the real
    // server's.
    if (_host->simulator) {
        _host->simulator->SetServer(address);
        target = _host->simulator->InnerAddress();
    }
    // This only starts the handshake; success arrives later as a Connected event from Service. A
    // client host has one slot, so a second call fails while that slot is in use.
    ENetPeer* peer = enet_host_connect(_host->host, &target, Wire::ChannelCount, 0);
    if (peer == nullptr) {
        error = "no free peer slot";
        return nullptr;
    }
    // Set here as well as in ConfigurePeer so that the connection attempt itself runs under the
    // configured timeouts.
    enet_peer_timeout(peer, _host->timeoutLimit, _host->timeoutMin, _host->timeoutMax);
    return Opaque(peer);
}

void Transport::Host::ConfigurePeer(ENetPeer* peer) const {
    enet_peer_timeout(peer, timeoutLimit, timeoutMin, timeoutMax);
    // The layer sends one state or input packet per tick and no more; ENet's throttle
    // would drop those packets on a link whose round trip varies, so it is held open.
    // Set on this side only, and only once connected: ENet's connect handshake compares
    // these (and enet_peer_throttle_configure would also tell the peer).
    peer->packetThrottle = ENET_PEER_PACKET_THROTTLE_SCALE;
    peer->packetThrottleLimit = ENET_PEER_PACKET_THROTTLE_SCALE;
    peer->packetThrottleAcceleration = ENET_PEER_PACKET_THROTTLE_SCALE;
    peer->packetThrottleDeceleration = 0;
}

// Returns true once the packet is queued, not when it arrives; it leaves with the next Service or
// Flush. Packets off the reliable channel are unsequenced, so they may be lost or arrive out of
// order.
bool Transport::Send(TransportPeer* peer, uint8_t channel, std::span<const uint8_t> bytes) {
    if (_host->host == nullptr || peer == nullptr || bytes.size() > Wire::MaxPacket) return false;
    enet_uint32 flags = channel == Wire::ReliableChannel ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED;
    // ENet copies the bytes here, so the caller can reuse its buffer straight away.
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), flags);
    if (packet == nullptr) return false;
    if (enet_peer_send(PeerOf(peer), channel, packet) < 0) {
        // enet_peer_send takes ownership only when it succeeds, so a refused packet is still ours
        // to free.
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

// Packets already queued go out before the disconnect. The user pointer is cleared first, so
// events that still come for this peer find PeerData null.
void Transport::DisconnectLater(TransportPeer* peer, uint32_t code) {
    if (peer == nullptr) return;
    PeerOf(peer)->data = nullptr;
    enet_peer_disconnect_later(PeerOf(peer), code);
}

// Sends the notice once and resets the peer immediately, without waiting for queued packets. ENet
// raises no Disconnected event on this side, so the caller has to do its own cleanup.
void Transport::DisconnectNow(TransportPeer* peer, uint32_t code) {
    if (peer == nullptr) return;
    PeerOf(peer)->data = nullptr;
    enet_peer_disconnect_now(PeerOf(peer), code);
}

void Transport::SetPeerData(TransportPeer* peer, void* data) {
    if (peer != nullptr) PeerOf(peer)->data = data;
}

void* Transport::PeerData(const TransportPeer* peer) const { return peer != nullptr ? PeerOf(peer)->data : nullptr; }

float Transport::RoundTripSeconds(const TransportPeer* peer) const {
    // ENet's smoothed mean in milliseconds, so 85 becomes 0.085. Before any measurement it is
    // ENet's default, not zero.
    return peer != nullptr ? static_cast<float>(PeerOf(peer)->roundTripTime) / 1000.0f : 0.0f;
}

// With a simulator this is its inner loopback address, the only one ENet knows. The host stays "?"
// if the address cannot be converted.
Endpoint Transport::RemoteOf(const TransportPeer* peer) const {
    if (peer == nullptr) return {};
    char host[64] = "?";
    enet_address_get_host_ip(&PeerOf(peer)->address, host, sizeof(host));
    return Endpoint{host, PeerOf(peer)->address.port};
}

// ENet doubles a command's timeout at each resend. With a cap of 400 ms, a timeout grown from 300
// to 600 is cut back to 400. The cap has to be applied again after each service or flush, since
// those calls send and resend.
void Transport::Host::CapResendTimeouts() {
    if (resendCap == 0) return;
    for (ENetPeer* peer = host->peers; peer < &host->peers[host->peerCount]; ++peer) {
        if (peer->state != ENET_PEER_STATE_CONNECTED || enet_list_empty(&peer->sentReliableCommands)) continue;
        for (ENetListIterator it = enet_list_begin(&peer->sentReliableCommands);
             it != enet_list_end(&peer->sentReliableCommands); it = enet_list_next(it)) {
            // The list node is the first member of ENetOutgoingCommand, which is what makes this
            // cast valid.
            auto* command = reinterpret_cast<ENetOutgoingCommand*>(it);
            if (command->roundTripTimeout > resendCap) command->roundTripTimeout = resendCap;
        }
        auto* front = reinterpret_cast<ENetOutgoingCommand*>(enet_list_front(&peer->sentReliableCommands));
        // ENet looks for overdue commands only once nextTimeout has passed, so shortening the
        // commands alone would have no effect until the old time. Sent at 1000500 with a timeout
        // of 400, the front command is due at 1000900.
        peer->nextTimeout = front->sentTime + front->roundTripTimeout;
    }
}

void Transport::Host::CollectCounters() {
    bytesSent += host->totalSentData;
    bytesReceived += host->totalReceivedData;
    datagramsSent += host->totalSentPackets;
    datagramsReceived += host->totalReceivedPackets;
    // Zeroed so the next call adds only what is new, and so ENet's 32-bit totals do not wrap.
    host->totalSentData = host->totalReceivedData = 0;
    host->totalSentPackets = host->totalReceivedPackets = 0;
}

void Transport::Service(double now, const std::function<void(const TransportEvent&)>& handle) {
    if (_host->host == nullptr) return;
    // Pumped first so that datagrams now due can be read by ENet in this same call.
    if (_host->simulator) _host->simulator->Pump(now);
    // A bounded number of events per poll, so a flood cannot stall the frame.
    for (int n = 0; n < 20000 && _host->host != nullptr; ++n) {
        // Pinned again on each pass because ENet's clock runs on while `handle` works, and another
        // Transport may have set it. The loop also rechecks the host, since `handle` may call
        // Stop.
        PinClock(now);
        ENetEvent event{};
        int result = enet_host_service(_host->host, &event, 0);
        if (result <= 0) break;
        TransportEvent out;
        out.peer = Opaque(event.peer);
        out.channel = event.channelID;
        out.code = event.data;
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT:
                _host->ConfigurePeer(event.peer);
                out.kind = TransportEvent::Kind::Connected;
                break;
            case ENET_EVENT_TYPE_RECEIVE:
                out.kind = TransportEvent::Kind::Received;
                // The span points into ENet's packet, which is destroyed right after `handle`
                // returns; a receiver that needs the bytes longer must copy them.
                if (event.packet != nullptr) out.data = std::span<const uint8_t>(event.packet->data, event.packet->dataLength);
                break;
            case ENET_EVENT_TYPE_DISCONNECT: out.kind = TransportEvent::Kind::Disconnected; break;
            default: continue;
        }
        handle(out);
        if (event.type == ENET_EVENT_TYPE_RECEIVE && event.packet != nullptr) enet_packet_destroy(event.packet);
    }
    if (_host->host != nullptr) {
        _host->CapResendTimeouts();
        _host->CollectCounters();
    }
}

void Transport::Flush(double now) {
    if (_host->host == nullptr) return;
    PinClock(now);
    enet_host_flush(_host->host);
    _host->CapResendTimeouts();
    _host->CollectCounters();
    // Pumped last, so the datagrams ENet has just sent enter the simulator now instead of at the
    // next Service.
    if (_host->simulator) _host->simulator->Pump(now);
}

void Transport::Host::Destroy() {
    if (host != nullptr) {
        // Flushed first so that queued packets get a last chance to leave, then counted before the
        // host and its totals are gone.
        enet_host_flush(host);
        CollectCounters();
        // Removed before the host is freed, since a later host could be given the same address and
        // match a stale entry.
        std::erase_if(g_largestReceived, [this](const auto& entry) { return entry.first == host; });
        enet_host_destroy(host);
        host = nullptr;
    }
    simulator.reset();
}

// Does nothing harmful when already stopped, so the destructor can call it unconditionally.
void Transport::Stop() { _host->Destroy(); }

uint64_t Transport::BytesSent() const { return _host->bytesSent; }
uint64_t Transport::BytesReceived() const { return _host->bytesReceived; }
uint64_t Transport::DatagramsSent() const { return _host->datagramsSent; }
uint64_t Transport::DatagramsReceived() const { return _host->datagramsReceived; }
size_t Transport::LargestDatagramReceived() const { return _host->largestReceived; }
// Both simulator figures read 0 without a simulator, and so also after Stop, unlike the totals
// above.
uint64_t Transport::SimulatedDrops() const { return _host->simulator ? _host->simulator->DroppedDatagrams() : 0; }
size_t Transport::SimulatedLargestDatagram() const { return _host->simulator ? _host->simulator->LargestDatagram() : 0; }

}  // namespace Engine::Net
