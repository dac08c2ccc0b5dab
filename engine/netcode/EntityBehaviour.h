#pragma once
// Per-entity callbacks. Game code attaches behaviours to an entity (from the
// template's set-up hook, before the entity is attached) and removes them itself.
#include "engine/netcode/NetCommand.h"

namespace Engine::Net {

class Connection;
class NetEntity;

class IEntityBehaviour {
public:
    virtual ~IEntityBehaviour() = default;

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
};

}  // namespace Engine::Net
