#pragma once
// Where a crate of a kind may stand in an arena layout.
#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "match/arena/pickups/PickupSpawnPoint.h"
#include "match/core/data/ArenaContentData.h"

namespace Ruvo::Match {

class ArenaRoom;

class ArenaCrateSpawnPoint : public Engine::Component {
public:
    Data::ArenaCrateType _type = Data::ArenaCrateType::HPAndDamage1;
    ArenaRoom* _containingRoom = nullptr;

    Data::ArenaCrateType Type() const { return _type; }
    ArenaRoom* ContainingRoom() const { return _containingRoom; }
    glm::vec3 Position() const { return GetTransform().Position(); }

    static EditorColor GetCrateColor(Data::ArenaCrateType type);
};

}  // namespace Ruvo::Match
