/*
 * Checks block terrain on a grid and the shape functions that supply its cells. The fixture puts a
 * fresh DezudBox on a game object for each test; tiles created there settle their view from the
 * neighbours around them, so the order of creation and removal is part of each case. The
 * RoomShapes tests need no box, as they compare returned point lists. The sandbox test joins both
 * halves by letting a component fill the box over simulated frames.
 */
#include "match/arena/generated/DezudBox.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "match/arena/generated/DezudBlock.h"
#include "match/arena/generated/RoomGenerator.h"
#include "tests/support/TestRuntime.h"

using namespace Ruvo::Match::Generated;

namespace {

class VoxelBoxTest : public ::testing::Test {
protected:
    void SetUp() override { box = Engine::GameObject::Create("Box")->AddComponent<DezudBox>(); }
    void TearDown() override {
        Engine::Destroy(&box->GetGameObject());
        rt.Step();
    }
    // The order of the views matters: CurrentView reports an index into this list. The default is
    // a single view without connections.
    static DezudBlockTemplate Dynamic(std::vector<TerrainSegmentView> views = {{Connectivity::None, 0}}) {
        DezudBlockTemplate t;
        t.viewSet = std::move(views);
        return t;
    }
    static DezudBlockTemplate Static() {
        DezudBlockTemplate t;
        t.kind = DezudBlockTemplate::Kind::Static;
        return t;
    }
    // Constructed with the fixture, so it already runs when SetUp creates the box and outlives the
    // step in TearDown.
    Engine::Testing::TestRuntime rt;
    DezudBox* box = nullptr;
};

TEST_F(VoxelBoxTest, NeighbourMasks) {
    box->CreateTerrainTile({0, 0}, Dynamic());
    EXPECT_EQ(box->MaskAt({0, 0}), Connectivity::Self);  // 256
    box->CreateTerrainTile({0, 1}, Dynamic());
    box->CreateTerrainTile({1, 0}, Dynamic());
    // 259 is Self (256) plus 3 for the two side neighbours; the diagonal tile then adds 16, giving
    // 275.
    EXPECT_EQ(static_cast<uint32_t>(box->MaskAt({0, 0})), 259u);
    box->CreateTerrainTile({1, 1}, Dynamic());
    EXPECT_EQ(static_cast<uint32_t>(box->MaskAt({0, 0})), 275u);
    Engine::ScopedLogCapture log;
    EXPECT_EQ(box->CreateTerrainTile({1, 1}, Dynamic()), nullptr);
    EXPECT_TRUE(log.Contains("Position is occupied"));
    // A static block does not connect with a dynamic one unless both connect with other sets.
    box->CreateTerrainTile({-1, 0}, Static());
    EXPECT_EQ(static_cast<uint32_t>(box->MaskAt({0, 0})), 275u);
    EXPECT_THROW(TerrainPositionData::GetBitForOffset({2, 0}), std::invalid_argument);
    EXPECT_THROW(box->RemoveTerrainSegment(nullptr), std::logic_error);
}

// Views for Top, Top + Bottom and None, no diagonal neighbours anywhere.
TEST_F(VoxelBoxTest, DynamicBlocksTurnTheFirstFittingView) {
    const auto t = Dynamic({{Connectivity::Top, 0}, {Connectivity::Top | Connectivity::Bottom, 0}, {Connectivity::None, 0}});
    struct Case {
        std::vector<IntVector2> neighbours;
        int view, rotation;
    };
    // A left neighbour takes view 0, Top turned by 270; left and right together take view 1, the
    // straight piece turned by 90. Top and right form a corner that no turn of either view
    // matches, so the None view at index 2 is used unturned.
    const Case cases[] = {{{{-1, 0}}, 0, 270}, {{{-1, 0}, {1, 0}}, 1, 90}, {{{0, 1}, {1, 0}}, 2, 0}};
    int x = 0;
    for (const auto& c : cases) {
        const IntVector2 centre(x, 0);
        for (const auto& n : c.neighbours) box->CreateTerrainTile(centre + n, t);
        auto* block = static_cast<DynamicDezudBlock*>(box->CreateTerrainTile(centre, t));
        ASSERT_TRUE(block->CurrentView());
        EXPECT_EQ(*block->CurrentView(), c.view) << x;
        EXPECT_EQ(block->ViewRotation(), c.rotation) << x;
        // Keeps the cases ten cells apart, so tiles of one never neighbour the next.
        x += 10;
    }
    TerrainSegmentView right{Connectivity::Right, 0};
    // Turns run clockwise: Right passes Bottom at 90 and Left at 180 before it reaches Top at 270.
    EXPECT_EQ(right.ValidForMaskWithRotate(Connectivity::Top | Connectivity::Self), 270);
}

TEST_F(VoxelBoxTest, StaticSquareFormsAndBreaks) {
    for (IntVector2 p : {IntVector2(0, 0), IntVector2(1, 0), IntVector2(0, 1), IntVector2(1, 1)})
        box->CreateTerrainTile(p, Static());
    auto* owner = static_cast<StaticDezudBlock*>(box->GetSegmentAt({0, 0}));
    EXPECT_TRUE(owner->IsMultitileParent());
    EXPECT_EQ(owner->CurrentView(), StaticDezudBlock::View::Square);
    EXPECT_EQ(owner->Children().size(), 3u);
    // Removes a child, not the owner: the whole square must dissolve, leaving the other three as
    // singles.
    box->RemoveTerrainSegment(box->GetSegmentAt({1, 1}));
    for (IntVector2 p : {IntVector2(0, 0), IntVector2(1, 0), IntVector2(0, 1)}) {
        auto* block = static_cast<StaticDezudBlock*>(box->GetSegmentAt(p));
        EXPECT_FALSE(block->IsMultitile());
        EXPECT_EQ(block->CurrentView(), StaticDezudBlock::View::Single);
    }
}

TEST_F(VoxelBoxTest, SurroundedAreas) {
    for (int x = -3; x <= 3; ++x)
        for (int y = -3; y <= 3; ++y) box->CreateTerrainTile({x, y}, Dynamic());
    EXPECT_TRUE(box->IsNonEdge({0, 0}, true, 0));
    EXPECT_TRUE(box->IsNonEdge({0, 0}, true, 1));
    // The tiles span -3 to 3. {2, 0} has all its neighbours, but within radius 1 lies {3, 0},
    // which is on the edge.
    EXPECT_FALSE(box->IsNonEdge({2, 0}, true, 1));
    EXPECT_TRUE(box->IsNonEdge({2, 0}, true, 0));
    EXPECT_EQ(box->GetAreaAround({0, 0}, false, 1),
              (std::vector<IntVector2>{{-1, 0}, {0, -1}, {0, 1}, {1, 0}}));
    const auto two = box->GetAreaAround({0, 0}, false, 2);
    EXPECT_NE(std::find(two.begin(), two.end(), IntVector2(0, 0)), two.end());
    EXPECT_TRUE(box->GetAreaAround({3, 3}, false, 2).empty());  // an edge tile
}

TEST(RoomShapes, BevelledRingsAndSolidRooms) {
    const auto ring = RoomGenerator::RandomizeRoom(0, 0, 10, 12, 3);
    // Sizes are inclusive, so 10 by 12 covers 11 x 13 = 143 cells. A ring 3 deep drops x 4 to 6
    // and y 4 to 8, 15 cells, leaving 128.
    EXPECT_EQ(ring.size(), 11u * 13u - 3u * 5u);
    for (const auto& p : ring) EXPECT_FALSE(p.x >= 4 && p.x <= 6 && p.y >= 4 && p.y <= 8) << p.ToString();
    EXPECT_EQ(RoomGenerator::RandomizeRoom(5, 5, 10, 12, 1).size(), 11u * 13u);
    EXPECT_TRUE(RoomGenerator::RandomizeRoom(0, 0, -1, 3, 0).empty());
}

TEST(RoomShapes, CorridorSamplesRoundHalvesToEven) {
    // The expected points fit six equal steps: x runs 0, 0.5, 1, 1.5, 2, 2.5, 3 and rounds to 0,
    // 0, 1, 2, 2, 2, 3, while y reaches 0.5 at the fourth sample and rounds to 0. Repeated cells
    // stay in the list.
    EXPECT_EQ(RoomGenerator::CorridorPoints({0, 0}, {3, 1}),
              (std::vector<IntVector2>{{0, 0}, {0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 1}, {3, 1}}));
    EXPECT_EQ(RoomGenerator::CorridorPoints({4, 4}, {4, 4}), (std::vector<IntVector2>{{4, 4}}));
    EXPECT_EQ(RoundToInt(2.5f), 2);
    EXPECT_EQ(RoundToInt(-2.5f), -2);
    // Values beyond the int range saturate; a plain cast of such a float would be undefined
    // behaviour.
    EXPECT_EQ(RoundToInt(3e10f), INT32_MAX);
    EXPECT_EQ(DecorationSeed(1e30f), INT32_MAX);
}

}  // namespace

#include "match/arena/generated/Sandbox.h"

namespace {

TEST_F(VoxelBoxTest, SandboxRegrowsOnlyWhileSwitchedOnAndAFullAreaIsStable) {
    auto* sandbox = box->GetGameObject().AddComponent<Sandbox>();
    sandbox->_playAreaController = box;
    sandbox->_blockTemplate = Dynamic();
    sandbox->_roomCount = 3;
    rt.StepFrames(5);
    EXPECT_EQ(sandbox->Regrowths(), 0);
    sandbox->_generate = true;
    rt.Step();
    EXPECT_EQ(sandbox->Regrowths(), 1);
    EXPECT_GT(box->Count(), 0u);
    rt.StepFrames(60);  // 1 s: no regrowth yet
    EXPECT_EQ(sandbox->Regrowths(), 1);
    // 260 frames after the first growth exactly one more has happened, so the interval lies
    // between 1 s and about 4.3 s.
    rt.StepFrames(200);
    EXPECT_EQ(sandbox->Regrowths(), 2);
    sandbox->_generate = false;
    sandbox->ClearAll();
    sandbox->_size = {6, 6};
    for (const auto& tile : sandbox->IteratePositions()) box->CreateTerrainTile(tile, Dynamic());
    // All 36 cells of the 6 x 6 area are filled, so a pass must neither add nor remove a tile.
    sandbox->DoTerrainPass();
    EXPECT_EQ(box->Count(), 36u);
}

}  // namespace
