// Match netcode: ten moving players at 30 Hz, a server and ten clients on loopback
// (real UDP sockets, manual clock).
//
//   BM_Bandwidth/<schema>   bytes per second per client over 30 s from the players'
//                           creation, downstream and upstream, as UDP payload (ENet and
//                           our headers included) and with the 28 bytes of IPv4 + UDP
//                           headers per datagram on top
//   BM_ServerTick           server CPU per tick for the layer alone (poll + tick)
//
// Two player tables: "compact" packs the position in 16-bit fields (0.02 steps over
// ±500) and the yaw in 9 bits; "float_transform" sends x, y, z and the yaw as raw
// 32-bit floats, like a table that declares its transform that way.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <glm/geometric.hpp>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/netcode/NetworkLayer.h"

namespace {

using namespace Engine;
using namespace Engine::Net;

constexpr int Players = 10;
constexpr uint16_t MoveCommand = 1;
constexpr uint16_t PlayerState = 41;
constexpr uint16_t PlayerTemplate = 3;
constexpr size_t IpUdpHeader = 28;

std::shared_ptr<Schema> MakeSchema(bool compact) {
    auto schema = std::make_shared<Schema>();
    auto raw = FloatEncoding::Raw();
    auto off = FloatEncoding::NotSent();
    auto axis = FloatEncoding::Packed(16, 500.0f, -500.0f, 500.0f, 50.0f, 0.02f);
    auto yaw = FloatEncoding::Packed(9, 0.0f, 0.0f, 359.0f, 1.0f, 1.0f);
    PropertyDef transform = compact ? PropertyDef::Transform("Transform", axis, off, axis, off, yaw, off)
                                    : PropertyDef::Transform("Transform", raw, raw, raw, off, raw, off);
    schema->AddState(PlayerState, "Player",
                     {
                         transform.WithInterpolation(1.0f),
                         PropertyDef::Float("Speed", FloatEncoding::Packed(11, 0, 0, 20))
                             .WithFilter(ReplicationFilter::EveryoneExceptController),
                         PropertyDef::Integer("HP", 16, 0, 0, 50000),
                         PropertyDef::Boolean("IsAlive"),
                         PropertyDef::Integer("TeamId", 6, 0, 0, 50),
                         PropertyDef::Integer("Currency", 11, 0, 0, 2000),
                         PropertyDef::Float("SpeedMax", FloatEncoding::Packed(11, 0, 0, 20)),
                         PropertyDef::Integer("Id", 6, 0, 0, 63),
                     });
    schema->AddTemplate(PlayerTemplate, PlayerState);
    schema->AddCommand(MoveCommand, "PlayerMovementCommand", {PropertyDef::Vector("Move", raw, off, raw)},
                       {PropertyDef::Vector("Velocity", raw, off, raw), PropertyDef::Vector("Position", raw, off, raw)});
    return schema;
}

// Moves along the command's direction; the server writes the replicated transform.
class Mover : public IEntityBehaviour {
public:
    glm::vec3 position{0.0f};
    float phase = 0.0f;
    uint32_t made = 0;

    void SimulateController(NetEntity& entity) override {
        CommandPtr command = entity.CreateCommand(MoveCommand);
        float a = phase + static_cast<float>(made++) * 0.05f;
        command->Input().SetVector(0, {std::cos(a), 0.0f, std::sin(a)});
        entity.QueueInput(command);
    }
    void ExecuteCommand(NetEntity& entity, NetCommand& command, bool resetState) override {
        if (resetState) {
            position = command.Result().GetVector(1);
            return;
        }
        glm::vec3 move = command.Input().GetVector(0);
        glm::vec3 velocity = glm::length(move) > 0 ? glm::normalize(move) * 5.0f : glm::vec3(0.0f);
        position += velocity * (1.0f / 30.0f);
        command.Result().SetVector(0, velocity);
        command.Result().SetVector(1, position);
        entity.State().SetFloat(1, glm::length(velocity));
        if (entity.IsOwner()) {
            float yaw = std::fmod(std::atan2(velocity.x, velocity.z) * 57.29578f + 360.0f, 360.0f);
            entity.State().SetTransform(0, TransformValue{position + glm::vec3(0, 0.1f, 0), {0, yaw, 0}});
        }
    }
};

struct Match {
    ManualClock clock;
    std::shared_ptr<Schema> schema;
    std::unique_ptr<NetworkLayer> server;
    std::vector<std::unique_ptr<NetworkLayer>> clients;
    std::vector<std::unique_ptr<Mover>> movers;
    std::vector<NetEntity*> players;
    uint32_t ticks = 0;

    explicit Match(bool compact) : schema(MakeSchema(compact)) {
        Log::SetMinLevel(LogLevel::Warning);
        clock.Set(10.0);
        NetSettings settings;
        settings.clock = &clock;
        server = std::make_unique<NetworkLayer>(schema, settings);
        auto setup = [this](NetEntity& e) {
            movers.push_back(std::make_unique<Mover>());
            movers.back()->phase = static_cast<float>(movers.size());
            e.AddBehaviour(movers.back().get());
        };
        server->SetEntitySetup(PlayerTemplate, setup);
        server->StartServer(0, "Match", "127.0.0.1");
        for (int i = 0; i < Players; ++i) {
            clients.push_back(std::make_unique<NetworkLayer>(schema, settings));
            clients.back()->SetEntitySetup(PlayerTemplate, setup);
            clients.back()->StartClient();
            clients.back()->Connect(Endpoint{"127.0.0.1", server->LocalPort()}, nullptr);
        }
        for (int i = 0; i < 300 && server->Connections().size() < Players; ++i) Step();
    }

    void SpawnPlayers() {
        for (Connection* c : server->Connections()) {
            NetEntity& e = server->Instantiate(PlayerTemplate);
            e.State().SetInt(2, 3000);
            e.State().SetBool(3, true);
            e.State().SetInt(7, static_cast<int32_t>(players.size() + 1));
            e.AssignControl(*c);
            players.push_back(&e);
        }
    }

    void ServerTick() {
        server->Poll();
        // Now and then something besides movement changes.
        if (ticks % 15 == 0 && !players.empty()) {
            NetEntity* p = players[(ticks / 15) % players.size()];
            p->State().SetInt(2, p->State().GetInt(2) - 10);
        }
        server->Tick();
    }
    void ClientsTick() {
        for (auto& c : clients) c->Poll();
        for (auto& c : clients) c->Tick();
    }
    void Step() {
        clock.Advance(1.0 / 30.0);
        ++ticks;
        ServerTick();
        ClientsTick();
    }
};

void BM_Bandwidth(benchmark::State& state) {
    const bool compact = state.range(0) == 1;
    double downMean = 0, downWorst = 0, upMean = 0, upWorst = 0, downIpMean = 0, upIpMean = 0;
    for (auto _ : state) {
        Match match(compact);
        match.SpawnPlayers();  // the first second carries every entity's creation
        const int seconds = 30;
        double downTotal = 0, upTotal = 0, downIp = 0, upIp = 0;
        for (int s = 0; s < seconds; ++s) {
            std::vector<NetStats> start;
            for (auto& c : match.clients) start.push_back(c->Stats());
            for (int t = 0; t < 30; ++t) match.Step();
            for (size_t i = 0; i < match.clients.size(); ++i) {
                NetStats now = match.clients[i]->Stats();
                double down = static_cast<double>(now.bytesReceived - start[i].bytesReceived);
                double up = static_cast<double>(now.bytesSent - start[i].bytesSent);
                downWorst = std::max(downWorst, down);
                upWorst = std::max(upWorst, up);
                downTotal += down;
                upTotal += up;
                downIp += down + IpUdpHeader * static_cast<double>(now.datagramsReceived - start[i].datagramsReceived);
                upIp += up + IpUdpHeader * static_cast<double>(now.datagramsSent - start[i].datagramsSent);
            }
        }
        double samples = static_cast<double>(seconds * Players);
        downMean = downTotal / samples;
        upMean = upTotal / samples;
        downIpMean = downIp / samples;
        upIpMean = upIp / samples;
    }
    state.counters["down_mean_Bps"] = downMean;
    state.counters["down_worst_second_Bps"] = downWorst;
    state.counters["up_mean_Bps"] = upMean;
    state.counters["up_worst_second_Bps"] = upWorst;
    state.counters["down_mean_with_ip_Bps"] = downIpMean;
    state.counters["up_mean_with_ip_Bps"] = upIpMean;
}
BENCHMARK(BM_Bandwidth)->Arg(1)->Arg(0)->ArgNames({"compact"})->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ServerTick(benchmark::State& state) {
    Match match(state.range(0) == 1);
    match.SpawnPlayers();
    for (int i = 0; i < 60; ++i) match.Step();  // everyone has everything
    for (auto _ : state) {
        match.clock.Advance(1.0 / 30.0);
        ++match.ticks;
        auto start = std::chrono::steady_clock::now();
        match.ServerTick();
        auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        match.ClientsTick();
    }
}
BENCHMARK(BM_ServerTick)->Arg(1)->Arg(0)->ArgNames({"compact"})->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
