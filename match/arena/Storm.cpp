/*
 * Runs the closing storm: the owner shrinks a replicated safe radius and damages receivers outside
 * it, while a callback on that radius resizes the model. Attached binds the state and, on the
 * owner, loads the settings; SimulateOwner then steps the storm until Detached or OnDestroy drops
 * the state. Outside that span _state is null, and the radius reads 0, no position is in the storm
 * and a step does nothing. The static queries go through the shared _instance.
 */
#include "match/arena/Storm.h"

#include <algorithm>
#include <cmath>

#include "contracts/match/IMatchManagerArenaQueries.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/netcode/NetEntity.h"
#include "engine/render/Shader.h"
#include "match/core/MatchService.h"
#include "match/core/MatchUtils.h"
#include "match/net/schema/ReplicatedStates.h"
#include "match/players/combat/IDamageReceiver.h"
#include "match/core/MatchClock.h"

namespace Ruvo::Match {

void StormModel::SetStormRadius(float radius) {
    if (_temporaryLowCostStormModel) {
        auto& t = _temporaryLowCostStormModel->GetTransform();
        const glm::vec3 scale = t.LocalScale();
        // A cylinder of diameter 1 covers radius r at scale 2r, so with _stormRadiusFactorA at 2 a
        // radius of 30 gives a scale of 60 on x and z.
        t.SetLocalScale({_stormRadiusFactorA * radius, scale.y, _stormRadiusFactorA * radius});
    }
    Engine::Shader::SetGlobalFloat(GLOBAL_STORM_RADIUS_PROPERTY, _stormRadiusFactorB * radius);
    // Empty until TryInitialize has run, when there are no property blocks to write; the scale and
    // the global float above are applied regardless.
    if (_stormMaterials.empty()) return;
    for (size_t i = 0; i < _stormRenderers.size() && i < _stormMaterialPropertyBlocks.size(); ++i) {
        Engine::Renderer* renderer = _stormRenderers[i].Get();
        if (!renderer) continue;
        _stormMaterialPropertyBlocks[i].SetFloat(_stormRadiusFloatName, _stormRadiusFactorC * radius);
        renderer->SetPropertyBlock(_stormMaterialPropertyBlocks[i]);
    }
}

void StormModel::Awake() {
    // An authority-only process is given no wall, so TryInitialize would only log its empty
    // renderer list as an error.
    if (!MatchService::EnvironmentIsAuthorityOnly()) TryInitialize();
}

void StormModel::TryInitialize() {
    if (_stormRenderers.empty()) {
        Engine::Log::Error("Storm Model material list empty");
        return;
    }
    // Equal counts mean the lists are already built. Otherwise they are rebuilt from scratch, so
    // that one index means the same renderer in all three.
    if (_stormMaterials.size() == _stormRenderers.size()) return;
    _stormMaterials.clear();
    _stormMaterialPropertyBlocks.clear();
    for (auto& handle : _stormRenderers) {
        Engine::Renderer* renderer = handle.Get();
        // A renderer that is gone still takes a slot, with a null material and an empty block, to
        // keep the indexes aligned.
        _stormMaterials.push_back(renderer ? renderer->GetMaterial() : nullptr);
        Engine::MaterialPropertyBlock block;
        if (renderer) renderer->GetPropertyBlock(block);
        _stormMaterialPropertyBlocks.push_back(block);
    }
}

Storm::Storm() = default;
Storm::~Storm() = default;

void Storm::Awake() {
    // The first storm keeps the place while it lives; a later one takes it only when the handle
    // has gone empty.
    if (!_instance.Get()) _instance = Engine::Handle<Storm>(this);
}

void Storm::OnDestroy() { DetachFromState(); }

Storm* Storm::Instance() { return _instance.Get(); }

float Storm::SafeRdius() const { return _state ? _state->GetSafeRadius() : 0.0f; }

bool Storm::IsPositionInStorm(const glm::vec3& position, float buffer) {
    Storm* storm = Instance();
    if (!storm || !storm->_state) return false;
    const glm::vec3 centre = storm->_state->GetStormCenter();
    const float dx = centre.x - position.x, dz = centre.z - position.z;
    // Height is ignored, and a positive buffer narrows the safe circle: with radius 30 and buffer
    // 5, a position 26 away is in the storm and one exactly 25 away is not.
    return std::sqrt(dx * dx + dz * dz) > storm->_state->GetSafeRadius() - buffer;
}

std::vector<IDamageReceiver*> Storm::GetDamageReceivers() {
    return MatchDamageReceivers ? MatchDamageReceivers() : std::vector<IDamageReceiver*>{};
}

void Storm::Attached(Engine::Net::NetEntity& entity) {
    StormSettings settings;
    // Only the owner needs the settings, as the others follow the replicated radius. Without a
    // current set the StormSettings defaults apply.
    if (entity.IsOwner() && CurrentStormSettings)
        if (auto current = CurrentStormSettings()) settings = *current;
    AttachToState(entity.State(), entity.IsOwner(), settings);
}

void Storm::Detached(Engine::Net::NetEntity&) { DetachFromState(); }

void Storm::SimulateOwner(Engine::Net::NetEntity&) {
    AuthoritySimulateStep(Engine::Time::FixedDeltaTime(), ServerTime ? ServerTime() : MatchClock::Now());
}

void Storm::AttachToState(Engine::Net::NetState& state, bool isOwner, const StormSettings& settings) {
    // Comes first because it removes the callbacks of an earlier attachment and clears the very
    // fields set below.
    DetachFromState();
    _netState = &state;
    _state = std::make_unique<Net::IStorm>(state);
    _radiusCallback = _state->AddCallback("SafeRadius", [this] {
        if (Instance() && _stormModel && _state) _stormModel->SetStormRadius(_state->GetSafeRadius());
    });
    if (!isOwner) return;
    _radiusShrinkSpeed = _initialRadiusShrinkSpeed = settings.ShrinkSpeed;
    _periodicDamageAmount = settings.Damage;
    _minSafeRadius = 0.0f;
    _periodicDamagePeriod = _initialPeriodicDamagePeriod = settings.DamagePeriod;
    _activationDelay = settings.ActivationDelay;
    _initialSafeRadius = static_cast<float>(settings.InitialRadius);
    _initialRadiusReached = settings.ActivationDelay == 0.0f;
    _state->SetStormCenter({0.0f, 0.0f, 0.0f});
    // With a delay the circle starts wider by INACTIVE_STORM_RADIUS_ADDON and closes in on the
    // initial radius once the delay is over; without one that phase is skipped.
    _state->SetSafeRadius(settings.ActivationDelay == 0.0f ? _initialSafeRadius
                                                           : _initialSafeRadius + INACTIVE_STORM_RADIUS_ADDON);
    if (MatchService::EnvironmentIsAuthorityOnly())
        _speedCallback = MatchUtils::OnAuthorityMatchSpeedMultiplierChanged.Add(
            [this](float multiplier) { AuthorityMatchSpeedMultiplierChangedCallback(multiplier); });
}

void Storm::DetachFromState() {
    // Has to precede _state.reset(), since the callback is removed through _state. Both callbacks
    // capture this, so they must be gone before the storm is.
    if (_state && _radiusCallback) _state->RemoveCallback("SafeRadius", _radiusCallback);
    _radiusCallback = 0;
    if (_speedCallback) MatchUtils::OnAuthorityMatchSpeedMultiplierChanged.Remove(_speedCallback);
    _speedCallback = 0;
    _state.reset();
    _netState = nullptr;
    _entitiesTimeInsideStorm.clear();
}

void Storm::AuthorityMatchSpeedMultiplierChangedCallback(float multiplier) {
    // A multiplier of 0 (or less) counts as 1.
    const float m = multiplier > 0.0f ? multiplier : 1.0f;
    // Both values derive from the initial ones, so changes don't compound: 3 followed by 2 gives
    // twice the initial speed, not six times. The period is divided, so at 2 the same damage falls
    // twice as often.
    _radiusShrinkSpeed = _initialRadiusShrinkSpeed * m;
    _periodicDamagePeriod = _initialPeriodicDamagePeriod / m;
}

void Storm::AuthoritySimulateStep(float dt, double serverTime) {
    if (!_state) return;
    auto* manager = MatchService::Manager();
    if (!MatchService::IsInMatch() || !manager || manager->MatchEnded()) return;
    // The fight start time reads -1 before the fight: without the started flag the storm would
    // act during the wait and the countdown.
    auto* queries = dynamic_cast<const IMatchManagerArenaQueries*>(manager);
    if (!queries || !queries->AuthorityMatchFightingStarted()) return;
    if (serverTime < queries->FightingStartServerTime() + _activationDelay) return;
    float radius = _state->GetSafeRadius();
    if (!_initialRadiusReached) {
        // Each step removes a fixed share of what is left, so the approach slows down and needs
        // the 1.0 threshold to end. Shrinking then goes on from the radius reached, and no damage
        // is dealt during this phase.
        const float excess = radius - _initialSafeRadius;
        if (excess < 1.0f)
            _initialRadiusReached = true;
        else
            _state->SetSafeRadius(radius - SOTRIM_TRANSITION_TO_INITIAL_RADIUS_DELTA_RATIO * excess);
        return;
    }
    const auto receivers = GetDamageReceivers();
    // With nobody to hurt the circle reopens to its initial radius, and the collected times are
    // dropped.
    if (receivers.empty()) {
        _state->SetSafeRadius(_initialSafeRadius);
        _entitiesTimeInsideStorm.clear();
        return;
    }
    // The lower bound stops a long step from overshooting: radius 0.1 at speed 1 and dt 0.5 ends
    // at 0, not -0.4. Receivers are then tested against the new radius.
    if (radius > _minSafeRadius) _state->SetSafeRadius(std::max(radius - _radiusShrinkSpeed * dt, _minSafeRadius));
    for (IDamageReceiver* receiver : receivers) {
        if (!IsPositionInStorm(receiver->Position(), 0.0f)) {
            // Stepping out forfeits the time collected, so a return starts a full period again.
            _entitiesTimeInsideStorm.erase(receiver);
            continue;
        }
        // The first lookup creates the entry at 0, so the first hit comes after a full period, not
        // on entry.
        float& time = _entitiesTimeInsideStorm[receiver];
        time += dt;
        if (time >= _periodicDamagePeriod) {
            DamageData damage;
            damage.Damage = _periodicDamageAmount;
            receiver->TakeDamage(damage);
            // Subtracting instead of zeroing carries the remainder over: with period 1 and dt 0.3
            // the fourth step reaches 1.2, deals damage and leaves 0.2 towards the next hit.
            time -= _periodicDamagePeriod;
        }
    }
}

}  // namespace Ruvo::Match
