/*
 * Checks how a client tracks attack ids that are used again for later attacks. An id can be
 * ignored, kept with a value, or have bounces waiting for it, and Keep, Ignore and End move it
 * between these conditions. Each test works on its own ClientAttackIds with strings in place of
 * attacks, so no connection is needed.
 */
#include <string>

#include <gtest/gtest.h>

#include "match/net/schema/ClientAttackIds.h"

namespace Ruvo::Match::Net {
namespace {

using Ids = ClientAttackIds<std::string>;

TEST(ClientAttackIds, AnIgnoredIdIsClearedWhenTheIdComesBackForANewAttack) {
    Ids ids;
    ids.Ignore(7);
    EXPECT_TRUE(ids.IsIgnored(7));
    // 10000 attacks later the wire id 7 names a new attack this client shows.
    ids.Keep(7, "second");
    EXPECT_FALSE(ids.IsIgnored(7));
    ASSERT_NE(ids.Find(7), nullptr);
    EXPECT_EQ(*ids.End(7), "second");
}

TEST(ClientAttackIds, AnIgnoredAttacksEndClosesItsEntry) {
    Ids ids;
    ids.Ignore(3);
    EXPECT_FALSE(ids.End(3).has_value());
    EXPECT_FALSE(ids.IsIgnored(3));
    EXPECT_FALSE(ids.End(3).has_value());  // now unknown
}

TEST(ClientAttackIds, ASecondAttackUnderAKeptIdWaitsBehindTheFirst) {
    Ids ids;
    ids.Keep(9999, "old");
    ids.Keep(9999, "new");
    EXPECT_EQ(ids.KeptCount(), 2u);
    EXPECT_EQ(*ids.Find(9999), "old");
    EXPECT_EQ(*ids.End(9999), "old");
    EXPECT_EQ(*ids.End(9999), "new");
    EXPECT_EQ(ids.KeptCount(), 0u);
}

// Id 5 gets bounce 1, then bounce 2, and Keep hands them back as 2, 1. The bounce of id 6 stays
// behind because Keep takes only those of its own id.
TEST(ClientAttackIds, EarlyBouncesWaitForTheirAttackLastFirst) {
    Ids ids;
    ids.AddPending({5, {1, 0, 0}, {2, 0, 0}, 1});
    ids.AddPending({6, {}, {}, 1});
    ids.AddPending({5, {3, 0, 0}, {4, 0, 0}, 2});
    auto bounces = ids.Keep(5, "a");
    ASSERT_EQ(bounces.size(), 2u);
    EXPECT_EQ(bounces[0].bounceCount, 2);
    EXPECT_EQ(bounces[1].bounceCount, 1);
    EXPECT_EQ(ids.PendingCount(), 1u);
    ids.Ignore(6);  // its pending bounce is dropped with it
    EXPECT_EQ(ids.PendingCount(), 0u);
}

}  // namespace
}  // namespace Ruvo::Match::Net
