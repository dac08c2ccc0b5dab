/*
 * Builds property declarations and carries out, by switching on their kind, what they say about
 * clamping, change detection and encoding. A setter's value goes through Clamp and Differs; Write
 * later turns it into bits and Read reverses that on the other side. No kind or width is written
 * along with a value, so both ends need the same declarations, and Write, Read and BitSize must be
 * changed together. Floats share one path through FloatBits, QuantiseFloat and DequantiseFloat,
 * whether they stand alone or as an axis.
 */
#include "engine/netcode/PropertyCodec.h"

#include <algorithm>
#include <cmath>

#include "engine/netcode/TokenRegistry.h"

namespace Engine::Net {

const char* PropertyKindName(PropertyKind kind) {
    switch (kind) {
        case PropertyKind::Integer: return "integer";
        case PropertyKind::Float: return "float";
        case PropertyKind::Vector: return "vector";
        case PropertyKind::Rotation: return "rotation";
        case PropertyKind::Transform: return "transform";
        case PropertyKind::Boolean: return "boolean";
        case PropertyKind::String: return "string";
        case PropertyKind::Entity: return "entity";
        case PropertyKind::Token: return "token";
        case PropertyKind::Trigger: return "trigger";
    }
    // Reached only by a value outside the enum. With no default case, compilers can warn when a
    // new kind lacks a name.
    return "?";
}

namespace {

// Fields not set here keep the declaration's defaults: sent to everyone, priority 1, no
// interpolation. The With... methods change them afterwards.
PropertyDef Make(std::string name, PropertyKind kind) {
    PropertyDef def;
    def.name = std::move(name);
    def.kind = kind;
    return def;
}

// Trigger occurrence counts travel modulo 2^16; receivers take the forward distance.
constexpr int TriggerBits = 16;

// A truncating quantiser would turn 0.29 (stored as 0.28999999) into 28 steps; this
// small allowance, a thousandth of a step, lets values that are exact multiples of
// the step arrive as themselves while anything truly below a step boundary still
// truncates toward zero.
constexpr double QuantiseAllowance = 1e-3;

}  // namespace

PropertyDef PropertyDef::Integer(std::string name, int bits, int shift) {
    PropertyDef def = Make(std::move(name), PropertyKind::Integer);
    def.integer = IntEncoding{bits, shift, false, 0, 0};
    return def;
}
PropertyDef PropertyDef::Integer(std::string name, int bits, int shift, int32_t min, int32_t max) {
    PropertyDef def = Make(std::move(name), PropertyKind::Integer);
    // The bounds may come in either order: 10, 0 becomes 0..10. std::clamp is undefined for a
    // reversed range, and the wire offset from min would go negative.
    def.integer = IntEncoding{bits, shift, true, std::min(min, max), std::max(min, max)};
    return def;
}
PropertyDef PropertyDef::Float(std::string name, FloatEncoding encoding) {
    PropertyDef def = Make(std::move(name), PropertyKind::Float);
    def.axes[0] = encoding;
    return def;
}
PropertyDef PropertyDef::Vector(std::string name, FloatEncoding x, FloatEncoding y, FloatEncoding z) {
    PropertyDef def = Make(std::move(name), PropertyKind::Vector);
    def.axes[0] = x;
    def.axes[1] = y;
    def.axes[2] = z;
    return def;
}
PropertyDef PropertyDef::Rotation(std::string name, FloatEncoding x, FloatEncoding y, FloatEncoding z) {
    PropertyDef def = Make(std::move(name), PropertyKind::Rotation);
    // A rotation uses axes, not euler, so that the codec can treat it exactly like a vector; euler
    // serves the second half of a transform.
    def.axes[0] = x;
    def.axes[1] = y;
    def.axes[2] = z;
    return def;
}
PropertyDef PropertyDef::Transform(std::string name, FloatEncoding px, FloatEncoding py, FloatEncoding pz,
                                   FloatEncoding ex, FloatEncoding ey, FloatEncoding ez) {
    PropertyDef def = Make(std::move(name), PropertyKind::Transform);
    def.axes[0] = px;
    def.axes[1] = py;
    def.axes[2] = pz;
    def.euler[0] = ex;
    def.euler[1] = ey;
    def.euler[2] = ez;
    return def;
}
PropertyDef PropertyDef::Boolean(std::string name) { return Make(std::move(name), PropertyKind::Boolean); }
PropertyDef PropertyDef::String(std::string name) { return Make(std::move(name), PropertyKind::String); }
PropertyDef PropertyDef::Entity(std::string name) { return Make(std::move(name), PropertyKind::Entity); }
PropertyDef PropertyDef::Token(std::string name) { return Make(std::move(name), PropertyKind::Token); }
PropertyDef PropertyDef::Trigger(std::string name) { return Make(std::move(name), PropertyKind::Trigger); }

namespace PropertyCodec {

// Without a range the value passes unchanged, even if wrap is set. Wrapping keeps the distance
// from min modulo the range's size: with 10..19, 23 has offset 13, which becomes 3 and gives 13.
int32_t ClampInt(const IntEncoding& encoding, int32_t value) {
    if (!encoding.hasRange) return value;
    if (!encoding.wrap) return std::clamp(value, encoding.min, encoding.max);
    // Computed in 64 bits because the full int32 range has 2^32 values, which no int32 can hold.
    const int64_t size = static_cast<int64_t>(encoding.max) - encoding.min + 1;
    int64_t offset = (static_cast<int64_t>(value) - encoding.min) % size;
    // The remainder takes the sign of the dividend: with 10..19, 7 gives -3, which becomes 7 and
    // so 17.
    if (offset < 0) offset += size;
    return static_cast<int32_t>(encoding.min + offset);
}

int IntegerBits(const IntEncoding& encoding) {
    if (!encoding.hasRange) return 32;
    // Widened before subtracting, since max - min can reach 4294967295.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(encoding.max) - encoding.min);
    return BitsFor(span);
}

// The one place that settles a float's width: zero or less means not sent, and anything above 32
// counts as 32, the raw form.
int FloatBits(const FloatEncoding& encoding) {
    if (encoding.bits <= 0) return 0;
    return std::min(encoding.bits, 32);
}

float ClampFloat(const FloatEncoding& encoding, float value) {
    if (!encoding.hasRange) return value;
    // std::clamp would hand NaN back, as both of its comparisons are false, so a ranged float
    // turns it into min.
    if (std::isnan(value)) return encoding.min;
    return std::clamp(value, encoding.min, encoding.max);
}

// Needs a width of 1 to 32; WriteFloat and RoundTrip deal with 0 and the raw 32 before calling.
// With shift 350 and pack 100, 6 becomes 356 × 100 = 35600.
uint64_t QuantiseFloat(const FloatEncoding& encoding, float value) {
    int bits = FloatBits(encoding);
    // The 64-bit one keeps the shift defined at width 32.
    double maxField = static_cast<double>((uint64_t{1} << bits) - 1u);  // bits is 1..32
    double n = (static_cast<double>(value) + encoding.shift) * encoding.pack;
    if (!std::isfinite(n) || n <= 0.0) return 0;  // not representable: the lowest field
    n = std::trunc(n + QuantiseAllowance);
    // A finite value too large for the field saturates instead of losing its high bits: with 8
    // bits, no shift and pack 100, 5 gives 500, is cut to 255 and reads back as 2.55.
    return static_cast<uint64_t>(std::min(n, maxField));
}

float DequantiseFloat(const FloatEncoding& encoding, uint64_t n) {
    // A read step that is the pack's reciprocal (pack 100, read 0.01) is applied as a
    // division by the pack: 0.01 has no exact float, and n × 0.01f drifts by n × 2e-10, so a
    // position of exactly 6 on a ±350 axis would arrive as 5.999993 instead of 6.
    const bool reciprocal = encoding.pack != 0.0f && static_cast<float>(1.0 / encoding.pack) == encoding.read;
    const double value = reciprocal ? static_cast<double>(n) / encoding.pack : static_cast<double>(n) * encoding.read;
    // The shift is taken off in double and the result narrowed once, so the larger intermediate
    // costs no float precision: 35600 gives 356 - 350 = 6.
    return static_cast<float>(value - encoding.shift);
}

void WriteFloat(BitWriter& out, const FloatEncoding& encoding, float value) {
    int bits = FloatBits(encoding);
    // Nothing is written, and ReadFloat consumes nothing for the same width; if only one side
    // skipped, every later field would be misaligned.
    if (bits == 0) return;
    if (bits == 32) {
        out.WriteFloat(value);
        return;
    }
    out.WriteBits(QuantiseFloat(encoding, value), bits);
}

float ReadFloat(BitReader& in, const FloatEncoding& encoding) {
    int bits = FloatBits(encoding);
    if (bits == 0) return 0.0f;
    if (bits == 32) return in.ReadFloat();
    return DequantiseFloat(encoding, in.ReadBits(bits));
}

// Runs the same steps as a write and a read without a stream, so it must follow any change to
// WriteFloat or ReadFloat.
float RoundTrip(const FloatEncoding& encoding, float value) {
    int bits = FloatBits(encoding);
    if (bits == 0) return 0.0f;
    if (bits == 32) return value;
    return DequantiseFloat(encoding, QuantiseFloat(encoding, value));
}

// Replaces each float by what a receiver would decode, which lets a local copy match the remote
// one. Kinds without float axes stay untouched.
void QuantiseInPlace(const PropertyDef& def, PropertyValue& value) {
    switch (def.kind) {
        case PropertyKind::Float: value.f = RoundTrip(def.axes[0], value.f); break;
        case PropertyKind::Vector:
        case PropertyKind::Rotation:
            for (int a = 0; a < 3; ++a) value.v[a] = RoundTrip(def.axes[a], value.v[a]);
            break;
        case PropertyKind::Transform:
            for (int a = 0; a < 3; ++a) value.v[a] = RoundTrip(def.axes[a], value.v[a]);
            for (int a = 0; a < 3; ++a) value.r[a] = RoundTrip(def.euler[a], value.r[a]);
            break;
        default: break;
    }
}

static void ClampAxes(const FloatEncoding* encodings, glm::vec3& v) {
    for (int a = 0; a < 3; ++a) v[a] = ClampFloat(encodings[a], v[a]);
}

void Clamp(const PropertyDef& def, PropertyValue& value) {
    switch (def.kind) {
        case PropertyKind::Integer:
            value.i = ClampInt(def.integer, value.i);
            break;
        case PropertyKind::Float: value.f = ClampFloat(def.axes[0], value.f); break;
        case PropertyKind::Vector:
        case PropertyKind::Rotation: ClampAxes(def.axes, value.v); break;
        case PropertyKind::Transform:
            ClampAxes(def.axes, value.v);
            ClampAxes(def.euler, value.r);
            break;
        // Any nonzero becomes 1, because Differs compares the raw integers and would see 2 and 1
        // as different.
        case PropertyKind::Boolean: value.i = value.i != 0 ? 1 : 0; break;
        default: break;
    }
}

static float DistanceSq(const glm::vec3& a, const glm::vec3& b) {
    glm::vec3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

// Decides what PropertyBlock reports as changed. Tokens compare the TokenPtr itself, not the
// contents behind it.
bool Differs(const PropertyDef& def, const PropertyValue& a, const PropertyValue& b) {
    switch (def.kind) {
        case PropertyKind::Integer:
        case PropertyKind::Boolean:
        case PropertyKind::Trigger: return a.i != b.i;
        // NaN is unequal even to itself, so without the second test rewriting NaN would count as a
        // change each time.
        case PropertyKind::Float: return !(a.f == b.f) && !(std::isnan(a.f) && std::isnan(b.f));
        case PropertyKind::Vector:
        // The threshold is squared, so it stands for a distance of about 0.00001: a move of 0.001
        // along one axis gives 1e-6 and counts, one of 0.000001 gives 1e-12 and does not. The
        // negated less-than makes a NaN distance count as a change.
        case PropertyKind::Rotation: return !(DistanceSq(a.v, b.v) < VectorChangeEpsilonSq);
        case PropertyKind::Transform:
            return !(DistanceSq(a.v, b.v) < VectorChangeEpsilonSq) || !(DistanceSq(a.r, b.r) < VectorChangeEpsilonSq);
        case PropertyKind::String: return a.s != b.s;
        case PropertyKind::Entity: return a.entity != b.entity;
        case PropertyKind::Token: return a.token != b.token;
    }
    return true;
}

static void WriteAxes(BitWriter& out, const FloatEncoding* encodings, const glm::vec3& v) {
    for (int a = 0; a < 3; ++a) WriteFloat(out, encodings[a], v[a]);
}

static void ReadAxes(BitReader& in, const FloatEncoding* encodings, glm::vec3& v) {
    for (int a = 0; a < 3; ++a) v[a] = ReadFloat(in, encodings[a]);
}

// Appends the value with no tag or padding of its own, so properties must be read in the order
// they were written.
void Write(BitWriter& out, const PropertyDef& def, const PropertyValue& value, const TokenRegistry& tokens) {
    switch (def.kind) {
        case PropertyKind::Integer:
            if (def.integer.hasRange) {
                // Clamped again because RawValue can store a number no setter has checked, and one
                // below min would give a negative offset. With -50..50, 10 is sent as 60.
                int32_t clamped = ClampInt(def.integer, value.i);
                out.WriteBits(static_cast<uint64_t>(static_cast<int64_t>(clamped) - def.integer.min),
                              IntegerBits(def.integer));
            } else {
                out.WriteInt(value.i);
            }
            break;
        case PropertyKind::Float: WriteFloat(out, def.axes[0], value.f); break;
        case PropertyKind::Vector:
        case PropertyKind::Rotation: WriteAxes(out, def.axes, value.v); break;
        case PropertyKind::Transform:
            WriteAxes(out, def.axes, value.v);
            WriteAxes(out, def.euler, value.r);
            break;
        case PropertyKind::Boolean: out.WriteBool(value.i != 0); break;
        case PropertyKind::String: out.WriteString(value.s); break;
        case PropertyKind::Entity: out.WriteVarUInt(value.entity); break;
        case PropertyKind::Token: tokens.Write(out, value.token.get()); break;
        case PropertyKind::Trigger: out.WriteBits(static_cast<uint32_t>(value.i), TriggerBits); break;
    }
}

// On false, value may already be partly overwritten, for instance some axes of a vector, and
// should not be used.
bool Read(BitReader& in, const PropertyDef& def, PropertyValue& value, const TokenRegistry& tokens) {
    switch (def.kind) {
        case PropertyKind::Integer:
            if (def.integer.hasRange) {
                uint64_t n = in.ReadBits(IntegerBits(def.integer));
                uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(def.integer.max) - def.integer.min);
                // The width is rounded up to whole bits, so it can hold more than the range:
                // -50..50 spans 100 and needs 7 bits, which also fit 101..127. On such a number
                // value keeps its old integer.
                if (n > span) in.Fail();  // outside the declared range: forged
                else value.i = static_cast<int32_t>(def.integer.min + static_cast<int64_t>(n));
            } else {
                value.i = in.ReadInt();
            }
            break;
        case PropertyKind::Float: value.f = ReadFloat(in, def.axes[0]); break;
        case PropertyKind::Vector:
        case PropertyKind::Rotation: ReadAxes(in, def.axes, value.v); break;
        case PropertyKind::Transform:
            ReadAxes(in, def.axes, value.v);
            ReadAxes(in, def.euler, value.r);
            break;
        case PropertyKind::Boolean: value.i = in.ReadBool() ? 1 : 0; break;
        case PropertyKind::String: value.s = in.ReadString(); break;
        case PropertyKind::Entity: value.entity = in.ReadVarUInt(); break;
        case PropertyKind::Token: {
            TokenPtr token;
            // A refused token leaves the old one in place; the return value still depends on the
            // reader's state alone.
            if (tokens.Read(in, token)) value.token = std::move(token);
            break;
        }
        // The stored count is the reduced one, 0..65535, so a later count can be smaller: from
        // 65535 to 2 is three occurrences forward.
        case PropertyKind::Trigger: value.i = static_cast<int32_t>(in.ReadBits(TriggerBits)); break;
    }
    return !in.Failed();
}

static size_t AxesBits(const FloatEncoding* encodings) {
    return static_cast<size_t>(FloatBits(encodings[0]) + FloatBits(encodings[1]) + FloatBits(encodings[2]));
}

// Gives the size without writing anything. Most kinds have a width fixed by the declaration;
// strings, entities and tokens depend on the value, and the context matters to tokens alone.
size_t BitSize(const PropertyDef& def, const PropertyValue& value, const TokenRegistry& tokens,
               const WriteContext& context) {
    switch (def.kind) {
        case PropertyKind::Integer: return static_cast<size_t>(IntegerBits(def.integer));
        case PropertyKind::Float: return static_cast<size_t>(FloatBits(def.axes[0]));
        case PropertyKind::Vector:
        case PropertyKind::Rotation: return AxesBits(def.axes);
        case PropertyKind::Transform: return AxesBits(def.axes) + AxesBits(def.euler);
        case PropertyKind::Boolean: return 1;
        // Sixteen bits plus eight per byte, counting at most 65535 bytes: "abc" takes 16 + 24 =
        // 40.
        case PropertyKind::String: return 16 + 8 * std::min<size_t>(value.s.size(), 0xFFFF);
        case PropertyKind::Entity: return static_cast<size_t>(VarUIntBits(value.entity));
        case PropertyKind::Token: return tokens.BitSize(value.token.get(), context);
        case PropertyKind::Trigger: return TriggerBits;
    }
    return 0;
}

}  // namespace PropertyCodec
}  // namespace Engine::Net
