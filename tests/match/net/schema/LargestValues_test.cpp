// Every numeric field of every event and state against the smallest and largest
// values the match can produce: each must arrive as set (integers exactly, floats
// within one step). A field added without an entry here fails the walk.
#include <climits>
#include <cmath>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "match/net/schema/ReplicatedStates.h"
#include "match/net/schema/SchemaEvents.h"
#include "match/net/schema/SchemaLimits.h"
#include "tests/match/net/schema/SchemaTestSupport.h"

namespace Ruvo::Match::Net {
namespace {

using namespace Testing;

// The bounds are doubles because one type has to hold both float and integer limits. A double
// keeps each 32-bit integer exactly, where a float would turn 2147483647 into 2147483648.
struct Extent {
    double min;
    double max;
};

constexpr double IntMin = INT_MIN, IntMax = INT_MAX;
// One range serves both ground axes: Set writes the same number to x, y and z, and Expect wants 0
// on an axis that is not sent.
constexpr Extent Ground{-350, 350};
// Ends at 359, the last whole degree before a full turn, since a heading of a full turn is sent as
// 0.
constexpr Extent Yaw{0, 359};
// Server times of one match: the clamps of the time fields are the match's length.
constexpr Extent RawTime{0, 86400};

// The keys are the schema's own names, type and property joined by a dot, so a state appears as
// "Player" and not as IPlayer, and the spelling has to match exactly, as in "winningTeamId". The
// map is built once, on the first call.
const std::map<std::string, Extent>& Extents() {
    // The lower bound matters as much as the upper one. A killer's id may be 0 while a dead
    // player's starts at 1, and the team fields that can hold Limits::TeamIdNone start there
    // instead of at 0. Take the range from what the match can produce and not from the schema's
    // clamp, or the walk would only compare the clamp with itself.
    static const std::map<std::string, Extent> extents = {
        {"PlayerAimedFireRequestEvent.AimPosition", Ground},
        {"PlayerAimedFireRequestEvent.ServerTime", {0, 1500}},
        {"PlayerFiredEvent.AimPosition", Ground},
        {"MatchEndedEvent.winningTeamId", {Limits::TeamIdNone, Limits::TeamIdMax}},  // −1: no winner
        {"MatchFightingStartedEvent.ServerTime", RawTime},
        {"PlayerKilledEvent.KillerPlayerId", {0, Limits::PlayerIdMax}},
        {"PlayerKilledEvent.DeadPlayerId", {1, Limits::PlayerIdMax}},
        {"PlayerTeleportEvent.From", Ground},
        {"PlayerTeleportEvent.To", Ground},
        {"PlayerTeleportEvent.TeleportOriginServerTime", {0, 2048}},
        {"PlayerTeleportEvent.TeleportDestinationServerTime", {0, 2048}},
        {"TeleportersStatusEvent.Status", {IntMin, IntMax}},  // 32 pads
        {"TeamBaseStructureStatusEvent.Hp", {0, 200000}},
        {"TeamBaseStructureStatusEvent.TeamId", {0, 3}},
        {"TeamBaseStructureStatusEvent.TeamStructureId", {0, 50}},
        {"DestructibleHpUpdate.Id", {0, Limits::DestructibleIdMax}},  // every destructible of an arena
        {"DestructibleHpUpdate.Hp", {0, 200000}},
        {"PlayerConnectionDataEvent.PlayerId", {1, Limits::PlayerIdMax}},
        {"PlayerConnectionDataEvent.RespawnServerTime", RawTime},
        {"CreatePlayerBubbleEvent.PlayerId", {1, Limits::PlayerIdMax}},
        {"CreatePlayerBubbleEvent.GrowDuration", {0, 10}},
        {"CreatePlayerBubbleEvent.Position", Ground},
        {"PlayerAutoAimFireRequestEvent.ServerTime", {0, 1500}},
        {"AttackBounced.Id", {0, Limits::AttackIdMax}},
        {"AttackBounced.BouncePosition", Ground},
        {"AttackBounced.AimPosition", Ground},
        {"AttackBounced.BounceCount", {0, 30}},
        {"LocalClientConnectionReceivedEvent.TeamId", {0, Limits::TeamIdMax}},
        {"PlayerRuvanInfoEvent.TeamId", {0, Limits::TeamIdMax}},
        {"PlayerRuvanInfoEvent.RuvanIndex", {0, IntMax}},
        {"PlayerRuvanInfoEvent.PlayerId", {1, Limits::PlayerIdMax}},  // every match player id
        {"AttackCreated.Id", {0, Limits::AttackIdMax}},
        {"AttackCreated.SpawnServerFrame", {0, IntMax}},
        {"AttackCreated.SpawnPosition", Ground},
        {"AttackCreated.DeviationFromMuzzle", {-1, 1}},
        {"AttackCreated.AimPosition", Ground},
        {"AttackCreated.Rotation", Yaw},
        {"AttackEnded.Id", {0, Limits::AttackIdMax}},
        {"AttackEnded.Position", Ground},
        {"AttackEnded.HitDestructibleId", {-1, Limits::DestructibleIdMax}},
        {"PickupsCreated.TypeId", {0, 21}},
        {"PickupsCreated.SourceId", {0, 4}},
        {"PickupsCreated.Position", Ground},
        {"PickupsCreated.RandomSeed", {0, 99}},
        {"PickupsCreated.InteractibleTime", {0, 2048}},
        {"PickupsCreated.Amount", {0, 100}},
        {"PickupLayoutCreated.TypeId", {0, 21}},
        {"PickupsCollected.Position", Ground},
        {"PickupsCollected.PickupTime", {0, 2048}},
        {"PickupsCollected.Amount", {0, 100}},  // one static burst lies in one cell
        {"PickupsAutoCollectAllCurrency.CurrencyBefore", {0, Limits::PlayerCurrencyMax}},
        {"PickupsAutoCollectAllCurrency.CurrencyAfter", {0, Limits::PlayerCurrencyMax}},
        {"PickupsAutoCollectAllCurrency.CurrencyWinnerBonus", {0, 200}},
        {"ArenaCrateCreated.Id", {0, 50}},
        {"ArenaCrateCreated.Position", Ground},
        {"ArenaCrateCreated.CrateType", {0, 8}},
        {"ArenaCrateCreated.Hp", {0, 8000}},
        {"ArenaCrateCreated.HpMax", {0, 8000}},
        {"ArenaCrateHpUpdate.Id", {0, 50}},
        {"ArenaCrateHpUpdate.Hp", {0, 8000}},
        {"ArenaCrateDestroyed.Id", {0, 50}},
        {"DebugServerToClientData.GenericInt1", {IntMin, IntMax}},
        {"DebugServerToClientData.GenericInt2", {-1e6, 1e6}},
        {"DebugServerToClientData.GenericFloat1", {-1e6, 1e6}},
        {"DebugServerToClientData.GenericFloat2", {-1e6, 1e6}},
        {"DebugServerToClientData.GenericString", {-1e6, 1e6}},
        {"DoorStatusUpdate.Id", {0, 255}},
        {"NonePlayerEntityCreated.Id", {1, 1023}},
        {"NonePlayerEntityCreated.Type", {0, 3}},
        {"NonePlayerEntityCreated.Hp", {0, 65000}},
        {"NonePlayerEntityCreated.HpMax", {0, 65000}},
        {"NonePlayerEntityCreated.Position", Ground},
        {"NonePlayerEntityCreated.Rotation", {0, 345}},
        {"NonePlayerEntityDestroyed.Id", {1, 1023}},
        {"NonePlayerEntityHpUpdate.Id", {1, 1023}},
        {"NonePlayerEntityHpUpdate.Hp", {0, 65000}},
        {"GenericIntEvent.EventId", {0, 255}},
        {"GenericIntEvent.SubId", {0, 255}},
        {"GenericIntEvent.Value", {IntMin, IntMax}},
        {"ArenaCrateVisibilityUpdate.Id", {0, 50}},
        {"PlayerEffectStarted.PlayerId", {1, Limits::PlayerIdMax}},
        {"PlayerEffectStarted.EffectId", {0, 50}},
        {"PlayerEffectEnded.PlayerId", {1, Limits::PlayerIdMax}},
        {"PlayerEffectEnded.EffectId", {0, 50}},
        {"Player.Transform", Ground},
        {"Player.Speed", {0, 20}},
        {"Player.HP", {0, 50000}},
        {"Player.SuperShotChargeBar", {0, 100}},
        {"Player.HPMax", {0, 50000}},
        {"Player.TeamId", {0, Limits::TeamIdMax}},
        {"Player.Currency", {0, Limits::PlayerCurrencyMax}},
        {"Player.BuffPickups", {0, 50}},
        {"Player.SpeedMax", {0, 20}},
        {"Player.Id", {1, Limits::PlayerIdMax}},
        {"Player.Keys", {0, 20}},
        {"MatchTeamData.Id", {0, 3}},
        {"MatchTeamData.Currency", {0, 1000}},
        {"MatchTeamData.Score", {0, 500}},
        {"TerritoryController.TeamId", {Limits::TeamIdNone, 3}},
        {"TerritoryController.Hp", {0, 20000}},
        {"TerritoryController.HpMax", {0, 20000}},
        {"Storm.StormCenter", {-50, 50}},
        {"Storm.SafeRadius", {0, 400}},
    };
    return extents;
}

// Kinds left out here are passed over by Walk without a failure. A new kind that carries numbers
// therefore has to be added here, and in Set and Expect as well.
bool Numeric(PropertyKind kind) {
    return kind == PropertyKind::Integer || kind == PropertyKind::Float || kind == PropertyKind::Vector ||
           kind == PropertyKind::Rotation || kind == PropertyKind::Transform;
}

// Sets one numeric property to `v` (every sent axis of a vector, the yaw of a
// rotation, the position of a transform).
void Set(PropertyBlock& block, size_t i, double v) {
    // Works by index on the bare block, so one function serves the events and the states alike.
    const PropertyDef& def = block.Def(i);
    // Used for the float kinds only. The integer case converts from the double directly, since
    // INT_MAX has no exact float.
    const float f = static_cast<float>(v);
    switch (def.kind) {
        case PropertyKind::Integer: block.SetInt(i, static_cast<int32_t>(v)); break;
        case PropertyKind::Float: block.SetFloat(i, f); break;
        // All three axes get the value, including one that is not sent, so that Expect can see it
        // arrive as 0.
        case PropertyKind::Vector: block.SetVector(i, {f, f, f}); break;
        case PropertyKind::Rotation: block.SetVector(i, {0.0f, f, 0.0f}); break;
        // The yaw stays 0 because a ground range such as 350 makes no sense for it. The Encoding
        // tests cover the yaw of a transform.
        case PropertyKind::Transform: block.SetTransform(i, TransformValue{{f, f, f}, {0.0f, 0.0f, 0.0f}}); break;
        default: break;
    }
}

// Checks what arrived against `v`, within one step of each axis's encoding.
void Expect(const PropertyBlock& block, size_t i, double v, const std::string& what) {
    const PropertyDef& def = block.Def(i);
    // An axis of 32 bits is a raw float and has no step. For a packed one, `read` is the size of a
    // step, widened a little for float error.
    auto step = [](const FloatEncoding& e) { return e.bits == 32 ? 0.0 : e.read * 1.0001; };
    // An axis of 0 bits is not sent and must read exactly 0. The others may be off by one step
    // plus a millionth of the value, since a float's own error grows with its size: at 350 that
    // adds 0.00035, at 1000000 it adds 1.
    auto axis = [&](const FloatEncoding& e, float got, int a) {
        if (e.bits == 0) EXPECT_EQ(got, 0.0f) << what << " axis " << a;
        else EXPECT_NEAR(got, v, step(e) + std::abs(v) * 1e-6) << what << " axis " << a;
    };
    switch (def.kind) {
        case PropertyKind::Integer: EXPECT_EQ(block.GetInt(i), static_cast<int32_t>(v)) << what; break;
        case PropertyKind::Float: axis(def.axes[0], block.GetFloat(i), 0); break;
        case PropertyKind::Vector:
            for (int a = 0; a < 3; ++a) axis(def.axes[a], block.GetVector(i)[a], a);
            break;
        // Only axis 1, the yaw, was set to `v`, so the other two are not compared with it.
        case PropertyKind::Rotation: axis(def.axes[1], block.GetVector(i).y, 1); break;
        case PropertyKind::Transform:
            for (int a = 0; a < 3; ++a) axis(def.axes[a], block.GetTransform(i).position[a], a);
            break;
        default: break;
    }
}

// Sends the smallest and the largest value of each numeric property through the encoding and
// compares what arrives. `make` builds the block, which lets events and states share this code,
// and `walked` counts properties, not values. A round trip that fails leaves the function at once,
// so the rest of that type stays uncounted and the size check at the end of the test fails as
// well.
void Walk(const std::string& type, const PropertyList& properties, const std::function<std::unique_ptr<PropertyBlock>()>& make,
          int& walked) {
    for (size_t i = 0; i < properties.size(); ++i) {
        if (!Numeric(properties[i].kind)) continue;
        const std::string key = type + "." + properties[i].name;
        auto it = Extents().find(key);
        if (it == Extents().end()) {
            // A missing entry is recorded without stopping, so one run names all the fields that
            // lack one.
            ADD_FAILURE() << "no largest value for " << key;
            continue;
        }
        // Both blocks are made anew for each value, so nothing left from the smallest can make the
        // largest seem to arrive.
        for (double v : {it->second.min, it->second.max}) {
            auto sent = make();
            auto received = make();
            Set(*sent, i, v);
            ASSERT_TRUE(RoundTripBlock(*sent, *received)) << key;
            Expect(*received, i, v, key + " = " + std::to_string(v));
        }
        // Reached only when an entry was found and both of its values made the trip.
        ++walked;
    }
}

TEST(LargestValues, EveryFieldCarriesEveryValueTheMatchCanProduce) {
    const Schema& schema = *NetworkSchema::Shared();
    int walked = 0;
    // The type numbers of the events run from 2 to 40 and those of the states from 41 to 44. The
    // bounds are written out here, so a type added beyond them is walked only once they are
    // widened.
    for (uint16_t type = 2; type <= 40; ++type) {
        const EventSchema& e = *schema.FindEvent(type);
        // An event needs no more than a block over its property list, while a state is built as a
        // NetState from its schema. The lambda may hold `e` by reference because it is used only
        // during this call.
        Walk(e.name, e.properties, [&e]() -> std::unique_ptr<PropertyBlock> {
            return std::make_unique<PropertyBlock>(&e.properties);
        }, walked);
    }
    for (uint16_t type = 41; type <= 44; ++type) {
        const StateSchema& s = *schema.FindState(type);
        Walk(s.name, s.properties, [&s]() -> std::unique_ptr<PropertyBlock> { return std::make_unique<NetState>(s); },
             walked);
    }
    // Each walked field found its own entry, so equal counts mean that no entry was left over. A
    // field renamed or removed in the schema leaves its old entry behind and makes the map the
    // larger one.
    EXPECT_EQ(static_cast<size_t>(walked), Extents().size());  // no stale entries
}

TEST(LargestValues, AttackIdsWrapInsteadOfStickingAtTheTop) {
    // The id sent is the counter modulo 10000: 9999 stays, 10000 becomes 0, 123456 becomes 3456. A
    // clamp would give all attacks from 9999 on the same id. The three events have to wrap alike,
    // because an end or a bounce finds its attack by this number.
    for (auto [counter, wire] : {std::pair{9999, 9999}, {10000, 0}, {10005, 5}, {123456, 3456}}) {
        // The counter is copied under a new name because before C++20 a lambda may not capture a
        // structured binding directly.
        EXPECT_EQ(RoundTrip<AttackCreated>([c = counter](AttackCreated& e) { e.SetId(c); })->GetId(), wire) << counter;
        EXPECT_EQ(RoundTrip<AttackEnded>([c = counter](AttackEnded& e) { e.SetId(c); })->GetId(), wire) << counter;
        EXPECT_EQ(RoundTrip<AttackBounced>([c = counter](AttackBounced& e) { e.SetId(c); })->GetId(), wire) << counter;
    }
}

// The walk above writes by index into bare blocks. These go through the named setters and getters
// instead, with values such as 734 and 63 that a narrower range would cut.
TEST(LargestValues, MendedFieldsNoLongerLoseTheirValues) {
    EXPECT_EQ(RoundTrip<MatchEndedEvent>([](MatchEndedEvent& e) { e.SetwinningTeamId(-1); })->GetwinningTeamId(), -1);
    EXPECT_EQ(RoundTrip<DestructibleHpUpdate>([](DestructibleHpUpdate& e) { e.SetId(734); })->GetId(), 734);
    // The two amounts differ, so an exchange of the fields would show.
    auto currency = RoundTrip<PickupsAutoCollectAllCurrency>([](PickupsAutoCollectAllCurrency& e) {
        e.SetCurrencyBefore(1800);
        e.SetCurrencyAfter(2000);
    });
    EXPECT_EQ(currency->GetCurrencyBefore(), 1800);
    EXPECT_EQ(currency->GetCurrencyAfter(), 2000);
    EXPECT_EQ(RoundTrip<PlayerRuvanInfoEvent>([](PlayerRuvanInfoEvent& e) { e.SetPlayerId(63); })->GetPlayerId(), 63);
    EXPECT_EQ(RoundTrip<PickupsCollected>([](PickupsCollected& e) { e.SetAmount(100); })->GetAmount(), 100);
}

}  // namespace
}  // namespace Ruvo::Match::Net
