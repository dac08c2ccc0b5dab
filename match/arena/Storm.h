#pragma once
// The shrinking safe circle of the royale-like match types: one networked entity per match,
// centred on the origin. The authority waits for the fight start plus the activation delay,
// settles the radius on the initial radius, then shrinks it and hits every match player outside
// the circle once per damage period; clients follow the replicated radius.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/netcode/EntityBehaviour.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProperties.h"

namespace Engine::Net {
class NetState;
}

namespace Ruvo::Match {

class IDamageReceiver;
namespace Net {
class IStorm;
}

struct StormSettings {
    int Damage = 0;
    int InitialRadius = 0;
    float DamagePeriod = 1.0f;
    float ShrinkSpeed = 0.0f;
    float ActivationDelay = 0.0f;
};

// The storm's visuals: the low-cost model's scale, the global shader radius and, per storm
// wall renderer, its own material and a property block whose radius float follows the storm.
class StormModel : public Engine::Component {
public:
    static constexpr float StormRadiusFactor = 1.0f;
    static constexpr const char* GLOBAL_STORM_RADIUS_PROPERTY = "_StormRadius";
    float _stormRadiusFactorA = 1.0f;
    float _stormRadiusFactorB = 1.0f;
    float _stormRadiusFactorC = 1.0f;
    std::string _stormRadiusFloatName;
    Engine::GameObject* _temporaryLowCostStormModel = nullptr;
    std::vector<Engine::Handle<Engine::Renderer>> _stormRenderers;
    std::vector<Engine::Material*> _stormMaterials;
    std::vector<Engine::MaterialPropertyBlock> _stormMaterialPropertyBlocks;

    // Takes each storm renderer's own material and a block from its current one, once (a
    // model whose lists already match its renderers keeps them); logs "Storm Model material
    // list empty" without renderers.
    void TryInitialize();
    void SetStormRadius(float radius);
    // Not on the authority alone, which shows nothing.
    void Awake() override;
};

class Storm : public Engine::Component, public Engine::Net::IEntityBehaviour {
public:
    static constexpr float INACTIVE_STORM_RADIUS_ADDON = 40.0f;
    static constexpr float SOTRIM_TRANSITION_TO_INITIAL_RADIUS_DELTA_RATIO = 0.1f;

    Storm();
    ~Storm() override;

    StormModel* _stormModel = nullptr;

    // The storm of the process, or null.
    static Storm* Instance();
    // Whether a position lies outside the safe circle: the XZ distance to the centre strictly
    // greater than SafeRadius - buffer. False without a live storm attached to the network.
    static bool IsPositionInStorm(const glm::vec3& position, float buffer);
    float SafeRdius() const;
    bool IsAttachedToNetwork() const { return _state != nullptr; }
    bool InitialRadiusReached() const { return _initialRadiusReached; }

    // The entity callbacks.
    void Attached(Engine::Net::NetEntity& entity) override;
    void Detached(Engine::Net::NetEntity& entity) override;
    void SimulateOwner(Engine::Net::NetEntity& entity) override;

    // Attaching over a state: registers the radius callback; the owner also reads the settings
    // and writes the centre and the starting radius.
    void AttachToState(Engine::Net::NetState& state, bool isOwner, const StormSettings& settings);
    void DetachFromState();
    // One simulation step of the owner.
    void AuthoritySimulateStep(float dt, double serverTime);
    void AuthorityMatchSpeedMultiplierChangedCallback(float multiplier);

    // The current processor's storm settings (installed by the match side).
    static inline std::function<std::optional<StormSettings>()> CurrentStormSettings;
    // Every player entity of the match as a damage receiver (installed by the match side; none
    // gives an empty list).
    static inline std::function<std::vector<IDamageReceiver*>()> MatchDamageReceivers;
    // The networking layer's server time (installed by the network side; none: fixed time).
    static inline std::function<double()> ServerTime;

    static std::vector<IDamageReceiver*> GetDamageReceivers();

    void Awake() override;
    void OnDestroy() override;

private:
    std::unique_ptr<Net::IStorm> _state;
    Engine::Net::NetState* _netState = nullptr;
    uint64_t _radiusCallback = 0;
    // The dedicated server's match speed subscription (0: none).
    uint64_t _speedCallback = 0;
    float _initialSafeRadius = 0.0f;
    float _minSafeRadius = 0.0f;
    float _initialRadiusShrinkSpeed = 0.0f;
    float _radiusShrinkSpeed = 0.0f;
    int _periodicDamageAmount = 0;
    float _initialPeriodicDamagePeriod = 1.0f;
    float _periodicDamagePeriod = 1.0f;
    float _activationDelay = 0.0f;
    std::map<IDamageReceiver*, float> _entitiesTimeInsideStorm;
    bool _initialRadiusReached = false;
    static inline Engine::Handle<Storm> _instance;
};

}  // namespace Ruvo::Match
