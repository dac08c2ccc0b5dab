/*
 * Turns a seed into connected rooms of floor tiles. GenerateRooms takes cells from a frontier,
 * shapes a room in each with RandomizeRoom, paints its tiles and joins it to the previous room by
 * sampling a line and stamping a square brush along it. The voxel box is shared state: a tile that
 * exists is kept, and a corridor tile costs a random draw only when it is new, so a seed repeats
 * its result only from the same box contents. Update clears the box before it grows.
 */
#include "match/arena/generated/RoomGenerator.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

#include "foundation/game/SeededRandom.h"
#include "match/arena/generated/DezudBox.h"
#include "match/arena/generated/FixedNoise.h"

namespace Ruvo::Match::Generated {

int32_t RoundToInt(float value) {
    const float r = std::nearbyint(value);
    if (!(r == r)) return 0;
    // The largest 32-bit integer has no exact float, so the bound is 2^31 itself; casting a float
    // at or above it would be undefined.
    if (r >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    if (r <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(r);
}

void RoomGenerator::Room::Connect(Room* other) {
    if (std::find(ConnectedRooms.begin(), ConnectedRooms.end(), other) == ConnectedRooms.end())
        ConnectedRooms.push_back(other);
}

bool RoomGenerator::Room::GetRandomNonEdgePosition(int seed, IntVector2& position) const {
    position = {0, 0};
    if (!Box) return false;
    auto shuffled = Positions;
    SeededRandom random(seed);
    random.Shuffle(shuffled);
    for (const auto& p : shuffled)
        if (Box->MaskAt(p) == Connectivity::All) {
            position = p;
            return true;
        }
    return false;
}

IntVector2 RoomGenerator::RootTileOfCell(IntVector2 cell) const {
    // With the defaults a cell spans 20 + 3 = 23 tiles each way, so cell (1, -2) starts at tile
    // (23, -46).
    return {(_config.RoomSpacing + _config.MaxRoomSize.x) * cell.x, (_config.MaxRoomSize.y + _config.RoomSpacing) * cell.y};
}

IntVector2 RoomGenerator::GetRoomGridPositionFromPosition(IntVector2 pos) const {
    return {pos.x / (_config.RoomSpacing + _config.MaxRoomSize.x), pos.y / (_config.MaxRoomSize.y + _config.RoomSpacing)};
}

std::vector<IntVector2> RoomGenerator::RandomizeRoom(int offsetX, int offsetY, int roomWidth, int roomHeight, int bevel) {
    std::vector<IntVector2> out;
    // Too small a room is filled whole: a width of 6 with a bevel of 3 gives 2 < 3. A room of 10
    // by 10 with that bevel gives 6 < 3, which fails, so i and j from 4 to 6 stay out and leave a
    // 3 by 3 hole.
    const bool solid = bevel < 2 || roomWidth - 4 < bevel || roomHeight - 4 < bevel;
    for (int i = 0; i <= roomWidth; ++i)
        for (int j = 0; j <= roomHeight; ++j)
            if (solid || i <= bevel || i >= roomWidth - bevel || j <= bevel || j >= roomHeight - bevel)
                out.push_back({offsetX + i, offsetY + j});
    return out;
}

std::vector<IntVector2> RoomGenerator::CorridorPoints(IntVector2 p, IntVector2 q) {
    std::vector<IntVector2> out;
    const float n = static_cast<float>(std::max(std::abs(q.x - p.x), std::abs(q.y - p.y)));
    // Half steps along the longer axis: from (0, 0) to (2, 1) the samples round to (0, 0), (0, 0),
    // (1, 0), (2, 1), (2, 1). Repeats add nothing, since AddTiles skips tiles that exist.
    for (float s = 0.0f; s <= n; s += 0.5f) {
        float t = n == 0.0f ? 0.0f : s / n;
        t = std::clamp(t, 0.0f, 1.0f);
        const float x = static_cast<float>(p.x) + static_cast<float>(q.x - p.x) * t;
        const float y = static_cast<float>(p.y) + static_cast<float>(q.y - p.y) * t;
        out.push_back({RoundToInt(x), RoundToInt(y)});
    }
    return out;
}

void RoomGenerator::AddTiles(SeededRandom& random, IntVector2 c, int thickness) {
    for (int i = -thickness; i <= thickness; ++i)
        for (int j = -thickness; j <= thickness; ++j) {
            const IntVector2 tile = c + IntVector2(i, j);
            if (_dezudBox->GetSegmentAt(tile)) continue;
            DezudBlock* block = _dezudBox->CreateTerrainTile(tile, 0.0f, _corridorBrush);
            block->SetSeed(random.NextFloat());
        }
}

void RoomGenerator::MakeCorridor(SeededRandom& random, IntVector2 p, IntVector2 q, int thickness) {
    for (const auto& point : CorridorPoints(p, q)) AddTiles(random, point, thickness);
}

namespace {
IntVector2 Average(const std::vector<IntVector2>& positions) {
    int64_t sx = 0, sy = 0;
    for (const auto& p : positions) sx += p.x, sy += p.y;
    const int64_t n = static_cast<int64_t>(positions.size());
    return n == 0 ? IntVector2() : IntVector2(static_cast<int32_t>(sx / n), static_cast<int32_t>(sy / n));
}
// Needs at least one position. The strict comparison keeps the earliest of equally near tiles, so
// ties follow list order.
IntVector2 Closest(const std::vector<IntVector2>& positions, IntVector2 target) {
    IntVector2 best = positions.front();
    float bestDistance = best.Distance(target);
    for (const auto& p : positions) {
        const float d = p.Distance(target);
        if (d < bestDistance) best = p, bestDistance = d;
    }
    return best;
}
}  // namespace

void RoomGenerator::ConnectRoomsWithCorridor(SeededRandom& random, Room& a, Room& b, bool isAligned, int thickness) {
    a.Connect(&b);
    b.Connect(&a);
    if (a.Positions.empty() || b.Positions.empty()) return;
    const IntVector2 from = Closest(a.Positions, Average(b.Positions));
    const IntVector2 to = Closest(b.Positions, Average(a.Positions));
    if (isAligned) {
        const int r = random.Range(0, 2);
        // The corner shares one coordinate with each end, so both legs run straight along an axis:
        // from (2, 3) to (10, 8) it is (2, 8) or (10, 3).
        const IntVector2 corner = r == 1 ? IntVector2(from.x, to.y) : IntVector2(to.x, from.y);
        MakeCorridor(random, from, corner, thickness);
        MakeCorridor(random, corner, to, thickness);
    } else {
        MakeCorridor(random, from, to, thickness);
    }
}

std::vector<std::shared_ptr<RoomGenerator::Room>> RoomGenerator::GenerateRooms(int seed) {
    // The argument drives the draws, while the tile noise below is offset by the _seed member;
    // changing one leaves the other as it was.
    SeededRandom random(seed);
    // Gives up ownership of an earlier run's rooms. ConnectedRooms holds raw pointers, so links in
    // older results must not be followed after this unless those rooms are kept alive elsewhere.
    _allRooms.clear();
    std::vector<std::pair<IntVector2, std::shared_ptr<Room>>> rooms;  // insertion order
    auto find = [&](IntVector2 cell) -> std::shared_ptr<Room>* {
        for (auto& [c, room] : rooms)
            if (c == cell) return &room;
        return nullptr;
    };
    std::deque<IntVector2> frontier{{0, 0}};
    Room* previous = nullptr;
    const auto& cfg = _config;
    for (int k = 0; k < cfg.RoomCount && !frontier.empty(); ++k) {
        const IntVector2 cell = frontier.front();
        frontier.pop_front();
        const IntVector2 root = RootTileOfCell(cell);
        const int bevel = random.Range(0, cfg.MaxRoomBevel + 1);
        // Height and width are drawn even when the curve replaces them, and height comes first;
        // changing that order changes the rooms.
        int height = random.Range(cfg.MinRoomSize.y, cfg.MaxRoomSize.y + 1);
        int width = random.Range(cfg.MinRoomSize.x, cfg.MaxRoomSize.x + 1);
        if (cfg.RoomSizeByCurve && cfg.RoomCount > 1) {
            // Runs from 0 for the first room to 1 for the last, and the RoomCount > 1 test avoids
            // dividing by zero. With the default curve, 20 rooms and sizes 3 to 20, k = 1 gives
            // ceil(17 / 19) = 1, so size 4.
            const float c = cfg.RoomSizeCurve(static_cast<float>(k) / static_cast<float>(cfg.RoomCount - 1));
            height = cfg.MinRoomSize.y + static_cast<int>(std::ceil(c * static_cast<float>(cfg.MaxRoomSize.y - cfg.MinRoomSize.y)));
            width = cfg.MinRoomSize.x + static_cast<int>(std::ceil(c * static_cast<float>(cfg.MaxRoomSize.x - cfg.MinRoomSize.x)));
        }
        const int dx = random.Range(0, cfg.MaxRoomSize.x - width + 1);
        const int dy = random.Range(0, cfg.MaxRoomSize.y - height + 1);
        auto room = std::make_shared<Room>();
        // A cell grown twice replaces its room in the map; the first room stays alive (other
        // rooms may be joined to it).
        _allRooms.push_back(room);
        room->Positions = RandomizeRoom(root.x + dx, root.y + dy, width, height, bevel);
        room->RoomGridPosition = cell;
        if (auto* existing = find(cell))
            *existing = room;
        else
            rooms.emplace_back(cell, room);
        // A corridor that got here first keeps its tiles and its brush.
        for (const auto& p : room->Positions)
            if (!_dezudBox->GetSegmentAt(p)) {
                const float nx = _perlinScale * static_cast<float>(p.x) + static_cast<float>(_seed);
                const float ny = _perlinScale * static_cast<float>(p.y) + static_cast<float>(_seed);
                _dezudBox->CreateTerrainTile(p, PerlinNoise(nx, ny), _roomBrush);
            }
        if (previous) {
            room->Connect(previous);
            previous->Connect(room.get());
            const float f = random.NextFloat();
            ConnectRoomsWithCorridor(random, *room, *previous, f < cfg.AlignedCorridorChance, cfg.CorridorThickness);
        }
        auto directions = cfg.NeighbourPositions;
        random.Shuffle(directions);
        for (const auto& d : directions) {
            const IntVector2 n = cell + d;
            if (auto* neighbour = find(n)) {
                if (neighbour->get() != previous && !cfg.LinearRooms) {
                    const float f = random.NextFloat();
                    ConnectRoomsWithCorridor(random, *room, **neighbour, f < cfg.AlignedCorridorChance,
                                             cfg.CorridorThickness);
                }
            } else {
                // Pushed to the front, so the last free neighbour is grown next; when a room has
                // none, the walk falls back to an older cell. A cell can wait here several times.
                frontier.push_front(n);
            }
        }
        previous = room.get();
    }
    std::vector<std::shared_ptr<Room>> out;
    // A cell grown twice gives one entry, so fewer than RoomCount rooms can come back.
    for (auto& [cell, room] : rooms) out.push_back(room);
    return out;
}

void RoomGenerator::RemoveTile(const glm::vec3& worldPosition, int brushSize) {
    if (!_dezudBox) return;
    const IntVector2 centre = DezudBox::TransformWorldPointToGrid(worldPosition);
    for (int i = -brushSize; i <= brushSize; ++i)
        for (int j = -brushSize; j <= brushSize; ++j)
            if (auto* block = _dezudBox->GetSegmentAt(centre + IntVector2(i, j))) _dezudBox->RemoveTerrainSegment(block);
}

void RoomGenerator::Update() {
    // One-shot: the switch is reset before the work. The returned rooms are dropped here, but
    // _allRooms keeps them.
    if (!_generate || !_dezudBox) return;
    _generate = false;
    _dezudBox->ClearAll();
    GenerateRooms(_seed);
}

}  // namespace Ruvo::Match::Generated
