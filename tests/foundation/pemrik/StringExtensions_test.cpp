/*
 * Checks that named placeholders are filled from a list of pairs, applied one after another.
 */
#include "foundation/pemrik/StringExtensions.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using Pemrik::Extensions::stringExtensions;

namespace {

TEST(StringExtensionsTest, FormatFromDictionaryFillsPlaceholdersInOrder) {
    using Dict = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(stringExtensions::FormatFromDictionary("{a}-{b}", Dict{{"a", "1"}, {"b", "x"}}), "1-x");
    EXPECT_EQ(stringExtensions::FormatFromDictionary("{a}-{missing}", Dict{{"a", "1"}}), "1-{missing}");
    // Pairs apply in list order to the text so far: "{a}{a}" becomes "{b}{b}" and then "zz". In
    // the reverse order below, {b} is replaced before a could bring in another.
    EXPECT_EQ(stringExtensions::FormatFromDictionary("{a}{a}", Dict{{"a", "{b}"}, {"b", "z"}}), "zz");
    EXPECT_EQ(stringExtensions::FormatFromDictionary("{b}", Dict{{"b", "z"}, {"a", "{b}"}}), "z");
    const std::vector<std::pair<std::string, float>> numbers = {{"t", 2.5f}, {"n", 10.0f}};
    EXPECT_EQ(stringExtensions::FormatFromDictionary("{t}/{n}", numbers), "2.5/10");
}

}  // namespace
