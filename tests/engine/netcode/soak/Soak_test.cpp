// Ten clients over a bad link (25 % loss and 25 % duplicates each way, 100 ms of
// jitter, some reordering) for RUVO_SOAK_SECONDS of simulated match time (default
// 20): entities come and go, controllers move by predicted commands, both sides send
// reliable events every few ticks. At the end every reliable event has arrived exactly
// once and in order, every client is still connected and in step with the server.
// Time is a manual clock, so the run takes far less wall time than it simulates.
#include <cstdlib>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/engine/netcode/NetTestSupport.h"

namespace Engine::Net {
namespace {

using namespace Testing;

constexpr int Clients = 10;

double SoakSeconds() {
    const char* text = std::getenv("RUVO_SOAK_SECONDS");
    double seconds = text != nullptr ? std::atof(text) : 0.0;
    return seconds > 0.0 ? seconds : 20.0;
}

// The layer's default settings, over the bad link.
NetSettings SoakSettings(uint32_t seed) {
    NetSettings settings;
    LinkSimulation& link = settings.simulation;
    link.enabled = seed != 0;
    link.lossUp = link.lossDown = 0.25f;
    link.duplicate = 0.25f;
    link.jitter = 0.1f;
    link.latencyUp = link.latencyDown = 0.03f;
    link.reorder = 0.05f;
    link.seed = seed;
    return settings;
}

glm::vec3 Wander(uint32_t made) {
    float a = static_cast<float>(made) * 0.05f;
    return {std::cos(a), 0.0f, std::sin(a * 0.7f)};
}

TEST(NetcodeSoak, TenClientsOnABadLinkLoseNoReliableEventAndStayInStep) {
    ScopedLogCapture quiet;
    LoopbackRig rig(SoakSettings(0));
    std::vector<std::string> secrets;
    for (int i = 0; i < Clients; ++i) secrets.push_back("slot-secret-" + std::to_string(i));
    ASSERT_TRUE(rig.StartServer(secrets));

    std::vector<std::unique_ptr<MoverBehaviour>> movers;  // server side, one per entity
    rig.server->SetEntitySetup(Ids::MoverTemplate, [&](NetEntity& e) {
        movers.push_back(std::make_unique<MoverBehaviour>());
        e.AddBehaviour(movers.back().get());
    });
    std::vector<std::vector<std::unique_ptr<MoverBehaviour>>> clientMovers(Clients);
    std::vector<int> hitCallbacks(Clients, 0);
    for (int i = 0; i < Clients; ++i) {
        NetworkLayer& client = rig.AddClient(SoakSettings(static_cast<uint32_t>(1000 + i)));
        client.SetEntitySetup(Ids::MoverTemplate, [&, i](NetEntity& e) {
            clientMovers[static_cast<size_t>(i)].push_back(std::make_unique<MoverBehaviour>());
            clientMovers[static_cast<size_t>(i)].back()->script = Wander;
            e.AddBehaviour(clientMovers[static_cast<size_t>(i)].back().get());
            e.State().AddCallback("Hit", [&, i] { ++hitCallbacks[static_cast<size_t>(i)]; });
        });
    }
    ASSERT_TRUE(rig.ConnectAll(secrets)) << "connecting over the bad link";

    // One controlled mover per client, plus entities that come and go.
    std::map<ConnectionId, NetEntity*> controlled;
    for (Connection* c : rig.server->Connections()) {
        NetEntity& e = rig.server->Instantiate(Ids::MoverTemplate);
        e.AssignControl(*c);
        controlled[c->Id()] = &e;
    }
    std::vector<NetEntity*> churn;

    // Reliable traffic: the server broadcasts a numbered event every other tick and
    // each client sends one to the server every third tick.
    int32_t broadcasts = 0;
    std::vector<int32_t> clientSent(Clients, 0);
    std::map<ConnectionId, std::vector<int32_t>> serverGot;
    rig.serverEvents.onEvent = [&](NetEvent& e) {
        if (e.TypeId() == Ids::ClientRequest) serverGot[e.RaisedBy()->Id()].push_back(e.GetInt(0));
    };
    int raisedHits = 0;

    const int ticks = static_cast<int>(SoakSeconds() * 30.0);
    for (int t = 0; t < ticks; ++t) {
        if (t % 2 == 0) {
            auto news = rig.server->CreateEvent(Ids::ServerNews, GlobalTarget::AllClients);
            news->SetString(0, "tick");
            news->SetInt(1, broadcasts++);
            rig.server->Send(std::move(news));
        }
        if (t % 3 == 0)
            for (int i = 0; i < Clients; ++i) {
                auto request = rig.clients[static_cast<size_t>(i)]->CreateEvent(Ids::ClientRequest, GlobalTarget::OnlyServer);
                request->SetInt(0, clientSent[static_cast<size_t>(i)]++);
                rig.clients[static_cast<size_t>(i)]->Send(std::move(request));
            }
        if (t % 60 == 0) {
            if (churn.size() >= 4) {
                rig.server->Destroy(*churn.front());
                churn.erase(churn.begin());
            }
            NetEntity& e = rig.server->Instantiate(Ids::MoverTemplate, std::make_shared<TestConnectToken>(t, "npc", "x"));
            e.State().SetString(P::Name, "npc " + std::to_string(t));
            churn.push_back(&e);
        }
        if (t % 10 == 0 && !churn.empty()) {
            churn.back()->State().RaiseTrigger(P::Hit);
            ++raisedHits;
        }
        for (NetEntity* e : churn) e->State().SetInt(P::HP, (t * 7 + static_cast<int>(e->Id())) % 50000);
        rig.Step();
    }

    // Drain: no new traffic; movers stand still.
    for (auto& list : clientMovers)
        for (auto& m : list) m->script = [](uint32_t) { return glm::vec3(0.0f); };
    for (NetEntity* e : churn) e->State().SetInt(P::HP, 4242);
    auto delivered = [&] {
        for (int i = 0; i < Clients; ++i) {
            if (!rig.clients[static_cast<size_t>(i)]->IsConnected()) return false;
            if (rig.clientEvents[static_cast<size_t>(i)]->CountEvents(Ids::ServerNews) < static_cast<size_t>(broadcasts))
                return false;
            ConnectionId id = rig.clients[static_cast<size_t>(i)]->ServerConnection()->Id();
            if (serverGot[id].size() < static_cast<size_t>(clientSent[static_cast<size_t>(i)])) return false;
        }
        return true;
    };
    auto report = [&] {
        std::string text;
        for (int i = 0; i < Clients; ++i) {
            NetworkLayer& c = *rig.clients[static_cast<size_t>(i)];
            text += "client " + std::to_string(i) + (c.IsConnected() ? " connected" : " DISCONNECTED") + ", news " +
                    std::to_string(rig.clientEvents[static_cast<size_t>(i)]->CountEvents(Ids::ServerNews)) + "/" +
                    std::to_string(broadcasts);
            for (auto& d : rig.clientEvents[static_cast<size_t>(i)]->disconnected) text += " (" + d.second.ToString() + ")";
            text += "\n";
        }
        for (auto& d : rig.serverEvents.disconnected) text += "server lost " + std::to_string(d.first) + ": " + d.second.ToString() + "\n";
        return text;
    };
    ASSERT_TRUE(rig.StepUntil(delivered, 30 * 90)) << "reliable events still missing after 90 s\n" << report();
    rig.Steps(30 * 5);

    for (int i = 0; i < Clients; ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        NetworkLayer& client = *rig.clients[static_cast<size_t>(i)];
        ASSERT_TRUE(client.IsConnected());
        EXPECT_TRUE(rig.clientEvents[static_cast<size_t>(i)]->disconnected.empty());
        // Every broadcast once, in order.
        std::vector<int32_t> got;
        for (const auto& e : rig.clientEvents[static_cast<size_t>(i)]->events)
            if (e.type == Ids::ServerNews) got.push_back(e.number);
        ASSERT_EQ(got.size(), static_cast<size_t>(broadcasts));
        for (int32_t n = 0; n < broadcasts; ++n) ASSERT_EQ(got[static_cast<size_t>(n)], n);
        // Every request once, in order.
        const auto& requests = serverGot[client.ServerConnection()->Id()];
        ASSERT_EQ(requests.size(), static_cast<size_t>(clientSent[static_cast<size_t>(i)]));
        for (int32_t n = 0; n < clientSent[static_cast<size_t>(i)]; ++n) ASSERT_EQ(requests[static_cast<size_t>(n)], n);
        // The same entities with the same state as the server.
        EXPECT_EQ(client.Entities().size(), rig.server->Entities().size());
        for (NetEntity* e : churn) {
            NetEntity* mine = client.FindEntity(e->Id());
            ASSERT_NE(mine, nullptr);
            EXPECT_EQ(mine->State().GetInt(P::HP), 4242);
            EXPECT_EQ(mine->State().GetString(P::Name), e->State().GetString(P::Name));
        }
        // The predicted mover ended where the server put it.
        NetEntity* own = controlled[client.ServerConnection()->Id()];
        auto& ownMovers = clientMovers[static_cast<size_t>(i)];
        auto it = std::find_if(ownMovers.begin(), ownMovers.end(), [](auto& m) { return m->made > 0; });
        ASSERT_NE(it, ownMovers.end());
        glm::vec3 serverPosition = own->State().GetTransform(P::Transform).position;
        EXPECT_NEAR((*it)->position.x, serverPosition.x, 1e-4f);
        EXPECT_NEAR((*it)->position.z, serverPosition.z, 1e-4f);
        EXPECT_GT(client.Stats().simulatedDrops, 0u);
        EXPECT_GT(hitCallbacks[static_cast<size_t>(i)], 0);
        EXPECT_LE(hitCallbacks[static_cast<size_t>(i)], raisedHits);
    }
    EXPECT_EQ(rig.server->Connections().size(), static_cast<size_t>(Clients));
}

}  // namespace
}  // namespace Engine::Net
