#pragma once
// Markers of where players enter the match and come back after death. The arena indexes them
// from its spawn point containers; the match core's distributer hands them out.
#include <glm/vec3.hpp>

#include "engine/core/Object.h"

class PlayerSpawnPoint : public Engine::Component {
public:
    glm::vec3 Position() const { return GetTransform().Position(); }
};

class TeamPlayerSpawnPoint : public PlayerSpawnPoint {
public:
    int _teamId = 0;
    int TeamId() const { return _teamId; }
};

// Found at run time by type (Arena::GetRandomRespawnPoint).
class RespawnPoint : public Engine::Component {};
