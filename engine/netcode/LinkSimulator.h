#pragma once
// A lossy, laggy link between a client's ENet host and the network, for tests and
// soaks. It relays datagrams through two sockets of its own:
//
//   client ENet host (127.0.0.1:a) ⇄ inner socket (127.0.0.1:b) ⇄ outer socket ⇄ server
//
// ENet connects to the inner socket as if it were the server; the relay forwards each
// datagram in both directions after the configured loss, latency, jitter, duplication
// and reordering, timed on the layer's clock. Pump() is called from the layer's poll
// and after each flush, so nothing runs on a thread.
#include <cstdint>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include <enet/enet.h>

#include "engine/netcode/NetSettings.h"

namespace Engine::Net {

class LinkSimulator {
public:
    explicit LinkSimulator(const LinkSimulation& settings);
    ~LinkSimulator();
    LinkSimulator(const LinkSimulator&) = delete;
    LinkSimulator& operator=(const LinkSimulator&) = delete;

    bool Open(std::string& error);
    void Close();
    // Where the client's ENet host should send (instead of the server).
    ENetAddress InnerAddress() const { return _innerAddress; }
    void SetServer(const ENetAddress& server) { _server = server; }
    void Pump(double now);

    uint64_t DroppedDatagrams() const { return _dropped; }
    size_t LargestDatagram() const { return _largest; }

private:
    struct Datagram {
        double release;
        uint64_t order;
        bool up;
        std::vector<uint8_t> bytes;
        bool operator>(const Datagram& other) const {
            return release != other.release ? release > other.release : order > other.order;
        }
    };

    void Schedule(double now, bool up, const uint8_t* data, size_t size);
    double Delay(bool up);
    bool Chance(float probability);

    LinkSimulation _settings;
    ENetSocket _inner = ENET_SOCKET_NULL;
    ENetSocket _outer = ENET_SOCKET_NULL;
    ENetAddress _innerAddress{};
    ENetAddress _server{};
    ENetAddress _client{};  // the ENet host, learnt from its first datagram
    bool _clientKnown = false;
    std::priority_queue<Datagram, std::vector<Datagram>, std::greater<Datagram>> _queue;
    std::mt19937 _random;
    uint64_t _order = 0;
    uint64_t _dropped = 0;
    size_t _largest = 0;
};

}  // namespace Engine::Net
