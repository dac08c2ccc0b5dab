/*
 * Provides a grid vector whose integer operators work component by component through the
 * Detail::Wrap helpers, so that overflow has a defined result. Multiplying by a float or double
 * leaves the grid and gives a glm::vec2. The std::hash specialisation and operator== together let
 * the vector serve as a key in unordered containers.
 */
#pragma once
// An integer 2D grid vector. Arithmetic wraps in 32 bits. Equality is componentwise;
// GetHashCode is the fixed x + 17·y, while std::hash mixes the components well for unordered
// containers (game logic must never depend on their iteration order).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include <glm/vec2.hpp>

#include "foundation/korvel/WrappingInt.h"

namespace Korvel::Math2 {

struct IntVector2 {
    int32_t x = 0;
    int32_t y = 0;

    constexpr IntVector2() = default;
    constexpr IntVector2(int32_t x_, int32_t y_) : x(x_), y(y_) {}

    // Declared without a value because the type is incomplete here; the inline definitions below
    // the struct supply them and can be used in constant expressions.
    static const IntVector2 Zero;
    static const IntVector2 One;
    static const IntVector2 Up;
    static const IntVector2 Down;
    static const IntVector2 Left;
    static const IntVector2 Right;

    IntVector2 Copy() const { return *this; }
    // Each component is converted to float before squaring.
    float Magnitude() const;
    float Distance(const IntVector2& other) const;
    constexpr IntVector2 Offset(int32_t dx, int32_t dy) const {
        return {Detail::WrapAdd(x, dx), Detail::WrapAdd(y, dy)};
    }
    // "[x, y]".
    std::string ToString() const;
    // {3, 2} gives 3 + 34 = 37, and so does {20, 1}: different vectors may share a code.
    constexpr int32_t GetHashCode() const { return Detail::WrapAdd(x, Detail::WrapMul(17, y)); }

    friend constexpr IntVector2 operator+(const IntVector2& a, const IntVector2& b) {
        return {Detail::WrapAdd(a.x, b.x), Detail::WrapAdd(a.y, b.y)};
    }
    // Wrapping leaves -2147483648 as it is, since its positive counterpart does not fit in 32
    // bits.
    friend constexpr IntVector2 operator-(const IntVector2& a) { return {Detail::WrapNeg(a.x), Detail::WrapNeg(a.y)}; }
    friend constexpr IntVector2 operator-(const IntVector2& a, const IntVector2& b) {
        return {Detail::WrapSub(a.x, b.x), Detail::WrapSub(a.y, b.y)};
    }
    // Componentwise, not a dot product.
    friend constexpr IntVector2 operator*(const IntVector2& a, const IntVector2& b) {
        return {Detail::WrapMul(a.x, b.x), Detail::WrapMul(a.y, b.y)};
    }
    friend constexpr IntVector2 operator*(const IntVector2& a, int32_t n) {
        return {Detail::WrapMul(a.x, n), Detail::WrapMul(a.y, n)};
    }
    // The components become floats first, which hold integers exactly up to 16777216; larger ones
    // may be rounded.
    friend constexpr glm::vec2 operator*(const IntVector2& a, float n) {
        return {static_cast<float>(a.x) * n, static_cast<float>(a.y) * n};
    }
    // Without this overload a double factor would be ambiguous between the int32_t and float
    // versions. It is narrowed to float before the multiplication.
    friend constexpr glm::vec2 operator*(const IntVector2& a, double n) { return a * static_cast<float>(n); }
    friend constexpr bool operator==(const IntVector2& a, const IntVector2& b) { return a.x == b.x && a.y == b.y; }
    friend constexpr bool operator!=(const IntVector2& a, const IntVector2& b) { return !(a == b); }

private:
    constexpr int32_t sqrMagnitude() const { return Detail::WrapAdd(Detail::WrapMul(x, x), Detail::WrapMul(y, y)); }
};

inline constexpr IntVector2 IntVector2::Zero{0, 0};
inline constexpr IntVector2 IntVector2::One{1, 1};
inline constexpr IntVector2 IntVector2::Up{0, 1};
inline constexpr IntVector2 IntVector2::Down{0, -1};
inline constexpr IntVector2 IntVector2::Left{-1, 0};
inline constexpr IntVector2 IntVector2::Right{1, 0};

}  // namespace Korvel::Math2

// Must stay in step with operator==: equal vectors have to hash alike, which holds because both
// use exactly x and y.
template <>
struct std::hash<Korvel::Math2::IntVector2> {
    size_t operator()(const Korvel::Math2::IntVector2& v) const noexcept {
        // x fills the upper half and y the lower, so distinct vectors pack to distinct values. The
        // cast keeps a negative y out of the upper half: {1, -1} packs to 0x00000001FFFFFFFF.
        const uint64_t packed = (uint64_t{static_cast<uint32_t>(v.x)} << 32) | static_cast<uint32_t>(v.y);
        return static_cast<size_t>(Korvel::Math2::Detail::Mix64(packed));
    }
};
