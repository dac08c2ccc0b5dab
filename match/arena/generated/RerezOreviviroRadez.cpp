/*
 * Fills a generated arena in two stages. OnCreated has the room generator paint the floor,
 * collects a shuffled list of open tiles per room and takes spawn points from the front of those
 * lists; a later Update adds wall colliders, the navigation mesh and grass. The lists are the
 * shared state: a tile is erased once used, so the order of the steps decides what is left for the
 * next one. Generator and shuffles start from one fixed seed, so reordering the draws changes the
 * arena.
 */
#include "match/arena/generated/RerezOreviviroRadez.h"

#include <algorithm>
#include <set>

#include "engine/core/Log.h"
#include "engine/nav/NavBuildInput.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "foundation/game/SeededRandom.h"
#include "match/arena/PlayerSpawnPoint.h"
#include "match/arena/crates/ArenaCrateSpawnPoint.h"
#include "match/arena/layout/ArenaLayoutBuilder.h"
#include "match/arena/layout/ArenaLayoutData.h"

namespace Ruvo::InMatch::Arenas {

using Match::Generated::DezudBox;

// Defined here, where SeededRandom is a complete type; the header only forward-declares it, which
// is not enough to destroy the unique_ptr member.
RerezOreviviroRadez::RerezOreviviroRadez() = default;
RerezOreviviroRadez::~RerezOreviviroRadez() = default;

void RerezOreviviroRadez::OnCreated() {
    // Leaving early keeps _framesUntilFinish at -1, so Update goes no further than the base class
    // and Grown() stays false.
    if (!_dezudBox || !_roomGenerator) {
        Engine::Log::Error("RerezOreviviroRadez: no voxel box or room generator to grow");
        return;
    }
    _seed = 0;
    _random = std::make_unique<SeededRandom>(_seed);
    _rooms = _roomGenerator->GenerateRooms(_seed);
    // GenerateRooms leaves Box null, and Room::GetRandomNonEdgePosition returns false without it.
    for (auto& room : _rooms) room->Box = _dezudBox;
    GetAllPossibleObjectPositions(CANDIDATE_BUDGET_PER_ROOM);
    CreatePlayerSpawnPoints(1);
    CreateCapsuleSpawnPoints(3);
    Arena::OnCreated();
    _framesUntilFinish = 1;
}

void RerezOreviviroRadez::Update() {
    Arena::Update();
    // Counts down from 1: the first Update sees 1 and leaves 0, the second sees 0, leaves -1 and
    // builds, and later ones stop at the negative check, so the build runs once.
    if (_framesUntilFinish < 0) return;
    if (_framesUntilFinish-- > 0) return;
    BuildWalls();
    BuildNavMesh();
    CreateGrass(10);
    _grown = true;
}

void RerezOreviviroRadez::GetAllPossibleObjectPositions(int budgetPerRoom) {
    // The budget counts examined positions per room (each room keeps its own list).
    _openPlacementPositionsByRoom.clear();
    for (auto& room : _rooms) {
        auto shuffled = room->Positions;
        _random->Shuffle(shuffled);
        std::vector<IntVector2> open;
        int examined = 0;
        for (const auto& p : shuffled) {
            // Rejected tiles use up the budget too, so a room of 441 tiles yields at most 100 open
            // ones.
            if (examined++ >= budgetPerRoom) break;
            if (_dezudBox->IsNonEdge(p, true, 1)) open.push_back(p);
        }
        // Pushed even when empty, so that index i here stays the room at index i of _rooms.
        _openPlacementPositionsByRoom.push_back(std::move(open));
    }
}

namespace {

// Takes the first `amount` open positions of every room (in room order) and puts a marker of
// type T on each, under `container`; a room that runs out logs and is skipped.
template <typename T>
void PlaceInEveryRoom(std::vector<std::vector<IntVector2>>& openByRoom, Engine::GameObject* container,
                      const std::string& objectName, int amount) {
    for (size_t i = 0; i < openByRoom.size(); ++i)
        for (int k = 0; k < amount; ++k) {
            auto& open = openByRoom[i];
            if (open.empty()) {
                Engine::Log::Error("No points for room " + std::to_string(i));
                continue;
            }
            // Copied before the erase, which would invalidate a reference; the list is already
            // shuffled, so its front is a random tile.
            const IntVector2 p = open.front();
            open.erase(open.begin());
            auto* object = Engine::GameObject::Create(objectName, container);
            object->GetTransform().SetPosition(DezudBox::TransformGridToWorld(p));
            object->AddComponent<T>();
        }
}

}  // namespace

void RerezOreviviroRadez::CreatePlayerSpawnPoints(int amount) {
    if (!_playerSpawnPointsContainer) _playerSpawnPointsContainer = Engine::GameObject::Create("PlayerSpawnPoints", &GetGameObject());
    PlaceInEveryRoom<PlayerSpawnPoint>(_openPlacementPositionsByRoom, _playerSpawnPointsContainer, "PlayerSpawnPoint", amount);
}

void RerezOreviviroRadez::CreateCapsuleSpawnPoints(int amount) {
    if (!_crateSpawnPointsContainer) _crateSpawnPointsContainer = Engine::GameObject::Create("CrateSpawnPoints", &GetGameObject());
    PlaceInEveryRoom<Match::ArenaCrateSpawnPoint>(_openPlacementPositionsByRoom, _crateSpawnPointsContainer, "CrateSpawnPoint", amount);
}

void RerezOreviviroRadez::BuildWalls() {
    Engine::GameObject* walls = Engine::GameObject::Create("Walls", &GetGameObject());
    const auto floor = _dezudBox->GetAllPositions();
    std::set<IntVector2, Match::Generated::IntVector2Less> ring;  // ordered: the same walls in the same order everywhere
    // A cell that touches several floor tiles enters the set once, so it gets a single block.
    for (const auto& p : floor)
        for (const auto& n : DezudBox::GetAdjacentPositions(p, true))
            if (!floor.count(n)) ring.insert(n);
    for (const auto& cell : ring) {
        Engine::GameObject* wall = Engine::GameObject::Create("Wall", walls);
        // The block is 2 high and positioned by its centre, so lifting it by 1 puts its base at
        // the cell's own height.
        wall->GetTransform().SetPosition(DezudBox::TransformGridToWorld(cell) + glm::vec3(0.0f, 1.0f, 0.0f));
        auto* box = wall->AddComponent<Engine::Physics::BoxCollider>();
        box->SetLayer(Match::Layout::ArenaLayers::Solid);
        box->SetSize({1.0f, 2.0f, 1.0f});
        box->SetStatic(true);
    }
}

void RerezOreviviroRadez::BuildNavMesh() {
    if (!navMeshRoot) navMeshRoot = Engine::GameObject::Create("NavMeshRoot", &GetGameObject());
    Engine::Nav::NavBuildInput input;
    for (const auto& p : _dezudBox->GetAllPositions()) {
        Engine::Nav::NavBox box;
        // The centre at -0.5 with a half height of 0.5 puts the top face at y = 0, and half
        // extents of 0.5 make neighbouring tiles meet without a gap.
        box.centre = {float(p.x), -0.5f, float(p.y)};
        box.halfExtents = {0.5f, 0.5f, 0.5f};
        input.AddFloorBox(box, 0);
    }
    Engine::Nav::NavBuildSettings settings;
    settings.threads = Match::Layout::ArenaLayoutBuilder::Settings.NavBakeThreads;
    if (!Match::Layout::ArenaLayoutBuilder::Settings.BakeNavMesh) return;
    auto mesh = std::make_shared<Engine::Nav::NavMesh>();
    if (mesh->Bake(input, settings) != Engine::Nav::NavStatus::Ok)
        Engine::Log::Error("RerezOreviviroRadez: the navigation bake failed: " + mesh->LastError());
    _navMeshData = std::move(mesh);
}

void RerezOreviviroRadez::CreateGrass(int patchesPerRoom) {
    if (!_grassContainer) _grassContainer = Engine::GameObject::Create("Grass", &GetGameObject());
    for (size_t i = 0; i < _openPlacementPositionsByRoom.size(); ++i) {
        auto& open = _openPlacementPositionsByRoom[i];
        for (int k = 0; k < patchesPerRoom; ++k) {
            if (open.empty()) {
                Engine::Log::Error("No points for room " + std::to_string(i));
                continue;
            }
            const IntVector2 p = open.front();
            open.erase(open.begin());
            for (const auto& v : _dezudBox->GetAreaAround(p, false, 2)) {
                if (_grassPositions.count(v)) continue;
                // Grass goes only on tiles still in this room's open list, which keeps it off the
                // tiles its spawn points took.
                auto it = std::find(open.begin(), open.end(), v);
                if (it == open.end()) continue;
                Match::Layout::ArenaLayoutBuilder::MakeGrassTile(*_grassContainer, DezudBox::TransformGridToWorld(v),
                                                                 static_cast<int>(_grassOrder.size()));
                _grassPositions.insert(v);
                _grassOrder.push_back(v);
                // Keeps a later patch from choosing this tile as its centre. The erase invalidates
                // the iterator, which is looked up afresh for the next tile.
                open.erase(it);
            }
        }
    }
}

}  // namespace Ruvo::InMatch::Arenas
