/*
 * Reads a prize code record from JSON and checks that its text form, which may end up in logs,
 * shows the prize but replaces the code with asterisks.
 */
#include "meta/account/AccountPrizeCode.h"

#include <gtest/gtest.h>

using namespace Ruvo::Account;
using Harlo::Quindle::Utils::JsonMode;
using Harlo::Quindle::Utils::JsonRecord;

TEST(AccountPrizeCodeTest, TheTextFormNamesThePrizeAndMasksTheCode) {
    const auto record = JsonRecord::FromJson<AccountPrizeCode>(
        nlohmann::json{{"code", "WIN-8841-XQ"}, {"prize_id", "headphones"}}, JsonMode::Http);
    EXPECT_EQ(record.code, "WIN-8841-XQ");
    EXPECT_EQ(record.ToString(), "AccountPrizeCode(prize_id=headphones, code=***)");
    EXPECT_EQ(record.ToString().find("8841"), std::string::npos);
}
