/*
 * Relays datagrams between a local client and the server, losing, delaying and duplicating them at
 * random on the way. Pump drives it: it reads both sockets, passes each accepted datagram to
 * Schedule, which drops it or queues it with a release time, and then sends whatever is due. Pump
 * does nothing until Open has succeeded, and the server address has to be set for traffic to pass.
 */
#include "engine/netcode/LinkSimulator.h"

#include <algorithm>

#include "engine/netcode/WireProtocol.h"

namespace Engine::Net {
namespace {

ENetSocket OpenSocket(enet_uint32 host, ENetAddress& bound) {
    ENetSocket socket = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    if (socket == ENET_SOCKET_NULL) return socket;
    ENetAddress address{};
    address.host = host;
    // Port 0 lets the system pick a free port; reading the address back after the bind tells which
    // one it was.
    address.port = 0;
    if (enet_socket_bind(socket, &address) < 0 || enet_socket_get_address(socket, &bound) < 0) {
        enet_socket_destroy(socket);
        return ENET_SOCKET_NULL;
    }
    // Pump reads each socket until nothing is waiting, so a blocking socket would stall the poll
    // there.
    enet_socket_set_option(socket, ENET_SOCKOPT_NONBLOCK, 1);
    enet_socket_set_option(socket, ENET_SOCKOPT_RCVBUF, 1 << 20);
    enet_socket_set_option(socket, ENET_SOCKOPT_SNDBUF, 1 << 20);
    return socket;
}

}  // namespace

LinkSimulator::LinkSimulator(const LinkSimulation& settings) : _settings(settings), _random(settings.seed) {}

LinkSimulator::~LinkSimulator() { Close(); }

bool LinkSimulator::Open(std::string& error) {
    ENetAddress loopback{};
    enet_address_set_host_ip(&loopback, "127.0.0.1");
    ENetAddress outerBound{};
    _inner = OpenSocket(loopback.host, _innerAddress);
    _outer = OpenSocket(ENET_HOST_ANY, outerBound);
    if (_inner == ENET_SOCKET_NULL || _outer == ENET_SOCKET_NULL) {
        error = "could not open the link simulator's sockets";
        Close();
        return false;
    }
    return true;
}

void LinkSimulator::Close() {
    if (_inner != ENET_SOCKET_NULL) enet_socket_destroy(_inner);
    if (_outer != ENET_SOCKET_NULL) enet_socket_destroy(_outer);
    _inner = _outer = ENET_SOCKET_NULL;
    _queue = {};
    _clientKnown = false;
}

// A probability of zero draws no number, so an effect that is switched off does not shift the
// seed's random sequence.
bool LinkSimulator::Chance(float probability) {
    if (probability <= 0.0f) return false;
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(_random) < probability;
}

double LinkSimulator::Delay(bool up) {
    double delay = up ? _settings.latencyUp : _settings.latencyDown;
    if (_settings.jitter > 0.0f) delay += std::uniform_real_distribution<double>(0.0, _settings.jitter)(_random);
    // Held back long enough for later datagrams to overtake it: with a jitter of 0.05 the extra is
    // 0.1, with no jitter it is 0.02.
    if (Chance(_settings.reorder)) delay += std::max(0.02, 2.0 * _settings.jitter);
    return delay;
}

void LinkSimulator::Schedule(double now, bool up, const uint8_t* data, size_t size) {
    _largest = std::max(_largest, size);
    if (Chance(up ? _settings.lossUp : _settings.lossDown)) {
        ++_dropped;
        return;
    }
    int copies = Chance(_settings.duplicate) ? 2 : 1;
    // Each copy draws its own delay, so the two can arrive apart and with other datagrams between
    // them.
    for (int i = 0; i < copies; ++i)
        _queue.push(Datagram{now + Delay(up), _order++, up, std::vector<uint8_t>(data, data + size)});
}

void LinkSimulator::Pump(double now) {
    if (_inner == ENET_SOCKET_NULL) return;
    uint8_t buffer[Wire::MaxDatagram + 512];
    for (int direction = 0; direction < 2; ++direction) {
        bool up = direction == 0;
        ENetSocket socket = up ? _inner : _outer;
        for (int n = 0; n < 4096; ++n) {
            ENetBuffer data{buffer, sizeof(buffer)};
            ENetAddress from{};
            int received = enet_socket_receive(socket, &from, &data, 1);
            if (received <= 0) break;
            if (up) {
                // The first sender on the inner socket counts as the client until Close; datagrams
                // from other addresses are ignored.
                if (!_clientKnown) {
                    _client = from;
                    _clientKnown = true;
                }
                if (from.host != _client.host || from.port != _client.port) continue;
            } else if (from.host != _server.host || from.port != _server.port) {
                continue;  // only the server talks to this link
            }
            Schedule(now, up, buffer, static_cast<size_t>(received));
        }
    }
    // Sending comes after reading, so a datagram without delay leaves in the same call. The
    // reference d points into the queue, which is why the pop has to follow the send.
    while (!_queue.empty() && _queue.top().release <= now) {
        const Datagram& d = _queue.top();
        ENetBuffer data{const_cast<uint8_t*>(d.bytes.data()), d.bytes.size()};
        if (d.up) enet_socket_send(_outer, &_server, &data, 1);
        else if (_clientKnown) enet_socket_send(_inner, &_client, &data, 1);
        _queue.pop();
    }
}

}  // namespace Engine::Net
