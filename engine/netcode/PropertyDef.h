#pragma once
// The declaration of one replicated property: name, kind, encoding settings and
// replication filter. States, events and command parts are tables of these, and
// everything about a property on the wire (encode, decode, size, clamp, change test)
// is derived from its declaration by PropertyCodec.
#include <cstdint>
#include <string>
#include <vector>

namespace Engine::Net {

enum class PropertyKind : uint8_t {
    Integer,
    Float,
    Vector,
    Rotation,   // Euler angles in degrees
    Transform,  // position vector and Euler rotation
    Boolean,
    String,
    Entity,     // reference to a network entity, or none
    Token,      // a protocol token of any registered class, or none
    Trigger,    // counts occurrences; receivers run the callback once per occurrence
};

const char* PropertyKindName(PropertyKind kind);

// Replication filter bits: bit 31 selects the controlling connection, bit 30 every
// other connection.
namespace ReplicationFilter {
inline constexpr uint32_t Controller = 1u << 31;
inline constexpr uint32_t Others = 1u << 30;
inline constexpr uint32_t Everyone = Controller | Others;
inline constexpr uint32_t EveryoneExceptController = Others;
}  // namespace ReplicationFilter

// Integer: the setter clamps to min..max when a range is given. On the wire a ranged
// integer takes just the bits its range needs (value − min); an unranged one takes 32
// bits. `bits` and `shift` are kept as declared (they enter the schema hash) but do
// not change what is written, so every value the setter admits arrives exactly.
//
// `wrap`: a ranged integer that counts without bound (an id from an ever-growing
// counter) is stored modulo the range's size instead of being clamped to its ends.
struct IntEncoding {
    int bits = 32;
    int shift = 0;
    bool hasRange = false;
    int32_t min = 0;
    int32_t max = 0;
    bool wrap = false;
};

// Float: bits 0 = not sent (reads as 0); bits 32 = raw IEEE float; otherwise the
// sender writes n = (v + shift) × pack, truncated toward zero, as a `bits`-wide
// field and the receiver reads n × read − shift.
struct FloatEncoding {
    int bits = 32;
    float shift = 0.0f;
    float pack = 100.0f;
    float read = 0.01f;
    bool hasRange = false;
    float min = 0.0f;
    float max = 0.0f;

    static FloatEncoding Raw() { return {}; }
    static FloatEncoding NotSent() { return FloatEncoding{0, 0.0f, 100.0f, 0.01f, false, 0.0f, 0.0f}; }
    // A reduced-width float in steps of 1/pack, clamped to min..max.
    static FloatEncoding Packed(int bits, float shift, float min, float max, float pack = 100.0f,
                                float read = 0.01f) {
        return FloatEncoding{bits, shift, pack, read, true, min, max};
    }
    static FloatEncoding Unclamped(int bits, float shift, float pack = 100.0f, float read = 0.01f) {
        return FloatEncoding{bits, shift, pack, read, false, 0.0f, 0.0f};
    }
};

// Remote copies of an interpolated property move toward each new value over the
// time between two updates and jump when the difference exceeds `snapMagnitude`.
struct Interpolation {
    bool enabled = false;
    float snapMagnitude = 0.0f;
};

struct PropertyDef {
    std::string name;
    PropertyKind kind = PropertyKind::Integer;
    uint32_t filter = ReplicationFilter::Everyone;
    int priority = 1;
    IntEncoding integer;
    // Float: axes[0]. Vector, rotation (Euler x, y, z): axes[0..2]. Transform: the
    // position in axes[0..2], the rotation in euler[0..2].
    FloatEncoding axes[3];
    FloatEncoding euler[3];
    Interpolation interpolation;

    static PropertyDef Integer(std::string name, int bits = 32, int shift = 0);
    static PropertyDef Integer(std::string name, int bits, int shift, int32_t min, int32_t max);
    static PropertyDef Float(std::string name, FloatEncoding encoding);
    static PropertyDef Vector(std::string name, FloatEncoding x, FloatEncoding y, FloatEncoding z);
    static PropertyDef Rotation(std::string name, FloatEncoding x, FloatEncoding y, FloatEncoding z);
    static PropertyDef Transform(std::string name, FloatEncoding px, FloatEncoding py, FloatEncoding pz,
                                 FloatEncoding ex, FloatEncoding ey, FloatEncoding ez);
    static PropertyDef Boolean(std::string name);
    static PropertyDef String(std::string name);
    static PropertyDef Entity(std::string name);
    static PropertyDef Token(std::string name);
    static PropertyDef Trigger(std::string name);

    PropertyDef& WithFilter(uint32_t replicationFilter) {
        filter = replicationFilter;
        return *this;
    }
    // Ranged integers only: wrap into the range instead of clamping.
    PropertyDef& Wrapping() {
        integer.wrap = true;
        return *this;
    }
    PropertyDef& WithInterpolation(float snap) {
        interpolation = Interpolation{true, snap};
        return *this;
    }
};

using PropertyList = std::vector<PropertyDef>;

}  // namespace Engine::Net
