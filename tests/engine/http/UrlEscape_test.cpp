/*
 * Checks that Engine::UrlEscape keeps letters, digits, '-', '.', '_' and '~', and turns the other
 * bytes tried into '%' and two upper-case hex digits.
 */
#include "engine/http/UrlEscape.h"

#include <gtest/gtest.h>

TEST(UrlEscape, OnlyUnreservedBytesStayAsTheyAre) {
    struct Case {
        std::string in, out;
    };
    for (const Case& c : {Case{"Abc-1.2_~", "Abc-1.2_~"}, Case{"a b&c=d?e#f/g", "a%20b%26c%3Dd%3Fe%23f%2Fg"},
                          Case{"100%", "100%25"}, Case{"\xC3\xA9", "%C3%A9"}, Case{"", ""}, Case{"+", "%2B"}}) {
        EXPECT_EQ(Engine::UrlEscape(c.in), c.out) << c.in;
    }
}
