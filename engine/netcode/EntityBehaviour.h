#pragma once
// Per-entity callbacks. Game code attaches behaviours to an entity (from the
// template's set-up hook, before the entity is attached) and removes them itself. A
// behaviour destroyed first takes itself off every entity it is on, so the layer never
// calls one that is gone; an entity destroyed first lets go of its behaviours.
#include <vector>

#include "engine/netcode/NetCommand.h"

namespace Engine::Net {

class Connection;
class NetEntity;

class IEntityBehaviour {
public:
    IEntityBehaviour() = default;
    // A copy is on no entity.
    IEntityBehaviour(const IEntityBehaviour&) {}
    IEntityBehaviour& operator=(const IEntityBehaviour&) { return *this; }
    virtual ~IEntityBehaviour();

    virtual void Attached(NetEntity& /*entity*/) {}
    virtual void Detached(NetEntity& /*entity*/) {}
    // On the client that gains or loses control.
    virtual void ControlGained(NetEntity& /*entity*/) {}
    virtual void ControlLost(NetEntity& /*entity*/) {}
    // Once per tick on the owner (the server).
    virtual void SimulateOwner(NetEntity& /*entity*/) {}
    // Once per tick on the controlling client: create and queue this tick's command.
    virtual void SimulateController(NetEntity& /*entity*/) {}
    // Controller: each new command at once (prediction), then, after a server result,
    // once with resetState true (the result is in command.Result()) followed by the
    // re-execution of the commands still unconfirmed. Server: once for every command
    // received from the controlling connection; the command counts as run when its
    // result is written.
    virtual void ExecuteCommand(NetEntity& /*entity*/, NetCommand& /*command*/, bool /*resetState*/) {}

private:
    friend class NetEntity;
    std::vector<NetEntity*> _entities;  // the entities this behaviour is on
};

}  // namespace Engine::Net
