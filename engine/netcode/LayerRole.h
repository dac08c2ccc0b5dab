#pragma once
// The part of a network layer that depends on the role it plays: the server's and the
// client's routing between the link layer and the sessions. The layer picks one at
// start and calls it instead of asking which side it is.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/netcode/Connection.h"
#include "engine/netcode/LinkLayer.h"
#include "engine/netcode/NetCommand.h"

namespace Engine::Net {

class LayerRole : public ILinkHandler {
public:
    // Connection::Disconnect of one of the role's connections.
    virtual void Disconnect(Connection& connection, DisconnectReason reason) = 0;
    virtual std::vector<Connection*> Connections() const = 0;
    virtual void BeginTick() = 0;
    virtual void EndTick() = 0;
    // Sends what the reliable queues hold.
    virtual void FlushReliable() = 0;
    // After each poll; `elapsed` seconds since the previous one.
    virtual void AfterPoll(float elapsed) = 0;
    // `notify` false: no callbacks (the layer is being destroyed).
    virtual void DetachAll(bool notify) = 0;
    virtual CommandPtr CreateCommand(uint16_t commandTypeId) = 0;
    virtual double ServerTime() const = 0;
    virtual uint32_t ServerFrame() const = 0;
    // The match scene: the one hosted, or the one the server named on accepting.
    virtual const std::string& SceneName() const = 0;
    // Forgets the session's match (the layer stopped).
    virtual void Reset() = 0;
};

}  // namespace Engine::Net
