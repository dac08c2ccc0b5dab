#pragma once
// A sparse grid of integer tiles, each occupied by at most one block. Tile (x, y) lies at world
// position (x, 0, y). Placing or removing a block recomputes the 9-bit neighbour masks of the
// tiles around it and tells each affected block, which rebuilds its view.
#include <map>
#include <memory>
#include <set>
#include <vector>

#include <glm/vec3.hpp>

#include "contracts/match/Connectivity.h"
#include "engine/core/Object.h"
#include "foundation/korvel/IntVector2.h"

namespace Ruvo::Match::Generated {

using Korvel::Math2::IntVector2;

struct IntVector2Less {
    bool operator()(const IntVector2& a, const IntVector2& b) const { return a.x != b.x ? a.x < b.x : a.y < b.y; }
};

class DezudBlock;
struct DezudBlockTemplate;

struct TerrainPositionData {
    IntVector2 Position;
    Connectivity Mask = Connectivity::None;
    // The bit of an offset of the 3 x 3 neighbourhood; throws std::invalid_argument for others.
    static Connectivity GetBitForOffset(IntVector2 offset);
    static bool IsMaskIntersecting(Connectivity a, Connectivity b) { return Any(a & b); }
};

class DezudBox : public Engine::Component {
public:
    // Places a block made from the template; logs "Position is occupied" on an occupied tile and
    // returns null.
    DezudBlock* CreateTerrainTile(IntVector2 position, float seed, const DezudBlockTemplate& blockTemplate);
    DezudBlock* CreateTerrainTile(IntVector2 position, const DezudBlockTemplate& blockTemplate) {
        return CreateTerrainTile(position, 0.0f, blockTemplate);
    }
    // Throws std::logic_error "Terrain segment is not registered, cannot remove" for a block the
    // box does not hold.
    void RemoveTerrainSegment(DezudBlock* terrainSegment);
    DezudBlock* GetSegmentAt(IntVector2 position) const;
    TerrainPositionData GetPositionData(IntVector2 position) const;
    Connectivity MaskAt(IntVector2 position) const { return GetPositionData(position).Mask; }
    static std::vector<IntVector2> GetAdjacentPositions(IntVector2 v, bool includeDiagonal);
    bool IsEdge(IntVector2 position, bool considerDiagonal) const;
    bool IsEdgeSlow(IntVector2 position, bool considerDiagonal) const;
    bool IsNonEdge(IntVector2 position, bool considerDiagonal, int padding) const;
    std::vector<IntVector2> GetAreaAround(IntVector2 position, bool considerDiagonal, int padding) const;
    static glm::vec3 TransformGridToWorld(IntVector2 v) { return {float(v.x), 0.0f, float(v.y)}; }
    static IntVector2 TransformWorldPointToGrid(const glm::vec3& worldPosition);
    std::vector<DezudBlock*> GetBlocks() const { return _creationOrder; }
    std::set<IntVector2, IntVector2Less> GetAllPositions() const;
    bool IsClear(IntVector2 position) const { return !GetSegmentAt(position); }
    bool IsClear(const std::vector<IntVector2>& positions) const;
    void RehashOccupyMaskForArea(IntVector2 position);
    void ClearAll();
    size_t Count() const { return _registeredSegmentsByOccupiedPositions.size(); }

private:
    void RehashOccupyMaskForNewSegment(const std::vector<IntVector2>& covered);
    std::map<IntVector2, DezudBlock*, IntVector2Less> _registeredSegmentsByOccupiedPositions;
    std::vector<DezudBlock*> _creationOrder;  // the blocks, in the order they were placed
    IntVector2 _lastPlacePosition;
    Connectivity _lastOccupyMask = Connectivity::None;
};

}  // namespace Ruvo::Match::Generated
