/*
 * Drives the per-layer state machine of a controller: parameters written by game code are tested
 * by transitions, and a state change tells the behaviours. Initialise builds the parameter list
 * and one LayerState per controller layer, so one layer index serves both the controller's layers
 * and the running ones. Advance first enters the default states, then for each layer moves the
 * clock, sends the events passed and tries a transition. Play and transitions both end in
 * SwitchState, the one place that changes a running state. Behaviours and event receivers are
 * called in the middle of this work and may call back into the animator, so times and flags are
 * written before such calls.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/GuardedCall.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Engine {
namespace {

// CurrentStateName returns a reference, so the empty answer needs an object that outlives the
// call.
const std::string kEmpty;

const char* ParameterTypeName(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Float: return "float";
        case AnimatorParameterType::Int: return "int";
        case AnimatorParameterType::Bool: return "bool";
        case AnimatorParameterType::Trigger: return "trigger";
    }
    return "parameter";
}

// Calls into behaviours and event receivers go through here, labelled with the context they ran
// in.
template <class F>
void Guard(const std::string& context, F&& f) {
    GuardedCall(context, std::forward<F>(f));
}

}  // namespace

// One layer exists from the start, so layer 0 can be read and written before a controller is set.
Animator::Animator() { _layers.resize(1); }

Animator::~Animator() = default;

void Animator::Warn(const std::string& what) const {
    Log::Warning("Animator on \"" + GetGameObject().Name() + "\": " + what);
}

// Makes this animator's own behaviour instances, a layer's before those of its states; that order
// is also the order in which they are notified and searched by GetBehaviour. Rebind does not come
// through here, so the instances and what they hold survive a restart. The behaviours being
// replaced get no OnStateExit.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    _controller = std::move(controller);
    _behaviours.clear();
    if (_controller) {
        const auto& layers = _controller->Layers();
        for (size_t l = 0; l < layers.size(); ++l) {
            for (auto& make : layers[l].Behaviours())
                _behaviours.push_back({static_cast<int>(l), -1, make()});
            const auto& states = layers[l].States();
            for (size_t s = 0; s < states.size(); ++s)
                for (auto& make : states[s].Behaviours())
                    _behaviours.push_back({static_cast<int>(l), static_cast<int>(s), make()});
        }
    }
    Initialise();
}

// Resets parameters, layer states, clip times and layer weights together. The trigger counts and
// the animator's speed are left alone. Without a controller, the values written so far are dropped
// and a single layer remains.
void Animator::Initialise() {
    _params.clear();
    _layers.clear();
    if (!_controller) {
        _layers.resize(1);
        return;
    }
    for (auto& p : _controller->Parameters()) _params.push_back({p.name, p.type, p.defaultFloat, p.defaultInt, p.defaultBool});
    for (auto& layer : _controller->Layers()) {
        LayerState ls;
        // A negative index means the layer has no current state: StateOf then gives null and
        // EnterDefaults passes over the layer.
        ls.state = layer.StateIndex(layer.DefaultState());
        ls.weight = layer.DefaultWeight();
        _layers.push_back(ls);
    }
}

void Animator::Rebind() { Initialise(); }

// The first enabling does not rebind, so parameters set and states played before it are kept. A
// later one restarts without an OnStateExit for the states left behind.
void Animator::OnEnable() {
    if (_wasEnabled) Rebind();
    _wasEnabled = true;
}

void Animator::OnDisable() {}

void Animator::Update() { Advance(Time::DeltaTime()); }

// ---- parameters ----

Animator::Param* Animator::FindParam(const std::string& name, AnimatorParameterType type, const char* op) {
    for (auto& p : _params) {
        if (p.name != name) continue;
        if (p.type == type) return &p;
        // Without a controller the latest write decides the type, so a name first used as a bool
        // can become a float.
        if (!_controller) {
            p.type = type;
            return &p;
        }
        Warn(std::string(op) + ": parameter \"" + name + "\" is a " + ParameterTypeName(p.type) + ", not a " + ParameterTypeName(type));
        return nullptr;
    }
    if (_controller) {
        Warn(std::string(op) + ": parameter \"" + name + "\" does not exist");
        return nullptr;
    }
    _params.push_back({name, type});
    // The pointer holds only until the list grows again; the setters use it at once.
    return &_params.back();
}

const Animator::Param* Animator::FindParamConst(const std::string& name) const {
    for (auto& p : _params)
        if (p.name == name) return &p;
    return nullptr;
}

// The count rises before the lookup, so a call with an unknown name is counted too. The flag is
// not a queue: two calls before the next update count 2 but leave one set trigger.
void Animator::SetTrigger(const std::string& name) {
    auto it = std::find_if(_triggerCounts.begin(), _triggerCounts.end(), [&](auto& e) { return e.first == name; });
    if (it == _triggerCounts.end())
        _triggerCounts.emplace_back(name, 1);
    else
        ++it->second;
    if (auto* p = FindParam(name, AnimatorParameterType::Trigger, "SetTrigger")) p->b = true;
}

void Animator::ResetTrigger(const std::string& name) {
    if (auto* p = FindParam(name, AnimatorParameterType::Trigger, "ResetTrigger")) p->b = false;
}

bool Animator::GetTrigger(const std::string& name) const {
    const Param* p = FindParamConst(name);
    return p && p->type == AnimatorParameterType::Trigger && p->b;
}

int Animator::TriggerCount(const std::string& name) const {
    for (auto& e : _triggerCounts)
        if (e.first == name) return e.second;
    return 0;
}

void Animator::SetBool(const std::string& name, bool value) {
    if (auto* p = FindParam(name, AnimatorParameterType::Bool, "SetBool")) p->b = value;
}

bool Animator::GetBool(const std::string& name) const {
    const Param* p = FindParamConst(name);
    return p && p->type == AnimatorParameterType::Bool && p->b;
}

void Animator::SetFloat(const std::string& name, float value) {
    if (auto* p = FindParam(name, AnimatorParameterType::Float, "SetFloat")) p->f = value;
}

// A missing parameter or one of another type reads as 0 without a warning, unlike the setters; an
// int is not converted.
float Animator::GetFloat(const std::string& name) const {
    const Param* p = FindParamConst(name);
    return p && p->type == AnimatorParameterType::Float ? p->f : 0.0f;
}

void Animator::SetInteger(const std::string& name, int value) {
    if (auto* p = FindParam(name, AnimatorParameterType::Int, "SetInteger")) p->i = value;
}

int Animator::GetInteger(const std::string& name) const {
    const Param* p = FindParamConst(name);
    return p && p->type == AnimatorParameterType::Int ? p->i : 0;
}

bool Animator::HasParameter(const std::string& name) const { return FindParamConst(name) != nullptr; }

// ---- layers ----

int Animator::LayerCount() const {
    return _controller ? static_cast<int>(_controller->Layers().size()) : static_cast<int>(_layers.size());
}

int Animator::GetLayerIndex(const std::string& name) const {
    if (!_controller) return -1;
    const auto& layers = _controller->Layers();
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].Name() == name) return static_cast<int>(i);
    return -1;
}

float Animator::GetLayerWeight(int layer) const {
    if (layer < 0 || layer >= static_cast<int>(_layers.size())) return 0.0f;
    return _layers[static_cast<size_t>(layer)].weight;
}

// The weight is stored unclamped and does not affect advancing: a layer of weight 0 still runs its
// clip, events and transitions.
void Animator::SetLayerWeight(int layer, float weight) {
    if (layer < 0) {
        Warn("SetLayerWeight: no layer " + std::to_string(layer));
        return;
    }
    if (layer >= static_cast<int>(_layers.size())) {
        if (_controller) {
            Warn("SetLayerWeight: no layer " + std::to_string(layer));
            return;
        }
        // Layers in between are created as well: writing layer 3 of a fresh animator gives four
        // layers, the untouched ones at weight 1.
        _layers.resize(static_cast<size_t>(layer) + 1);
    }
    _layers[static_cast<size_t>(layer)].weight = weight;
}

// ---- states ----

const AnimatorState* Animator::StateOf(int layer) const {
    if (!_controller || layer < 0 || layer >= static_cast<int>(_layers.size())) return nullptr;
    const int s = _layers[static_cast<size_t>(layer)].state;
    const auto& states = _controller->Layers()[static_cast<size_t>(layer)].States();
    return s >= 0 && s < static_cast<int>(states.size()) ? &states[static_cast<size_t>(s)] : nullptr;
}

AnimatorStateInfo Animator::InfoOf(int layer) const {
    AnimatorStateInfo info;
    if (layer < 0 || layer >= static_cast<int>(_layers.size())) return info;
    const LayerState& ls = _layers[static_cast<size_t>(layer)];
    const AnimatorState* st = StateOf(layer);
    if (!st) {
        info.name = ls.looseName;
        return info;
    }
    info.name = st->Name();
    info.length = st->Length();
    info.loop = st->Loop();
    info.speed = st->Speed();
    // Passes add up instead of wrapping: 5 seconds into a looping 2-second clip gives 2.5. A state
    // without length counts as finished, 1.
    info.normalizedTime = st->Length() > 0.0f ? ls.time / st->Length() : 1.0f;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= static_cast<int>(_layers.size())) {
        Warn("GetCurrentAnimatorStateInfo: no layer " + std::to_string(layer));
        return {};
    }
    return InfoOf(layer);
}

const std::string& Animator::CurrentStateName(int layer) const {
    if (layer < 0 || layer >= static_cast<int>(_layers.size())) return kEmpty;
    if (const AnimatorState* st = StateOf(layer)) return st->Name();
    return _layers[static_cast<size_t>(layer)].looseName;
}

bool Animator::HasState(int layer, const std::string& state) const {
    if (!_controller || layer < 0 || layer >= static_cast<int>(_controller->Layers().size())) return false;
    return _controller->Layers()[static_cast<size_t>(layer)].FindState(state) != nullptr;
}

void Animator::Play(const std::string& state, int layer, float normalizedTime) {
    if (!_controller) {
        // Layer -1 falls to layer 0 here, and the start time is not used because there is no clip
        // length to apply it to.
        const size_t l = static_cast<size_t>(std::max(0, layer));
        if (l >= _layers.size()) _layers.resize(l + 1);
        _layers[l].looseName = state;
        _layers[l].time = 0.0f;
        return;
    }
    const auto& layers = _controller->Layers();
    int found = -1, index = -1;
    // With a negative layer the search runs upward from layer 0 and stops at the first match; with
    // a given layer only that one is looked at. An index past the last layer skips the loop and
    // ends in the warning.
    for (int l = layer < 0 ? 0 : layer; l < static_cast<int>(layers.size()); ++l) {
        index = layers[static_cast<size_t>(l)].StateIndex(state);
        if (index >= 0) {
            found = l;
            break;
        }
        if (layer >= 0) break;
    }
    if (found < 0) {
        Warn("Play: state \"" + state + "\" not found");
        return;
    }
    SwitchState(found, index, std::max(0.0f, normalizedTime));
}

// Exit is told while the old state is still current, enter once the new one is in place, so a
// behaviour that queries the animator sees the state it is told about. A state that was never
// entered gets no exit.
void Animator::SwitchState(int layer, int state, float normalizedTime) {
    LayerState& ls = _layers[static_cast<size_t>(layer)];
    if (ls.entered) NotifyExit(layer);
    // The exit callbacks may rebuild the layer list, as Rebind does, so the reference is taken
    // again.
    LayerState& now = _layers[static_cast<size_t>(layer)];
    now.state = state;
    const AnimatorState* st = StateOf(layer);
    // Turns the fraction into seconds: 0.5 of a 4-second clip starts at 2.
    now.time = st ? normalizedTime * st->Length() : 0.0f;
    // Lets events lying exactly on the start time be sent, and shows SendEvents that the state was
    // restarted even when its index is unchanged.
    now.atStart = true;
    now.entered = true;
    NotifyEnter(layer);
}

void Animator::NotifyEnter(int layer) {
    // State and info are read once before the loop, so all behaviours hear of the same entry even
    // if one of them switches the state.
    const int state = _layers[static_cast<size_t>(layer)].state;
    const AnimatorStateInfo info = InfoOf(layer);
    for (size_t i = 0; i < _behaviours.size(); ++i) {
        Behaviour& b = _behaviours[i];
        if (b.layer != layer || (b.state >= 0 && b.state != state)) continue;
        Guard("Animator: state behaviour OnStateEnter", [&] { b.instance->OnStateEnter(*this, info, layer); });
    }
}

void Animator::NotifyExit(int layer) {
    const int state = _layers[static_cast<size_t>(layer)].state;
    const AnimatorStateInfo info = InfoOf(layer);
    for (size_t i = 0; i < _behaviours.size(); ++i) {
        Behaviour& b = _behaviours[i];
        if (b.layer != layer || (b.state >= 0 && b.state != state)) continue;
        Guard("Animator: state behaviour OnStateExit", [&] { b.instance->OnStateExit(*this, info, layer); });
    }
}

// Play marks its layer as entered, so a default state replaced before the first update is never
// announced.
void Animator::EnterDefaults() {
    for (size_t l = 0; l < _layers.size(); ++l) {
        if (_layers[l].entered || _layers[l].state < 0) continue;
        // Set before the callbacks, so that an Advance or EndCurrentClip made from OnStateEnter
        // does not enter the state a second time.
        _layers[l].entered = true;
        NotifyEnter(static_cast<int>(l));
    }
}

void Animator::Advance(float seconds) {
    if (!_controller) return;
    EnterDefaults();
    // A negative step or animator speed counts as 0. A zero step still sends events on the start
    // time and tries transitions.
    const float dt = std::max(0.0f, seconds) * std::max(0.0f, _speed);
    for (size_t l = 0; l < _layers.size(); ++l) {
        const AnimatorState* st = StateOf(static_cast<int>(l));
        if (st) AdvanceLayer(static_cast<int>(l), dt * st->Speed());
        // Also tried for a layer without a current state, since an any-state transition can give
        // it one.
        TryTransition(static_cast<int>(l));
    }
}

void Animator::AdvanceLayer(int layer, float dt) {
    LayerState& ls = _layers[static_cast<size_t>(layer)];
    const float from = ls.time;
    const bool includeFrom = ls.atStart;
    // Time and start flag are stored before any event goes out: a handler may call Play, and
    // writing them afterwards would overwrite the new state's clock.
    ls.time += dt;
    ls.atStart = false;
    SendEvents(layer, from, from + dt, includeFrom);
}

// The window leaves out `from` and includes `to`, so steps that follow each other send each event
// once: one at 0.5 goes out in the step 0 to 0.5, not in 0.5 to 1. `includeFrom` closes the lower
// end for the first step of a state.
void Animator::SendEvents(int layer, float from, float to, bool includeFrom) {
    const AnimatorState* st = StateOf(layer);
    if (!st || st->Events().empty()) return;
    const int state = _layers[static_cast<size_t>(layer)].state;
    // An event handler may switch or restart the state: then the rest is not sent.
    auto stillHere = [&] {
        const LayerState& ls = _layers[static_cast<size_t>(layer)];
        return ls.state == state && !ls.atStart;
    };
    auto inWindow = [&](double t) { return (t > from || (includeFrom && t >= from)) && t <= to; };
    const double length = st->Length();
    if (length <= 0.0 || !st->Loop()) {
        for (const AnimationEvent& e : st->Events()) {
            // Stopping here relies on the events being in time order.
            if (length > 0.0 && e.time > length) break;
            // A clip without length has no window to pass, so its events all go out on the first
            // step after entry, whatever their times.
            if (length <= 0.0 ? includeFrom : inWindow(e.time)) {
                Dispatch(e);
                if (!stillHere()) return;
            }
        }
        return;
    }
    // Looping: every pass the window covers (a very long step sends at most 100 passes).
    const int first = static_cast<int>(std::floor(from / length));
    // With a 2-second clip and a step from 3.5 to 6.5, passes 1 to 3 are checked; an event at 0.5
    // falls at 2.5, 4.5 and 6.5, and the last two are sent.
    const int last = std::min(static_cast<int>(std::floor(to / length)), first + 100);
    for (int pass = first; pass <= last; ++pass)
        for (const AnimationEvent& e : st->Events()) {
            if (e.time > length) break;
            if (inWindow(pass * length + e.time)) {
                Dispatch(e);
                if (!stillHere()) return;
            }
        }
}

void Animator::Dispatch(const AnimationEvent& event) {
    // The receivers are gathered anew for each event, so a component added by a handler hears from
    // the next event on.
    auto receivers = GetGameObject().GetComponents<IAnimationEventReceiver>();
    if (receivers.empty()) {
        Log::Debug("Animator on \"" + GetGameObject().Name() + "\": event \"" + event.functionName + "\" has no receiver");
        return;
    }
    for (auto* r : receivers)
        Guard("Animator: event " + event.functionName, [&] { r->OnAnimationEvent(*this, event); });
}

void Animator::EndCurrentClip(int layer) {
    const AnimatorState* st = StateOf(layer);
    if (!st) return;
    LayerState& ls = _layers[static_cast<size_t>(layer)];
    // Makes sure the default state's entry is told before its events.
    if (!ls.entered) EnterDefaults();
    const double length = st->Length();
    double end = ls.time;
    if (length > 0.0) {
        if (st->Loop()) {
            // Rounds up to the end of the running pass: with length 2, time 3 goes to 4. A time
            // already on a pass end stays there, except 0, which goes to the end of the first
            // pass.
            end = std::ceil(ls.time / length) * length;
            if (end <= 0.0) end = length;
        } else {
            // A clip that has run past its end keeps its time, so the clock is not turned back.
            end = std::max<double>(ls.time, length);
        }
    }
    const float from = ls.time;
    const bool includeFrom = ls.atStart;
    ls.time = static_cast<float>(end);
    ls.atStart = false;
    SendEvents(layer, from, static_cast<float>(end), includeFrom);
    TryTransition(layer);
}

// ---- transitions ----

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    // All conditions must hold. An empty list passes, which lets a transition with only an exit
    // time be taken.
    for (const AnimatorCondition& c : t.Conditions()) {
        const Param* p = FindParamConst(c.parameter);
        // A condition on an unknown parameter fails, whatever its mode, IfNot included.
        if (!p) return false;
        const float numeric = p->type == AnimatorParameterType::Int ? static_cast<float>(p->i) : p->f;
        switch (c.mode) {
            case AnimatorConditionMode::If:
                if (!p->b) return false;
                break;
            case AnimatorConditionMode::IfNot:
                if (p->b) return false;
                break;
            case AnimatorConditionMode::Greater:
                if (!(numeric > c.threshold)) return false;
                break;
            case AnimatorConditionMode::Less:
                if (!(numeric < c.threshold)) return false;
                break;
            case AnimatorConditionMode::Equals:
                // Compares whole numbers: the threshold loses its fraction, so 2.7 matches the
                // value 2.
                if (p->i != static_cast<int>(c.threshold)) return false;
                break;
            case AnimatorConditionMode::NotEqual:
                if (p->i == static_cast<int>(c.threshold)) return false;
                break;
        }
    }
    return true;
}

// Clears only the triggers this transition names; others stay set for later. Parameters are shared
// by the layers, so a trigger used by layer 0 is gone when layer 1 is tried in the same update.
void Animator::ConsumeTriggers(const AnimatorTransition& t) {
    for (const AnimatorCondition& c : t.Conditions())
        for (auto& p : _params)
            if (p.name == c.parameter && p.type == AnimatorParameterType::Trigger) p.b = false;
}

bool Animator::TryTransition(int layer) {
    if (!_controller || layer >= static_cast<int>(_controller->Layers().size())) return false;
    const AnimatorLayer& def = _controller->Layers()[static_cast<size_t>(layer)];
    const LayerState& ls = _layers[static_cast<size_t>(layer)];
    const AnimatorState* st = StateOf(layer);
    auto ready = [&](const AnimatorTransition& t) {
        // A transition with neither a condition nor an exit time is never taken.
        if (t.Conditions().empty() && !t.HasExitTime()) return false;
        if (t.HasExitTime()) {
            if (!st) return false;
            // Measured over all passes, so once reached the exit time stays reached: 0.75 of a
            // 2-second clip is ready from 1.5 seconds on, in later passes too.
            const float normalized = st->Length() > 0.0f ? ls.time / st->Length() : 1.0f;
            if (normalized < t.ExitTimeValue()) return false;
        }
        return ConditionsHold(t);
    };
    auto take = [&](const AnimatorTransition& t, int dest) {
        // Triggers are cleared before the switch, because a behaviour told of it may set the same
        // trigger again, and that new one must remain.
        ConsumeTriggers(t);
        // The new state begins at 0; time left over from the step is not carried into it.
        SwitchState(layer, dest, 0.0f);
        return true;
    };
    for (const AnimatorTransition& t : def.AnyStateTransitions()) {
        const int dest = def.StateIndex(t.Destination());
        // Without ToSelf the current state is no valid target; otherwise a condition that stays
        // true would restart it at every update.
        if (dest < 0 || (dest == ls.state && !t.ToSelf())) continue;
        if (ready(t)) return take(t, dest);
    }
    if (!st) return false;
    for (const AnimatorTransition& t : st->Transitions()) {
        const int dest = def.StateIndex(t.Destination());
        if (dest < 0) continue;
        if (ready(t)) return take(t, dest);
    }
    return false;
}

}  // namespace Engine
