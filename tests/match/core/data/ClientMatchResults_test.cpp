// The match results message, its record and the coin pools that follow it.
#include <gtest/gtest.h>

#include <map>

#include "backend/codec/SocketIOUtils.h"
#include "contracts/account/MatchAccountHooks.h"
#include "match/core/data/ClientMatchResults.h"
#include "match/core/data/CoinPoolsMatchResultListener.h"
#include "tests/match/core/ClientRoadFixture.h"

using Ruvo::Match::ClientMatchResultsGenericMessage;
using Ruvo::Match::CoinPoolsMatchResultListener;

namespace {

class ClientMatchResultsTest : public Ruvo::Testing::ClientRoadFixture {};

// Numbers the keys 1 to 25, so a field that is filled from the wrong key shows up as a wrong
// value. With the match type and the two flags the message has 28 keys.
nlohmann::json FullMessage() {
    nlohmann::json j = {{"match_type", "battle_royale"}};
    int v = 1;
    for (const char* key :
         {"xp", "xp_from_kills", "player_xp_after", "player_level_after", "level_base_xp_after", "level_max_xp_after",
          "tokens_after", "boxes_after", "stars", "tokens", "rank", "kills", "ruvo_coins", "ruvo_coins_from_kills",
          "ruvo_coins_from_rank", "highest_ruvo_coins", "diamonds_collected", "diamonds_for_kills", "diamonds_for_rank",
          "highest_diamonds", "highest_stars", "big_boxes_after", "golden_tokens_after", "match_passes_after",
          "seconds_to_next_pass"})
        j[key] = v++;
    j["is_levelup"] = true;
    j["had_pass"] = true;
    return j;
}

}  // namespace

TEST_F(ClientMatchResultsTest, TheRecordTakesTheTwentyThreeSharedFieldsOfTheMessage) {
    const nlohmann::json sent = FullMessage();
    // The message goes out as text and is read back, so the test covers the real decoding and not
    // just the copying between two structs.
    auto message = Harlo::Quindle::Utils::SocketIOUtils::Deserialize<ClientMatchResultsGenericMessage>(
        Harlo::Quindle::Utils::SocketIOUtils::Serialize(std::string_view(sent.dump())),
        Harlo::Quindle::Utils::DataTrimType::Auto);
    EXPECT_EQ(message.GetName(), "match_results");
    const ClientMatchResultsResponse r = message.AsResponse();
    const nlohmann::json got = nlohmann::json::parse(Harlo::Quindle::Utils::JsonRecord::ToText(r, Harlo::Quindle::Utils::JsonMode::Http));
    size_t shared = 0;
    // Walks the record's own keys: one that the message lacks fails at once, and the count
    // afterwards catches a field the record has lost. 28 keys less the 5 dropped ones leave 23.
    for (auto& [key, value] : got.items()) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(sent.contains(key));
        EXPECT_EQ(value, sent[key]);
        ++shared;
    }
    EXPECT_EQ(shared, 23u);
    for (const char* dropped :
         {"player_level_after", "level_base_xp_after", "level_max_xp_after", "big_boxes_after", "golden_tokens_after"})
        EXPECT_FALSE(got.contains(dropped)) << dropped;
}

TEST_F(ClientMatchResultsTest, AReplyBodyWithoutSomeKeysLeavesThemAtTheirDefaults) {
    // Unknown keys are ignored and missing ones leave numbers at 0, flags at false and the match
    // type empty.
    const auto r = ClientMatchResultsResponse::FromJsonText(R"({"rank": 3, "unknown": 1})");
    EXPECT_EQ(r.rank, 3);
    EXPECT_EQ(r.ruvo_coins, 0);
    EXPECT_FALSE(r.is_levelup);
    EXPECT_FALSE(r.match_type.has_value());
}

TEST_F(ClientMatchResultsTest, CoinPoolsDropByTheCoinsEarnedButNeverBelowZero) {
    std::map<std::string, int> pools = {{"battle_royale", 100}};
    // A type without a pool reads as 0, which is what the coin_rush case relies on.
    MatchAccountHooks::GetMatchTypeCoinPool = [&](const std::string& type) {
        auto it = pools.find(type);
        return it == pools.end() ? 0 : it->second;
    };
    MatchAccountHooks::SetCoinPool = [&](const std::string& type, int coins) { pools[type] = coins; };
    struct Case {
        std::string type;
        int coins;
        int poolAfter;
    };
    CoinPoolsMatchResultListener listener;
    // The cases share one map and depend on their order: 100 - 30 leaves 70, and then 500 coins
    // taken from those 70 stop at 0 instead of -430. coin_rush starts from nothing and stays at 0.
    for (const Case& c : {Case{"battle_royale", 30, 70}, Case{"battle_royale", 500, 0}, Case{"coin_rush", 5, 0}}) {
        SCOPED_TRACE(c.type + " " + std::to_string(c.coins));
        ClientMatchResultsGenericMessage m;
        m.match_type = c.type;
        m.ruvo_coins = c.coins;
        // The listener is called directly, without the registry; it reads the pool through one
        // hook and writes the new value through the other.
        listener.OnQuindleMessage(m);
        EXPECT_EQ(pools[c.type], c.poolAfter);
    }
}
