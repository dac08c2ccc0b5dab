#pragma once
// The server's routing: a secured link's connect request is checked and accepted (the
// Connected callback may still refuse it), its later packets go to the server session,
// and its closing takes the connection out of the session.
#include <string>

#include "engine/netcode/LayerRole.h"
#include "engine/netcode/ServerSession.h"

namespace Engine::Net {

class ServerRole : public LayerRole {
public:
    ServerRole(LayerContext& context, ServerSession& session, LinkLayer& links)
        : _context(context), _session(session), _links(links) {}

    void Hosting(std::string sceneName, double start) {
        _sceneName = std::move(sceneName);
        _hostStart = start;
    }
    void RestartTime(double now) { _hostStart = now; }
    const std::string& SceneName() const override { return _sceneName; }

    // ILinkHandler
    void LinkSecured(Link&) override {}
    void LinkPacket(Link& link, uint8_t channel, std::span<const uint8_t> plain) override;
    void LinkRefused(Link&, const DisconnectReason&) override {}
    void LinkUnresolved(Link&, const DisconnectReason&) override {}
    void LinkClosing(Link& link) override;
    void LinkClosed(Link& link) override;

    // LayerRole
    void Disconnect(Connection& connection, DisconnectReason reason) override;
    std::vector<Connection*> Connections() const override { return _session.Connections(); }
    void BeginTick() override { _session.BeginTick(); }
    void EndTick() override { _session.EndTick(static_cast<float>(ServerTime())); }
    void FlushReliable() override { _session.FlushAllReliable(); }
    void AfterPoll(float) override {}
    void DetachAll(bool notify) override { _session.DetachAll(notify); }
    CommandPtr CreateCommand(uint16_t commandTypeId) override { return _session.CreateCommand(commandTypeId); }
    double ServerTime() const override { return _context.Now() - _hostStart; }
    uint32_t ServerFrame() const override { return _context.frame; }
    void Reset() override { _sceneName.clear(); }

private:
    void Accept(Link& link, TokenPtr token);

    LayerContext& _context;
    ServerSession& _session;
    LinkLayer& _links;
    std::string _sceneName;
    double _hostStart = 0.0;
    bool _inConnectedCallback = false;
};

}  // namespace Engine::Net
