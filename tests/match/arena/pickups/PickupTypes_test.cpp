/*
 * Checks the small building blocks that the pickup logic rests on: sorting pickup types into
 * kinds, choosing a currency type by worth, rounding a world position to a grid cell, reading
 * currency settings and the editor's look of a spawn point. The tests call these helpers directly,
 * without a pickups manager or a running match. Where a helper is expected to fall back on a
 * default and report it, a log capture placed before the call picks up the message.
 */
#include "match/arena/pickups/PickupTypes.h"

#include <gtest/gtest.h>

#include "match/arena/pickups/CurrencySettings.h"
#include "match/arena/pickups/PickupSpawnPoint.h"
#include "match/arena/pickups/XZPosition.h"
#include "engine/core/Log.h"

namespace {
using Ruvo::Match::XZPosition;
using Ruvo::Match::Data::PickupType;
namespace PT = Ruvo::Match::Data::PickupTypes;

// The predicates depend on the enum's numeric order: 0 to 7 are coins and 12 to 19 diamonds.
// Moving or inserting a value shifts these ranges. Diamonds also count as stats modifiers, since
// that test is simply "above 7", so code that wants buffs alone must rule out currency as well.
TEST(PickupTypes, PredicatesCoverTheirRangesAndNothingElse) {
    for (int v = 0; v <= 21; ++v) {
        const auto type = static_cast<PickupType>(v);
        const bool coin = v <= 7, diamond = v >= 12 && v <= 19;
        EXPECT_EQ(PT::IsRuvoCoinPickup(type), coin) << v;
        EXPECT_EQ(PT::IsDiamondPickup(type), diamond) << v;
        EXPECT_EQ(PT::IsCurrencyPickup(type), coin || diamond) << v;
        EXPECT_EQ(PT::IsStatsModifier(type), v > 7) << v;
        EXPECT_EQ(PT::IsSpeedBoostPickup(type), v == 11) << v;
        EXPECT_EQ(PT::IsSupershotChargerPickup(type), v == 10) << v;
        EXPECT_EQ(PT::IsKeyPickup(type), v == 21) << v;
    }
}

// A worth with no matching type, such as 4 or 0, falls back to the one-unit pickup of the
// requested currency and logs a line. The line says "ruvo coin" for diamonds too.
TEST(PickupTypes, CurrencyTypeByValue) {
    struct Case {
        int value;
        bool tournament;
        PickupType expected;
        bool logs;
    };
    const Case cases[] = {
        {1, false, PickupType::RuvoCoin1, false},    {2, false, PickupType::RuvoCoin2, false},
        {250, false, PickupType::RuvoCoin250, false}, {2, true, PickupType::Diamond2, false},
        {100, true, PickupType::Diamond100, false},  {4, false, PickupType::RuvoCoin1, true},
        {4, true, PickupType::Diamond1, true},       {0, false, PickupType::RuvoCoin1, true},
    };
    for (const auto& c : cases) {
        // A new capture for each case keeps the line logged for value 4 in one case from counting
        // in the next.
        Engine::ScopedLogCapture log;
        EXPECT_EQ(PT::GetCurrencyPickupTypeByValue(c.value, c.tournament), c.expected) << c.value;
        EXPECT_EQ(log.Contains("No pickup type for ruvo coin of value " + std::to_string(c.value)), c.logs) << c.value;
    }
    // Outside a match nothing is a tournament.
    EXPECT_EQ(PT::DefaultCurrencyPickup(), PickupType::RuvoCoin1);
}

TEST(XZPosition, RoundsHalvesToEvenAndSaturates) {
    struct Case {
        float x, z;
        int16_t ex, ez;
    };
    const Case cases[] = {{0.5f, 1.5f, 0, 2},     {-2.5f, 2.5f, -2, 2},      {0.49f, -0.51f, 0, -1},
                          {40000.0f, -40000.0f, INT16_MAX, INT16_MIN}, {124.6f, -125.4f, 125, -125}};
    for (const auto& c : cases) {
        // The height of 7 plays no part in the cell.
        const auto cell = XZPosition::FromPosition({c.x, 7.0f, c.z});
        EXPECT_EQ(cell.X, c.ex) << c.x;
        EXPECT_EQ(cell.Z, c.ez) << c.z;
    }
}

TEST(CurrencySettings, MissingKeysKeepTheirDefaults) {
    // An empty optional means the key is absent. Two keys are answered here, so the other settings
    // must keep their built-in values, such as 300 per player and 100 in crates.
    const auto settings = Ruvo::Match::CurrencySettings::FromMatchSettings([](const std::string& key) {
        if (key == "currency_required_for_victory") return std::optional<double>(30);
        if (key == "currency_spawn_cooldown") return std::optional<double>(2.5);
        return std::optional<double>();
    });
    EXPECT_EQ(settings.RequiredForVictory, 30);
    EXPECT_FLOAT_EQ(settings.SpawnCooldown, 2.5f);
    EXPECT_EQ(settings.MaxPerPlayer, 300);
    EXPECT_EQ(settings.TotalInCrates, 100);
}

TEST(PickupSpawnPoint, EditorHelpers) {
    using Ruvo::Match::PickupSpawnPoint;
    EXPECT_FLOAT_EQ(PickupSpawnPoint::GetPickupRadius(PickupType::RuvoCoin5), 0.75f);
    EXPECT_FLOAT_EQ(PickupSpawnPoint::GetPickupRadius(PickupType::Key1), 0.3f);
    Engine::ScopedLogCapture log;
    // A key has a radius but no colour of its own: the call returns a default colour and logs the
    // type as unknown.
    EXPECT_EQ(PickupSpawnPoint::GetPickupColor(PickupType::Key1), Ruvo::Match::EditorColor{});
    EXPECT_TRUE(log.Contains("Unknown template id"));
}

}  // namespace
