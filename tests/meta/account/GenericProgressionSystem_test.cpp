/*
 * Checks the level table both as a plain object and through its two singleton kinds. The table
 * tests build one from the thresholds 0, 100 and 250 or leave it empty, query it and read the log
 * captured around the calls, since a bad argument is answered with -1 and an error line. The
 * singleton test relies on scope: an instance claims its slot on construction and gives it up when
 * the block closes.
 */
#include "meta/account/GenericProgressionSystem.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/support/LogLines.h"

using namespace Ruvo::Account;
using Engine::LogLevel;

namespace {

GenericProgressionSystem Table(std::vector<int32_t> data = {0, 100, 250}) {
    GenericProgressionSystem table;
    table.SetProgressionData(data);
    return table;
}

TEST(GenericProgressionSystem, LevelOfAnAmount) {
    const auto table = Table();
    struct Case {
        int32_t xp;
        int32_t level;
    };
    // A threshold belongs to the level it opens: 99 is still level 1, 100 is level 2, and 1000000
    // stays at the last level, 3.
    for (const Case c : {Case{0, 1}, {99, 1}, {100, 2}, {249, 2}, {250, 3}, {1000000, 3}}) {
        Engine::ScopedLogCapture log;
        EXPECT_EQ(table.GetLevelByXP(c.xp), c.level) << c.xp;
        EXPECT_EQ(log.Sink().Count(LogLevel::Error), 0u) << c.xp;
    }
    Engine::ScopedLogCapture log;
    EXPECT_EQ(table.GetLevelByXP(-5), -1);
    EXPECT_TRUE(Engine::Testing::HasLine(log.Sink(), LogLevel::Error, "invaild xp -5"));
}

TEST(GenericProgressionSystem, BoundsNeverReadOutsideTheTable) {
    const auto table = Table();
    EXPECT_EQ(table.MaxLevel(), 3);
    struct Case {
        int32_t level;
        int32_t base, max;
        bool valid;
    };
    // Level 0 counts as valid with base -1, and the last level has no upper bound, so its max is
    // -1. A -1 alone therefore does not mean an invalid level, which is why validity and the log
    // line are checked too.
    for (const Case c : {Case{0, -1, 0, true}, {1, 0, 100, true}, {2, 100, 250, true}, {3, 250, -1, true},
                         {4, -1, -1, false}, {-1, -1, -1, false}}) {
        Engine::ScopedLogCapture log;
        EXPECT_EQ(table.IsLevelValid(c.level), c.valid) << c.level;
        EXPECT_EQ(table.GetLevelXPBase(c.level), c.base) << c.level;
        EXPECT_EQ(table.GetLevelXPMax(c.level), c.max) << c.level;
        EXPECT_EQ(Engine::Testing::HasLine(log.Sink(), LogLevel::Error, "invalid level " + std::to_string(c.level)),
                  !c.valid)
            << c.level;
    }
    EXPECT_TRUE(table.IsMaxLevel(3));
    EXPECT_FALSE(table.IsMaxLevel(2));
}

TEST(GenericProgressionSystem, EmptyTableKnowsNoLevel) {
    GenericProgressionSystem table;
    Engine::ScopedLogCapture log;
    EXPECT_EQ(table.GetLevelByXP(0), -1);
    EXPECT_EQ(table.GetLevelXPBase(1), -1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "invaild xp 0"));
}

TEST(GenericProgressionSystem, TheFirstTableStays) {
    auto table = Table();
    Engine::ScopedLogCapture log;
    table.SetProgressionData({0, 5});
    EXPECT_TRUE(Engine::Testing::HasLine(log.Sink(), LogLevel::Error, "xp levels data already set"));
    // MaxLevel tells the tables apart: {0, 5} would give 2, while 100 xp is level 2 in both.
    EXPECT_EQ(table.MaxLevel(), 3);
    EXPECT_EQ(table.GetLevelByXP(100), 2);
}

TEST(GenericProgressionSystem, OneInstanceOfEachKind) {
    Engine::ScopedLogCapture log;
    {
        PlayerXPProgressionSystem first;
        RuvanPowerProgressionSystem power;
        EXPECT_EQ(PlayerXPProgressionSystem::Instance(), &first);
        EXPECT_EQ(RuvanPowerProgressionSystem::Instance(), &power);
        // Built while the first pair is alive, these log an error and leave the slots alone.
        PlayerXPProgressionSystem second;
        RuvanPowerProgressionSystem secondPower;
        EXPECT_EQ(PlayerXPProgressionSystem::Instance(), &first);
        EXPECT_EQ(RuvanPowerProgressionSystem::Instance(), &power);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "PlayerXPProgressionSystem singleton already instantiated"));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "RuvanPowerProgressionSystem singleton already instantiated"));
    }
    EXPECT_EQ(PlayerXPProgressionSystem::Instance(), nullptr);
    EXPECT_EQ(RuvanPowerProgressionSystem::Instance(), nullptr);
}

}  // namespace
