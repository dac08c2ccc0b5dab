#include "engine/netcode/NetworkLayer.h"

#include <algorithm>
#include <stdexcept>

#include <sodium.h>

#include "engine/core/Log.h"

namespace Engine::Net {

struct NetworkLayer::Link {
    enum class Phase { Handshake, AwaitingRequest, AwaitingAccept, Connected, Closed };
    ENetPeer* peer = nullptr;
    std::unique_ptr<Connection> connection;
    Phase phase = Phase::Handshake;
    std::unique_ptr<ClientHandshake> handshake;  // client
    PacketCipher cipher;
    Key32 matchedKey{};                          // server: the psk the client proved
    double deadline = 0.0;
    DisconnectReason reason;
    bool wasConnected = false;
    bool reported = false;  // client: refusal already reported
    bool peerGone = false;
};

namespace {

std::string LogPrefix() { return "Netcode: "; }

}  // namespace

NetworkLayer::NetworkLayer(std::shared_ptr<Schema> schema, NetSettings settings)
    : _events(_context), _server(_context, _events), _client(_context, _events, *this) {
    if (schema == nullptr) throw std::invalid_argument("Netcode: the layer needs a schema");
    if (sodium_init() < 0) throw std::runtime_error("Netcode: libsodium failed to initialise");
    if (settings.tickRate <= 0 || settings.tickRate > 255) throw std::invalid_argument("Netcode: tick rate must be 1..255");
    _context.schema = std::move(schema);
    _context.settings = settings;
    _context.sink = this;
    _acceptedKeys.push_back(PreSharedKeyOf(""));
}

NetworkLayer::~NetworkLayer() {
    // Listeners and behaviours may already be gone; the last shutdown runs without
    // callbacks.
    _context.listeners = ListenerSet{};
    if (IsServer()) _server.DetachAll(false);
    else _client.DetachAll(false);
    if (IsRunning()) TearDown(DisconnectReason{ReasonCode::Closed, "layer destroyed"}, ReasonCode::Shutdown);
}

void NetworkLayer::SetEntitySetup(uint16_t templateId, std::function<void(NetEntity&)> setup) {
    _context.entitySetup[templateId] = std::move(setup);
}

void NetworkLayer::SetAcceptedSecrets(const std::vector<std::string>& secrets) {
    for (Key32& key : _acceptedKeys) sodium_memzero(key.data(), key.size());
    _acceptedKeys.clear();
    for (const std::string& secret : secrets) _acceptedKeys.push_back(PreSharedKeyOf(secret));
}

bool NetworkLayer::BeginStart(bool server) {
    if (IsRunning()) throw std::logic_error("Netcode: the layer is already running");
    _context.isServer = server;
    _context.isClient = !server;
    _context.frame = 0;
    _context.stats = NetStats{};
    _lastPoll = -1.0;
    _context.listeners.ForEach("start begin", [&](INetListener& l) { l.StartBegin(*this); });
    _schemaHash = _context.schema->Hash(_context.tokens);
    return true;
}

bool NetworkLayer::StartServer(uint16_t port, std::string sceneName, std::string bindAddress) {
    BeginStart(true);
    std::string error;
    size_t peers = static_cast<size_t>(std::max(1, _context.settings.maxConnections)) + 8;  // room for handshakes
    if (!_transport.StartServer(bindAddress, port, peers, _context.settings, error)) {
        _context.isServer = false;
        DisconnectReason reason{ReasonCode::BindFailed, error};
        Log::Error(LogPrefix() + "server start failed: " + error);
        _context.listeners.ForEach("start failed", [&](INetListener& l) { l.StartFailed(reason); });
        return false;
    }
    _sceneName = std::move(sceneName);
    _hostStart = _context.Now();
    Log::Info(LogPrefix() + "server started on port " + std::to_string(_transport.LocalPort()) + " with scene " +
              _sceneName);
    _context.listeners.ForEach("start done", [&](INetListener& l) { l.StartDone(); });
    return true;
}

bool NetworkLayer::StartClient() {
    BeginStart(false);
    std::string error;
    if (!_transport.StartClient(_context.settings, error)) {
        _context.isClient = false;
        DisconnectReason reason{ReasonCode::BindFailed, error};
        Log::Error(LogPrefix() + "client start failed: " + error);
        _context.listeners.ForEach("start failed", [&](INetListener& l) { l.StartFailed(reason); });
        return false;
    }
    Log::Info(LogPrefix() + "client started on port " + std::to_string(_transport.LocalPort()));
    _context.listeners.ForEach("start done", [&](INetListener& l) { l.StartDone(); });
    return true;
}

void NetworkLayer::Connect(const Endpoint& endpoint, TokenPtr connectToken) {
    if (!IsRunning() || !IsClient()) throw std::logic_error("Netcode: Connect needs a started client");
    if (_clientLink != nullptr) throw std::logic_error("Netcode: the client is already connecting or connected");
    if (connectToken != nullptr && _context.tokens.ClassIdOf(*connectToken) == 0)
        throw std::logic_error("Netcode: the connect token's class is not registered");
    _schemaHash = _context.schema->Hash(_context.tokens);
    _endpoint = endpoint;
    _connectToken = connectToken;
    Log::Info(LogPrefix() + "connecting to " + endpoint.ToString());
    std::string error;
    ENetPeer* peer = _transport.Connect(endpoint, error);
    if (peer == nullptr) {
        DisconnectReason reason{ReasonCode::ConnectFailed, error};
        Log::Warning(LogPrefix() + "connect to " + endpoint.ToString() + " failed: " + error);
        _context.listeners.ForEach("connect failed", [&](INetListener& l) { l.ConnectFailed(endpoint, reason); });
        return;
    }
    auto link = std::make_unique<Link>();
    link->peer = peer;
    link->connection = std::make_unique<Connection>(0, static_cast<IConnectionOwner&>(*this), endpoint);
    link->connection->SetLinkHandle(link.get());
    std::string secret;
    if (auto* bearer = dynamic_cast<const IConnectSecret*>(connectToken.get())) secret = bearer->ConnectSecret();
    link->handshake = std::make_unique<ClientHandshake>(secret, _schemaHash);
    sodium_memzero(secret.data(), secret.size());
    link->deadline = _context.Now() + _context.settings.handshakeTimeout;
    peer->data = link.get();
    _clientLink = link.get();
    _client.SetServer(link->connection.get());
    _links.push_back(std::move(link));
}

NetworkLayer::Link* NetworkLayer::LinkOf(const Connection& connection) const {
    return static_cast<Link*>(connection.LinkHandle());
}

bool NetworkLayer::IsConnected() const {
    return _clientLink != nullptr && _clientLink->phase == Link::Phase::Connected;
}

std::vector<Connection*> NetworkLayer::Connections() const {
    if (_context.isServer) return _server.Connections();
    std::vector<Connection*> all;
    if (IsConnected()) all.push_back(_clientLink->connection.get());
    return all;
}

Connection* NetworkLayer::FindConnection(ConnectionId id) const {
    for (Connection* c : Connections())
        if (c->Id() == id) return c;
    return nullptr;
}

Connection* NetworkLayer::ServerConnection() const { return IsConnected() ? _clientLink->connection.get() : nullptr; }

double NetworkLayer::ServerTime() const {
    if (_context.isServer && IsRunning()) return _context.Now() - _hostStart;
    if (_context.isClient) return _client.ServerTime(_context.Now());
    return 0.0;
}

uint32_t NetworkLayer::ServerFrame() const { return _context.isServer ? _context.frame : _client.ServerFrame(); }

NetStats NetworkLayer::Stats() const {
    NetStats stats = _context.stats;
    stats.bytesSent = _transport.BytesSent();
    stats.bytesReceived = _transport.BytesReceived();
    stats.datagramsSent = _transport.DatagramsSent();
    stats.datagramsReceived = _transport.DatagramsReceived();
    stats.largestDatagramReceived = _transport.LargestDatagramReceived();
    if (const auto* simulator = _transport.Simulator()) {
        stats.simulatedDrops = simulator->DroppedDatagrams();
        stats.largestDatagram = simulator->LargestDatagram();
    }
    return stats;
}

// ------------------------------------------------------------------ entities, events

NetEntity& NetworkLayer::Instantiate(uint16_t templateId, TokenPtr attachToken,
                                     const std::function<void(NetEntity&)>& setup) {
    if (!IsRunning() || !IsServer()) throw std::logic_error("Netcode: only a running server creates entities");
    return _server.Instantiate(templateId, std::move(attachToken), setup);
}

void NetworkLayer::Destroy(NetEntity& entity) {
    if (!IsServer()) throw std::logic_error("Netcode: only the server destroys entities");
    _server.Destroy(entity);
}

EventPtr NetworkLayer::CreateEvent(uint16_t typeId, GlobalTarget target, const Connection* connection,
                                   Reliability reliability) {
    return _events.Create(typeId, target, connection, reliability);
}

void NetworkLayer::Send(EventPtr event) { _events.Send(std::move(event), Connections()); }

CommandPtr NetworkLayer::CreateCommand(uint16_t commandTypeId) {
    return IsServer() ? _server.CreateCommand(commandTypeId) : _client.CreateCommand(commandTypeId);
}

// ------------------------------------------------------------------ loop

void NetworkLayer::Poll() {
    if (IsRunning()) {
        double now = _context.Now();
        _transport.Service(now, [&](ENetEvent& event) {
            HandleEvent(event);
            FinishClosedLinks();
        });
        CheckDeadlines(now);
        FinishClosedLinks();
        for (auto& link : _links)
            if (link->phase == Link::Phase::Connected && link->peer != nullptr)
                link->connection->SetPing(static_cast<float>(link->peer->roundTripTime) / 1000.0f);
        _events.DispatchLocal();
        if (IsServer()) _server.FlushAllReliable();
        else _client.FlushReliable();
        FinishClosedLinks();
        _transport.Flush(now);
        if (IsClient()) _client.AdvanceInterpolation(_lastPoll < 0.0 ? 0.0f : static_cast<float>(now - _lastPoll));
        _lastPoll = now;
    } else {
        _events.DispatchLocal();
    }
    _context.entities.Collect();
}

void NetworkLayer::BeginTick() {
    if (!IsRunning()) return;
    if (IsServer()) _server.BeginTick();
    else _client.BeginTick();
    FinishClosedLinks();
}

void NetworkLayer::EndTick() {
    if (!IsRunning()) return;
    if (IsServer()) _server.EndTick(static_cast<float>(ServerTime()));
    else _client.EndTick();
    FinishClosedLinks();
    _transport.Flush(_context.Now());
}

// ------------------------------------------------------------------ transport events

void NetworkLayer::HandleEvent(ENetEvent& event) {
    Link* link = event.peer != nullptr ? static_cast<Link*>(event.peer->data) : nullptr;
    switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
            if (IsServer()) {
                auto created = std::make_unique<Link>();
                created->peer = event.peer;
                char host[64] = "?";
                enet_address_get_host_ip(&event.peer->address, host, sizeof(host));
                created->connection =
                    std::make_unique<Connection>(_nextConnectionId++, static_cast<IConnectionOwner&>(*this),
                                             Endpoint{host, event.peer->address.port});
                created->connection->SetLinkHandle(created.get());
                created->deadline = _context.Now() + _context.settings.handshakeTimeout;
                event.peer->data = created.get();
                _links.push_back(std::move(created));
            } else if (link != nullptr && link->phase == Link::Phase::Handshake) {
                _transport.Send(link->peer, Wire::ReliableChannel, link->handshake->Hello());
            }
            break;
        case ENET_EVENT_TYPE_RECEIVE: {
            if (link == nullptr || link->phase == Link::Phase::Closed || event.packet == nullptr) break;
            std::span<const uint8_t> data(event.packet->data, event.packet->dataLength);
            if (data.size() > Wire::MaxPacket) {
                _context.DropOversized("packet");
                break;
            }
            if (IsServer()) HandleServerPacket(*link, event.channelID, data);
            else HandleClientPacket(*link, event.channelID, data);
            break;
        }
        case ENET_EVENT_TYPE_DISCONNECT: {
            if (link == nullptr) break;
            event.peer->data = nullptr;
            link->peerGone = true;
            DisconnectReason reason;
            if (event.data != 0 && event.data <= static_cast<uint32_t>(ReasonCode::Closed))
                reason.code = static_cast<ReasonCode>(event.data);
            else if (link->phase == Link::Phase::Connected)
                reason.code = ReasonCode::Timeout;
            else
                reason = DisconnectReason{ReasonCode::ConnectFailed, "no answer from " + link->connection->Remote().ToString()};
            CloseLink(*link, reason, Wire::Message::End);
            break;
        }
        default: break;
    }
}

bool NetworkLayer::Open(Link& link, uint8_t channel, std::span<const uint8_t> data, std::vector<uint8_t>& plain) {
    switch (link.cipher.Open(channel, data, plain)) {
        case OpenResult::Ok: return true;
        case OpenResult::Forged:
            ++_context.stats.forgedPackets;
            Log::Debug(LogPrefix() + "dropped a packet that failed authentication");
            return false;
        case OpenResult::Replayed:
            ++_context.stats.replayedPackets;
            Log::Debug(LogPrefix() + "dropped a replayed packet");
            return false;
        case OpenResult::Malformed: _context.DropMalformed("sealed packet"); return false;
    }
    return false;
}

void NetworkLayer::HandleServerPacket(Link& link, uint8_t channel, std::span<const uint8_t> data) {
    Connection& connection = *link.connection;
    if (link.phase == Link::Phase::Handshake) {
        if (channel != Wire::ReliableChannel) {
            _context.DropMalformed("packet before the handshake");
            return;
        }
        ServerHandshakeResult result = AnswerHello(data, _schemaHash, _acceptedKeys);
        switch (result.outcome) {
            case HelloOutcome::Accepted:
                link.cipher = PacketCipher(result.keys);
                link.matchedKey = _acceptedKeys[result.secretIndex];
                link.phase = Link::Phase::AwaitingRequest;
                _transport.Send(link.peer, Wire::ReliableChannel, result.welcome);
                break;
            case HelloOutcome::SchemaMismatch:
                Log::Warning(LogPrefix() + "refused " + connection.Remote().ToString() + ": schema mismatch");
                RefusePlain(link, DisconnectReason{ReasonCode::SchemaMismatch, "schema mismatch"});
                break;
            case HelloOutcome::VersionMismatch:
                RefusePlain(link, DisconnectReason{ReasonCode::VersionMismatch, "protocol version mismatch"});
                break;
            case HelloOutcome::UnknownSecret:
                Log::Warning(LogPrefix() + "refused " + connection.Remote().ToString() + ": unknown match secret");
                RefusePlain(link, DisconnectReason{ReasonCode::UnknownSecret, "unknown match secret"});
                break;
            case HelloOutcome::Malformed:
                _context.DropMalformed("handshake");
                CloseLink(link, DisconnectReason{ReasonCode::ProtocolError, "malformed handshake"}, Wire::Message::End);
                break;
        }
        return;
    }
    std::vector<uint8_t> plain;
    if (!Open(link, channel, data, plain)) return;
    if (link.phase == Link::Phase::AwaitingRequest) {
        if (channel != Wire::ReliableChannel) return;  // inputs before the answer: nothing to apply them to
        BitReader in(plain);
        TokenPtr token;
        if (Messages::ReadKind(in) != Wire::Message::ConnectRequest || !Messages::ReadConnectRequest(in, token, _context.tokens)) {
            _context.DropMalformed("connect request");
            CloseLink(link, DisconnectReason{ReasonCode::ProtocolError, "malformed connect request"}, Wire::Message::Refuse);
            return;
        }
        AcceptClient(link, std::move(token));
        return;
    }
    if (link.phase != Link::Phase::Connected) return;
    if (channel == Wire::ReliableChannel) {
        BitReader in(plain);
        DisconnectReason notice;
        if (_server.HandleReliable(connection, in, notice)) CloseLink(link, notice, Wire::Message::End);
    } else if (channel == Wire::CommandChannel) {
        _server.HandleInput(connection, plain);
    } else {
        _context.DropMalformed("packet on the state channel from a client");
    }
}

void NetworkLayer::AcceptClient(Link& link, TokenPtr token) {
    Connection& connection = *link.connection;
    if (auto* bearer = dynamic_cast<const IConnectSecret*>(token.get())) {
        std::string secret = bearer->ConnectSecret();
        Key32 key = PreSharedKeyOf(secret);
        sodium_memzero(secret.data(), secret.size());
        bool same = sodium_memcmp(key.data(), link.matchedKey.data(), key.size()) == 0;
        sodium_memzero(key.data(), key.size());
        if (!same) {
            CloseLink(link, DisconnectReason{ReasonCode::UnknownSecret, "the connect token does not carry the proven secret"},
                      Wire::Message::Refuse);
            return;
        }
    }
    if (_server.Connections().size() >= static_cast<size_t>(std::max(0, _context.settings.maxConnections))) {
        CloseLink(link, DisconnectReason{ReasonCode::ServerFull, "server full"}, Wire::Message::Refuse);
        return;
    }
    connection.SetConnectToken(std::move(token));
    connection.SetConnected(true);
    link.phase = Link::Phase::Connected;
    Messages::AcceptInfo info;
    info.connectionId = connection.Id();
    info.tickRate = static_cast<uint8_t>(_context.settings.tickRate);
    info.serverFrame = _context.frame;
    info.serverTime = static_cast<float>(ServerTime());
    info.scene = _sceneName;
    Connection::Outgoing accept;
    Messages::WriteAccept(accept.bytes, info);
    connection.Outbox().reliable.push_back(std::move(accept));
    _server.AddConnection(connection);  // every entity, after the answer
    Log::Info(LogPrefix() + "connection " + std::to_string(connection.Id()) + " from " + connection.Remote().ToString() +
              " completed its handshake");
    _inConnectedCallback = true;
    _context.listeners.ForEach("connected", [&](INetListener& l) {
        if (connection.IsConnected()) l.Connected(connection);
    });
    _inConnectedCallback = false;
    if (link.phase == Link::Phase::Connected) _server.FlushReliable(connection);
}

void NetworkLayer::HandleClientPacket(Link& link, uint8_t channel, std::span<const uint8_t> data) {
    if (channel == Wire::ReliableChannel) {
        if (data.empty()) {
            _context.DropMalformed("empty packet");
            return;
        }
        auto frame = static_cast<Wire::Frame>(data[0]);
        if (link.phase == Link::Phase::Handshake) {
            if (frame == Wire::Frame::Welcome) {
                std::optional<SessionKeys> keys = link.handshake->ReadWelcome(data);
                if (!keys) {
                    ++_context.stats.forgedPackets;
                    Log::Debug(LogPrefix() + "dropped a welcome that failed authentication");
                    return;
                }
                link.cipher = PacketCipher(*keys);
                link.handshake.reset();
                link.phase = Link::Phase::AwaitingAccept;
                BitWriter request(WriteContext{WritePurpose::ConnectToken, nullptr});
                Messages::WriteConnectRequest(request, _connectToken.get(), _context.tokens);
                SendReliable(link, request);
            } else if (frame == Wire::Frame::PlainRefuse) {
                BitReader in(data.subspan(1));
                DisconnectReason reason;
                if (!Messages::ReadReason(in, reason)) {
                    _context.DropMalformed("refusal");
                    return;
                }
                OnRefused(reason);
            } else {
                _context.DropMalformed("handshake answer");
            }
            return;
        }
        std::vector<uint8_t> plain;
        if (!Open(link, channel, data, plain)) return;
        BitReader in(plain);
        _client.HandleReliable(in);
        return;
    }
    if (channel != Wire::StateChannel || link.phase != Link::Phase::Connected) {
        if (!link.cipher.Ready() || channel != Wire::StateChannel) _context.DropMalformed("unexpected packet");
        return;
    }
    std::vector<uint8_t> plain;
    if (!Open(link, channel, data, plain)) return;
    _client.HandleTick(plain);
}

void NetworkLayer::OnAccepted(const Messages::AcceptInfo& info) {
    Link* link = _clientLink;
    if (link == nullptr) return;
    Connection& connection = *link->connection;
    connection.SetId(info.connectionId);
    connection.SetConnected(true);
    link->phase = Link::Phase::Connected;
    if (info.tickRate != _context.settings.tickRate) {
        Log::Warning(LogPrefix() + "the server ticks at " + std::to_string(info.tickRate) + " Hz; following it");
        _context.settings.tickRate = info.tickRate;
    }
    _sceneName = info.scene;
    Log::Info(LogPrefix() + "connected to " + connection.Remote().ToString() + " as connection " +
              std::to_string(info.connectionId));
    _context.listeners.ForEach("connected", [&](INetListener& l) { l.Connected(connection); });
    if (link->phase == Link::Phase::Connected)
        _context.listeners.ForEach("scene load", [&](INetListener& l) { l.SceneLoadRequested(_sceneName); });
}

void NetworkLayer::OnRefused(const DisconnectReason& reason) {
    Link* link = _clientLink;
    if (link == nullptr) return;
    link->reported = true;
    Log::Warning(LogPrefix() + "connection to " + _endpoint.ToString() + " refused: " + reason.ToString());
    Endpoint endpoint = _endpoint;
    _context.listeners.ForEach("connect refused", [&](INetListener& l) { l.ConnectRefused(endpoint, reason); });
    CloseLink(*link, reason, Wire::Message::End);
}

void NetworkLayer::OnDisconnectNotice(const DisconnectReason& reason) {
    if (_clientLink != nullptr) CloseLink(*_clientLink, reason, Wire::Message::End);
}

// ------------------------------------------------------------------ sending, closing

void NetworkLayer::SendPlain(Connection& connection, uint8_t channel, std::span<const uint8_t> plain) {
    Link* link = LinkOf(connection);
    if (link == nullptr || link->phase == Link::Phase::Closed || link->peerGone || !link->cipher.Ready()) return;
    std::vector<uint8_t> sealed = link->cipher.Seal(channel, plain);
    if (sealed.empty()) {
        CloseLink(*link, DisconnectReason{ReasonCode::ProtocolError, "packet counter exhausted"}, Wire::Message::End);
        return;
    }
    if (sealed.size() > Wire::MaxPacket) {
        Log::Error(LogPrefix() + "a packet of " + std::to_string(sealed.size()) + " bytes is too large to send");
        return;
    }
    _transport.Send(link->peer, channel, sealed);
}

void NetworkLayer::SendReliable(Link& link, const BitWriter& message) {
    SendPlain(*link.connection, Wire::ReliableChannel, message.Span());
}

void NetworkLayer::RefusePlain(Link& link, const DisconnectReason& reason) {
    BitWriter out;
    out.WriteByte(static_cast<uint8_t>(Wire::Frame::PlainRefuse));
    out.WriteByte(static_cast<uint8_t>(reason.code));
    out.WriteString(reason.message);
    _transport.Send(link.peer, Wire::ReliableChannel, out.Span());
    CloseLink(link, reason, Wire::Message::End);
}

void NetworkLayer::DisconnectConnection(Connection& connection, DisconnectReason reason) {
    Link* link = LinkOf(connection);
    if (link == nullptr || link->phase == Link::Phase::Closed) return;
    if (IsServer() && _inConnectedCallback && link->phase == Link::Phase::Connected && !link->wasConnected) {
        // Refused from inside the connected callback: nothing of the accepted session
        // goes out; the client hears the refusal.
        connection.Outbox().reliable.clear();
        reason.code = ReasonCode::Refused;
        CloseLink(*link, std::move(reason), Wire::Message::Refuse);
        return;
    }
    if (IsServer() && link->phase == Link::Phase::Connected) _server.FlushReliable(connection);
    if (IsClient()) _client.FlushReliable();
    if (IsClient()) reason.code = ReasonCode::Closed;
    CloseLink(*link, std::move(reason), link->cipher.Ready() ? Wire::Message::Disconnect : Wire::Message::End);
}

void NetworkLayer::CloseLink(Link& link, DisconnectReason reason, Wire::Message notice) {
    if (link.phase == Link::Phase::Closed) return;
    Connection& connection = *link.connection;
    if (notice != Wire::Message::End && link.cipher.Ready() && !link.peerGone) {
        BitWriter message;
        Messages::WriteReason(message, notice, reason);
        SendReliable(link, message);
    }
    if (!link.peerGone && link.peer != nullptr) {
        link.peer->data = nullptr;
        // Whatever is queued (a refusal, a notice) goes out before the disconnect.
        enet_peer_disconnect_later(link.peer, static_cast<uint32_t>(reason.code));
    }
    link.wasConnected = connection.IsConnected();
    if (IsServer() && link.wasConnected) _server.RemoveConnection(connection);
    connection.SetConnected(false);
    connection.MarkDisconnectRequested();
    link.phase = Link::Phase::Closed;
    link.reason = std::move(reason);
    if (&link == _clientLink) {
        _clientLink = nullptr;
        _client.SetServer(nullptr);
    }
    auto it = std::find_if(_links.begin(), _links.end(), [&](const auto& l) { return l.get() == &link; });
    if (it != _links.end()) {
        _closed.push_back(std::move(*it));
        _links.erase(it);
    }
}

void NetworkLayer::FinishClosedLinks() {
    while (!_closed.empty()) {
        std::vector<std::unique_ptr<Link>> batch;
        batch.swap(_closed);
        for (auto& link : batch) {
            Connection& connection = *link->connection;
            const DisconnectReason& reason = link->reason;
            if (link->wasConnected) {
                Log::Info(LogPrefix() + "connection " + std::to_string(connection.Id()) + " closed: " + reason.ToString());
                if (IsClient()) _client.DetachAll();
                _context.listeners.ForEach("disconnected", [&](INetListener& l) { l.Disconnected(connection, reason); });
            } else if (IsClient() && !link->reported) {
                Log::Warning(LogPrefix() + "connect to " + _endpoint.ToString() + " failed: " + reason.ToString());
                Endpoint endpoint = _endpoint;
                _context.listeners.ForEach("connect failed", [&](INetListener& l) { l.ConnectFailed(endpoint, reason); });
            }
        }
    }
}

void NetworkLayer::CheckDeadlines(double now) {
    std::vector<Link*> late;
    for (auto& link : _links)
        if (link->phase != Link::Phase::Connected && link->phase != Link::Phase::Closed && now > link->deadline)
            late.push_back(link.get());
    for (Link* link : late) {
        Log::Debug(LogPrefix() + "handshake with " + link->connection->Remote().ToString() + " timed out");
        CloseLink(*link, DisconnectReason{ReasonCode::Timeout, "handshake timed out"}, Wire::Message::End);
    }
}

void NetworkLayer::TearDown(const DisconnectReason& reason, ReasonCode remoteCode) {
    std::vector<Link*> open;
    for (auto& link : _links) open.push_back(link.get());
    for (Link* link : open) {
        if (!link->peerGone && link->peer != nullptr) {
            link->peer->data = nullptr;
            enet_peer_disconnect_now(link->peer, static_cast<uint32_t>(remoteCode));
            link->peerGone = true;
        }
        CloseLink(*link, reason, Wire::Message::End);
    }
    FinishClosedLinks();
    if (IsServer()) _server.DetachAll();
    else _client.DetachAll();
    _transport.Stop();
    _events.Clear();
    _context.isServer = false;
    _context.isClient = false;
    _context.frame = 0;
    _context.entities.Collect();
    _sceneName.clear();
}

void NetworkLayer::ShutdownImmediate() {
    if (!IsRunning()) return;
    Log::Info(LogPrefix() + "shutting down now");
    TearDown(DisconnectReason{ReasonCode::Closed, "shut down"}, ReasonCode::Shutdown);
}

void NetworkLayer::Shutdown() {
    if (!IsRunning()) return;
    Log::Info(LogPrefix() + "shutting down");
    DisconnectReason notice{ReasonCode::Shutdown, "shutting down"};
    for (auto& link : _links) {
        if (link->phase != Link::Phase::Connected) continue;
        BitWriter message;
        Messages::WriteReason(message, Wire::Message::Disconnect, notice);
        SendReliable(*link, message);
    }
    _transport.Flush(_context.Now());
    TearDown(DisconnectReason{ReasonCode::Closed, "shut down"}, ReasonCode::Shutdown);
}

}  // namespace Engine::Net
