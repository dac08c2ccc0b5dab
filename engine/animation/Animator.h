#pragma once
// The animator component: runs an AnimatorController's state machine on its game object.
// Headless: nothing is posed; states, times, parameters, layer weights and events are the
// observable result.
//
// Each frame (its Update, by game time) every layer's current state advances by the frame's
// delta x the animator's speed x the state's speed, the events passed on the way are sent to
// the object's IAnimationEventReceiver components, and then at most one transition per layer
// is taken: the layer's any-state transitions first, then the state's own, in the order they
// were added. A state's behaviours (and the layer's) hear of every entry and exit; the default
// states are entered at the first update.
//
// Play(state) switches at once (behaviours are told inside the call), so the current state's
// length is the new state's right after it. Disabling and enabling the animator again restarts
// it: default states, default parameter values.
//
// Without a controller the animator keeps whatever is written to it (any parameter name, any
// layer index, the last played state name), so that what game code drives can be read back.
// With one, unknown parameters and type mismatches log a warning and change nothing.
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/core/Object.h"

namespace Engine {

class Animator : public Component {
public:
    Animator();
    ~Animator() override;

    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* Controller() const { return _controller.get(); }

    // ---- parameters ----
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    // True while a trigger is set and not yet consumed by a transition.
    bool GetTrigger(const std::string& name) const;
    // How many times SetTrigger was called with `name` over the animator's life.
    int TriggerCount(const std::string& name) const;
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    bool HasParameter(const std::string& name) const;

    // ---- states ----
    // Plays `state` from `normalizedTime`; layer -1 means the first layer that has it. An
    // unknown state logs a warning.
    void Play(const std::string& state, int layer = -1, float normalizedTime = 0.0f);
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    const std::string& CurrentStateName(int layer = 0) const;
    bool HasState(int layer, const std::string& state) const;
    // Jumps to the end of the current pass of `layer`'s clip (sending the events on the way)
    // and takes the transition that this allows, if any.
    void EndCurrentClip(int layer = 0);
    // Advances every layer by `seconds` of animation time (before speed); Update does this with
    // the frame's game time.
    void Advance(float seconds);
    // Back to the default states and parameter values.
    void Rebind();

    // ---- layers and speed ----
    int LayerCount() const;
    int GetLayerIndex(const std::string& name) const;
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);
    float Speed() const { return _speed; }
    void SetSpeed(float speed) { _speed = speed; }

    // The first behaviour of type T on any state or layer of this animator.
    template <class T>
    T* GetBehaviour() const {
        for (auto& b : _behaviours)
            if (auto* t = dynamic_cast<T*>(b.instance.get())) return t;
        return nullptr;
    }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct Param {
        std::string name;
        AnimatorParameterType type;
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    struct Behaviour {
        int layer;
        int state;  // -1: the whole layer
        std::unique_ptr<StateMachineBehaviour> instance;
    };
    struct LayerState {
        int state = -1;        // index in the controller's layer
        std::string looseName; // without a controller: the last played name
        float time = 0.0f;     // seconds into the state (all passes)
        float weight = 1.0f;
        bool entered = false;
        bool atStart = true;   // the next advance also sends events at time 0
    };

    Param* FindParam(const std::string& name, AnimatorParameterType type, const char* op);
    const Param* FindParamConst(const std::string& name) const;
    void Warn(const std::string& what) const;
    void Initialise();
    void EnterDefaults();
    const AnimatorState* StateOf(int layer) const;
    AnimatorStateInfo InfoOf(int layer) const;
    void SwitchState(int layer, int state, float normalizedTime);
    void NotifyEnter(int layer);
    void NotifyExit(int layer);
    void AdvanceLayer(int layer, float dt);
    void SendEvents(int layer, float from, float to, bool includeFrom);
    void Dispatch(const AnimationEvent& event);
    bool TryTransition(int layer);
    bool ConditionsHold(const AnimatorTransition& t) const;
    void ConsumeTriggers(const AnimatorTransition& t);

    std::shared_ptr<const AnimatorController> _controller;
    std::vector<Param> _params;
    std::vector<std::pair<std::string, int>> _triggerCounts;
    std::vector<LayerState> _layers;
    std::vector<Behaviour> _behaviours;
    float _speed = 1.0f;
    bool _wasEnabled = false;
};

}  // namespace Engine
