// Feeds arbitrary bytes to every match-packet decoder: the client's handling of the
// server's reliable and tick packets, the server's handling of a client's input and
// reliable packets, the handshake messages and the packet cipher. All of them run
// without sockets. The first byte picks the decoder.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Log.h"
#include "engine/netcode/ClientSession.h"
#include "engine/netcode/Handshake.h"
#include "engine/netcode/Messages.h"
#include "engine/netcode/PacketCipher.h"
#include "engine/netcode/ServerSession.h"

namespace {

using namespace Engine::Net;

// A token with a list and a string: the entry count, the entries, then the name. Read must take
// them in the order Write puts them.
class ListToken : public IProtocolToken {
public:
    std::vector<int32_t> ids;
    std::string name;
    void Write(BitWriter& p) const override {
        p.WriteInt(static_cast<int32_t>(ids.size()));
        for (int32_t id : ids) p.WriteInt(id);
        p.WriteString(name);
    }
    void Read(BitReader& p) override {
        // 32 is the width in bits of one int32_t entry. The loop trusts the count that ReadCount
        // returns, and the list is cleared first so a second read doesn't append.
        int32_t n = p.ReadCount(32);
        ids.clear();
        for (int32_t i = 0; i < n; ++i) ids.push_back(p.ReadInt());
        name = p.ReadString();
    }
};

// Builds a schema with many property kinds, encodings and all three sender rules used here. Code
// below addresses properties by position, counting from 0: in state 41, Name is 9, Target 10 and
// Token 11, so inserting a property before them means changing Preamble too.
std::shared_ptr<Schema> MakeSchema() {
    auto s = std::make_shared<Schema>();
    auto raw = FloatEncoding::Raw();
    auto off = FloatEncoding::NotSent();
    auto packed = FloatEncoding::Packed(14, 50.0f, -50.0f, 50.0f);
    s->AddState(41, "Everything",
                {
                    PropertyDef::Transform("Transform", raw, packed, raw, off, raw, off).WithInterpolation(1.0f),
                    PropertyDef::Float("Speed", FloatEncoding::Packed(11, 0, 0, 20))
                        .WithFilter(ReplicationFilter::EveryoneExceptController),
                    PropertyDef::Float("Radius", FloatEncoding::Packed(16, 0, 0, 400)).WithInterpolation(10.0f),
                    PropertyDef::Integer("HP", 16, 0, 0, 50000),
                    PropertyDef::Integer("Team", 6, 1, -1, 50),
                    PropertyDef::Integer("Plain"),
                    PropertyDef::Vector("Center", packed, off, packed),
                    PropertyDef::Rotation("Facing", off, raw, off),
                    PropertyDef::Boolean("Alive"),
                    PropertyDef::String("Name"),
                    PropertyDef::Entity("Target"),
                    PropertyDef::Token("Token"),
                    PropertyDef::Trigger("Hit"),
                });
    s->AddState(42, "Small", {PropertyDef::Integer("Score", 9, 0, 0, 500), PropertyDef::Trigger("BaseHit")});
    // Template 3 carries the large state and template 2 the small one; the Instantiate calls and
    // the client's entitySetup use these template numbers, not the state numbers.
    s->AddTemplate(3, 41);
    s->AddTemplate(2, 42);
    s->AddCommand(1, "Move", {PropertyDef::Vector("Move", raw, off, raw)},
                  {PropertyDef::Vector("Velocity", raw, off, raw), PropertyDef::Vector("Position", raw, off, raw)});
    s->AddEvent(2, "FromClients", {PropertyDef::Integer("Value"), PropertyDef::Token("Ids")}, SenderRule::OnlyClients);
    s->AddEvent(3, "FromServer", {PropertyDef::String("Text"), PropertyDef::Entity("Who")}, SenderRule::OnlyServer);
    s->AddEvent(4, "Anyone", {}, SenderRule::Everyone);
    return s;
}

// Stands in for the network layer on either side. A disconnect is only marked on the connection,
// which lives on the caller's stack until the run ends.
class Owner : public IConnectionOwner, public IClientSessionEvents {
public:
    void DisconnectConnection(Connection& c, DisconnectReason) override { c.MarkDisconnectRequested(); }
    void OnAccepted(const Messages::AcceptInfo&) override {}
    void OnRefused(const DisconnectReason&) override {}
    void OnDisconnectNotice(const DisconnectReason&) override {}
};

// Executes whatever arrives, writing a result, so received commands go all the way.
class Executor : public IEntityBehaviour {
public:
    void ExecuteCommand(NetEntity&, NetCommand& command, bool) override {
        // Copies Move, the input's property 0, into Position, the result's property 1.
        command.Result().SetVector(1, command.Input().GetVector(0));
    }
    // Queues one command of type 1 each time the controller is simulated, which gives the client
    // input of its own to predict.
    void SimulateController(NetEntity& entity) override { entity.QueueInput(entity.CreateCommand(1)); }
};

// Every context shares this one schema, built on first use, so the bytes the server writes in
// Preamble match what the client expects.
std::shared_ptr<Schema> TheSchema() {
    static auto schema = MakeSchema();
    return schema;
}

void Setup(LayerContext& context, bool server) {
    context.schema = TheSchema();
    context.tokens.Register<ListToken>("ListToken");
    context.isServer = server;
    context.isClient = !server;
}

// What a client has received before the fuzzed packet: the answer to its connect,
// two entities with full state, and control of the first one.
const std::vector<uint8_t>& Preamble() {
    // Built once by a real server session and reused for later inputs, since it doesn't depend on
    // the fuzzed bytes.
    static const std::vector<uint8_t> bytes = [] {
        LayerContext context;
        Setup(context, true);
        EventRouter events(context);
        ServerSession server(context, events);
        auto token = std::make_shared<ListToken>();
        token->ids = {1, 2, 3};
        NetEntity& a = server.Instantiate(3, token, {});
        NetEntity& b = server.Instantiate(2, nullptr, {});
        a.State().SetString(9, "name");
        a.State().SetEntity(10, &b);
        a.State().SetToken(11, token);
        BitWriter out;
        Messages::AcceptInfo info;
        info.connectionId = 1;
        info.scene = "Match";
        Messages::WriteAccept(out, info);
        // The first entity is written before the second although its Target names the second, so
        // the client meets that reference ahead of the create message for it. Control comes last
        // because it names an entity that must already have been created.
        Messages::WriteCreate(out, a, Messages::AllProperties(a.State().Schema()), context.tokens);
        Messages::WriteCreate(out, b, Messages::AllProperties(b.State().Schema()), context.tokens);
        Messages::WriteEntityMessage(out, Wire::Message::ControlGained, a.Id());
        // The bytes are copied out because the writer is local to this lambda and its span would
        // not outlive it.
        return std::vector<uint8_t>(out.Span().begin(), out.Span().end());
    }();
    return bytes;
}

// Brings a fresh client to the state after Preamble, hands it the fuzzed bytes as a tick or
// reliable packet, then runs another tick and interpolation so that whatever was accepted is also
// used.
void FuzzClient(std::span<const uint8_t> data, bool tick) {
    LayerContext context;
    Setup(context, false);
    EventRouter events(context);
    Owner owner;
    Executor executor;
    // Has to be set before the preamble is handled, because that is when the template 3 entity is
    // created and gets its executor.
    context.entitySetup[3] = [&](NetEntity& e) { e.AddBehaviour(&executor); };
    ClientSession session(context, events, owner);
    Connection server(1, owner, Endpoint{"server", 1});
    server.SetConnected(true);
    session.SetServer(&server);
    BitReader preamble(Preamble());
    session.HandleReliable(preamble);
    session.BeginTick();  // one predicted command pending
    if (tick) {
        session.HandleTick(data);
    } else {
        BitReader in(data);
        session.HandleReliable(in);
    }
    session.BeginTick();
    session.EndTick();
    session.AdvanceInterpolation(0.03f);
    session.DetachAll();
    context.entities.Collect();
}

// The server counterpart: one connected client controls one entity, so a fuzzed command has an
// executor to reach. The fuzzed bytes come as that client's input or reliable packet.
void FuzzServer(std::span<const uint8_t> data, bool input) {
    LayerContext context;
    Setup(context, true);
    EventRouter events(context);
    Owner owner;
    Executor executor;
    ServerSession session(context, events);
    Connection client(1, owner, Endpoint{"client", 1});
    client.SetConnected(true);
    session.AddConnection(client);
    NetEntity& entity = session.Instantiate(3, nullptr, [&](NetEntity& e) { e.AddBehaviour(&executor); });
    entity.AssignControl(client);
    session.EndTick(0.0f);
    if (input) {
        session.HandleInput(client, data);
    } else {
        BitReader in(data);
        DisconnectReason notice;
        session.HandleReliable(client, in, notice);
    }
    // The tick after the packet gives queued commands and events their turn; DispatchLocal then
    // delivers what is waiting in the router before the entities are detached.
    session.BeginTick();
    session.EndTick(0.033f);
    events.DispatchLocal();
    session.DetachAll();
    context.entities.Collect();
}

// As server, answers the bytes as a hello with two keys to choose from; as client, reads them as a
// welcome.
void FuzzHandshake(std::span<const uint8_t> data, bool server) {
    SchemaHash hash{};
    static const std::vector<Key32> keys = {PreSharedKeyOf("alpha"), PreSharedKeyOf("bravo")};
    if (server) {
        AnswerHello(data, hash, keys);
    } else {
        // The client handshake is made on the first such input and kept, so later inputs are read
        // by the same object.
        static ClientHandshake client("alpha", hash);
        client.ReadWelcome(data);
    }
}

// Tries to open the bytes as a sealed packet under fixed keys, with different fills for the two
// directions.
void FuzzCipher(std::span<const uint8_t> data) {
    if (data.empty()) return;
    SessionKeys keys;
    keys.send.fill(1);
    keys.receive.fill(2);
    PacketCipher cipher(keys);
    std::vector<uint8_t> plain;
    // The first byte gives Open's first argument, kept to 0 to 3, and the rest is the packet: a
    // leading 9 passes 1.
    cipher.Open(static_cast<uint8_t>(data[0] % 4), data.subspan(1), plain);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        Engine::Log::ClearSinks();
        return true;
    }();
    (void)quiet;
    // An empty input has no byte to pick a decoder, and size - 1 would wrap around to a huge
    // length.
    if (size == 0) return 0;
    std::span<const uint8_t> rest(data + 1, size - 1);
    // The modulo maps every byte value to one of the seven cases: 9 gives 2, the server's input
    // path.
    switch (data[0] % 7) {
        case 0: FuzzClient(rest, false); break;
        case 1: FuzzClient(rest, true); break;
        case 2: FuzzServer(rest, true); break;
        case 3: FuzzServer(rest, false); break;
        case 4: FuzzHandshake(rest, true); break;
        case 5: FuzzHandshake(rest, false); break;
        case 6: FuzzCipher(rest); break;
    }
    return 0;
}
