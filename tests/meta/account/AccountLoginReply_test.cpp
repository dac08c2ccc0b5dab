/*
 * Checks how a login reply's JSON becomes an AccountLoginReply, and that a malformed one is
 * refused with an error naming the offending key. The accepted case parses the dev backend's own
 * fixture, so the record and that fixture have to agree on keys and values. The other cases build
 * small bodies inline.
 */
#include "meta/account/AccountLoginReply.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace Ruvo::Account;
using nlohmann::json;
using Harlo::Quindle::Utils::JsonRecordError;

namespace {

// If the fixture can't be opened, json::parse throws on the failed stream, so the test fails
// instead of reading an empty reply.
json DevBackendReply() {
    std::ifstream in(std::string(RUVO_SOURCE_DIR) + "/devbackend/fixtures/device_id_login.json");
    return json::parse(in);
}

}  // namespace

TEST(AccountLoginReplyTest, TheDevBackendsReplyReadsWhole) {
    json body = DevBackendReply();
    body["id"] = "acc-1";
    const AccountLoginReply reply = AccountLoginReply::FromJson(body);
    EXPECT_EQ(reply.id, "acc-1");
    EXPECT_EQ(reply.resources.ruvo_coins, 250);
    EXPECT_EQ(reply.resources.match_tokens.Get("battle_royale"), 3);
    EXPECT_EQ(reply.resources.match_boxes.Get("battle_royale"), 1);
    EXPECT_EQ(reply.resources.match_tokens.Get("training"), std::nullopt);  // no such key
    ASSERT_TRUE(reply.resources.unlocked_ruvans);
    EXPECT_EQ(reply.match_passes_refill_cooldown, 1800.0f);
    EXPECT_EQ(reply.GetMatchVictories("battle_royale"), 4);
    EXPECT_EQ(reply.GetMatchVictories("coin_rush"), 0);
    ASSERT_EQ(reply.models.match_ruvo_coins_pool_size.size(), 1u);
    EXPECT_EQ(reply.models.match_ruvo_coins_pool_size[0].pool_size, 500);
    EXPECT_EQ(reply.ruvo_coin_pool_cycle.seconds_to_next, 3600);
    EXPECT_EQ(reply.default_ruvan, "ruvan_scout");
}

TEST(AccountLoginReplyTest, AbsentArraysStayAbsent) {
    const AccountLoginReply reply = AccountLoginReply::FromJson(json{{"resources", {{"gems", 2}}}});
    EXPECT_EQ(reply.resources.gems, 2);
    // A missing array stays distinguishable from an empty one, while GetMatchVictories still
    // answers 0 without the array.
    EXPECT_FALSE(reply.resources.unlocked_ruvans);
    EXPECT_FALSE(reply.resources.ruvan_levels);
    EXPECT_FALSE(reply.resources.match_victories);
    EXPECT_EQ(reply.GetMatchVictories("battle_royale"), 0);
}

TEST(AccountLoginReplyTest, AMalformedReplyFailsNamingTheKey) {
    // Each body has one value of the wrong type or range, such as 5000000000, which is past the
    // 2147483647 a 32-bit int holds. Expected paths join object keys with dots and give array
    // positions as [0].
    const std::vector<std::pair<json, std::string>> cases = {
        {{{"resources", {{"gems", "lots"}}}}, "'resources.gems'"},
        {{{"resources", {{"gems", 5000000000LL}}}}, "'resources.gems'"},
        {{{"resources", {{"match_tokens", {{"coin_rush", true}}}}}}, "'resources.match_tokens.coin_rush'"},
        {{{"resources", {{"ruvan_power", {{{"name", "zuko"}, {"power", "x"}}}}}}}, "'resources.ruvan_power[0].power'"},
        {{{"models", {{"account_match_ruvo_coins_pool", {{{"ruvo_coins", 1.5}}}}}}},
         "'models.account_match_ruvo_coins_pool[0].ruvo_coins'"},
        {{{"match_passes", json::array()}}, "'match_passes'"},
        {{{"resources", 7}}, "'resources'"},
    };
    for (const auto& [body, key] : cases) {
        try {
            AccountLoginReply::FromJson(body);
            ADD_FAILURE() << "accepted " << body.dump();
        } catch (const JsonRecordError& e) {
            // The quotes are part of the searched text, so the message must hold the whole path
            // and not just its last key.
            EXPECT_NE(std::string(e.what()).find(key), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(AccountLoginReply::FromJson(json()), JsonRecordError);
    EXPECT_THROW(AccountLoginReply::FromJson(json::array()), JsonRecordError);
}
