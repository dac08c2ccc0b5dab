/*
 * Shows one of several model states according to an owner's HP percentage and can burst effects
 * when the state changes. Activate subscribes to the owner and shows the starting state; each
 * reported HP change then runs through HpChangedCallback into UpdateVisualStatus, which switches
 * objects only when the state index differs. A _lastHp equal to HP_NOT_SET marks the run made by
 * Activate, which shows its state unconditionally and makes no burst.
 */
#include "match/arena/HpVisualStatesDisplayer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "match/arena/DestructionEffects.h"

namespace Ruvo::Match {

// Only logs faulty setup and changes nothing. Percentages must start at 100 and fall strictly:
// 100, 60, 30 passes, while 100, 60, 60 logs index 2.
void HpVisualStatesDisplayer::InitStates() const {
    if (_visualStates.empty()) {
        Engine::Log::Error("Must set _visualStates");
        return;
    }
    if (_visualStates.size() == 1) Engine::Log::Error("Must have at least 2 visual states");
    if (_visualStates[0].HpPercent != 100) Engine::Log::Error("First state HpPercent must be set to 100");
    int previous = 100;
    for (size_t i = 0; i < _visualStates.size(); ++i) {
        if (!_visualStates[i].VisualState)
            Engine::Log::Error("Visual state's transform is not set in index " + std::to_string(i));
        if (i > 0 && _visualStates[i].HpPercent >= previous)
            Engine::Log::Error("Each state's HpPercent must be lower than the previous state's. Invalid data in index " +
                               std::to_string(i));
        if (i > 0) previous = _visualStates[i].HpPercent;
    }
}

int HpVisualStatesDisplayer::HpPercentOf(int hp, int hpMax) {
    // A full HP of 0 reads 0 % rather than dividing by zero.
    if (hpMax == 0) return 0;
    // Rounds down: 199 of 200 HP reads 99, not 100.
    return static_cast<int>(std::floor(static_cast<float>(hp) / static_cast<float>(hpMax) * 100.0f));
}

int HpVisualStatesDisplayer::HpPercent() const {
    if (!_owner.HP || !_owner.HPMax) return 0;
    return HpPercentOf(_owner.HP(), _owner.HPMax());
}

void HpVisualStatesDisplayer::Activate(Owner owner, int destructibleEffectType) {
    // The old owner's subscription must be dropped before _owner is overwritten, as its
    // Unsubscribe goes with it.
    if (_owner.Unsubscribe && _subscription) _owner.Unsubscribe(_subscription);
    _owner = std::move(owner);
    _active = true;
    if (_owner.Subscribe) _subscription = _owner.Subscribe([this](int hp) { HpChangedCallback(hp); });
    _activationTime = Engine::Time::GameTime();
    _effectType = destructibleEffectType;
    _lastHp = HP_NOT_SET;
    UpdateVisualStatus();
    _lastHp = _owner.HPMax ? _owner.HPMax() : 0;
}

// Picks the last state whose percentage is at or above hpPercent, relying on the falling order.
// With 100, 66 and 33, a value of 70 gives 0, 66 gives 1 and 10 gives 2.
int HpVisualStatesDisplayer::GetVisualStateForHpPercent(int hpPercent) const {
    size_t state = 0;
    while (state + 1 < _visualStates.size() && _visualStates[state + 1].HpPercent >= hpPercent) ++state;
    return static_cast<int>(state);
}

bool HpVisualStatesDisplayer::IsHpDifferenceChangesVisualState(int before, int after) const {
    return GetVisualStateForHpPercent(before) != GetVisualStateForHpPercent(after);
}

bool HpVisualStatesDisplayer::IsRendering() const {
    if (_currentState < 0 || _currentState >= static_cast<int>(_visualStates.size())) return false;
    auto* object = _visualStates[static_cast<size_t>(_currentState)].VisualState;
    return object && object->ActiveInHierarchy();
}

void HpVisualStatesDisplayer::ResetAllStates() {
    for (auto& state : _visualStates)
        if (state.VisualState) state.VisualState->SetActive(false);
}

void HpVisualStatesDisplayer::UpdateVisualStatus() {
    if (_visualStates.empty()) return;
    const int state = GetVisualStateForHpPercent(HpPercent());
    if (_lastHp != HP_NOT_SET && state == _currentState) return;
    ResetAllStates();
    _currentState = state;
    if (auto* object = _visualStates[static_cast<size_t>(state)].VisualState) object->SetActive(true);
    if (_lastHp == HP_NOT_SET) return;
    // No burst follows soon after activation or on a return to state 0; a move into another state
    // counts whichever way the HP went.
    if (Engine::Time::GameTime() - _activationTime >= _timeToIgnoreDestructionEffectAfterActivation && state != 0 &&
        _showDestructionEffectWhenSwitchingState)
        ClientCreateDestructionEffects();
}

void HpVisualStatesDisplayer::HpChangedCallback(int) {
    UpdateVisualStatus();
    _lastHp = std::max(0, _owner.HP ? _owner.HP() : 0);
}

void HpVisualStatesDisplayer::ClientCreateDestructionEffects() {
    ++_bursts;
    if (IsActiveAndEnabled()) StartRoutine(DestructionBurst());
}

Engine::Routine HpVisualStatesDisplayer::DestructionBurst() {
    const std::string effect = DestructionEffectTemplate(_effectType);
    // Taken before the first wait, so the whole burst stays in one place even if the object moves.
    const glm::vec3 position = GetTransform().Position();
    if (effect.empty()) co_return;
    for (int i = 0; i < DESTRUCTION_BURST_EFFECTS; ++i) {
        // The wait falls between effects, so the first one appears without delay.
        if (i > 0) co_await Engine::WaitForSeconds{DESTRUCTION_BURST_INTERVAL};
        InstantiateDestructionEffect(effect, position, &GetGameObject());
    }
}

void HpVisualStatesDisplayer::OnDestroy() {
    if (_owner.Unsubscribe && _subscription) _owner.Unsubscribe(_subscription);
    _subscription = 0;
}

}  // namespace Ruvo::Match
