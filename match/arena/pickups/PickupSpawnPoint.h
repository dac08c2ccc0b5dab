/*
 * Marks a place in the arena with two pickup types, one of them for tournaments; choosing between
 * them is left to the code that reads the point.
 */
#pragma once
// A pickup spawn point placed in an arena layout.
#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "match/arena/pickups/PickupTypes.h"

namespace Ruvo::Match {

// Starts as opaque white. Equality compares the four floats exactly, with no tolerance.
struct EditorColor {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    bool operator==(const EditorColor&) const = default;
};

class PickupSpawnPoint : public Engine::Component {
public:
    Data::PickupType _type = Data::PickupType::RuvoCoin1;
    Data::PickupType _typeInTournament = Data::PickupType::Diamond1;

    glm::vec3 Position() const { return GetTransform().Position(); }
    Data::PickupType Type() const { return _type; }
    Data::PickupType TypeInTournament() const { return _typeInTournament; }

    // Editor display helpers.
    static EditorColor GetPickupColor(Data::PickupType type);
    static float GetPickupRadius(Data::PickupType type);
};

}  // namespace Ruvo::Match
