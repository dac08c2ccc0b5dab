/*
 * Gives both guard types opaque green, and logs an error and returns a default EditorColor for
 * other values.
 */
#include "match/arena/npcs/NPCSpawnPoint.h"

#include "engine/core/Log.h"

namespace Ruvo::Match {

EditorColor NPCSpawnPoint::GetNPCColor(SpawnPointNPCType type) {
    if (type == SpawnPointNPCType::Guard1 || type == SpawnPointNPCType::GuardOfficer1) return {0.0f, 1.0f, 0.0f, 1.0f};
    Engine::Log::Error("Unknown template id");
    return {};
}

}  // namespace Ruvo::Match
