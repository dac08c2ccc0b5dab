#pragma once
// A network entity: made by the server from a template id with an attach token,
// replicated with its state to every client, destroyed by the server. The owner is
// always the server; the controller is one client connection or none.
#include <any>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/netcode/DeltaCodec.h"
#include "engine/netcode/EntityBehaviour.h"
#include "engine/netcode/NetState.h"
#include "engine/netcode/ProtocolToken.h"

namespace Engine::Net {

class Connection;
class NetEntity;

// What an entity asks of the layer that holds it.
class IEntityHost {
public:
    virtual ~IEntityHost() = default;
    virtual void SetController(NetEntity& entity, Connection* connection) = 0;
    virtual void QueueInput(NetEntity& entity, CommandPtr command) = 0;
    virtual CommandPtr CreateCommand(uint16_t commandTypeId) = 0;
};

class NetEntity {
public:
    using PriorityCallback = std::function<float(Connection& connection, int skippedUpdates)>;

    NetEntity(EntityId id, uint16_t templateId, const StateSchema& schema, IEntityHost& host, bool isOwner,
              const IEntityLookup* lookup);
    NetEntity(const NetEntity&) = delete;
    NetEntity& operator=(const NetEntity&) = delete;
    ~NetEntity();

    EntityId Id() const { return _id; }
    uint16_t TemplateId() const { return _templateId; }
    NetState& State() { return _state; }
    const NetState& State() const { return _state; }
    // The server's copy keeps the token as given; a client's copy is what the server
    // wrote for that client.
    const TokenPtr& AttachToken() const { return _attachToken; }
    bool IsAttached() const { return _attached; }
    // True on the server.
    bool IsOwner() const { return _isOwner; }
    // Client: this process controls the entity.
    bool HasControl() const { return _client.hasControl; }
    // Server: the controlling connection, or null.
    Connection* Controller() const { return _server.controller; }

    // Server only (std::logic_error elsewhere): give control to one connection (taking
    // it from any other), or take it back.
    void AssignControl(Connection& connection);
    void RevokeControl();

    // A fresh command of the given type (pooled).
    CommandPtr CreateCommand(uint16_t commandTypeId) { return _host->CreateCommand(commandTypeId); }
    // Controller only: queues this tick's command; the layer executes it at once.
    void QueueInput(CommandPtr command);

    void AddBehaviour(IEntityBehaviour* behaviour);
    void RemoveBehaviour(IEntityBehaviour* behaviour);
    bool HasBehaviour(const IEntityBehaviour* behaviour) const;
    // Server: replication priority toward one connection, told how many updates the
    // entity has been skipped for toward it. Default: skipped + 1.
    void SetPriorityCallback(PriorityCallback callback) { _priority = std::move(callback); }
    float StatePriority(Connection& connection, int skipped) const;

    // Free for game code (its scene object, for example).
    std::any UserData;

    // ---- layer internals
    struct ServerSide {
        Connection* controller = nullptr;
        uint32_t lastInputSequence = 0;
        std::deque<CommandPtr> received;  // executed, waiting to be run or to have results sent
        CommandPtr newestResult;           // the newest command that ran
        uint32_t resultDelivered = 0;      // newest result sequence the controller acknowledged
    };
    struct ClientSide {
        bool hasControl = false;
        uint32_t nextSequence = 1;
        std::deque<CommandPtr> pending;  // predicted, not yet confirmed by a result
        uint32_t serverReceivedSequence = 0;
        uint32_t appliedResultSequence = 0;
        CommandPtr correction;           // a newer server result, applied at the next tick
        std::vector<uint32_t> propertyPacket;  // tick packet that last set each property
        DeltaHistory deltaHistory;             // fields of delta-coded properties per tick packet
        double lastUpdateTime = 0.0;
    };
    ServerSide& Server() { return _server; }
    ClientSide& Client() { return _client; }
    void SetAttachToken(TokenPtr token) { _attachToken = std::move(token); }
    void SetAttached(bool attached) { _attached = attached; }
    // Calls `fn` on each behaviour (a copy of the list; exceptions are logged).
    void ForEachBehaviour(const char* where, const std::function<void(IEntityBehaviour&)>& fn);

private:
    friend class IEntityBehaviour;  // a behaviour destroyed first takes itself off the list
    EntityId _id;
    uint16_t _templateId;
    NetState _state;
    IEntityHost* _host;
    bool _isOwner;
    bool _attached = false;
    TokenPtr _attachToken;
    std::vector<IEntityBehaviour*> _behaviours;
    PriorityCallback _priority;
    ServerSide _server;
    ClientSide _client;
};

}  // namespace Engine::Net
