// Every arena layout the match types can choose, checked against what the match and the wire
// can carry.
#include "match/arena/layout/ArenaLayoutData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "engine/content/Resources.h"
#include "match/arena/Arena.h"
#include "match/arena/ArenaAssets.h"
#include "match/core/RuvoLayerMaskSettings.h"

using namespace Ruvo::Match::Layout;

namespace {

// The resource root is global state, so TearDown replaces it to keep the content path from
// reaching later tests.
class ArenaLayouts : public ::testing::Test {
protected:
    void SetUp() override { Engine::Resources::SetRoot(std::string(RUVO_SOURCE_DIR) + "/content"); }
    void TearDown() override { Engine::Resources::SetRoot(""); }
};

// A maxPartySize above 1 marks a team match in CheckLayout. The scenes join the default and
// tournament lists, so a scene named in both is checked twice.
struct MatchTypeScenes {
    std::string id;
    int maxPartySize = 1;
    std::vector<std::string> scenes;
};

std::vector<MatchTypeScenes> MatchTypes() {
    std::vector<MatchTypeScenes> out;
    for (const auto& resource : Engine::Resources::LoadAll("MatchTypes")) {
        MatchTypeScenes m;
        // A match type without an id throws here, while a missing party size counts as 1 and a
        // missing scene list as empty.
        m.id = resource.data.at("_id").get<std::string>();
        m.maxPartySize = resource.data.value("_maxPartySize", 1);
        for (const char* key : {"_defaultArenaScenes", "_tournamentArenaScenes"})
            for (const auto& scene : resource.data.value(key, nlohmann::json::array())) m.scenes.push_back(scene);
        out.push_back(std::move(m));
    }
    return out;
}

bool Has(const std::string& id, std::initializer_list<const char*> ids) {
    for (const char* x : ids)
        if (id == x) return true;
    return false;
}

// Holds one layout to the limits common to all arenas, then to those of its match type. Most
// checks are EXPECTs, so one run reports many faults; a failing ASSERT leaves only this function,
// and the caller goes on with the next scene. The trace names type and layout in each failure.
void CheckLayout(const MatchTypeScenes& type, const ArenaLayoutData& layout) {
    SCOPED_TRACE(type.id + " / " + layout.Name);
    EXPECT_FALSE(layout.ID.empty());
    auto inGrid = [](const glm::vec3& p) { return Arena::GetRowColumn(p).IsInsideGrid(); };
    // One destructible per cell (grass tiles are destructibles), all inside the grid.
    std::set<std::pair<int, int>> cells;
    size_t destructibles = 0;
    // Shared by destructibles and grass, so a grass tile in a crate's cell fails too: insert
    // returns false in second when the cell is already taken.
    auto place = [&](const glm::vec3& p) {
        EXPECT_TRUE(inGrid(p)) << p.x << "," << p.z;
        const auto cell = Arena::GetRowColumn(p);
        EXPECT_TRUE(cells.insert({cell.Row, cell.Column}).second) << "two destructibles in " << cell.Row << "/" << cell.Column;
        ++destructibles;
    };
    for (size_t i = 0; i < layout.Destructibles.size(); ++i) {
        place(layout.Destructibles[i].At.Position);
        if (!layout.Destructibles[i].HpStates.empty()) {
            // The position in the list serves as the id, so destructibles with HP states must be
            // among the first 51 entries. Reordering the list can break this.
            EXPECT_LE(i, 50u) << "HP states need an id the wire carries";
        }
    }
    for (const auto& g : layout.Grass) place(g.Position);
    // Grass counts toward the same limit: 900 destructibles and 102 grass tiles make 1002 and
    // fail.
    EXPECT_LE(destructibles, 1001u);
    EXPECT_LE(layout.CrateSpawnPointCount(), 51u);
    EXPECT_LE(layout.Teleporters.size(), 32u);
    EXPECT_LE(layout.DoorCount(), 255u);
    for (const auto& s : layout.Surfaces) {
        // The min corner is tested a hundredth inside the surface, the max corner exactly where it
        // lies.
        EXPECT_TRUE(inGrid({s.MinX + 0.01f, 0, s.MinZ + 0.01f}));
        EXPECT_TRUE(inGrid({s.MaxX, 0, s.MaxZ}));
    }
    // Holds pointers because an initializer list would copy the vectors. It compiles only while
    // all the lists have the same type.
    for (const auto* list : {&layout.PlayerSpawnPoints, &layout.TeamPlayerSpawnPoints, &layout.PickupSpawnPoints,
                             &layout.CrateSpawnPoints, &layout.NpcSpawnPoints, &layout.TerritoryControllerSpawnPoints})
        for (const auto& p : *list) EXPECT_TRUE(inGrid(p.At.Position));
    // Spawn points for 10 players: 5 per team in team matches.
    if (type.maxPartySize > 1) {
        std::map<int, int> perTeam;
        for (const auto& p : layout.TeamPlayerSpawnPoints) ++perTeam[p.TeamId];
        // Indexing the map yields 0 for a team without points, so a missing team fails the check
        // instead of throwing.
        EXPECT_GE(perTeam[0], 5);
        EXPECT_GE(perTeam[1], 5);
    } else {
        EXPECT_GE(layout.PlayerSpawnPoints.size(), 10u);
    }
    EXPECT_FALSE(layout.Grass.empty());
    if (Has(type.id, {"battle_royale", "coin_rush", "training"})) {
        EXPECT_FALSE(layout.NpcSpawnPoints.empty());
    }
    if (type.id == "dungeon_royale") {
        EXPECT_FALSE(layout.Rooms.empty());
        // One locked door and one guard with keys anywhere in the layout are enough; the numbers
        // of keys and doors are not compared.
        bool locked = false, keys = false;
        for (const auto& room : layout.Rooms)
            for (const auto& door : room.Doors) locked |= door.LockedOnStart;
        for (const auto& guard : layout.NpcSpawnPoints) keys |= guard.Keys > 0;
        EXPECT_TRUE(locked);
        EXPECT_TRUE(keys);
    }
    // A team's base stands on its own side: nearer its own spawn points than the enemy's.
    auto spawnCentre = [&](int team) {
        glm::vec3 sum(0.0f);
        int n = 0;
        for (const auto& p : layout.TeamPlayerSpawnPoints)
            if (p.TeamId == team) sum += p.At.Position, ++n;
        // A team without spawn points gets the origin, which avoids a division by zero.
        return n ? sum / static_cast<float>(n) : sum;
    };
    auto onOwnSide = [&](const BaseData& base, const char* what) {
        // 1 - TeamId swaps teams 0 and 1. With spawn centres at z -30 and 30, a base of team 0 at
        // z -20 is 10 from its own and 50 from the enemy's. A base at equal distance fails, as the
        // comparison is strict.
        const float own = glm::length(base.At.Position - spawnCentre(base.TeamId));
        const float enemy = glm::length(base.At.Position - spawnCentre(1 - base.TeamId));
        EXPECT_LT(own, enemy) << what << " of team " << base.TeamId;
    };
    for (const auto& b : layout.TeamBaseStructures) onOwnSide(b, "a base structure");
    for (const auto& b : layout.TeamBaseDropAreas) onOwnSide(b, "a drop area");
    // Two teams play from the bottom of their own screens: team 0's side toward -z, which the
    // unturned camera shows below the middle, team 1's toward +z (its camera is turned half round).
    std::set<int> teams;
    for (const auto& p : layout.TeamPlayerSpawnPoints) teams.insert(p.TeamId);
    // Layouts whose team ids are not exactly 0 and 1 skip the side check.
    if (teams == std::set<int>{0, 1}) {
        for (int team : {0, 1}) {
            const glm::vec3 c = spawnCentre(team);
            // The sign makes the distance positive on the team's own side. A team 0 centre at x 4,
            // z -25 gives 25, above both 10 and 8; at x 15 the second bound is 30 and it fails.
            const float towardOwnBottom = team == 0 ? -c.z : c.z;
            EXPECT_GT(towardOwnBottom, 10.0f) << "team " << team << " starts at " << c.x << "," << c.z;
            EXPECT_GT(towardOwnBottom, 2.0f * std::abs(c.x)) << "team " << team << " starts at " << c.x << "," << c.z;
        }
    }
    if (type.id == "base_busters") {
        EXPECT_GE(layout.TeamBaseStructures.size(), 2u);
        // The enemy's structures alone hold less than a team needs: the arena has more.
        EXPECT_FALSE(layout.PickupSpawnPoints.empty());
        EXPECT_GT(layout.CrateSpawnPointCount(), 0u);
        bool buffWall = false;
        for (const auto& d : layout.Destructibles) buffWall |= d.Type == 4 && d.MaxHp > 1;
        EXPECT_TRUE(buffWall);
    }
    if (type.id == "practice") {
        EXPECT_EQ(layout.TeamBaseDropAreas.size(), 2u);
        EXPECT_FALSE(layout.CurrencySpawnDoors.empty());
    }
    if (type.id == "territory_control") {
        EXPECT_FALSE(layout.TerritoryControllerSpawnPoints.empty());
    }
    if (Has(type.id, {"rooftop_madness", "teleport_royale"})) {
        EXPECT_FALSE(layout.Teleporters.empty());
        // Must stop the function here: with no surfaces, the unsigned size() - 1 below would wrap
        // round to a huge number.
        ASSERT_GE(layout.Surfaces.size(), 2u);
        // One connection fewer than surfaces is what a tree needs; the walk below checks their
        // order.
        EXPECT_EQ(layout.SurfaceConnections.size(), layout.Surfaces.size() - 1);
        // Connections into a surface come before the connections out of it: walking them leaves
        // one surface, the root.
        std::vector<int> left;
        auto areaAt = [&](const glm::vec3& p) {
            // The first surface in the list wins where two share a border, since both ends are
            // inclusive. Height is ignored, and -1 means the point lies on no surface.
            for (const auto& s : layout.Surfaces)
                if (p.x >= s.MinX && p.x <= s.MaxX && p.z >= s.MinZ && p.z <= s.MaxZ) return s.Area;
            return -1;
        };
        for (const auto& c : layout.SurfaceConnections) {
            const int from = areaAt(c.At.Position), to = areaAt(c.Target);
            ASSERT_GE(from, 0);
            ASSERT_GE(to, 0);
            // Each connection adds its target and removes its source. For 2 to 1, then 1 to 0, the
            // list goes {1}, {0} and one root remains. In the wrong order, 1 to 0 and then 2 to 1,
            // it ends as {0, 1} and fails.
            if (std::find(left.begin(), left.end(), to) == left.end()) left.push_back(to);
            std::erase(left, from);
        }
        EXPECT_EQ(left.size(), 1u);
    }
    if (!Has(type.id, {"practice", "territory_control", "base_busters"})) {
        // Either pickups or rooms will do; only a layout with neither fails.
        EXPECT_FALSE(layout.PickupSpawnPoints.empty() && layout.Rooms.empty());
        EXPECT_GT(layout.CrateSpawnPointCount(), 0u);
    }
}

TEST_F(ArenaLayouts, EveryMatchTypeSceneHasAFittingLayout) {
    const auto types = MatchTypes();
    // Keeps the loop from passing on an empty or partial load. The number has to change whenever a
    // match type is added or removed.
    ASSERT_EQ(types.size(), 12u);
    for (const auto& type : types) {
        ASSERT_FALSE(type.scenes.empty()) << type.id;
        for (const auto& scene : type.scenes) {
            const std::string name = Ruvo::ArenaAssets::LayoutOfScene(scene);
            ASSERT_FALSE(name.empty()) << scene << " has no layout";
            const ArenaLayoutData layout = ArenaLayoutData::Load(name);
            // The layout has been loaded by now, so a generated one that fails to load still fails
            // the test.
            if (layout.GeneratedSeed) continue;  // checked by the generated arena's own test
            CheckLayout(type, layout);
        }
    }
}

TEST_F(ArenaLayouts, SolidMaskIsPartOfTheProjectileMask) {
    auto json = Engine::Resources::Load("Settings/RuvoLayerMaskSettings");
    ASSERT_TRUE(json);
    Ruvo::Match::Core::RuvoLayerMaskSettings masks;
    masks._arenaSolidMask = json->at("_arenaSolidMask").get<uint32_t>();
    masks._arenaProjectileObstacleMask = json->at("_arenaProjectileObstacleMask").get<uint32_t>();
    masks._grassMask = json->at("_grassMask").get<uint32_t>();
    masks._arenaWalkObstaclesMask = json->at("_arenaWalkObstaclesMask").get<uint32_t>();
    masks._playerLayerMask = json->at("_playerLayerMask").get<uint32_t>();
    // Subset test: the result keeps solid bits absent from the projectile mask. 0110 against 1110
    // leaves 0, while 0111 leaves 0001 and fails.
    EXPECT_EQ(masks._arenaSolidMask & ~masks._arenaProjectileObstacleMask, 0u);
    // Projectiles hit players: an attack's hit test selects them through the projectile mask.
    EXPECT_EQ(masks._playerLayerMask & ~masks._arenaProjectileObstacleMask, 0u);
    // The layers the layouts use are the ones the masks select.
    EXPECT_NE(masks._arenaSolidMask & (1u << ArenaLayers::Solid), 0u);
    // ArenaLayers holds bit positions, not masks, hence the shift: layer 3 would be the value 8.
    EXPECT_NE(masks._grassMask & (1u << ArenaLayers::Grass), 0u);
    EXPECT_NE(masks._arenaWalkObstaclesMask & (1u << ArenaLayers::Default), 0u);
    EXPECT_NE(masks._playerLayerMask & (1u << ArenaLayers::Players), 0u);
    // Crates stop shots and walking; the bodies on the non-player entities' layer (drop areas,
    // territory controllers) stop shots only.
    const auto crateMask = json->at("_arenaCrateMask").get<uint32_t>();
    EXPECT_NE(crateMask & (1u << ArenaLayers::Crates), 0u);
    EXPECT_NE(masks._arenaProjectileObstacleMask & (1u << ArenaLayers::Crates), 0u);
    EXPECT_NE(masks._arenaWalkObstaclesMask & (1u << ArenaLayers::Crates), 0u);
    EXPECT_NE(masks._arenaProjectileObstacleMask & (1u << ArenaLayers::NonePlayerEntities), 0u);
    EXPECT_EQ(masks._arenaWalkObstaclesMask & (1u << ArenaLayers::NonePlayerEntities), 0u);
}

TEST_F(ArenaLayouts, ALayoutThatDoesNotParseNamesItsFile) {
    try {
        // The text is valid JSON, so parse succeeds and the fault appears only when a position is
        // read from a string. The JSON library's own exceptions do not derive from
        // std::runtime_error, so a raw one would escape the catch below: FromJson has to convert
        // it and add the layout's name.
        ArenaLayoutData::FromJson("broken_a", nlohmann::json::parse(R"({"ID": "x", "grass": [{"position": "here"}]})"));
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("broken_a"), std::string::npos);
    }
    try {
        ArenaLayoutData::Load("no_such_layout");
        FAIL();
    } catch (const std::runtime_error& e) {
        // A missing file is reported by its path below the resource root, not just by the layout
        // name.
        EXPECT_NE(std::string(e.what()).find("Arenas/no_such_layout.json"), std::string::npos);
    }
}

}  // namespace
