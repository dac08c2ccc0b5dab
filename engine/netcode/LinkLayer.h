#pragma once
// The link layer below the client and server sessions: the transport, one link per
// remote peer with its phase, handshake and cipher, sealing and opening, handshake
// time-outs, closing (the callbacks of a closed link run later, outside the transport's
// loop), and, on a client, resolving the server's host name off the main thread.
//
// Phases of a link:
//   client: Resolving (host name lookup) → Handshake (Hello sent once the transport
//           connected) → AwaitingAccept (Welcome verified, connect request sent) →
//           Connected (the server's Accept arrived) → Closed
//   server: Handshake (transport connected, waiting for the Hello) → AwaitingRequest
//           (Welcome sent) → Connected (connect request accepted) → Closed
// Everything before Connected must finish within the handshake time-out.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/dns/NameResolver.h"
#include "engine/netcode/BitWriter.h"
#include "engine/netcode/Connection.h"
#include "engine/netcode/Handshake.h"
#include "engine/netcode/LayerContext.h"
#include "engine/netcode/PacketCipher.h"
#include "engine/netcode/Transport.h"
#include "engine/netcode/WireProtocol.h"

namespace Engine::Net {

enum class LinkPhase : uint8_t { Resolving, Handshake, AwaitingRequest, AwaitingAccept, Connected, Closed };

struct Link {
    TransportPeer* peer = nullptr;
    std::unique_ptr<Connection> connection;
    LinkPhase phase = LinkPhase::Handshake;
    std::unique_ptr<ClientHandshake> handshake;  // client
    PacketCipher cipher;
    Key32 matchedKey{};                          // server: the psk the client proved
    double deadline = 0.0;
    DisconnectReason reason;
    DnsRequestId lookup = 0;                     // client, while resolving
    bool wasConnected = false;
    bool reported = false;                       // client: the failure was already reported
    bool peerGone = false;
};

// What the roles above hear from the links.
class ILinkHandler {
public:
    virtual ~ILinkHandler() = default;
    // The handshake finished (client: the Welcome verified; server: the Welcome sent).
    virtual void LinkSecured(Link& link) = 0;
    // An opened sealed packet of a secured link.
    virtual void LinkPacket(Link& link, uint8_t channel, std::span<const uint8_t> plain) = 0;
    // Client: the server refused in the clear, before any key existed.
    virtual void LinkRefused(Link& link, const DisconnectReason& reason) = 0;
    // Client: the server's host name did not resolve (the link closes next).
    virtual void LinkUnresolved(Link& link, const DisconnectReason& reason) = 0;
    // The link is closing, still counted as connected if it was.
    virtual void LinkClosing(Link& link) = 0;
    // Later, outside the transport's loop: the closed link's callbacks.
    virtual void LinkClosed(Link& link) = 0;
};

class LinkLayer {
public:
    LinkLayer(LayerContext& context, IConnectionOwner& owner);
    ~LinkLayer();
    LinkLayer(const LinkLayer&) = delete;
    LinkLayer& operator=(const LinkLayer&) = delete;

    bool StartServer(const std::string& bindAddress, uint16_t port, std::string& error);
    bool StartClient(std::string& error);
    bool Running() const { return _transport.Running(); }
    uint16_t LocalPort() const { return _transport.LocalPort(); }
    int WaitHandle() const { return _transport.WaitHandle(); }
    const Transport& GetTransport() const { return _transport; }

    // Who hears the links' events (the role the layer plays); set before starting.
    void SetHandler(ILinkHandler& handler) { _handler = &handler; }
    void SetSchemaHash(const SchemaHash& hash) { _schemaHash = hash; }
    // Server: the secrets whose holders may connect.
    void SetAcceptedSecrets(const std::vector<std::string>& secrets);

    // Client: a link to the server. A host name is resolved first (answer in a later
    // Poll); an address is connected at once. Null with `error` when that fails.
    Link* Connect(const Endpoint& endpoint, std::string_view secret, std::string& error);

    // Resolver answers, transport events, handshake deadlines, round-trip times.
    void Poll(double now);
    void Flush(double now) { _transport.Flush(now); }

    // The role accepted the link (server: its connect request; client: the server's
    // Accept): AwaitingRequest or AwaitingAccept → Connected. False from any other phase.
    bool MarkConnected(Link& link);

    // Seals and sends; nothing when the link has no keys or is closed.
    void SendPlain(Link& link, uint8_t channel, std::span<const uint8_t> plain);
    void SendReliable(Link& link, const BitWriter& message) { SendPlain(link, Wire::ReliableChannel, message.Span()); }
    // Ends a link. `notice`: the kind of sealed message telling the peer why (Refuse or
    // Disconnect), End for none.
    void Close(Link& link, DisconnectReason reason, Wire::Message notice);
    // Runs the handler's LinkClosed for the links closed so far.
    void FinishClosed();
    // Drops every link at once (the peers hear `remoteCode`) and runs their callbacks.
    void DropAll(const DisconnectReason& reason, ReasonCode remoteCode);
    void Stop() { _transport.Stop(); }

    const std::vector<std::unique_ptr<Link>>& Links() const { return _links; }
    static Link* Of(const Connection& connection) { return static_cast<Link*>(connection.LinkHandle()); }

private:
    void Handle(const TransportEvent& event, double now);
    void ReceiveOnServer(Link& link, uint8_t channel, std::span<const uint8_t> data);
    void ReceiveOnClient(Link& link, uint8_t channel, std::span<const uint8_t> data);
    void Deliver(Link& link, uint8_t channel, std::span<const uint8_t> data);
    void RefusePlain(Link& link, const DisconnectReason& reason);
    void Resolved(Link& link, const DnsResult& result);
    bool StartTransportConnect(Link& link, const std::string& address, std::string& error);
    void CheckDeadlines(double now);
    NameResolver& Resolver();

    LayerContext& _context;
    IConnectionOwner& _owner;
    ILinkHandler* _handler = nullptr;
    Transport _transport;
    std::unique_ptr<NameResolver> _ownResolver;
    std::vector<std::unique_ptr<Link>> _links;
    std::vector<std::unique_ptr<Link>> _closed;  // waiting for their callbacks
    std::vector<Key32> _acceptedKeys;
    SchemaHash _schemaHash{};
    ConnectionId _nextConnectionId = 1;
    // Reused for every packet: sealed bytes out, opened bytes in.
    std::vector<uint8_t> _sealed;
    std::vector<uint8_t> _opened;
    // Expires first (declared last), so no resolver callback reaches a layer being
    // destroyed, whether the resolver is the layer's own or outlives it.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Engine::Net
