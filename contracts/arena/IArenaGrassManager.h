#pragma once
// Where a hidden player may be: positions in the grass group at a point (the arena's grass
// manager implements it).
#include <glm/vec3.hpp>

namespace Ruvo::Match {

class IArenaGrassManager {
public:
    virtual ~IArenaGrassManager() = default;
    // A random grass cell of the group at `position`, outside the storm and within `reach` of
    // it; `position` itself when there is none.
    virtual glm::vec3 GetRandomPositionInGrassGroup(const glm::vec3& position, float reach) = 0;
    // Of the group's cells within `reach` of `lastSeenPosition`, the one nearest to the
    // searcher; `lastSeenPosition` when it is in no group.
    virtual glm::vec3 GetClosestPositionInGrassGroup(const glm::vec3& searcherPosition,
                                                     const glm::vec3& lastSeenPosition, float reach) = 0;
};

}  // namespace Ruvo::Match
