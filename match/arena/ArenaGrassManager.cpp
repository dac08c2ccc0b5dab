/*
 * Keeps a grid of grass tiles, joins side-by-side tiles into numbered groups, and answers position
 * queries from both. InitGrassMap must run first: it fills the grid, hooks each tile's destruction
 * and flood fills the groups. A destroyed tile only marks its group, and Regroup later dissolves
 * the marked groups and refills what is left under new ids. Until then the group queries can still
 * offer the destroyed cell, while the single-cell checks already see it as gone. Queries by
 * position find a group through a physics overlap, not through the grid.
 */
#include "match/arena/ArenaGrassManager.h"

#include <algorithm>
#include <array>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "foundation/pemrik/GlobalRandom.h"
#include "match/arena/Destructible.h"
#include "match/arena/Grass.h"
#include "match/arena/Storm.h"
#include "match/core/MatchService.h"
#include "match/core/RuvoLayerMaskSettings.h"

namespace Ruvo::Match {

namespace {
constexpr int Columns = Arena::MAX_ARENA_COLUMNS;
// Row-major slot in the tile map: with 250 columns, row 2, column 3 gives 2 * 250 + 3 = 503. The
// cell must be inside the grid, because nothing is checked here.
size_t Index(Arena::RowColumn cell) { return static_cast<size_t>(cell.Row * Columns + cell.Column); }
std::string Describe(const glm::vec3& p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ")";
}
}  // namespace

ArenaGrassManager::ArenaGrassManager() = default;
ArenaGrassManager::~ArenaGrassManager() = default;

// Answers null for a cell off the grid, and for every cell before InitGrassMap has sized the map.
// A destroyed tile keeps its slot, so callers that need standing grass also ask TileIsIntact.
Grass* ArenaGrassManager::TileAt(Arena::RowColumn cell) const {
    if (!cell.IsInsideGrid() || _authorityGrassMap.empty()) return nullptr;
    return _authorityGrassMap[Index(cell)];
}

// A tile without a destructible can't be destroyed and so counts as intact; null counts as no
// grass.
bool ArenaGrassManager::TileIsIntact(Grass* tile) const {
    if (!tile) return false;
    auto* destructible = tile->GetDestructible();
    return !destructible || !destructible->IsDestructed();
}

void ArenaGrassManager::InitGrassMap(Engine::GameObject* grassContainer) {
    std::vector<Grass*> tiles;
    if (grassContainer) tiles = grassContainer->GetComponentsInChildren<Grass>(false);
    InitGrassMap(tiles);
}

void ArenaGrassManager::InitGrassMap(const std::vector<Grass*>& tiles) {
    _authorityGrassMap.assign(static_cast<size_t>(Arena::MAX_ARENA_ROWS * Columns), nullptr);
    _positionsWithGrass.clear();
    for (Grass* tile : tiles) {
        const auto cell = Arena::GetRowColumn(tile->GetTransform().Position());
        if (!cell.IsInsideGrid()) {
            Engine::Log::Error("Grass in " + std::to_string(cell.Row) + " / " + std::to_string(cell.Column) +
                               " is beyond bounds");
            continue;
        }
        // FloodFill takes in only neighbours that carry this id, so a number left from earlier
        // would keep the tile out of its new group.
        tile->AuthorityGrassGroupId = NO_GRASS_GROUP_ID;
        if (auto* destructible = tile->GetDestructible()) {
            Engine::Handle<Grass> handle(tile);
            // The listener has to know its own subscription id, which exists only once the add
            // call returns. The shared int is captured first and filled in by the assignment, so
            // the callback reads the final value.
            auto subscription = std::make_shared<int>(0);
            *subscription = destructible->AddAuthorityDestroyedListener([this, handle, subscription](Destructible& d) {
                // The listener removes itself before the type check, so it goes after the first
                // destruction whatever the type is.
                d.RemoveAuthorityDestroyedListener(*subscription);
                if (d.Type() != DestructibleType::Grass) return;
                if (auto* grass = handle.Get()) OnGrassDestroyed(*grass);
            });
        }
        // The first tile on a cell wins. A second one is logged and gets neither a slot nor a
        // place in a group.
        auto& slot = _authorityGrassMap[Index(cell)];
        if (!slot) {
            slot = tile;
            _positionsWithGrass.push_back(cell);
        } else {
            Engine::Log::Error("Grass already exists in " + std::to_string(cell.Row) + " / " +
                               std::to_string(cell.Column));
        }
    }
    // Each cell that no earlier fill reached starts a group of its own, so the next free id grows
    // by one per group.
    for (const auto& cell : _positionsWithGrass)
        if (_authorityGrassMap[Index(cell)]->AuthorityGrassGroupId < 0) FloodFill(cell, _highestGroupId++);
    Engine::Log::Info("There are " + std::to_string(_positionsWithGrass.size()) +
                      " grass units in this Arena divided into " + std::to_string(_highestGroupId) + " groups");
    if (const auto* masks = MatchService::LayerMaskSettings())
        _grassMask = masks->GetMask(Core::RuvoLayerMaskType::Grass);
}

// Gives the start tile and all intact ungrouped tiles connected to it the id, and lists their
// cells in visiting order. The start itself isn't checked, so its slot must hold a tile. With
// tiles at (5,5), (6,5), (5,6) and (6,6), a fill from (5,5) lists (5,5), (6,5), (6,6), (5,6). The
// order matters: other methods take the first cell as the group's representative.
void ArenaGrassManager::FloodFill(Arena::RowColumn start, int groupId) {
    // Depth first with an explicit stack, in the order a recursive fill would visit the cells:
    // (row + 1), (row - 1), (column + 1), (column - 1).
    static constexpr std::array<std::pair<int, int>, 4> Neighbours{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}};
    auto& group = _grassGroupsData[groupId];
    group.Id = groupId;
    // The next field is the index of the neighbour to try when the fill comes back to this cell;
    // at 4 the cell is finished and popped.
    struct Frame {
        Arena::RowColumn cell;
        int next;
    };
    std::vector<Frame> stack;
    auto visit = [&](Arena::RowColumn cell) {
        // The id is set on visiting, not on popping, so a tile reachable from two sides is listed
        // once.
        _authorityGrassMap[Index(cell)]->AuthorityGrassGroupId = groupId;
        group.Positions.push_back(cell);
        stack.push_back({cell, 0});
    };
    visit(start);
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next >= 4) {
            stack.pop_back();
            continue;
        }
        const auto [dr, dc] = Neighbours[static_cast<size_t>(frame.next++)];
        const Arena::RowColumn neighbour{frame.cell.Row + dr, frame.cell.Column + dc};
        if (!neighbour.IsInsideGrid()) continue;
        Grass* tile = _authorityGrassMap[Index(neighbour)];
        if (!TileIsIntact(tile) || tile->AuthorityGrassGroupId != NO_GRASS_GROUP_ID) continue;
        visit(neighbour);  // may reallocate: `frame` is not used after this
    }
}

// Notes the group id once, however many of its tiles fall before the next Regroup. The group
// itself stays as it is, so pointers to its data aren't invalidated in the middle of a
// destruction.
void ArenaGrassManager::OnGrassDestroyed(Grass& grass) {
    const int id = grass.AuthorityGrassGroupId;
    if (std::find(_destructedGroups.begin(), _destructedGroups.end(), id) == _destructedGroups.end())
        _destructedGroups.push_back(id);
}

// Splits or shrinks the marked groups. If group 4 is a row of three cells, loses the middle one
// and the next free id is 7, group 4 disappears and the two ends become groups 7 and 8. A group
// with no intact tile left just vanishes. Ids aren't reused, so an id kept from before may be
// unknown afterwards.
void ArenaGrassManager::Regroup() {
    if (_destructedGroups.empty()) return;
    std::vector<Grass*> regroup;
    for (int id : _destructedGroups) {
        auto it = _grassGroupsData.find(id);
        if (it == _grassGroupsData.end()) {
            Engine::Log::Error("ArenaGrassManager: _grassGroupsData does not contain group " + std::to_string(id));
            continue;
        }
        for (const auto& cell : it->second.Positions) {
            Grass* tile = _authorityGrassMap[Index(cell)];
            tile->AuthorityGrassGroupId = NO_GRASS_GROUP_ID;
            if (TileIsIntact(tile)) regroup.push_back(tile);
        }
        _grassGroupsData.erase(it);
    }
    // Filling waits until all marked groups are dissolved, so every collected tile is free to be
    // joined. Tiles already taken in by an earlier fill of this loop are skipped.
    for (Grass* tile : regroup)
        if (tile->AuthorityGrassGroupId < 0) FloodFill(Arena::GetRowColumn(tile->GetTransform().Position()), _highestGroupId++);
    _destructedGroups = {};
}

bool ArenaGrassManager::IsPositionInGrass(const glm::vec3& position) const {
    return TileIsIntact(TileAt(Arena::GetRowColumn(position)));
}

// Without the data check, any cell inside the grid is valid, with or without grass.
bool ArenaGrassManager::AreGrassCoordsValid(int row, int column, bool checkIfExistsInData) const {
    const Arena::RowColumn cell{row, column};
    if (!cell.IsInsideGrid() || !checkIfExistsInData) return cell.IsInsideGrid();
    return TileIsIntact(TileAt(cell));
}

// Picks the grass whose collider's transform is nearest to the probe, not the nearest collider
// surface. The height of the given position is replaced by 1. The returned pointer leads into the
// group map and is good only until a Regroup erases that group.
const ArenaGrassManager::GrassGroupData* ArenaGrassManager::GetGrassGroupDataByPosition(const glm::vec3& p) const {
    const glm::vec3 probe(p.x, 1.0f, p.z);
    Grass* nearest = nullptr;
    float best = 0.0f;
    for (auto* collider : Engine::Physics::PhysicsWorld::OverlapSphere(probe, FIND_NEAREST_GRASS_CHECK_RADIUS, _grassMask)) {
        auto* grass = collider->GetGameObject().GetComponent<Grass>();
        if (!grass) continue;
        const float d = glm::length(collider->GetTransform().Position() - probe);
        if (!nearest || d < best) nearest = grass, best = d;
    }
    if (!nearest) {
        Engine::Log::Info("There is no grass group in position " + Describe(p));
        return nullptr;
    }
    auto it = _grassGroupsData.find(nearest->AuthorityGrassGroupId);
    return it == _grassGroupsData.end() ? nullptr : &it->second;
}

glm::vec3 ArenaGrassManager::GetRandomPositionInGrassGroup(const glm::vec3& searchPosition, float maxDistance) const {
    const auto* group = GetGrassGroupDataByPosition(searchPosition);
    if (!group) return searchPosition;
    return GetRandomPositionInGrassGroupSub(*group, searchPosition, maxDistance);
}

// Draws around the group's first cell, so in a long group cells more than 30 units from it are
// never chosen.
glm::vec3 ArenaGrassManager::GetRandomPositionInGrassGroup(int groupDataId) const {
    auto it = _grassGroupsData.find(groupDataId);
    if (it == _grassGroupsData.end() || it->second.Positions.empty()) {
        // An unknown group answers the arena centre.
        Engine::Log::Error("Grass group id does not exist");
        return glm::vec3(0.0f);
    }
    const glm::vec3 centre = GetRealGrassPosition(it->second.Positions.front());
    return GetRandomPositionInGrassGroupSub(it->second, centre, DEFAULT_RANDOM_POSITION_IN_GRASS_GROUP_DISTANCE);
}

// Picks among the cells outside the storm and within reach, and falls back to the search position
// when there are none. Cell positions have height 0, so the height of the search position counts
// in the distance: at height 3 a reach of 5 covers only 4 units on the ground.
glm::vec3 ArenaGrassManager::GetRandomPositionInGrassGroupSub(const GrassGroupData& group,
                                                              const glm::vec3& searchPosition,
                                                              float maxDistance) const {
    std::vector<glm::vec3> candidates;
    for (const auto& cell : group.Positions) {
        const glm::vec3 centre = GetRealGrassPosition(cell);
        if (!Storm::IsPositionInStorm(centre, 0.0f) && glm::length(centre - searchPosition) <= maxDistance)
            candidates.push_back(centre);
    }
    if (candidates.empty()) return searchPosition;
    // Using the draw as an index relies on Range leaving out its upper bound; the other draws here
    // do the same.
    return candidates[static_cast<size_t>(Pemrik::Utils::GlobalRandom::Range(0, static_cast<int>(candidates.size())))];
}

// Minimises the distance to the searcher, but only over cells near the last seen position. With
// the searcher at x 0, the last sighting at x 10, a limit of 3 and cells at x 6.5, 7.5 and 9.5,
// all on one line, 6.5 is too far from the sighting and 7.5 wins. The storm plays no part here.
glm::vec3 ArenaGrassManager::GetClosestPositionInGrassGroup(const glm::vec3& searcher, const glm::vec3& lastSeen,
                                                            float maxFromLastSeen) const {
    const auto* group = GetGrassGroupDataByPosition(lastSeen);
    if (!group) return lastSeen;
    glm::vec3 best = lastSeen;
    float bestDistance = 99999.0f;
    for (const auto& cell : group->Positions) {
        const glm::vec3 centre = GetRealGrassPosition(cell);
        if (glm::length(centre - lastSeen) > maxFromLastSeen) continue;
        const float d = glm::length(centre - searcher);
        if (d <= bestDistance) best = centre, bestDistance = d;
    }
    return best;
}

// Distances are measured from the arena's origin. A zero vector is also the answer on failure, so
// callers must read positionFound. Failure after the last try doesn't prove that no cell fits,
// since the draws are random.
glm::vec3 ArenaGrassManager::AuthorityGetInitialLayoutRandomGrassPosition(float minDistance, float maxDistance,
                                                                          bool& positionFound) const {
    positionFound = false;
    if (_positionsWithGrass.empty()) return glm::vec3(0.0f);
    for (int i = 0; i < GET_INITIAL_LAYOUT_RANDOM_GRASS_POSITION_MAX_TRIES; ++i) {
        const auto& cell = _positionsWithGrass[static_cast<size_t>(
            Pemrik::Utils::GlobalRandom::Range(0, static_cast<int>(_positionsWithGrass.size())))];
        const glm::vec3 centre = GetRealGrassPosition(cell);
        const float d = glm::length(centre);
        if (d >= minDistance && d <= maxDistance) {
            positionFound = true;
            return centre;
        }
    }
    return glm::vec3(0.0f);
}

bool ArenaGrassManager::IsGroupInSearchConditions(const GrassGroupData& group, const glm::vec3& searchPosition,
                                                  float radius, int minGroupSize, uint32_t surfaceArea,
                                                  bool allowInsideStorm) const {
    if (group.Positions.empty()) return false;
    const uint32_t area = SurfaceAreaAt ? SurfaceAreaAt(GetRealGrassPosition(group.Positions.front())) : 0u;
    if (area != surfaceArea) return false;
    if (static_cast<int>(group.Positions.size()) < minGroupSize) return false;
    // A small group gets as many draws as it has cells, but repeats can still miss a fitting cell,
    // so the same group may pass one call and fail the next.
    const int draws = std::min(RANDOM_GRASS_GROUP_DISTANCE_CHECKS, static_cast<int>(group.Positions.size()));
    for (int i = 0; i < draws; ++i) {
        const auto& cell = group.Positions[static_cast<size_t>(
            Pemrik::Utils::GlobalRandom::Range(0, static_cast<int>(group.Positions.size())))];
        const glm::vec3 centre = GetRealGrassPosition(cell);
        if ((allowInsideStorm || !Storm::IsPositionInStorm(centre, 0.0f)) && glm::length(centre - searchPosition) <= radius)
            return true;
    }
    return false;
}

int ArenaGrassManager::GetRandomGrassGroupIdInRadius(glm::vec3 position, float radius, uint32_t surfaceArea,
                                                     int minGroupSize) {
    std::vector<int> found;
    for (const auto& [id, group] : _grassGroupsData)
        if (IsGroupInSearchConditions(group, position, radius, minGroupSize, surfaceArea, false)) found.push_back(id);
    if (found.empty()) return NO_GRASS_GROUP_ID;
    return found[static_cast<size_t>(Pemrik::Utils::GlobalRandom::Range(0, static_cast<int>(found.size())))];
}

// Looks for a cell of the group that can be reached in a straight line without leaving the grass,
// and stays at the current position when no attempt finds one.
glm::vec3 ArenaGrassManager::GetDestinationOfRandomHiddenPathInGrassGroup(glm::vec3 current) {
    const auto* group = GetGrassGroupDataByPosition(current);
    if (!group || group->Positions.empty()) {
        Engine::Log::Error("There is no grass group in position");
        return current;
    }
    std::vector<Engine::Physics::Hit> hits;
    for (int attempt = 0; attempt < HIDDEN_PATH_ATTEMPTS; ++attempt) {
        const auto& cell = group->Positions[static_cast<size_t>(
            Pemrik::Utils::GlobalRandom::Range(0, static_cast<int>(group->Positions.size())))];
        const glm::vec3 target = GetRealGrassPosition(cell);
        // The ray runs inside the tiles' trigger boxes.
        const glm::vec3 from(current.x, GRASS_RAY_HEIGHT, current.z);
        const glm::vec3 to(target.x, GRASS_RAY_HEIGHT, target.z);
        const float length = glm::length(to - from);
        hits.clear();
        // A target straight at the current position would divide by zero; without a ray there are
        // no hits and the target is accepted.
        if (length > 0.0f)
            Engine::Physics::PhysicsWorld::RayCastAll(from, (to - from) / length, length, hits, _grassMask);
        // The gap test compares neighbours in the list, so the hits must run from near to far.
        std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; });
        float previous = 0.0f;
        bool leavesGrass = false;
        for (const auto& hit : hits) {
            // Cells lie 1 unit apart, or about 1.41 on a diagonal, both under the limit of 1.55.
            // Hits at 0.4, 1.4 and 3.4 leave a gap of 2 and reject the target. The first gap is
            // measured from the start of the ray.
            if (hit.distance - previous > HIDDEN_PATH_MAX_DISTANCE_BETWEEN_GRASS_TILES) {
                leavesGrass = true;
                break;
            }
            previous = hit.distance;
        }
        if (!leavesGrass) return target;
    }
    return current;
}

}  // namespace Ruvo::Match
