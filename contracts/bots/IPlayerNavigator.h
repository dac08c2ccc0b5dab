#pragma once
// A player entity's navigation (the bots implement it): the bot's velocity, switching bot
// navigation, and the wall bending of the movement input.
#include <glm/vec3.hpp>

namespace Ruvo::Match {

class IPlayerNavigator {
public:
    virtual ~IPlayerNavigator() = default;
    // The bot's navigation velocity.
    virtual glm::vec3 Velocity() const = 0;
    // Authority only; disabling also stops the current path.
    virtual void Enable() = 0;
    virtual void Disable() = 0;
    // Zero for a zero direction; the wanted direction when the next step is free of walk
    // obstacles; when blocked, the step slid along the obstacle (flattened, length 1) if that
    // slide is free, else zero.
    virtual glm::vec3 MutateMoveDirectionIfWalkingIntoWall(const glm::vec3& wantedDirection,
                                                           const glm::vec3& playerPosition, float speed,
                                                           float playerColliderRadius) const = 0;
};

}  // namespace Ruvo::Match
