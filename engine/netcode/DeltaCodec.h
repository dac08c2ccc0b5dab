#pragma once
// Positions (and other vectors) coded against a baseline in tick packets. A vector,
// rotation or transform property whose every sent axis is a reduced-width float
// (1..31 bits) is "delta codable": its value is the list of its axes' integer fields,
// and a tick packet may carry it as the difference to the fields of a value the
// recipient already has (the newest one it acknowledged), when that is smaller:
//
//   codable property in a tick packet:  [delta: 1]
//     delta 0: every field in full, as the property's own encoding writes it
//     delta 1: [age: 4] (this packet's sequence − the baseline's, 1..15)
//              [width: 4] then per field zigzag(field − baseline field) in `width` bits
//
// The receiver keeps the fields of the last packets that set each codable property
// (a ring of 16 per property) and reads a delta against the one `age` packets back.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/netcode/BitReader.h"
#include "engine/netcode/BitWriter.h"
#include "engine/netcode/PropertyDef.h"
#include "engine/netcode/PropertyValue.h"

namespace Engine::Net {

struct QuantisedFields {
    uint8_t count = 0;
    std::array<uint32_t, 6> n{};
    bool operator==(const QuantisedFields&) const = default;
};

namespace DeltaCodec {

inline constexpr int AgeBits = 4;
inline constexpr uint32_t MaxAge = (1u << AgeBits) - 1;
inline constexpr int WidthBits = 4;
inline constexpr size_t History = 16;  // > MaxAge

bool Codable(const PropertyDef& def);
QuantisedFields Quantise(const PropertyDef& def, const PropertyValue& value);
// The value the fields read back as (what the property's own decoder yields).
PropertyValue Dequantise(const PropertyDef& def, const QuantisedFields& fields);

size_t FullBits(const PropertyDef& def);
// Bits of the delta form after the flag, age included; SIZE_MAX when a field's
// difference does not fit the widest width.
size_t DeltaBits(const QuantisedFields& base, const QuantisedFields& now);

void WriteFull(BitWriter& out, const PropertyDef& def, const QuantisedFields& fields);
bool ReadFull(BitReader& in, const PropertyDef& def, QuantisedFields& fields);
void WriteDelta(BitWriter& out, uint32_t age, const QuantisedFields& base, const QuantisedFields& now);
// Reads [age]; the caller finds the baseline, then ReadDeltaFields.
uint32_t ReadAge(BitReader& in);
bool ReadDeltaFields(BitReader& in, const QuantisedFields& base, QuantisedFields& fields);
// Every field within its axis' width (a delta can point outside it).
bool FieldsFit(const PropertyDef& def, const QuantisedFields& fields);

}  // namespace DeltaCodec

// The sender's view of one recipient and entity: its acknowledged baselines.
class IDeltaBaselines {
public:
    virtual ~IDeltaBaselines() = default;
    // The newest acknowledged fields of `property` and their packet's sequence, or null.
    virtual const QuantisedFields* Baseline(size_t property, uint32_t& sequence) const = 0;
    // The fields that went out for `property` in the packet being written.
    virtual void Sent(size_t property, const QuantisedFields& fields) = 0;
};

// The receiver's history of one entity: the fields each tick packet set.
class DeltaHistory {
public:
    void Record(size_t property, uint32_t sequence, const QuantisedFields& fields);
    const QuantisedFields* Find(size_t property, uint32_t sequence) const;

private:
    struct Entry {
        uint32_t sequence = 0;
        QuantisedFields fields;
    };
    std::vector<std::array<Entry, DeltaCodec::History>> _rings;  // per property index
};

}  // namespace Engine::Net
