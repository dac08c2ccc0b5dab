#pragma once
// The authority's grass groups as the players and the bots ask about them: where a hidden
// player may be, and where a bot may hide (the arena's grass manager implements it).
#include <cstdint>

#include "engine/core/Object.h"  // glm vectors

namespace Ruvo::Match {

class IArenaGrassManager {
public:
    virtual ~IArenaGrassManager() = default;

    // ---- the players
    // A random grass cell of the group at `position`, outside the storm and within `reach` of
    // it; `position` itself when there is none.
    virtual glm::vec3 GetRandomPositionInGrassGroup(const glm::vec3& position, float reach) = 0;
    // Of the group's cells within `reach` of `lastSeenPosition`, the one nearest to the
    // searcher; `lastSeenPosition` when it is in no group.
    virtual glm::vec3 GetClosestPositionInGrassGroup(const glm::vec3& searcherPosition,
                                                     const glm::vec3& lastSeenPosition, float reach) = 0;

    // ---- the bots
    // A group near the position on the surface area with at least minGroupSize cells; -1 when
    // there is none.
    virtual int GetRandomGrassGroupIdInRadius(glm::vec3 position, float radius, uint32_t surfaceArea,
                                              int minGroupSize) = 0;
    virtual glm::vec3 GetRandomPositionInGrassGroup(int groupId) = 0;
    // A cell of the group at the position reachable without leaving the grass; the position
    // itself when there is none.
    virtual glm::vec3 GetDestinationOfRandomHiddenPathInGrassGroup(glm::vec3 position) = 0;
};

}  // namespace Ruvo::Match
