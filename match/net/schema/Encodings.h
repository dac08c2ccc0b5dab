#pragma once
// The encoding notation of the schema tables, as short constructors of engine
// property declarations: integer (bits, shift, range), float (bits, shift, pack,
// read, range), vectors per axis, rotations as Euler angles. A declaration made here
// carries no name; the table that lists it names it.
#include <cmath>
#include <cstdint>
#include <string>

#include <glm/vec3.hpp>

#include "engine/netcode/PropertyDef.h"

namespace Ruvo::Match::Net::Encodings {

using Engine::Net::FloatEncoding;
using Engine::Net::PropertyDef;

// integer: bits N, shift S, range a..b (the setter clamps to a..b).
inline PropertyDef Int(int bits, int shift, int32_t min, int32_t max) {
    return PropertyDef::Integer({}, bits, shift, min, max);
}
// integer: bits 32, no clamp.
inline PropertyDef PlainInt(int bits = 32, int shift = 0) { return PropertyDef::Integer({}, bits, shift); }

// float settings: bits N, shift S, pack P, read R, range a..b.
inline FloatEncoding Packed(int bits, float shift, float min, float max, float pack = 100.0f, float read = 0.01f) {
    return FloatEncoding::Packed(bits, shift, min, max, pack, read);
}
inline FloatEncoding Unclamped(int bits, float shift, float pack, float read) {
    return FloatEncoding::Unclamped(bits, shift, pack, read);
}
inline FloatEncoding Raw() { return FloatEncoding::Raw(); }
inline FloatEncoding NotSent() { return FloatEncoding::NotSent(); }

// The ground-plane axes used throughout: x and z in -350..350.
inline FloatEncoding Ground(int bits, float pack, float read) { return Packed(bits, 350.0f, -350.0f, 350.0f, pack, read); }
// Steps of 0.01 over -350..350 (17 bits).
inline FloatEncoding Ground01() { return Ground(17, 100.0f, 0.01f); }

inline PropertyDef Float(FloatEncoding encoding) { return PropertyDef::Float({}, encoding); }
inline PropertyDef Vector(FloatEncoding x, FloatEncoding y, FloatEncoding z) { return PropertyDef::Vector({}, x, y, z); }
// A ground-plane vector: the same settings on x and z, y given (not sent by default).
inline PropertyDef GroundVector(FloatEncoding xz, FloatEncoding y = NotSent()) { return Vector(xz, y, xz); }
inline PropertyDef Rotation(FloatEncoding x, FloatEncoding y, FloatEncoding z) {
    return PropertyDef::Rotation({}, x, y, z);
}
inline PropertyDef Transform(FloatEncoding px, FloatEncoding py, FloatEncoding pz, FloatEncoding ex, FloatEncoding ey,
                             FloatEncoding ez) {
    return PropertyDef::Transform({}, px, py, pz, ex, ey, ez);
}
inline PropertyDef Bool() { return PropertyDef::Boolean({}); }
inline PropertyDef String() { return PropertyDef::String({}); }
inline PropertyDef Entity() { return PropertyDef::Entity({}); }
inline PropertyDef Token() { return PropertyDef::Token({}); }
inline PropertyDef Trigger() { return PropertyDef::Trigger({}); }

// Each angle brought into 0 (inclusive) to 360 (exclusive) degrees.
inline glm::vec3 NormalisedEuler(glm::vec3 euler) {
    for (int a = 0; a < 3; ++a) {
        float d = std::fmod(euler[a], 360.0f);
        if (d < 0.0f) d += 360.0f;
        euler[a] = d >= 360.0f || !(d > 0.0f) ? 0.0f : d;  // also -0, NaN and a rounding to 360
    }
    return euler;
}

inline PropertyDef Named(const char* name, PropertyDef def) {
    def.name = name;
    return def;
}

}  // namespace Ruvo::Match::Net::Encodings
