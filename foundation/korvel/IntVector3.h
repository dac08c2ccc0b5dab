/*
 * Provides a 3D grid vector whose integer operators work component by component through the
 * Detail::Wrap helpers and return new vectors. A float or double factor gives a glm::vec3 instead,
 * so the type of the factor decides whether the result stays on the grid. The std::hash
 * specialisation after the namespace and operator== together make the vector usable as a key in
 * unordered containers.
 */
#pragma once
// An integer 3D grid vector. Arithmetic wraps in 32 bits. Equality is componentwise;
// GetHashCode is the fixed x + 17·(y + z), while std::hash mixes the components well for
// unordered containers (game logic must never depend on their iteration order).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include <glm/vec3.hpp>

#include "foundation/korvel/WrappingInt.h"

namespace Korvel::Math2 {

struct IntVector3 {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;

    constexpr IntVector3() = default;
    constexpr IntVector3(int32_t x_, int32_t y_, int32_t z_) : x(x_), y(y_), z(z_) {}

    // These can only be declared while the struct is incomplete; the values are given after it,
    // inline so that several source files may include the header.
    static const IntVector3 Zero;
    static const IntVector3 One;
    static const IntVector3 Up;
    static const IntVector3 Down;
    static const IntVector3 Left;
    static const IntVector3 Right;
    static const IntVector3 Forward;
    static const IntVector3 Back;

    IntVector3 Copy() const { return *this; }
    // The integer sum of squares, converted to float, then its square root.
    float Magnitude() const;
    float Distance(const IntVector3& other) const;
    constexpr IntVector3 Offset(int32_t dx, int32_t dy, int32_t dz) const {
        return {Detail::WrapAdd(x, dx), Detail::WrapAdd(y, dy), Detail::WrapAdd(z, dz)};
    }
    // "[x, y, z]".
    std::string ToString() const;
    // {1, 2, 3} gives 1 + 17 * 5 = 86. Since y and z are added first, swapping them gives the same
    // code: {1, 3, 2} is also 86.
    constexpr int32_t GetHashCode() const {
        return Detail::WrapAdd(x, Detail::WrapMul(17, Detail::WrapAdd(y, z)));
    }

    friend constexpr IntVector3 operator+(const IntVector3& a, const IntVector3& b) {
        return {Detail::WrapAdd(a.x, b.x), Detail::WrapAdd(a.y, b.y), Detail::WrapAdd(a.z, b.z)};
    }
    // A component of -2147483648 wraps back to itself, so a negated vector is not certain to have
    // the opposite sign.
    friend constexpr IntVector3 operator-(const IntVector3& a) {
        return {Detail::WrapNeg(a.x), Detail::WrapNeg(a.y), Detail::WrapNeg(a.z)};
    }
    friend constexpr IntVector3 operator-(const IntVector3& a, const IntVector3& b) {
        return {Detail::WrapSub(a.x, b.x), Detail::WrapSub(a.y, b.y), Detail::WrapSub(a.z, b.z)};
    }
    // Componentwise, not a dot or cross product.
    friend constexpr IntVector3 operator*(const IntVector3& a, const IntVector3& b) {
        return {Detail::WrapMul(a.x, b.x), Detail::WrapMul(a.y, b.y), Detail::WrapMul(a.z, b.z)};
    }
    // {3, 0, 1} * 2 stays an integer vector, {6, 0, 2}, while the same product with 2.0f is a
    // glm::vec3.
    friend constexpr IntVector3 operator*(const IntVector3& a, int32_t n) {
        return {Detail::WrapMul(a.x, n), Detail::WrapMul(a.y, n), Detail::WrapMul(a.z, n)};
    }
    friend constexpr glm::vec3 operator*(const IntVector3& a, float n) {
        return {static_cast<float>(a.x) * n, static_cast<float>(a.y) * n, static_cast<float>(a.z) * n};
    }
    // Needed so that a literal such as 0.5 compiles: a double converts equally well to int32_t and
    // float, and the call would otherwise be ambiguous.
    friend constexpr glm::vec3 operator*(const IntVector3& a, double n) { return a * static_cast<float>(n); }
    friend constexpr bool operator==(const IntVector3& a, const IntVector3& b) {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    }
    friend constexpr bool operator!=(const IntVector3& a, const IntVector3& b) { return !(a == b); }

private:
    constexpr int32_t sqrMagnitude() const {
        return Detail::WrapAdd(Detail::WrapAdd(Detail::WrapMul(x, x), Detail::WrapMul(y, y)), Detail::WrapMul(z, z));
    }
};

// The axes are x to the right, y up and z forward; each direction is the negation of its opposite,
// so Up + Down is Zero.
inline constexpr IntVector3 IntVector3::Zero{0, 0, 0};
inline constexpr IntVector3 IntVector3::One{1, 1, 1};
inline constexpr IntVector3 IntVector3::Up{0, 1, 0};
inline constexpr IntVector3 IntVector3::Down{0, -1, 0};
inline constexpr IntVector3 IntVector3::Left{-1, 0, 0};
inline constexpr IntVector3 IntVector3::Right{1, 0, 0};
inline constexpr IntVector3 IntVector3::Forward{0, 0, 1};
inline constexpr IntVector3 IntVector3::Back{0, 0, -1};

}  // namespace Korvel::Math2

// Hashes the same three components that operator== compares; a component added to one must be
// added to the other, or equal vectors could land in different buckets.
template <>
struct std::hash<Korvel::Math2::IntVector3> {
    size_t operator()(const Korvel::Math2::IntVector3& v) const noexcept {
        using Korvel::Math2::Detail::Mix64;
        // x takes the upper 32 bits and y the lower; the unsigned cast stops a negative y from
        // filling the upper half with ones.
        const uint64_t xy = (uint64_t{static_cast<uint32_t>(v.x)} << 32) | static_cast<uint32_t>(v.y);
        // Three components make 96 bits, too many for one word, so z enters in a second round.
        // Mixing xy first matters: XORed into the raw word, z would overlap y, and {0, 1, 0} and
        // {0, 0, 1} would both become 1.
        return static_cast<size_t>(Mix64(Mix64(xy) ^ static_cast<uint32_t>(v.z)));
    }
};
