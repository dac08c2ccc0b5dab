#pragma once
// Damage states of a breakable object's model: an ordered list of states, each with an HP
// percentage threshold and a child object; exactly one is shown, by the owner's HP percentage.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace Ruvo::Match {

class HpVisualStatesDisplayer : public Engine::Component {
public:
    static constexpr int HP_NOT_SET = -1;

    struct EntityVisualState {
        int HpPercent = 100;
        Engine::GameObject* VisualState = nullptr;
    };

    // The owner's HP, full HP and HP-changed notification.
    struct Owner {
        std::function<int()> HP;
        std::function<int()> HPMax;
        std::function<int(std::function<void(int)>)> Subscribe;
        std::function<void(int)> Unsubscribe;
    };

    std::vector<EntityVisualState> _visualStates;
    bool _showDestructionEffectWhenSwitchingState = true;
    float _timeToIgnoreDestructionEffectAfterActivation = 0.5f;

    void Activate(Owner owner, int destructibleEffectType);
    void HpChangedCallback(int hp);
    int GetVisualStateForHpPercent(int hpPercent) const;
    bool IsHpDifferenceChangesVisualState(int hpPercentBefore, int hpPercentAfter) const;
    bool IsRendering() const;
    void UpdateVisualStatus();
    void ResetAllStates();
    void ClientCreateDestructionEffects();

    // floor(HP / full HP x 100) in single precision; 0 when the full HP is 0.
    static int HpPercentOf(int hp, int hpMax);
    int HpPercent() const;
    int CurrentState() const { return _currentState; }
    // Bursts started (each instantiates the effect of its type five times, 0.1 s apart, under
    // the arena).
    int DestructionBursts() const { return _bursts; }

    void Awake() override { InitStates(); }
    void OnDestroy() override;

    static constexpr int DESTRUCTION_BURST_EFFECTS = 5;
    static constexpr float DESTRUCTION_BURST_INTERVAL = 0.1f;

private:
    void InitStates() const;
    Engine::Routine DestructionBurst();
    Owner _owner;
    int _subscription = 0;
    int _lastHp = HP_NOT_SET;
    int _currentState = -1;
    bool _active = false;
    double _activationTime = 0.0;
    int _effectType = 0;
    int _bursts = 0;
};

}  // namespace Ruvo::Match
