#pragma once
// A generated arena: when it is created it grows its rooms and corridors from seed 0 into its
// voxel box, places one player spawn point and three crate spawn points per room, and one frame
// later bakes its navigation mesh over the tiles and plants grass patches. Every process grows
// the same arena.
#include <memory>
#include <set>
#include <vector>

#include "match/arena/Arena.h"
#include "match/arena/generated/DezudBox.h"
#include "match/arena/generated/RoomGenerator.h"

class SeededRandom;

namespace Ruvo::InMatch::Arenas {

using Match::Generated::IntVector2;

class RerezOreviviroRadez : public Arena {
public:
    // Positions examined per room for object placement.
    static constexpr int CANDIDATE_BUDGET_PER_ROOM = 100;

    Match::Generated::DezudBox* _dezudBox = nullptr;
    Match::Generated::RoomGenerator* _roomGenerator = nullptr;
    Engine::GameObject* navMeshRoot = nullptr;

    RerezOreviviroRadez();
    ~RerezOreviviroRadez() override;

    void OnCreated() override;
    void Update() override;

    const std::vector<std::shared_ptr<Match::Generated::RoomGenerator::Room>>& Rooms() const { return _rooms; }
    const std::vector<std::vector<IntVector2>>& OpenPlacementPositionsByRoom() const { return _openPlacementPositionsByRoom; }
    const std::set<IntVector2, Match::Generated::IntVector2Less>& GrassPositions() const { return _grassPositions; }
    // Grass, in the order it was planted.
    const std::vector<IntVector2>& GrassOrder() const { return _grassOrder; }
    bool Grown() const { return _grown; }

    // One frame after creation.
    void BuildNavMesh();
    // A solid unit block on every cell next to the floor (the eight neighbours) that is not
    // floor itself: the arena's walls stop walkers and shots at the floor's edge.
    void BuildWalls();
    void CreateGrass(int patchesPerRoom);

private:
    void GetAllPossibleObjectPositions(int budgetPerRoom);
    void CreatePlayerSpawnPoints(int amount);
    void CreateCapsuleSpawnPoints(int amount);

    int _seed = -1;
    std::vector<std::shared_ptr<Match::Generated::RoomGenerator::Room>> _rooms;
    std::unique_ptr<SeededRandom> _random;
    std::vector<std::vector<IntVector2>> _openPlacementPositionsByRoom;
    std::set<IntVector2, Match::Generated::IntVector2Less> _grassPositions;
    std::vector<IntVector2> _grassOrder;
    int _framesUntilFinish = -1;
    bool _grown = false;
};

}  // namespace Ruvo::InMatch::Arenas
