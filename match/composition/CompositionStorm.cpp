// The storm lookup, the bots' view of the storm and the storm's sources in a match: the
// processor's settings, the match's player entities as the receivers of its damage and the
// match layer's server time.
#include "contracts/arena/ArenaForBots.h"
#include "match/arena/Storm.h"
#include "match/composition/CompositionAccess.h"
#include "match/core/MatchManager.h"
#include "match/core/players/PlayerEntitiesManager.h"
#include "match/players/combat/IDamageReceiver.h"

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
    // Every player entity of the match, bots and guards included, in the registry's order.
    Storm::MatchDamageReceivers = [] {
        std::vector<IDamageReceiver*> receivers;
        MatchManager* manager = Manager();
        PlayerEntitiesManager* entities = manager ? manager->PlayerEntitiesManager() : nullptr;
        if (!entities) return receivers;
        receivers.reserve(entities->Players().size());
        for (IPlayer* player : entities->Players())
            if (auto* receiver = player ? dynamic_cast<IDamageReceiver*>(player) : nullptr) receivers.push_back(receiver);
        return receivers;
    };
    Storm::ServerTime = [] { return ServerTime(); };
}

}  // namespace Ruvo::Match::Composition
