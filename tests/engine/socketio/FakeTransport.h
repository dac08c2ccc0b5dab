/*
 * Stands in for the network under a socket client. FakeTransport records what the client opens,
 * sends and closes in a FakeWire, and a test plays the server by queueing events on the same wire.
 * Queued events reach the client at its next Poll, so a test pushes frames, polls the manager and
 * then reads what was sent. FakeSetup ties a manager to one wire and to a clock that moves only
 * when told to.
 */
#pragma once
// A scripted transport for the client's state machine: tests play the server by pushing
// frames and read what the client sent.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/socketio/Manager.h"
#include "engine/socketio/Socket.h"
#include "engine/socketio/Transport.h"

namespace Engine::SocketIO::Testing {

// Shared between the test and the transport, so its records stay readable after the client has
// destroyed the transport.
struct FakeWire {
    std::vector<TransportOpenRequest> opens;
    std::vector<std::string> sent;  // text frames the client sent, in order
    std::vector<std::vector<uint8_t>> sentBinary;
    std::vector<TransportEvent> pending;
    // Id of the connection in use, or 0 when there is none; ids start at 1 because Open increments
    // next first.
    uint64_t current = 0;
    uint64_t next = 0;
    bool open = false;
    int closes = 0;
    size_t flushedSent = 0;  // how many of `sent` had been sent at the last Flush
    bool alive = true;

    // The server side of the current connection.
    void Accept() {
        // Sends are accepted from here on, even before the client has polled the Open event.
        open = true;
        pending.push_back({TransportEvent::Kind::Open, current, {}});
    }
    void Text(const std::string& frame) { pending.push_back({TransportEvent::Kind::Text, current, frame}); }
    void Binary(const std::vector<uint8_t>& bytes) {
        // The string is built from a byte range, so zero bytes in the payload are kept.
        pending.push_back({TransportEvent::Kind::Binary, current, std::string(bytes.begin(), bytes.end())});
    }
    void Handshake(int pingIntervalMs = 25000, int pingTimeoutMs = 20000, long maxPayload = 1000000,
                   const std::string& sid = "sid1") {
        Text("0{\"sid\":\"" + sid + "\",\"upgrades\":[],\"pingInterval\":" + std::to_string(pingIntervalMs) +
             ",\"pingTimeout\":" + std::to_string(pingTimeoutMs) + ",\"maxPayload\":" + std::to_string(maxPayload) + "}");
    }
    void AcceptWithHandshake(int pingIntervalMs = 25000, int pingTimeoutMs = 20000, long maxPayload = 1000000) {
        Accept();
        Handshake(pingIntervalMs, pingTimeoutMs, maxPayload);
    }
    void Fail(const std::string& why = "refused") {
        // The id stays set, so a Close by the client after this still counts in closes.
        pending.push_back({TransportEvent::Kind::Failed, current, why});
        open = false;
    }
    void CloseFromServer(const std::string& why = "closed (code 1000)") {
        pending.push_back({TransportEvent::Kind::Closed, current, why});
        open = false;
    }
    // Frames sent since `from` (an index into `sent`).
    std::vector<std::string> SentSince(size_t from) const {
        // An index past the end is clamped and gives an empty list.
        return std::vector<std::string>(sent.begin() + static_cast<long>(std::min(from, sent.size())), sent.end());
    }
    std::string LastSent() const { return sent.empty() ? std::string() : sent.back(); }
};

class FakeTransport final : public ITransport {
public:
    explicit FakeTransport(std::shared_ptr<FakeWire> wire) : _wire(std::move(wire)) {}
    ~FakeTransport() override { _wire->alive = false; }
    uint64_t Open(const TransportOpenRequest& request) override {
        _wire->opens.push_back(request);
        // A fresh id lets events queued for an earlier connection be told apart from this one's.
        _wire->current = ++_wire->next;
        _wire->open = false;
        return _wire->current;
    }
    bool SendText(const std::string& text) override {
        if (!_wire->open || _wire->current == 0) return false;
        _wire->sent.push_back(text);
        return true;
    }
    bool SendBinary(const std::vector<uint8_t>& bytes) override {
        if (!_wire->open || _wire->current == 0) return false;
        _wire->sentBinary.push_back(bytes);
        return true;
    }
    void Close() override {
        if (_wire->current != 0) ++_wire->closes;
        _wire->current = 0;
        _wire->open = false;
    }
    void Poll(std::vector<TransportEvent>& events) override {
        for (auto& e : _wire->pending) events.push_back(std::move(e));
        _wire->pending.clear();
    }
    void Flush() override { _wire->flushedSent = _wire->sent.size(); }
    void Wait(double) override {}

private:
    std::shared_ptr<FakeWire> _wire;
};

// A manager on a fake wire and a hand-stepped clock.
struct FakeSetup {
    std::shared_ptr<FakeWire> wire = std::make_shared<FakeWire>();
    Engine::ManualClock clock;
    double random = 0.5;
    ManagerOptions Options() {
        ManagerOptions o;
        o.pollFromFrameLoop = false;
        // The options point back into this setup for the clock and the random value, so the setup
        // must outlive the manager.
        o.clock = &clock;
        o.random = [this] { return random; };
        auto w = wire;
        o.transportFactory = [w] { return std::make_unique<FakeTransport>(w); };
        return o;
    }
    std::shared_ptr<Manager> MakeManager(ManagerOptions o) { return Manager::Create("http://127.0.0.1:9000", std::move(o)); }
    std::shared_ptr<Manager> MakeManager() { return MakeManager(Options()); }
    void Advance(const std::shared_ptr<Manager>& m, double seconds) {
        clock.Advance(seconds);
        m->Poll();
    }
};

}  // namespace Engine::SocketIO::Testing
