#pragma once
// A curve of keys (time, value, in and out tangents) evaluated with cubic Hermite segments.
// Outside its keys it holds the first or last value.
#include <cstddef>
#include <initializer_list>
#include <vector>

namespace Engine {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    // Slopes (value per second) arriving at and leaving the key. An infinite tangent makes the
    // segment a step: it holds the left key's value until the right key.
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    Keyframe() = default;
    // Flat tangents.
    Keyframe(float t, float v) : time(t), value(v) {}
    Keyframe(float t, float v, float in, float out) : time(t), value(v), inTangent(in), outTangent(out) {}
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys);
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // An S-curve from (t0, v0) to (t1, v1) with flat tangents at both ends (3s² - 2s³).
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    // The value `v` from t0 to t1.
    static AnimationCurve Constant(float t0, float t1, float v);

    // Inserts a key in time order; returns its index, or -1 when a key already has that time.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
    void RemoveKey(int index);
    void MoveKey(int index, const Keyframe& key);
    const std::vector<Keyframe>& Keys() const { return _keys; }
    int Length() const { return static_cast<int>(_keys.size()); }
    const Keyframe& operator[](int index) const { return _keys.at(static_cast<size_t>(index)); }

    // 0 for a curve without keys.
    float Evaluate(float time) const;
    float FirstKeyTime() const { return _keys.empty() ? 0.0f : _keys.front().time; }
    // The curve's duration as the game uses it: the time of its last key (0 without keys).
    float LastKeyTime() const { return _keys.empty() ? 0.0f : _keys.back().time; }

private:
    void Sort();
    std::vector<Keyframe> _keys;
};

}  // namespace Engine
