/*
 * Checks that each match type id reads and writes its own slot in AccountMatchesTypeInfo, that
 * updates leave the box cost alone, and that unknown ids change nothing.
 */
#include "meta/account/AccountMatchesTypeInfo.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

using namespace Ruvo::Account;

TEST(AccountMatchesTypeInfoTest, EachOfTheTwelveIdsHasItsOwnSlot) {
    const std::vector<std::string> ids = {"battle_royale", "grab_time",       "practice",         "rooftop_madness",
                                          "base_busters",  "teleport_royale", "coin_rush",        "territory_control",
                                          "generated_royale", "quick_and_dirty", "training",     "dungeon_royale"};
    AccountMatchesTypeInfo infos;
    // Every id gets a different box count, 1 to 12, before any is read back, so two ids sharing a
    // slot would show as an overwritten number.
    for (size_t i = 0; i < ids.size(); ++i) infos.UpdateMatchTypeInfo(ids[i], int(i) + 1, 0, 0);
    for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(infos.GetInfoByType(ids[i]).Boxes, int(i) + 1) << ids[i];
    EXPECT_EQ(infos.DungeonRoyale.Boxes, 12);
    EXPECT_EQ(infos.BattleRoyale.Boxes, 1);
}

TEST(AccountMatchesTypeInfoTest, AnUpdateKeepsTheBoxCost) {
    AccountMatchesTypeInfo infos;
    infos.CoinRush = {8, 1, 10, 2};
    // The arguments are boxes, tokens and victories, while the struct lists tokens first; the cost
    // of 10 is not passed and must survive.
    infos.UpdateMatchTypeInfo("coin_rush", 3, 4, 5);
    EXPECT_EQ(infos.CoinRush, (AccountMatchTypeInfo{4, 3, 10, 5}));
}

TEST(AccountMatchesTypeInfoTest, AnIdInOtherLetterCaseNamesNoMatchType) {
    Engine::ScopedLogCapture log;
    AccountMatchesTypeInfo infos;
    infos.BattleRoyale = {1, 2, 3, 4};
    const AccountMatchesTypeInfo before = infos;
    EXPECT_EQ(infos.GetInfoByType("Battle_Royale"), AccountMatchTypeInfo{});
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Type Battle_Royale does not exist"));
    infos.UpdateMatchTypeInfo("BATTLE_ROYALE", 9, 9, 9);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Type BATTLE_ROYALE does not exist"));
    // An update with an unknown id logs twice, once for the failed lookup and once for itself.
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Match type BATTLE_ROYALE not found"));
    EXPECT_EQ(infos, before);
}
