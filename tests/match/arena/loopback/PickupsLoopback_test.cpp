// The authority and its clients over real loopback UDP (stepped on a manual clock): bursts
// scattered near walls and destructibles land in the same cells on both sides, and a client
// that joins late gets the live pickups in its snapshot.
#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/physics/CollisionWorld.h"
#include "match/arena/pickups/PickupsManagerAuthorityLogic.h"
#include "match/arena/pickups/PickupsManagerClientLogic.h"
#include "match/arena/pickups/PickupsNetLink.h"
#include "tests/match/arena/support/FakePickupsHost.h"
#include "tests/match/net/schema/SchemaTestSupport.h"
#include "tests/support/TestRuntime.h"

namespace Ruvo::Match {
namespace {

using Data::PickupType;
using namespace Testing;

// Runs the authority's pickup logic against two client logics, with the net link and the receivers
// between them. The colliders are built separately for each side from the same formulas, and the
// hosts answer the free-position question from their own side's colliders. The tests load the
// arena on the authority, send a client its layout and wait until it exists before they create
// bursts or collect pickups, because a client without a layout ignores bursts. The outcome is
// compared as multisets of landing cells.
constexpr int WalkObstacles = 2;

// The same arena on each side: walls, and destructibles whose colliders go off when broken.
struct ArenaColliders {
    Engine::Physics::CollisionWorld world;
    std::vector<Engine::Physics::ColliderId> destructibles;
    // Positions depend on the loop index alone, so two instances have the same colliders in the
    // same order. Wall 4 stands at x = 4 * 7 - 40 = -12, z = 1 * 9 - 9 = 0, and box 3 at x = 12 -
    // 40 + 1.5 = -26.5, z = 3 * 3 - 6 = 3.
    ArenaColliders() {
        for (int i = 0; i < 12; ++i) {
            Engine::Physics::ColliderDesc wall;
            wall.shape = Engine::Physics::Shape::Box({0.5f, 1.0f, 3.0f});
            wall.position = {static_cast<float>(i * 7 - 40), 1.0f, static_cast<float>((i % 3) * 9 - 9)};
            wall.layer = WalkObstacles;
            wall.isStatic = true;
            world.Add(wall);
        }
        for (int i = 0; i < 20; ++i) {
            Engine::Physics::ColliderDesc box;
            box.shape = Engine::Physics::Shape::Box({0.5f, 0.5f, 0.5f});
            box.position = {static_cast<float>(i * 4 - 40) + 1.5f, 0.5f, static_cast<float>((i % 5) * 3 - 6)};
            box.layer = WalkObstacles;
            box.isStatic = true;
            destructibles.push_back(world.Add(box));
        }
    }
    // The collider is switched off, not removed, so the stored ids and their indexes stay the same
    // on both sides.
    void Break(size_t i) { world.SetEnabled(destructibles[i], false); }
    // The layer is a bit index, so the mask is 1 << 2 = 4; a sphere of radius 0.5 that touches a
    // wall or an intact box makes the position taken.
    bool Free(const glm::vec3& p) const { return !world.CheckSphere(p, 0.5f, 1u << WalkObstacles); }
};

class AuthorityHost : public FakePickupsHost {
public:
    explicit AuthorityHost(const ArenaColliders& a) : arena(a) {}
    bool IsPositionFreeForPickup(const glm::vec3& p) const override {
        const bool free = arena.Free(p);
        blocked += free ? 0 : 1;
        return free;
    }
    const ArenaColliders& arena;
    // Counts refusals so a test can prove that the obstacles mattered; mutable because the query
    // is const.
    mutable int blocked = 0;
};

class ClientHost : public IPickupsClientHost {
public:
    explicit ClientHost(const ArenaColliders& a) : arena(a) {}
    bool AllClientBasicAssetsLoaded() const override { return true; }
    bool IsClientOnly() const override { return true; }
    bool IsPositionFreeForPickup(const glm::vec3& p) const override { return arena.Free(p); }
    bool IsPositionInScreenView(const glm::vec3&) const override { return false; }
    void ActivateCollidersInArea(const glm::vec3&) override { ++activations; }
    bool HasPlayerEntity(PlayerEntityRef) const override { return false; }
    const ArenaColliders& arena;
    int activations = 0;
};

std::vector<Data::PickupData> Coins() { return {PickupAsset(PickupType::RuvoCoin1, 1), PickupAsset(PickupType::RuvoCoin10, 10)}; }

class PickupsLoopback : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(rig.Start({"secret-a", "secret-b"}));
        AuthorityPickup::ResetIdsForTesting();
        behaviours = {{PickupSource::Crate, {1.0f, 1.5f, 3.0f, 0.0f, 0.5f, 1.5f}},
                      {PickupSource::Player, {1.0f, 1.0f, 4.0f, 0.0f, 0.5f, 1.5f}}};
        PickupsManagerAuthorityLogic::Settings s;
        s.DropRuvoCoinsPickupsData = Coins();
        s.BehavioursData = behaviours;
        for (const auto& d : Coins()) s.PickupsData[d.Type] = d;
        authorityHost.spawnPoints = {{{3.5f, 0, 3.0f}, PickupType::RuvoCoin1, PickupType::Diamond1},
                                     {{-10.25f, 0, 7.75f}, PickupType::RuvoCoin10, PickupType::Diamond1}};
        link = std::make_unique<PickupsNetLink>(*rig.server);
        authority = std::make_unique<PickupsManagerAuthorityLogic>(authorityHost, *link, s, 77);
        for (int i = 0; i < 2; ++i) {
            // The vectors hold pointers, so the arena a host refers to stays in place when they
            // grow for the second client.
            clientArenas.push_back(std::make_unique<ArenaColliders>());
            clientHosts.push_back(std::make_unique<ClientHost>(*clientArenas.back()));
            clients.push_back(std::make_unique<PickupsManagerClientLogic>(*clientHosts.back(), behaviours));
            receivers.push_back(Engine::GameObject::Create("Receiver")->AddComponent<PickupsNetReceiver>());
            receivers.back()->Bind(*clients.back());
            rig.clients[static_cast<size_t>(i)]->AddListener(receivers.back());
        }
    }
    void TearDown() override {
        for (size_t i = 0; i < receivers.size(); ++i) rig.clients[i]->RemoveListener(receivers[i]);
    }
    std::multiset<std::pair<int, int>> AuthorityCells() const {
        std::multiset<std::pair<int, int>> cells;
        // Scans a fixed id range instead of a list; ids of 100000 or more would be left out. The
        // multiset keeps two pickups in one cell as two entries.
        for (int id = 0; id < 100000; ++id)
            if (const AuthorityPickup* p = authority->FindPickup(id)) cells.insert({p->Cell().X, p->Cell().Z});
        return cells;
    }
    static std::multiset<std::pair<int, int>> ClientCells(const PickupsManagerClientLogic& c) {
        std::multiset<std::pair<int, int>> cells;
        for (const ClientPickup* p : c.Pickups()) cells.insert({p->XZDestination.X, p->XZDestination.Z});
        return cells;
    }

    // Declared first so that it is destroyed last. The order matters further down too: the link
    // outlives the authority, and the arenas outlive the hosts that refer to them.
    Engine::Testing::TestRuntime runtime;
    Engine::ScopedLogCapture log;
    Net::Testing::SchemaLoopback rig;
    ArenaColliders authorityArena;
    AuthorityHost authorityHost{authorityArena};
    std::vector<BehaviourCell> behaviours;
    std::unique_ptr<PickupsNetLink> link;
    std::unique_ptr<PickupsManagerAuthorityLogic> authority;
    std::vector<std::unique_ptr<ArenaColliders>> clientArenas;
    std::vector<std::unique_ptr<ClientHost>> clientHosts;
    std::vector<std::unique_ptr<PickupsManagerClientLogic>> clients;
    std::vector<PickupsNetReceiver*> receivers;
};

TEST_F(PickupsLoopback, BurstsNearWallsAndBrokenDestructiblesLandInTheSameCells) {
    authority->ArenaLoadedCallback(0.0);
    authority->SendLayoutToPlayer(&rig.ServerSideOf(0));
    ASSERT_TRUE(rig.StepUntil([&] { return clients[0]->LayoutCreated(); }));
    // Half the destructibles are broken on both sides before the bursts.
    for (size_t i = 0; i < authorityArena.destructibles.size(); i += 2) {
        authorityArena.Break(i);
        clientArenas[0]->Break(i);
    }
    // The two spawn points give one pickup each before the bursts. Amounts cycle through 1 to 5,
    // so 200 bursts add 40 * 15 = 600 and the total is 602.
    size_t expected = 2;
    for (int b = 0; b < 200; ++b) {
        // Spreads the bursts over the obstacles without random numbers: b = 10 gives x = 50 - 40 +
        // 0.39 = 10.39 and z = 14 - 12 - 0.37 = 1.63.
        const glm::vec3 at{static_cast<float>((b * 37) % 80 - 40) + 0.13f * static_cast<float>(b % 7), 0.0f,
                           static_cast<float>((b * 11) % 24 - 12) - 0.37f};
        const int amount = 1 + b % 5;
        authority->CreateMultiplePickups(PickupBurstRequest{b % 3 ? PickupType::RuvoCoin1 : PickupType::RuvoCoin10,
                                                            b % 2 ? PickupSource::Crate : PickupSource::Player, amount, at,
                                                            -1, nullptr});
        expected += static_cast<size_t>(amount);
    }
    ASSERT_EQ(authority->LivePickups(), expected);
    EXPECT_GT(authorityHost.blocked, 50);  // the obstacles do turn candidates away
    ASSERT_TRUE(rig.StepUntil([&] { return clients[0]->Count() == expected; }));
    EXPECT_EQ(ClientCells(*clients[0]), AuthorityCells());
    // One activation per burst; the layout's pickups add none.
    EXPECT_EQ(clientHosts[0]->activations, 200);

    // The second client was connected all along but never got a layout: it dropped every
    // burst, and its late snapshot now holds exactly the live pickups.
    EXPECT_EQ(clients[1]->Count(), 0u);
    authority->SendLayoutToPlayer(&rig.ServerSideOf(1));
    ASSERT_TRUE(rig.StepUntil([&] { return clients[1]->Count() == expected; }));
    // The boxes in this client's arena were never broken, so a match shows that the snapshot's
    // cells do not depend on its own colliders.
    EXPECT_EQ(ClientCells(*clients[1]), AuthorityCells());
    EXPECT_TRUE(log.Contains("Ignoring specific pickups creation"));
}

TEST_F(PickupsLoopback, CollectionsEmptyTheSameCellOnTheClient) {
    authority->ArenaLoadedCallback(0.0);
    authority->SendLayoutToPlayer(&rig.ServerSideOf(0));
    ASSERT_TRUE(rig.StepUntil([&] { return clients[0]->LayoutCreated(); }));
    // Stands on the first spawn point, so that pickup is the one to go; the second, at x = -10.25,
    // is out of reach and stays.
    auto* player = FakeArenaPlayer::Make(1, {3.5f, 0, 3.0f});
    // Added after the layout has arrived, so the client holds two pickups first and must remove
    // one when the collection reaches it.
    authorityHost.players = {player};
    double now = 0.0;
    for (int i = 0; i < 30; ++i) {
        now += 1.0 / 30.0;
        authority->Update(now);
        rig.Step();
    }
    ASSERT_TRUE(rig.StepUntil([&] { return clients[0]->Count() == 1u; }));
    EXPECT_EQ(ClientCells(*clients[0]), AuthorityCells());
}

}  // namespace
}  // namespace Ruvo::Match
