/*
 * Indexes what is placed in an arena layout and answers the match's questions about it. In a
 * match, Initialize collects the rooms first, then InstantiateAndSetAssets fills the other lists
 * from their containers, numbers the doors and adds visuals or the grass manager as the process
 * needs. Client-only processes destroy several kinds of spawn point instead of listing them.
 * Update later turns the teleport connections into a surface tree, which the player counts by
 * surface need. Position queries combine the navigation mesh with physics overlap tests, using
 * masks from the match's layer settings.
 */
#include "match/arena/Arena.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Shader.h"
#include "foundation/pemrik/GlobalRandom.h"
#include "foundation/pemrik/RandomHelper.h"
#include "contracts/match/IMatchManagerArenaQueries.h"
#include "match/arena/ArenaCameraTransitionData.h"
#include "match/arena/ArenaDoor.h"
#include "match/arena/ArenaGrassManager.h"
#include "match/arena/Destructible.h"
#include "match/arena/Grass.h"
#include "match/arena/PlayerSpawnPoint.h"
#include "match/arena/bases/TeamBaseDropArea.h"
#include "match/arena/bases/TeamBaseStructure.h"
#include "match/arena/crates/ArenaCrateSpawnPoint.h"
#include "match/arena/npcs/NPCSpawnPoint.h"
#include "match/arena/npcs/NonePlayerEntitySpawnPoint.h"
#include "match/arena/pickups/PickupSpawnPoint.h"
#include "match/arena/teleporters/ArenaSurfacesTeleportConnection.h"
#include "match/arena/teleporters/PlayerTeleporter.h"
#include "match/arena/territory/TerritoryControllerSpawnPoint.h"
#include "match/core/MatchService.h"
#include "match/core/RuvoLayerMaskSettings.h"
#include "match/core/MatchClock.h"

using namespace Ruvo::Match;

namespace {

// Active components of a type under a container (the container included), in hierarchy order.
template <class T>
std::vector<T*> Found(Engine::GameObject* container) {
    // A layout may leave a container unset; that reads as an empty list, so callers need no null
    // check of their own.
    if (!container) return {};
    return container->GetComponentsInChildren<T>(false);
}

template <class T>
void DestroyAll(Engine::GameObject* container) {
    // Found returns its own vector, so the loop does not walk the hierarchy while components are
    // being destroyed. Only the components go, not their game objects.
    for (T* component : Found<T>(container)) Engine::Destroy(component);
}

// Shuffling is the default: with no manager, or one that does not implement the queries interface,
// the cast gives null and the answer is true.
bool RandomizeSpawnPoints() {
    auto* queries = dynamic_cast<const IMatchManagerArenaQueries*>(MatchService::Manager());
    return !queries || queries->RandomizePlayerSpawnPoints();
}

template <class T>
void Shuffle(std::vector<T*>& points) {
    // The foundation's random shuffle (not reproducible across matches).
    for (size_t i = points.size(); i > 1; --i) {
        // The code relies on Range leaving out its upper bound, since j is used directly as an
        // index. With 3 points, the first pass swaps slot 2 with one of slots 0 to 2 and the
        // second swaps slot 1 with slot 0 or 1. Slot i - 1 is settled after each pass.
        const size_t j = static_cast<size_t>(Pemrik::Utils::GlobalRandom::Range(0, static_cast<int>(i)));
        std::swap(points[i - 1], points[j]);
    }
}

std::string Describe(const glm::vec3& p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ")";
}

// Without layer settings the mask is 0, which names no layer.
uint32_t Mask(Core::RuvoLayerMaskType type) {
    const auto* masks = MatchService::LayerMaskSettings();
    return masks ? masks->GetMask(type) : 0u;
}

// The hook is optional, so messages carry an empty match type until it is installed.
std::string MatchTypeNameForMessages() { return Arena::CurrentMatchTypeName ? Arena::CurrentMatchTypeName() : ""; }

}  // namespace

// The constructor and destructor are defined here because the header only forward-declares
// ArenaGrassManager, and destroying the unique_ptr that holds it needs the complete type.
Arena::Arena() = default;
Arena::~Arena() = default;

// Moves the origin-centred world position by 125 and rounds up: x = 10.2, z = -124.5 gives row 1,
// column 136. Row comes from z and column from x. Nothing is clamped, so z = 125 gives row 250,
// outside the grid; callers check IsInsideGrid before using the result as an index.
Arena::RowColumn Arena::GetRowColumn(const glm::vec3& position) {
    return RowColumn{static_cast<int>(std::ceil(position.z + 125.0f)), static_cast<int>(std::ceil(position.x + 125.0f))};
}

Arena::RowColumn Arena::GetRowColumn(const Engine::Transform& transform) { return GetRowColumn(transform.Position()); }

bool Arena::IsTeamsMatch() const {
    auto* manager = MatchService::Manager();
    return manager && manager->IsTeamsMatch();
}

// Uses find rather than the index operator, which would insert a null door for an unknown id and
// cannot be called on a const map.
ArenaDoor* Arena::GetDoorById(int id) const {
    auto it = _doorsById.find(id);
    return it == _doorsById.end() ? nullptr : it->second;
}

void Arena::Initialize(const std::string& arenaLayoutTemplate, const std::string& arenaVisualAssetsTemplate) {
    Initialize(ArenaAssetTemplatesRef{arenaLayoutTemplate, arenaVisualAssetsTemplate});
}

// Outside a match this returns early and does not set the initialized flag. In a match the
// template names are checked before anything is indexed, so a bad call throws without touching the
// lists.
void Arena::Initialize(const ArenaAssetTemplatesRef& assetTemplates) {
    if (!MatchService::IsInMatch()) {
        // The lobby's arena reveal: spawn points listed for show, nothing else.
        Engine::Shader::SetGlobalFloat("_StormRadius", STORM_ARENA_REVEAL_DIAMETER);
        PickupSpawnPoints = Found<PickupSpawnPoint>(_pickupSpawnPointsContainer);
        CrateSpawnPoints = Found<ArenaCrateSpawnPoint>(_crateSpawnPointsContainer);
        return;
    }
    const std::string matchType = MatchTypeNameForMessages();
    if (assetTemplates.ArenaLayout.empty())
        throw std::runtime_error("Arena: Cannot initialize an arena with null ArenaTemplate for match type " + matchType);
    // Only a process without authority must have visuals; one with authority can run on the layout
    // alone.
    if (assetTemplates.ArenaVisualAssets.empty() && !MatchService::EnvironmentHasAuthority())
        throw std::runtime_error("Arena: Client cannot initialize an arena with null ArenaClientVisualsTemplate for match type " +
                                 matchType);
    // The rooms must be listed before the next step, which reads their pickup points, crate points
    // and doors.
    ArenaRooms = Found<ArenaRoom>(_arenaRoomsContainer);
    // Rooms set themselves up when they are created, so every room is ready here.
    InstantiateAndSetAssets(assetTemplates);
    // Set last, so that an exception from the indexing or the visuals does not mark the arena as
    // ready.
    _initialized = true;
    Engine::Log::Info("Arena: Initialization complete.");
}

// Fills the lists in a fixed order. Later steps use earlier results: the doors of the rooms are
// numbered after the loose ones, and the missing spawn point check at the end looks at the two
// player lists.
void Arena::InstantiateAndSetAssets(const ArenaAssetTemplatesRef& assetTemplates) {
    CameraTransitionData = GetGameObject().GetComponent<ArenaCameraTransitionData>();
    // Client-only processes destroy pickup, crate, entity and guard spawn points below, while
    // player points, bases, pads and doors are listed in every process.
    const bool clientOnly = MatchService::EnvironmentIsClientOnly();
    const bool shuffle = RandomizeSpawnPoints();

    // 1, 2: player and team spawn points.
    if (_playerSpawnPointsContainer) {
        auto found = Found<PlayerSpawnPoint>(_playerSpawnPointsContainer);
        // Team points are PlayerSpawnPoints too: the free-for-all list holds only the plain ones.
        std::erase_if(found, [](PlayerSpawnPoint* p) { return dynamic_cast<TeamPlayerSpawnPoint*>(p) != nullptr; });
        if (shuffle) Shuffle(found);
        _playerSpawnPoints = std::move(found);
    }
    // Without its container the optional stays as it was, which is how the check at the end tells
    // a missing list from an empty one.
    if (_teamPlayerSpawnPointsContainer) {
        auto found = Found<TeamPlayerSpawnPoint>(_teamPlayerSpawnPointsContainer);
        if (shuffle) Shuffle(found);
        _teamPlayerSpawnPoints = std::move(found);
    }
    // 3, 4: pickup and crate spawn points, then the rooms'.
    if (!_pickupSpawnPointsContainer) {
        PickupSpawnPoints = std::vector<PickupSpawnPoint*>{};
    } else if (clientOnly) {
        // The optional is not assigned here, so on a first call it stays absent, while a layout
        // without the container gets a present but empty list. Readers have to test for a value
        // before using it.
        DestroyAll<PickupSpawnPoint>(_pickupSpawnPointsContainer);
    } else {
        auto found = Found<PickupSpawnPoint>(_pickupSpawnPointsContainer);
        // The points of the rooms are appended after the arena's own, so the arena's points keep
        // the lowest indices.
        for (auto* room : ArenaRooms) found.insert(found.end(), room->PickupSpawnPoints.begin(), room->PickupSpawnPoints.end());
        PickupSpawnPoints = std::move(found);
    }
    if (!_crateSpawnPointsContainer) {
        CrateSpawnPoints = std::vector<ArenaCrateSpawnPoint*>{};
    } else if (clientOnly) {
        DestroyAll<ArenaCrateSpawnPoint>(_crateSpawnPointsContainer);
    } else {
        auto found = Found<ArenaCrateSpawnPoint>(_crateSpawnPointsContainer);
        for (auto* room : ArenaRooms) found.insert(found.end(), room->CrateSpawnPoints.begin(), room->CrateSpawnPoints.end());
        CrateSpawnPoints = std::move(found);
    }
    // 5: non-player entity spawn points.
    if (_nonePlayerEntitiesSpawnPointsContainer) {
        if (clientOnly)
            DestroyAll<NonePlayerEntitySpawnPoint>(_nonePlayerEntitiesSpawnPointsContainer);
        else
            _nonePlayerEntitiesSpawnPoints = Found<NonePlayerEntitySpawnPoint>(_nonePlayerEntitiesSpawnPointsContainer);
    }
    // 6: surface connections; the authority builds the surface tree one second later.
    if (!_surfacesTeleporterConnectionsContainer) {
        SurfacesTeleportConnections = std::vector<ArenaSurfacesTeleportConnection*>{};
    } else if (!clientOnly) {
        // The lookup passed to the connections samples _navMeshData, so the mesh must be set and
        // baked by now; otherwise a lookup logs an error and yields area 0.
        SurfacesTeleportConnections = Found<ArenaSurfacesTeleportConnection>(_surfacesTeleporterConnectionsContainer);
        // Each connection reads the surfaces it links from the navigation areas at its own
        // position and at its target.
        for (auto* connection : *SurfacesTeleportConnections)
            connection->AuthorityResolveSurfaceAreas(
                [this](const glm::vec3& p) { return GetNavMeshSurfaceAreaAtPosition(p, false); });
        // Only schedules the work: Update builds the tree once the match clock reaches this time.
        // Until then the tree is absent and player counts by surface log an error and return 0.
        _surfaceTreeDueTime = MatchClock::Now() + 1.0;
    }
    // 7: guard spawn points.
    if (!_npcSpawnPointsContainer)
        NPCSpawnPoints.clear();
    else if (clientOnly)
        DestroyAll<NPCSpawnPoint>(_npcSpawnPointsContainer);
    else
        NPCSpawnPoints = Found<NPCSpawnPoint>(_npcSpawnPointsContainer);
    // 8-10: bases and pads.
    TeamBaseDropAreas = Found<TeamBaseDropArea>(_teamBaseDropAreaContainer);
    TeamBaseStructures = Found<TeamBaseStructure>(_teamBaseStructuresContainer);
    PlayerTeleporters = Found<PlayerTeleporter>(_teleportersContainer);
    // 11: territory controllers.
    _territoryControllerSpawnPoints.clear();
    // Both lists are emptied first so that a repeated initialization does not append the
    // controllers a second time.
    TerritoryControllers.clear();
    if (_territoryControllerSpawnPointsContainer) {
        // The points are listed in every process, but controllers are made only where the process
        // is not client-only and the creation hook is installed. A null result from the hook is
        // left out of the list.
        _territoryControllerSpawnPoints = Found<TerritoryControllerSpawnPoint>(_territoryControllerSpawnPointsContainer);
        if (!clientOnly && CreateTerritoryController)
            for (auto* point : _territoryControllerSpawnPoints)
                if (TerritoryController* controller = CreateTerritoryController(*point))
                    TerritoryControllers.push_back(controller);
    }
    // 12: loose doors, then the ids.
    ArenaDoors = Found<ArenaDoor>(_arenaDoorsContainer);
    // Needs both ArenaDoors and ArenaRooms filled, since it numbers the doors of both.
    SetDoorIds();

    if (MatchService::EnvironmentHasClient()) AddClientVisuals(assetTemplates, false);
    if (MatchService::EnvironmentHasAuthority()) {
        _grassManager = std::make_unique<ArenaGrassManager>();
        // The lookup is in place before the grass map is initialized. It captures this, which
        // holds as long as the manager stays owned by this arena.
        _grassManager->SurfaceAreaAt = [this](const glm::vec3& p) { return GetNavMeshSurfaceAreaAtPosition(p, false); };
        _grassManager->InitGrassMap(_grassContainer);
        if (!_playerSpawnPoints && !_teamPlayerSpawnPoints)
            Engine::Log::Error("There are no Spawn Points for teams or players");
    }
    if (ID.empty()) Engine::Log::Error("Arena ID is null! must set a proper ID");
}

void Arena::AddClientVisuals(const ArenaAssetTemplatesRef& assetTemplates, bool isReveal) {
    if (isReveal) return;
    if (assetTemplates.ArenaVisualAssets.empty()) {
        // Processes with an authority half have no visuals to add (local play shows placeholders).
        if (!MatchService::EnvironmentHasAuthority())
            throw std::runtime_error("Null ArenaClientVisualsTemplate for match type " + MatchTypeNameForMessages());
        return;
    }
    // A template name the scene manager does not know is treated like no visuals: the function
    // returns quietly, and the list of surroundings to flip stays as it was.
    Engine::GameObject* visuals = Engine::SceneManager::HasTemplate(assetTemplates.ArenaVisualAssets)
                                      ? Engine::SceneManager::Instantiate(assetTemplates.ArenaVisualAssets, &GetGameObject())
                                      : nullptr;
    if (!visuals) return;
    if (auto* container = visuals->GetComponent<ArenaSurroundingsToFlipContainer>())
        _surroundingsToFlip = container->SurroundingsToFlip();
}

// Numbers the doors from 1, loose ones first and then room by room, and gives each the region one
// below its id. Two loose doors and a room with three get ids 1 to 5 and regions 0 to 4. Changing
// the order would make doors switch the wrong regions of the baked mesh.
void Arena::SetDoorIds() {
    _doorsById = {};
    int next = 1;
    // The doors' callbacks hold the mesh weakly, so they do not keep it alive and do nothing once
    // it is gone. They stay bound to the mesh set at this moment, so a mesh assigned later needs
    // another call of SetDoorIds.
    std::weak_ptr<Engine::Nav::NavMesh> mesh = _navMeshData;
    auto assign = [&](ArenaDoor* door) {
        door->SetId(next);
        // The doorway's region on the navigation mesh is baked in the same order as the ids.
        door->_navRegion = next - 1;
        door->_setNavRegionEnabled = [mesh](int region, bool enabled) {
            if (auto m = mesh.lock()) m->SetRegionEnabled(region, enabled);
        };
        _doorsById[next] = door;
        ++next;
    };
    for (auto* door : ArenaDoors) assign(door);
    for (auto* room : ArenaRooms)
        for (auto* door : room->Doors()) assign(door);
}

void Arena::Update() {
    // The grass groups that lost a tile are rebuilt every 0.5 s while the match runs.
    if (_grassManager && MatchClock::Now() >= _nextGrassRegroupTime) {
        // The next time counts from now rather than from the missed deadline, so a long frame
        // causes one rebuild and not a burst. The timer also runs on after the match has ended,
        // when the rebuild itself is skipped.
        _nextGrassRegroupTime = MatchClock::Now() + 0.5;
        if (!MatchService::MatchEnded()) _grassManager->Regroup();
    }
    if (_surfaceTreeDueTime >= 0.0 && MatchClock::Now() >= _surfaceTreeDueTime) {
        // Cleared before the build, so the tree is attempted once per scheduling, even if the
        // build gives up.
        _surfaceTreeDueTime = -1.0;
        BuildSurfacesConnectionTree();
    }
}

void Arena::BuildSurfacesConnectionTree() {
    // The old tree goes first, so an early return below leaves no tree rather than a stale one.
    _surfacesConnectionTree.reset();
    if (!SurfacesTeleportConnections) return;
    const auto& connections = *SurfacesTeleportConnections;
    // The walk depends on the order: connections into a surface come before those out of it.
    std::vector<uint32_t> left;
    // Finds the one surface that no connection leaves, the root. Take 4 to 2, then 2 to 1: the
    // first adds 2, the second adds 1 and removes 2, leaving 1. In the opposite order 2 would be
    // added after its removal step and both would remain.
    for (auto* c : connections) {
        if (std::find(left.begin(), left.end(), c->ToSurfaceArea()) == left.end()) left.push_back(c->ToSurfaceArea());
        std::erase(left, c->FromSurfaceArea());
    }
    // An empty connection list also ends here, with 0 surfaces left.
    if (left.size() != 1) {
        Engine::Log::Error("There are " + std::to_string(left.size()) +
                           " surfaces with no connections while there should only be one.");
        return;
    }
    _surfacesConnectionTree = std::make_unique<SurfacesTeleportConnectionNode>();
    _surfacesConnectionTree->SurfaceArea = left.front();
    // Grows the tree level by level against the direction of travel: the children of a node are
    // the surfaces with a connection into it. In the example above, root 1 gets child 2, and 2
    // gets child 4.
    std::vector<SurfacesTeleportConnectionNode*> level{_surfacesConnectionTree.get()};
    size_t placed = 0;
    // Stops when as many children as connections have been placed or a level adds nothing. The cap
    // of 50 levels bounds the walk if the connections form a loop.
    for (int depth = 0; depth < 50 && placed < connections.size() && !level.empty(); ++depth) {
        std::vector<SurfacesTeleportConnectionNode*> next;
        for (auto* node : level)
            for (auto* c : connections)
                if (c->ToSurfaceArea() == node->SurfaceArea) {
                    auto child = std::make_unique<SurfacesTeleportConnectionNode>();
                    child->SurfaceArea = c->FromSurfaceArea();
                    // The raw pointer is taken before ownership moves to the parent. It stays
                    // valid when Children grows, because the node itself lives on the heap and
                    // only its unique_ptr is moved.
                    next.push_back(child.get());
                    node->Children.push_back(std::move(child));
                    ++placed;
                }
        level = std::move(next);
    }
}

namespace {
// Searches depth first and returns the first match, so a surface that occurs in several branches
// is represented by the first one found.
const Arena::SurfacesTeleportConnectionNode* FindNode(const Arena::SurfacesTeleportConnectionNode* node, uint32_t area) {
    if (!node) return nullptr;
    if (node->SurfaceArea == area) return node;
    for (const auto& child : node->Children)
        if (auto* found = FindNode(child.get(), area)) return found;
    return nullptr;
}
// Gathers the surfaces below a node, not the node itself. The set folds a surface reached along
// several branches into one entry.
void CollectDescendants(const Arena::SurfacesTeleportConnectionNode& node, std::set<uint32_t>& out) {
    for (const auto& child : node.Children) {
        out.insert(child->SurfaceArea);
        CollectDescendants(*child, out);
    }
}
}  // namespace

int Arena::GetPlayersCountThatCanTeleportToSurfaceFromConnection(uint32_t surfaceArea) const {
    // Without the hook the list is empty, so the count is 0; the surface is still looked up and an
    // unknown one logged.
    return GetPlayersCountThatCanTeleportToSurfaceFromConnection(
        surfaceArea, LivingPlayerSurfaces ? LivingPlayerSurfaces() : std::vector<uint32_t>{});
}

// Counts the players standing on a surface below the given one in the tree. With 2 leading to 1
// and 4 leading to 2, surface 1 has descendants 2 and 4, so players on 4, 1, 2 and 4 give 3. Each
// list entry is one player, so repeated surfaces count each time.
int Arena::GetPlayersCountThatCanTeleportToSurfaceFromConnection(uint32_t surfaceArea,
                                                                 const std::vector<uint32_t>& livingPlayerSurfaces) const {
    const auto* node = FindNode(_surfacesConnectionTree.get(), surfaceArea);
    if (!node) {
        Engine::Log::Error("Could not find node of surface area " + std::to_string(surfaceArea));
        return 0;
    }
    std::set<uint32_t> descendants;
    CollectDescendants(*node, descendants);
    // A loop of connections could bring the surface back among its own descendants; players
    // already standing there are not to be counted.
    descendants.erase(node->SurfaceArea);
    if (descendants.empty()) return 0;
    return static_cast<int>(std::count_if(livingPlayerSurfaces.begin(), livingPlayerSurfaces.end(),
                                          [&](uint32_t s) { return descendants.count(s) > 0; }));
}

// Returns the area mask of the mesh near the position, with 0 meaning nothing found. That makes 0
// unusable as a real area and lets the calls below test the result directly.
uint32_t Arena::GetNavMeshSurfaceAreaAtPosition(const glm::vec3& position, bool doExtendedSearch) const {
    auto sample = [&](const glm::vec3& p) -> uint32_t {
        if (!_navMeshData || !_navMeshData->IsBaked()) return 0u;
        auto hit = _navMeshData->SamplePosition(p, 1.0f);
        return hit ? hit->Mask() : 0u;
    };
    if (uint32_t area = sample(position)) return area;
    if (!doExtendedSearch) {
        Engine::Log::Error("No surface found in position. Maybe you should use doExtendedSearch? Search position " +
                           Describe(position));
        return 0;
    }
    static const glm::vec3 Directions[] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}};
    // Tries four rings at distances 1.5, 3, 4.5 and 6, each in the directions +z, -z, +x, -x, and
    // takes the first hit. With the centre that is at most 17 samples, and a nearer ring wins over
    // a farther one.
    for (int ring = 1; ring <= NAV_MESH_SURFACE_EXTENDED_CHECKS; ++ring) {
        const float distance = NAV_MESH_SURFACE_EXTENDED_CHECK_RADIUS * static_cast<float>(ring);
        for (const auto& direction : Directions)
            if (uint32_t area = sample(position + direction * distance)) return area;
    }
    Engine::Log::Error("No surface found in position");
    return 0;
}

const Engine::Nav::NavMesh& Arena::NavMesh() const {
    // A static empty mesh allows a reference to be returned when no mesh is set, and it outlives
    // the call.
    static const Engine::Nav::NavMesh empty;
    return _navMeshData ? *_navMeshData : empty;
}

// Builds a new vector on each call, in the stored order and without null entries. An absent list
// gives an empty result.
std::vector<Engine::Transform*> Arena::PlayerSpawnPoints() const {
    std::vector<Engine::Transform*> out;
    if (_playerSpawnPoints)
        for (PlayerSpawnPoint* point : *_playerSpawnPoints)
            if (point) out.push_back(&point->GetTransform());
    return out;
}

std::vector<Ruvo::Match::TeamSpawnPointRef> Arena::TeamPlayerSpawnPoints() const {
    std::vector<Ruvo::Match::TeamSpawnPointRef> out;
    if (_teamPlayerSpawnPoints)
        for (TeamPlayerSpawnPoint* point : *_teamPlayerSpawnPoints)
            if (point) out.push_back({point->TeamId(), &point->GetTransform()});
    return out;
}

bool Arena::IsPositionInNavMesh(glm::vec3 position, uint32_t areaLayerMask, float checkRadius) const {
    // The height is dropped: a position at y = 3 is tested at y = 0, for the mesh and the blockers
    // alike.
    const glm::vec3 p(position.x, 0.0f, position.z);
    // The buffer widens both tests, so a radius of 0.5 is checked as 0.6.
    const float r = checkRadius + POSITION_IN_NAV_MESH_CHECK_RADIUS_BUFFER;
    if (!_navMeshData || !_navMeshData->IsBaked() || !_navMeshData->SamplePosition(p, r, areaLayerMask)) return false;
    return !Engine::Physics::PhysicsWorld::CheckSphere(p, r, Mask(Core::RuvoLayerMaskType::PlayerMovementBlockes));
}

// Unlike IsPositionInNavMesh, this keeps the height, adds no buffer and does not ask whether the
// spot is walkable.
bool Arena::IsPositionFreeForPickup(const glm::vec3& position, float checkRadius) const {
    return !Engine::Physics::PhysicsWorld::CheckSphere(position, checkRadius,
                                                       Mask(Core::RuvoLayerMaskType::PlayerMovementBlockes));
}

std::vector<Destructible*> Arena::GetAllDestructibles() const {
    // Passing true takes in inactive destructibles as well, unlike the search in OnBorrow.
    return GetGameObject().GetComponentsInChildren<Destructible>(true);
}

TeamBaseDropArea* Arena::GetBaseDropArea(int teamId) const {
    for (auto* area : TeamBaseDropAreas)
        if (area->TeamId() == teamId) return area;
    Engine::Log::Error("BaseDropArea for team id " + std::to_string(teamId) + " not found");
    return nullptr;
}

// Returns the team's structures ordered by their structure id, so that index and id agree when the
// layout is numbered 0, 1, 2 and so on. Ids 0, 1, 3 log an error for index 2, as do 0, 1, 1, but
// the list is returned all the same.
std::vector<TeamBaseStructure*> Arena::GetBaseStructures(int teamId) const {
    std::vector<TeamBaseStructure*> list;
    for (auto* s : TeamBaseStructures)
        if (s->TeamId() == teamId) list.push_back(s);
    std::stable_sort(list.begin(), list.end(),
                     [](auto* a, auto* b) { return a->TeamStructureId() < b->TeamStructureId(); });
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->TeamStructureId() != static_cast<int>(i))
            Engine::Log::Error("TeamBaseStructure's TeamStructureId is not properly set. Make sure to set all "
                               "TeamStructureIds per team starting from 0 and with no gaps");
    if (list.empty()) Engine::Log::Error("BaseStructure for team id " + std::to_string(teamId) + " not found");
    return list;
}

// A team without an area gives null, after GetBaseDropArea has logged the error.
ITeamBaseDropAreaView* Arena::DropAreaOfTeam(int teamId) { return GetBaseDropArea(teamId); }

std::vector<ITeamBaseDropAreaView*> Arena::DropAreas() {
    return std::vector<ITeamBaseDropAreaView*>(TeamBaseDropAreas.begin(), TeamBaseDropAreas.end());
}

std::vector<ITeamBaseStructureView*> Arena::StructuresOfTeam(int teamId) {
    const auto structures = GetBaseStructures(teamId);
    return std::vector<ITeamBaseStructureView*>(structures.begin(), structures.end());
}

void Arena::FlipArenaSurroundings() {
    const glm::quat halfTurn = glm::quat(glm::radians(glm::vec3(0.0f, 180.0f, 0.0f)));
    // Multiplying on the right turns each object about its own vertical axis, in place. A second
    // call turns it back.
    for (auto* transform : _surroundingsToFlip)
        if (transform) transform->SetRotation(transform->Rotation() * halfTurn);
}

void Arena::RemoveArenaManually() { Engine::Destroy(&GetGameObject()); }

// Searches the active respawn points of all loaded scenes, not just this arena, and picks one at
// random among those at least the given distance away. A point exactly at that distance qualifies;
// if none does, the result is empty.
std::optional<glm::vec3> Arena::GetRandomRespawnPoint(const glm::vec3& farFromOrigin, float distance) {
    std::vector<glm::vec3> candidates;
    for (auto* scene : Engine::SceneManager::LoadedScenes())
        for (auto* root : scene->RootObjects())
            for (auto* point : root->GetComponentsInChildren<RespawnPoint>(false)) {
                const glm::vec3 p = point->GetTransform().Position();
                if (glm::length(p - farFromOrigin) >= distance) candidates.push_back(p);
            }
    if (candidates.empty()) return std::nullopt;
    return candidates[static_cast<size_t>(Pemrik::Utils::GlobalRandom::Range(0, static_cast<int>(candidates.size())))];
}

std::optional<glm::vec3> Arena::GetRandomPositionInPlayerHideout(const glm::vec3& playerPosition) {
    const auto colliders = Engine::Physics::PhysicsWorld::OverlapSphere(playerPosition, 1.0f, Mask(Core::RuvoLayerMaskType::Grass));
    if (colliders.empty()) return std::nullopt;
    // A tile's body sits on its normal-state child; the Grass is on the tile above it.
    auto* first = colliders.front()->GetGameObject().GetComponentInParent<Grass>();
    if (!first) return std::nullopt;
    std::vector<Grass*> patch;
    FillAllGrassNearbyList(first, patch);
    // The patch holds at least the starting tile, so the random range is never empty.
    auto* chosen = patch[static_cast<size_t>(Pemrik::Utils::GlobalRandom::Range(0, static_cast<int>(patch.size())))];
    return chosen->GetTransform().Position();
}

// Adds the tiles connected to the given one through steps of a 1.5 overlap radius. The list
// doubles as the record of visited tiles: entries already in it are not expanded, and a starting
// tile already listed adds nothing.
void Arena::FillAllGrassNearbyList(Grass* grass, std::vector<Grass*>& grassList) {
    // Depth first with an explicit stack (a patch may cover much of the grid).
    std::vector<Grass*> stack{grass};
    const uint32_t mask = Mask(Core::RuvoLayerMaskType::Grass);
    while (!stack.empty()) {
        Grass* current = stack.back();
        stack.pop_back();
        // A tile can be pushed by several neighbours before it is popped, so it is checked again
        // here.
        if (std::find(grassList.begin(), grassList.end(), current) != grassList.end()) continue;
        grassList.push_back(current);
        const auto near = Engine::Physics::PhysicsWorld::OverlapSphere(current->GetTransform().Position(), 1.5f, mask);
        // Neighbours are pushed in reverse so that the first one found is popped first, giving the
        // order a recursive walk would have.
        for (auto it = near.rbegin(); it != near.rend(); ++it)
            if (auto* g = (*it)->GetGameObject().GetComponentInParent<Grass>())
                if (std::find(grassList.begin(), grassList.end(), g) == grassList.end()) stack.push_back(g);
    }
}

void Arena::OnBorrow() {
    Engine::Log::Info("Arena cleanup");
    // Restores the active destructibles each time the pooled arena is borrowed; the indexed lists
    // are left as they are.
    for (auto* destructible : GetGameObject().GetComponentsInChildren<Destructible>(false)) destructible->Restore();
}
