#pragma once
// The client's side of replication, without sockets: applies the server's reliable
// messages and tick packets, predicts its controlled entities' commands and corrects
// them with the server's results, acknowledges tick packets, and estimates the
// server's clock.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/netcode/BitReader.h"
#include "engine/netcode/BitWriter.h"
#include "engine/netcode/Connection.h"
#include "engine/netcode/EventRouter.h"
#include "engine/netcode/LayerContext.h"
#include "engine/netcode/Messages.h"
#include "engine/netcode/NetEntity.h"

namespace Engine::Net {

class IClientSessionEvents {
public:
    virtual ~IClientSessionEvents() = default;
    virtual void OnAccepted(const Messages::AcceptInfo& info) = 0;
    virtual void OnRefused(const DisconnectReason& reason) = 0;
    virtual void OnDisconnectNotice(const DisconnectReason& reason) = 0;
};

class ClientSession : public IEntityHost {
public:
    static constexpr size_t MaxPendingCommands = 128;

    ClientSession(LayerContext& context, EventRouter& events, IClientSessionEvents& owner)
        : _context(context), _events(events), _owner(owner) {}

    // The connection to the server once the handshake is done (null before and after).
    void SetServer(Connection* server);
    Connection* Server() const { return _server; }
    bool Accepted() const { return _accepted; }

    // One sealed-and-opened reliable packet (after its frame byte).
    void HandleReliable(BitReader& in);
    void HandleTick(std::span<const uint8_t> packet);

    void BeginTick();
    void EndTick();
    // Sends the events queued for the server.
    void FlushReliable();
    void AdvanceInterpolation(float seconds);
    // `notify` false: no callbacks (the layer is being destroyed).
    void DetachAll(bool notify = true);

    double ServerTime(double now) const;
    uint32_t ServerFrame() const { return _serverFrame; }

    void SetController(NetEntity& entity, Connection* connection) override;
    void QueueInput(NetEntity& entity, CommandPtr command) override;
    CommandPtr CreateCommand(uint16_t commandTypeId) override;

private:
    bool ApplyCreate(BitReader& in);
    void ApplyDestroy(EntityId id);
    void ApplyControl(EntityId id, bool gained);
    void ApplyCorrection(NetEntity& entity);
    void MarkReceived(uint32_t sequence);
    void SampleClock(float serverTime);

    LayerContext& _context;
    EventRouter& _events;
    IClientSessionEvents& _owner;
    Connection* _server = nullptr;
    bool _accepted = false;
    uint32_t _latestTick = 0;
    uint32_t _tickMask = 0;  // bit i: tick packet (latest − 1 − i) received and applied
    uint32_t _serverFrame = 0;
    bool _clockKnown = false;
    double _clockOffset = 0.0;
    mutable double _lastServerTime = 0.0;
    // Reused by every input packet.
    BitWriter _inputPacket;
    std::vector<const NetCommand*> _run;
};

}  // namespace Engine::Net
