/*
 * Takes a client link from its connect request to its close. While a link awaits the request,
 * LinkPacket looks for one on the reliable channel only; Accept then checks the token and the
 * capacity, queues the answer, adds the connection to the session and runs the Connected
 * callbacks. From then on reliable packets and inputs are passed to the session. Disconnect starts
 * a close from this side, while LinkClosing takes the connection out of the session and LinkClosed
 * tells the listeners.
 */
#include "engine/netcode/ServerRole.h"

#include <algorithm>

#include <sodium.h>

#include "engine/core/Log.h"
#include "engine/netcode/Messages.h"

namespace Engine::Net {
namespace {

const std::string LogPrefix = "Netcode: ";

}  // namespace

void ServerRole::LinkPacket(Link& link, uint8_t channel, std::span<const uint8_t> plain) {
    Connection& connection = *link.connection;
    if (link.phase == LinkPhase::AwaitingRequest) {
        if (channel != Wire::ReliableChannel) return;  // inputs before the answer: nothing to apply them to
        BitReader in(plain);
        TokenPtr token;
        // The kind is tested first, so the token is parsed only for a connect request; a failure
        // of either step refuses the link.
        if (Messages::ReadKind(in) != Wire::Message::ConnectRequest || !Messages::ReadConnectRequest(in, token, _context.tokens)) {
            _context.DropMalformed("connect request");
            _links.Close(link, DisconnectReason{ReasonCode::ProtocolError, "malformed connect request"}, Wire::Message::Refuse);
            return;
        }
        Accept(link, std::move(token));
        return;
    }
    if (link.phase != LinkPhase::Connected) return;
    if (channel == Wire::ReliableChannel) {
        BitReader in(plain);
        DisconnectReason notice;
        // True means the client sent a readable disconnect notice, whose reason then closes the
        // link here.
        if (_session.HandleReliable(connection, in, notice)) _links.Close(link, notice, Wire::Message::End);
    } else if (channel == Wire::CommandChannel) {
        _session.HandleInput(connection, plain);
    } else {
        _context.DropMalformed("packet on the state channel from a client");
    }
}

void ServerRole::Accept(Link& link, TokenPtr token) {
    Connection& connection = *link.connection;
    if (auto* bearer = dynamic_cast<const IConnectSecret*>(token.get())) {
        std::string secret = bearer->ConnectSecret();
        Key32 key = PreSharedKeyOf(secret);
        // The copy of the secret and the key derived from it are both wiped before the result is
        // acted on, so the refusal path leaves neither in these buffers. sodium_memcmp takes the
        // same time wherever the bytes differ.
        sodium_memzero(secret.data(), secret.size());
        bool same = sodium_memcmp(key.data(), link.matchedKey.data(), key.size()) == 0;
        sodium_memzero(key.data(), key.size());
        if (!same) {
            _links.Close(link, DisconnectReason{ReasonCode::UnknownSecret, "the connect token does not carry the proven secret"},
                         Wire::Message::Refuse);
            return;
        }
    }
    // This link is not in the session yet: with a limit of 8, the ninth client finds 8 >= 8 and is
    // refused. A negative limit counts as 0 and refuses everyone.
    if (_session.Connections().size() >= static_cast<size_t>(std::max(0, _context.settings.maxConnections))) {
        _links.Close(link, DisconnectReason{ReasonCode::ServerFull, "server full"}, Wire::Message::Refuse);
        return;
    }
    connection.SetConnectToken(std::move(token));
    connection.SetConnected(true);
    _links.MarkConnected(link);
    Messages::AcceptInfo info;
    info.connectionId = connection.Id();
    info.tickRate = static_cast<uint8_t>(_context.settings.tickRate);
    info.serverFrame = _context.frame;
    info.serverTime = static_cast<float>(ServerTime());
    info.scene = _sceneName;
    Connection::Outgoing accept;
    Messages::WriteAccept(accept.bytes, info);
    // Queued before AddConnection, which appends a creation for each entity, so the client reads
    // the answer first.
    connection.Outbox().reliable.push_back(std::move(accept));
    _session.AddConnection(connection);  // every entity, after the answer
    Log::Info(LogPrefix + "connection " + std::to_string(connection.Id()) + " from " + connection.Remote().ToString() +
              " completed its handshake");
    _inConnectedCallback = true;
    _context.listeners.ForEach("connected", [&](INetListener& l) {
        // An earlier listener may have closed the connection; the remaining ones are then not told
        // of it.
        if (connection.IsConnected()) l.Connected(connection);
    });
    _inConnectedCallback = false;
    // Sends the answer and the creations now instead of at the next tick, unless a callback has
    // closed the link.
    if (link.phase == LinkPhase::Connected) _session.FlushReliable(connection);
}

void ServerRole::Disconnect(Connection& connection, DisconnectReason reason) {
    Link* link = LinkLayer::Of(connection);
    if (link == nullptr || link->phase == LinkPhase::Closed) return;
    if (_inConnectedCallback && link->phase == LinkPhase::Connected && !link->wasConnected) {
        // Refused from inside the connected callback: nothing of the accepted session
        // goes out; the client hears the refusal.
        connection.Outbox().reliable.clear();
        reason.code = ReasonCode::Refused;
        _links.Close(*link, std::move(reason), Wire::Message::Refuse);
        return;
    }
    // Messages queued before this call still go out ahead of the closing notice.
    if (link->phase == LinkPhase::Connected) _session.FlushReliable(connection);
    _links.Close(*link, std::move(reason), link->cipher.Ready() ? Wire::Message::Disconnect : Wire::Message::End);
}

void ServerRole::LinkClosing(Link& link) {
    if (link.wasConnected) _session.RemoveConnection(*link.connection);
}

void ServerRole::LinkClosed(Link& link) {
    if (!link.wasConnected) return;
    Connection& connection = *link.connection;
    const DisconnectReason& reason = link.reason;
    Log::Info(LogPrefix + "connection " + std::to_string(connection.Id()) + " closed: " + reason.ToString());
    _context.listeners.ForEach("disconnected", [&](INetListener& l) { l.Disconnected(connection, reason); });
}

}  // namespace Engine::Net
