#pragma once
// The match network layer: one instance plays the dedicated server (or local host)
// or a client. It carries entities with replicated states, global events, commands
// with client prediction and connect tokens over UDP, every packet after the
// handshake sealed (see Handshake.h, PacketCipher.h).
//
// Inside: the link layer (LinkLayer: transport, handshake, cipher, link phases) below
// the role the layer plays (ServerRole or ClientRole), which routes between the links
// and the replication sessions (ServerSession, ClientSession).
//
// Driving: Poll() services the network (call it once per frame); BeginTick() and
// EndTick() bracket one simulation tick at the fixed tick rate: BeginTick runs the
// per-tick entity callbacks (where the controller makes its command), EndTick sends
// what the tick changed. Tick() does both. FrameLoopDriver wires these to the frame
// loop. Every callback runs on the caller's thread, inside these calls.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/netcode/ClientRole.h"
#include "engine/netcode/ClientSession.h"
#include "engine/netcode/Connection.h"
#include "engine/netcode/EventRouter.h"
#include "engine/netcode/LayerContext.h"
#include "engine/netcode/LinkLayer.h"
#include "engine/netcode/NetEvent.h"
#include "engine/netcode/ServerRole.h"
#include "engine/netcode/ServerSession.h"

namespace Engine::Net {

class NetworkLayer : private IPacketSink, private IConnectionOwner {
public:
    explicit NetworkLayer(std::shared_ptr<Schema> schema, NetSettings settings = {});
    ~NetworkLayer() override;
    NetworkLayer(const NetworkLayer&) = delete;
    NetworkLayer& operator=(const NetworkLayer&) = delete;

    // ---- set-up
    void AddListener(INetListener* listener) { _context.listeners.Add(listener); }
    void RemoveListener(INetListener* listener) { _context.listeners.Remove(listener); }
    TokenRegistry& Tokens() { return _context.tokens; }
    template <class T>
    uint8_t RegisterTokenClass(std::string name) {
        return _context.tokens.Register<T>(std::move(name));
    }
    // Runs on every side when an entity of `templateId` is made, before it attaches.
    void SetEntitySetup(uint16_t templateId, std::function<void(NetEntity&)> setup);
    // Server: the secrets of every slot (match secrets). A client must prove one of
    // them in the handshake. Until set, the server accepts only the empty secret.
    // Callable at any time; it applies to handshakes that start afterwards.
    void SetAcceptedSecrets(const std::vector<std::string>& secrets);
    const Schema& GetSchema() const { return *_context.schema; }
    NetSettings& Settings() { return _context.settings; }

    // ---- roles
    // Starts hosting on `port` (0 picks a free one) with the named scene. `bindAddress`
    // "0.0.0.0" listens on every IPv4 address, "127.0.0.1" on loopback only (local
    // play). Runs StartBegin, then StartDone or StartFailed; returns success.
    bool StartServer(uint16_t port, std::string sceneName, std::string bindAddress = "0.0.0.0");
    // Starts a client on any free local port; Connect follows.
    bool StartClient();
    // Connects to the server; ends in Connected, ConnectRefused or ConnectFailed. A host
    // name is first resolved off the main thread (NetSettings::resolver; the answer is
    // taken in a later Poll); a name that does not resolve ends in StartFailed with the
    // resolver's message ("Unable to resolve host: <host>").
    void Connect(const Endpoint& endpoint, TokenPtr connectToken);
    // Drops every connection at once (peers are told but nothing is waited for),
    // detaches every entity and closes the socket.
    void ShutdownImmediate();
    // Tells every peer that this side shuts down (reliably queued and flushed), then
    // does what ShutdownImmediate does and forgets the pending events.
    void Shutdown();

    bool IsRunning() const { return _links.Running(); }
    bool IsServer() const { return _context.isServer; }
    bool IsClient() const { return _context.isClient; }
    // Client: connected to the server (handshake done and accepted).
    bool IsConnected() const;
    const std::string& SceneName() const;
    uint16_t LocalPort() const { return _links.LocalPort(); }
    // The socket datagrams arrive on (-1 when not running): the frame loop driver has the idle
    // wait between frames watch it.
    int WaitHandle() const { return _links.WaitHandle(); }

    // ---- time
    // Seconds since the server started hosting (or last restarted its time); on a client, its
    // estimate.
    double ServerTime() const;
    // Server: its time counts from zero again, now. For a server that begins its simulation
    // after it started hosting, before any client joined (their clock estimates would jump).
    void RestartServerTime();
    // Server: its simulation frame. Client: the newest frame the server reported.
    uint32_t ServerFrame() const;
    float FrameDeltaTime() const { return _context.FrameDelta(); }
    int TickRate() const { return _context.settings.tickRate; }

    // ---- loop
    void Poll();
    void BeginTick();
    void EndTick();
    void Tick() {
        BeginTick();
        EndTick();
    }

    // ---- connections
    // Connected connections (server: clients; client: the server once accepted).
    std::vector<Connection*> Connections() const;
    Connection* FindConnection(ConnectionId id) const;
    Connection* ServerConnection() const;

    // ---- entities
    NetEntity& Instantiate(uint16_t templateId, TokenPtr attachToken = nullptr,
                           const std::function<void(NetEntity&)>& setup = {});
    void Destroy(NetEntity& entity);
    std::vector<NetEntity*> Entities() const { return _context.entities.All(); }
    NetEntity* FindEntity(EntityId id) const { return _context.entities.FindEntity(id); }

    // ---- events
    EventPtr CreateEvent(uint16_t typeId, GlobalTarget target, const Connection* connection, Reliability reliability);
    EventPtr CreateEvent(uint16_t typeId, GlobalTarget target = GlobalTarget::Everyone) {
        return CreateEvent(typeId, target, nullptr, Reliability::ReliableOrdered);
    }
    EventPtr CreateEvent(uint16_t typeId, const Connection& connection) {
        return CreateEvent(typeId, GlobalTarget::OneConnection, &connection, Reliability::ReliableOrdered);
    }
    void Send(EventPtr event);

    // ---- commands
    CommandPtr CreateCommand(uint16_t commandTypeId);

    // Counters, with the transport's byte and datagram totals.
    NetStats Stats() const;
    // What the outgoing packets were made of, with NetSettings::profileTraffic.
    const TrafficProfile& Traffic() const { return _context.traffic; }
    // Tests: seals and sends a hand-made plaintext packet to a connection.
    void SendRawForTesting(Connection& connection, uint8_t channel, std::span<const uint8_t> plain) {
        SendPlain(connection, channel, plain);
    }

private:
    // IPacketSink
    void SendPlain(Connection& connection, uint8_t channel, std::span<const uint8_t> plain) override;
    // IConnectionOwner
    void DisconnectConnection(Connection& connection, DisconnectReason reason) override;

    // `reason` for this side's callbacks; `remoteCode` travels to the peers.
    void TearDown(const DisconnectReason& reason, ReasonCode remoteCode);
    void BeginStart(bool server);

    LayerContext _context;
    EventRouter _events;
    LinkLayer _links;
    ServerRole _serverRole;
    ClientRole _clientRole;
    ServerSession _server;
    ClientSession _client;
    LayerRole* _role = nullptr;  // while running
    double _lastPoll = -1.0;
};

}  // namespace Engine::Net
