/*
 * Checks the URLs and JSON bodies of the two account verification requests, where blank fields
 * must still be sent as empty strings and not left out.
 */
#include "meta/account/AccountVerificationRequests.h"

#include <gtest/gtest.h>

namespace Ruvo::Account {
namespace {

TEST(AccountVerificationRequests, BodiesCarryEveryKeyEvenEmpty) {
    const BeginAccountVerifyRequest begin("", "", "", "");
    EXPECT_EQ(begin.GetUrl(), "/begin_verify");
    const auto body = begin.Body();
    for (const char* key : {"first_name", "last_name", "email", "address"}) {
        ASSERT_TRUE(body.contains(key)) << key;
        EXPECT_EQ(body[key], "") << key;
    }
    // Neither key is passed to the constructor, yet the body must contain both.
    EXPECT_TRUE(body.contains("id"));
    EXPECT_TRUE(body.contains("auth"));

    const CompleteAccountVerificationRequest complete("tok-1");
    EXPECT_EQ(complete.GetUrl(), "/complete_verify");
    EXPECT_EQ(complete.Body()["token"], "tok-1");
}

}  // namespace
}  // namespace Ruvo::Account
