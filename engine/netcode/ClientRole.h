#pragma once
// The client's routing: one link to the server, the connect request once the link is
// secured, the server's packets to the client session, and the session's verdicts
// (accepted, refused, told to disconnect) back to the link.
#include <string>

#include "engine/netcode/ClientSession.h"
#include "engine/netcode/LayerRole.h"

namespace Engine::Net {

class ClientRole : public LayerRole, public IClientSessionEvents {
public:
    ClientRole(LayerContext& context, ClientSession& session, LinkLayer& links)
        : _context(context), _session(session), _links(links) {}

    // Starts the link to the server (see NetworkLayer::Connect).
    void Connect(const Endpoint& endpoint, TokenPtr connectToken);
    bool Connecting() const { return _link != nullptr; }
    bool IsConnected() const { return _link != nullptr && _link->phase == LinkPhase::Connected; }
    Connection* ServerConnection() const { return IsConnected() ? _link->connection.get() : nullptr; }
    const std::string& SceneName() const override { return _sceneName; }

    // ILinkHandler
    void LinkSecured(Link& link) override;
    void LinkPacket(Link& link, uint8_t channel, std::span<const uint8_t> plain) override;
    void LinkRefused(Link& link, const DisconnectReason& reason) override;
    void LinkUnresolved(Link& link, const DisconnectReason& reason) override;
    void LinkClosing(Link& link) override;
    void LinkClosed(Link& link) override;

    // IClientSessionEvents
    void OnAccepted(const Messages::AcceptInfo& info) override;
    void OnRefused(const DisconnectReason& reason) override;
    void OnDisconnectNotice(const DisconnectReason& reason) override;

    // LayerRole
    void Disconnect(Connection& connection, DisconnectReason reason) override;
    std::vector<Connection*> Connections() const override;
    void BeginTick() override { _session.BeginTick(); }
    void EndTick() override { _session.EndTick(); }
    void FlushReliable() override { _session.FlushReliable(); }
    void AfterPoll(float elapsed) override { _session.AdvanceInterpolation(elapsed); }
    void DetachAll(bool notify) override { _session.DetachAll(notify); }
    CommandPtr CreateCommand(uint16_t commandTypeId) override { return _session.CreateCommand(commandTypeId); }
    double ServerTime() const override { return _session.ServerTime(_context.Now()); }
    uint32_t ServerFrame() const override { return _session.ServerFrame(); }
    void Reset() override { _sceneName.clear(); }

private:
    LayerContext& _context;
    ClientSession& _session;
    LinkLayer& _links;
    Link* _link = nullptr;
    Endpoint _endpoint;
    TokenPtr _connectToken;
    std::string _sceneName;
};

}  // namespace Engine::Net
