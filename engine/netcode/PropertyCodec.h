#pragma once
// Everything a property does on the wire, derived from its declaration: clamping,
// the change test, encoding, decoding and the encoded size. No per-field code exists
// anywhere else.
#include <cstddef>

#include "engine/netcode/BitReader.h"
#include "engine/netcode/BitWriter.h"
#include "engine/netcode/PropertyDef.h"
#include "engine/netcode/PropertyValue.h"

namespace Engine::Net {

class TokenRegistry;

namespace PropertyCodec {

// Squared distance from which two vectors count as different.
inline constexpr float VectorChangeEpsilonSq = 1e-10f;

// Applies the setter clamp of `def` (ranged integers and floats, each ranged axis).
void Clamp(const PropertyDef& def, PropertyValue& value);
// True when `a` and `b` differ for change tracking.
bool Differs(const PropertyDef& def, const PropertyValue& a, const PropertyValue& b);

void Write(BitWriter& out, const PropertyDef& def, const PropertyValue& value, const TokenRegistry& tokens);
// Reads into `value`; false (and the reader failed) on malformed input.
bool Read(BitReader& in, const PropertyDef& def, PropertyValue& value, const TokenRegistry& tokens);
size_t BitSize(const PropertyDef& def, const PropertyValue& value, const TokenRegistry& tokens,
               const WriteContext& context);

// One float under its encoding.
void WriteFloat(BitWriter& out, const FloatEncoding& encoding, float value);
float ReadFloat(BitReader& in, const FloatEncoding& encoding);
int FloatBits(const FloatEncoding& encoding);
// The value a receiver reads back for `value`.
float RoundTrip(const FloatEncoding& encoding, float value);
float ClampFloat(const FloatEncoding& encoding, float value);

// A ranged integer brought into its range (clamped, or wrapped when declared so).
int32_t ClampInt(const IntEncoding& encoding, int32_t value);
// Wire width of a ranged integer (bits for max − min), or 32 when unranged.
int IntegerBits(const IntEncoding& encoding);

}  // namespace PropertyCodec
}  // namespace Engine::Net
