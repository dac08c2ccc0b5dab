/*
 * Checks how a property value is clamped, packed into bits, unpacked and compared, as its
 * PropertyDef declares. A value passes through Clamp, then Write into a BitWriter, then Read from
 * a BitReader over the same bits; it is compared after the clamp and again on arrival, since
 * packing may lose precision or drop whole axes. The small builder functions fill just the fields
 * of PropertyValue that a kind uses. Tokens, malformed input, change detection and exact float
 * round trips have tests of their own.
 */
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/netcode/PropertyCodec.h"
#include "engine/netcode/TokenRegistry.h"
#include "tests/engine/netcode/NetTestSupport.h"

namespace Engine::Net {
namespace {

using Testing::IdsToken;

PropertyValue Int(int32_t i) {
    PropertyValue v;
    v.i = i;
    return v;
}
PropertyValue Flt(float f) {
    PropertyValue v;
    v.f = f;
    return v;
}
PropertyValue Vec(float x, float y, float z) {
    PropertyValue v;
    v.v = {x, y, z};
    return v;
}
// Position goes into v and the Euler angles into r, the two fields the Transform branch of
// ExpectSame reads.
PropertyValue Xform(glm::vec3 p, glm::vec3 e) {
    PropertyValue v;
    v.v = p;
    v.r = e;
    return v;
}
PropertyValue Str(std::string s) {
    PropertyValue v;
    v.s = std::move(s);
    return v;
}
PropertyValue Ent(EntityId id) {
    PropertyValue v;
    v.entity = id;
    return v;
}

// Values compare to 1e-4 (one step of the coarsest encoding here is 0.01).
void ExpectSame(const PropertyDef& def, const PropertyValue& expected, const PropertyValue& actual,
                const std::string& label) {
    // A hundredth of a 0.01 step, so a value that lands one step off fails while float rounding
    // passes.
    constexpr float tol = 1e-4f;
    switch (def.kind) {
        case PropertyKind::Float: EXPECT_NEAR(actual.f, expected.f, tol) << label; break;
        case PropertyKind::Vector:
        // A rotation keeps its angles in v like a vector; r is compared only for a transform.
        case PropertyKind::Rotation:
            for (int a = 0; a < 3; ++a) EXPECT_NEAR(actual.v[a], expected.v[a], tol) << label << " axis " << a;
            break;
        case PropertyKind::Transform:
            for (int a = 0; a < 3; ++a) EXPECT_NEAR(actual.v[a], expected.v[a], tol) << label << " position " << a;
            for (int a = 0; a < 3; ++a) EXPECT_NEAR(actual.r[a], expected.r[a], tol) << label << " euler " << a;
            break;
        case PropertyKind::String: EXPECT_EQ(actual.s, expected.s) << label; break;
        case PropertyKind::Entity: EXPECT_EQ(actual.entity, expected.entity) << label; break;
        // Integers, booleans and triggers live in i. A token would land here too and have only i
        // compared, so it needs a test of its own.
        default: EXPECT_EQ(actual.i, expected.i) << label; break;
    }
}

// One row of the table: set goes through Clamp and must equal stored, then through Write and Read
// and must equal arrives.
struct Case {
    std::string label;
    PropertyDef def;
    PropertyValue set;
    PropertyValue stored;   // after the setter clamp
    PropertyValue arrives;  // after encode and decode
};

std::vector<Case> Cases() {
    auto raw = FloatEncoding::Raw();
    auto off = FloatEncoding::NotSent();
    // A packed float travels as a count of 0.01 steps, (value + shift) / 0.01. Here 20 / 0.01 =
    // 2000 steps fit in 11 bits, which hold up to 2047.
    auto speed = FloatEncoding::Packed(11, 0.0f, 0.0f, 20.0f);
    // The shift of 50 makes -50 step 0 and 50 step 10000, below the 16383 that 14 bits hold. 49.99
    // is sent as 9999 and comes back as 99.99 - 50.
    auto stormAxis = FloatEncoding::Packed(14, 50.0f, -50.0f, 50.0f);
    auto hp = PropertyDef::Integer("HP", 16, 0, 0, 50000);
    // The shift of 1 sends -1..50 as 0..51, so the minimum travels as 0 and 6 bits are enough.
    auto team = PropertyDef::Integer("TeamId", 6, 1, -1, 50);
    auto plain = PropertyDef::Integer("Plain");
    auto f = PropertyDef::Float("Speed", speed);
    auto radius = PropertyDef::Float("SafeRadius", FloatEncoding::Packed(16, 0.0f, 0.0f, 400.0f));
    // The setter does not limit this one, only the packing does: 10.0 wants 1000 steps, 8 bits
    // stop at 255, and 2.55 arrives. A negative value goes out as 0.
    auto narrow = PropertyDef::Float("Narrow", FloatEncoding::Unclamped(8, 0.0f));
    auto storm = PropertyDef::Vector("StormCenter", stormAxis, off, stormAxis);
    // Only the middle axis is sent; the other two arrive as 0 although the stored value keeps
    // them.
    auto yaw = PropertyDef::Rotation("Rotation", off, raw, off);
    // The first three encodings are for the position, the last three for the angles, of which only
    // the second is sent.
    auto transform = PropertyDef::Transform("Transform", raw, raw, raw, off, raw, off);
    // Packing truncates, so 1.239 is 123.9 steps and arrives as 1.23. A float holds 0.29 slightly
    // below 0.29, yet it must give step 29 and not 28. NaN compares false with both ends of a
    // range, so plain comparisons would let it through; it has to become the minimum.
    return {
        {"int in range", hp, Int(1234), Int(1234), Int(1234)},
        {"int above range", hp, Int(60000), Int(50000), Int(50000)},
        {"int below range", hp, Int(-5), Int(0), Int(0)},
        {"int at upper edge", hp, Int(50000), Int(50000), Int(50000)},
        {"negative range minimum travels", team, Int(-1), Int(-1), Int(-1)},
        {"negative range clamps", team, Int(-2), Int(-1), Int(-1)},
        {"unranged int min", plain, Int(INT_MIN), Int(INT_MIN), Int(INT_MIN)},
        {"unranged int max", plain, Int(INT_MAX), Int(INT_MAX), Int(INT_MAX)},
        {"float truncates toward zero", f, Flt(1.239f), Flt(1.239f), Flt(1.23f)},
        {"float exact step survives", f, Flt(0.29f), Flt(0.29f), Flt(0.29f)},
        {"float above range", f, Flt(25.0f), Flt(20.0f), Flt(20.0f)},
        {"float below range", f, Flt(-3.0f), Flt(0.0f), Flt(0.0f)},
        {"float NaN clamps to min", f, Flt(std::nanf("")), Flt(0.0f), Flt(0.0f)},
        {"radius clamps to 400", radius, Flt(450.0f), Flt(400.0f), Flt(400.0f)},
        {"unclamped float beyond its width arrives at the widest field", narrow, Flt(10.0f), Flt(10.0f), Flt(2.55f)},
        {"unclamped negative float arrives as zero", narrow, Flt(-1.0f), Flt(-1.0f), Flt(0.0f)},
        {"raw float", PropertyDef::Float("Raw", raw), Flt(3.14159f), Flt(3.14159f), Flt(3.14159f)},
        {"float not sent arrives as 0", PropertyDef::Float("Off", off), Flt(7.0f), Flt(7.0f), Flt(0.0f)},
        {"vector shift and width-0 axis", storm, Vec(-50.0f, 7.0f, 49.99f), Vec(-50.0f, 7.0f, 49.99f),
         Vec(-50.0f, 0.0f, 49.99f)},
        {"vector axes clamp", storm, Vec(60.0f, 0.0f, -60.0f), Vec(50.0f, 0.0f, -50.0f), Vec(50.0f, 0.0f, -50.0f)},
        {"rotation sends only the yaw", yaw, Vec(10.0f, 359.99f, 20.0f), Vec(10.0f, 359.99f, 20.0f),
         Vec(0.0f, 359.99f, 0.0f)},
        {"transform", transform, Xform({1.5f, 0.1f, -2.25f}, {5.0f, 90.0f, 6.0f}),
         Xform({1.5f, 0.1f, -2.25f}, {5.0f, 90.0f, 6.0f}), Xform({1.5f, 0.1f, -2.25f}, {0.0f, 90.0f, 0.0f})},
        {"boolean", PropertyDef::Boolean("Alive"), Int(1), Int(1), Int(1)},
        {"boolean normalises", PropertyDef::Boolean("Alive"), Int(7), Int(1), Int(1)},
        {"string", PropertyDef::String("Name"), Str("Team 3"), Str("Team 3"), Str("Team 3")},
        {"empty string", PropertyDef::String("Name"), Str(""), Str(""), Str("")},
        {"entity reference", PropertyDef::Entity("Target"), Ent(123456), Ent(123456), Ent(123456)},
        {"no entity", PropertyDef::Entity("Target"), Ent(0), Ent(0), Ent(0)},
        {"trigger count", PropertyDef::Trigger("Hit"), Int(3), Int(3), Int(3)},
    };
}

TEST(PropertyCodec, EveryKindClampsEncodesAndDecodesAsDeclared) {
    TokenRegistry tokens;
    for (const Case& c : Cases()) {
        PropertyValue value = c.set;
        // Clamp works in place, so it gets a copy and Write below then packs the clamped value.
        PropertyCodec::Clamp(c.def, value);
        ExpectSame(c.def, c.stored, value, c.label + " (stored)");

        BitWriter w;
        w.WriteBits(1, 3);  // not byte aligned
        PropertyCodec::Write(w, c.def, value, tokens);
        // BitSize must predict exactly what Write emits; the 3 leading bits are not part of the
        // value.
        EXPECT_EQ(w.BitCount() - 3, PropertyCodec::BitSize(c.def, value, tokens, {})) << c.label;
        BitReader r(w.Span());
        // Skips the same 3 bits, or the value would be decoded from shifted bits.
        r.ReadBits(3);
        PropertyValue read;
        ASSERT_TRUE(PropertyCodec::Read(r, c.def, read, tokens)) << c.label;
        ExpectSame(c.def, c.arrives, read, c.label + " (arrives)");
    }
}

TEST(PropertyCodec, RangedIntegersTakeOnlyTheBitsOfTheirRange) {
    EXPECT_EQ(PropertyCodec::IntegerBits(IntEncoding{16, 0, true, 0, 50000}), 16);
    EXPECT_EQ(PropertyCodec::IntegerBits(IntEncoding{6, 1, true, -1, 50}), 6);
    EXPECT_EQ(PropertyCodec::IntegerBits(IntEncoding{5, 0, true, 0, 20}), 5);
    EXPECT_EQ(PropertyCodec::IntegerBits(IntEncoding{32, 0, false, 0, 0}), 32);
    // INT_MAX - INT_MIN is 4294967295, too large for signed 32-bit arithmetic, yet it needs
    // exactly 32 bits.
    EXPECT_EQ(PropertyCodec::IntegerBits(IntEncoding{32, 0, true, INT_MIN, INT_MAX}), 32);
}

TEST(PropertyCodec, ARangedIntegerOutsideItsRangeOnTheWireIsMalformed) {
    TokenRegistry tokens;
    auto def = PropertyDef::Integer("Keys", 5, 0, 0, 20);  // 5 bits: 21..31 cannot come from a sender
    BitWriter w;
    // 31 sets all 5 bits. Read must refuse it rather than clamp it to 20.
    w.WriteBits(31, 5);
    BitReader r(w.Span());
    PropertyValue v;
    EXPECT_FALSE(PropertyCodec::Read(r, def, v, tokens));
}

TEST(PropertyCodec, TokenPropertyTravelsWithItsClass) {
    TokenRegistry tokens;
    tokens.Register<IdsToken>("IdsToken");
    auto def = PropertyDef::Token("Ids");
    auto token = std::make_shared<IdsToken>();
    token->ids = {4, 8, 15};
    PropertyValue value;
    value.token = token;
    BitWriter w;
    PropertyCodec::Write(w, def, value, tokens);
    BitReader r(w.Span());
    PropertyValue read;
    ASSERT_TRUE(PropertyCodec::Read(r, def, read, tokens));
    // The cast succeeds only if Read built the concrete class that was written.
    auto* ids = dynamic_cast<IdsToken*>(read.token.get());
    ASSERT_NE(ids, nullptr);
    EXPECT_EQ(ids->ids, (std::vector<int32_t>{4, 8, 15}));

    PropertyValue none;
    BitWriter w2;
    PropertyCodec::Write(w2, def, none, tokens);
    BitReader r2(w2.Span());
    PropertyValue readNone;
    // Preloaded, so the null result below proves that Read clears an old token when none was sent.
    readNone.token = token;
    ASSERT_TRUE(PropertyCodec::Read(r2, def, readNone, tokens));
    EXPECT_EQ(readNone.token, nullptr);
}

TEST(PropertyCodec, ChangeTestFollowsTheDeclaredThresholds) {
    auto vec = PropertyDef::Vector("V", FloatEncoding::Raw(), FloatEncoding::Raw(), FloatEncoding::Raw());
    // Vectors are compared by squared distance, with the threshold somewhere between 1e-12 and
    // 1e-8.
    EXPECT_FALSE(PropertyCodec::Differs(vec, Vec(1, 2, 3), Vec(1.000001f, 2, 3)));  // 1e-12 squared
    EXPECT_TRUE(PropertyCodec::Differs(vec, Vec(1, 2, 3), Vec(1.0001f, 2, 3)));     // 1e-8 squared
    auto f = PropertyDef::Float("F", FloatEncoding::Raw());
    // The next float above 1 already counts as a change: this kind has no such tolerance.
    EXPECT_TRUE(PropertyCodec::Differs(f, Flt(1.0f), Flt(1.0000001f)));
    // NaN never equals itself, so a plain != would report a change on every comparison.
    EXPECT_FALSE(PropertyCodec::Differs(f, Flt(std::nanf("")), Flt(std::nanf(""))));
    EXPECT_TRUE(PropertyCodec::Differs(PropertyDef::String("S"), Str("a"), Str("b")));
}

// Values on a packed float's grid come back as the nearest float to themselves: a sender and
// receiver that both hold 6.0 agree exactly (n × 0.01f alone drifts to 5.999993).
TEST(PropertyCodec, PackedFloatsOnTheirGridArriveExactly) {
    struct Case {
        FloatEncoding encoding;
        float value;
        float arrives;
    };
    // 700 / 0.01 = 70000 steps fit in 17 bits. For 6.0 the step is (6 + 350) * 100 = 35600, and
    // 356 - 350 gives 6 back.
    const FloatEncoding ground = FloatEncoding::Packed(17, 350.0f, -350.0f, 350.0f);
    // The last two arguments are the pack factor and the read step: -90.5 is sent as (180 - 90.5)
    // * 10 = 895 and read as 89.5 - 180.
    const FloatEncoding tenths = FloatEncoding::Packed(12, 180.0f, -180.0f, 180.0f, 10.0f, 0.1f);
    // A read step that is not the pack's reciprocal keeps its own meaning: n × read.
    const FloatEncoding doubled = FloatEncoding::Packed(16, 0.0f, 0.0f, 600.0f, 100.0f, 0.02f);
    // The doubled row sends 6.0 as 600 and reads 600 * 0.02 = 12.
    for (const Case& c : {Case{ground, 6.0f, 6.0f}, Case{ground, -6.0f, -6.0f}, Case{ground, 0.0f, 0.0f},
                          Case{ground, 123.45f, 123.45f}, Case{ground, -349.99f, -349.99f}, Case{ground, 350.0f, 350.0f},
                          Case{tenths, -90.5f, -90.5f}, Case{tenths, 180.0f, 180.0f}, Case{tenths, 0.0f, 0.0f},
                          Case{doubled, 6.0f, 12.0f}}) {
        EXPECT_FLOAT_EQ(PropertyCodec::DequantiseFloat(c.encoding, PropertyCodec::QuantiseFloat(c.encoding, c.value)), c.arrives) << c.value;
    }
    // EXPECT_FLOAT_EQ lets values differ by up to 4 units in the last place; these two lines
    // demand the identical float.
    EXPECT_EQ(PropertyCodec::DequantiseFloat(ground, PropertyCodec::QuantiseFloat(ground, 6.0f)), 6.0f);
    EXPECT_EQ(PropertyCodec::DequantiseFloat(ground, PropertyCodec::QuantiseFloat(ground, 0.0f)), 0.0f);
}

}  // namespace
}  // namespace Engine::Net
