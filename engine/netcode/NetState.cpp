/*
 * Stores the property values of one entity, tells callbacks about changes and smooths received
 * values. A local write arrives in OnWritten, which marks the property for replication and runs
 * its callbacks. A received value arrives in ApplyReceived, which compares it, may start
 * smoothing, stores it and then runs the callbacks. Callback lists and smoothing slots are
 * parallel to the schema's properties and share their index. Smoothed values move only when
 * AdvanceInterpolation is called with the elapsed seconds.
 */
#include "engine/netcode/NetState.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include <glm/geometric.hpp>

#include "engine/netcode/ListenerSet.h"
#include "engine/netcode/PropertyCodec.h"

namespace Engine::Net {
namespace {

// Turns the shorter way round: fmod leaves a difference within 360 either way, and one correction
// brings it to -180..180. From 350 to 10 the raw -340 becomes 20, so t = 0.5 gives 360; the result
// is not wrapped back.
float LerpAngle(float from, float to, float t) {
    float delta = std::fmod(to - from, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    if (delta < -180.0f) delta += 360.0f;
    return from + delta * t;
}

glm::vec3 LerpEuler(const glm::vec3& from, const glm::vec3& to, float t) {
    return {LerpAngle(from.x, to.x, t), LerpAngle(from.y, to.y, t), LerpAngle(from.z, to.z, t)};
}

}  // namespace

NetState::NetState(const StateSchema& schema) : PropertyBlock(&schema.properties), _schema(&schema) {
    _callbacks.resize(schema.properties.size());
    _smooth.resize(schema.properties.size());
}

NetState::CallbackId NetState::AddCallback(std::string_view propertyName, Callback callback) {
    int index = IndexOf(propertyName);
    if (index < 0)
        throw std::invalid_argument("Netcode: state " + _schema->name + " has no property " + std::string(propertyName));
    CallbackId id = _nextCallback++;
    // The shared pointer keeps the function alive in RunCallbacks' copied round even when the
    // function removes its own entry.
    _callbacks[static_cast<size_t>(index)].push_back(Entry{id, std::make_shared<Callback>(std::move(callback))});
    return id;
}

void NetState::RemoveCallback(std::string_view propertyName, CallbackId id) {
    int index = IndexOf(propertyName);
    if (index < 0) return;
    auto& list = _callbacks[static_cast<size_t>(index)];
    list.erase(std::remove_if(list.begin(), list.end(), [id](const Entry& e) { return e.id == id; }), list.end());
}

void NetState::RunCallbacks(size_t index, uint32_t times) {
    if (_callbacks[index].empty()) return;
    const std::string& name = Def(index).name;
    for (uint32_t n = 0; n < times; ++n) {
        // A copy, so a callback may add or remove callbacks; removed ones stop at once.
        std::vector<Entry> round = _callbacks[index];
        for (const Entry& entry : round) {
            const auto& live = _callbacks[index];
            // The live list is searched again before each call, because the previous callback may
            // have erased entries. One added meanwhile waits for the next round.
            bool stillThere = std::any_of(live.begin(), live.end(), [&](const Entry& e) { return e.id == entry.id; });
            if (!stillThere) continue;
            Engine::GuardedCall(CallContext("state callback ", _schema->name + "." + name), *entry.callback);
        }
    }
}

void NetState::OnWritten(size_t index, bool changed) {
    if (!changed) return;
    // One bit stands for one property, so the index must stay below 64.
    if (_replicating) _changed |= uint64_t{1} << index;
    RunCallbacks(index, 1);
}

void NetState::ApplyReceived(size_t index, PropertyValue&& value, bool initial, float secondsSinceLastUpdate) {
    _remote = true;
    const PropertyDef& def = Def(index);
    PropertyValue& stored = RawValue(index);
    if (def.kind == PropertyKind::Trigger) {
        // The wire carries the count modulo 2^16: take the forward distance.
        uint32_t previous = static_cast<uint32_t>(stored.i);
        // Stored 65535 and received 1 give 2, so the callbacks run twice and 65537 is stored.
        // Stored 5 and received 3 give 0xFFFE, which counts as older.
        uint32_t delta = (static_cast<uint32_t>(value.i) - previous) & 0xFFFFu;
        if (initial) {
            stored.i = value.i;
            return;
        }
        if (delta == 0 || delta >= 0x8000u) return;  // nothing new (or an older count)
        stored.i = static_cast<int32_t>(previous + delta);
        RunCallbacks(index, delta);
        return;
    }
    // Compared before the store below overwrites the old value. Smoothing likewise has to read the
    // value before it is moved away.
    bool changed = PropertyCodec::Differs(def, stored, value);
    if (def.interpolation.enabled && (def.kind == PropertyKind::Float || def.kind == PropertyKind::Transform)) {
        if (initial) _smooth[index] = Smooth{value, value, 0.0f, 0.0f, false};
        else if (changed) StartSmoothing(index, value, secondsSinceLastUpdate);
    }
    stored = std::move(value);
    if (changed && !initial) RunCallbacks(index, 1);
}

void NetState::StartSmoothing(size_t index, const PropertyValue& target, float duration) {
    const PropertyDef& def = Def(index);
    Smooth& s = _smooth[index];
    float distance = def.kind == PropertyKind::Float ? std::fabs(target.f - s.current.f)
                                                     : glm::length(target.v - s.current.v);
    // For a transform the distance covers v alone, so a change in r never causes a jump by itself.
    if (distance > def.interpolation.snapMagnitude) {
        s.current = target;  // too far: jump
        s.active = false;
        return;
    }
    // Starting from the smoothed value, not the stored one, keeps a move continuous when a new
    // target interrupts it halfway.
    s.from = s.current;
    s.elapsed = 0.0f;
    // The floor keeps the division in AdvanceInterpolation away from zero when two updates arrive
    // together.
    s.duration = std::max(duration, 1e-3f);
    s.active = true;
}

void NetState::AdvanceInterpolation(float seconds) {
    for (size_t i = 0; i < _smooth.size(); ++i) {
        Smooth& s = _smooth[i];
        if (!s.active) continue;
        s.elapsed += seconds;
        float t = std::min(1.0f, s.elapsed / s.duration);
        const PropertyValue& target = Value(i);
        if (Def(i).kind == PropertyKind::Float) {
            s.current.f = s.from.f + (target.f - s.from.f) * t;
        } else {
            s.current.v = s.from.v + (target.v - s.from.v) * t;
            s.current.r = LerpEuler(s.from.r, target.r, t);
        }
        if (t >= 1.0f) {
            s.active = false;
            // Ends exactly on the stored value: this removes rounding error and brings an angle
            // that ran from 350 to 370 back to 10.
            s.current = target;
        }
    }
}

float NetState::SmoothedFloat(size_t index) const {
    const PropertyDef& def = Def(index);
    if (_remote && def.interpolation.enabled && def.kind == PropertyKind::Float && _smooth[index].active)
        return _smooth[index].current.f;
    return GetFloat(index);
}

TransformValue NetState::SmoothedTransform(size_t index) const {
    const PropertyDef& def = Def(index);
    if (_remote && def.interpolation.enabled && def.kind == PropertyKind::Transform && _smooth[index].active)
        return TransformValue{_smooth[index].current.v, _smooth[index].current.r};
    return GetTransform(index);
}

}  // namespace Engine::Net
