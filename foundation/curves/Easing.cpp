/*
 * Computes easing curves as plain functions of t, without stored state. The out-forms mostly work
 * on v = t - 1, which runs from -1 to 0, and the combined forms squeeze an in-half into 0 to 0.5
 * and an out-half into 0.5 to 1. None of them clamps t, and the elastic and back families leave
 * the range 0 to 1 on the way.
 */
#include "foundation/curves/Easing.h"

#include <cmath>

namespace Korvel::TWeener {
namespace {

// Double-precision helpers rounded back to single precision.
float Pow2(float exponent) { return static_cast<float>(std::pow(2.0, static_cast<double>(exponent))); }
float Sin(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }
float Cos(float x) { return static_cast<float>(std::cos(static_cast<double>(x))); }
float Asin(float x) { return static_cast<float>(std::asin(static_cast<double>(x))); }

constexpr float kBackOvershoot = 1.70158f;

}  // namespace

float Easing::linear(float t) { return t; }

float Easing::quadIn(float t) { return t * t; }
float Easing::quadOut(float t) { return t * (2.0f - t); }
float Easing::quadInOut(float t) {
    const float u = 2.0f * t;
    if (u < 1.0f) return 0.5f * u * u;
    const float v = u - 1.0f;
    // At t = 0.5, v is 0 and the result is 0.5, where the first half ends; at t = 1, v is 1 and
    // the result is 1.
    return -0.5f * (v * (v - 2.0f) - 1.0f);
}

float Easing::cubicIn(float t) { return t * t * t; }
float Easing::cubicOut(float t) {
    const float v = t - 1.0f;
    return v * v * v + 1.0f;
}
float Easing::cubicInOut(float t) {
    const float u = 2.0f * t;
    if (u < 1.0f) return 0.5f * u * u * u;
    const float v = u - 2.0f;
    return 0.5f * (v * v * v + 1.0f) + 0.5f;
}

float Easing::quartIn(float t) { return t * t * t * t; }
float Easing::quartOut(float t) {
    const float v = t - 1.0f;
    // An even power loses the sign of v, so this is 1 - v^4, where the odd powers can use v^3 + 1.
    return -(v * v * v * v - 1.0f);
}
float Easing::quartInOut(float t) {
    const float u = 2.0f * t;
    if (u < 1.0f) return 0.5f * u * u * u * u;
    const float v = u - 2.0f;
    return 0.5f - 0.5f * (v * v * v * v - 1.0f);
}

float Easing::quintIn(float t) { return t * t * t * t * t; }
float Easing::quintOut(float t) {
    const float v = t - 1.0f;
    return v * v * v * v * v + 1.0f;
}
float Easing::quintInOut(float t) {
    const float u = 2.0f * t;
    if (u < 1.0f) return 0.5f * u * u * u * u * u;
    const float v = u - 2.0f;
    return 0.5f * (v * v * v * v * v + 1.0f) + 0.5f;
}

float Easing::sineIn(float t) { return 1.0f - Cos(t * HALF_PI); }
float Easing::sineOut(float t) { return Sin(t * HALF_PI); }
float Easing::sineInOut(float t) {
    const float u = 2.0f * t;
    if (u < 1.0f) return 0.5f * sineIn(u);
    return 0.5f * sineOut(u - 1.0f) + 0.5f;
}

float Easing::expoIn(float t) {
    // The offset below would make the start slightly negative, as 2^-10 - 0.001 is about -0.00002,
    // so 0 is returned exactly. At t = 1 the result is 0.999.
    if (t == 0.0f) return 0.0f;
    return Pow2(10.0f * (t - 1.0f)) - 0.001f;
}
float Easing::expoOut(float t) {
    // The power never quite reaches 0, so the end is set to exactly 1; the factor 1.001 brings the
    // values before it close to 1.
    if (t >= 0.999f) return 1.0f;
    return 1.001f * (1.0f - Pow2(-10.0f * t));
}
float Easing::expoInOut(float t) {
    const float u = 2.0f * t;
    if (u < 1.0f) return 0.5f * expoIn(u);
    return 0.5f * expoOut(u - 1.0f) + 0.5f;
}

// Needs t between -1 and 1; beyond that the root's argument is negative and the result is NaN.
float Easing::circIn(float t) { return 1.0f - std::sqrt(1.0f - t * t); }
float Easing::circOut(float t) {
    const float v = t - 1.0f;
    return std::sqrt(1.0f - v * v);
}
float Easing::circInOut(float t) {
    const float u = 2.0f * t;
    if (u < 1.0f) return 0.5f * circIn(u);
    return 0.5f * circOut(u - 1.0f) + 0.5f;
}

namespace {
// The elastic eases' amplitude (at least 1) and the phase shift that goes with it.
void ElasticShape(float& a, float p, float& s) {
    // A sine with an amplitude under 1 could not reach the end value, so it is raised to 1 and the
    // shift is a quarter period.
    if (a < 1.0f) {
        a = 1.0f;
        s = p / 4.0f;
    } else {
        // The shift is chosen so that a * sin(s * 2π / p) = 1, which makes the wave meet the end
        // value. For a = 2 it is p / 12.
        s = p / Easing::TWO_PI * Asin(1.0f / a);
    }
}
}  // namespace

float Easing::elasticIn(float t, float a, float p) {
    if (t == 0.0f) return 0.0f;
    if (t == 1.0f) return 1.0f;
    float s;
    ElasticShape(a, p, s);
    return -a * Pow2(10.0f * (t - 1.0f)) * Sin((t - 1.0f - s) * TWO_PI / p);
}
// Amplitude 0 is raised to 1 by ElasticShape, which gives a shift of 0.3 / 4 = 0.075.
float Easing::elasticIn(float t) { return elasticIn(t, 0.0f, 0.3f); }

float Easing::elasticOut(float t, float a, float p) {
    if (t == 0.0f) return 0.0f;
    if (t == 1.0f) return 1.0f;
    float s;
    ElasticShape(a, p, s);
    return a * Pow2(-10.0f * t) * Sin((t - s) * TWO_PI / p) + 1.0f;
}
float Easing::elasticOut(float t) { return elasticOut(t, 0.0f, 0.3f); }

// Negative while t < s / (s + 1), about 0.63 for the default overshoot; this is the pull back
// before the move.
float Easing::backIn(float t, float s) { return t * t * ((s + 1.0f) * t - s); }
float Easing::backIn(float t) { return backIn(t, kBackOvershoot); }
float Easing::backOut(float t, float s) {
    const float v = t - 1.0f;
    return v * v * ((s + 1.0f) * v + s) + 1.0f;
}
float Easing::backOut(float t) { return backOut(t, kBackOvershoot); }
float Easing::backInOut(float t) {
    const float u = 2.0f * t;
    if (u < 1.0f) return 0.5f * (u * u * (2.70158f * u - 1.70158f));
    const float v = u - 2.0f;
    return 0.5f * (v * v * (2.70158f * v + 1.70158f) + 1.0f) + 0.5f;
}

// Four parabolas with the same steepness, 7.5625 = 2.75 * 2.75, so each reaches 1 where it meets
// the next. The second is centred on 1.5 / 2.75 and dips to 0.75; its edges lie 0.5 / 2.75 away,
// which adds 0.25. The later dips reach 0.9375 and 0.984375.
float Easing::bounceOut(float t) {
    if (t < 1.0f / 2.75f) return 7.5625f * t * t;
    if (t < 2.0f / 2.75f) {
        const float v = t - 1.5f / 2.75f;
        return 7.5625f * v * v + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        const float v = t - 2.25f / 2.75f;
        return 7.5625f * v * v + 0.9375f;
    }
    const float v = t - 2.625f / 2.75f;
    return 7.5625f * v * v + 0.984375f;
}
// Runs the out-curve backwards and upside down, so the small bounces come first.
float Easing::bounceIn(float t) { return 1.0f - bounceOut(1.0f - t); }

}  // namespace Korvel::TWeener
