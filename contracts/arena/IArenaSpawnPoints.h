#pragma once
// The spawn points an arena offers the spawn point distributor (the arena component implements
// it next to IArena): the regular points and the team points with their team ids, each as the
// scene transform whose current position and rotation a player is placed at, in the arena's
// (possibly shuffled) order.
#include <vector>

#include "engine/core/Object.h"

namespace Ruvo::Match {

struct TeamSpawnPointRef {
    int TeamId = 0;
    Engine::Transform* Point = nullptr;
};

class IArenaSpawnPoints {
public:
    virtual ~IArenaSpawnPoints() = default;
    virtual std::vector<Engine::Transform*> PlayerSpawnPoints() const = 0;
    virtual std::vector<TeamSpawnPointRef> TeamPlayerSpawnPoints() const = 0;
};

}  // namespace Ruvo::Match
