#pragma once
// A small schema, token classes, a recording listener and a loopback rig (one
// server and clients in this process, on real UDP sockets, stepped on a manual
// clock) shared by the netcode tests and the soak.
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/Clock.h"
#include "engine/netcode/Handshake.h"
#include "engine/netcode/NetworkLayer.h"

namespace Engine::Net::Testing {

// A schema hash with every byte set to `seed`.
inline SchemaHash HashOf(uint8_t seed) {
    SchemaHash h{};
    h.fill(seed);
    return h;
}

// The pre-shared keys of the given match secrets, in order.
inline std::vector<Key32> Keys(std::initializer_list<const char*> secrets) {
    std::vector<Key32> keys;
    for (const char* s : secrets) keys.push_back(PreSharedKeyOf(s));
    return keys;
}

// A connect and attach token: character index, name and the match secret, which is
// written empty when the token is an attach token.
class TestConnectToken : public IProtocolToken, public IConnectSecret {
public:
    int32_t index = 0;
    std::string name;
    std::string secret;

    TestConnectToken() = default;
    TestConnectToken(int32_t i, std::string n, std::string s) : index(i), name(std::move(n)), secret(std::move(s)) {}

    void Write(BitWriter& packet) const override {
        packet.WriteInt(index);
        packet.WriteString(name);
        packet.WriteString(packet.Context().purpose == WritePurpose::AttachToken ? std::string() : secret);
    }
    void Read(BitReader& packet) override {
        index = packet.ReadInt();
        name = packet.ReadString();
        secret = packet.ReadString();
    }
    std::string ConnectSecret() const override { return secret; }
};

// A count-prefixed list of ints.
class IdsToken : public IProtocolToken {
public:
    std::vector<int32_t> ids;
    void Write(BitWriter& packet) const override {
        packet.WriteInt(static_cast<int32_t>(ids.size()));
        for (int32_t id : ids) packet.WriteInt(id);
    }
    void Read(BitReader& packet) override {
        int32_t count = packet.ReadCount(32);
        ids.clear();
        for (int32_t i = 0; i < count; ++i) ids.push_back(packet.ReadInt());
    }
};

namespace Ids {
inline constexpr uint16_t MoveCommand = 1;
inline constexpr uint16_t ClientRequest = 2;  // only clients
inline constexpr uint16_t ServerNews = 3;     // only the server
inline constexpr uint16_t Shout = 4;          // everyone
inline constexpr uint16_t MoverState = 41;
inline constexpr uint16_t MoverTemplate = 3;
}  // namespace Ids

// Mover property indexes.
namespace P {
inline constexpr size_t Transform = 0, Speed = 1, HP = 2, Name = 3, Target = 4, Token = 5, Hit = 6, Alive = 7;
}

// `moveAxis`: the encoding of the move command's input axes.
inline std::shared_ptr<Schema> MakeTestSchema(FloatEncoding moveAxis = FloatEncoding::Raw()) {
    auto schema = std::make_shared<Schema>();
    auto raw = FloatEncoding::Raw();
    auto off = FloatEncoding::NotSent();
    schema->AddState(Ids::MoverState, "Mover",
                     {
                         PropertyDef::Transform("Transform", raw, off, raw, off, raw, off).WithInterpolation(1.0f),
                         PropertyDef::Float("Speed", FloatEncoding::Packed(11, 0.0f, 0.0f, 20.0f))
                             .WithFilter(ReplicationFilter::EveryoneExceptController),
                         PropertyDef::Integer("HP", 16, 0, 0, 50000),
                         PropertyDef::String("Name"),
                         PropertyDef::Entity("Target"),
                         PropertyDef::Token("Token"),
                         PropertyDef::Trigger("Hit"),
                         PropertyDef::Boolean("Alive"),
                     });
    schema->AddTemplate(Ids::MoverTemplate, Ids::MoverState);
    schema->AddCommand(Ids::MoveCommand, "MoveCommand", {PropertyDef::Vector("Move", moveAxis, off, moveAxis)},
                       {PropertyDef::Vector("Velocity", raw, off, raw), PropertyDef::Vector("Position", raw, off, raw)});
    schema->AddEvent(Ids::ClientRequest, "ClientRequest", {PropertyDef::Integer("Value")}, SenderRule::OnlyClients);
    schema->AddEvent(Ids::ServerNews, "ServerNews", {PropertyDef::String("Text"), PropertyDef::Integer("Number")},
                     SenderRule::OnlyServer);
    schema->AddEvent(Ids::Shout, "Shout", {PropertyDef::Integer("Value")}, SenderRule::Everyone);
    return schema;
}

inline void RegisterTestTokens(TokenRegistry& tokens) {
    tokens.Register<TestConnectToken>("TestConnectToken");
    tokens.Register<IdsToken>("IdsToken");
}

// Records every callback.
class Recorder : public INetListener {
public:
    struct Event {
        uint16_t type;
        int32_t number;
        std::string text;
        ConnectionId from;
    };
    std::vector<Connection*> connected;
    std::vector<std::pair<ConnectionId, DisconnectReason>> disconnected;
    std::vector<DisconnectReason> refused;
    std::vector<DisconnectReason> failed;
    std::vector<DisconnectReason> startFailed;
    std::vector<std::string> scenes;
    std::vector<EntityId> attached;
    std::vector<EntityId> detached;
    std::vector<EntityId> controlGained;
    std::vector<EntityId> controlLost;
    std::vector<Event> events;
    int startBegin = 0;
    int startDone = 0;
    std::function<void(Connection&)> onConnected;
    std::function<void(NetEvent&)> onEvent;

    void StartBegin(NetworkLayer& layer) override {
        ++startBegin;
        RegisterTestTokens(layer.Tokens());
    }
    void StartDone() override { ++startDone; }
    void StartFailed(const DisconnectReason& r) override { startFailed.push_back(r); }
    void Connected(Connection& c) override {
        connected.push_back(&c);
        if (onConnected) onConnected(c);
    }
    void Disconnected(Connection& c, const DisconnectReason& r) override { disconnected.emplace_back(c.Id(), r); }
    void ConnectRefused(const Endpoint&, const DisconnectReason& r) override { refused.push_back(r); }
    void ConnectFailed(const Endpoint&, const DisconnectReason& r) override { failed.push_back(r); }
    void SceneLoadRequested(const std::string& scene) override { scenes.push_back(scene); }
    void EntityAttached(NetEntity& e) override { attached.push_back(e.Id()); }
    void EntityDetached(NetEntity& e) override { detached.push_back(e.Id()); }
    void ControlOfEntityGained(NetEntity& e) override { controlGained.push_back(e.Id()); }
    void ControlOfEntityLost(NetEntity& e) override { controlLost.push_back(e.Id()); }
    void OnEvent(NetEvent& e) override {
        Event rec{e.TypeId(), 0, {}, e.RaisedBy() ? e.RaisedBy()->Id() : 0};
        int number = e.IndexOf("Number") >= 0 ? e.IndexOf("Number") : e.IndexOf("Value");
        if (number >= 0) rec.number = e.GetInt(static_cast<size_t>(number));
        if (e.IndexOf("Text") >= 0) rec.text = e.GetString(static_cast<size_t>(e.IndexOf("Text")));
        events.push_back(rec);
        if (onEvent) onEvent(e);
    }
    size_t CountEvents(uint16_t type) const {
        return static_cast<size_t>(std::count_if(events.begin(), events.end(), [&](const Event& e) { return e.type == type; }));
    }
};

// Moves at a fixed speed along the command's Move direction (y ignored); the same
// code runs on the server and for prediction. Records what the server executed.
class MoverBehaviour : public IEntityBehaviour {
public:
    static constexpr float MoveSpeed = 5.0f;
    float dt = 1.0f / 30.0f;
    glm::vec3 position{0.0f};
    std::vector<uint32_t> executed;    // server: sequences that ran
    std::vector<uint32_t> resetTo;     // controller: sequences of the results it was reset to
    std::function<glm::vec3(uint32_t made)> script;  // controller input, by commands made so far
    uint32_t made = 0;
    // Server: keep only the latest command and run it in the next owner tick (as a
    // game that moves in its fixed step does); otherwise run each one at once.
    bool runLatestOnly = false;
    CommandPtr latest;

    void SimulateController(NetEntity& entity) override {
        if (!script) return;
        CommandPtr command = entity.CreateCommand(Ids::MoveCommand);
        command->Input().SetVector(0, script(made++));
        entity.QueueInput(command);
    }
    void SimulateOwner(NetEntity& entity) override {
        if (!latest) return;
        CommandPtr command = std::move(latest);
        latest = nullptr;
        Run(entity, *command);
    }
    void ExecuteCommand(NetEntity& entity, NetCommand& command, bool resetState) override {
        if (resetState) {
            resetTo.push_back(command.Sequence());
            position = command.Result().GetVector(1);
            return;
        }
        if (entity.IsOwner() && runLatestOnly) {
            latest = command.shared_from_this();
            return;
        }
        Run(entity, command);
    }
    void Run(NetEntity& entity, NetCommand& command) {
        glm::vec3 move = command.Input().GetVector(0);
        move.y = 0.0f;
        glm::vec3 velocity = glm::length(move) > 0.0f ? glm::normalize(move) * MoveSpeed : glm::vec3(0.0f);
        position += velocity * dt;
        command.Result().SetVector(0, velocity);
        command.Result().SetVector(1, position);
        if (entity.IsOwner()) {
            executed.push_back(command.Sequence());
            entity.State().SetTransform(P::Transform, TransformValue{position, {}});
        }
        entity.State().SetFloat(P::Speed, glm::length(velocity));
    }
};

// A server and its clients stepped together on one manual clock. The rigs that
// derive from it create the layers and their listeners; the clock and the layers
// are declared here, so they outlive the listeners the rigs declare.
class LoopbackStepper {
public:
    ManualClock clock;
    std::unique_ptr<NetworkLayer> server;
    std::vector<std::unique_ptr<NetworkLayer>> clients;
    double dt = 1.0 / 30.0;

    // One tick of everything: time moves on, every layer polls and ticks.
    void Step() {
        clock.Advance(dt);
        server->Poll();
        for (auto& c : clients) c->Poll();
        server->Tick();
        for (auto& c : clients) c->Tick();
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) Step();
    }
    bool StepUntil(const std::function<bool()>& done, int maxSteps = 300) {
        for (int i = 0; i < maxSteps; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }
};

// One server and N clients on loopback, stepped on one manual clock.
class LoopbackRig : public LoopbackStepper {
public:
    std::shared_ptr<Schema> schema;
    Recorder serverEvents;
    std::vector<std::unique_ptr<Recorder>> clientEvents;

    explicit LoopbackRig(NetSettings serverSettings = {}, std::shared_ptr<Schema> tables = MakeTestSchema())
        : schema(std::move(tables)) {
        clock.Set(100.0);
        serverSettings.clock = &clock;
        server = std::make_unique<NetworkLayer>(schema, serverSettings);
        server->AddListener(&serverEvents);
    }

    bool StartServer(std::vector<std::string> secrets = {"secret-0", "secret-1", "secret-2"}) {
        server->SetAcceptedSecrets(secrets);
        return server->StartServer(0, "Match", "127.0.0.1");
    }

    NetworkLayer& AddClient(NetSettings settings = {}) {
        settings.clock = &clock;
        clients.push_back(std::make_unique<NetworkLayer>(schema, settings));
        clientEvents.push_back(std::make_unique<Recorder>());
        clients.back()->AddListener(clientEvents.back().get());
        clients.back()->StartClient();
        return *clients.back();
    }

    void Connect(size_t client, std::string secret, std::string name = "player") {
        clients[client]->Connect(Endpoint{"127.0.0.1", server->LocalPort()},
                                 std::make_shared<TestConnectToken>(static_cast<int32_t>(client), name, secret));
    }

    bool ConnectAll(const std::vector<std::string>& secrets) {
        for (size_t i = 0; i < secrets.size(); ++i) Connect(i, secrets[i]);
        return StepUntil([&] {
            return std::all_of(clients.begin(), clients.begin() + static_cast<long>(secrets.size()),
                               [](auto& c) { return c->IsConnected(); });
        });
    }
};

}  // namespace Engine::Net::Testing
