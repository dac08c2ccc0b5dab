// The storm lookup apart: the storm's header and the processors' settings both name a
// StormSettings record.
#include "match/arena/Storm.h"
#include "match/composition/CompositionAccess.h"

namespace Ruvo::Match::Composition {

Engine::Component* StormComponent() { return Manager() ? Storm::Instance() : nullptr; }

void InstallStormSettings() {
    Storm::CurrentStormSettings = []() -> std::optional<StormSettings> {
        StormValues values;
        if (!ProcessorStormValues(values)) return std::nullopt;
        StormSettings settings;
        settings.Damage = values.Damage;
        settings.InitialRadius = values.InitialRadius;
        settings.DamagePeriod = values.DamagePeriod;
        settings.ShrinkSpeed = values.ShrinkSpeed;
        settings.ActivationDelay = values.ActivationDelay;
        return settings;
    };
}

}  // namespace Ruvo::Match::Composition
