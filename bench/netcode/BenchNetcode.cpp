// Match netcode: ten moving players at 30 Hz, optionally ten moving server-driven
// entities, a server and ten clients on loopback (real UDP sockets, manual clock), with
// optional latency and loss on every client's link (the link simulator).
//
//   BM_Bandwidth/<scenario>  bytes per second per client over 30 s from the players'
//                            creation, downstream and upstream, mean and worst second:
//                            as UDP payload (ENet and our headers included) and with
//                            the 28 bytes of IPv4 + UDP headers per datagram on top.
//                            Downstream is counted where the client's socket received it
//                            and, for lossy links, also as the server sent it. The
//                            largest datagram is measured at the receiving socket
//                            (clients: downstream, server: upstream).
//   BM_ServerTick/<scenario> server CPU time per tick (thread CPU clock around the
//                            server's poll and tick only; the clients' work is not
//                            counted).
//
// Scenario arguments: compact (1: the position in 16-bit fields, the yaw in 9 bits;
// 0: raw 32-bit floats; the movement command's table is packed either way), npcs (moving entities no client controls), latency_ms (one
// way, each direction), loss_pct (each direction).
#include <time.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <glm/geometric.hpp>

#include "bench/support/TickStats.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/netcode/NetworkLayer.h"

namespace {

using namespace Engine;
using namespace Engine::Net;

constexpr int Players = 10;
constexpr uint16_t MoveCommand = 1;
constexpr uint16_t PlayerState = 41;
constexpr uint16_t NpcState = 42;
constexpr uint16_t PlayerTemplate = 3;
constexpr uint16_t NpcTemplate = 4;
constexpr size_t IpUdpHeader = 28;
constexpr double TickSeconds = 1.0 / 30.0;

// Builds the one schema that the server and all clients share. The place of a property in its list
// is the index by which the behaviours and Spawn read and write it, so reordering a list means
// changing those calls too.
std::shared_ptr<Schema> MakeSchema(bool compact) {
    auto schema = std::make_shared<Schema>();
    auto raw = FloatEncoding::Raw();
    auto off = FloatEncoding::NotSent();
    // 1000 units in steps of 0.02 are 50,001 values, which fit in 16 bits.
    auto axis = FloatEncoding::Packed(16, 500.0f, -500.0f, 500.0f, 50.0f, 0.02f);
    // Whole degrees from 0 to 359 are 360 values, which fit in 9 bits.
    auto yaw = FloatEncoding::Packed(9, 0.0f, 0.0f, 359.0f, 1.0f, 1.0f);
    // The compact form sends x, z and yaw; the raw one also sends the height, so the two differ by
    // a field as well as by the encoding.
    PropertyDef transform = compact ? PropertyDef::Transform("Transform", axis, off, axis, off, yaw, off)
                                    : PropertyDef::Transform("Transform", raw, raw, raw, off, raw, off);
    // Indices used below: 0 the transform, 1 the speed, 2 the hit points, 3 alive, 7 the id.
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
    // Here the hit points are index 1 and alive is index 2, unlike in the player's state.
    schema->AddState(NpcState, "Npc",
                     {
                         transform,
                         PropertyDef::Integer("HP", 16, 0, 0, 50000),
                         PropertyDef::Boolean("IsAlive"),
                     });
    schema->AddTemplate(PlayerTemplate, PlayerState);
    schema->AddTemplate(NpcTemplate, NpcState);
    // The command's table: the stick direction in 8 bits per axis, the result's velocity
    // in 0.02 steps over ±10 and its position like the transform's axes.
    auto stick = FloatEncoding::Packed(8, 1.0f, -1.0f, 1.0f, 127.5f, 1.0f / 127.5f);
    // 20 units in steps of 0.02 are 1001 values, which fit in 10 bits. The mover's 5 units/s stay
    // well within the range.
    auto speed = FloatEncoding::Packed(10, 10.0f, -10.0f, 10.0f, 50.0f, 0.02f);
    // Input 0 is the direction; result 0 is the velocity and result 1 the position, which
    // ExecuteCommand relies on.
    schema->AddCommand(MoveCommand, "PlayerMovementCommand", {PropertyDef::Vector("Move", stick, off, stick)},
                       {PropertyDef::Vector("Velocity", speed, off, speed), PropertyDef::Vector("Position", axis, off, axis)});
    return schema;
}

// Moves along the command's direction; the server writes the replicated transform.
class Mover : public IEntityBehaviour {
public:
    // The simulated place, carried from command to command. The replicated transform is written
    // from it, 0.1 higher.
    glm::vec3 position{0.0f};
    float phase = 0.0f;
    uint32_t made = 0;

    // Turns the direction by 0.05 rad per command, or 1.5 rad/s at 30 Hz. At 5 units/s the player
    // walks a circle of about 3.3 units radius, so its position and yaw keep changing. The phase
    // makes the players start in different directions.
    void SimulateController(NetEntity& entity) override {
        CommandPtr command = entity.CreateCommand(MoveCommand);
        float a = phase + static_cast<float>(made++) * 0.05f;
        command->Input().SetVector(0, {std::cos(a), 0.0f, std::sin(a)});
        entity.QueueInput(command);
    }
    void ExecuteCommand(NetEntity& entity, NetCommand& command, bool resetState) override {
        // On a reset the result already holds the position to take over, so nothing is simulated
        // or written.
        if (resetState) {
            position = command.Result().GetVector(1);
            return;
        }
        glm::vec3 move = command.Input().GetVector(0);
        // Normalizing a zero vector would give NaN. Normalizing the others keeps the speed at 5
        // even though the packed direction is rounded.
        glm::vec3 velocity = glm::length(move) > 0 ? glm::normalize(move) * 5.0f : glm::vec3(0.0f);
        // A fixed step of 5 / 30, about 0.167 units per command, so the same command moves a
        // player equally far on each side.
        position += velocity * static_cast<float>(TickSeconds);
        command.Result().SetVector(0, velocity);
        command.Result().SetVector(1, position);
        entity.State().SetFloat(1, glm::length(velocity));
        if (entity.IsOwner()) {
            // atan2 gives -180 to 180 degrees; adding 360 and taking the remainder brings that
            // into the range of the packed yaw, so -90 becomes 270.
            float yaw = std::fmod(std::atan2(velocity.x, velocity.z) * 57.29578f + 360.0f, 360.0f);
            entity.State().SetTransform(0, TransformValue{position + glm::vec3(0, 0.1f, 0), {0, yaw, 0}});
        }
    }
};

// A server-driven entity walking a circle of its own at 4 units/s.
class Walker : public IEntityBehaviour {
public:
    float phase = 0.0f;
    uint32_t ticks = 0;

    void SimulateOwner(NetEntity& entity) override {
        // The angular speed is 4 / radius, which keeps the walking speed at 4 whatever the circle:
        // with a phase of 2 the radius is 8 and the angle grows by 0.5 rad/s, or 1/60 rad per
        // tick.
        const float radius = 6.0f + phase;
        float a = phase + static_cast<float>(ticks++) * (4.0f / radius) * static_cast<float>(TickSeconds);
        glm::vec3 p{radius * std::cos(a), 0.0f, radius * std::sin(a)};
        float yaw = std::fmod(a * 57.29578f + 360.0f, 360.0f);
        entity.State().SetTransform(0, TransformValue{p, {0, yaw, 0}});
    }
};

struct Scenario {
    bool compact = true;
    int npcs = 0;
    float latency = 0.0f;  // seconds one way
    float loss = 0.0f;

    // Reads the arguments in the order of the ArgNames lists below and converts them: 125 ms
    // becomes 0.125 s and 5 percent becomes 0.05.
    static Scenario From(const benchmark::State& state) {
        return Scenario{state.range(0) == 1, static_cast<int>(state.range(1)), static_cast<float>(state.range(2)) / 1000.0f,
                        static_cast<float>(state.range(3)) / 100.0f};
    }
};

// Server, clients and their behaviours in one process and on one thread, all on a clock that moves
// only when told. The layers get the clock's address and the setup functions capture this, so a
// Match must stay where it was built. The clock is declared first and is therefore destroyed last.
struct Match {
    ManualClock clock;
    std::shared_ptr<Schema> schema;
    std::unique_ptr<NetworkLayer> server;
    std::vector<std::unique_ptr<NetworkLayer>> clients;
    std::vector<std::unique_ptr<IEntityBehaviour>> behaviours;
    std::vector<NetEntity*> players;
    uint32_t ticks = 0;
    int npcs = 0;

    explicit Match(const Scenario& scenario) : schema(MakeSchema(scenario.compact)), npcs(scenario.npcs) {
        Log::SetMinLevel(LogLevel::Warning);
        clock.Set(10.0);
        NetSettings settings;
        settings.clock = &clock;
        server = std::make_unique<NetworkLayer>(schema, settings);
        // Used by the server and by the clients, so each side's copy of a player gets a Mover of
        // its own. The entity receives a bare pointer; ownership stays in behaviours.
        auto setup = [this](NetEntity& e) {
            auto mover = std::make_unique<Mover>();
            mover->phase = static_cast<float>(behaviours.size());
            e.AddBehaviour(mover.get());
            behaviours.push_back(std::move(mover));
        };
        auto walker = [this](NetEntity& e) {
            auto w = std::make_unique<Walker>();
            // The remainder keeps the phase between 0 and 6, and so the circles between 6 and 12
            // units.
            w->phase = static_cast<float>(behaviours.size() % 7);
            e.AddBehaviour(w.get());
            behaviours.push_back(std::move(w));
        };
        server->SetEntitySetup(PlayerTemplate, setup);
        // Only the server sets up this template: on the clients these entities have no behaviour
        // and just receive state.
        server->SetEntitySetup(NpcTemplate, walker);
        // Port 0 lets the system choose a free one; the clients ask for it through LocalPort
        // below.
        server->StartServer(0, "Match", "127.0.0.1");
        for (int i = 0; i < Players; ++i) {
            NetSettings clientSettings = settings;
            if (scenario.latency > 0.0f || scenario.loss > 0.0f) {
                clientSettings.simulation.enabled = true;
                clientSettings.simulation.latencyUp = clientSettings.simulation.latencyDown = scenario.latency;
                clientSettings.simulation.lossUp = clientSettings.simulation.lossDown = scenario.loss;
                // Seeds 7 to 16: each client has its own sequence of losses, the same in every
                // run.
                clientSettings.simulation.seed = static_cast<uint32_t>(7 + i);
            }
            clients.push_back(std::make_unique<NetworkLayer>(schema, clientSettings));
            clients.back()->SetEntitySetup(PlayerTemplate, setup);
            clients.back()->StartClient();
            clients.back()->Connect(Endpoint{"127.0.0.1", server->LocalPort()}, nullptr);
        }
        // Steps until all ten are connected, for at most 600 ticks or 20 simulated seconds.
        // Running out of ticks is not reported here; BM_Bandwidth checks the count itself.
        for (int i = 0; i < 600 && server->Connections().size() < Players; ++i) Step();
    }

    // Creates one player per connection, so it has to run after the constructor's connecting loop.
    // Hit points and the alive flag are set before control is assigned.
    void Spawn() {
        for (Connection* c : server->Connections()) {
            NetEntity& e = server->Instantiate(PlayerTemplate);
            e.State().SetInt(2, 3000);
            e.State().SetBool(3, true);
            // Ids start at 1, since the player is added to the list afterwards.
            e.State().SetInt(7, static_cast<int32_t>(players.size() + 1));
            e.AssignControl(*c);
            players.push_back(&e);
        }
        for (int i = 0; i < npcs; ++i) {
            NetEntity& e = server->Instantiate(NpcTemplate);
            e.State().SetInt(1, 800);
            e.State().SetBool(2, true);
        }
    }

    void ServerTick() {
        server->Poll();
        // Now and then something besides movement changes.
        if (ticks % 15 == 0 && !players.empty()) {
            // Every 15 ticks, or half a second, the next player in turn loses 10 hit points. Over
            // 30 s that is 60 changes, 6 for each of ten players, from 3000 down to 2940.
            NetEntity* p = players[(ticks / 15) % players.size()];
            p->State().SetInt(2, p->State().GetInt(2) - 10);
        }
        server->Tick();
    }
    // Kept apart from ServerTick so that BM_ServerTick can time the server without the clients.
    void ClientsTick() {
        for (auto& c : clients) c->Poll();
        for (auto& c : clients) c->Tick();
    }
    // Time moves first, then the server runs, then the clients, so everyone sees the same time
    // within a step.
    void Step() {
        clock.Advance(TickSeconds);
        ++ticks;
        ServerTick();
        ClientsTick();
    }
};

// Sums and maxima over samples, one sample being one client's traffic in one second. The two
// maxima are kept separately and may come from different samples.
struct Figures {
    double mean = 0, worst = 0, meanIp = 0, worstIp = 0;
    void Add(double bytes, double datagrams) {
        mean += bytes;
        // For example, 30 datagrams with 3000 bytes of payload count as 3000 + 28 * 30 = 3840
        // bytes.
        meanIp += bytes + IpUdpHeader * datagrams;
        worst = std::max(worst, bytes);
        worstIp = std::max(worstIp, bytes + IpUdpHeader * datagrams);
    }
};

void BM_Bandwidth(benchmark::State& state) {
    const Scenario scenario = Scenario::From(state);
    Figures down, up;
    double serverSent = 0, serverSentIp = 0, samples = 1;
    size_t largestDown = 0, largestUp = 0;
    bool allConnected = true;
    for (auto _ : state) {
        Match match(scenario);
        allConnected = match.server->Connections().size() == Players;
        match.Spawn();  // the first second carries every entity's creation
        const int seconds = 30;
        down = up = Figures{};
        // Read after Spawn but before the first step: the connecting traffic is left out, while
        // what the new entities cause to be sent from here on is counted.
        NetStats serverStart = match.server->Stats();
        for (int s = 0; s < seconds; ++s) {
            std::vector<NetStats> start;
            for (auto& c : match.clients) start.push_back(c->Stats());
            // Thirty steps are one simulated second, so the differences of the counters below are
            // bytes per second.
            for (int t = 0; t < 30; ++t) match.Step();
            for (size_t i = 0; i < match.clients.size(); ++i) {
                NetStats now = match.clients[i]->Stats();
                down.Add(static_cast<double>(now.bytesReceived - start[i].bytesReceived),
                         static_cast<double>(now.datagramsReceived - start[i].datagramsReceived));
                up.Add(static_cast<double>(now.bytesSent - start[i].bytesSent),
                       static_cast<double>(now.datagramsSent - start[i].datagramsSent));
            }
        }
        NetStats serverEnd = match.server->Stats();
        // 30 seconds times 10 clients are 300 samples. Dividing the server's total by the same
        // number makes it comparable with the mean the clients received; on lossy links the two
        // can differ.
        samples = static_cast<double>(seconds * Players);
        serverSent = static_cast<double>(serverEnd.bytesSent - serverStart.bytesSent);
        serverSentIp = serverSent + IpUdpHeader * static_cast<double>(serverEnd.datagramsSent - serverStart.datagramsSent);
        // A maximum cannot be taken as a difference like the counters, so it is read as it stands
        // at the end.
        largestUp = serverEnd.largestDatagramReceived;
        largestDown = 0;
        for (auto& c : match.clients) largestDown = std::max(largestDown, c->Stats().largestDatagramReceived);
    }
    if (!allConnected) state.SkipWithError("not every client connected");
    state.counters["down_mean_Bps"] = down.mean / samples;
    state.counters["down_mean_ip_Bps"] = down.meanIp / samples;
    state.counters["down_worst_s_Bps"] = down.worst;
    state.counters["down_worst_s_ip_Bps"] = down.worstIp;
    state.counters["down_sent_mean_Bps"] = serverSent / samples;
    state.counters["down_sent_mean_ip_Bps"] = serverSentIp / samples;
    state.counters["up_mean_Bps"] = up.mean / samples;
    state.counters["up_mean_ip_Bps"] = up.meanIp / samples;
    state.counters["up_worst_s_Bps"] = up.worst;
    state.counters["up_worst_s_ip_Bps"] = up.worstIp;
    state.counters["largest_down_datagram"] = static_cast<double>(largestDown);
    state.counters["largest_up_datagram"] = static_cast<double>(largestUp);
}

// The first scenario is the baseline; the others change the encoding, add ten server-driven
// entities, add latency and loss, or do the last two together.
void Scenarios(benchmark::internal::Benchmark* b) {
    b->ArgNames({"compact", "npcs", "latency_ms", "loss_pct"});
    b->Args({1, 0, 0, 0});
    b->Args({0, 0, 0, 0});
    b->Args({1, 10, 0, 0});
    b->Args({1, 0, 125, 5});
    b->Args({1, 10, 125, 5});
}
// One iteration already simulates 30 s. The printed time is how long that took to compute; the
// results are the counters.
BENCHMARK(BM_Bandwidth)->Apply(Scenarios)->Iterations(1)->Unit(benchmark::kMillisecond);

using Ruvo::Bench::ThreadCpuSeconds;

// Times the server's part of a step on a match that is already running, so the creation of the
// entities falls into the 60 untimed steps.
void BM_ServerTick(benchmark::State& state) {
    Match match(Scenario::From(state));
    match.Spawn();
    for (int i = 0; i < 60; ++i) match.Step();  // everyone has everything
    for (auto _ : state) {
        // Repeats what Step does, with the clock readings around the server's part, so a change to
        // Step belongs here too.
        match.clock.Advance(TickSeconds);
        ++match.ticks;
        double start = ThreadCpuSeconds();
        match.ServerTick();
        state.SetIterationTime(ThreadCpuSeconds() - start);
        // The clients still have to run, or the server would get no commands to work on.
        match.ClientsTick();
    }
}
// Manual time makes the library use the values from SetIterationTime; otherwise the clients' work
// would be counted as well.
BENCHMARK(BM_ServerTick)
    ->ArgNames({"compact", "npcs", "latency_ms", "loss_pct"})
    ->Args({1, 0, 0, 0})
    ->Args({0, 0, 0, 0})
    ->Args({1, 10, 0, 0})
    ->Args({1, 10, 125, 5})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
