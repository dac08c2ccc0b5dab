#pragma once
// Grows rooms on a coarse grid of room cells, depth first from cell (0, 0), joins each room to
// the one grown before it with a corridor and paints every floor tile into a voxel box. Every
// draw comes from one seeded generator in a fixed order, so every process grows the same rooms.
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "engine/core/Object.h"
#include "foundation/korvel/IntVector2.h"
#include "match/arena/generated/DezudBlock.h"

class SeededRandom;

namespace Ruvo::Match::Generated {

class DezudBox;

struct RoomGeneratorConfig {
    float AlignedCorridorChance = 0.5f;
    std::vector<IntVector2> NeighbourPositions{{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
    IntVector2 MinRoomSize{3, 3};
    IntVector2 MaxRoomSize{20, 20};
    int MaxRoomBevel = 3;
    int RoomCount = 20;
    int CorridorThickness = 2;
    bool LinearRooms = true;
    bool RoomSizeByCurve = false;
    std::function<float(float)> RoomSizeCurve = [](float t) { return t; };
    int RoomSpacing = 3;
};

class RoomGenerator : public Engine::Component {
public:
    struct Room {
        std::vector<IntVector2> Positions;
        std::vector<Room*> ConnectedRooms;  // each once
        IntVector2 RoomGridPosition;
        DezudBox* Box = nullptr;
        // A shuffled position whose mask is 511; none: false and (0, 0).
        bool GetRandomNonEdgePosition(int seed, IntVector2& position) const;
        void Connect(Room* other);
    };

    bool _generate = false;
    DezudBox* _dezudBox = nullptr;
    DezudBlockTemplate _roomBrush;
    DezudBlockTemplate _corridorBrush;
    float _perlinScale = 100.0f;
    int _seed = 100;

    std::vector<std::shared_ptr<Room>> GenerateRooms(int seed);
    std::vector<DezudBlock*> GetBlocks() const { return {}; }
    void SetConfig(RoomGeneratorConfig config) { _config = std::move(config); }
    const RoomGeneratorConfig& Config() const { return _config; }
    IntVector2 GetRoomGridPositionFromPosition(IntVector2 pos) const;
    IntVector2 RootTileOfCell(IntVector2 cell) const;
    void RemoveTile(const glm::vec3& worldPosition, int brushSize);

    // The room shape: (width + 1) x (height + 1) tiles, hollow when bevelled enough.
    static std::vector<IntVector2> RandomizeRoom(int offsetX, int offsetY, int roomWidth, int roomHeight, int bevel);
    // The points a corridor from p to q paints its brush at (2n + 1 samples for a length of n).
    static std::vector<IntVector2> CorridorPoints(IntVector2 p, IntVector2 q);

    void Update() override;

private:
    void ConnectRoomsWithCorridor(SeededRandom& random, Room& a, Room& b, bool isAligned, int thickness);
    void MakeCorridor(SeededRandom& random, IntVector2 p, IntVector2 q, int thickness);
    void AddTiles(SeededRandom& random, IntVector2 centre, int thickness);
    RoomGeneratorConfig _config;
    std::vector<std::shared_ptr<Room>> _allRooms;
};

// Rounds to the nearest integer, ties to even, saturating at the 32-bit limits (NaN gives 0).
int32_t RoundToInt(float value);

}  // namespace Ruvo::Match::Generated
