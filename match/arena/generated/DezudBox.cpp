/*
 * Keeps the map from tiles to blocks and passes each change on to the blocks around it. Placing
 * and removing both update the map first and then run the rehash pass, which reads fresh masks
 * from the map and hands them to SetMask and Rehash. Masks are computed on demand, so the edge and
 * area queries always see the current map. Static blocks call back into GetSegmentAt during the
 * pass, so the map must already be right by then.
 */
#include "match/arena/generated/DezudBox.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Log.h"
#include "match/arena/generated/DezudBlock.h"

namespace Ruvo::Match::Generated {

Connectivity TerrainPositionData::GetBitForOffset(IntVector2 o) {
    if (o == IntVector2(0, 1)) return Connectivity::Top;
    if (o == IntVector2(1, 0)) return Connectivity::Right;
    if (o == IntVector2(-1, 0)) return Connectivity::Left;
    if (o == IntVector2(0, -1)) return Connectivity::Bottom;
    if (o == IntVector2(1, 1)) return Connectivity::TopRight;
    if (o == IntVector2(-1, 1)) return Connectivity::TopLeft;
    if (o == IntVector2(1, -1)) return Connectivity::BottomRight;
    if (o == IntVector2(-1, -1)) return Connectivity::BottomLeft;
    if (o == IntVector2(0, 0)) return Connectivity::Self;
    throw std::invalid_argument("Offset is unsupported: " + o.ToString());
}

DezudBlock* DezudBox::GetSegmentAt(IntVector2 position) const {
    auto it = _registeredSegmentsByOccupiedPositions.find(position);
    return it == _registeredSegmentsByOccupiedPositions.end() ? nullptr : it->second;
}

// An empty tile counts every occupied neighbour, while an occupied one counts only those its block
// can connect to. A block always connects to itself, so the Self bit tells whether the tile is
// occupied; a lone block's mask is Self alone.
TerrainPositionData DezudBox::GetPositionData(IntVector2 position) const {
    DezudBlock* b = GetSegmentAt(position);
    uint32_t mask = 0;
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j) {
            DezudBlock* c = GetSegmentAt(position + IntVector2(i, j));
            if (c && (!b || b->CanConnect(*c)))
                mask |= static_cast<uint32_t>(TerrainPositionData::GetBitForOffset({i, j}));
        }
    return {position, static_cast<Connectivity>(mask)};
}

DezudBlock* DezudBox::CreateTerrainTile(IntVector2 position, float seed, const DezudBlockTemplate& t) {
    if (GetSegmentAt(position)) {
        Engine::Log::Error("Position is occupied");
        return nullptr;
    }
    Engine::GameObject* object = Engine::GameObject::Create("Block", &GetGameObject());
    DezudBlock* block = nullptr;
    if (t.kind == DezudBlockTemplate::Kind::Dynamic) {
        auto* dynamic = object->AddComponent<DynamicDezudBlock>();
        dynamic->_viewSet = t.viewSet;
        block = dynamic;
    } else {
        auto* s = object->AddComponent<StaticDezudBlock>();
        s->_randomizeScale = t.randomizeScale;
        s->_minScale = t.minScale;
        s->_maxScale = t.maxScale;
        s->_randomizeRotation = t.randomizeRotation;
        s->_minEuler = t.minEuler;
        s->_maxEuler = t.maxEuler;
        block = s;
    }
    block->_connectWithOtherTilesets = t.connectWithOtherTilesets;
    _creationOrder.push_back(block);
    // The pivot must be set before OccupiedPositions, which derives the covered tiles from it.
    block->SetPivot(position);
    const auto covered = block->OccupiedPositions();
    for (const auto& p : covered) _registeredSegmentsByOccupiedPositions[p] = block;
    // Seed and map entry come before the rehash, because the block picks its first view there from
    // its seed and its neighbours.
    block->SetSeed(seed);
    RehashOccupyMaskForNewSegment(covered);
    _lastOccupyMask = MaskAt(position);
    _lastPlacePosition = position;
    return block;
}

void DezudBox::RemoveTerrainSegment(DezudBlock* block) {
    bool registered = block != nullptr;
    // Every covered tile must map to this very block; a null block or one held by another box is
    // refused before anything changes.
    if (registered)
        for (const auto& p : block->OccupiedPositions()) registered = registered && GetSegmentAt(p) == block;
    if (!registered) throw std::logic_error("Terrain segment is not registered, cannot remove");
    const auto covered = block->OccupiedPositions();
    // The tiles are freed first so that the neighbours compute masks without this block and cannot
    // draw it into a new square.
    for (const auto& p : covered) _registeredSegmentsByOccupiedPositions.erase(p);
    RehashOccupyMaskForNewSegment(covered);
    // Children skip their rehash, so if this block was a square's parent they are released only
    // here, and must be before it is destroyed.
    block->CleanUp();
    std::erase(_creationOrder, block);
    Engine::DestroyImmediate(&block->GetGameObject());
}

// Rehashes the covered tiles and their eight neighbours, each once. The order matters for static
// blocks, as an earlier one can claim the others. Say (0,0), (1,0) and (0,1) are static and (1,1)
// is placed: (1,1) and then (0,1) become single views, next (0,0) finds all four and forms the
// square, and (1,0), now a child, keeps out of it.
void DezudBox::RehashOccupyMaskForNewSegment(const std::vector<IntVector2>& covered) {
    static const IntVector2 Order[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {-1, 0}, {-1, -1}, {0, -1}, {-1, 1}, {1, -1}};
    std::vector<IntVector2> tiles;
    for (const auto& p : covered)
        for (const auto& o : Order) {
            const IntVector2 q = p + o;
            if (std::find(tiles.begin(), tiles.end(), q) == tiles.end()) tiles.push_back(q);
        }
    for (const auto& q : tiles) {
        const Connectivity mask = MaskAt(q);
        // Without Self the tile is empty and GetSegmentAt would return null.
        if (!Any(mask & Connectivity::Self)) continue;
        DezudBlock* d = GetSegmentAt(q);
        d->SetMask(mask, d->PivotPosition - q);
        d->Rehash(*this, d->PivotPosition);
    }
}

// Covers 8 x 8 tiles, not centred: for position (0,0) both axes run from -4 to 3.
void DezudBox::RehashOccupyMaskForArea(IntVector2 position) {
    for (int x = position.x - 4; x <= position.x + 3; ++x)
        for (int y = position.y - 4; y <= position.y + 3; ++y) {
            const IntVector2 q(x, y);
            const Connectivity mask = MaskAt(q);
            if (!Any(mask & Connectivity::Self)) continue;
            DezudBlock* d = GetSegmentAt(q);
            d->SetMask(mask, d->PivotPosition - q);
            d->Rehash(*this, d->PivotPosition);
        }
}

std::vector<IntVector2> DezudBox::GetAdjacentPositions(IntVector2 v, bool includeDiagonal) {
    std::vector<IntVector2> out;
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j) {
            if (i == 0 && j == 0) continue;
            if (!includeDiagonal && i != 0 && j != 0) continue;
            out.push_back(v + IntVector2(i, j));
        }
    return out;
}

// Works on the mask, so a neighbour that cannot connect counts as missing. IsEdgeSlow looks only
// at whether the neighbouring tiles are occupied, and the two can differ where static and dynamic
// blocks meet.
bool DezudBox::IsEdge(IntVector2 position, bool considerDiagonal) const {
    const Connectivity mask = MaskAt(position);
    if (considerDiagonal) return mask != Connectivity::All;
    return (mask & Connectivity::AllNonDiagonal) != Connectivity::AllNonDiagonal;
}

bool DezudBox::IsEdgeSlow(IntVector2 position, bool considerDiagonal) const {
    for (const auto& p : GetAdjacentPositions(position, considerDiagonal))
        if (!GetSegmentAt(p)) return true;
    return false;
}

// Spreads outwards one ring per padding step and fails at the first tile without a full mask. With
// diagonals and padding 1, the tile and its eight neighbours each need a full 3 x 3 around them,
// so a connected 5 x 5 is required.
bool DezudBox::IsNonEdge(IntVector2 position, bool considerDiagonal, int padding) const {
    if (MaskAt(position) != Connectivity::All) return false;
    if (padding <= 0) return true;
    std::vector<IntVector2> frontier{position};
    for (int step = 0; step < padding; ++step) {
        const size_t starting = frontier.size();
        // Indexed up to the old size because the loop appends to the vector it walks; tiles added
        // now are expanded in the next step.
        for (size_t k = 0; k < starting; ++k)
            for (const auto& p : GetAdjacentPositions(frontier[k], considerDiagonal)) {
                if (MaskAt(p) != Connectivity::All) return false;
                if (std::find(frontier.begin(), frontier.end(), p) == frontier.end()) frontier.push_back(p);
            }
        // Drops the tiles just expanded and keeps the ones they added.
        frontier.erase(frontier.begin(), frontier.begin() + static_cast<std::ptrdiff_t>(starting));
    }
    return true;
}

// Walks like IsNonEdge, but a tile without a full mask is left out instead of ending the search,
// and the walk does not continue through it. The result is empty when the start lacks a full mask
// or padding is 0 or less.
std::vector<IntVector2> DezudBox::GetAreaAround(IntVector2 position, bool considerDiagonal, int padding) const {
    std::vector<IntVector2> result;
    if (MaskAt(position) != Connectivity::All) return result;
    std::vector<IntVector2> frontier{position};
    for (int step = 0; step < padding; ++step) {
        const size_t starting = frontier.size();
        for (size_t k = 0; k < starting; ++k)
            for (const auto& p : GetAdjacentPositions(frontier[k], considerDiagonal)) {
                if (MaskAt(p) != Connectivity::All) continue;
                if (std::find(frontier.begin(), frontier.end(), p) != frontier.end()) continue;
                frontier.push_back(p);
                result.push_back(p);
            }
        frontier.erase(frontier.begin(), frontier.begin() + static_cast<std::ptrdiff_t>(starting));
    }
    return result;
}

// Height is ignored and world z becomes grid y. In the default rounding mode halves go to the even
// tile: 0.5 gives 0, while 1.5 and 2.5 both give 2.
IntVector2 DezudBox::TransformWorldPointToGrid(const glm::vec3& p) {
    return {static_cast<int32_t>(std::nearbyint(p.x)), static_cast<int32_t>(std::nearbyint(p.z))};
}

std::set<IntVector2, IntVector2Less> DezudBox::GetAllPositions() const {
    std::set<IntVector2, IntVector2Less> out;
    for (const auto& [p, block] : _registeredSegmentsByOccupiedPositions) out.insert(p);
    return out;
}

// An empty list counts as clear.
bool DezudBox::IsClear(const std::vector<IntVector2>& positions) const {
    for (const auto& p : positions)
        if (GetSegmentAt(p)) return false;
    return true;
}

void DezudBox::ClearAll() {
    // Iterates over a copy, since each removal erases its block from _creationOrder.
    auto blocks = _creationOrder;
    for (auto* block : blocks) RemoveTerrainSegment(block);
}

}  // namespace Ruvo::Match::Generated
