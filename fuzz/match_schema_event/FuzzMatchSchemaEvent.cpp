// Decodes arbitrary bytes as event messages of the match schema, on a server (from a
// client connection) and on a client. Whatever a receiver accepts must be within
// its declared ranges, finite, allowed from that sender, and encode again.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "engine/netcode/Connection.h"
#include "engine/netcode/EventRouter.h"
#include "engine/netcode/Messages.h"
#include "engine/netcode/PropertyCodec.h"
#include "match/net/schema/NetworkSchema.h"
#include "match/net/schema/NetworkTokenRegistrer.h"

namespace {

using namespace Engine::Net;

class NoOwner : public IConnectionOwner {
public:
    void DisconnectConnection(Connection&, DisconnectReason) override {}
};

// The context is declared before the router because members are built in declaration order and the
// router is handed it. The constructor body fills in schema, tokens and role only afterwards.
struct Side {
    LayerContext context;
    EventRouter router{context};
    explicit Side(bool server) {
        context.schema = Ruvo::Match::Net::NetworkSchema::Shared();
        Ruvo::Match::Net::NetworkTokenRegistrer::RegisterTokens(context.tokens);
        context.isServer = server;
        context.isClient = !server;
    }
};

// Checks one event the router let through, then encodes it and reads the result back. Any broken
// rule traps, which ends the run with this input as the finding.
void CheckAccepted(NetEvent& event, bool onServer, const TokenRegistry& tokens) {
    if (onServer && event.Schema().senderRule != SenderRule::OnlyClients) __builtin_trap();
    for (size_t i = 0; i < event.Count(); ++i) {
        const PropertyDef& def = event.Def(i);
        const PropertyValue& v = event.Value(i);
        // Both ends of the range are allowed; an integer declared without a range may hold any
        // value.
        if (def.kind == PropertyKind::Integer && def.integer.hasRange && (v.i < def.integer.min || v.i > def.integer.max))
            __builtin_trap();
        // Finiteness is tested apart from the range because NaN compares false with both bounds
        // and would pass as being inside them.
        if (def.kind == PropertyKind::Float && (!std::isfinite(v.f) || (def.axes[0].hasRange && (v.f < def.axes[0].min || v.f > def.axes[0].max))))
            __builtin_trap();
        if ((def.kind == PropertyKind::Vector || def.kind == PropertyKind::Rotation) &&
            !(std::isfinite(v.v.x) && std::isfinite(v.v.y) && std::isfinite(v.v.z)))
            __builtin_trap();
    }
    BitWriter again(WriteContext{WritePurpose::Event, nullptr});
    Messages::WriteBlock(again, event, tokens);
    BitReader back(again.Span());
    std::unique_ptr<NetEvent> copy = std::make_unique<NetEvent>();
    // The copy is bound to the event's own schema before the read, so both ends work from one
    // layout.
    copy->Bind(&event.Schema(), {});
    if (!Messages::ReadBlock(back, *copy, tokens)) __builtin_trap();
}

// Decodes up to 64 messages from one buffer. A message that yields no event is skipped and the
// next one is read; a failed reader or another message kind ends the run.
void Run(Side& side, const uint8_t* data, size_t size, Connection* from) {
    BitReader in(data, size);
    for (int i = 0; i < 64 && !in.Failed(); ++i) {
        Wire::Message kind = Messages::ReadKind(in);
        if (in.Failed() || kind != Wire::Message::Event) break;
        EventPtr event = side.router.Decode(in, from);
        if (in.Failed()) break;
        if (event) CheckAccepted(*event, side.context.isServer, side.context.tokens);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Side server(true);
    static Side client(false);
    static NoOwner owner;
    static Connection connection(1, owner, Endpoint{"127.0.0.1", 1});
    Run(server, data, size, &connection);
    // The same bytes go to the client side with no sending connection, so the sender rule is
    // checked only in the server pass.
    Run(client, data, size, nullptr);
    return 0;
}
