/*
 * Turns linear progress into eased progress with a closed formula chosen by the ease value, and
 * gives eases a printable name. Evaluate first settles the optional overshoot, amplitude and
 * period, then answers for both ends, and only then picks a formula, so the formulas see t
 * strictly between 0 and 1. No state is kept between calls.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Engine {
namespace {

constexpr float Pi = std::numbers::pi_v<float>;

// Four parabolas of equal steepness that meet at height 1, so the curve has no jumps. The first
// reaches 1 at t = 1/2.75. In the second, t runs 0.5/2.75 to either side of its centre, which
// gives 0.25 + 0.75 = 1 at both edges and a low point of 0.75 between them.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Elastic with amplitude a (>= 1) and period p; s is the phase that makes the curve start at 0.
float InElastic(float t, float a, float p) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    // With a = 1 the phase is a quarter of the period. An a between 0 and 1 would hand asin an
    // argument above 1 and yield NaN, so Evaluate raises the amplitude to 1 first.
    const float s = p / (2.0f * Pi) * std::asin(1.0f / a);
    t -= 1.0f;
    return -(a * std::pow(2.0f, 10.0f * t) * std::sin((t - s) * (2.0f * Pi) / p));
}

// At t = 0 the sine is -1/a, so the product is -1 and the added 1 brings it to 0. Near t = 1 a
// remainder of up to a * 2^-10 is left, which the early return cuts off.
float OutElastic(float t, float a, float p) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    const float s = p / (2.0f * Pi) * std::asin(1.0f / a);
    return a * std::pow(2.0f, -10.0f * t) * std::sin((t - s) * (2.0f * Pi) / p) + 1.0f;
}

float InOutElastic(float t, float a, float p) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    const float s = p / (2.0f * Pi) * std::asin(1.0f / a);
    t = t * 2.0f - 1.0f;
    if (t < 0.0f) return -0.5f * (a * std::pow(2.0f, 10.0f * t) * std::sin((t - s) * (2.0f * Pi) / p));
    return a * std::pow(2.0f, -10.0f * t) * std::sin((t - s) * (2.0f * Pi) / p) * 0.5f + 1.0f;
}

}  // namespace

float Easing::Evaluate(Ease ease, float t, float overshootOrAmplitude, float periodOrDefault) {
    const bool customOvershoot = !std::isnan(overshootOrAmplitude);
    const float overshoot = customOvershoot ? overshootOrAmplitude : BackOvershoot;
    const float amplitude = customOvershoot ? std::max(1.0f, overshootOrAmplitude) : 1.0f;
    // 0 marks a period to be filled in by the case below, since the elastic eases do not share one
    // default. It also keeps zero and negative periods out of the divisions.
    const float period = std::isnan(periodOrDefault) || periodOrDefault <= 0.0f ? 0.0f : periodOrDefault;
    // Every ease is pinned to exactly 0 and 1 at its ends.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1.0f - std::cos(t * Pi / 2.0f);
        case Ease::OutSine: return std::sin(t * Pi / 2.0f);
        case Ease::InOutSine: return -(std::cos(Pi * t) - 1.0f) / 2.0f;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) / 2.0f;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1.0f - std::pow(1.0f - t, 3.0f);
        case Ease::InOutCubic: return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) / 2.0f;
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: return 1.0f - std::pow(1.0f - t, 4.0f);
        case Ease::InOutQuart: return t < 0.5f ? 8.0f * t * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 4.0f) / 2.0f;
        case Ease::InQuint: return t * t * t * t * t;
        case Ease::OutQuint: return 1.0f - std::pow(1.0f - t, 5.0f);
        case Ease::InOutQuint:
            return t < 0.5f ? 16.0f * t * t * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 5.0f) / 2.0f;
        case Ease::InExpo: return std::pow(2.0f, 10.0f * t - 10.0f);
        case Ease::OutExpo: return 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
        case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc: return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case Ease::InOutCirc:
            return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                            : (std::sqrt(1.0f - std::pow(-2.0f * t + 2.0f, 2.0f)) + 1.0f) / 2.0f;
        case Ease::InBack: {
            const float s = overshoot;
            // Negative while t < s / (s + 1), about 0.63 for the default overshoot, with a lowest
            // value near -0.1.
            return t * t * ((s + 1.0f) * t - s);
        }
        case Ease::OutBack: {
            const float s = overshoot;
            const float u = t - 1.0f;
            return u * u * ((s + 1.0f) * u + s) + 1.0f;
        }
        case Ease::InOutBack: {
            // Each half is drawn at half height, which would also halve the dip; the larger factor
            // restores it to about 0.1 for the default overshoot.
            const float s = overshoot * 1.525f;
            if (t < 0.5f) return (std::pow(2.0f * t, 2.0f) * ((s + 1.0f) * 2.0f * t - s)) / 2.0f;
            return (std::pow(2.0f * t - 2.0f, 2.0f) * ((s + 1.0f) * (t * 2.0f - 2.0f) + s) + 2.0f) / 2.0f;
        }
        case Ease::InElastic: return InElastic(t, amplitude, period > 0.0f ? period : 0.3f);
        case Ease::OutElastic: return OutElastic(t, amplitude, period > 0.0f ? period : 0.3f);
        case Ease::InOutElastic: return InOutElastic(t, amplitude, period > 0.0f ? period : 0.45f);
        case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
    }
    // Reached only by a value outside the enum, which then eases linearly.
    return t;
}

std::string_view Easing::Name(Ease ease) {
    // Indexed by the enum's value, so the order must match Ease. A missing entry would still
    // compile and leave an empty name at the end, and an ease added after InOutBounce would not be
    // counted by EaseCount.
    static constexpr std::string_view names[EaseCount] = {
        "Linear",     "InSine",     "OutSine",     "InOutSine",    "InQuad",    "OutQuad",     "InOutQuad",
        "InCubic",    "OutCubic",   "InOutCubic",  "InQuart",      "OutQuart",  "InOutQuart",  "InQuint",
        "OutQuint",   "InOutQuint", "InExpo",      "OutExpo",      "InOutExpo", "InCirc",      "OutCirc",
        "InOutCirc",  "InBack",     "OutBack",     "InOutBack",    "InElastic", "OutElastic",  "InOutElastic",
        "InBounce",   "OutBounce",  "InOutBounce",
    };
    const int i = static_cast<int>(ease);
    return i >= 0 && i < EaseCount ? names[i] : std::string_view("Unknown");
}

}  // namespace Engine
