#pragma once
// The authority's map of the grass: every tile on the arena's 250 x 250 cell grid, tiles that
// touch side by side joined into numbered groups (rebuilt when tiles are destroyed), and the
// position questions bots and golden crates ask of the groups.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "contracts/arena/IArenaGrassManager.h"
#include "match/arena/Arena.h"

namespace Ruvo::Match {

class Grass;

class ArenaGrassManager : public IArenaGrassManager {
public:
    static constexpr int NO_GRASS_GROUP_ID = -1;
    static constexpr float FIND_NEAREST_GRASS_CHECK_RADIUS = 0.5f;
    static constexpr int RANDOM_GRASS_GROUP_DISTANCE_CHECKS = 5;
    static constexpr float DEFAULT_RANDOM_POSITION_IN_GRASS_GROUP_DISTANCE = 30.0f;
    static constexpr float HIDDEN_PATH_MAX_DISTANCE_BETWEEN_GRASS_TILES = 1.55f;
    static constexpr int GET_INITIAL_LAYOUT_RANDOM_GRASS_POSITION_MAX_TRIES = 20;
    static constexpr int HIDDEN_PATH_ATTEMPTS = 10;
    // Height of the rays of the hidden paths: inside the tiles' trigger boxes (1.5 high,
    // centred on the tile).
    static constexpr float GRASS_RAY_HEIGHT = 0.5f;

    struct GrassGroupData {
        int Id = 0;
        std::vector<Arena::RowColumn> Positions;
    };

    ArenaGrassManager();
    ~ArenaGrassManager() override;

    // The player side's questions.
    glm::vec3 GetRandomPositionInGrassGroup(const glm::vec3& position, float reach) override {
        return std::as_const(*this).GetRandomPositionInGrassGroup(position, reach);
    }
    glm::vec3 GetClosestPositionInGrassGroup(const glm::vec3& searcherPosition, const glm::vec3& lastSeenPosition,
                                             float reach) override {
        return std::as_const(*this).GetClosestPositionInGrassGroup(searcherPosition, lastSeenPosition, reach);
    }
    // The bots' questions.
    int GetRandomGrassGroupIdInRadius(glm::vec3 position, float radius, uint32_t surfaceArea,
                                      int minGroupSize) override;
    glm::vec3 GetRandomPositionInGrassGroup(int groupId) override {
        return std::as_const(*this).GetRandomPositionInGrassGroup(groupId);
    }
    glm::vec3 GetDestinationOfRandomHiddenPathInGrassGroup(glm::vec3 position) override;
    // A sample of the group's cells (up to 5 draws, repeats allowed): the group qualifies when
    // its first cell lies on the surface area, it is large enough, and a drawn cell is within
    // `radius` (and outside the storm unless allowed).
    bool IsGroupInSearchConditions(const GrassGroupData& group, const glm::vec3& searchPosition, float radius,
                                   int minGroupSize, uint32_t surfaceArea, bool allowInsideStorm) const;

    // The navigation surface area at a position without the extended search (the arena sets
    // it; none: every position reads area 0).
    std::function<uint32_t(const glm::vec3&)> SurfaceAreaAt;

    // Maps the tiles under the container (active, hierarchy order) and groups them.
    void InitGrassMap(Engine::GameObject* grassContainer);
    // The same over tiles given directly.
    void InitGrassMap(const std::vector<Grass*>& tiles);

    bool IsPositionInGrass(const glm::vec3& position) const;
    bool AreGrassCoordsValid(int row, int column, bool checkIfExistsInData) const;
    static glm::vec3 GetRealGrassPosition(Arena::RowColumn cell) {
        return glm::vec3(static_cast<float>(cell.Column) - 125.5f, 0.0f, static_cast<float>(cell.Row) - 125.5f);
    }
    const GrassGroupData* GetGrassGroupDataByPosition(const glm::vec3& position) const;
    glm::vec3 GetRandomPositionInGrassGroup(const glm::vec3& searchPosition, float maxDistance) const;
    glm::vec3 GetRandomPositionInGrassGroup(int groupDataId) const;
    glm::vec3 GetRandomPositionInGrassGroupSub(const GrassGroupData& group, const glm::vec3& searchPosition,
                                               float maxDistance) const;
    glm::vec3 GetClosestPositionInGrassGroup(const glm::vec3& searchingPlayerPosition, const glm::vec3& lastSeenPosition,
                                             float grassMaxDistanceFromLastSeenPosition) const;
    glm::vec3 AuthorityGetInitialLayoutRandomGrassPosition(float minDistanceFromCenter, float maxDistanceFromCenter,
                                                           bool& positionFound) const;

    // Regroups the groups that lost a tile (run every 0.5 s by the arena).
    void Regroup();
    // A tile's destructible was destroyed.
    void OnGrassDestroyed(Grass& grass);

    const std::map<int, GrassGroupData>& GrassGroups() const { return _grassGroupsData; }
    const std::vector<Arena::RowColumn>& PositionsWithGrass() const { return _positionsWithGrass; }
    int HighestGroupId() const { return _highestGroupId; }
    Grass* TileAt(Arena::RowColumn cell) const;

private:
    void FloodFill(Arena::RowColumn start, int groupId);
    bool TileIsIntact(Grass* tile) const;

    std::vector<Grass*> _authorityGrassMap;  // [row * 250 + column]
    std::map<int, GrassGroupData> _grassGroupsData;
    std::vector<Arena::RowColumn> _positionsWithGrass;
    std::vector<int> _destructedGroups;
    int _highestGroupId = 0;
    uint32_t _grassMask = 0;
};

}  // namespace Ruvo::Match
