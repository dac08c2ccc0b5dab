/*
 * Checks that header names match without regard to case while fields keep their order, covering
 * lookup, replacement, repeated names and names that are absent.
 */
#include "engine/http/HttpHeaders.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

TEST(HttpHeadersTest, SetReplacesWithoutRegardToCaseAndKeepsThePlace) {
    HttpHeaders h{{"A", "1"}, {"Content-Type", "text/plain"}, {"B", "2"}, {"content-type", "x"}};
    // The first match, at index 1, takes the new spelling and value, and the later "content-type"
    // is dropped, so four fields become three and "B" stays at index 2.
    h.Set("CONTENT-TYPE", "application/json");
    ASSERT_EQ(h.Size(), 3u);
    EXPECT_EQ(h.Fields()[1].first, "CONTENT-TYPE");
    EXPECT_EQ(h.Fields()[1].second, "application/json");
    EXPECT_EQ(h.Fields()[2].first, "B");
    h.Set("New", "v");
    EXPECT_EQ(h.Fields().back().first, "New");
}

TEST(HttpHeadersTest, AddKeepsDuplicatesInOrder) {
    HttpHeaders h;
    h.Add("Set-Cookie", "a=1");
    h.Add("Other", "x");
    h.Add("set-cookie", "b=2");
    EXPECT_EQ(h.GetAll("SET-COOKIE"), (std::vector<std::string>{"a=1", "b=2"}));
    EXPECT_EQ(h.Get("set-cookie"), "a=1");
    EXPECT_EQ(h.Remove("Set-Cookie"), 2u);
    EXPECT_FALSE(h.Has("Set-Cookie"));
    EXPECT_EQ(h.Size(), 1u);
}

TEST(HttpHeadersTest, MissingNames) {
    HttpHeaders h;
    EXPECT_FALSE(h.Get("X").has_value());
    EXPECT_EQ(h.GetOr("X", "fallback"), "fallback");
    EXPECT_TRUE(h.GetAll("X").empty());
    EXPECT_EQ(h.Remove("X"), 0u);
    // With no field to extend, the call must not create one.
    h.AppendToLastValue("nothing");
    EXPECT_TRUE(h.Empty());
    EXPECT_TRUE(HttpHeaders::NameEquals("Content-Length", "content-length"));
    // A shared prefix is not a match.
    EXPECT_FALSE(HttpHeaders::NameEquals("Content-Length", "Content-Lengths"));
}

}  // namespace
}  // namespace Engine
