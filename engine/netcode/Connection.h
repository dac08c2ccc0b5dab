#pragma once
// One connection: on the server, a client; on a client, the server. Connections
// count as connected from the end of the handshake (when the Connected callback
// runs) until they close.
#include <any>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/netcode/BitWriter.h"
#include "engine/netcode/DeltaCodec.h"
#include "engine/netcode/DisconnectReason.h"
#include "engine/netcode/NetListener.h"
#include "engine/netcode/PropertyValue.h"
#include "engine/netcode/ProtocolToken.h"

namespace Engine::Net {

class Connection;
using ConnectionId = uint32_t;

class IConnectionOwner {
public:
    virtual ~IConnectionOwner() = default;
    virtual void DisconnectConnection(Connection& connection, DisconnectReason reason) = 0;
};

class Connection {
public:
    Connection(ConnectionId id, IConnectionOwner& owner, Endpoint remote) : _id(id), _owner(&owner), _remote(std::move(remote)) {}
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    ConnectionId Id() const { return _id; }
    // The connect token as the server received it (server side); null on a client.
    const TokenPtr& ConnectToken() const { return _connectToken; }
    // Round-trip time estimate in seconds.
    float PingSeconds() const { return _pingSeconds; }
    bool IsConnected() const { return _connected; }
    const Endpoint& Remote() const { return _remote; }
    // Closes the connection; the other side hears `reason` (on the server, inside
    // the Connected callback this refuses the client). Safe to call more than once.
    void Disconnect(std::string reason = {});

    // Free for game code (the server stores the connection's player entity here).
    std::any UserData;

    // ---- layer internals
    // The newest acknowledged fields of one delta codable property (DeltaCodec.h).
    struct Baseline {
        uint32_t sequence = 0;  // tick packet; 0: none
        QuantisedFields fields;
    };
    struct Scope {
        uint64_t dirty = 0;
        int skipped = 0;
        bool created = false;  // the create message was written
        std::vector<Baseline> baselines;  // per property index
    };
    struct SentFields {
        EntityId entity = 0;
        uint8_t property = 0;
        QuantisedFields fields;
    };
    struct Outgoing {
        enum class Kind : uint8_t { Bytes, Create, Destroy, ControlGained, ControlLost };
        Kind kind = Kind::Bytes;
        EntityId entity = 0;
        BitWriter bytes;
    };
    struct SentTick {
        uint32_t sequence = 0;
        std::vector<std::pair<EntityId, uint64_t>> properties;
        std::vector<std::pair<EntityId, uint32_t>> results;
        std::vector<SentFields> fields;  // delta codable values carried, for baselines
    };
    struct OutboxState {
        std::unordered_map<EntityId, Scope> scopes;
        std::deque<Outgoing> reliable;
        uint32_t nextTickSequence = 1;
        uint32_t ackedTickSequence = 0;  // highest tick sequence acknowledged
        std::deque<SentTick> sent;       // waiting for acknowledgement, oldest first
    };
    OutboxState& Outbox() { return _outbox; }
    void SetConnectToken(TokenPtr token) { _connectToken = std::move(token); }
    void SetConnected(bool connected) { _connected = connected; }
    void SetPing(float seconds) { _pingSeconds = seconds; }
    void SetId(ConnectionId id) { _id = id; }
    void* LinkHandle() const { return _link; }
    void SetLinkHandle(void* link) { _link = link; }
    bool DisconnectRequested() const { return _disconnectRequested; }
    void MarkDisconnectRequested() { _disconnectRequested = true; }

private:
    ConnectionId _id;
    IConnectionOwner* _owner;
    Endpoint _remote;
    TokenPtr _connectToken;
    float _pingSeconds = 0.0f;
    bool _connected = false;
    bool _disconnectRequested = false;
    void* _link = nullptr;
    OutboxState _outbox;
};

}  // namespace Engine::Net
