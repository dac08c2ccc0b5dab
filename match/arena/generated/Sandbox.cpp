/*
 * Paints test terrain into a voxel box in two separate ways. While the switch is on, Update clears
 * the box and lets GenerateRooms lay a random chain of rooms, each joined to the last by a
 * corridor. Generate, which Update does not call, fills a noise grid with a solid border and then
 * reworks it with DoTerrainPass. Both skip tiles that already exist. Apart from Update and
 * ClearAll, the methods that touch the box need _playAreaController to be set.
 */
#include "match/arena/generated/Sandbox.h"

#include "engine/core/Time.h"
#include "foundation/pemrik/GlobalRandom.h"
#include "match/arena/generated/FixedNoise.h"
#include "match/arena/generated/RoomGenerator.h"

using Ruvo::Match::Generated::DezudBox;
using Ruvo::Match::Generated::RoomGenerator;
using Pemrik::Utils::GlobalRandom;

void Sandbox::Update() {
    if (!_generate || !_playAreaController) return;
    const double now = Engine::Time::GameTime();
    if (now < _nextRegrowth) return;
    _seed = GlobalRandom::Range(0.0f, 124.0f);
    ClearAll();
    GenerateRooms();
    ++_regrowths;
    // Timed from now, so a long frame delays the next regrowth instead of causing several in a
    // row.
    _nextRegrowth = now + 4.0;
}

// Scaled by _size, which must not be zero: with scale 100 and size 30, neighbouring tiles lie 100
// / 30, about 3.3, noise units apart.
float Sandbox::GetSeedForPosition(IntVector2 pos) const {
    return Ruvo::Match::Generated::PerlinNoise(_seed + _perlinScale * float(pos.x) / float(_size.x),
                                               _seed + _perlinScale * float(pos.y) / float(_size.y));
}

std::vector<Sandbox::IntVector2> Sandbox::IteratePositions() const {
    std::vector<IntVector2> out;
    for (int x = 0; x < _size.x; ++x)
        for (int y = 0; y < _size.y; ++y) out.push_back({x, y});
    return out;
}

int Sandbox::CountNeighbours(IntVector2 position) const {
    int n = 0;
    // Adds 1 per occupied offset, so the default four directions give 0 to 4; tiles outside _size
    // count as well.
    for (const auto& offset : _neighbourPositions) n += _playAreaController->GetSegmentAt(position + offset) != nullptr;
    return n;
}

void Sandbox::GenerateRooms() {
    IntVector2 cursor(0, 0);
    std::optional<IntVector2> previous;
    for (int r = 0; r < _roomCount; ++r) {
        const int bevel = GlobalRandom::Range(0, _maxRoomBevel);
        const int height = GlobalRandom::Range(_minRoomSize.y, _maxRoomSize.y);
        const int width = GlobalRandom::Range(_minRoomSize.x, _maxRoomSize.x);
        const int dx = GlobalRandom::Range(0, _maxRoomSize.x - width);
        const int dy = GlobalRandom::Range(0, _maxRoomSize.y - height);
        const auto tiles = RoomGenerator::RandomizeRoom(cursor.x + dx, cursor.y + dy, width, height, bevel);
        for (const auto& t : tiles)
            if (!_playAreaController->GetSegmentAt(t))
                _playAreaController->CreateTerrainTile(t, GetSeedForPosition(t), _blockTemplate);
        switch (GlobalRandom::Range(0, 4)) {
            case 0: cursor.x += _maxRoomSize.x; break;
            case 1: cursor.x -= _maxRoomSize.x; break;
            case 2: cursor.y += _maxRoomSize.y; break;
            default: cursor.y -= _maxRoomSize.y; break;
        }
        // An empty room has no tile to index; the cursor has already moved on, and previous keeps
        // the tile of the room before.
        if (tiles.empty()) continue;
        const IntVector2 target = tiles[static_cast<size_t>(GlobalRandom::Range(0, static_cast<int>(tiles.size())))];
        if (previous)
            for (const auto& point : RoomGenerator::CorridorPoints(*previous, target))
                for (int i = -2; i <= 2; ++i)
                    for (int j = -2; j <= 2; ++j)
                        if (!_playAreaController->GetSegmentAt(point + IntVector2(i, j)))
                            _playAreaController->CreateTerrainTile(point + IntVector2(i, j), 0.0f, _blockTemplate);
        // A second draw, so the next corridor can leave from another tile than the one this
        // corridor arrived at.
        previous = tiles[static_cast<size_t>(GlobalRandom::Range(0, static_cast<int>(tiles.size())))];
    }
}

void Sandbox::Generate() {
    for (const auto& tile : IteratePositions()) {
        const float n = GetSeedForPosition(tile);
        const bool border = tile.x == 0 || tile.y == 0 || tile.x == _size.x - 1 || tile.y == _size.y - 1;
        if ((n > _perlinThreshold || border) && !_playAreaController->GetSegmentAt(tile))
            _playAreaController->CreateTerrainTile(tile, n, _blockTemplate);
    }
    for (int i = 0; i < 6; ++i) DoTerrainPass();
}

void Sandbox::DoTerrainPass() {
    // Works in place: a tile grown here counts as a neighbour for positions later in the same
    // scan.
    for (const auto& tile : IteratePositions())
        if (!_playAreaController->GetSegmentAt(tile) && CountNeighbours(tile) >= _minNeighboursToGrow)
            _playAreaController->CreateTerrainTile(tile, GetSeedForPosition(tile), _blockTemplate);
    // Removal is in place too. With the default limit of 1, a lone row of three tiles along y goes
    // whole: the first has one neighbour, then the second has one left, then the third has none.
    for (const auto& tile : IteratePositions())
        if (auto* block = _playAreaController->GetSegmentAt(tile))
            if (CountNeighbours(block->PivotPosition) <= _maxNeighboursToShring) _playAreaController->RemoveTerrainSegment(block);
}

void Sandbox::ClearAll() {
    if (_playAreaController) _playAreaController->ClearAll();
}

void Sandbox::CreateTile(const glm::vec3& worldPosition) {
    const IntVector2 centre = DezudBox::TransformWorldPointToGrid(worldPosition);
    for (int i = -_brushSize; i <= _brushSize; ++i)
        for (int j = -_brushSize; j <= _brushSize; ++j)
            if (!_playAreaController->GetSegmentAt(centre + IntVector2(i, j)))
                _playAreaController->CreateTerrainTile(centre + IntVector2(i, j), 0.0f, _blockTemplate);
}

void Sandbox::RemoveTile(const glm::vec3& worldPosition, int brushSize) {
    const IntVector2 centre = DezudBox::TransformWorldPointToGrid(worldPosition);
    // A brush size of 1 covers 3 by 3 tiles, and 0 just the centre.
    for (int i = -brushSize; i <= brushSize; ++i)
        for (int j = -brushSize; j <= brushSize; ++j)
            if (auto* block = _playAreaController->GetSegmentAt(centre + IntVector2(i, j)))
                _playAreaController->RemoveTerrainSegment(block);
}
