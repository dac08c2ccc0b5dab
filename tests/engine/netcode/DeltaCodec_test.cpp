// Positions coded against acknowledged baselines: the codec alone, and end to end over
// a lossy, reordering link.
#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/netcode/DeltaCodec.h"
#include "engine/netcode/NetworkLayer.h"
#include "engine/netcode/PropertyCodec.h"

namespace Engine::Net {
namespace {

// Sixteen bits over −500 to 500. The walker further down stays within 20 units of the origin, so
// its positions never reach the ends of this range.
const FloatEncoding Axis = FloatEncoding::Packed(16, 500.0f, -500.0f, 500.0f, 50.0f, 0.02f);
const FloatEncoding Yaw = FloatEncoding::Packed(9, 0.0f, 0.0f, 359.0f, 1.0f, 1.0f);
// An axis with this encoding gets no quantised field, and the tests below expect an unsent height
// to read back as 0.
const FloatEncoding Off = FloatEncoding::NotSent();

// Encodings run position x, y, z and then rotation x, y, z. With three of the six switched off,
// the quantised fields are n[0] = x, n[1] = z and n[2] = yaw.
PropertyDef PackedTransform() { return PropertyDef::Transform("Transform", Axis, Off, Axis, Off, Yaw, Off); }

// An unsent axis does not spoil a vector, but a raw one does, and a vector that sends no axis has
// nothing to code. Scalars are refused even when packed.
TEST(DeltaCodec, OnlyVectorsWhoseEverySentAxisIsPackedAreCodable) {
    const struct {
        PropertyDef def;
        bool codable;
    } cases[] = {
        {PackedTransform(), true},
        {PropertyDef::Vector("V", Axis, Off, Axis), true},
        {PropertyDef::Vector("V", Axis, FloatEncoding::Raw(), Axis), false},
        {PropertyDef::Vector("V", Off, Off, Off), false},
        {PropertyDef::Float("F", Axis), false},
        {PropertyDef::Integer("I", 16, 0, 0, 100), false},
    };
    for (const auto& c : cases) EXPECT_EQ(DeltaCodec::Codable(c.def), c.codable) << c.def.name;
}

TEST(DeltaCodec, DeltasReadBackExactlyAndFallBackWhenTooWide) {
    PropertyDef def = PackedTransform();
    PropertyValue a, b;
    a.v = {10.0f, 0.0f, -3.0f};
    a.r = {0.0f, 90.0f, 0.0f};
    b.v = {10.17f, 0.0f, -2.86f};
    b.r = {0.0f, 93.0f, 0.0f};
    QuantisedFields base = DeltaCodec::Quantise(def, a), now = DeltaCodec::Quantise(def, b);
    ASSERT_EQ(now.count, 3);
    // The count covers the whole delta, age and width header included, which is why it can be
    // compared with what WriteDelta really wrote.
    size_t bits = DeltaCodec::DeltaBits(base, now);
    EXPECT_LT(bits, DeltaCodec::FullBits(def));

    BitWriter out;
    DeltaCodec::WriteDelta(out, 3, base, now);
    EXPECT_EQ(out.BitCount(), bits);
    BitReader in(out.Span());
    // The age comes first in the stream and has to be read before the fields, because it tells the
    // reader which baseline to add them to.
    EXPECT_EQ(DeltaCodec::ReadAge(in), 3u);
    QuantisedFields read;
    ASSERT_TRUE(DeltaCodec::ReadDeltaFields(in, base, read));
    EXPECT_EQ(read, now);
    PropertyValue value = DeltaCodec::Dequantise(def, read);
    // Quantising loses precision once and the delta adds no further loss, so the result equals a
    // plain round trip of b and not b itself.
    EXPECT_FLOAT_EQ(value.v.x, PropertyCodec::RoundTrip(Axis, b.v.x));
    EXPECT_FLOAT_EQ(value.r.y, PropertyCodec::RoundTrip(Yaw, b.r.y));

    // Across the map: wider than the widest delta, so it goes in full.
    PropertyValue far = b;
    far.v.x = -400.0f;
    // SIZE_MAX exceeds any real bit count, so a plain "is the delta smaller" comparison with
    // FullBits picks the full form.
    EXPECT_EQ(DeltaCodec::DeltaBits(base, DeltaCodec::Quantise(def, far)), SIZE_MAX);

    // A delta below the field's range is malformed: age 1, width 2, each field −2.
    BitWriter down;
    down.WriteBits(1, DeltaCodec::AgeBits);
    down.WriteBits(2, DeltaCodec::WidthBits);
    // The two bits 11 mean −2 here, not the −1 of two's complement. Added to a baseline of 1 that
    // gives −1, which must be refused and not wrap to a huge unsigned number.
    for (int i = 0; i < 3; ++i) down.WriteBits(3, 2);
    BitReader downIn(down.Span());
    DeltaCodec::ReadAge(downIn);
    QuantisedFields small;
    small.count = 3;
    small.n = {1, 1, 1};
    EXPECT_FALSE(DeltaCodec::ReadDeltaFields(downIn, small, read));
    // One that leaves an axis' width is caught by the fit check.
    QuantisedFields wide = now;
    // Nine bits hold 0 to 511, so 512 is the first value that does not fit.
    wide.n[2] = 1u << 9;  // the yaw's field is 9 bits
    EXPECT_TRUE(DeltaCodec::FieldsFit(def, now));
    EXPECT_FALSE(DeltaCodec::FieldsFit(def, wide));
}

TEST(DeltaCodec, HistoryKeepsTheLastSixteenPacketsPerProperty) {
    DeltaHistory history;
    QuantisedFields f;
    f.count = 1;
    // Sequences 25 to 40 are the sixteen that survive. 24 and 40 lie exactly sixteen apart and so
    // compete for the same place.
    for (uint32_t s = 1; s <= 40; ++s) {
        f.n[0] = s * 10;
        history.Record(2, s, f);
    }
    ASSERT_NE(history.Find(2, 40), nullptr);
    EXPECT_EQ(history.Find(2, 40)->n[0], 400u);
    ASSERT_NE(history.Find(2, 25), nullptr);
    EXPECT_EQ(history.Find(2, 24), nullptr);  // overwritten by 40
    EXPECT_EQ(history.Find(1, 40), nullptr);  // another property
    f.n[0] = 1;
    history.Record(2, 24, f);  // a late packet never replaces a newer one
    EXPECT_EQ(history.Find(2, 40)->n[0], 400u);
}

// A server-driven entity walking a circle; every value its client copy ever shows must
// be one the server had (read back exactly, whatever the losses and reordering).
class Walker : public IEntityBehaviour {
public:
    int ticks = 0;
    bool walking = true;
    std::set<std::pair<uint32_t, uint32_t>> seen;  // quantised x, z the server had

    void SimulateOwner(NetEntity& entity) override {
        if (!walking) return;
        // Each tick turns 0.04 radians, about 0.8 units along the circle. The factor 57.3 turns
        // radians into degrees, and fmod keeps the yaw inside its encodable range.
        float a = static_cast<float>(ticks++) * 0.04f;
        glm::vec3 p{20.0f * std::cos(a), 0.0f, 20.0f * std::sin(a)};
        entity.State().SetTransform(0, TransformValue{p, {0.0f, std::fmod(a * 57.3f, 359.0f), 0.0f}});
        // Quantised codes are stored because the client never holds the server's raw floats.
        // Keeping x and z as a pair also catches a copy that mixes the x of one tick with the z of
        // another.
        seen.emplace(static_cast<uint32_t>(PropertyCodec::QuantiseFloat(Axis, p.x)),
                     static_cast<uint32_t>(PropertyCodec::QuantiseFloat(Axis, p.z)));
    }
};

TEST(DeltaCodec, PositionsArriveExactlyOverALossyReorderingLink) {
    ScopedLogCapture log;
    ManualClock clock;
    clock.Set(50.0);
    auto schema = std::make_shared<Schema>();
    schema->AddState(7, "Walker", {PackedTransform(), PropertyDef::Integer("HP", 16, 0, 0, 1000)});
    schema->AddTemplate(1, 7);
    NetSettings settings;
    settings.clock = &clock;
    NetworkLayer server(schema, settings);
    Walker walker;
    server.SetEntitySetup(1, [&](NetEntity& e) { e.AddBehaviour(&walker); });
    // Port 0 lets the system choose a free port, so the client has to ask for LocalPort
    // afterwards.
    ASSERT_TRUE(server.StartServer(0, "Match", "127.0.0.1"));
    NetSettings lossy = settings;
    // Only the client's copy of the settings carries the simulation; the server was built from the
    // plain ones.
    lossy.simulation = LinkSimulation{true, 0.05f, 0.2f, 0.03f, 0.03f, 0.04f, 0.05f, 0.2f, 11};
    NetworkLayer client(schema, lossy);
    ASSERT_TRUE(client.StartClient());
    client.Connect(Endpoint{"127.0.0.1", server.LocalPort()}, nullptr);
    // Both layers read this one manual clock, so time passes only here, a thirtieth of a second
    // per step.
    auto step = [&] {
        clock.Advance(1.0 / 30.0);
        server.Poll();
        client.Poll();
        server.Tick();
        client.Tick();
    };
    for (int i = 0; i < 300 && !client.IsConnected(); ++i) step();
    ASSERT_TRUE(client.IsConnected());
    NetEntity& entity = server.Instantiate(1);
    for (int i = 0; i < 400; ++i) {
        step();
        NetEntity* copy = client.FindEntity(entity.Id());
        if (copy == nullptr) continue;
        glm::vec3 p = copy->State().GetTransform(0).position;
        auto key = std::make_pair(static_cast<uint32_t>(PropertyCodec::QuantiseFloat(Axis, p.x)),
                                  static_cast<uint32_t>(PropertyCodec::QuantiseFloat(Axis, p.z)));
        // Until the walk has begun, a copy may show the entity's starting position, which
        // SimulateOwner never recorded.
        if (walker.ticks > 1) {
            ASSERT_TRUE(walker.seen.count(key)) << "step " << i << ": " << p.x << ", " << p.z;
        }
    }
    walker.walking = false;
    glm::vec3 last = entity.State().GetTransform(0).position;
    // With the walker at rest, the final position still has to get through the losses. The loop
    // ends early once the copy equals the round-tripped position exactly.
    for (int i = 0; i < 200; ++i) {
        step();
        if (client.FindEntity(entity.Id()) &&
            client.FindEntity(entity.Id())->State().GetTransform(0).position == glm::vec3(PropertyCodec::RoundTrip(Axis, last.x), 0.0f,
                                                                                         PropertyCodec::RoundTrip(Axis, last.z)))
            break;
    }
    glm::vec3 p = client.FindEntity(entity.Id())->State().GetTransform(0).position;
    EXPECT_FLOAT_EQ(p.x, PropertyCodec::RoundTrip(Axis, last.x));
    EXPECT_FLOAT_EQ(p.z, PropertyCodec::RoundTrip(Axis, last.z));
    // Guards against an empty success: without real drops the checks above would say nothing about
    // loss.
    EXPECT_GT(client.Stats().simulatedDrops, 20u);
    EXPECT_EQ(client.Stats().malformedPackets, 0u);
}

}  // namespace
}  // namespace Engine::Net
