/*
 * Checks a pool that hands out unique string tokens and keeps track of those still out; it is
 * clean when none are.
 */
#include "foundation/pemrik/TokenPool.h"

#include <gtest/gtest.h>

#include <cctype>

using Pemrik::Utils::TokenPool;

namespace {

TEST(TokenPoolTest, TokensCarryBothPrefixesAndAVersion4Uuid) {
    // The pool's own prefix comes first, then the one given to Borrow.
    TokenPool pool("p");
    EXPECT_TRUE(pool.IsClean());
    std::string token;
    pool.Borrow(token, "q");
    EXPECT_FALSE(pool.IsClean());
    // pq + 8-4-4-4-12 lower-case hex digits, version 4, RFC 4122 variant.
    ASSERT_EQ(token.size(), 2u + 36u) << token;
    EXPECT_EQ(token.substr(0, 2), "pq");
    const std::string uuid = token.substr(2);
    for (size_t i = 0; i < uuid.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23)
            EXPECT_EQ(uuid[i], '-') << token;
        else
            EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(uuid[i])) && !std::isupper(static_cast<unsigned char>(uuid[i])))
                << token;
    }
    EXPECT_EQ(uuid[14], '4') << token;
    // The variant fixes the top two bits of this digit to 10, which leaves 8, 9, a or b.
    EXPECT_NE(std::string("89ab").find(uuid[19]), std::string::npos) << token;
    std::string other;
    pool.Borrow(other);
    EXPECT_NE(token, other);
}

TEST(TokenPoolTest, ReturningTwiceFails) {
    TokenPool pool;
    std::string token;
    pool.Borrow(token);
    pool.Return(token);
    EXPECT_TRUE(pool.IsClean());
    try {
        pool.Return(token);
        FAIL() << "expected a failure";
    } catch (const std::logic_error& e) {
        EXPECT_EQ(std::string(e.what()), "Attempt to return a token that was never borrowed: " + token);
    }
    // TryReturn reports the same mistake as false instead of throwing.
    EXPECT_FALSE(pool.TryReturn(token));

    pool.Borrow(token);
    // Overwrites the first token, so only RevokeAll can still clear it.
    pool.Borrow(token);
    pool.RevokeAll();
    EXPECT_TRUE(pool.IsClean());
}

}  // namespace
