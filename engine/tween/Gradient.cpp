/*
 * Samples colour and alpha separately from two key lists and joins them into one RGBA value.
 * SetKeys sorts both lists by time, and Sample depends on that order for its end checks and its
 * search.
 */
#include "engine/tween/Gradient.h"

#include <algorithm>

namespace Engine {
namespace {

// Finds the first key at or after t and blends from the key before it. With alpha 0 at time 0 and
// alpha 1 at 0.5, t = 0.25 gives s = 0.5 and so alpha 0.5.
template <class Key, class Value, class Get>
Value Sample(const std::vector<Key>& keys, float t, GradientMode mode, Value fallback, Get get) {
    if (keys.empty()) return fallback;
    if (t <= keys.front().time) return get(keys.front());
    if (t >= keys.back().time) return get(keys.back());
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t > keys[i].time) continue;
        const Key& a = keys[i - 1];
        const Key& b = keys[i];
        // Fixed mode shows each key's value from the previous key's time up to its own.
        if (mode == GradientMode::Fixed) return get(b);
        const float span = b.time - a.time;
        const float s = span > 0.0f ? (t - a.time) / span : 1.0f;
        return get(a) + (get(b) - get(a)) * s;
    }
    return get(keys.back());
}

}  // namespace

Gradient::Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys, GradientMode mode)
    : _mode(mode) {
    SetKeys(std::move(colorKeys), std::move(alphaKeys));
}

Gradient Gradient::Between(const glm::vec4& from, const glm::vec4& to) {
    return Gradient({{glm::vec3(from), 0.0f}, {glm::vec3(to), 1.0f}}, {{from.a, 0.0f}, {to.a, 1.0f}});
}

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
    _colorKeys = std::move(colorKeys);
    _alphaKeys = std::move(alphaKeys);
    // Stable, so keys with equal times stay in the order given. Two such keys make a hard step:
    // the blend runs up to the first and continues from the second.
    std::stable_sort(_colorKeys.begin(), _colorKeys.end(), [](auto& a, auto& b) { return a.time < b.time; });
    std::stable_sort(_alphaKeys.begin(), _alphaKeys.end(), [](auto& a, auto& b) { return a.time < b.time; });
}

glm::vec4 Gradient::Evaluate(float time) const {
    const float t = std::clamp(time, 0.0f, 1.0f);
    const glm::vec3 rgb = Sample(_colorKeys, t, _mode, glm::vec3(1.0f), [](const GradientColorKey& k) { return k.color; });
    const float a = Sample(_alphaKeys, t, _mode, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; });
    return glm::vec4(rgb, a);
}

}  // namespace Engine
