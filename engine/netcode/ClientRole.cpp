/*
 * Drives the client's single link from connect to close and turns its events into listener calls.
 * Connect opens the link and hands its connection to the session; once the link is secured the
 * connect request goes out, and incoming packets are passed to the session by channel. The session
 * answers through OnAccepted, OnRefused or OnDisconnectNotice, which mark the link connected or
 * close it. _link is the shared state: it is set when a connect starts and cleared in LinkClosing,
 * after which Connect may be called again.
 */
#include "engine/netcode/ClientRole.h"

#include <stdexcept>

#include <sodium.h>

#include "engine/core/Log.h"
#include "engine/netcode/Messages.h"

namespace Engine::Net {
namespace {

const std::string LogPrefix = "Netcode: ";

}  // namespace

void ClientRole::Connect(const Endpoint& endpoint, TokenPtr connectToken) {
    if (_link != nullptr) throw std::logic_error("Netcode: the client is already connecting or connected");
    // Class id 0 means the token's class is not registered. It is caught here, before any link
    // exists, rather than when LinkSecured writes the token.
    if (connectToken != nullptr && _context.tokens.ClassIdOf(*connectToken) == 0)
        throw std::logic_error("Netcode: the connect token's class is not registered");
    _links.SetSchemaHash(_context.schema->Hash(_context.tokens));
    _endpoint = endpoint;
    _connectToken = connectToken;
    Log::Info(LogPrefix + "connecting to " + endpoint.ToString());
    std::string secret;
    if (auto* bearer = dynamic_cast<const IConnectSecret*>(connectToken.get())) secret = bearer->ConnectSecret();
    std::string error;
    Link* link = _links.Connect(endpoint, secret, error);
    // sodium_memzero is used because the compiler may drop an ordinary clear of a string that is
    // about to be destroyed.
    sodium_memzero(secret.data(), secret.size());
    // Misuse throws, but a connect that cannot start is reported to the listeners and leaves _link
    // null, so the caller may try again.
    if (link == nullptr) {
        DisconnectReason reason{ReasonCode::ConnectFailed, error};
        Log::Warning(LogPrefix + "connect to " + endpoint.ToString() + " failed: " + error);
        _context.listeners.ForEach("connect failed", [&](INetListener& l) { l.ConnectFailed(endpoint, reason); });
        return;
    }
    _link = link;
    _session.SetServer(link->connection.get());
}

std::vector<Connection*> ClientRole::Connections() const {
    std::vector<Connection*> all;
    if (IsConnected()) all.push_back(_link->connection.get());
    return all;
}

void ClientRole::LinkSecured(Link& link) {
    BitWriter request(WriteContext{WritePurpose::ConnectToken, nullptr});
    Messages::WriteConnectRequest(request, _connectToken.get(), _context.tokens);
    _links.SendReliable(link, request);
}

void ClientRole::LinkPacket(Link&, uint8_t channel, std::span<const uint8_t> plain) {
    if (channel == Wire::ReliableChannel) {
        BitReader in(plain);
        _session.HandleReliable(in);
    } else {
        // Every channel other than the reliable one is handled as a tick packet.
        _session.HandleTick(plain);
    }
}

void ClientRole::LinkRefused(Link&, const DisconnectReason& reason) { OnRefused(reason); }

void ClientRole::LinkUnresolved(Link&, const DisconnectReason& reason) {
    // The layer could not start its connection: reported as a failed start, with the
    // resolver's message.
    Log::Warning(LogPrefix + "connect to " + _endpoint.ToString() + " failed: " + reason.message);
    _context.listeners.ForEach("start failed", [&](INetListener& l) { l.StartFailed(reason); });
}

void ClientRole::OnAccepted(const Messages::AcceptInfo& info) {
    Link* link = _link;
    // Stops when the link is gone or the link layer declines to mark it connected, so listeners
    // hear nothing in that case.
    if (link == nullptr || !_links.MarkConnected(*link)) return;
    Connection& connection = *link->connection;
    connection.SetId(info.connectionId);
    connection.SetConnected(true);
    if (info.tickRate != _context.settings.tickRate) {
        Log::Warning(LogPrefix + "the server ticks at " + std::to_string(info.tickRate) + " Hz; following it");
        // This writes the shared settings, so the server's rate stays in force for other users of
        // the context.
        _context.settings.tickRate = info.tickRate;
    }
    _sceneName = info.scene;
    Log::Info(LogPrefix + "connected to " + connection.Remote().ToString() + " as connection " +
              std::to_string(info.connectionId));
    _context.listeners.ForEach("connected", [&](INetListener& l) { l.Connected(connection); });
    // A Connected handler may have closed the link, so the phase is tested again before the scene
    // is requested.
    if (link->phase == LinkPhase::Connected)
        _context.listeners.ForEach("scene load", [&](INetListener& l) { l.SceneLoadRequested(_sceneName); });
}

void ClientRole::OnRefused(const DisconnectReason& reason) {
    Link* link = _link;
    if (link == nullptr) return;
    // Set before Close, so that LinkClosed does not report the same attempt again as a failed
    // connect.
    link->reported = true;
    Log::Warning(LogPrefix + "connection to " + _endpoint.ToString() + " refused: " + reason.ToString());
    Endpoint endpoint = _endpoint;
    _context.listeners.ForEach("connect refused", [&](INetListener& l) { l.ConnectRefused(endpoint, reason); });
    _links.Close(*link, reason, Wire::Message::End);
}

void ClientRole::OnDisconnectNotice(const DisconnectReason& reason) {
    if (_link != nullptr) _links.Close(*_link, reason, Wire::Message::End);
}

void ClientRole::Disconnect(Connection& connection, DisconnectReason reason) {
    Link* link = LinkLayer::Of(connection);
    if (link == nullptr || link->phase == LinkPhase::Closed) return;
    // Queued reliable messages are sent first, since they could not follow once the link is
    // closed.
    _session.FlushReliable();
    // The caller's code is replaced with Closed; the rest of the reason is kept.
    reason.code = ReasonCode::Closed;
    _links.Close(*link, std::move(reason), link->cipher.Ready() ? Wire::Message::Disconnect : Wire::Message::End);
}

void ClientRole::LinkClosing(Link& link) {
    // A link other than the current one must not clear the state of the current one.
    if (&link != _link) return;
    _link = nullptr;
    _session.SetServer(nullptr);
}

void ClientRole::LinkClosed(Link& link) {
    const DisconnectReason& reason = link.reason;
    if (link.wasConnected) {
        Connection& connection = *link.connection;
        Log::Info(LogPrefix + "connection " + std::to_string(connection.Id()) + " closed: " + reason.ToString());
        // Entities are detached first, so Disconnected listeners find the entity table already
        // empty.
        _session.DetachAll();
        _context.listeners.ForEach("disconnected", [&](INetListener& l) { l.Disconnected(connection, reason); });
    } else if (!link.reported) {
        Log::Warning(LogPrefix + "connect to " + _endpoint.ToString() + " failed: " + reason.ToString());
        // Once _link is null a listener may call Connect, which overwrites _endpoint. The copy
        // keeps later listeners on the address that failed.
        Endpoint endpoint = _endpoint;
        _context.listeners.ForEach("connect failed", [&](INetListener& l) { l.ConnectFailed(endpoint, reason); });
    }
}

}  // namespace Engine::Net
