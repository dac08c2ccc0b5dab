/*
 * Exercises the arena from plain grid arithmetic up to navigation mesh queries. Most tests follow
 * one path: start a match environment, fill an ArenaLayoutData, turn it into an arena with the
 * fixture's Build, call Initialize with a layout and a visuals name, then inspect the result. The
 * environment comes first because what Initialize keeps depends on it. Results that arrive on a
 * delay, such as the surface tree and the grass groups, need frames stepped through rt before they
 * can be checked. The fixture's root pointer owns the scene between tests, so a test that destroys
 * it early also has to null it.
 */
#include "match/arena/Arena.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "match/arena/ArenaDoor.h"
#include "match/arena/ArenaGrassManager.h"
#include "match/arena/Destructible.h"
#include "match/arena/PlayerSpawnPoint.h"
#include "match/arena/bases/TeamBaseStructure.h"
#include "match/arena/layout/ArenaLayoutBuilder.h"
#include "match/arena/pickups/PickupSpawnPoint.h"
#include "match/arena/teleporters/ArenaSurfacesTeleportConnection.h"
#include "tests/match/arena/ArenaTestSupport.h"

using namespace Ruvo::Match;
using namespace Ruvo::Match::Layout;

namespace {

// The expected cells fit rounding the coordinate up and adding 125: x = -125.5 rounds to -125 and
// gives column 0, x = 124 gives 249, and x = 124.01 rounds to 125 and gives 250. Indices 0 to 249
// are inside on both axes, so -126 lands on -1 and falls outside.
TEST(ArenaGrid, CellsOfPositions) {
    struct Case {
        float x, z;
        int row, column;
        bool inside;
    };
    const Case cases[] = {
        {-126.0f, 0.0f, 125, -1, false}, {-125.5f, 0.0f, 125, 0, true}, {124.0f, 0.0f, 125, 249, true},
        {124.01f, 0.0f, 125, 250, false}, {0.0f, -126.0f, -1, 125, false}, {0.0f, 124.01f, 250, 125, false},
        {0.0f, 0.0f, 125, 125, true},      {-0.5f, 0.5f, 126, 125, true},
    };
    for (const auto& c : cases) {
        // Row comes from z and column from x. The height of 42 is far from zero to show that it
        // has no influence on the cell.
        const auto cell = Arena::GetRowColumn(glm::vec3(c.x, 42.0f, c.z));
        EXPECT_EQ(cell.Row, c.row) << c.x << "," << c.z;
        EXPECT_EQ(cell.Column, c.column) << c.x << "," << c.z;
        EXPECT_EQ(cell.IsInsideGrid(), c.inside) << c.x << "," << c.z;
    }
}

class ArenaTest : public Ruvo::Testing::ArenaMatchFixture {
protected:
    void TearDown() override {
        // A test may already have destroyed its arena and nulled root, hence the check. The step
        // then runs a frame after the destruction while the match of the base fixture still
        // exists.
        if (root) Engine::Destroy(root);
        rt.Step();
        ArenaMatchFixture::TearDown();
    }
    Arena& Build(const ArenaLayoutData& layout, bool bake = false) {
        // The settings are shared by every user of the builder, so the choice is made just before
        // the build and put back to true right after it. Tests that ask nothing of the navigation
        // mesh leave baking off.
        ArenaLayoutBuilder::Settings.BakeNavMesh = bake;
        root = Engine::GameObject::Create("ArenaRoot");
        Arena& arena = ArenaLayoutBuilder::Build(layout, *root);
        ArenaLayoutBuilder::Settings.BakeNavMesh = true;
        return arena;
    }
    static ArenaLayoutData Small() {
        ArenaLayoutData layout;
        layout.Name = "small";
        layout.ID = "small";
        // A surface is an area index followed by min x, min z, max x and max z.
        layout.Surfaces = {{0, -10, -10, 10, 10}};
        // Each player spawn point has its own index as x, so a test can read the order back from
        // the positions.
        for (int i = 0; i < 4; ++i) layout.PlayerSpawnPoints.push_back({{{float(i), 0, 0}}});
        layout.PickupSpawnPoints = {{{{1, 0, 1}}}};
        layout.CrateSpawnPoints = {{{{2, 0, 2}}}};
        layout.NpcSpawnPoints = {{{{3, 0, 3}}}};
        return layout;
    }
    Engine::GameObject* root = nullptr;
};

TEST_F(ArenaTest, DoorIdsRunOverLooseDoorsThenRoomByRoom) {
    StartMatch(MatchEnvironment::AuthorityOnly);
    ArenaLayoutData layout = Small();
    // Two loose doors, then rooms with one and three doors: ids 1 and 2, then 3, then 4 to 6. The
    // differing room sizes make a wrong running offset show up.
    layout.Doors = {{{{-5, 1, 0}}}, {{{5, 1, 0}}}};
    RoomData one, three;
    one.At.Position = {0, 0, 6};
    one.Doors = {{{{0, 1, 1}}}};
    three.At.Position = {0, 0, -6};
    three.Doors = {{{{-1, 1, 0}}}, {{{0, 1, 0}}}, {{{1, 1, 0}}}};
    layout.Rooms = {one, three};
    Arena& arena = Build(layout);
    arena.Initialize("layout", "");
    ASSERT_TRUE(arena.Initialized());  // no room waits: done inside Initialize
    ASSERT_EQ(arena.DoorsById().size(), 6u);
    EXPECT_EQ(arena.GetDoorById(1), arena.ArenaDoors[0]);
    EXPECT_EQ(arena.GetDoorById(2), arena.ArenaDoors[1]);
    EXPECT_EQ(arena.GetDoorById(3), arena.ArenaRooms[0]->Doors()[0]);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(arena.GetDoorById(4 + i), arena.ArenaRooms[1]->Doors()[size_t(i)]);
    // Ids start at 1, so 0 is as unknown as 7, the first id past the six doors; both give null.
    EXPECT_EQ(arena.GetDoorById(7), nullptr);
    EXPECT_EQ(arena.GetDoorById(0), nullptr);
}

TEST_F(ArenaTest, ClientOnlyProcessDropsTheSpawnPointsItHasNoUseFor) {
    StartMatch(MatchEnvironment::ClientOnly);
    ArenaLayoutData layout = Small();
    layout.TerritoryControllerSpawnPoints = {{{{0, 0, 5}}}};
    layout.SurfaceConnections = {{{{0, 0, 0}}}};
    Arena& arena = Build(layout);
    EXPECT_THROW(arena.Initialize("layout", ""), std::runtime_error);  // a client needs its visuals
    // The same arena is initialized again after the throw, so a call refused for its missing
    // visuals must leave the arena in a state where a complete call still works.
    arena.Initialize("layout", "visuals");
    rt.Step();
    // The optional itself is empty, which differs from holding an empty list: code that runs on a
    // client has to check before it dereferences.
    EXPECT_FALSE(arena.PickupSpawnPoints.has_value());
    EXPECT_FALSE(arena.CrateSpawnPoints.has_value());
    EXPECT_FALSE(arena.SurfacesTeleportConnections.has_value());
    // Dropping covers the scene objects too, inactive ones included, and not just the arena's
    // lists. The frame stepped above comes before this look at the hierarchy.
    EXPECT_TRUE(root->GetComponentsInChildren<PickupSpawnPoint>(true).empty());
    EXPECT_TRUE(arena.NPCSpawnPoints.empty());
    EXPECT_EQ(arena.TerritoryControllerSpawnPoints().size(), 1u);
    EXPECT_EQ(arena.GrassManager(), nullptr);
    EXPECT_EQ(arena.PlayerSpawnPointComponents()->size(), 4u);
}

TEST_F(ArenaTest, SpawnPointsKeepLayoutOrderOnlyWhenNotRandomised) {
    // The flag is turned off before the arena is initialized. With it on, the order checked below
    // could not be relied on.
    StartMatch(MatchEnvironment::AuthorityOnly)->randomizeSpawnPoints = false;
    Arena& arena = Build(Small());
    arena.Initialize("layout", "");
    ASSERT_TRUE(arena.PlayerSpawnPointComponents());
    for (size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ((*arena.PlayerSpawnPointComponents())[i]->Position().x, float(i));
    EXPECT_FALSE(arena.TeamPlayerSpawnPointComponents().has_value());
    EXPECT_EQ(arena.PickupSpawnPoints->size(), 1u);
    EXPECT_NE(arena.GrassManager(), nullptr);
}

TEST_F(ArenaTest, MissingTemplatesAndReveal) {
    Arena& reveal = Build(Small());
    // No match has been started at this point. Initialize returns without throwing and the pickup
    // points remain, yet the arena does not count as initialized.
    reveal.Initialize("layout", "");  // outside a match: the lobby's reveal
    EXPECT_FALSE(reveal.Initialized());
    EXPECT_EQ(reveal.PickupSpawnPoints->size(), 1u);
    // Build overwrites root, so the first arena has to be destroyed here; TearDown would only
    // reach the second one.
    Engine::Destroy(root);
    root = nullptr;
    StartMatch(MatchEnvironment::AuthorityOnly);
    // The hook supplies the match type that ends up in the error text. It is static and would
    // outlive this test, so it is cleared at the end.
    Arena::CurrentMatchTypeName = [] { return std::string("battle_royale"); };
    Arena& arena = Build(Small());
    try {
        arena.Initialize("", "");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Arena: Cannot initialize an arena with null ArenaTemplate for match type battle_royale");
    }
    Arena::CurrentMatchTypeName = nullptr;
}

// Surface connections [A->B, B->C] give the root C; [B->C, A->B] leave two surfaces.
TEST_F(ArenaTest, SurfaceTreeRootDependsOnConnectionOrder) {
    StartMatch(MatchEnvironment::AuthorityOnly);
    ArenaLayoutData layout = Small();
    layout.SurfaceConnections = {{{{0, 0, 0}}}, {{{1, 0, 0}}}};
    Arena& arena = Build(layout);
    arena.Initialize("layout", "");
    auto& connections = *arena.SurfacesTeleportConnections;
    ASSERT_EQ(connections.size(), 2u);
    // Areas are bit masks with one bit per surface, so A, B and C are bits 0, 1 and 2.
    const uint32_t A = 1, B = 2, C = 4;
    struct Case {
        uint32_t from0, to0, from1, to1;
        bool built;
    };
    // Both cases rewrite the same two connection components and rebuild. The failing case runs
    // second, so its expected null also shows that a failed build discards the tree of the build
    // before.
    for (const Case c : {Case{A, B, B, C, true}, Case{B, C, A, B, false}}) {
        connections[0]->SetFromSurfaceArea(c.from0);
        connections[0]->SetToSurfaceArea(c.to0);
        connections[1]->SetFromSurfaceArea(c.from1);
        connections[1]->SetToSurfaceArea(c.to1);
        Engine::ScopedLogCapture log;
        arena.BuildSurfacesConnectionTree();
        ASSERT_EQ(arena.SurfacesConnectionTree() != nullptr, c.built);
        if (c.built) {
            EXPECT_EQ(arena.SurfacesConnectionTree()->SurfaceArea, C);
            // Players on A and B can still reach C; on B, A is below it.
            EXPECT_EQ(arena.GetPlayersCountThatCanTeleportToSurfaceFromConnection(C, {A, B, C, A}), 3);
            // Of the four players only the two on A count: A is below B, the player on B is
            // already there, and C lies above B.
            EXPECT_EQ(arena.GetPlayersCountThatCanTeleportToSurfaceFromConnection(B, {A, B, C, A}), 2);
            // A is the leaf of the tree, with nothing below it to teleport from.
            EXPECT_EQ(arena.GetPlayersCountThatCanTeleportToSurfaceFromConnection(A, {A, B, C}), 0);
        } else {
            EXPECT_TRUE(log.Contains("There are 2 surfaces with no connections while there should only be one."));
            // Without a tree the count is 0, even for a player on A who could reach C in the other
            // case.
            EXPECT_EQ(arena.GetPlayersCountThatCanTeleportToSurfaceFromConnection(C, {A}), 0);
        }
    }
    // Built by itself one second after indexing.
    connections[0]->SetFromSurfaceArea(A);
    connections[0]->SetToSurfaceArea(B);
    connections[1]->SetFromSurfaceArea(B);
    connections[1]->SetToSurfaceArea(C);
    rt.StepFrames(30);
    // The last explicit build failed and left no tree, so the one that appears later can only come
    // from the arena's own delayed build. After 30 frames it is still absent; after 70 in all it
    // is there.
    EXPECT_EQ(arena.SurfacesConnectionTree(), nullptr);
    rt.StepFrames(40);
    ASSERT_NE(arena.SurfacesConnectionTree(), nullptr);
    EXPECT_EQ(arena.SurfacesConnectionTree()->SurfaceArea, C);
}

// The arenas whose surfaces chain one into the next: each connection reads its two surfaces from
// the navigation mesh, and the tree is the chain, rooted on the last surface.
TEST_F(ArenaTest, RealSurfaceChainsGiveOneRoot) {
    StartMatch(MatchEnvironment::AuthorityOnly);
    for (const char* name : {"rooftop_madness_a", "teleport_royale_a"}) {
        SCOPED_TRACE(name);
        const ArenaLayoutData layout = ArenaLayoutData::Load(name);
        // With a single connection the comparison of neighbours below would have nothing to check.
        ASSERT_GE(layout.SurfaceConnections.size(), 2u);
        Engine::ScopedLogCapture log;
        Arena& arena = Build(layout, true);
        arena.Initialize("layout", "");
        // Long enough for the delayed tree build, which nothing here triggers by hand.
        rt.StepFrames(70);
        EXPECT_FALSE(log.Contains("surfaces with no connections"));
        EXPECT_FALSE(log.Contains("No surface found in position"));
        const auto& connections = *arena.SurfacesTeleportConnections;
        ASSERT_EQ(connections.size(), layout.SurfaceConnections.size());
        for (size_t i = 0; i < connections.size(); ++i) {
            // Area 0 is what a lookup returns when it finds no surface, so both ends must have
            // resolved, and to different surfaces.
            EXPECT_NE(connections[i]->FromSurfaceArea(), 0u) << i;
            EXPECT_NE(connections[i]->FromSurfaceArea(), connections[i]->ToSurfaceArea()) << i;
            if (i > 0) EXPECT_EQ(connections[i]->FromSurfaceArea(), connections[i - 1]->ToSurfaceArea()) << i;
        }
        const auto* node = arena.SurfacesConnectionTree();
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->SurfaceArea, connections.back()->ToSurfaceArea());
        // Down the chain: each surface has the one before it as its only child.
        for (size_t i = connections.size(); i-- > 0;) {
            // The walk starts at the root and takes the connections from last to first. With A->B
            // and B->C, the node C must have the single child B, then B the single child A. The
            // size is asserted because front() needs a child.
            ASSERT_EQ(node->Children.size(), 1u) << i;
            node = node->Children.front().get();
            EXPECT_EQ(node->SurfaceArea, connections[i]->FromSurfaceArea()) << i;
        }
        EXPECT_TRUE(node->Children.empty());
        // Everybody on the first surface can still reach the root; nobody reaches the first.
        const uint32_t first = connections.front()->FromSurfaceArea();
        EXPECT_EQ(arena.GetPlayersCountThatCanTeleportToSurfaceFromConnection(connections.back()->ToSurfaceArea(),
                                                                              {first, first}),
                  2);
        EXPECT_EQ(arena.GetPlayersCountThatCanTeleportToSurfaceFromConnection(first, {first}), 0);
        // The arena goes before the next name is loaded, with a frame in between, so the two never
        // share the scene.
        Engine::Destroy(root);
        root = nullptr;
        rt.Step();
    }
}

TEST_F(ArenaTest, BaseStructuresSortedAndGapsReported) {
    StartMatch(MatchEnvironment::AuthorityOnly);
    ArenaLayoutData layout = Small();
    // After the placement come the team and the structure id. Team 0 is listed with id 2 before id
    // 0, so the sorting is visible, and id 1 is absent, which makes the gap.
    layout.TeamBaseStructures = {{{{0, 0, 0}}, 0, 2, 1.0f}, {{{1, 0, 0}}, 1, 0, 1.0f}, {{{2, 0, 0}}, 0, 0, 1.0f}};
    Arena& arena = Build(layout);
    arena.Initialize("layout", "");
    Engine::ScopedLogCapture log;
    const auto team0 = arena.GetBaseStructures(0);
    ASSERT_EQ(team0.size(), 2u);
    EXPECT_EQ(team0[0]->TeamStructureId(), 0);
    EXPECT_EQ(team0[1]->TeamStructureId(), 2);
    // The capture begins after Initialize, so the count covers the queries alone. Ids 0 and 2 sit
    // at indices 0 and 1, and the one mismatch is reported once.
    EXPECT_EQ(log.Sink().CountContaining("TeamStructureId is not properly set"), 1u);
    EXPECT_TRUE(arena.GetBaseStructures(5).empty());
    EXPECT_TRUE(log.Contains("BaseStructure for team id 5 not found"));
    EXPECT_EQ(arena.GetBaseDropArea(0), nullptr);
    EXPECT_TRUE(log.Contains("BaseDropArea for team id 0 not found"));
}

// The teams find the bases through the arena's view: a drop area per team and each team's
// structures in structure-id order.
TEST_F(ArenaTest, TeamBasesViewAnswersPerTeam) {
    StartMatch(MatchEnvironment::AuthorityOnly);
    ArenaLayoutData layout = Small();
    layout.TeamBaseDropAreas = {{{{0, 0, 0}}, 0, 0, 1.0f}, {{{9, 0, 0}}, 1, 0, 1.0f}};
    // Teams and ids are deliberately interleaved, and x tells the structures apart: team 1 has id
    // 0 at x = 3 and id 1 at x = 1, so its expected order is 3, 1.
    layout.TeamBaseStructures = {{{{1, 0, 0}}, 1, 1, 1.0f}, {{{2, 0, 0}}, 0, 0, 1.0f},
                                 {{{3, 0, 0}}, 1, 0, 1.0f}, {{{4, 0, 0}}, 0, 1, 1.0f}};
    Arena& arena = Build(layout);
    arena.Initialize("layout", "");
    IArenaTeamBases& bases = arena;
    for (int team : {0, 1}) {
        ITeamBaseDropAreaView* area = bases.DropAreaOfTeam(team);
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->TeamId(), team);
    }
    EXPECT_EQ(bases.DropAreas().size(), 2u);
    const std::vector<std::pair<int, std::vector<float>>> expected = {{0, {2.0f, 4.0f}}, {1, {3.0f, 1.0f}}};
    for (const auto& [team, xs] : expected) {
        const auto structures = bases.StructuresOfTeam(team);
        ASSERT_EQ(structures.size(), xs.size());
        for (size_t i = 0; i < xs.size(); ++i) {
            EXPECT_EQ(structures[i]->TeamId(), team);
            EXPECT_FLOAT_EQ(structures[i]->PositionX(), xs[i]) << "team " << team << " structure " << i;
        }
    }
    Engine::ScopedLogCapture log;
    EXPECT_EQ(bases.DropAreaOfTeam(3), nullptr);
}

TEST_F(ArenaTest, GrassRegroupsWithinHalfASecondOfADestroyedTile) {
    StartMatch(MatchEnvironment::AuthorityOnly);
    ArenaLayoutData layout = Small();
    // Three tiles side by side form one group. Losing the middle one leaves tiles at x = 0.5 and
    // 2.5 that no longer touch, hence two groups.
    layout.Grass = {{{0.5f, 0, 0.5f}}, {{1.5f, 0, 0.5f}}, {{2.5f, 0, 0.5f}}};
    Arena& arena = Build(layout);
    arena.Initialize("layout", "");
    ASSERT_NE(arena.GrassManager(), nullptr);
    EXPECT_EQ(arena.GrassManager()->GrassGroups().size(), 1u);
    const auto destructibles = arena.GetAllDestructibles();
    ASSERT_EQ(destructibles.size(), 3u);
    // The test relies on index 1 being the middle tile; taking an end tile would leave a single
    // group.
    destructibles[1]->TakeHit(1, 0.0f);
    rt.StepFrames(35);
    EXPECT_EQ(arena.GrassManager()->GrassGroups().size(), 2u);
    // Ids are not reused on regrouping: one group before and two after bring the highest id to 3.
    EXPECT_EQ(arena.GrassManager()->HighestGroupId(), 3);
}

// A player in grass gets a random tile of the patch it stands in (the tiles' bodies sit on their
// normal-state children); outside grass no position.
TEST_F(ArenaTest, AHideoutIsATileOfThePatchThePlayerStandsIn) {
    StartMatch(MatchEnvironment::AuthorityOnly);
    ArenaLayoutData layout = Small();
    layout.Grass = {{{0.5f, 0, 0.5f}}, {{1.5f, 0, 0.5f}}, {{2.5f, 0, 0.5f}}, {{8.5f, 0, 8.5f}}};
    // Initialize is not called: the static lookup already works on the built objects.
    Build(layout);
    rt.Step();
    EXPECT_FALSE(Arena::GetRandomPositionInPlayerHideout({-5, 0, -5}).has_value());
    std::set<float> drawnX;
    // If each tile is equally likely, the chance that 40 draws miss one of the three is below one
    // in a million.
    for (int i = 0; i < 40; ++i) {
        const auto hideout = Arena::GetRandomPositionInPlayerHideout({1.4f, 0, 0.6f});
        ASSERT_TRUE(hideout.has_value());
        EXPECT_FLOAT_EQ(hideout->z, 0.5f) << "only the patch the player stands in";
        drawnX.insert(hideout->x);
    }
    // The values are exactly representable as floats, so comparing the sets directly is sound. The
    // tile at x = 8.5 belongs to another patch and must not turn up.
    EXPECT_EQ(drawnX, (std::set<float>{0.5f, 1.5f, 2.5f}));
}

TEST_F(ArenaTest, SurfacesUnderPositionsOnABakedMesh) {
    StartMatch(MatchEnvironment::AuthorityOnly);
    ArenaLayoutData layout;
    layout.Name = layout.ID = "islands";
    // Two islands with a gap from x = -10 to 10. Their area indices 0 and 3 come back as the masks
    // 1 << 0 and 1 << 3.
    layout.Surfaces = {{0, -20, -5, -10, 5}, {3, 10, -5, 20, 5}};
    layout.PlayerSpawnPoints = {{{{-15, 0, 0}}}};
    Arena& arena = Build(layout, true);
    arena.Initialize("layout", "");
    ASSERT_TRUE(arena._navMeshData && arena._navMeshData->IsBaked());
    EXPECT_EQ(arena.GetNavMeshSurfaceAreaAtPosition({-15, 0, 0}, false), 1u << 0);
    EXPECT_EQ(arena.GetNavMeshSurfaceAreaAtPosition({15, 0, 0}, false), 1u << 3);
    Engine::ScopedLogCapture log;
    // The origin is 10 units from both islands. A plain lookup answers 0 and logs a hint about the
    // extended search.
    EXPECT_EQ(arena.GetNavMeshSurfaceAreaAtPosition({0, 0, 0}, false), 0u);
    EXPECT_TRUE(log.Contains("Maybe you should use doExtendedSearch?"));
    // 6 units right of the gap's middle is beyond the last ring (6): nothing; 5 from the edge: found.
    EXPECT_EQ(arena.GetNavMeshSurfaceAreaAtPosition({-4.5f, 0, 0}, true), 1u << 0);
    // Here z is 25 units past the islands' edge at z = 5, too far even for the extended search.
    EXPECT_EQ(arena.GetNavMeshSurfaceAreaAtPosition({0, 0, 30}, true), 0u);
    EXPECT_TRUE(arena.IsPositionInNavMesh({15, 0, 0}, 1u << 3, 0.5f));
    // The mask restricts which surfaces count: the same point is on the mesh, but not on area 0.
    EXPECT_FALSE(arena.IsPositionInNavMesh({15, 0, 0}, 1u << 0, 0.5f));
}

}  // namespace
