/*
 * Maps each crate kind to the colour of its spawn point marker. Kinds share colours, so a colour
 * shows a group of kinds and not one kind.
 */
#include "match/arena/crates/ArenaCrateSpawnPoint.h"

#include "engine/core/Log.h"

namespace Ruvo::Match {

using Data::ArenaCrateType;

EditorColor ArenaCrateSpawnPoint::GetCrateColor(ArenaCrateType type) {
    switch (type) {
        case ArenaCrateType::HPAndDamage1: return {0.0f, 1.0f, 0.0f, 1.0f};
        case ArenaCrateType::Currency1:
        case ArenaCrateType::Currency2:
        case ArenaCrateType::Golden:
        case ArenaCrateType::Armored:
        case ArenaCrateType::MegaArmored: return {1.0f, 0.92f, 0.016f, 1.0f};
        case ArenaCrateType::Random1:
        case ArenaCrateType::Random2: return {0.0f, 0.0f, 1.0f, 1.0f};
        case ArenaCrateType::SupershotCharger1: return {1.0f, 0.0f, 0.0f, 1.0f};
    }
    // A value outside the enum comes here, is logged and gets a default-constructed colour.
    Engine::Log::Error("Unknown template id");
    return {};
}

}  // namespace Ruvo::Match
