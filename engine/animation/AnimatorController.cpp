/*
 * Builds the state machine as plain data through chained calls: a controller owns parameters and
 * layers, a layer owns its states and any-state transitions, and a state owns its events and
 * outgoing transitions. Nothing here evaluates a condition or plays a state. Links are names
 * stored as given, so a transition may name a state or parameter that is added later. Layers,
 * states and transitions sit in deques, where appending leaves references to existing elements
 * valid, so a caller may hold a returned reference while adding more.
 */
#include "engine/animation/AnimatorController.h"

#include <algorithm>
#include <stdexcept>

namespace Engine {

// ---- transitions ----

AnimatorTransition& AnimatorTransition::If(const std::string& p) {
    _conditions.push_back({AnimatorConditionMode::If, p, 0.0f});
    return *this;
}
AnimatorTransition& AnimatorTransition::IfNot(const std::string& p) {
    _conditions.push_back({AnimatorConditionMode::IfNot, p, 0.0f});
    return *this;
}
AnimatorTransition& AnimatorTransition::Greater(const std::string& p, float threshold) {
    _conditions.push_back({AnimatorConditionMode::Greater, p, threshold});
    return *this;
}
AnimatorTransition& AnimatorTransition::Less(const std::string& p, float threshold) {
    _conditions.push_back({AnimatorConditionMode::Less, p, threshold});
    return *this;
}
AnimatorTransition& AnimatorTransition::Equals(const std::string& p, int value) {
    // The integer shares the float threshold field, which holds whole numbers exactly up to
    // 16,777,216 in magnitude.
    _conditions.push_back({AnimatorConditionMode::Equals, p, static_cast<float>(value)});
    return *this;
}
AnimatorTransition& AnimatorTransition::NotEqual(const std::string& p, int value) {
    _conditions.push_back({AnimatorConditionMode::NotEqual, p, static_cast<float>(value)});
    return *this;
}
AnimatorTransition& AnimatorTransition::ExitTime(float normalizedTime) {
    _hasExitTime = true;
    // Negative values and NaN become 0. Values above 1 are kept: 2.5 asks for two and a half
    // passes of the state.
    _exitTime = std::max(0.0f, normalizedTime);
    return *this;
}
AnimatorTransition& AnimatorTransition::CanTransitionToSelf(bool can) {
    _toSelf = can;
    return *this;
}

// ---- states ----

AnimatorState& AnimatorState::SetSpeed(float speed) {
    _speed = std::max(0.0f, speed);
    return *this;
}

AnimatorState& AnimatorState::AddEvent(AnimationEvent event) {
    // Finds the first event strictly later than the new one, so the list stays in time order and
    // ties keep the order they were added: a second event at 0.5 lands after the first.
    auto it = std::upper_bound(_events.begin(), _events.end(), event.time,
                               [](float t, const AnimationEvent& e) { return t < e.time; });
    _events.insert(it, std::move(event));
    return *this;
}

AnimatorState& AnimatorState::AddEvent(float time, std::string functionName, int intParameter) {
    AnimationEvent e;
    e.time = time;
    e.functionName = std::move(functionName);
    e.intParameter = intParameter;
    return AddEvent(std::move(e));
}

AnimatorTransition& AnimatorState::AddTransition(std::string destination) {
    return _transitions.emplace_back(std::move(destination));
}

// ---- layers ----

AnimatorState& AnimatorLayer::AddState(std::string name, float length, bool loop) {
    // Lookups by name return the first match, so a duplicate could never be reached. The throw
    // comes before any change to the layer.
    if (FindState(name)) throw std::invalid_argument("AnimatorLayer " + _name + ": a state named " + name + " exists");
    // Has to copy the name before the next statement moves it away.
    if (_states.empty()) _defaultState = name;
    return _states.emplace_back(std::move(name), std::max(0.0f, length), loop);
}

AnimatorLayer& AnimatorLayer::SetDefaultState(std::string name) {
    // Call this after the first AddState, which sets the default itself while the layer is empty.
    _defaultState = std::move(name);
    return *this;
}

AnimatorTransition& AnimatorLayer::AddAnyStateTransition(std::string destination) {
    return _anyState.emplace_back(std::move(destination));
}

const AnimatorState* AnimatorLayer::FindState(const std::string& name) const {
    for (auto& s : _states)
        if (s.Name() == name) return &s;
    return nullptr;
}

int AnimatorLayer::StateIndex(const std::string& name) const {
    // The index is the state's place in States(), in the order added; -1 means no such name.
    for (size_t i = 0; i < _states.size(); ++i)
        if (_states[i].Name() == name) return static_cast<int>(i);
    return -1;
}

// ---- controller ----

AnimatorController& AnimatorController::Add(AnimatorParameter p) {
    // Names are unique across all parameter types, so a bool and a trigger cannot share one.
    if (FindParameter(p.name))
        throw std::invalid_argument("AnimatorController " + _name + ": a parameter named " + p.name + " exists");
    _parameters.push_back(std::move(p));
    return *this;
}

AnimatorController& AnimatorController::AddFloat(std::string name, float v) {
    AnimatorParameter p;
    p.name = std::move(name);
    p.type = AnimatorParameterType::Float;
    p.defaultFloat = v;
    return Add(std::move(p));
}

AnimatorController& AnimatorController::AddInt(std::string name, int v) {
    AnimatorParameter p;
    p.name = std::move(name);
    p.type = AnimatorParameterType::Int;
    p.defaultInt = v;
    return Add(std::move(p));
}

AnimatorController& AnimatorController::AddBool(std::string name, bool v) {
    AnimatorParameter p;
    p.name = std::move(name);
    p.type = AnimatorParameterType::Bool;
    p.defaultBool = v;
    return Add(std::move(p));
}

AnimatorController& AnimatorController::AddTrigger(std::string name) {
    AnimatorParameter p;
    p.name = std::move(name);
    p.type = AnimatorParameterType::Trigger;
    return Add(std::move(p));
}

AnimatorLayer& AnimatorController::AddLayer(std::string name, float defaultWeight) {
    // Overrides the caller's value for the base layer: a first layer added with 0.3 still gets 1.
    if (_layers.empty()) defaultWeight = 1.0f;
    return _layers.emplace_back(std::move(name), defaultWeight);
}

const AnimatorParameter* AnimatorController::FindParameter(const std::string& name) const {
    // The result points into a vector, so adding another parameter may invalidate it.
    for (auto& p : _parameters)
        if (p.name == name) return &p;
    return nullptr;
}

}  // namespace Engine
