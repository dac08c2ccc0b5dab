/*
 * Picks the colour and radius with which the editor shows a pickup type.
 */
#include "match/arena/pickups/PickupSpawnPoint.h"

#include "engine/core/Log.h"

namespace Ruvo::Match {

using Data::PickupType;

// Types without a case, diamonds included, log an error and get the defaults of EditorColor, which
// are opaque white.
EditorColor PickupSpawnPoint::GetPickupColor(PickupType type) {
    switch (type) {
        case PickupType::RuvoCoin1:
        case PickupType::RuvoCoin2:
        case PickupType::RuvoCoin3:
        case PickupType::RuvoCoin5:
        case PickupType::RuvoCoin10: return {1.0f, 0.92f, 0.016f, 1.0f};
        case PickupType::HpAndDamage1: return {0.0f, 1.0f, 0.0f, 1.0f};
        case PickupType::SupershotCharger1: return {0.5f, 0.0f, 0.5f, 1.0f};
        case PickupType::Speed1: return {0.0f, 0.0f, 1.0f, 1.0f};
        default: Engine::Log::Error("Unknown template id"); return {};
    }
}

// The radius grows by 0.15 per coin type, from 0.3 to 0.9 for RuvoCoin10. Types without a case get
// 0.3 and, unlike in GetPickupColor, no error.
float PickupSpawnPoint::GetPickupRadius(PickupType type) {
    switch (type) {
        case PickupType::RuvoCoin2: return 0.45f;
        case PickupType::RuvoCoin3: return 0.6f;
        case PickupType::RuvoCoin5: return 0.75f;
        case PickupType::RuvoCoin10: return 0.9f;
        default: return 0.3f;
    }
}

}  // namespace Ruvo::Match
