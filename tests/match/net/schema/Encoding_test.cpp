// What a receiver reads for the values a sender sets: clamps, steps of the packed
// floats, axes that are not sent, and integers carried whole.
#include <cmath>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/netcode/DeltaCodec.h"
#include "match/net/schema/ReplicatedStates.h"
#include "match/net/schema/SchemaEvents.h"
#include "tests/match/net/schema/SchemaTestSupport.h"

namespace Ruvo::Match::Net {
namespace {

using namespace Testing;

// The round trip is held as a function, so it runs in the loop at the end of the test, where a
// failure can be reported with `what`.
struct ValueCase {
    const char* what;
    std::function<float()> arrives;
    float expected;
};

// Pairs a setter and a getter into one call: `set` fills an event of type T, RoundTrip sends it
// through the encoding, and `get` reads one float from the copy that arrived. Both functions are
// captured by value because the returned lambda outlives this call.
template <class T>
std::function<float()> Through(std::function<void(T&)> set, std::function<float(const T&)> get) {
    return [set, get] {
        EventRef<T> received = RoundTrip<T>(set);
        // An event that did not survive the trip yields NAN. EXPECT_NEAR fails on NAN whatever is
        // expected, so the case is reported under its name and no null event is read.
        return received ? get(*received) : NAN;
    };
}

TEST(Encoding, EventValuesArriveAsTheTablesSay) {
    using Bubble = CreatePlayerBubbleEvent;
    using Aimed = PlayerAimedFireRequestEvent;
    // The packed floats are cut to the step below, not rounded: 12.3456 arrives as 12.34 where
    // rounding would give 12.35, 12.37 in steps of 0.1 as 12.3, and 359.6 degrees as 359. Headings
    // outside one turn are first brought into it, so -90 becomes 270 and 720 becomes 0. Values
    // outside a clamped range stop at its border, and an axis that is not sent reads as 0.
    const ValueCase cases[] = {
        {"1.239 with shift 0 truncates to 1.23",
         Through<Bubble>([](Bubble& e) { e.SetGrowDuration(1.239f); }, [](const Bubble& e) { return e.GetGrowDuration(); }),
         1.23f},
        {"GrowDuration 2.345 arrives as 2.34",
         Through<Bubble>([](Bubble& e) { e.SetGrowDuration(2.345f); }, [](const Bubble& e) { return e.GetGrowDuration(); }),
         2.34f},
        {"a bubble at x 12.3456 arrives at 12.34",
         Through<Bubble>([](Bubble& e) { e.SetPosition({12.3456f, 0.0f, 0.0f}); },
                         [](const Bubble& e) { return e.GetPosition().x; }),
         12.34f},
        {"a bubble's y goes as a raw float",
         Through<Bubble>([](Bubble& e) { e.SetPosition({0.0f, 1.2345f, 0.0f}); },
                         [](const Bubble& e) { return e.GetPosition().y; }),
         1.2345f},
        {"GrowDuration above 10 is clamped",
         Through<Bubble>([](Bubble& e) { e.SetGrowDuration(12.0f); }, [](const Bubble& e) { return e.GetGrowDuration(); }),
         10.0f},
        {"an aim at x 400 is sent at the border 350",
         Through<Aimed>([](Aimed& e) { e.SetAimPosition({400.0f, 0.0f, 0.0f}); },
                        [](const Aimed& e) { return e.GetAimPosition().x; }),
         350.0f},
        {"an aim at z -400 is sent at the border -350",
         Through<Aimed>([](Aimed& e) { e.SetAimPosition({0.0f, 0.0f, -400.0f}); },
                        [](const Aimed& e) { return e.GetAimPosition().z; }),
         -350.0f},
        {"an aim's y is not sent",
         Through<Aimed>([](Aimed& e) { e.SetAimPosition({1.0f, 7.0f, 1.0f}); },
                        [](const Aimed& e) { return e.GetAimPosition().y; }),
         0.0f},
        {"a ServerTime above 1500 s is sent as 1500",
         Through<Aimed>([](Aimed& e) { e.SetServerTime(1600.0f); }, [](const Aimed& e) { return e.GetServerTime(); }),
         1500.0f},
        {"a non-player entity's yaw 37 degrees arrives as 30",
         Through<NonePlayerEntityCreated>([](NonePlayerEntityCreated& e) { e.SetRotation({0.0f, 37.0f, 0.0f}); },
                                          [](const NonePlayerEntityCreated& e) { return e.GetRotation().y; }),
         30.0f},
        {"its pitch is not sent",
         Through<NonePlayerEntityCreated>([](NonePlayerEntityCreated& e) { e.SetRotation({20.0f, 0.0f, 0.0f}); },
                                          [](const NonePlayerEntityCreated& e) { return e.GetRotation().x; }),
         0.0f},
        {"an attack's heading 359 travels in whole degrees",
         Through<AttackCreated>([](AttackCreated& e) { e.SetRotation({0.0f, 359.6f, 0.0f}); },
                                [](const AttackCreated& e) { return e.GetRotation().y; }),
         359.0f},
        {"a heading of -90 degrees goes as 270",
         Through<AttackCreated>([](AttackCreated& e) { e.SetRotation({0.0f, -90.0f, 0.0f}); },
                                [](const AttackCreated& e) { return e.GetRotation().y; }),
         270.0f},
        {"a heading of 720 degrees goes as 0",
         Through<NonePlayerEntityCreated>([](NonePlayerEntityCreated& e) { e.SetRotation({0.0f, 720.0f, 0.0f}); },
                                          [](const NonePlayerEntityCreated& e) { return e.GetRotation().y; }),
         0.0f},
        {"a crate position in steps of 0.1",
         Through<ArenaCrateCreated>([](ArenaCrateCreated& e) { e.SetPosition({12.37f, 0.0f, 0.0f}); },
                                    [](const ArenaCrateCreated& e) { return e.GetPosition().x; }),
         12.3f},
        {"a pickup burst's spawn point on the quarter grid",
         Through<PickupsCreated>([](PickupsCreated& e) { e.SetPosition({1.25f, 0.0f, -2.25f}); },
                                 [](const PickupsCreated& e) { return e.GetPosition().z; }),
         -2.25f},
        {"a collected cell in whole units",
         Through<PickupsCollected>([](PickupsCollected& e) { e.SetPosition({-3.0f, 0.0f, 4.0f}); },
                                   [](const PickupsCollected& e) { return e.GetPosition().x; }),
         -3.0f},
        {"the muzzle deviation in -1..1",
         Through<AttackCreated>([](AttackCreated& e) { e.SetDeviationFromMuzzle({-1.5f, 0.0f, 0.25f}); },
                                [](const AttackCreated& e) { return e.GetDeviationFromMuzzle().x; }),
         -1.0f},
        {"a teleport time above 2048 s is clamped",
         Through<PlayerTeleportEvent>([](PlayerTeleportEvent& e) { e.SetTeleportOriginServerTime(3000.0f); },
                                      [](const PlayerTeleportEvent& e) { return e.GetTeleportOriginServerTime(); }),
         2048.0f},
        {"the fighting start time is a raw float",
         Through<MatchFightingStartedEvent>([](MatchFightingStartedEvent& e) { e.SetServerTime(123.456789f); },
                                            [](const MatchFightingStartedEvent& e) { return e.GetServerTime(); }),
         123.456789f},
    };
    // The tolerance of 1e-4 absorbs float error only. It is a hundredth of the finest step used
    // here, 0.01, so a value that lands one step off still fails.
    for (const ValueCase& c : cases) EXPECT_NEAR(c.arrives(), c.expected, 1e-4f) << c.what;
}

TEST(Encoding, IntegersArriveExactlyAsSetWithinTheirRange) {
    struct Case {
        const char* what;
        std::function<int32_t()> arrives;
        int32_t expected;
    };
    // Returns a function that sends `v` as the status. `v` is captured by value because the trip
    // runs later, in the loop, after this helper has returned.
    auto status = [](int32_t v) {
        return [v] {
            return RoundTrip<TeleportersStatusEvent>([v](TeleportersStatusEvent& e) { e.SetStatus(v); })->GetStatus();
        };
    };
    // The same for a frame number, which has to carry both signs and values near the top of 32
    // bits.
    auto frame = [](int32_t v) {
        return [v] { return RoundTrip<AttackCreated>([v](AttackCreated& e) { e.SetSpawnServerFrame(v); })->GetSpawnServerFrame(); };
    };
    // As an int32_t, 0x80000001 is a negative number with its lowest bit set as well, so a clamp
    // at 0 or a field narrower than 32 bits would change it. The amount and the destructible id
    // show two treatments of negative input: -4 becomes 0 because the amount starts at 0, while -1
    // is a value of its own in the id's range and must come back unchanged.
    const Case cases[] = {
        {"a 32-bit mask with the top bit", status(static_cast<int32_t>(0x80000001u)), static_cast<int32_t>(0x80000001u)},
        {"a negative plain integer", frame(-12345), -12345},
        {"a large frame", frame(2000000000), 2000000000},
        {"a crate's hit points above 8000 are clamped",
         [] { return RoundTrip<ArenaCrateHpUpdate>([](ArenaCrateHpUpdate& e) { e.SetHp(9000); })->GetHp(); }, 8000},
        {"a negative amount is clamped to 0",
         [] { return RoundTrip<PickupsCreated>([](PickupsCreated& e) { e.SetAmount(-4); })->GetAmount(); }, 0},
        {"no destructible hit travels as -1",
         [] { return RoundTrip<AttackEnded>([](AttackEnded& e) { e.SetHitDestructibleId(-1); })->GetHitDestructibleId(); },
         -1},
    };
    for (const Case& c : cases) EXPECT_EQ(c.arrives(), c.expected) << c.what;
}

// A receiver cannot tell a string set to "" from one that was never set, so no handler may give
// the two different meanings. The accented name must come back with both bytes of its last
// character.
TEST(Encoding, EmptyAndMissingStringsBothArriveEmpty) {
    auto received = RoundTrip<PlayerKilledEvent>([](PlayerKilledEvent& e) {
        e.SetKillerName("");
        e.SetDeadName("Dead \xC3\xA9");  // UTF-8
    });
    EXPECT_EQ(received->GetKillerName(), "");
    EXPECT_EQ(received->GetKillerRuvanId(), "");  // never set
    EXPECT_EQ(received->GetDeadName(), "Dead \xC3\xA9");
}

// The states through their own tables, as a client's copy receives them.
TEST(Encoding, StateValuesAreClampedByTheSetterAndArriveWithinAStep) {
    const auto& schema = *NetworkSchema::Shared();
    // IStorm is a view over the NetState: what the setters below write through `view` is what
    // RoundTripBlock later reads out of `storm`.
    NetState storm(*schema.FindState(IStorm::Type));
    IStorm view(storm);
    view.SetSafeRadius(450.0f);
    view.SetStormCenter({10.0f, 5.0f, -70.0f});
    // The copy is built from the same schema entry as the sender's state, so both sides agree on
    // the properties and their encodings.
    NetState copy(*schema.FindState(IStorm::Type));
    ASSERT_TRUE(RoundTripBlock(storm, copy));
    IStorm received(copy);
    // The setter has already cut 450 to 400 in the stored state, so the sender reads the same
    // radius as its receivers.
    EXPECT_FLOAT_EQ(view.GetSafeRadius(), 400.0f);  // stored clamped
    EXPECT_NEAR(received.GetSafeRadius(), 400.0f, 1e-3f);
    EXPECT_NEAR(received.GetStormCenter().x, 10.0f, 1e-3f);
    EXPECT_EQ(received.GetStormCenter().y, 0.0f);  // y is not sent
    // Each axis is clamped by itself: z goes from -70 to -50 while x keeps its 10.
    EXPECT_NEAR(received.GetStormCenter().z, -50.0f, 1e-3f);

    NetState controller(*schema.FindState(ITerritoryController::Type));
    ITerritoryController territory(controller);
    // The team id has to keep -1 as a value of its own, while the hit points above the range are
    // cut from 25000 to 20000.
    territory.SetTeamId(-1);
    territory.SetHp(25000);
    NetState controllerCopy(*schema.FindState(ITerritoryController::Type));
    ASSERT_TRUE(RoundTripBlock(controller, controllerCopy));
    EXPECT_EQ(ITerritoryController(controllerCopy).GetTeamId(), -1);
    EXPECT_EQ(ITerritoryController(controllerCopy).GetHp(), 20000);

    NetState player(*schema.FindState(IPlayer::Type));
    IPlayer p(player);
    // Speed 21 and currency 2500 lie above their ranges and arrive as 20 and 2000. SpeedMax 5.555
    // lies inside its range but between two steps, and is cut to 5.55.
    p.SetSpeed(21.0f);
    p.SetCurrency(2500);
    p.SetSpeedMax(5.555f);
    NetState playerCopy(*schema.FindState(IPlayer::Type));
    ASSERT_TRUE(RoundTripBlock(player, playerCopy));
    EXPECT_NEAR(IPlayer(playerCopy).GetSpeed(), 20.0f, 1e-3f);
    EXPECT_EQ(IPlayer(playerCopy).GetCurrency(), 2000);
    EXPECT_NEAR(IPlayer(playerCopy).GetSpeedMax(), 5.55f, 1e-4f);
}

// The player's transform: x and z within 0.01, the yaw within 0.1 degree over the whole
// turn the object's Euler angles come in, no height; and a walking step goes as a small
// delta in the tick packets.
TEST(Encoding, PlayerTransformArrivesWithinItsStepsAndWalksAsASmallDelta) {
    const auto& schema = *NetworkSchema::Shared();
    const Engine::Net::StateSchema& state = *schema.FindState(IPlayer::Type);
    // The same definition serves the delta check at the end, where the two values are quantised by
    // hand.
    const Engine::Net::PropertyDef& def = state.properties[IPlayer::TransformIndex];
    struct Case {
        glm::vec3 position;
        float yaw;
    };
    // The cases take the centre, a corner of the ground, both ends of the yaw range, values
    // smaller than one step, and yaws that fall between two steps of 0.1 degree. 0.004 may arrive
    // as 0 and still pass, since it is less than one step away.
    for (const Case& c : {Case{{0.0f, 0.5f, 0.0f}, 0.0f}, Case{{123.456f, 7.0f, -349.99f}, -180.0f},
                          Case{{-350.0f, 0.0f, 350.0f}, 180.0f}, Case{{0.004f, 0.0f, -0.004f}, -0.04f},
                          Case{{-17.25f, 0.0f, 42.5f}, -90.05f}, Case{{1.0f, 0.0f, 2.0f}, 179.96f}}) {
        NetState player(state);
        // The transform is written straight into the state by its index, with a height that must
        // not come through.
        player.SetTransform(IPlayer::TransformIndex, Engine::Net::TransformValue{c.position, {0.0f, c.yaw, 0.0f}});
        NetState copy(state);
        ASSERT_TRUE(RoundTripBlock(player, copy));
        const Engine::Net::TransformValue got = copy.GetTransform(IPlayer::TransformIndex);
        // One step of 0.01 plus a little room for float rounding, which near 350 is about 0.00003.
        EXPECT_NEAR(got.position.x, c.position.x, 0.0101f) << c.position.x;
        EXPECT_EQ(got.position.y, 0.0f);  // receivers keep their own height
        EXPECT_NEAR(got.position.z, c.position.z, 0.0101f) << c.position.z;
        // The yaw is compared as a plain number, without wrapping. -180 must therefore come back
        // as about -180; arriving as 180, the same direction, would fail.
        EXPECT_NEAR(got.euler.y, c.yaw, 0.101f) << c.yaw;
        EXPECT_EQ(got.euler.x, 0.0f);
        EXPECT_EQ(got.euler.z, 0.0f);
    }

    // deltaCodable holds one bit for each property index. The 1 is widened to 64 bits before the
    // shift so that high indices work too. Without this bit the sizes measured below would say
    // nothing about what is sent.
    ASSERT_TRUE(state.deltaCodable & (uint64_t{1} << IPlayer::TransformIndex));
    // A tick of walking at 6 units a second while turning 5 degrees.
    Engine::Net::PropertyValue before, after;
    // In steps of 0.01 and 0.1 degree this tick moves x by 20 steps, z by 10 and the yaw by 50.
    // The height stays the same and is not sent anyway.
    before.v = {10.0f, 0.5f, -20.0f};
    before.r = {0.0f, 30.0f, 0.0f};
    after.v = {10.2f, 0.5f, -19.9f};
    after.r = {0.0f, 35.0f, 0.0f};
    // Both values are quantised before they are compared, so the delta is taken between steps as
    // they are sent and not between raw floats.
    const size_t delta = Engine::Net::DeltaCodec::DeltaBits(Engine::Net::DeltaCodec::Quantise(def, before),
                                                            Engine::Net::DeltaCodec::Quantise(def, after));
    // The bound comes to 29 bits.
    EXPECT_LE(delta, 4u + 4u + 3u * 7u);
    // A delta is worth sending only while it is smaller than the full value, so this has to hold
    // whatever the bound above is.
    EXPECT_LT(delta, Engine::Net::DeltaCodec::FullBits(def));
}

}  // namespace
}  // namespace Ruvo::Match::Net
