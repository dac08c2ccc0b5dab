/*
 * Runs each link from transport connect through the handshake to sealed traffic and close, for
 * both roles. Poll drives it: resolver answers and transport events arrive there, Handle sorts
 * them by kind, and the receive methods either advance the handshake or pass the packet to
 * Deliver, which opens it and hands the plaintext to _handler. Outgoing data goes through
 * SendPlain, which seals it. Closing has two stages: Close ends the link and moves it to _closed,
 * and FinishClosed later reports and frees it, so code still holding a reference during Close is
 * not left with a dead object.
 */
#include "engine/netcode/LinkLayer.h"

#include <algorithm>

#include <sodium.h>

#include "engine/core/Log.h"
#include "engine/dns/IpLiteral.h"
#include "engine/netcode/Messages.h"

namespace Engine::Net {
namespace {

const std::string LogPrefix = "Netcode: ";

}  // namespace

LinkLayer::LinkLayer(LayerContext& context, IConnectionOwner& owner) : _context(context), _owner(owner) {
    _acceptedKeys.push_back(PreSharedKeyOf(""));
}

LinkLayer::~LinkLayer() {
    for (Key32& key : _acceptedKeys) sodium_memzero(key.data(), key.size());
}

// Replaces the whole list, so an empty vector leaves no key and every well-formed Hello is
// answered with UnknownSecret. Links already past the handshake keep their own cipher and copy of
// the matched key.
void LinkLayer::SetAcceptedSecrets(const std::vector<std::string>& secrets) {
    for (Key32& key : _acceptedKeys) sodium_memzero(key.data(), key.size());
    _acceptedKeys.clear();
    for (const std::string& secret : secrets) _acceptedKeys.push_back(PreSharedKeyOf(secret));
}

bool LinkLayer::StartServer(const std::string& bindAddress, uint16_t port, std::string& error) {
    // For example 16 connections give 24 peers, and a setting of 0 or less gives 9.
    size_t peers = static_cast<size_t>(std::max(1, _context.settings.maxConnections)) + 8;  // room for handshakes
    return _transport.StartServer(bindAddress, port, peers, _context.settings, error);
}

bool LinkLayer::StartClient(std::string& error) { return _transport.StartClient(_context.settings, error); }

// A resolver from the settings wins; otherwise one is made on first use, so a server or a client
// that only dials IPv4 literals never creates it.
NameResolver& LinkLayer::Resolver() {
    if (_context.settings.resolver != nullptr) return *_context.settings.resolver;
    if (!_ownResolver) {
        NameResolverSettings settings;
        settings.clock = _context.settings.clock;
        _ownResolver = std::make_unique<NameResolver>(settings);
    }
    return *_ownResolver;
}

// Returns a link owned by _links, or null when the transport cannot start, in which case the link
// is destroyed here and no handler callback follows. For a host name a non-null result only means
// that the lookup has begun.
Link* LinkLayer::Connect(const Endpoint& endpoint, std::string_view secret, std::string& error) {
    auto link = std::make_unique<Link>();
    link->connection = std::make_unique<Connection>(0, _owner, endpoint);
    link->connection->SetLinkHandle(link.get());
    link->handshake = std::make_unique<ClientHandshake>(secret, _schemaHash);
    // Starts before the lookup, so resolving the name uses up part of the handshake time-out.
    link->deadline = _context.Now() + _context.settings.handshakeTimeout;
    if (IsIpv4Literal(endpoint.host)) {
        if (!StartTransportConnect(*link, endpoint.host, error)) return nullptr;
    } else {
        // A host name: looked up off the main thread; the answer comes in a later Poll.
        link->phase = LinkPhase::Resolving;
        Link* raw = link.get();
        // The answer may come after the layer or the link is gone. The weak pointer covers the
        // layer; the link is first searched for by address in _links and only then dereferenced.
        // The lookup id catches a newer link that was allocated at the same address.
        std::weak_ptr<bool> alive = _alive;
        link->lookup = Resolver().Resolve(endpoint.host, [this, raw, alive](const DnsResult& result) {
            if (alive.expired()) return;
            auto it = std::find_if(_links.begin(), _links.end(), [raw](const auto& l) { return l.get() == raw; });
            if (it == _links.end() || raw->phase != LinkPhase::Resolving || raw->lookup != result.id) return;
            Resolved(*raw, result);
        });
    }
    _links.push_back(std::move(link));
    return _links.back().get();
}

bool LinkLayer::StartTransportConnect(Link& link, const std::string& address, std::string& error) {
    TransportPeer* peer = _transport.Connect(address, link.connection->Remote().port, error);
    if (peer == nullptr) return false;
    link.peer = peer;
    link.phase = LinkPhase::Handshake;
    // The peer carries a raw pointer to its link, which is how Handle finds the link for an event.
    _transport.SetPeerData(peer, &link);
    return true;
}

void LinkLayer::Resolved(Link& link, const DnsResult& result) {
    // Cleared first, so that Close does not try to cancel a lookup that has already finished.
    link.lookup = 0;
    const Endpoint& remote = link.connection->Remote();
    if (!result.Ok()) {
        DisconnectReason reason{ReasonCode::ConnectFailed, result.error};
        // Set before the callback, so it already holds if the handler closes the link itself; the
        // Close below then returns at once.
        link.reported = true;
        _handler->LinkUnresolved(link, reason);
        Close(link, reason, Wire::Message::End);
        return;
    }
    Log::Debug(LogPrefix + remote.host + " resolved to " + result.address);
    std::string error;
    if (!StartTransportConnect(link, result.address, error))
        Close(link, DisconnectReason{ReasonCode::ConnectFailed, error}, Wire::Message::End);
}

// Lookups come first, since an answer can start a connection or close a link. Closed links are
// finished after each transport event, once Handle has returned and no longer uses them, and again
// after the deadline check.
void LinkLayer::Poll(double now) {
    // The test avoids calling Resolver() when there is none, as that would create one.
    if (_ownResolver || _context.settings.resolver != nullptr) Resolver().Poll();
    FinishClosed();
    _transport.Service(now, [&](const TransportEvent& event) {
        Handle(event, now);
        FinishClosed();
    });
    CheckDeadlines(now);
    FinishClosed();
    for (auto& link : _links)
        if (link->phase == LinkPhase::Connected && link->peer != nullptr)
            link->connection->SetPing(_transport.RoundTripSeconds(link->peer));
}

void LinkLayer::Handle(const TransportEvent& event, double now) {
    Link* link = static_cast<Link*>(_transport.PeerData(event.peer));
    switch (event.kind) {
        case TransportEvent::Kind::Connected:
            if (_context.isServer) {
                auto created = std::make_unique<Link>();
                created->peer = event.peer;
                created->connection =
                    std::make_unique<Connection>(_nextConnectionId++, _owner, _transport.RemoteOf(event.peer));
                created->connection->SetLinkHandle(created.get());
                created->deadline = now + _context.settings.handshakeTimeout;
                // Taken before the move into _links; moving the unique_ptr does not move the Link,
                // so the pointer stays valid.
                _transport.SetPeerData(event.peer, created.get());
                _links.push_back(std::move(created));
            } else if (link != nullptr && link->phase == LinkPhase::Handshake) {
                // The Hello waits for the transport's Connected event. Any other phase means the
                // link was closed or has moved on, and nothing is sent.
                _transport.Send(link->peer, Wire::ReliableChannel, link->handshake->Hello());
            }
            break;
        case TransportEvent::Kind::Received:
            // A closed link may still have a peer that is flushing its queue, so late packets are
            // ignored here.
            if (link == nullptr || link->phase == LinkPhase::Closed) break;
            if (event.data.size() > Wire::MaxPacket) {
                _context.DropOversized("packet");
                break;
            }
            if (_context.isServer) ReceiveOnServer(*link, event.channel, event.data);
            else ReceiveOnClient(*link, event.channel, event.data);
            break;
        case TransportEvent::Kind::Disconnected: {
            if (link == nullptr) break;
            _transport.SetPeerData(event.peer, nullptr);
            // Keeps Close from sending a notice or asking for a disconnect on a peer that no
            // longer exists.
            link->peerGone = true;
            DisconnectReason reason;
            // A nonzero code in the range of ReasonCode is the reason the other side passed when
            // disconnecting. With 0 or a larger value the phase decides: a connected link timed
            // out, an unfinished one never got an answer.
            if (event.code != 0 && event.code <= static_cast<uint32_t>(ReasonCode::Closed))
                reason.code = static_cast<ReasonCode>(event.code);
            else if (link->phase == LinkPhase::Connected)
                reason.code = ReasonCode::Timeout;
            else
                reason = DisconnectReason{ReasonCode::ConnectFailed, "no answer from " + link->connection->Remote().ToString()};
            Close(*link, reason, Wire::Message::End);
            break;
        }
    }
}

void LinkLayer::Deliver(Link& link, uint8_t channel, std::span<const uint8_t> data) {
    // Open raises the cipher's running total when it finds a gap, so the difference is what this
    // packet revealed: 2 before and 5 after means 3 missing. The packet itself is still delivered.
    const uint64_t missingBefore = link.cipher.MissingReliable();
    switch (link.cipher.Open(channel, data, _opened)) {
        case OpenResult::Ok:
            if (const uint64_t missing = link.cipher.MissingReliable() - missingBefore; missing > 0) {
                _context.stats.missingReliablePackets += missing;
                Log::Error(LogPrefix + std::to_string(missing) + " reliable packet(s) from " +
                           link.connection->Remote().ToString() + " never arrived");
            }
            // The buffer is reused by the next packet: nothing polls inside a poll.
            _handler->LinkPacket(link, channel, _opened);
            return;
        case OpenResult::Forged:
            ++_context.stats.forgedPackets;
            Log::Debug(LogPrefix + "dropped a packet that failed authentication");
            return;
        case OpenResult::Replayed:
            ++_context.stats.replayedPackets;
            Log::Debug(LogPrefix + "dropped a replayed packet");
            return;
        case OpenResult::Malformed: _context.DropMalformed("sealed packet"); return;
    }
}

void LinkLayer::ReceiveOnServer(Link& link, uint8_t channel, std::span<const uint8_t> data) {
    // Once the Hello has been accepted, everything on the link must be sealed, whatever its
    // channel.
    if (link.phase != LinkPhase::Handshake) {
        Deliver(link, channel, data);
        return;
    }
    if (channel != Wire::ReliableChannel) {
        _context.DropMalformed("packet before the handshake");
        return;
    }
    const Connection& connection = *link.connection;
    ServerHandshakeResult result = AnswerHello(data, _schemaHash, _acceptedKeys);
    switch (result.outcome) {
        case HelloOutcome::Accepted:
            link.cipher = PacketCipher(result.keys);
            // A copy, so it stays right after SetAcceptedSecrets replaces the list.
            link.matchedKey = _acceptedKeys[result.secretIndex];
            link.phase = LinkPhase::AwaitingRequest;
            // Sent unsealed, since the client needs it to derive the keys. It goes out before
            // LinkSecured, so whatever the handler then sends on the reliable channel arrives
            // after it.
            _transport.Send(link.peer, Wire::ReliableChannel, result.welcome);
            _handler->LinkSecured(link);
            break;
        case HelloOutcome::SchemaMismatch:
            Log::Warning(LogPrefix + "refused " + connection.Remote().ToString() + ": schema mismatch");
            RefusePlain(link, DisconnectReason{ReasonCode::SchemaMismatch, "schema mismatch"});
            break;
        case HelloOutcome::VersionMismatch:
            RefusePlain(link, DisconnectReason{ReasonCode::VersionMismatch, "protocol version mismatch"});
            break;
        case HelloOutcome::UnknownSecret:
            Log::Warning(LogPrefix + "refused " + connection.Remote().ToString() + ": unknown match secret");
            RefusePlain(link, DisconnectReason{ReasonCode::UnknownSecret, "unknown match secret"});
            break;
        case HelloOutcome::Malformed:
            _context.DropMalformed("handshake");
            Close(link, DisconnectReason{ReasonCode::ProtocolError, "malformed handshake"}, Wire::Message::End);
            break;
    }
}

void LinkLayer::ReceiveOnClient(Link& link, uint8_t channel, std::span<const uint8_t> data) {
    if (channel != Wire::ReliableChannel) {
        if (channel != Wire::StateChannel || link.phase != LinkPhase::Connected) {
            // Unreliable state packets can overtake the reliable message that completes the
            // connection. With the keys in place such an early packet is dropped without counting
            // it as malformed; other cases are counted.
            if (!link.cipher.Ready() || channel != Wire::StateChannel) _context.DropMalformed("unexpected packet");
            return;
        }
        Deliver(link, channel, data);
        return;
    }
    if (data.empty()) {
        _context.DropMalformed("empty packet");
        return;
    }
    if (link.phase != LinkPhase::Handshake) {
        Deliver(link, channel, data);
        return;
    }
    auto frame = static_cast<Wire::Frame>(data[0]);
    if (frame == Wire::Frame::Welcome) {
        std::optional<SessionKeys> keys = link.handshake->ReadWelcome(data);
        if (!keys) {
            ++_context.stats.forgedPackets;
            Log::Debug(LogPrefix + "dropped a welcome that failed authentication");
            // The link stays in the handshake phase, so a valid Welcome can still complete it
            // before the deadline.
            return;
        }
        link.cipher = PacketCipher(*keys);
        // Its destructor wipes the ephemeral secret key and the pre-shared key. The phase change
        // below keeps later packets away from ReadWelcome, which would need the object.
        link.handshake.reset();
        link.phase = LinkPhase::AwaitingAccept;
        _handler->LinkSecured(link);
    } else if (frame == Wire::Frame::PlainRefuse) {
        // Skips the frame byte; the code and the message follow, in the order RefusePlain writes
        // them.
        BitReader in(data.subspan(1));
        DisconnectReason reason;
        if (!Messages::ReadReason(in, reason)) {
            _context.DropMalformed("refusal");
            return;
        }
        _handler->LinkRefused(link, reason);
    } else {
        _context.DropMalformed("handshake answer");
    }
}

// Completes the connection from the server's waiting phase or the client's. False means the keys
// are not agreed yet, or the link is already connected or closed.
bool LinkLayer::MarkConnected(Link& link) {
    if (link.phase != LinkPhase::AwaitingRequest && link.phase != LinkPhase::AwaitingAccept) return false;
    link.phase = LinkPhase::Connected;
    return true;
}

void LinkLayer::SendPlain(Link& link, uint8_t channel, std::span<const uint8_t> plain) {
    if (link.phase == LinkPhase::Closed || link.peerGone || !link.cipher.Ready()) return;
    if (!link.cipher.Seal(channel, plain, _sealed)) {
        // End makes Close skip the farewell notice, which would need sealing and lead straight
        // back here.
        Close(link, DisconnectReason{ReasonCode::ProtocolError, "packet counter exhausted"}, Wire::Message::End);
        return;
    }
    // Measured after sealing, because the limit applies to the bytes on the wire, counter and tag
    // included.
    if (_sealed.size() > Wire::MaxPacket) {
        Log::Error(LogPrefix + "a packet of " + std::to_string(_sealed.size()) + " bytes is too large to send");
        return;
    }
    if (_context.settings.profileTraffic && channel < Wire::ChannelCount) {
        _context.traffic.packets[channel].Add(plain.size() * 8);
        // Only the cost of sealing: a 100-byte state packet becomes 120 bytes with its 4-byte
        // counter and 16-byte tag, so 20 is added here and 800 bits above.
        _context.traffic.sealBytes[channel] += _sealed.size() - plain.size();
    }
    _transport.Send(link.peer, channel, _sealed);
}

void LinkLayer::RefusePlain(Link& link, const DisconnectReason& reason) {
    BitWriter out;
    out.WriteByte(static_cast<uint8_t>(Wire::Frame::PlainRefuse));
    out.WriteByte(static_cast<uint8_t>(reason.code));
    out.WriteString(reason.message);
    _transport.Send(link.peer, Wire::ReliableChannel, out.Span());
    Close(link, reason, Wire::Message::End);
}

// Does nothing on a link that is already closed. A notice other than End is sealed and sent while
// the cipher and the peer are still usable, so it must come before the disconnect and the phase
// change.
void LinkLayer::Close(Link& link, DisconnectReason reason, Wire::Message notice) {
    if (link.phase == LinkPhase::Closed) return;
    Connection& connection = *link.connection;
    if (notice != Wire::Message::End && link.cipher.Ready() && !link.peerGone) {
        BitWriter message;
        Messages::WriteReason(message, notice, reason);
        SendReliable(link, message);
    }
    if (link.lookup != 0) {
        Resolver().Cancel(link.lookup);
        link.lookup = 0;
    }
    if (!link.peerGone && link.peer != nullptr) {
        // Whatever is queued (a refusal, a notice) goes out before the disconnect.
        _transport.DisconnectLater(link.peer, static_cast<uint32_t>(reason.code));
    }
    // Saved before SetConnected(false) clears it, so that LinkClosed, which runs later, can still
    // tell a lost connection from a failed attempt.
    link.wasConnected = connection.IsConnected();
    // Called while the connection still reports its old state and the link is still in _links.
    _handler->LinkClosing(link);
    connection.SetConnected(false);
    connection.MarkDisconnectRequested();
    link.phase = LinkPhase::Closed;
    link.reason = std::move(reason);
    auto it = std::find_if(_links.begin(), _links.end(), [&](const auto& l) { return l.get() == &link; });
    if (it != _links.end()) {
        // Only ownership moves; the Link stays at its address, so the caller's reference holds
        // until FinishClosed frees it.
        _closed.push_back(std::move(*it));
        _links.erase(it);
    }
}

void LinkLayer::FinishClosed() {
    // A LinkClosed handler may close further links. Swapping the list out keeps the iteration
    // valid, and the loop repeats until no new ones appear; each batch is freed at the end of its
    // pass.
    while (!_closed.empty()) {
        std::vector<std::unique_ptr<Link>> batch;
        batch.swap(_closed);
        for (auto& link : batch) _handler->LinkClosed(*link);
    }
}

void LinkLayer::CheckDeadlines(double now) {
    // Collected first, because Close erases from _links. The pointers remain valid since closed
    // links wait in _closed. A link whose deadline equals now is not late yet.
    std::vector<Link*> late;
    for (auto& link : _links)
        if (link->phase != LinkPhase::Connected && link->phase != LinkPhase::Closed && now > link->deadline)
            late.push_back(link.get());
    for (Link* link : late) {
        Log::Debug(LogPrefix + "handshake with " + link->connection->Remote().ToString() + " timed out");
        Close(*link, DisconnectReason{ReasonCode::Timeout, "handshake timed out"}, Wire::Message::End);
    }
}

// Ends every link at once: remoteCode is what the other side receives, reason is what this side's
// handler sees. Setting peerGone stops Close from asking for a second disconnect, and FinishClosed
// delivers the LinkClosed calls before this returns.
void LinkLayer::DropAll(const DisconnectReason& reason, ReasonCode remoteCode) {
    std::vector<Link*> open;
    for (auto& link : _links) open.push_back(link.get());
    for (Link* link : open) {
        if (!link->peerGone && link->peer != nullptr) {
            _transport.DisconnectNow(link->peer, static_cast<uint32_t>(remoteCode));
            link->peerGone = true;
        }
        Close(*link, reason, Wire::Message::End);
    }
    FinishClosed();
}

}  // namespace Engine::Net
