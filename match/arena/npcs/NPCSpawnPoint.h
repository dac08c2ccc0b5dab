/*
 * A component holding one guard's type and key count, with the position taken from its transform;
 * NPCsManager copies these when it spawns guards.
 */
#pragma once
// Where a guard stands, with the keys it carries.
#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "match/arena/pickups/PickupSpawnPoint.h"

namespace Ruvo::Match {

class NPCSpawnPoint : public Engine::Component {
public:
    enum class SpawnPointNPCType : int { Guard1 = 0, GuardOfficer1 = 1 };

    SpawnPointNPCType _type = SpawnPointNPCType::Guard1;
    // Zero or less means the guard is given no keys.
    int _keys = 0;

    glm::vec3 Position() const { return GetTransform().Position(); }
    SpawnPointNPCType Type() const { return _type; }
    int Keys() const { return _keys; }

    static EditorColor GetNPCColor(SpawnPointNPCType type);
};

}  // namespace Ruvo::Match
