#pragma once
// Builds an arena's scene objects from its layout: the root with the Arena component, the
// containers with their markers, the colliders by layer, the destructibles and grass, the doors
// and rooms, and the navigation mesh baked from the surfaces (one area per surface, one region
// per door, permanent walls cut out).
#include <memory>

#include "engine/core/Object.h"
#include "match/arena/generated/DezudBlock.h"
#include "match/arena/layout/ArenaLayoutData.h"

class Arena;

namespace Engine::Nav {
class NavMesh;
}

namespace Ruvo::Match::Layout {

struct ArenaBuildSettings {
    // Worker threads of one match's navigation bake: a fleet runs many servers on one machine.
    int NavBakeThreads = 2;
    // Whether to bake the navigation mesh at all (client-only processes need none).
    bool BakeNavMesh = true;
};

class ArenaLayoutBuilder {
public:
    static inline ArenaBuildSettings Settings;

    // Fills `root` (an empty object) with the layout and returns its Arena.
    static Arena& Build(const ArenaLayoutData& layout, Engine::GameObject& root);
    // The generated arena's brushes: dynamic floor tiles for rooms, static tiles for corridors.
    static Generated::DezudBlockTemplate RoomBrush();
    static Generated::DezudBlockTemplate CorridorBrush();
    // A grass tile (a destructible of type Grass) at a position under a parent.
    static void MakeGrassTile(Engine::GameObject& parent, const glm::vec3& position, int index);
    // The navigation mesh of a layout (one area per surface, a region per door in id order).
    static std::shared_ptr<Engine::Nav::NavMesh> BakeNavMesh(const ArenaLayoutData& layout, int threads);

private:
    static Arena& BuildGenerated(const ArenaLayoutData& layout, Engine::GameObject& root);
};

}  // namespace Ruvo::Match::Layout
