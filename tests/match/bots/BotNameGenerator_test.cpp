// The bots' display names and the match core's name and difficulty hooks.
#include <gtest/gtest.h>

#include <set>

#include "contracts/bots/BotHooks.h"
#include "engine/core/Log.h"
#include "match/bots/BotBrain.h"
#include "match/bots/BotHooksInstall.h"
#include "match/bots/BotRandom.h"

using namespace Ruvo::Match::Bots;

// The name list is checked first for its size, uniqueness and characters, then the hooks that
// InstallBotHooks sets are called as the match core would. A seed yields the whole list in
// shuffled order, while GenerateBotName hands out single names.
TEST(BotNameGeneratorTest, SeventyOneDistinctHandles) {
    const auto& names = BotNameGenerator::Names();
    EXPECT_EQ(names.size(), 71u);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    int withSpace = 0;
    for (const auto& n : names) {
        EXPECT_GE(n.size(), 2u) << n;
        EXPECT_LE(n.size(), 10u) << n;
        // Printable ASCII only, from the space up to the tilde.
        for (const char c : n) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << n;
        withSpace += n.find(' ') != std::string::npos;
    }
    EXPECT_EQ(withSpace, 1);
}

TEST(BotNameGeneratorTest, TheMatchSeedFixesTheShuffleAndLaterBotsDrawNames) {
    Engine::ScopedLogCapture log;
    InstallBotHooks();
    // Asking twice with 77 shows that the order depends on the seed alone and not on earlier
    // draws.
    const auto a = ::BotHooks::GetRandomBotNames(77);
    const auto b = ::BotHooks::GetRandomBotNames(77);
    const auto c = ::BotHooks::GetRandomBotNames(78);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(std::set<std::string>(a.begin(), a.end()).size(), 71u);
    EXPECT_TRUE(log.Contains("BotRandom: bot seed 77"));
    // More bots than names: the later ones draw from the list, repeats allowed.
    const auto& names = BotNameGenerator::Names();
    // Numbers start at 72, the first one beyond the 71 names.
    for (int i = 0; i < 100; ++i) {
        const std::string drawn = ::BotHooks::GenerateBotName(72 + i);
        EXPECT_NE(std::find(names.begin(), names.end(), drawn), names.end()) << drawn;
    }
    EXPECT_FLOAT_EQ(::BotHooks::CalcDifficulty(0, 0, 0, 0), 0.0f);
}
