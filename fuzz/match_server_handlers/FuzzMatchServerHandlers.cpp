// Feeds arbitrary bytes to a match server as one client's packets: the first byte picks
// the reliable channel (events) or the input channel (movement commands). The server
// session decodes them with the match schema and its receipt checks and hands what
// passes to the listeners and to the executing player entity, as it does in a match.
// Whatever a handler is handed must be something that client may send: an event type a
// client may raise, from that client, every value finite and in its range; a move on the
// ground plane and at most unit length, for the entity the client controls.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/netcode/Connection.h"
#include "engine/netcode/EventRouter.h"
#include "engine/netcode/ServerSession.h"
#include "match/net/schema/GlobalEventListener.h"
#include "match/net/schema/NetworkSchema.h"
#include "match/net/schema/NetworkTokenRegistrer.h"
#include "match/net/schema/PlayerMovementCommand.h"
#include "match/net/schema/ProtocolTokens.h"
#include "match/net/schema/ReplicatedStates.h"

namespace {

using namespace Engine::Net;
using namespace Ruvo::Match::Net;

class NoOwner : public IConnectionOwner {
public:
    void DisconnectConnection(Connection& c, DisconnectReason) override { c.MarkDisconnectRequested(); }
};

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void CheckValues(const NetEvent& event) {
    for (size_t i = 0; i < event.Count(); ++i) {
        const PropertyDef& def = event.Def(i);
        const PropertyValue& v = event.Value(i);
        if (def.kind == PropertyKind::Integer && def.integer.hasRange && (v.i < def.integer.min || v.i > def.integer.max))
            __builtin_trap();
        if (def.kind == PropertyKind::Float &&
            (!std::isfinite(v.f) || (def.axes[0].hasRange && (v.f < def.axes[0].min || v.f > def.axes[0].max))))
            __builtin_trap();
        if ((def.kind == PropertyKind::Vector || def.kind == PropertyKind::Rotation) && !Finite(v.v)) __builtin_trap();
    }
}

// The server's listeners: every event type, each checked as its handler would receive it.
class ServerHandlers : public GlobalEventListener {
public:
    const Connection* client = nullptr;
    const NetEntity* controlled = nullptr;

#define RUVO_FUZZ_HANDLER(Class, List) \
    void OnEvent(Class& event) override { Check(event); }
    RUVO_NET_ALL_EVENTS(RUVO_FUZZ_HANDLER)
#undef RUVO_FUZZ_HANDLER

private:
    void Check(NetEvent& event) {
        if (event.Schema().senderRule != SenderRule::OnlyClients) __builtin_trap();
        if (event.RaisedBy() != client) __builtin_trap();
        CheckValues(event);
        // A fire request names an entity the server looks up; it may be any id, and
        // the handler answers only for the sender's own (the one the fuzz controls).
        if (auto* aimed = dynamic_cast<PlayerAimedFireRequestEvent*>(&event)) Touch(aimed->GetPlayer());
        if (auto* tapped = dynamic_cast<PlayerAutoAimFireRequestEvent*>(&event)) Touch(tapped->GetPlayer());
    }
    void Touch(const NetEntity* entity) {
        if (entity != nullptr && entity->Controller() == client && entity != controlled) __builtin_trap();
    }
};

// The controlled player's command execution.
class Mover : public IEntityBehaviour {
public:
    void ExecuteCommand(NetEntity&, NetCommand& command, bool resetState) override {
        if (resetState || !PlayerMovementCommand::Is(command)) return;
        const glm::vec3 move = PlayerMovementCommand::Input(command).GetMove();
        if (!Finite(move) || move.y != 0.0f || glm::length(move) > 1.0001f) __builtin_trap();
        PlayerMovementCommand::Result(command).SetVelocity(move * 6.0f);
        PlayerMovementCommand::Result(command).SetPosition(move);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    LayerContext context;
    context.schema = NetworkSchema::Shared();
    NetworkTokenRegistrer::RegisterTokens(context.tokens);
    context.isServer = true;
    EventRouter events(context);
    NoOwner owner;
    Mover mover;
    ServerHandlers handlers;
    context.listeners.Add(&handlers);
    ServerSession session(context, events);
    Connection client(1, owner, Endpoint{"client", 1});
    client.SetConnected(true);
    session.AddConnection(client);
    // The client's own player and another one it does not control.
    NetEntity& own = session.Instantiate(IPlayer::Template, std::make_shared<PlayerConnectionToken>(0, "own", "s-1"),
                                         [&](NetEntity& e) { e.AddBehaviour(&mover); });
    own.AssignControl(client);
    session.Instantiate(IPlayer::Template, std::make_shared<PlayerConnectionToken>(1, "other", "s-2"),
                        [&](NetEntity& e) { e.AddBehaviour(&mover); });
    handlers.client = &client;
    handlers.controlled = &own;
    session.EndTick(0.0f);
    const std::span<const uint8_t> packet(data + 1, size - 1);
    if (data[0] & 1) {
        session.HandleInput(client, packet);
    } else {
        BitReader in(packet);
        DisconnectReason notice;
        session.HandleReliable(client, in, notice);
    }
    session.BeginTick();
    session.EndTick(0.033f);
    events.DispatchLocal();
    session.DetachAll(false);
    context.entities.Collect();
    context.listeners.Remove(&handlers);
    return 0;
}
