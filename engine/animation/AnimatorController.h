#pragma once
// The description of an animator's state machine, built by code and shared by every animator
// that uses it: parameters, layers, states (clip length, speed, looping, events, behaviours)
// and transitions on parameter conditions and exit time. Transitions are instantaneous.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationEvent.h"
#include "engine/animation/StateMachineBehaviour.h"

namespace Engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0.0f;
};

using BehaviourFactory = std::function<std::unique_ptr<StateMachineBehaviour>()>;

// Taken when every condition holds and, with an exit time, once the state's normalized time
// has reached it. The triggers it tests are consumed when it is taken.
class AnimatorTransition {
public:
    explicit AnimatorTransition(std::string destination) : _destination(std::move(destination)) {}

    AnimatorTransition& If(const std::string& parameter);  // bool true or trigger set
    AnimatorTransition& IfNot(const std::string& parameter);
    AnimatorTransition& Greater(const std::string& parameter, float threshold);
    AnimatorTransition& Less(const std::string& parameter, float threshold);
    AnimatorTransition& Equals(const std::string& parameter, int value);
    AnimatorTransition& NotEqual(const std::string& parameter, int value);
    AnimatorTransition& ExitTime(float normalizedTime);
    // Any-state transitions only: may re-enter the state already playing.
    AnimatorTransition& CanTransitionToSelf(bool can = true);

    const std::string& Destination() const { return _destination; }
    const std::vector<AnimatorCondition>& Conditions() const { return _conditions; }
    bool HasExitTime() const { return _hasExitTime; }
    float ExitTimeValue() const { return _exitTime; }
    bool ToSelf() const { return _toSelf; }

private:
    std::string _destination;
    std::vector<AnimatorCondition> _conditions;
    bool _hasExitTime = false;
    float _exitTime = 1.0f;
    bool _toSelf = false;
};

class AnimatorState {
public:
    AnimatorState(std::string name, float length, bool loop) : _name(std::move(name)), _length(length), _loop(loop) {}

    AnimatorState& SetSpeed(float speed);
    AnimatorState& AddEvent(AnimationEvent event);
    AnimatorState& AddEvent(float time, std::string functionName, int intParameter = 0);
    AnimatorTransition& AddTransition(std::string destination);
    template <class B>
    AnimatorState& AddBehaviour() {
        _behaviours.push_back([] { return std::make_unique<B>(); });
        return *this;
    }

    const std::string& Name() const { return _name; }
    float Length() const { return _length; }
    bool Loop() const { return _loop; }
    float Speed() const { return _speed; }
    // In time order.
    const std::vector<AnimationEvent>& Events() const { return _events; }
    const std::deque<AnimatorTransition>& Transitions() const { return _transitions; }
    const std::vector<BehaviourFactory>& Behaviours() const { return _behaviours; }

private:
    std::string _name;
    float _length;
    bool _loop;
    float _speed = 1.0f;
    std::vector<AnimationEvent> _events;
    std::deque<AnimatorTransition> _transitions;
    std::vector<BehaviourFactory> _behaviours;
};

class AnimatorLayer {
public:
    AnimatorLayer(std::string name, float defaultWeight) : _name(std::move(name)), _defaultWeight(defaultWeight) {}

    // The first state added is the default state until SetDefaultState.
    AnimatorState& AddState(std::string name, float length, bool loop = false);
    AnimatorLayer& SetDefaultState(std::string name);
    // Checked before the current state's own transitions.
    AnimatorTransition& AddAnyStateTransition(std::string destination);
    // Told about every state of the layer.
    template <class B>
    AnimatorLayer& AddBehaviour() {
        _behaviours.push_back([] { return std::make_unique<B>(); });
        return *this;
    }

    const std::string& Name() const { return _name; }
    float DefaultWeight() const { return _defaultWeight; }
    const std::string& DefaultState() const { return _defaultState; }
    const std::deque<AnimatorState>& States() const { return _states; }
    const AnimatorState* FindState(const std::string& name) const;
    int StateIndex(const std::string& name) const;
    const std::deque<AnimatorTransition>& AnyStateTransitions() const { return _anyState; }
    const std::vector<BehaviourFactory>& Behaviours() const { return _behaviours; }

private:
    std::string _name;
    float _defaultWeight;
    std::string _defaultState;
    std::deque<AnimatorState> _states;
    std::deque<AnimatorTransition> _anyState;
    std::vector<BehaviourFactory> _behaviours;
};

class AnimatorController {
public:
    explicit AnimatorController(std::string name = "AnimatorController") : _name(std::move(name)) {}

    AnimatorController& AddFloat(std::string name, float defaultValue = 0.0f);
    AnimatorController& AddInt(std::string name, int defaultValue = 0);
    AnimatorController& AddBool(std::string name, bool defaultValue = false);
    AnimatorController& AddTrigger(std::string name);
    // Layer 0 is the base layer; its default weight is 1.
    AnimatorLayer& AddLayer(std::string name, float defaultWeight = 1.0f);

    const std::string& Name() const { return _name; }
    const std::vector<AnimatorParameter>& Parameters() const { return _parameters; }
    const AnimatorParameter* FindParameter(const std::string& name) const;
    const std::deque<AnimatorLayer>& Layers() const { return _layers; }
    AnimatorLayer& Layer(int index) { return _layers.at(static_cast<size_t>(index)); }

private:
    AnimatorController& Add(AnimatorParameter p);
    std::string _name;
    std::vector<AnimatorParameter> _parameters;
    std::deque<AnimatorLayer> _layers;
};

}  // namespace Engine
