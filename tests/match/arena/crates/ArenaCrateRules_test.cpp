/*
 * Checks which crate kinds are armoured, golden or hidden, how a drop is picked from a weighted
 * table, and which settings apply when none are given. The random source is replaced by a scripted
 * queue, so each draw is known in advance. Picking a drop uses the first value for the option and
 * the next for the amount, and the order of the scripted values follows that.
 */
#include "match/arena/crates/ArenaCrateRules.h"

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>

#include "engine/core/Log.h"
#include "foundation/pemrik/GlobalRandom.h"
#include "match/arena/crates/ArenaCrateSpawnPoint.h"

namespace {
using namespace Ruvo::Match::Data;
using Pemrik::Utils::GlobalRandom;

// Scripts the general random source: each raw value v gives Range(lo, hi) = lo + v % (hi - lo).
class ScriptedRandom {
public:
    // The installed lambda captures this object, and the source it replaces is global. Keep one
    // instance alive at a time, for as long as draws are made. An exhausted queue yields 0.
    explicit ScriptedRandom(std::deque<uint32_t> values) : _values(std::move(values)) {
        GlobalRandom::SetRawSourceForTesting([this] {
            const uint32_t v = _values.empty() ? 0 : _values.front();
            if (!_values.empty()) _values.pop_front();
            return v;
        });
    }
    ~ScriptedRandom() { GlobalRandom::SetRawSourceForTesting(nullptr); }

private:
    std::deque<uint32_t> _values;
};

ArenaCrateData Table(std::vector<PickupDropOption> options) {
    ArenaCrateData data;
    data._dropOptions = std::move(options);
    return data;
}

TEST(ArenaCrateRules, KindRules) {
    // Pins the numeric values of the kinds: 6 is golden, 7 and 8 are armoured, and all three hide
    // in grass.
    for (int v = 0; v <= 8; ++v) {
        const auto type = static_cast<ArenaCrateType>(v);
        EXPECT_EQ(ArenaCrateRules::IsArmoredCrate(type), v == 7 || v == 8) << v;
        EXPECT_EQ(ArenaCrateRules::IsOnlyHitBySuper(type), v == 7 || v == 8) << v;
        EXPECT_EQ(ArenaCrateRules::IsHiddenInGrass(type), v >= 6) << v;
        EXPECT_EQ(ArenaCrateRules::IsGoldenCrate(type), v == 6) << v;
    }
    EXPECT_EQ(ArenaCrateRules::GetArmoredCrateHp(ArenaCrateType::Armored), 1);
    EXPECT_EQ(ArenaCrateRules::GetArmoredCrateHp(ArenaCrateType::MegaArmored), 2);
    try {
        ArenaCrateRules::GetArmoredCrateHp(ArenaCrateType::Golden);
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Crate Golden is not of armored type");
    }
}

// Weights 5 and 5: draws 0..5 go to the first option, 6..9 to the second.
TEST(ArenaCrateRules, FirstOptionWinsOneDrawMoreThanItsWeight) {
    const auto table = Table({{PickupType::Hp1, 1, 1, 5}, {PickupType::Speed1, 1, 1, 5}});
    int first = 0;
    for (uint32_t draw = 0; draw < 10; ++draw) {
        // The total weight is 10, so each draw is used as it is. An option wins when the draw is
        // not above its cumulative weight, and that equality is what gives the first option six
        // draws and not five.
        ScriptedRandom random({draw, 0});
        const auto drop = ArenaCrateRules::GetDrop(table);
        ASSERT_TRUE(drop);
        first += drop->Type == PickupType::Hp1;
    }
    EXPECT_EQ(first, 6);
}

TEST(ArenaCrateRules, AmountsAndDegenerateTables) {
    {  // One option: amounts spread over the range, both ends included.
        const auto table = Table({{PickupType::RuvoCoin1, 3, 5, 1}});
        for (uint32_t extra = 0; extra < 3; ++extra) {
            // The 0 picks the only option. The second value then gives 3 + extra % 3, which covers
            // 3, 4 and 5.
            ScriptedRandom random({0, extra});
            EXPECT_EQ(ArenaCrateRules::GetDrop(table), (DropResult{PickupType::RuvoCoin1, 3 + int(extra)}));
        }
    }
    {  // A reversed range logs and drops its minimum.
        Engine::ScopedLogCapture log;
        const auto table = Table({{PickupType::Hp1, 1, 1, 0}, {PickupType::Key1, 7, 2, 4}});
        // Draw 3 is above the first option's weight of 0 and falls within the second's 4. The 99
        // would show up in the amount if the reversed range were drawn from. The log counts
        // options from 1.
        ScriptedRandom random({3, 99});
        EXPECT_EQ(ArenaCrateRules::GetDrop(table), (DropResult{PickupType::Key1, 7}));
        EXPECT_TRUE(log.Contains("Invalid amounts in option 2"));
    }
    {  // A weight-0 head wins draw 0.
        const auto table = Table({{PickupType::Hp1, 2, 2, 0}, {PickupType::Key1, 1, 1, 4}});
        // The same inclusive comparison applies: draw 0 is not above weight 0, so even an option
        // without weight can win.
        ScriptedRandom random({0});
        EXPECT_EQ(ArenaCrateRules::GetDrop(table), (DropResult{PickupType::Hp1, 2}));
    }
    {  // No options: no winner, no drop.
        Engine::ScopedLogCapture log;
        EXPECT_FALSE(ArenaCrateRules::GetDrop(Table({})));
        EXPECT_TRUE(log.Contains("Invalid weight data"));
    }
}

TEST(ArenaCrateRules, CrateSettingsDefaults) {
    // The lookup finds no value for any name, which leaves both settings at their defaults.
    const auto none = Ruvo::Match::ArenaCrateSettings::FromMatchSettings([](const std::string&) {
        return std::optional<double>();
    });
    EXPECT_EQ(none.CratesPercent, 100);
    EXPECT_EQ(none.CratesHp, 1500);
}

}  // namespace
