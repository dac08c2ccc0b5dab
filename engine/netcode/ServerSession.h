#pragma once
// The server's side of replication, without sockets: entities and their scopes per
// connection, the reliable queues, tick packets with state deltas and command
// results, acknowledgements, and the commands received from controllers.
//
// Deltas: each connection has, per entity, the properties changed since the last
// state that connection acknowledged. A tick packet records what it carried; when the
// client acknowledges it those properties are settled, when it is judged lost they
// are marked again and go out with their current value. Positions go as deltas
// against the newest value the connection acknowledged (its baseline) where that is
// smaller (DeltaCodec.h).
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "engine/netcode/BitReader.h"
#include "engine/netcode/Connection.h"
#include "engine/netcode/EventRouter.h"
#include "engine/netcode/LayerContext.h"
#include "engine/netcode/NetEntity.h"

namespace Engine::Net {

class ServerSession : public IEntityHost {
public:
    // A tick packet counts as lost when a packet this many newer was acknowledged
    // without it (a little reordering is tolerated).
    static constexpr uint32_t LossDistance = 3;
    static constexpr size_t MaxSentRecords = 128;
    static constexpr size_t MaxReceivedCommands = 64;

    ServerSession(LayerContext& context, EventRouter& events) : _context(context), _events(events) {}

    NetEntity& Instantiate(uint16_t templateId, TokenPtr attachToken, const std::function<void(NetEntity&)>& setup);
    void Destroy(NetEntity& entity);

    void SetController(NetEntity& entity, Connection* connection) override;
    void QueueInput(NetEntity& entity, CommandPtr command) override;
    CommandPtr CreateCommand(uint16_t commandTypeId) override;

    // The connection finished its handshake: it gets every entity.
    void AddConnection(Connection& connection);
    // The connection closed: it loses control of its entities.
    void RemoveConnection(Connection& connection);
    const std::vector<Connection*>& Connections() const { return _connections; }

    // Messages after the connect request: events, and the client's disconnect
    // notice, which ends the packet (returns true and fills `notice`).
    bool HandleReliable(Connection& connection, BitReader& in, DisconnectReason& notice);
    void HandleInput(Connection& connection, std::span<const uint8_t> packet);

    void BeginTick();
    void EndTick(float serverTime);
    void FlushReliable(Connection& connection);
    void FlushAllReliable();
    // Detaches every entity (shutdown).
    // `notify` false: no callbacks (the layer is being destroyed).
    void DetachAll(bool notify = true);

private:
    void WriteTickPacket(Connection& connection, float serverTime);
    void ProcessAck(Connection& connection, uint32_t latest, uint32_t mask);
    void SettleResults(NetEntity& entity);
    void Queue(Connection& connection, Connection::Outgoing::Kind kind, EntityId id);

    struct Candidate {
        NetEntity* entity;
        Connection::Scope* scope;
        uint64_t mask;
        float priority;
    };

    LayerContext& _context;
    EventRouter& _events;
    std::vector<Connection*> _connections;
    // Reused by every tick packet.
    BitWriter _tickPacket;
    std::vector<Candidate> _candidates;
    EntityId _nextEntityId = 1;
};

}  // namespace Engine::Net
