// The room generator and the whole generated arena against checked-in golden files: every
// process grows the same arena, so both process roles must reproduce the files bit for bit.
// RUVO_UPDATE_GOLDEN=1 rewrites them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/content/Resources.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld.h"
#include "match/arena/Arena.h"
#include "match/arena/Destructible.h"
#include "match/arena/PlayerSpawnPoint.h"
#include "match/arena/crates/ArenaCrateSpawnPoint.h"
#include "match/arena/generated/DezudBox.h"
#include "match/arena/generated/RerezOreviviroRadez.h"
#include "match/arena/generated/RoomGenerator.h"
#include "match/arena/layout/ArenaLayoutBuilder.h"
#include "match/arena/layout/ArenaLayoutData.h"
#include "tests/match/arena/ArenaTestSupport.h"

using namespace Ruvo::Match;
using namespace Ruvo::Match::Generated;

namespace {

// Writes the float's exact bit pattern as eight hex digits, so two values that would print alike
// in decimal still differ in the golden file.
std::string Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%08x", u);
    return buffer;
}

// Rooms and blocks are written in the order they are held, so a change of order alone breaks the
// comparison. Each room must have at least one position, since the first one is read unchecked.
std::string Describe(const std::vector<std::shared_ptr<RoomGenerator::Room>>& rooms, const DezudBox& box) {
    std::ostringstream out;
    for (const auto& room : rooms) {
        out << "room " << room->RoomGridPosition.x << " " << room->RoomGridPosition.y << " tiles "
            << room->Positions.size() << " first " << room->Positions.front().x << " " << room->Positions.front().y
            << " joined " << room->ConnectedRooms.size() << "\n";
    }
    for (const auto* block : box.GetBlocks())
        out << block->PivotPosition.x << " " << block->PivotPosition.y << " " << Bits(block->Seed()) << "\n";
    return out.str();
}

// In update mode the file is rewritten and nothing is compared, so such a run proves nothing about
// the arena. A missing file ends this function only; the calling test goes on.
void CompareWithGolden(const std::string& name, const std::string& actual) {
    const std::string path = std::string(RUVO_SOURCE_DIR) + "/tests/match/arena/generated/golden/" + name;
    if (const char* update = std::getenv("RUVO_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        std::ofstream(path) << actual;
        return;
    }
    std::ifstream in(path);
    ASSERT_TRUE(in) << path << " is missing";
    std::stringstream expected;
    expected << in.rdbuf();
    // Compares inside EXPECT_TRUE, so a mismatch reports the file's name and not both whole texts.
    EXPECT_TRUE(expected.str() == actual) << name << " differs from its golden file";
}

class GeneratedArenaTest : public Ruvo::Testing::ArenaMatchFixture,
                           public ::testing::WithParamInterface<MatchEnvironment> {
protected:
    void SetUp() override {
        ArenaMatchFixture::SetUp();
        StartMatch(GetParam());
    }
    // The generated objects are destroyed and a step is run while the base fixture's match is
    // still up.
    void TearDown() override {
        for (auto* o : objects) Engine::Destroy(o);
        rt.Step();
        ArenaMatchFixture::TearDown();
    }
    std::vector<Engine::GameObject*> objects;
};

TEST_P(GeneratedArenaTest, GenerateRoomsMatchesGoldenFiles) {
    for (int seed : {0, 1, 100}) {
        // Every seed gets its own object and box, so the blocks described belong to that seed
        // alone.
        auto* object = Engine::GameObject::Create("Generator");
        objects.push_back(object);
        auto* box = object->AddComponent<DezudBox>();
        auto* generator = object->AddComponent<RoomGenerator>();
        generator->_dezudBox = box;
        generator->_roomBrush = Layout::ArenaLayoutBuilder::RoomBrush();
        generator->_corridorBrush = Layout::ArenaLayoutBuilder::CorridorBrush();
        const auto rooms = generator->GenerateRooms(seed);
        ASSERT_EQ(rooms.size(), 20u);
        CompareWithGolden("GenerateRooms_seed" + std::to_string(seed) + ".txt", Describe(rooms, *box));
    }
}

TEST_P(GeneratedArenaTest, WholeGeneratedArenaMatchesItsGoldenFileAndFitsTheGrid) {
    const auto layout = Layout::ArenaLayoutData::Load("generated_royale_a");
    ASSERT_TRUE(layout.GeneratedSeed);
    auto* root = Engine::GameObject::Create("Generated");
    objects.push_back(root);
    // The setting is shared by all builds, so it is switched back on below, ahead of the next
    // assertion that could leave the test early.
    Layout::ArenaLayoutBuilder::Settings.BakeNavMesh = false;
    // The cast is unchecked and relies on this layout, which has a generated seed, being built as
    // the generated arena type.
    auto& arena = static_cast<Ruvo::InMatch::Arenas::RerezOreviviroRadez&>(Layout::ArenaLayoutBuilder::Build(layout, *root));
    // The spawn points as grown (a client-only process drops the crate points when indexing).
    std::ostringstream out;
    out << Describe(arena.Rooms(), *arena._dezudBox);
    for (auto* point : root->GetComponentsInChildren<PlayerSpawnPoint>())
        out << "player " << point->Position().x << " " << point->Position().z << "\n";
    const auto crates = root->GetComponentsInChildren<ArenaCrateSpawnPoint>();
    for (auto* point : crates) out << "crate " << point->Position().x << " " << point->Position().z << "\n";
    EXPECT_LE(crates.size(), 51u);
    arena.Initialize("layout", "visuals");
    rt.StepFrames(2);
    Layout::ArenaLayoutBuilder::Settings.BakeNavMesh = true;
    ASSERT_TRUE(arena.Grown());
    // The grass order is read only once the arena reports itself grown, and it is written last,
    // after the spawn points.
    for (const auto& g : arena.GrassOrder()) out << "grass " << g.x << " " << g.y << "\n";
    CompareWithGolden("GeneratedArena_generated_royale_a.txt", out.str());

    // What every layout must satisfy.
    const auto destructibles = arena.GetAllDestructibles();
    EXPECT_LE(destructibles.size(), 1001u);
    std::set<std::pair<int, int>> cells;
    for (auto* d : destructibles) {
        const auto cell = Arena::GetRowColumn(d->GetTransform().Position());
        EXPECT_TRUE(cell.IsInsideGrid());
        // Inserting gives false for a cell already taken, so no two destructibles may share one.
        EXPECT_TRUE(cells.insert({cell.Row, cell.Column}).second);
    }
    for (const auto& p : arena._dezudBox->GetAllPositions())
        EXPECT_TRUE(Arena::GetRowColumn(DezudBox::TransformGridToWorld(p)).IsInsideGrid()) << p.ToString();
    EXPECT_GE(root->GetComponentsInChildren<PlayerSpawnPoint>().size(), 10u);

    // Walls close the floor in (on both sides, so prediction meets them too): every cell next to
    // the floor, corners included, holds a solid block, and no floor cell does. Without them
    // walkers left the floor for cells no path starts from.
    const auto floor = arena._dezudBox->GetAllPositions();
    const auto solid = Engine::Physics::LayerBit(Layout::ArenaLayers::Solid);
    // Counts the pairs of a floor cell and a wall cell beside it, so a wall cell touching several
    // floor cells counts several times. The check after the loop keeps the test from passing
    // without having looked at a single wall.
    size_t edges = 0;
    for (const auto& p : floor) {
        // The probe is a sphere of radius 0.2 one unit above the cell's position, small enough to
        // stay clear of walls in neighbouring cells.
        ASSERT_FALSE(Engine::Physics::PhysicsWorld::CheckSphere(DezudBox::TransformGridToWorld(p) + glm::vec3(0, 1, 0), 0.2f, solid))
            << p.ToString();
        // Passing true adds the diagonal neighbours, so a gap at a corner is caught as well.
        for (const auto& n : DezudBox::GetAdjacentPositions(p, true)) {
            if (floor.count(n)) continue;
            ++edges;
            ASSERT_TRUE(Engine::Physics::PhysicsWorld::CheckSphere(DezudBox::TransformGridToWorld(n) + glm::vec3(0, 1, 0), 0.2f, solid))
                << n.ToString() << " next to " << p.ToString();
        }
    }
    EXPECT_GT(edges, 0u);
}

// The golden file names do not contain the role, so both runs are held to the same files and any
// difference between authority and client fails one of them.
INSTANTIATE_TEST_SUITE_P(BothRoles, GeneratedArenaTest,
                         ::testing::Values(MatchEnvironment::AuthorityOnly, MatchEnvironment::ClientOnly));

}  // namespace
