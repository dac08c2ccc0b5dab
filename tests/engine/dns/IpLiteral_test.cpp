/*
 * Pins down which texts count as numeric addresses, judged by their form alone.
 */
#include "engine/dns/IpLiteral.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

TEST(IpLiteralTest, RecognisesAddressLiterals) {
    EXPECT_TRUE(IsIpv4Literal("127.0.0.1"));
    EXPECT_TRUE(IsIpv4Literal("255.255.255.255"));
    // The short form that some system parsers accept is refused; four parts are needed.
    EXPECT_FALSE(IsIpv4Literal("127.1"));
    EXPECT_FALSE(IsIpv4Literal("256.0.0.1"));
    EXPECT_FALSE(IsIpv4Literal("localhost"));
    EXPECT_FALSE(IsIpv4Literal(""));
    EXPECT_TRUE(IsIpv6Literal("::1"));
    EXPECT_TRUE(IsIpv6Literal("2001:db8::8a2e:370:7334"));
    // A zone after the percent sign is allowed, but it may not be empty.
    EXPECT_TRUE(IsIpv6Literal("fe80::1%eth0"));
    EXPECT_TRUE(IsIpv6Literal("::ffff:10.0.0.1"));
    EXPECT_FALSE(IsIpv6Literal("[::1]"));
    EXPECT_FALSE(IsIpv6Literal("fe80::1%"));
    EXPECT_FALSE(IsIpv6Literal("example.com"));
    EXPECT_TRUE(IsIpLiteral("10.0.0.1"));
    EXPECT_TRUE(IsIpLiteral("::"));
    EXPECT_FALSE(IsIpLiteral("host.example"));
}

}  // namespace
}  // namespace Engine
