/*
 * Offers float 2D arithmetic as a small value type: the operators return new vectors and leave
 * their operands alone, and Magnitude takes the root of the private sqrMagnitude.
 */
#pragma once
// A plain float 2D vector.
#include <string>

namespace Korvel::Math2 {

struct FVector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr FVector2() = default;
    constexpr FVector2(float x_, float y_) : x(x_), y(y_) {}

    // Only declared here, since the type is incomplete inside its own body; the definitions follow
    // the struct.
    static const FVector2 Zero;
    static const FVector2 One;

    FVector2 Copy() const { return *this; }
    float Magnitude() const;
    float Distance(const FVector2& other) const;
    FVector2 Offset(float dx, float dy) const { return {x + dx, y + dy}; }
    // "[x, y]".
    std::string ToString() const;

    friend constexpr FVector2 operator+(const FVector2& a, const FVector2& b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr FVector2 operator-(const FVector2& a, const FVector2& b) { return {a.x - b.x, a.y - b.y}; }
    // Componentwise.
    friend constexpr FVector2 operator*(const FVector2& a, const FVector2& b) { return {a.x * b.x, a.y * b.y}; }
    friend constexpr FVector2 operator*(const FVector2& a, int n) {
        return {a.x * static_cast<float>(n), a.y * static_cast<float>(n)};
    }
    // Exact comparison without tolerance: results that differ by rounding are unequal, and a
    // vector with a NaN component is unequal even to itself.
    friend constexpr bool operator==(const FVector2& a, const FVector2& b) { return a.x == b.x && a.y == b.y; }
    friend constexpr bool operator!=(const FVector2& a, const FVector2& b) { return !(a == b); }

private:
    float sqrMagnitude() const { return x * x + y * y; }
};

inline constexpr FVector2 FVector2::Zero{0.0f, 0.0f};
inline constexpr FVector2 FVector2::One{1.0f, 1.0f};

}  // namespace Korvel::Math2
