/*
 * Gives generic tween code one set of static operations per value type, so it can blend, offset
 * and scale values without knowing what they are. The primary template relies on the type's own
 * operators, and the specializations replace them where rounding or composition is needed. Sub
 * undoes Add in each case.
 */
#pragma once
// How each tweenable value type interpolates. Integers round to the nearest value; rotations
// (quaternions) take the shortest arc.
#include <cmath>
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine {

template <class T>
struct TweenValue {
    // t is not clamped, so an overshooting ease passes the end: from 0 to 10 at 1.1 gives 11.
    static T Lerp(const T& a, const T& b, float t) { return a + (b - a) * t; }
    static T Add(const T& a, const T& b) { return a + b; }
    static T Sub(const T& a, const T& b) { return a - b; }
    static T Scale(const T& a, float s) { return a * s; }
};

template <>
struct TweenValue<double> {
    static double Lerp(double a, double b, float t) { return a + (b - a) * static_cast<double>(t); }
    static double Add(double a, double b) { return a + b; }
    static double Sub(double a, double b) { return a - b; }
    static double Scale(double a, float s) { return a * static_cast<double>(s); }
};

template <>
struct TweenValue<int> {
    static int Lerp(int a, int b, float t) {
        // The difference is taken in double, so distant ends cannot overflow int. Halves round
        // away from zero: 0 to 3 at 0.5 is 1.5 and gives 2.
        return static_cast<int>(std::lround(static_cast<double>(a) + (static_cast<double>(b) - a) * t));
    }
    static int Add(int a, int b) { return a + b; }
    static int Sub(int a, int b) { return a - b; }
    static int Scale(int a, float s) { return static_cast<int>(std::lround(static_cast<double>(a) * s)); }
};

template <>
struct TweenValue<int64_t> {
    static int64_t Lerp(int64_t a, int64_t b, float t) {
        return static_cast<int64_t>(std::llround(static_cast<double>(a) + (static_cast<double>(b) - a) * t));
    }
    static int64_t Add(int64_t a, int64_t b) { return a + b; }
    static int64_t Sub(int64_t a, int64_t b) { return a - b; }
    static int64_t Scale(int64_t a, float s) { return static_cast<int64_t>(std::llround(static_cast<double>(a) * s)); }
};

// Rotations: "relative" composes (end = start * by) and loops never accumulate.
template <>
struct TweenValue<glm::quat> {
    static glm::quat Lerp(const glm::quat& a, const glm::quat& b, float t) { return glm::normalize(glm::slerp(a, b, t)); }
    static glm::quat Add(const glm::quat& a, const glm::quat& b) { return glm::normalize(a * b); }
    // Quaternion products depend on order: the inverse goes on the left so that b * Sub(a, b) is a
    // again.
    static glm::quat Sub(const glm::quat& a, const glm::quat& b) { return glm::normalize(glm::inverse(b) * a); }
    // Goes part of the way from the identity: a 90 degree turn scaled by 0.5 is 45 degrees.
    static glm::quat Scale(const glm::quat& a, float s) { return glm::normalize(glm::slerp(glm::quat(1, 0, 0, 0), a, s)); }
};

}  // namespace Engine
