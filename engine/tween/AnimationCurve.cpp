/*
 * Keeps keys sorted by time and interpolates between neighbours with cubic Hermite segments. The
 * constructors sort and AddKey inserts in place, and the binary searches in AddKey and Evaluate
 * depend on that order. The static factories express their shapes purely through key tangents, so
 * Evaluate needs no special case for them.
 */
#include "engine/tween/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace Engine {

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) : _keys(keys) { Sort(); }

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : _keys(std::move(keys)) { Sort(); }

void AnimationCurve::Sort() {
    // Stable, so keys with equal times, which the constructors accept, keep the order they were
    // given in.
    std::stable_sort(_keys.begin(), _keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return AnimationCurve({Keyframe(t0, v0)});
    // With both inner tangents equal to the slope, the cubic reduces to a straight line. Equal
    // times were handled above, as they would divide by zero here.
    const float slope = (v1 - v0) / (t1 - t0);
    return AnimationCurve({Keyframe(t0, v0, 0.0f, slope), Keyframe(t1, v1, slope, 0.0f)});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return AnimationCurve({Keyframe(t0, v0)});
    return AnimationCurve({Keyframe(t0, v0), Keyframe(t1, v1)});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
    if (t0 == t1) return AnimationCurve({Keyframe(t0, v)});
    return AnimationCurve({Keyframe(t0, v), Keyframe(t1, v)});
}

int AnimationCurve::AddKey(const Keyframe& key) {
    auto it = std::lower_bound(_keys.begin(), _keys.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    // lower_bound finds the first key not earlier than the new one, so only this key can share its
    // time, and it is also the insertion point.
    if (it != _keys.end() && it->time == key.time) return -1;
    it = _keys.insert(it, key);
    return static_cast<int>(it - _keys.begin());
}

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= Length())
        throw std::out_of_range("AnimationCurve::RemoveKey: no key at index " + std::to_string(index));
    _keys.erase(_keys.begin() + index);
}

void AnimationCurve::MoveKey(int index, const Keyframe& key) {
    RemoveKey(index);
    AddKey(key);
}

float AnimationCurve::Evaluate(float time) const {
    if (_keys.empty()) return 0.0f;
    if (time <= _keys.front().time) return _keys.front().value;
    if (time >= _keys.back().time) return _keys.back().value;
    // First key strictly after `time`; the segment is [k0, k1].
    auto it = std::upper_bound(_keys.begin(), _keys.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& k1 = *it;
    const Keyframe& k0 = *(it - 1);
    const float dt = k1.time - k0.time;
    if (dt <= 0.0f) return k1.value;
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;
    const float s = (time - k0.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // Tangents are slopes over time while s runs from 0 to 1, hence the factor dt. With flat
    // tangents from 0 to 10, s = 0.25 gives h01 = 0.15625 and a result of 1.5625.
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

}  // namespace Engine
