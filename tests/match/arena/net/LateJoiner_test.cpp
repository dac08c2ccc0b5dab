// A client that joins a running match over real loopback UDP learns what already changed in the
// arena: the destroyed destructibles in one event (shown without sounds), one status per open
// door, and the storm's radius.
#include <gtest/gtest.h>

#include "match/arena/Arena.h"
#include "match/arena/ArenaDoor.h"
#include "match/arena/ArenaDoorsManager.h"
#include "match/arena/Destructible.h"
#include "match/arena/DestructiblesManager.h"
#include "match/arena/Storm.h"
#include "match/arena/layout/ArenaLayoutBuilder.h"
#include "match/net/schema/ArenaObjectEvents.h"
#include "match/net/schema/ReplicatedStates.h"
#include "tests/match/arena/ArenaTestSupport.h"
#include "tests/match/net/schema/SchemaTestSupport.h"

using namespace Ruvo::Match;

namespace {

// Builds two equal arenas in one process, changes the server's, and then connects a client whose
// managers start from an untouched copy. The client's managers are added as listeners and its
// storm setup is registered before it connects, so that nothing arrives without a receiver.
// Destructibles and doors are sent by explicit calls once the connection exists, whereas the storm
// comes with its network entity. Objects made through the fixture are kept in a list that teardown
// destroys.
class LateJoinerTest : public Ruvo::Testing::ArenaMatchFixture {
protected:
    void TearDown() override {
        // The settings hook is static, so it is cleared here or the next test would still see it.
        // The base teardown comes last, so the objects are destroyed and a frame is stepped while
        // the runtime is still up.
        Storm::CurrentStormSettings = nullptr;
        for (auto* o : objects) Engine::Destroy(o);
        rt.Step();
        ArenaMatchFixture::TearDown();
    }
    Arena& BuildArena() {
        Layout::ArenaLayoutData layout;
        layout.Name = layout.ID = "late";
        layout.Surfaces = {{0, -10, -10, 10, 10}};
        layout.PlayerSpawnPoints = {{{{0, 0, 0}}}};
        // Both arenas get their destructibles in the same order, which lets the server's ids mean
        // the same objects on the client.
        for (int i = 0; i < 3; ++i) {
            Layout::DestructibleData d;
            d.At.Position = {float(i) + 0.5f, 0, 5.5f};
            layout.Destructibles.push_back(d);
        }
        layout.Destructibles[1].HpStates = {100, 50};
        layout.Destructibles[1].MaxHp = 100;
        // Locked doors: an open one stays open with nobody near it.
        layout.Doors = {{{{-5, 1, 0}}, {2, 2, 0.5f}, true}, {{{5, 1, 0}}, {2, 2, 0.5f}, true}, {{{5, 1, 5}}, {2, 2, 0.5f}, true}};
        // A static setting shared by whatever builds arenas; it is put back to true straight after
        // the build.
        Layout::ArenaLayoutBuilder::Settings.BakeNavMesh = false;
        auto* root = Engine::GameObject::Create("Arena");
        objects.push_back(root);
        Arena& arena = Layout::ArenaLayoutBuilder::Build(layout, *root);
        Layout::ArenaLayoutBuilder::Settings.BakeNavMesh = true;
        arena.Initialize("late", "visuals");
        return arena;
    }
    template <class T>
    T* Make(const char* name) {
        auto* object = Engine::GameObject::Create(name);
        objects.push_back(object);
        return object->AddComponent<T>();
    }
    std::vector<Engine::GameObject*> objects;
};

TEST_F(LateJoinerTest, GetsDestroyedIdsOpenDoorsAndTheStormRadius) {
    StartMatch(MatchEnvironment::AuthorityOnly);
    // Start is not called on the rig: the server is started by hand below, and the client is added
    // after the match has changed.
    Net::Testing::SchemaLoopback rig;
    Arena& serverArena = BuildArena();
    Arena& clientArena = BuildArena();

    auto* serverDestructibles = Make<DestructiblesManager>("ServerDestructibles");
    serverDestructibles->SetNetworkLayer(rig.server.get());
    serverDestructibles->Initialize(serverArena);
    auto* serverDoors = Make<ArenaDoorsManager>("ServerDoors");
    serverDoors->SetNetworkLayer(rig.server.get());
    serverDoors->SetArena(&serverArena);
    for (auto& [id, door] : serverArena.DoorsById()) door->AuthoritySetUp(serverDoors);
    auto* serverStorm = Make<Storm>("ServerStorm");
    // The second value, 80, is the radius checked on the client at the end.
    Storm::CurrentStormSettings = [] { return std::optional<StormSettings>(StormSettings{400, 80, 1.0f, 0.5f, 0.0f}); };
    // Set before Instantiate, since the setup is what attaches this storm to the new entity.
    rig.server->SetEntitySetup(Net::IStorm::Template, [&](Engine::Net::NetEntity& e) { e.AddBehaviour(serverStorm); });

    rig.server->SetAcceptedSecrets({"secret-a"});
    // Port 0 lets the system pick a free one; the client gets it through LocalPort.
    ASSERT_TRUE(rig.server->StartServer(0, "Match", "127.0.0.1"));
    // The match runs before the client joins.
    serverArena.GetAllDestructibles()[0]->TakeHit(1, 0.0f);
    serverArena.GetAllDestructibles()[2]->TakeHit(1, 0.0f);
    serverArena.GetDoorById(1)->AuthorityOpenDoor();
    serverArena.GetDoorById(3)->AuthorityOpenDoor();
    // Opened and closed again, so door 3 has a history but no difference to report.
    serverArena.GetDoorById(3)->AuthorityCloseDoor(true);
    rig.server->Instantiate(Net::IStorm::Template);

    auto* clientDestructibles = Make<DestructiblesManager>("ClientDestructibles");
    clientDestructibles->ClientMatchRunning = [] { return true; };
    clientDestructibles->Initialize(clientArena);
    auto* clientDoors = Make<ArenaDoorsManager>("ClientDoors");
    clientDoors->SetArena(&clientArena);
    for (auto& [id, door] : clientArena.DoorsById()) door->ClientSetUp();
    rt.StepFrames(40);  // the doors' closing animations end
    auto* clientStorm = Make<Storm>("ClientStorm");
    Engine::Net::NetSettings settings;
    // The client runs on the rig's manual clock, so stepping the rig moves its time as well.
    settings.clock = &rig.clock;
    // The rig's three client lists grow together, so index 0 means this client in all of them.
    rig.clients.push_back(std::make_unique<Engine::Net::NetworkLayer>(Net::NetworkSchema::Shared(), settings));
    rig.clientTokens.push_back(std::make_unique<Net::NetworkTokenRegistrer>());
    rig.clientEvents.push_back(std::make_unique<Net::Testing::EventRecorder>());
    auto& client = *rig.clients[0];
    client.AddListener(rig.clientTokens[0].get());
    client.AddListener(rig.clientEvents[0].get());
    client.AddListener(clientDestructibles);
    client.AddListener(clientDoors);
    client.SetEntitySetup(Net::IStorm::Template, [&](Engine::Net::NetEntity& e) { e.AddBehaviour(clientStorm); });
    ASSERT_TRUE(client.StartClient());
    client.Connect(Engine::Net::Endpoint{"127.0.0.1", rig.server->LocalPort()},
                   std::make_shared<PlayerConnectionToken>(0, "late", "secret-a"));
    // The server's side is awaited too, because its connection is the target of the sends that
    // follow.
    ASSERT_TRUE(rig.StepUntil([&] { return client.IsConnected() && rig.server->Connections().size() == 1; }));

    auto& connection = rig.ServerSideOf(0);
    serverDestructibles->AuthoritySendAlreadyDestroyed(connection);
    serverDoors->AuthoritySendOpenedDoorsToPlayer(connection);
    auto& events = *rig.clientEvents[0];
    // At least one door event is enough to go on; the exact count is checked after five more
    // steps, when a surplus one has had time to arrive.
    ASSERT_TRUE(rig.StepUntil([&] {
        return events.Count(Net::AlreadyDestroyedDestructiblesEvent::Type) == 1 &&
               events.Count(Net::DoorStatusUpdate::Type) >= 1 && clientStorm->IsAttachedToNetwork();
    }));
    rig.Steps(5);

    EXPECT_EQ(events.Count(Net::AlreadyDestroyedDestructiblesEvent::Type), 1u);
    EXPECT_EQ(events.Count(Net::DoorStatusUpdate::Type), 1u);  // door 1 only: door 3 was closed again

    const auto destructibles = clientArena.GetAllDestructibles();
    EXPECT_TRUE(destructibles[0]->IsDestructed());
    EXPECT_FALSE(destructibles[1]->IsDestructed());
    EXPECT_TRUE(destructibles[2]->IsDestructed());
    for (auto* d : destructibles) {
        EXPECT_EQ(d->ClientDestructionSoundsPlayed(), 0);
        EXPECT_EQ(d->ClientDestructionEffectsShown(), 0);
    }
    EXPECT_FALSE(clientArena.GetDoorById(1)->IsClosed());
    EXPECT_TRUE(clientArena.GetDoorById(2)->IsClosed());
    EXPECT_TRUE(clientArena.GetDoorById(3)->IsClosed());
    EXPECT_NEAR(clientStorm->SafeRdius(), 80.0f, 0.05f);
}

}  // namespace
