// Player entities over the engine's real network layers on loopback, through a link of 100 ms,
// 5 % loss and jitter: prediction against the server along a wall, death and respawn, control
// after a reconnect, and the bubbles of a reconnecting client. Server and clients share one
// process, so the match environment is switched to the side whose layer runs.
#include <gtest/gtest.h>

#include "contracts/matchclient/IRuvoJoystick.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/netcode/NetworkLayer.h"
#include "match/net/schema/NetworkTokenRegistrer.h"
#include "match/players/MatchBubbleShieldsManager.h"
#include "match/players/PlayerController.h"
#include "match/players/PlayerLifeManager.h"
#include "match/players/PlayerSpeedManager.h"
#include "tests/match/players/PlayersFixture.h"

namespace Ruvo::Match::Testing {
namespace {

using Engine::Net::NetworkLayer;

// Drives the movement of the controlled copy; TakeControl binds it, and the pull stays 0 until a
// test changes it.
class Stick : public IRuvoJoystick {
public:
    float PullMagnitude() const override { return pull; }
    float Horizontal() const override { return direction.x; }
    float Vertical() const override { return direction.y; }
    glm::vec2 Direction() const override { return direction; }
    void Activate(bool, float) override {}
    float pull = 0.0f;
    glm::vec2 direction{0.0f, 1.0f};
};

Engine::Net::NetSettings Settings(const Engine::IClock* clock, bool lossy) {
    Engine::Net::NetSettings s;
    s.clock = clock;
    if (lossy) {
        s.simulation.enabled = true;
        s.simulation.latencyUp = s.simulation.latencyDown = 0.05f;  // 100 ms round trip
        s.simulation.lossUp = s.simulation.lossDown = 0.05f;
        s.simulation.jitter = 0.02f;
        s.simulation.seed = 11;
    }
    return s;
}

// The dedicated server's side of the disconnect and connect flows, as match core runs them.
class ServerFlows : public Net::GlobalEventListener {
public:
    void Disconnected(Engine::Net::Connection& connection, const Engine::Net::DisconnectReason&) override {
        // Control is taken only from the connection that still holds it, so a late disconnect of
        // an old connection cannot strip a player already handed to a new one. The entity is null
        // until a player has been created.
        if (entity && entity->Controller() == &connection) entity->RevokeControl();
    }
    // Set by CreateServerPlayer, so the latest player created is the one whose control is revoked.
    Engine::Net::NetEntity* entity = nullptr;
};

// Runs one server and any number of clients on the fixture's clock. A test usually adds a client,
// waits until it is connected, creates the server's player and then takes control of it, since
// control needs a live connection. Between steps the process is in the server's environment;
// helpers that touch client objects switch over and back.
class LoopbackTest : public PlayersFixture {
protected:
    void SetUp() override {
        PlayersFixture::SetUp();
        // Matches the step length used in Step(), so each call moves the simulation by one fixed
        // step.
        Engine::Time::SetFixedDeltaTime(1.0f / 30.0f);
        AddCharacter({.maxHealth = 1000, .moveSpeed = 6.0f});
        server = std::make_unique<NetworkLayer>(Net::NetworkSchema::Shared(), Settings(&rt.clock, false));
        Net::NetworkTokenRegistrer::RegisterTokens(server->Tokens());
        // One secret for each client that a test may have connected at the same time; a reconnect
        // uses its old one again.
        server->SetAcceptedSecrets({"s0", "s1"});
        PlayerEntity::InstallEntitySetup(*server);
        // Added before the server starts, so no disconnect can pass unheard.
        server->AddListener(&flows);
        ASSERT_TRUE(server->StartServer(0, "Match", "127.0.0.1"));
        bubblesObject = Engine::GameObject::Create("ServerBubbles");
        serverBubbles = bubblesObject->AddComponent<MatchBubbleShieldsManager>();
        serverBubbles->BindLayer(server.get());
    }
    void TearDown() override {
        // The managers leave their layers before the layers go.
        serverBubbles->BindLayer(nullptr);
        // Repeats harmlessly for a manager a test has already unbound. One that a test destroyed
        // must have been taken out of the list, or this would touch freed memory.
        for (auto* bubbles : clientBubbles) bubbles->BindLayer(nullptr);
        for (auto& c : clients) c->ShutdownImmediate();
        server->ShutdownImmediate();
        clients.clear();
        server.reset();
        MatchService::SetEnvironment(MatchEnvironment::AuthorityOnly);
        PlayersFixture::TearDown();
    }

    // Returns before the connection is made, so callers step until IsConnected(). The reference
    // stays valid when more clients are added: the vector moves its unique_ptrs, not the layers
    // they own.
    NetworkLayer& AddClient(const std::string& secret) {
        MatchService::SetEnvironment(MatchEnvironment::ClientOnly);
        clients.push_back(std::make_unique<NetworkLayer>(Net::NetworkSchema::Shared(), Settings(&rt.clock, true)));
        NetworkLayer& client = *clients.back();
        Net::NetworkTokenRegistrer::RegisterTokens(client.Tokens());
        PlayerEntity::InstallEntitySetup(client);
        auto* bubbles = Engine::GameObject::Create("ClientBubbles")->AddComponent<MatchBubbleShieldsManager>();
        bubbles->BindLayer(&client);
        clientBubbles.push_back(bubbles);
        client.StartClient();
        client.Connect(Engine::Net::Endpoint{"127.0.0.1", server->LocalPort()},
                       std::make_shared<PlayerConnectionToken>(0, "human", secret));
        MatchService::SetEnvironment(MatchEnvironment::AuthorityOnly);
        return client;
    }

    // One simulation tick: the server's tick around the engine's fixed step, then each
    // client's, each layer with its side's environment.
    void Step() {
        MatchService::SetEnvironment(MatchEnvironment::AuthorityOnly);
        server->Poll();
        server->BeginTick();
        // Between BeginTick and EndTick, so what EndTick sends already includes this step's
        // movement. It also moves the clock that times the simulated delays.
        rt.Step(1.0 / 30.0);
        server->EndTick();
        MatchService::SetEnvironment(MatchEnvironment::ClientOnly);
        for (auto& c : clients) {
            c->Poll();
            c->Tick();
        }
        MatchService::SetEnvironment(MatchEnvironment::AuthorityOnly);
    }
    // Checks before each step and once after the last. 600 steps are 20 s, twice the fire test's
    // limit, leaving room for delayed and lost packets.
    bool StepUntil(const std::function<bool()>& done, int maxSteps = 600) {
        for (int i = 0; i < maxSteps; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }

    // The server's player entity (made by the authority flow's way: a token, then attach).
    Player& CreateServerPlayer(glm::vec3 at) {
        Engine::Net::NetEntity& entity = server->Instantiate(Net::NetworkTemplates::Player,
                                                             std::make_shared<PlayerConnectionToken>(0, "human", ""));
        Player* player = PlayerEntity::FromEntity(entity);
        player->InitPlayerEconomy({});
        player->PlaceAt(at);
        // Attaching needs ticks; the clients run in these steps as well and may already receive
        // the entity.
        StepUntil([&] { return entity.IsAttached(); }, 5);
        player->SetTeamId(1);
        flows.entity = &entity;
        return *player;
    }
    // Finds the client's object for the same network id, or null while the entity has not arrived
    // there.
    Player* ClientCopy(NetworkLayer& client, const Player& serverPlayer) {
        Engine::Net::NetEntity* e = client.FindEntity(serverPlayer.Entity()->Id());
        return e ? PlayerEntity::FromEntity(*e) : nullptr;
    }
    Player& TakeControl(NetworkLayer& client, Player& serverPlayer) {
        // Goes to the newest connection, not to one looked up from the client argument. The client
        // passed in must therefore be the last to have connected.
        serverPlayer.Entity()->AssignControl(*server->Connections().back());
        Player* copy = nullptr;
        // The copy is looked up anew on each pass because it may not exist yet; only a living copy
        // with control is set up as owner.
        EXPECT_TRUE(StepUntil([&] {
            copy = ClientCopy(client, serverPlayer);
            return copy && copy->Entity()->HasControl() && copy->IsAlive();
        }));
        // Owner setup is client work, so it runs in the client's environment.
        MatchService::SetEnvironment(MatchEnvironment::ClientOnly);
        copy->GetPlayerController()->ClientInitOwner();
        copy->GetPlayerController()->SetMovementJoystick(&stick);
        copy->EnableControls();
        MatchService::SetEnvironment(MatchEnvironment::AuthorityOnly);
        return *copy;
    }

    std::unique_ptr<NetworkLayer> server;
    std::vector<std::unique_ptr<NetworkLayer>> clients;
    ServerFlows flows;
    Engine::GameObject* bubblesObject = nullptr;
    MatchBubbleShieldsManager* serverBubbles = nullptr;
    // Index i belongs to clients[i], as AddClient adds to both lists together.
    std::vector<MatchBubbleShieldsManager*> clientBubbles;
    Stick stick;
};

TEST_F(LoopbackTest, APredictedWalkAlongAWallStopsWhereTheServerHasIt) {
    Wall({0, 1, 3}, {30, 2, 0.4f}, -20.0f);
    NetworkLayer& client = AddClient("s0");
    ASSERT_TRUE(StepUntil([&] { return client.IsConnected(); }));
    Player& serverPlayer = CreateServerPlayer({0, 0.1f, 0});
    Player& mine = TakeControl(client, serverPlayer);
    stick.pull = 1.0f;
    stick.direction = glm::normalize(glm::vec2(0.3f, 1.0f));
    // 90 steps are 3 s of walking, up to 18 units at speed 6, far more than the 3 units in z to
    // the wall's centre.
    for (int i = 0; i < 90; ++i) Step();
    stick.pull = 0.0f;
    const glm::vec3 walked = serverPlayer.Position();
    EXPECT_GT(walked.x, 3.0f) << "slid along the wall";
    // Equal positions alone could be met while inputs are still on their way. An empty command
    // queue on the server shows that it has also worked off what it received.
    ASSERT_TRUE(StepUntil([&] {
        return glm::distance(mine.Position(), serverPlayer.Position()) < 1e-4f &&
               !serverPlayer.GetPlayerController()->HasPendingCommand();
    }));
    // One more second with the stick released: a late correction would pull the two apart again.
    for (int i = 0; i < 30; ++i) Step();
    EXPECT_LT(glm::distance(mine.Position(), serverPlayer.Position()), 1e-4f);
}

TEST_F(LoopbackTest, DiesRespawnsAtItsSpawnPointAndAfterAReconnectGetsControlBack) {
    NetworkLayer& first = AddClient("s0");
    ASSERT_TRUE(StepUntil([&] { return first.IsConnected(); }));
    Player& serverPlayer = CreateServerPlayer({1, 0.1f, 1});
    // Entered under the player's id before the death, and far from where the player stands, so
    // arriving there proves the respawn.
    match->spawnPoints[serverPlayer.Id()] = {-4, 0.1f, 6};
    TakeControl(first, serverPlayer);

    serverPlayer.AuthorityKill(false);
    // 1 s is 30 steps, long enough for the client to see the player dead before it lives again.
    serverPlayer.AuthoritySetFutureRespawn(1.0f);
    Player* copy = ClientCopy(first, serverPlayer);
    ASSERT_TRUE(StepUntil([&] { return !copy->State().GetIsAlive(); }));
    // Control is awaited along with life: being alive again does not yet mean that the client may
    // steer.
    ASSERT_TRUE(StepUntil([&] { return copy->State().GetIsAlive() && copy->Entity()->HasControl(); }));
    EXPECT_EQ(serverPlayer.Position(), glm::vec3(-4, 0.1f, 6));
    // The server's position was compared exactly; the client's gets steps to arrive and a small
    // tolerance.
    const bool placed = StepUntil([&] { return glm::distance(copy->Position(), glm::vec3(-4, 0.1f, 6)) < 1e-3f; });
    ASSERT_TRUE(placed) << copy->Position().x << " " << copy->Position().y << " " << copy->Position().z << " control "
                        << copy->Entity()->HasControl() << " pending " << copy->Entity()->Client().pending.size();

    // The human drops and comes back on a new connection while alive.
    first.ShutdownImmediate();
    // The server learns of the drop only by stepping; ServerFlows then revokes control and the
    // controller becomes null.
    ASSERT_TRUE(StepUntil([&] { return serverPlayer.Entity()->Controller() == nullptr; }));
    NetworkLayer& second = AddClient("s0");
    // Waits for a single connection, so that the old one is gone and both back() in TakeControl
    // and [0] below mean the new one.
    ASSERT_TRUE(StepUntil([&] { return second.IsConnected() && server->Connections().size() == 1; }));
    Player& again = TakeControl(second, serverPlayer);

    serverPlayer.AuthorityKill(false);
    serverPlayer.AuthoritySetFutureRespawn(1.0f);
    // The player remembers its controller by connection id through death. After the reconnect this
    // has to be the new id, or the respawn would have no live connection to return control to.
    EXPECT_EQ(serverPlayer.RememberedControllerConnectionId(), server->Connections()[0]->Id());
    ASSERT_TRUE(StepUntil([&] { return !again.State().GetIsAlive(); }));
    ASSERT_TRUE(StepUntil([&] { return again.State().GetIsAlive(); }));
    ASSERT_TRUE(StepUntil([&] { return again.Entity()->HasControl(); }, 60))
        << "control goes back to the live connection, not to the dropped one";
    EXPECT_EQ(serverPlayer.Entity()->Controller(), server->Connections()[0]);
}

TEST_F(LoopbackTest, AReconnectingClientGetsFullSizeBubblesForItselfOnly) {
    NetworkLayer& watcher = AddClient("s0");
    ASSERT_TRUE(StepUntil([&] { return watcher.IsConnected(); }));
    Player& shielded = CreateServerPlayer({2, 0.1f, 2});
    // Long enough not to run out while the second client connects.
    invincibility->SetPlayerInvincibility(shielded, 999.0f);
    NetworkLayer& rejoining = AddClient("s1");
    ASSERT_TRUE(StepUntil([&] { return rejoining.IsConnected() && server->Connections().size() == 2; }));
    // Connections are listed in the order they joined, so [1] is the rejoining client and [0] the
    // watcher.
    serverBubbles->AuthorityCreateBubbleShieldEventsOnReconnect(shielded, *server->Connections()[1]);
    ASSERT_TRUE(StepUntil([&] { return clientBubbles[1]->PendingCount() == 1; }));
    // Another second, about ten round trips, gives a stray copy for the watcher, or a second one
    // for the rejoining client, time to show up.
    for (int i = 0; i < 30; ++i) Step();
    EXPECT_EQ(clientBubbles[0]->PendingCount(), 0u) << "the other client gets nothing";
    ASSERT_EQ(clientBubbles[1]->PendingCount(), 1u);
    EXPECT_EQ(clientBubbles[1]->PendingShields()[0].PlayerId, shielded.Id());
    EXPECT_EQ(clientBubbles[1]->PendingShields()[0].GrowDuration, 0.0f) << "at full size at once";
}

TEST_F(LoopbackTest, AShieldsManagerHearsOnlyTheLayerItIsBoundToAndLeavesItWhenDestroyed) {
    NetworkLayer& first = AddClient("s0");
    NetworkLayer& second = AddClient("s1");
    ASSERT_TRUE(StepUntil([&] { return first.IsConnected() && second.IsConnected(); }));
    Player& shielded = CreateServerPlayer({2, 0.1f, 2});
    // Only the manager leaves; the first client stays connected and keeps receiving, so silence
    // must come from the binding.
    clientBubbles[0]->BindLayer(nullptr);
    serverBubbles->AuthorityCreateInstantBuubleShieldEvent(shielded);
    ASSERT_TRUE(StepUntil([&] { return clientBubbles[1]->PendingCount() == 1; }));
    // The second client already has the event. Ten more steps, 0.33 s, cover the link's delay for
    // the first one too.
    for (int i = 0; i < 10; ++i) Step();
    EXPECT_EQ(clientBubbles[0]->PendingCount(), 0u) << "unbound: it hears nothing";
    EXPECT_EQ(clientBubbles[1]->PendingShields()[0].GrowDuration, MatchBubbleShieldsManager::INSTANT_BUBBLE_GROW_DURATION);

    // Destroyed, the manager is off its layer: the next event reaches no freed listener.
    Engine::DestroyImmediate(&clientBubbles[1]->GetGameObject());
    // Drops the dangling pointer, which TearDown would otherwise unbind.
    clientBubbles.pop_back();
    for (int i = 0; i < 2; ++i) Step();
    serverBubbles->AuthorityCreateInstantBuubleShieldEvent(shielded);
    // One second lets the event cross the link and be handled by a layer that no longer has a
    // manager; the client must still be connected afterwards.
    for (int i = 0; i < 30; ++i) Step();
    EXPECT_TRUE(second.IsConnected());
}

}  // namespace
}  // namespace Ruvo::Match::Testing
