// The storm lookup apart: the storm's header and the processors' settings both name a
// StormSettings record.
#include "contracts/arena/ArenaForBots.h"
#include "match/arena/Storm.h"
#include "match/composition/CompositionAccess.h"

namespace Ruvo::Match::Composition {

Engine::Component* StormComponent() { return Manager() ? Storm::Instance() : nullptr; }

namespace {

// The running storm as the bots read it.
class StormForBots final : public IStorm {
public:
    bool IsPositionInStorm(glm::vec3 position, float buffer) const override {
        return Storm::IsPositionInStorm(position, buffer);
    }
    float SafeRadius() const override {
        Storm* storm = Storm::Instance();
        return storm ? storm->SafeRdius() : 0.0f;
    }
};

}  // namespace

const IStorm* StormView() {
    static StormForBots view;
    return Manager() && Storm::Instance() ? &view : nullptr;
}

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
