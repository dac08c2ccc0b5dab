#pragma once
// A test bench for the voxel box, kept for a test scene and used by no match: regrows a random
// chain of rooms every 4 seconds while its switch is on, grows noise-and-cellular terrain, and
// paints or erases tiles around a world point. Draws from the process's unseeded random source.
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Object.h"
#include "match/arena/generated/DezudBlock.h"
#include "match/arena/generated/DezudBox.h"

class Sandbox : public Engine::Component {
public:
    using IntVector2 = Ruvo::Match::Generated::IntVector2;

    Ruvo::Match::Generated::DezudBlockTemplate _blockTemplate;
    Ruvo::Match::Generated::DezudBox* _playAreaController = nullptr;
    bool _generate = false;
    float _perlinScale = 100.0f;
    float _seed = 100.0f;
    IntVector2 _size{30, 30};
    int _minNeighboursToGrow = 2;
    int _maxNeighboursToShring = 1;
    float _perlinThreshold = 0.5f;
    std::vector<IntVector2> _neighbourPositions{{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
    IntVector2 _minRoomSize{3, 3};
    IntVector2 _maxRoomSize{20, 20};
    int _maxRoomBevel = 3;
    int _roomCount = 20;
    int _brushSize = 1;

    void GenerateRooms();
    void Generate();
    void DoTerrainPass();
    void ClearAll();
    void CreateTile(const glm::vec3& worldPosition);
    void RemoveTile(const glm::vec3& worldPosition, int brushSize);
    int CountNeighbours(IntVector2 position) const;
    float GetSeedForPosition(IntVector2 pos) const;
    std::vector<IntVector2> IteratePositions() const;
    // Regrowths so far (each clears the box and grows a new chain).
    int Regrowths() const { return _regrowths; }

    void Update() override;

private:
    double _nextRegrowth = 0.0;
    int _regrowths = 0;
};
