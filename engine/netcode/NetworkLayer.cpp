/*
 * Joins the link layer, the two roles and their sessions into one object that acts as server or
 * client. A start goes through BeginStart, opens the links and sets _role; Poll and the tick calls
 * then forward to that role until TearDown clears it. The parts share _context, which holds the
 * role flags, frame, listeners and entities. Callbacks run inside these calls and may shut the
 * layer down, so Poll tests _role again between steps.
 */
#include "engine/netcode/NetworkLayer.h"

#include <algorithm>
#include <stdexcept>

#include <sodium.h>

#include "engine/core/Log.h"

namespace Engine::Net {
namespace {

const std::string LogPrefix = "Netcode: ";
const std::string NoScene;

}  // namespace

// Members are built in the header's order, so each role gets a reference to a session that does
// not exist yet, and its constructor must not use it. The context is filled in the body, after the
// parts are built, so their constructors cannot rely on the schema or the sink.
NetworkLayer::NetworkLayer(std::shared_ptr<Schema> schema, NetSettings settings)
    : _events(_context),
      _links(_context, *this),
      _serverRole(_context, _server, _links),
      _clientRole(_context, _client, _links),
      _server(_context, _events),
      _client(_context, _events, _clientRole) {
    if (schema == nullptr) throw std::invalid_argument("Netcode: the layer needs a schema");
    // sodium_init returns 1 when the library is already initialised, so a second layer passes;
    // only a negative result is a failure.
    if (sodium_init() < 0) throw std::runtime_error("Netcode: libsodium failed to initialise");
    if (settings.tickRate <= 0 || settings.tickRate > 255) throw std::invalid_argument("Netcode: tick rate must be 1..255");
    _context.schema = std::move(schema);
    _context.settings = settings;
    _context.sink = this;
}

NetworkLayer::~NetworkLayer() {
    // Listeners and behaviours may already be gone; the last shutdown runs without
    // callbacks.
    _context.listeners = ListenerSet{};
    if (_role != nullptr) _role->DetachAll(false);
    if (IsRunning()) TearDown(DisconnectReason{ReasonCode::Closed, "layer destroyed"}, ReasonCode::Shutdown);
}

void NetworkLayer::SetEntitySetup(uint16_t templateId, std::function<void(NetEntity&)> setup) {
    // A later setup for the same template replaces the earlier one.
    _context.entitySetup[templateId] = std::move(setup);
}

void NetworkLayer::SetAcceptedSecrets(const std::vector<std::string>& secrets) { _links.SetAcceptedSecrets(secrets); }

void NetworkLayer::BeginStart(bool server) {
    if (IsRunning()) throw std::logic_error("Netcode: the layer is already running");
    // Set before the listeners run, so that StartBegin can already ask which side is starting,
    // although the links are not open yet.
    _context.isServer = server;
    _context.isClient = !server;
    _context.frame = 0;
    _context.stats = NetStats{};
    // A negative time means no poll has happened yet, and the first Poll then reports 0 elapsed
    // seconds.
    _lastPoll = -1.0;
    _context.listeners.ForEach("start begin", [&](INetListener& l) { l.StartBegin(*this); });
    // Hashed after StartBegin, so token classes that a listener registers there are counted. One
    // registered later does not reach the links' hash until the next start.
    _links.SetSchemaHash(_context.schema->Hash(_context.tokens));
}

bool NetworkLayer::StartServer(uint16_t port, std::string sceneName, std::string bindAddress) {
    BeginStart(true);
    std::string error;
    if (!_links.StartServer(bindAddress, port, error)) {
        // Undoes the flag from BeginStart before StartFailed runs. _role was not set yet, so there
        // is nothing else to take back here.
        _context.isServer = false;
        DisconnectReason reason{ReasonCode::BindFailed, error};
        Log::Error(LogPrefix + "server start failed: " + error);
        _context.listeners.ForEach("start failed", [&](INetListener& l) { l.StartFailed(reason); });
        return false;
    }
    // The role is in place and hosting before StartDone runs, so a listener may create entities or
    // ask for the scene from there.
    _role = &_serverRole;
    _links.SetHandler(_serverRole);
    _serverRole.Hosting(std::move(sceneName), _context.Now());
    Log::Info(LogPrefix + "server started on port " + std::to_string(_links.LocalPort()) + " with scene " +
              _serverRole.SceneName());
    _context.listeners.ForEach("start done", [&](INetListener& l) { l.StartDone(); });
    return true;
}

bool NetworkLayer::StartClient() {
    BeginStart(false);
    std::string error;
    if (!_links.StartClient(error)) {
        _context.isClient = false;
        DisconnectReason reason{ReasonCode::BindFailed, error};
        Log::Error(LogPrefix + "client start failed: " + error);
        _context.listeners.ForEach("start failed", [&](INetListener& l) { l.StartFailed(reason); });
        return false;
    }
    // Set before StartDone, so a listener may call Connect from it. Until Connect is called, the
    // client has a role but no server.
    _role = &_clientRole;
    _links.SetHandler(_clientRole);
    Log::Info(LogPrefix + "client started on port " + std::to_string(_links.LocalPort()));
    _context.listeners.ForEach("start done", [&](INetListener& l) { l.StartDone(); });
    return true;
}

void NetworkLayer::Connect(const Endpoint& endpoint, TokenPtr connectToken) {
    // The client flag alone is not enough: it is already set during StartBegin, when the links are
    // not running.
    if (!IsRunning() || !IsClient()) throw std::logic_error("Netcode: Connect needs a started client");
    _clientRole.Connect(endpoint, std::move(connectToken));
}

bool NetworkLayer::IsConnected() const { return IsClient() && _clientRole.IsConnected(); }

// The result is a reference, so the fallback has to be a string that outlives the call.
const std::string& NetworkLayer::SceneName() const { return _role != nullptr ? _role->SceneName() : NoScene; }

std::vector<Connection*> NetworkLayer::Connections() const {
    return _role != nullptr ? _role->Connections() : std::vector<Connection*>{};
}

Connection* NetworkLayer::FindConnection(ConnectionId id) const {
    for (Connection* c : Connections())
        if (c->Id() == id) return c;
    return nullptr;
}

Connection* NetworkLayer::ServerConnection() const { return IsClient() ? _clientRole.ServerConnection() : nullptr; }

double NetworkLayer::ServerTime() const { return _role != nullptr && IsRunning() ? _role->ServerTime() : 0.0; }

void NetworkLayer::RestartServerTime() {
    // On a client or a stopped layer this does nothing, where Instantiate and Connect would throw.
    if (_role == &_serverRole && IsRunning()) _serverRole.RestartTime(_context.Now());
}

uint32_t NetworkLayer::ServerFrame() const { return _role != nullptr ? _role->ServerFrame() : _context.frame; }

NetStats NetworkLayer::Stats() const {
    // Works on a copy: the transport's totals replace the fields below, while the context's own
    // counters stay as they are.
    NetStats stats = _context.stats;
    const Transport& transport = _links.GetTransport();
    stats.bytesSent = transport.BytesSent();
    stats.bytesReceived = transport.BytesReceived();
    stats.datagramsSent = transport.DatagramsSent();
    stats.datagramsReceived = transport.DatagramsReceived();
    stats.largestDatagramReceived = transport.LargestDatagramReceived();
    stats.simulatedDrops = transport.SimulatedDrops();
    stats.largestDatagram = transport.SimulatedLargestDatagram();
    return stats;
}

// ------------------------------------------------------------------ entities, events

NetEntity& NetworkLayer::Instantiate(uint16_t templateId, TokenPtr attachToken,
                                     const std::function<void(NetEntity&)>& setup) {
    if (!IsRunning() || !IsServer()) throw std::logic_error("Netcode: only a running server creates entities");
    return _server.Instantiate(templateId, std::move(attachToken), setup);
}

void NetworkLayer::Destroy(NetEntity& entity) {
    // TearDown clears the server flag, so destroying an entity after a shutdown throws.
    if (!IsServer()) throw std::logic_error("Netcode: only the server destroys entities");
    _server.Destroy(entity);
}

EventPtr NetworkLayer::CreateEvent(uint16_t typeId, GlobalTarget target, const Connection* connection,
                                   Reliability reliability) {
    return _events.Create(typeId, target, connection, reliability);
}

// Without a role the connection list is empty, but the event still goes to the router, and Poll
// dispatches local events even when stopped.
void NetworkLayer::Send(EventPtr event) { _events.Send(std::move(event), Connections()); }

CommandPtr NetworkLayer::CreateCommand(uint16_t commandTypeId) {
    // Not running: the server's rules (commands are made but never queued there).
    return _role != nullptr ? _role->CreateCommand(commandTypeId) : _server.CreateCommand(commandTypeId);
}

// ------------------------------------------------------------------ loop

void NetworkLayer::Poll() {
    if (IsRunning()) {
        // One clock reading serves receiving, flushing and the elapsed time, so they agree within
        // a poll.
        double now = _context.Now();
        _links.Poll(now);
        // Runs after the incoming packets and before the flushes, so that what either one queues
        // can leave in this same poll.
        _events.DispatchLocal();
        if (_role != nullptr) _role->FlushReliable();
        _links.FinishClosed();
        _links.Flush(now);
        // Passes the seconds since the previous poll: polls at 10.00 and 10.25 give 0.25.
        if (_role != nullptr) _role->AfterPoll(_lastPoll < 0.0 ? 0.0f : static_cast<float>(now - _lastPoll));
        _lastPoll = now;
    } else {
        _events.DispatchLocal();
    }
    // Also runs while stopped, because entities detached by TearDown are still waiting to be
    // released then.
    _context.entities.Collect();
}

void NetworkLayer::BeginTick() {
    // A stopped layer ignores ticks, so a caller may go on ticking after a shutdown. There is no
    // flush in this method: packets it leaves queued wait for EndTick or the next Poll.
    if (!IsRunning() || _role == nullptr) return;
    _role->BeginTick();
    _links.FinishClosed();
}

void NetworkLayer::EndTick() {
    if (!IsRunning() || _role == nullptr) return;
    _role->EndTick();
    _links.FinishClosed();
    _links.Flush(_context.Now());
}

// ------------------------------------------------------------------ sending, closing

void NetworkLayer::SendPlain(Connection& connection, uint8_t channel, std::span<const uint8_t> plain) {
    // A connection without a link drops the packet silently.
    if (Link* link = LinkLayer::Of(connection)) _links.SendPlain(*link, channel, plain);
}

void NetworkLayer::DisconnectConnection(Connection& connection, DisconnectReason reason) {
    if (_role != nullptr) _role->Disconnect(connection, std::move(reason));
}

void NetworkLayer::TearDown(const DisconnectReason& reason, ReasonCode remoteCode) {
    // Comes first because the peers can be told only while the socket is open, and Stop below
    // closes it.
    _links.DropAll(reason, remoteCode);
    if (_role != nullptr) {
        // The side flags and _role are still set here, so callbacks raised by the detach can ask
        // the layer which side it is.
        _role->DetachAll(true);
        _role->Reset();
    }
    _links.Stop();
    _events.Clear();
    _context.isServer = false;
    _context.isClient = false;
    _context.frame = 0;
    // The detached entities stay alive until the next poll (the end of the frame, after the
    // frame's destroyed objects are gone): scene objects still holding one may ask whether it
    // is attached until they are destroyed.
    _role = nullptr;
}

void NetworkLayer::ShutdownImmediate() {
    if (!IsRunning()) return;
    Log::Info(LogPrefix + "shutting down now");
    TearDown(DisconnectReason{ReasonCode::Closed, "shut down"}, ReasonCode::Shutdown);
}

void NetworkLayer::Shutdown() {
    if (!IsRunning()) return;
    Log::Info(LogPrefix + "shutting down");
    DisconnectReason notice{ReasonCode::Shutdown, "shutting down"};
    for (const auto& link : _links.Links()) {
        // Links in other phases get no reliable notice and are left to DropAll in TearDown.
        if (link->phase != LinkPhase::Connected) continue;
        BitWriter message;
        Messages::WriteReason(message, Wire::Message::Disconnect, notice);
        _links.SendReliable(*link, message);
    }
    // The notice gets this one flush; TearDown follows at once without waiting for an
    // acknowledgement.
    _links.Flush(_context.Now());
    TearDown(DisconnectReason{ReasonCode::Closed, "shut down"}, ReasonCode::Shutdown);
}

}  // namespace Engine::Net
