// A server and clients in this process on real UDP sockets (loopback), stepped on a
// manual clock.
#include <cmath>
#include <map>
#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/engine/netcode/NetTestSupport.h"

namespace Engine::Net {
namespace {

using namespace Testing;

// Every test starts with a hosting server and two client layers that run but are not connected, so
// each test chooses when and with which secret a client joins. A client that a test adds itself
// gets index 2, after the two made here. Nothing moves between calls: packets, timeouts and ticks
// progress only when the test steps the rig or polls a layer by hand.
class Loopback : public ::testing::Test {
protected:
    void SetUp() override {
        // The server binds port 0, so the system picks a free port, and Connect reads it back
        // through LocalPort. A failed start is fatal here, which makes gtest skip the test body
        // instead of running it against a server that is not there.
        ASSERT_TRUE(rig.StartServer());
        rig.AddClient();
        rig.AddClient();
    }
    NetworkLayer& Client(size_t i) { return *rig.clients[i]; }
    Recorder& ClientEvents(size_t i) { return *rig.clientEvents[i]; }
    // Null until the create has reached that client and again after the destroy has, so tests wait
    // for it or check it before they dereference it.
    NetEntity* ClientEntity(size_t i, EntityId id) { return Client(i).FindEntity(id); }

    // Declared before the rig because members are destroyed in reverse order: the rig's layers
    // shut down first, and what they log while doing so is still captured.
    ScopedLogCapture log;  // keeps the expected warnings out of the test output
    LoopbackRig rig;
};

TEST_F(Loopback, ServerConnectedCallbackSeesTheConnectTokenAndTheClientLearnsTheScene) {
    rig.Connect(0, "secret-1", "Ann");
    // The two ends learn of the connection in different steps, so the wait covers both; waiting
    // for the client alone could leave the server's list empty or the other way round.
    ASSERT_TRUE(rig.StepUntil([&] { return Client(0).IsConnected() && !rig.serverEvents.connected.empty(); }));

    ASSERT_EQ(rig.serverEvents.connected.size(), 1u);
    Connection& connection = *rig.serverEvents.connected[0];
    auto* token = dynamic_cast<TestConnectToken*>(connection.ConnectToken().get());
    ASSERT_NE(token, nullptr);
    EXPECT_EQ(token->name, "Ann");
    EXPECT_EQ(token->secret, "secret-1");
    EXPECT_EQ(rig.server->Connections().size(), 1u);

    EXPECT_EQ(ClientEvents(0).connected.size(), 1u);
    EXPECT_EQ(ClientEvents(0).scenes, std::vector<std::string>{"Match"});
    EXPECT_EQ(Client(0).SceneName(), "Match");
    // Both ends use the same id for a connection. Later tests rely on this to find the server's
    // Connection that belongs to a given client index.
    EXPECT_EQ(Client(0).ServerConnection()->Id(), connection.Id());
    EXPECT_EQ(rig.serverEvents.startBegin, 1);
    EXPECT_EQ(rig.serverEvents.startDone, 1);
    EXPECT_FALSE(log.Contains("secret-1"));  // no secret in any log line
}

TEST_F(Loopback, RefusalInsideTheConnectedCallbackReachesTheClientWithItsReason) {
    // The refusal comes after the handshake has accepted the secret, from the game's own callback.
    // The client must see one refusal with the message and no Connected call, while the server,
    // which did have the connection, still reports one disconnect.
    rig.serverEvents.onConnected = [](Connection& c) { c.Disconnect("no slot for you"); };
    rig.Connect(0, "secret-0");
    ASSERT_TRUE(rig.StepUntil([&] { return !ClientEvents(0).refused.empty(); }));

    EXPECT_EQ(ClientEvents(0).refused[0].code, ReasonCode::Refused);
    EXPECT_EQ(ClientEvents(0).refused[0].message, "no slot for you");
    EXPECT_TRUE(ClientEvents(0).connected.empty());
    EXPECT_FALSE(Client(0).IsConnected());
    ASSERT_EQ(rig.serverEvents.disconnected.size(), 1u);
    EXPECT_TRUE(rig.server->Connections().empty());
    // Leaves time for a second, late report of the same attempt to show up before the check that
    // there is none.
    rig.Steps(10);
    EXPECT_TRUE(ClientEvents(0).failed.empty());  // reported once, as a refusal
}

TEST_F(Loopback, HandshakeRefusalsCarryTheirReason) {
    struct Case {
        const char* label;
        std::string secret;
        bool otherSchema;
        ReasonCode expected;
    };
    const Case cases[] = {
        {"unknown secret", "not-a-slot", false, ReasonCode::UnknownSecret},
        {"schema mismatch", "secret-0", true, ReasonCode::SchemaMismatch},
    };
    for (const Case& c : cases) {
        auto schema = MakeTestSchema();
        // One extra event makes this client's tables differ from the server's. The secret in this
        // case is an accepted one, so the schema is the only thing left to refuse.
        if (c.otherSchema) schema->AddEvent(77, "OnlyOnThisClient", {});
        NetSettings settings;
        settings.clock = &rig.clock;
        // This layer is not in the rig's client list, so Step does not drive it. It shares the
        // rig's clock, and the loop below has to poll and tick it after each step.
        NetworkLayer client(schema, settings);
        Recorder events;
        client.AddListener(&events);
        ASSERT_TRUE(client.StartClient());
        client.Connect(Endpoint{"127.0.0.1", rig.server->LocalPort()}, std::make_shared<TestConnectToken>(0, "x", c.secret));
        for (int i = 0; i < 100 && events.refused.empty(); ++i) {
            rig.Step();
            client.Poll();
            client.Tick();
        }
        ASSERT_EQ(events.refused.size(), 1u) << c.label;
        EXPECT_EQ(events.refused[0].code, c.expected) << c.label;
        // These refusals happen during the handshake, so the server's Connected callback must not
        // run at all, unlike a refusal made inside that callback.
        EXPECT_TRUE(rig.serverEvents.connected.empty()) << c.label;
    }
}

TEST_F(Loopback, ABusyPortGivesStartFailed) {
    NetworkLayer second(rig.schema);
    Recorder events;
    second.AddListener(&events);
    // The rig's server already holds this port on the same address. The failure must show up
    // twice, as the return value and as one StartFailed call, and leave the layer neither running
    // nor a server.
    EXPECT_FALSE(second.StartServer(rig.server->LocalPort(), "Match", "127.0.0.1"));
    ASSERT_EQ(events.startFailed.size(), 1u);
    EXPECT_EQ(events.startFailed[0].code, ReasonCode::BindFailed);
    EXPECT_EQ(events.startDone, 0);
    EXPECT_FALSE(second.IsRunning());
    EXPECT_FALSE(second.IsServer());
}

TEST_F(Loopback, ALateJoinerGetsEveryEntityWithFullState) {
    ASSERT_TRUE(rig.ConnectAll({"secret-0"}));
    NetEntity& a = rig.server->Instantiate(Ids::MoverTemplate, std::make_shared<TestConnectToken>(4, "Bob", "secret-2"));
    NetEntity& b = rig.server->Instantiate(Ids::MoverTemplate);
    NetEntity& gone = rig.server->Instantiate(Ids::MoverTemplate);
    auto ids = std::make_shared<IdsToken>();
    ids->ids = {3, 1, 4};
    a.State().SetInt(P::HP, 1200);
    a.State().SetString(P::Name, "Bob");
    a.State().SetEntity(P::Target, &b);
    a.State().SetToken(P::Token, ids);
    a.State().SetBool(P::Alive, true);
    // The schema sends position x and z and only the yaw of the rotation. The height of 0.1
    // therefore stays on the server and clients read 0, while the 90 degrees arrive.
    a.State().SetTransform(P::Transform, TransformValue{{1.5f, 0.1f, -3.0f}, {0, 90, 0}});
    b.State().SetEntity(P::Target, &gone);
    rig.Steps(10);
    // The id is copied while the entity still exists, because the checks on the clients need it
    // after the destroy.
    const EntityId goneId = gone.Id();
    rig.server->Destroy(gone);  // `gone` is dangling from here on
    rig.Steps(5);
    a.State().SetInt(P::HP, 900);  // changed after the first client got it
    rig.Steps(5);

    rig.Connect(1, "secret-1");
    ASSERT_TRUE(rig.StepUntil([&] { return ClientEntity(1, a.Id()) && ClientEntity(1, b.Id()); }));
    // Client 0 built its copy from the create and later changes, client 1 from a create sent after
    // all of them. Both must end in the same state, for example HP 900 and not the 1200 that
    // client 0 saw first.
    for (size_t c : {0u, 1u}) {
        NetEntity* ca = ClientEntity(c, a.Id());
        ASSERT_NE(ca, nullptr) << c;
        EXPECT_EQ(ca->State().GetInt(P::HP), 900) << c;
        EXPECT_EQ(ca->State().GetString(P::Name), "Bob");
        EXPECT_TRUE(ca->State().GetBool(P::Alive));
        // A reference is resolved on each client to its own copy of the target, so it is compared
        // with that client's entity and not with the server's.
        EXPECT_EQ(ca->State().GetEntity(P::Target), ClientEntity(c, b.Id()));
        EXPECT_EQ(ca->State().GetTransform(P::Transform).position, glm::vec3(1.5f, 0.0f, -3.0f));  // y not sent
        EXPECT_FLOAT_EQ(ca->State().GetTransform(P::Transform).euler.y, 90.0f);
        auto* token = dynamic_cast<IdsToken*>(ca->State().GetToken(P::Token).get());
        ASSERT_NE(token, nullptr);
        EXPECT_EQ(token->ids, ids->ids);
        auto* attach = dynamic_cast<TestConnectToken*>(ca->AttachToken().get());
        ASSERT_NE(attach, nullptr);
        EXPECT_EQ(attach->name, "Bob");
        EXPECT_EQ(attach->index, 4);
        EXPECT_EQ(attach->secret, "") << "a client's copy of an attach token carries no secret";
        EXPECT_EQ(ClientEntity(c, goneId), nullptr);
        // A reference to an entity that is gone reads as none.
        EXPECT_EQ(ClientEntity(c, b.Id())->State().GetEntity(P::Target), nullptr);
        EXPECT_FALSE(ca->IsOwner());
    }
    // Only the written form of an attach token leaves the secret out. The server's token object is
    // not changed by sending it.
    EXPECT_EQ(dynamic_cast<TestConnectToken*>(a.AttachToken().get())->secret, "secret-2");  // the server keeps it
    EXPECT_EQ(Client(1).Entities().size(), 2u);
    EXPECT_EQ(ClientEvents(1).attached.size(), 2u);
}

// A state wider than its per-packet limits: the create carries what fits and the rest follows
// in the tick packets, for an entity set up before the client joined as well as one made after.
TEST(LoopbackNarrowState, PropertiesLeftOutOfTheCreateFollowInTheTickPackets) {
    constexpr uint16_t WideState = 50, WideTemplate = 9;
    constexpr size_t Width = 7;
    auto schema = std::make_shared<Schema>();
    PropertyList properties;
    for (size_t i = 0; i < Width; ++i) properties.push_back(PropertyDef::Integer("I" + std::to_string(i), 8, 0, 0, 200));
    StateSchema& state = schema->AddState(WideState, "Wide", properties);
    // Seven properties at three per packet need at least three packets (3 + 3 + 1), so the create
    // alone cannot carry them. The limit is set before the rig builds its layers, which share this
    // schema object.
    state.packetMaxProperties = 3;
    schema->AddTemplate(WideTemplate, WideState);
    ScopedLogCapture log;
    LoopbackRig rig({}, schema);
    ASSERT_TRUE(rig.StartServer());
    rig.AddClient();
    // This entity gets its values with nobody connected, so its whole state is owed to the client
    // when it joins. The second one is made with the client already there and its values are set
    // right after the create call.
    NetEntity& before = rig.server->Instantiate(WideTemplate);
    for (size_t i = 0; i < Width; ++i) before.State().SetInt(i, static_cast<int32_t>(10 + i));
    rig.Steps(3);
    ASSERT_TRUE(rig.ConnectAll({"secret-0"}));
    NetEntity& after = rig.server->Instantiate(WideTemplate);
    for (size_t i = 0; i < Width; ++i) after.State().SetInt(i, static_cast<int32_t>(100 + i));

    // Returns false while the client has no copy, so it can be polled from the first step. The two
    // value ranges, 10 to 16 and 100 to 106, do not overlap, so values mixed up between the
    // entities would fail too.
    auto all = [&](const NetEntity& e, int32_t base) {
        NetEntity* copy = rig.clients[0]->FindEntity(e.Id());
        if (!copy) return false;
        for (size_t i = 0; i < Width; ++i)
            if (copy->State().GetInt(i) != base + static_cast<int32_t>(i)) return false;
        return true;
    };
    EXPECT_TRUE(rig.StepUntil([&] { return all(before, 10) && all(after, 100); }, 60));
}

TEST_F(Loopback, EveryoneExceptTheControllerNeverReachesTheController) {
    ASSERT_TRUE(rig.ConnectAll({"secret-0", "secret-1"}));
    NetEntity& entity = rig.server->Instantiate(Ids::MoverTemplate);
    Connection* controller = rig.server->Connections()[0];
    entity.AssignControl(*controller);
    // Both clients connect during the same wait, so the server's first connection may belong to
    // either one. The index is found by comparing connection ids rather than assumed to be 0.
    size_t controllerIndex = Client(0).ServerConnection()->Id() == controller->Id() ? 0 : 1;
    size_t otherIndex = 1 - controllerIndex;
    // The callbacks below are added straight onto the clients' copies, so both copies must exist,
    // and the controller must already know it has control, before the speed starts to change.
    ASSERT_TRUE(rig.StepUntil([&] {
        return ClientEntity(controllerIndex, entity.Id()) && ClientEntity(controllerIndex, entity.Id())->HasControl() &&
               ClientEntity(otherIndex, entity.Id());
    }));
    int controllerSpeedCalls = 0, otherSpeedCalls = 0;
    ClientEntity(controllerIndex, entity.Id())->State().AddCallback("Speed", [&] { ++controllerSpeedCalls; });
    ClientEntity(otherIndex, entity.Id())->State().AddCallback("Speed", [&] { ++otherSpeedCalls; });
    // The speed changes on every step, so there is always something to withhold. The last round, i
    // = 20, leaves 20 % 10 + 0.5 = 0.5 as the speed and 20 as HP, which the checks below expect.
    for (int i = 1; i <= 20; ++i) {
        entity.State().SetFloat(P::Speed, static_cast<float>(i % 10) + 0.5f);
        entity.State().SetInt(P::HP, i);
        rig.Step();
    }
    rig.Steps(5);
    EXPECT_EQ(controllerSpeedCalls, 0);
    EXPECT_FLOAT_EQ(ClientEntity(controllerIndex, entity.Id())->State().GetFloat(P::Speed), 0.0f);
    EXPECT_GT(otherSpeedCalls, 0);
    EXPECT_FLOAT_EQ(ClientEntity(otherIndex, entity.Id())->State().GetFloat(P::Speed), 0.5f);
    EXPECT_EQ(ClientEntity(controllerIndex, entity.Id())->State().GetInt(P::HP), 20);  // other properties do arrive

    // Control moves to the other client: now the first one gets the speed it missed.
    auto all = rig.server->Connections();
    entity.AssignControl(*(all[0] == controller ? all[1] : all[0]));
    ASSERT_TRUE(rig.StepUntil([&] { return !ClientEntity(controllerIndex, entity.Id())->HasControl(); }));
    rig.Steps(5);
    // The server does not write the speed again after the handover. The 0.5 can only arrive if the
    // change held back from the former controller is still owed to it once the filter lets it
    // through.
    EXPECT_FLOAT_EQ(ClientEntity(controllerIndex, entity.Id())->State().GetFloat(P::Speed), 0.5f);
    EXPECT_EQ(ClientEvents(controllerIndex).controlLost.size(), 1u);
    EXPECT_EQ(ClientEvents(otherIndex).controlGained.size(), 1u);
}

TEST_F(Loopback, ATriggerRaisedTwiceRunsItsCallbackTwiceOnEachClient) {
    std::vector<int> hits(2, 0);
    // The setup is registered before the clients connect, so that each copy has its callback from
    // the moment it is created. The index is captured by value because the loop variable is gone
    // when the callback runs.
    for (size_t c = 0; c < 2; ++c)
        Client(c).SetEntitySetup(Ids::MoverTemplate, [&hits, c](NetEntity& e) {
            e.State().AddCallback("Hit", [&hits, c] { ++hits[c]; });
        });
    ASSERT_TRUE(rig.ConnectAll({"secret-0", "secret-1"}));
    NetEntity& entity = rig.server->Instantiate(Ids::MoverTemplate);
    rig.Steps(5);
    entity.State().RaiseTrigger(P::Hit);
    // Both raises fall between two steps, so they reach the clients as one change. The callback
    // must still run twice, which a plain on/off flag could not express. The third raise then adds
    // one, and the earlier two are not run again.
    entity.State().RaiseTrigger(P::Hit);
    rig.Steps(10);
    EXPECT_EQ(hits, (std::vector<int>{2, 2}));
    entity.State().RaiseTrigger(P::Hit);
    rig.Steps(10);
    EXPECT_EQ(hits, (std::vector<int>{3, 3}));
}

TEST_F(Loopback, EventsFollowTheirTargetsAndTheServerRelaysNothing) {
    ASSERT_TRUE(rig.ConnectAll({"secret-0", "secret-1"}));
    Connection* first = rig.server->FindConnection(Client(0).ServerConnection()->Id());
    ASSERT_NE(first, nullptr);

    auto request = Client(0).CreateEvent(Ids::ClientRequest, GlobalTarget::OnlyServer);
    request->SetInt(0, 42);
    Client(0).Send(std::move(request));
    // Any side may raise a Shout, so creating it on the client succeeds. It is the target that
    // goes too far: a client's event may reach the server but is not passed on to other clients.
    auto shout = Client(0).CreateEvent(Ids::Shout, GlobalTarget::AllClients);
    shout->SetInt(0, 7);
    Client(0).Send(std::move(shout));
    auto news = rig.server->CreateEvent(Ids::ServerNews, GlobalTarget::AllClients);
    news->SetString(0, "all");
    rig.server->Send(std::move(news));
    auto direct = rig.server->CreateEvent(Ids::ServerNews, *first);
    direct->SetString(0, "only you");
    rig.server->Send(std::move(direct));
    rig.Steps(10);

    ASSERT_EQ(rig.serverEvents.CountEvents(Ids::ClientRequest), 1u);
    EXPECT_EQ(rig.serverEvents.events[0].number, 42);
    EXPECT_EQ(rig.serverEvents.events[0].from, first->Id());  // the sender is passed on
    EXPECT_EQ(rig.serverEvents.CountEvents(Ids::Shout), 0u);  // addressed beyond the server: dropped
    EXPECT_EQ(rig.server->Stats().droppedEvents, 1u);
    EXPECT_EQ(ClientEvents(1).CountEvents(Ids::Shout), 0u);
    // Client 0 gets the broadcast and the one addressed to its connection; client 1 gets the
    // broadcast only.
    EXPECT_EQ(ClientEvents(0).CountEvents(Ids::ServerNews), 2u);
    ASSERT_EQ(ClientEvents(1).CountEvents(Ids::ServerNews), 1u);
    EXPECT_EQ(ClientEvents(1).events[0].text, "all");

    // The sender rule is enforced when the event is created, before anything is sent. EXPECT_THROW
    // checks only the type, so the inner catch compares the message and rethrows. The text is
    // matched exactly, so a change to the wording in the layer must be made here as well.
    EXPECT_THROW(
        {
            try {
                Client(0).CreateEvent(Ids::ServerNews);
            } catch (const std::logic_error& e) {
                EXPECT_STREQ(e.what(), "You are not the server of, you can not raise this event");
                throw;
            }
        },
        std::logic_error);
    EXPECT_THROW(
        {
            try {
                rig.server->CreateEvent(Ids::ClientRequest, GlobalTarget::OnlyServer);
            } catch (const std::logic_error& e) {
                EXPECT_STREQ(e.what(), "You are not the a client, you can not raise this event");
                throw;
            }
        },
        std::logic_error);
}

TEST_F(Loopback, EventsBeforeAConnectionAreNotReplayedAndLocalDeliveryIsInOrder) {
    ASSERT_TRUE(rig.ConnectAll({"secret-0"}));
    for (int i = 0; i < 3; ++i) {
        auto shout = rig.server->CreateEvent(Ids::Shout, GlobalTarget::Everyone);
        shout->SetInt(0, i);
        rig.server->Send(std::move(shout));
    }
    // Gives the three events time to go out and reach client 0 before client 1 begins to connect.
    rig.Steps(5);
    rig.Connect(1, "secret-1");
    ASSERT_TRUE(rig.StepUntil([&] { return Client(1).IsConnected(); }));
    rig.Steps(5);
    EXPECT_EQ(ClientEvents(0).CountEvents(Ids::Shout), 3u);
    EXPECT_EQ(ClientEvents(1).CountEvents(Ids::Shout), 0u);
    ASSERT_EQ(rig.serverEvents.CountEvents(Ids::Shout), 3u);  // "everyone" includes the server itself
    for (int i = 0; i < 3; ++i) EXPECT_EQ(rig.serverEvents.events[static_cast<size_t>(i)].number, i);
}

// A server that begins its simulation after it started hosting restarts its time there; a
// client that joins later estimates the restarted time. A client layer has no time to restart.
TEST_F(Loopback, ServerTimeRestartsAtZeroAndLaterClientsFollowIt) {
    // Thirty steps of 1/30 s bring the server time to about 1 s, so that the return to zero is a
    // visible change.
    rig.Steps(30);
    const double restartedAt = rig.clock.NowSeconds();
    rig.server->RestartServerTime();
    EXPECT_NEAR(rig.server->ServerTime(), 0.0, 1e-9);
    rig.Steps(10);
    EXPECT_NEAR(rig.server->ServerTime(), rig.clock.NowSeconds() - restartedAt, 1e-9);
    NetworkLayer& client = rig.AddClient();
    rig.Connect(2, "secret-2");
    ASSERT_TRUE(rig.StepUntil([&] { return client.IsConnected(); }));
    rig.Steps(150);  // let the round-trip estimate settle
    const double estimate = client.ServerTime();
    client.RestartServerTime();
    // No step lies between the two readings and the clock stands still, so the estimate must be
    // the same before and after. A client that did restart would read about 0 here.
    EXPECT_NEAR(client.ServerTime(), estimate, 1e-9);
    EXPECT_NEAR(client.ServerTime(), rig.server->ServerTime(), rig.dt);
}

TEST_F(Loopback, ServerTimeStartsAtHostingAndClientsEstimateItWithinATick) {
    EXPECT_NEAR(rig.server->ServerTime(), 0.0, 1e-9);
    rig.Steps(30);
    NetSettings laggy;
    laggy.simulation.enabled = true;
    laggy.simulation.latencyUp = 0.1f;
    laggy.simulation.latencyDown = 0.1f;
    NetworkLayer& client = rig.AddClient(laggy);
    rig.Connect(2, "secret-2");
    ASSERT_TRUE(rig.StepUntil([&] { return client.IsConnected(); }));
    rig.Steps(150);  // let the round-trip estimate settle
    // The rig sets its clock to 100 before the server starts, and the fixture does not step it, so
    // hosting began at exactly 100.
    EXPECT_NEAR(rig.server->ServerTime(), rig.clock.NowSeconds() - 100.0, 1e-9);
    EXPECT_NEAR(client.ServerTime(), rig.server->ServerTime(), rig.dt);
    // 0.2 s of link latency plus the rig's tick steps, which round each hop up.
    EXPECT_GE(client.ServerConnection()->PingSeconds(), 0.2f);
    // The upper bound allows four ticks of rounding: 0.2 + 4/30, or about 0.33 s.
    EXPECT_LE(client.ServerConnection()->PingSeconds(), 0.2f + 4 * rig.dt);
    EXPECT_LE(rig.server->ServerFrame() - client.ServerFrame(), 5u);
    EXPECT_FLOAT_EQ(client.FrameDeltaTime(), 1.0f / 30.0f);
}

TEST_F(Loopback, DestroyAndShutdownDetachEverywhere) {
    ASSERT_TRUE(rig.ConnectAll({"secret-0", "secret-1"}));
    NetEntity& a = rig.server->Instantiate(Ids::MoverTemplate);
    NetEntity& b = rig.server->Instantiate(Ids::MoverTemplate);
    // The ids are copied up front because a is destroyed below and b goes with the shutdown, after
    // which neither reference may be used.
    EntityId aId = a.Id(), bId = b.Id();
    rig.Steps(5);
    rig.server->Destroy(a);
    rig.Steps(5);
    EXPECT_EQ(ClientEntity(0, aId), nullptr);
    EXPECT_EQ(ClientEvents(0).detached, std::vector<EntityId>{aId});
    EXPECT_NE(ClientEntity(1, bId), nullptr);

    rig.server->Shutdown();
    EXPECT_FALSE(rig.server->IsRunning());
    EXPECT_EQ(rig.serverEvents.disconnected.size(), 2u);
    // The server reports both disconnects within Shutdown itself, but the clients have to poll to
    // hear of it. The rig keeps polling and ticking the stopped server as well, which must do no
    // harm.
    rig.Steps(10);
    for (size_t c = 0; c < 2; ++c) {
        ASSERT_EQ(ClientEvents(c).disconnected.size(), 1u) << c;
        EXPECT_EQ(ClientEvents(c).disconnected[0].second.code, ReasonCode::Shutdown);
        EXPECT_TRUE(Client(c).Entities().empty());
        EXPECT_FALSE(Client(c).IsConnected());
        EXPECT_TRUE(Client(c).IsRunning());  // the client layer itself keeps running
    }
}

// Scene objects still hold the entities a stop detaches until they are destroyed at the end of
// the frame: a stopped layer frees them at its next poll, never inside the stop.
TEST_F(Loopback, AnImmediateShutdownFreesItsEntitiesAtTheNextPollNotBefore) {
    NetEntity& held = rig.server->Instantiate(Ids::MoverTemplate);
    rig.server->ShutdownImmediate();
    EXPECT_FALSE(rig.server->IsRunning());
    EXPECT_TRUE(rig.server->Entities().empty());
    EXPECT_FALSE(held.IsAttached());  // still readable (a sanitizer build catches the freed read)
    // This poll frees the entity, so the reference must not be used past this line.
    rig.server->Poll();
}

TEST_F(Loopback, GarbageFromTheNetworkIsCountedAndDropped) {
    ASSERT_TRUE(rig.ConnectAll({"secret-0"}));
    NetEntity& entity = rig.server->Instantiate(Ids::MoverTemplate);
    rig.Steps(5);
    Connection* connection = rig.server->Connections()[0];
    const std::vector<std::vector<uint8_t>> garbage = {
        {},
        {0xFF},
        {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF},
        std::vector<uint8_t>(900, 0xA5),
    };
    // Four payloads on two channels make eight packets. At least four must be counted as
    // malformed, and none may cost the client its connection.
    for (const auto& g : garbage) {
        rig.server->SendRawForTesting(*connection, Wire::StateChannel, g);
        rig.server->SendRawForTesting(*connection, Wire::ReliableChannel, g);
    }
    rig.Steps(5);
    EXPECT_GE(Client(0).Stats().malformedPackets, 4u);
    EXPECT_TRUE(Client(0).IsConnected());
    // A value set after the garbage must still arrive, which shows that the stream of real state
    // was not thrown out of step.
    entity.State().SetInt(P::HP, 77);
    rig.Steps(5);
    EXPECT_EQ(ClientEntity(0, entity.Id())->State().GetInt(P::HP), 77);  // still in sync
}

TEST_F(Loopback, PriorityDecidesWhatFillsAFullTickPacketAndHearsHowLongOthersWaited) {
    ASSERT_TRUE(rig.ConnectAll({"secret-0"}));
    std::vector<NetEntity*> many;
    std::map<EntityId, int> longestWait;
    for (int i = 0; i < 30; ++i) {
        NetEntity& e = rig.server->Instantiate(Ids::MoverTemplate);
        bool favoured = i == 0;
        // Thirty names of 100 characters come to 3000 bytes a tick, more than a single packet
        // holds. The favoured entity's fixed 1e6 beats the others, whose priority grows by one
        // with each packet they miss, so that they take turns. The id is captured by value and the
        // map outlives the steps that call this.
        e.SetPriorityCallback([&longestWait, id = e.Id(), favoured](Connection&, int skipped) {
            longestWait[id] = std::max(longestWait[id], skipped);
            return favoured ? 1e6f : static_cast<float>(skipped + 1);
        });
        many.push_back(&e);
    }
    rig.Steps(20);
    auto text = [](int t) { return std::string(100, static_cast<char>('a' + t)); };
    for (int t = 0; t < 10; ++t) {
        for (NetEntity* e : many) e->State().SetString(P::Name, text(t));
        rig.Step();
        // Within a step the clients poll before the server ticks, so the packet sent by that tick
        // would otherwise be read only in the next step, one text too late for this check.
        Client(0).Poll();  // take this tick's packet: the favoured entity is never left out
        EXPECT_EQ(ClientEntity(0, many[0]->Id())->State().GetString(P::Name), text(t)) << t;
    }
    EXPECT_GT(longestWait[many[29]->Id()], 0);  // the packet could not hold them all
    EXPECT_EQ(longestWait[many[0]->Id()], 0);
    rig.Steps(10);  // the rest catch up
    for (NetEntity* e : many) {
        EXPECT_EQ(ClientEntity(0, e->Id())->State().GetString(P::Name), text(9));
    }
}

TEST_F(Loopback, InputsFromAConnectionThatDoesNotControlTheEntityAreNotExecuted) {
    MoverBehaviour mover;
    // The behaviour is attached on the server only, so its executed list holds just what the
    // server ran.
    rig.server->SetEntitySetup(Ids::MoverTemplate, [&](NetEntity& e) { e.AddBehaviour(&mover); });
    ASSERT_TRUE(rig.ConnectAll({"secret-0", "secret-1"}));
    NetEntity& entity = rig.server->Instantiate(Ids::MoverTemplate);
    entity.AssignControl(*rig.server->FindConnection(Client(0).ServerConnection()->Id()));
    rig.Steps(5);
    // Written field by field in the layout the server reads, so that the packet gets as far as the
    // control check and is counted as a dropped input. If the input packet's layout changes, this
    // must change with it.
    BitWriter forged;  // an input packet for an entity client 1 does not control
    forged.WriteUShort(0);
    forged.WriteUInt(0);
    forged.WriteBool(true);
    forged.WriteVarUInt(entity.Id());
    forged.WriteVarUInt(Ids::MoveCommand);
    forged.WriteUShort(1);
    forged.WriteBits(1, Wire::InputCountBits);
    // The Move direction: the test schema sends x and z as raw floats and leaves y out.
    forged.WriteFloat(1.0f);
    forged.WriteFloat(0.0f);
    forged.WriteBool(false);
    Client(1).SendRawForTesting(*Client(1).ServerConnection(), Wire::CommandChannel, forged.Span());
    rig.Steps(5);
    EXPECT_TRUE(mover.executed.empty());
    EXPECT_EQ(rig.server->Stats().droppedInputs, 1u);
}

TEST_F(Loopback, NoDatagramIsLargerThan1200BytesWhateverIsSent) {
    NetSettings watched;
    watched.simulation.enabled = true;  // a lossless link, only to see every datagram
    NetworkLayer& client = rig.AddClient(watched);
    rig.Connect(2, "secret-2");
    ASSERT_TRUE(rig.StepUntil([&] { return client.IsConnected(); }));
    // Forty names of 300 characters (12,000 bytes) and one event of 20,000 both exceed a datagram
    // many times over, so the state and the reliable path each have to divide their data.
    for (int i = 0; i < 40; ++i)
        rig.server->Instantiate(Ids::MoverTemplate).State().SetString(P::Name, std::string(300, 'n'));
    auto big = rig.server->CreateEvent(Ids::ServerNews, GlobalTarget::AllClients);
    big->SetString(0, std::string(20000, 'x'));
    rig.server->Send(std::move(big));
    auto up = client.CreateEvent(Ids::ClientRequest, GlobalTarget::OnlyServer);
    client.Send(std::move(up));
    ASSERT_TRUE(rig.StepUntil([&] { return rig.clientEvents[2]->CountEvents(Ids::ServerNews) == 1; }));
    EXPECT_EQ(rig.clientEvents[2]->events[0].text.size(), 20000u);
    EXPECT_EQ(client.Entities().size(), 40u);
    EXPECT_LE(client.Stats().largestDatagram, Wire::MaxDatagram);
    // The lower bound shows that datagrams really were filled close to the limit; without it, the
    // check above would also pass if only small ones had been sent.
    EXPECT_GT(client.Stats().largestDatagram, 1000u);
}

TEST_F(Loopback, ConnectingWhereNoServerListensFails) {
    uint16_t freePort = 0;
    {
        // The probe lets the system choose a port and gives it up at the end of this block, which
        // leaves a port number that nothing listens on.
        NetworkLayer probe(rig.schema);
        ASSERT_TRUE(probe.StartServer(0, "Match", "127.0.0.1"));
        freePort = probe.LocalPort();
    }
    Client(0).Connect(Endpoint{"127.0.0.1", freePort}, std::make_shared<TestConnectToken>(0, "x", "secret-0"));
    // Nobody answers, so the attempt has to run out of time. 600 steps of 1/30 s allow it 20 s of
    // clock time, where the default of 300 steps would allow 10.
    ASSERT_TRUE(rig.StepUntil([&] { return !ClientEvents(0).failed.empty(); }, 30 * 20));
    EXPECT_TRUE(ClientEvents(0).refused.empty());
    EXPECT_FALSE(Client(0).IsConnected());
    // The layer can try again.
    rig.Connect(0, "secret-0");
    EXPECT_TRUE(rig.StepUntil([&] { return Client(0).IsConnected(); }));
}

// A reliable packet the sender sealed but could not send (too large) leaves a gap in the
// ordered channel's counters: the receiver counts it and says so, and the stream goes on.
TEST_F(Loopback, AReliablePacketThatNeverArrivesIsCountedAndLoggedByTheReceiver) {
    rig.Connect(0, "secret-0");
    ASSERT_TRUE(rig.StepUntil([&] { return Client(0).IsConnected() && !rig.serverEvents.connected.empty(); }));
    Connection& connection = *rig.serverEvents.connected[0];
    auto news = rig.server->CreateEvent(Ids::ServerNews, connection);
    news->SetString(0, "before");
    rig.server->Send(std::move(news));
    rig.Steps(5);
    EXPECT_EQ(Client(0).Stats().missingReliablePackets, 0u);

    const std::vector<uint8_t> oversized(Wire::MaxPacket, 0);
    rig.server->SendRawForTesting(connection, Wire::ReliableChannel, oversized);
    news = rig.server->CreateEvent(Ids::ServerNews, connection);
    news->SetString(0, "after");
    rig.server->Send(std::move(news));
    rig.Steps(5);

    ASSERT_EQ(ClientEvents(0).CountEvents(Ids::ServerNews), 2u);
    EXPECT_EQ(ClientEvents(0).events.back().text, "after");
    // Only the oversized packet is missing. The event sent after it must be delivered and not held
    // back waiting for the gap to close.
    EXPECT_EQ(Client(0).Stats().missingReliablePackets, 1u);
    EXPECT_TRUE(log.Contains("1 reliable packet(s) from"));
    EXPECT_TRUE(log.Contains("never arrived"));
    EXPECT_EQ(rig.server->Stats().missingReliablePackets, 0u);
}

// Counts its owner ticks; can destroy another behaviour from its own tick.
class TickCounter : public IEntityBehaviour {
public:
    int ticks = 0;
    // Points at the owner's unique_ptr in the test and does not own it. While it stays set, later
    // ticks reset a pointer that is already empty, which does nothing.
    std::unique_ptr<IEntityBehaviour>* doomed = nullptr;
    void SimulateOwner(NetEntity&) override {
        ++ticks;
        // Destroys the other behaviour while the entity is still going through its list, the case
        // in which a stale pointer would be called next.
        if (doomed) doomed->reset();
    }
};

// Behaviours and entities each may go first: a behaviour destroyed while its entity lives (from
// outside a tick or by another behaviour in the same tick) is never called again, the others
// go on, and an entity destroyed first leaves its behaviours free to go later.
TEST_F(Loopback, ABehaviourDestroyedBeforeItsEntityIsNeverCalledAgainAndEitherMayGoFirst) {
    NetEntity& entity = rig.server->Instantiate(Ids::MoverTemplate);
    auto first = std::make_unique<TickCounter>();
    std::unique_ptr<IEntityBehaviour> second = std::make_unique<TickCounter>();
    auto third = std::make_unique<TickCounter>();
    // Kept only to compare addresses once the object is gone; it must not be dereferenced after
    // that.
    const IEntityBehaviour* secondAt = second.get();
    // The order of adding is the order of ticking, which puts the second's turn after the first's.
    // The casts give the list a single element type.
    for (IEntityBehaviour* b : {static_cast<IEntityBehaviour*>(first.get()), second.get(), static_cast<IEntityBehaviour*>(third.get())})
        entity.AddBehaviour(b);
    rig.Steps(2);
    EXPECT_EQ(first->ticks, 2);

    first->doomed = &second;  // the first's next tick destroys the second, whose turn comes after
    rig.Step();
    EXPECT_EQ(second, nullptr);
    EXPECT_FALSE(entity.HasBehaviour(secondAt));
    // Two ticks before and one now: taking the second out in the middle of the tick must not make
    // the entity pass over the one behind it.
    EXPECT_EQ(third->ticks, 3);

    first->doomed = nullptr;
    third.reset();  // from outside a tick
    rig.Steps(2);
    // The first behaviour has ticked in each of the five steps so far (2 + 1 + 2), whatever
    // happened to its neighbours.
    EXPECT_EQ(first->ticks, 5);

    entity.RemoveBehaviour(const_cast<IEntityBehaviour*>(secondAt));  // gone already: left untouched
    rig.server->Destroy(entity);
    rig.Steps(2);
    // Destroying a behaviour normally takes it off its entity. Here the entity is already gone, so
    // the behaviour must not reach back to it, and the step after this must find nothing left to
    // call.
    first.reset();  // its entity went first
    rig.Steps(1);
}

}  // namespace
}  // namespace Engine::Net
