/*
 * Pins down two different questions about a bundle of resources. The count says how many kinds of
 * item it holds, whatever the amounts, while the empty check says whether it holds anything to
 * give. They can disagree: a bundle with only characters counts 0 and yet is not empty.
 */
#include "meta/account/RuvoResourceBundle.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Ruvo::Account;

TEST(RuvoResourceBundleTest, ANewBundleIsEmpty) {
    const RuvoResourceBundle bundle;
    EXPECT_EQ(bundle.UniqueItemTypeCount(), 0);
    EXPECT_FALSE(bundle.IsBox());
    EXPECT_EQ(bundle.BoxSource, RuvoBoxSource::Unknown);
}

TEST(RuvoResourceBundleTest, EachKindCountsOnceAndCharactersNotAtAll) {
    const std::vector<std::pair<const char*, std::function<void(RuvoResourceBundle&)>>> kinds = {
        {"gems", [](auto& b) { b.Gems = 3; }},
        {"coins", [](auto& b) { b.RuvoCoins = 1; }},
        {"stars", [](auto& b) { b.Stars = 7; }},
        {"power", [](auto& b) { b.RuvanPower = {{"zuko", 5}, {"kappa", 2}}; }},
        {"match types", [](auto& b) { b.MatchTypes = {"coin_rush", "practice"}; }},
        {"skins", [](auto& b) { b.RuvanSkins = {"s1"}; }},
        {"prizes", [](auto& b) { b.RealPrizeCodeToPrizeId = {{"c", "p"}}; }},
    };
    RuvoResourceBundle all;
    for (const auto& [name, add] : kinds) {
        RuvoResourceBundle one;
        add(one);
        // Amounts and entries don't add up: 3 gems count as 1, and so do two characters' power or
        // two match types.
        EXPECT_EQ(one.UniqueItemTypeCount(), 1) << name;
        add(all);
    }
    // The same seven setters have all run on this one bundle, so each kind adds exactly 1.
    EXPECT_EQ(all.UniqueItemTypeCount(), 7);

    RuvoResourceBundle charactersOnly;
    charactersOnly.Ruvans = {"zuko"};
    EXPECT_EQ(charactersOnly.UniqueItemTypeCount(), 0);
    RuvoResourceBundle negative;
    // Only amounts above zero count, so neither -5 gems nor 0 coins makes a kind.
    negative.Gems = -5;
    negative.RuvoCoins = 0;
    EXPECT_EQ(negative.UniqueItemTypeCount(), 0);
}

TEST(RuvoResourceBundleTest, EmptyMeansNothingToGiveWhateverTheBoxSize) {
    const std::vector<std::pair<const char*, std::function<void(RuvoResourceBundle&)>>> cases = {
        {"gems", [](auto& b) { b.Gems = 1; }},
        {"negative coins", [](auto& b) { b.RuvoCoins = -1; }},
        {"stars", [](auto& b) { b.Stars = 2; }},
        {"power", [](auto& b) { b.RuvanPower = {{"zuko", 0}}; }},
        {"characters", [](auto& b) { b.Ruvans = {"zuko"}; }},
        {"match types", [](auto& b) { b.MatchTypes = {"coin_rush"}; }},
        {"skins", [](auto& b) { b.RuvanSkins = {"s1"}; }},
        {"prizes", [](auto& b) { b.RealPrizeCodeToPrizeId = {{"c", "p"}}; }},
    };
    RuvoResourceBundle box;
    // A box size alone is no content, so the bundle stays empty.
    box.BoxSizeType = RuvoBoxSizeType::Regular;
    EXPECT_TRUE(box.IsEmpty());
    for (const auto& [name, add] : cases) {
        RuvoResourceBundle one;
        add(one);
        // Unlike the count, this check takes -1 coins, or a power entry of 0, as content.
        EXPECT_FALSE(one.IsEmpty()) << name;
    }
}
