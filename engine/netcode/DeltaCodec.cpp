/*
 * Turns vector, rotation and transform values into lists of integer fields and writes them in full
 * or as zigzag differences to a baseline. Field order comes from ForEachAxis, so both ends need
 * the same PropertyDef. DeltaBits and FullBits let a sender pick the smaller form. To read a
 * delta, call ReadAge, look up the baseline in a DeltaHistory, then call ReadDeltaFields and check
 * the result with FieldsFit.
 */
#include "engine/netcode/DeltaCodec.h"

#include <algorithm>
#include <limits>

#include "engine/netcode/PropertyCodec.h"

namespace Engine::Net {
namespace {

// The sent axes of a codable property in wire order: the axes, then (transform) the
// rotation's.
template <class F>
void ForEachAxis(const PropertyDef& def, F&& f) {
    int axes = def.kind == PropertyKind::Transform ? 6 : 3;
    for (int a = 0; a < axes; ++a) {
        const FloatEncoding& e = a < 3 ? def.axes[a] : def.euler[a - 3];
        // A zero-width axis takes no field, so field indices can differ from axis numbers: with x
        // unsent, y is field 0.
        if (PropertyCodec::FloatBits(e) > 0) f(a, e);
    }
}

// Folds the sign into the lowest bit so small differences of either sign stay short: 3 becomes 6
// and -3 becomes 5. Adding 1 before negating keeps the most negative int64_t from overflowing.
uint64_t ZigZag(int64_t d) { return d >= 0 ? static_cast<uint64_t>(d) << 1 : (static_cast<uint64_t>(-(d + 1)) << 1) | 1u; }
int64_t UnZigZag(uint64_t z) { return (z & 1u) ? -static_cast<int64_t>(z >> 1) - 1 : static_cast<int64_t>(z >> 1); }

int WidthFor(const QuantisedFields& base, const QuantisedFields& now) {
    uint64_t widest = 0;
    for (uint8_t i = 0; i < now.count; ++i)
        widest = std::max(widest, ZigZag(static_cast<int64_t>(now.n[i]) - static_cast<int64_t>(base.n[i])));
    // The largest difference sets one width for all fields: 3, -2 and 0 fold to 6, 3 and 0, giving
    // 3 bits. Identical values give 0.
    int width = 0;
    while (width < 64 && (widest >> width) != 0) ++width;
    return width;
}

}  // namespace

namespace DeltaCodec {

bool Codable(const PropertyDef& def) {
    if (def.kind != PropertyKind::Vector && def.kind != PropertyKind::Rotation && def.kind != PropertyKind::Transform)
        return false;
    bool any = false, packed = true;
    ForEachAxis(def, [&](int, const FloatEncoding& e) {
        any = true;
        if (PropertyCodec::FloatBits(e) >= 32) packed = false;
    });
    return any && packed;
}

QuantisedFields Quantise(const PropertyDef& def, const PropertyValue& value) {
    QuantisedFields f;
    ForEachAxis(def, [&](int a, const FloatEncoding& e) {
        float v = a < 3 ? value.v[a] : value.r[a - 3];
        f.n[f.count++] = static_cast<uint32_t>(PropertyCodec::QuantiseFloat(e, v));
    });
    return f;
}

PropertyValue Dequantise(const PropertyDef& def, const QuantisedFields& fields) {
    PropertyValue value;
    value.v = glm::vec3(0.0f);
    value.r = glm::vec3(0.0f);
    uint8_t i = 0;
    ForEachAxis(def, [&](int a, const FloatEncoding& e) {
        float v = PropertyCodec::DequantiseFloat(e, fields.n[i++]);
        if (a < 3) value.v[a] = v;
        else value.r[a - 3] = v;
    });
    return value;
}

size_t FullBits(const PropertyDef& def) {
    size_t bits = 0;
    ForEachAxis(def, [&](int, const FloatEncoding& e) { bits += static_cast<size_t>(PropertyCodec::FloatBits(e)); });
    return bits;
}

size_t DeltaBits(const QuantisedFields& base, const QuantisedFields& now) {
    if (base.count != now.count) return std::numeric_limits<size_t>::max();
    int width = WidthFor(base, now);
    // The width itself must fit in 4 bits, which limits differences to -16384..16383. Three fields
    // at width 3 cost 4 + 4 + 9 = 17 bits.
    if (width >= (1 << WidthBits)) return std::numeric_limits<size_t>::max();
    return static_cast<size_t>(AgeBits + WidthBits + width * now.count);
}

void WriteFull(BitWriter& out, const PropertyDef& def, const QuantisedFields& fields) {
    uint8_t i = 0;
    ForEachAxis(def, [&](int, const FloatEncoding& e) { out.WriteBits(fields.n[i++], PropertyCodec::FloatBits(e)); });
}

bool ReadFull(BitReader& in, const PropertyDef& def, QuantisedFields& fields) {
    fields = QuantisedFields{};
    ForEachAxis(def, [&](int, const FloatEncoding& e) {
        fields.n[fields.count++] = static_cast<uint32_t>(in.ReadBits(PropertyCodec::FloatBits(e)));
    });
    return !in.Failed();
}

// Call only after DeltaBits gave a finite size for the same pair, as neither width nor counts are
// checked here.
void WriteDelta(BitWriter& out, uint32_t age, const QuantisedFields& base, const QuantisedFields& now) {
    int width = WidthFor(base, now);
    out.WriteBits(age, AgeBits);
    out.WriteBits(static_cast<uint64_t>(width), WidthBits);
    for (uint8_t i = 0; i < now.count; ++i)
        out.WriteBits(ZigZag(static_cast<int64_t>(now.n[i]) - static_cast<int64_t>(base.n[i])), width);
}

uint32_t ReadAge(BitReader& in) { return static_cast<uint32_t>(in.ReadBits(AgeBits)); }

bool ReadDeltaFields(BitReader& in, const QuantisedFields& base, QuantisedFields& fields) {
    int width = static_cast<int>(in.ReadBits(WidthBits));
    fields = QuantisedFields{};
    fields.count = base.count;
    for (uint8_t i = 0; i < base.count; ++i) {
        int64_t n = static_cast<int64_t>(base.n[i]) + UnZigZag(width > 0 ? in.ReadBits(width) : 0);
        // The 64-bit sum exposes a result outside uint32_t instead of letting it wrap. Narrower
        // axis limits are left to FieldsFit.
        if (n < 0 || n > static_cast<int64_t>(std::numeric_limits<uint32_t>::max())) {
            in.Fail();
            return false;
        }
        fields.n[i] = static_cast<uint32_t>(n);
    }
    return !in.Failed();
}

bool FieldsFit(const PropertyDef& def, const QuantisedFields& fields) {
    bool fit = true;
    uint8_t i = 0;
    ForEachAxis(def, [&](int, const FloatEncoding& e) {
        // Too few fields fail here, surplus ones at the final count. Widening first keeps a shift
        // by 32 defined.
        if (i >= fields.count || (static_cast<uint64_t>(fields.n[i]) >> PropertyCodec::FloatBits(e)) != 0) fit = false;
        ++i;
    });
    return fit && i == fields.count;
}

}  // namespace DeltaCodec

void DeltaHistory::Record(size_t property, uint32_t sequence, const QuantisedFields& fields) {
    if (_rings.size() <= property) _rings.resize(property + 1);
    auto& entry = _rings[property][sequence % DeltaCodec::History];
    // Sequences 16 apart share a slot and the newer wins: once 20 is in slot 4, a late 4 is
    // dropped.
    if (sequence >= entry.sequence) entry = Entry{sequence, fields};
}

const QuantisedFields* DeltaHistory::Find(size_t property, uint32_t sequence) const {
    // Unused entries hold sequence 0, so a lookup of 0 would otherwise match an empty slot. The
    // returned pointer is good only until a later Record grows the rings or reuses the slot.
    if (property >= _rings.size() || sequence == 0) return nullptr;
    const auto& entry = _rings[property][sequence % DeltaCodec::History];
    return entry.sequence == sequence ? &entry.fields : nullptr;
}

}  // namespace Engine::Net
