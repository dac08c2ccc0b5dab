// The offer limits over the purchase counts the backend answers: the daily window, the lifetime
// limit deciding alone, the local count after a purchase, and the answers before the load.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "meta/shop/LimitedShopOffersResolver.h"
#include "tests/match/core/LobbyDouble.h"
#include "tests/support/LogLines.h"
#include "tests/support/TestRuntime.h"

namespace {

using Ruvo::Shop::LimitedShopOffersResolver;
using Ruvo::Shop::ShopOfferLimitData;
using Status = Ruvo::Shop::ShopOfferLimitStatus;
using nlohmann::json;

// The limits are computed from purchase counts and a clock, so the fixture supplies both: rows
// through the lobby double and time through the stepped runtime.
class LimitsTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Log::AddSink(sink); }
    void TearDown() override { Engine::Log::RemoveSink(sink); }

    // Loads the counts: one row per {offer, purchases, seconds since the window's first purchase}.
    void Load(const json& rows) {
        // Sends the query, so it must come before the reply that answers it.
        LimitedShopOffersResolver::Initialize();
        lobby.AnswerRows(LimitedShopOffersResolver::QUERY, rows);
    }
    // The time field holds an age in seconds, not a clock time: 600 means that the window's first
    // purchase was ten minutes ago.
    static json Row(const std::string& id, int purchases, double secondsAgo) {
        return {{"account_id", "acc"}, {"shop_offer_id", id}, {"purchases", purchases},
                {"first_daily_purchase_time", secondsAgo}};
    }

    Engine::Testing::TestRuntime rt;
    Ruvo::Testing::LobbyDouble lobby;
    std::shared_ptr<Engine::CaptureLogSink> sink = std::make_shared<Engine::CaptureLogSink>();
};

// Checks every combination of limits against one load. The window lasts a day, 86400 s, and the
// cases at 86399 and 86401 sit on either side of its end.
TEST_F(LimitsTest, StateFromTheLoadedCounts) {
    struct Case {
        const char* what;
        int purchases;  // -1: never bought
        double secondsAgo;
        // 0 means that the offer has no such limit.
        int daily, lifetime;
        ShopOfferLimitData expected;
    };
    // Daily 3 with 2 bought leaves 3 - 2 = 1, and once the window is over the full 3 again. With a
    // lifetime limit the daily one is ignored for a bought offer: 5 - 2 = 3 left, although the
    // daily 1 is used up, and 5 of 5 stays reached after the window. A never bought offer with
    // both limits gives the daily 2. Without limits the number is 0, yet the offer is available.
    const Case cases[] = {
        {"daily 3 bought twice 10 min ago", 2, 600, 3, 0, ShopOfferLimitData::Available(1)},
        {"daily 3 bought three times", 3, 600, 3, 0, ShopOfferLimitData::DailyLimitReached()},
        {"daily 3, window just not over", 3, 86399, 3, 0, ShopOfferLimitData::DailyLimitReached()},
        {"daily 3, window over", 3, 86401, 3, 0, ShopOfferLimitData::Available(3)},
        {"daily 1 lifetime 5, 2 bought", 2, 60, 1, 5, ShopOfferLimitData::Available(3)},
        {"lifetime 5 reached", 5, 90000, 1, 5, ShopOfferLimitData::LifetimeLimitReached()},
        {"never bought, lifetime 4", -1, 0, 0, 4, ShopOfferLimitData::Available(4)},
        {"never bought, daily 2 lifetime 4", -1, 0, 2, 4, ShopOfferLimitData::Available(2)},
        {"no limits", 7, 0, 0, 0, ShopOfferLimitData::Available(0)},
    };
    json rows = json::array();
    // Never bought offers send no row, which is how the resolver sees them. Numbered ids keep the
    // cases apart within the single load.
    for (size_t i = 0; i < std::size(cases); ++i)
        if (cases[i].purchases >= 0) rows.push_back(Row("offer" + std::to_string(i), cases[i].purchases, cases[i].secondsAgo));
    Load(rows);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        // The limits come with each question; the loaded rows hold only counts and times.
        EXPECT_EQ(LimitedShopOffersResolver::GetOfferLimitData("offer" + std::to_string(i), c.daily, c.lifetime),
                  c.expected)
            << c.what;
    }
}

// No reload happens after the first one: each registered purchase changes the local count, and the
// passing of time alone ends the window.
TEST_F(LimitsTest, PurchasesCountLocallyAndANewWindowRestartsTheCount) {
    Load(json::array());
    // Asks anew at every call, so each check sees the count and the clock of that moment.
    const auto state = [] { return LimitedShopOffersResolver::GetOfferLimitData("d", 3, 0); };
    EXPECT_EQ(state(), ShopOfferLimitData::Available(3));
    for (int i = 0; i < 2; ++i) LimitedShopOffersResolver::RegisterNewPurchase("d", 3, 0);
    rt.Step(600);
    EXPECT_EQ(state(), ShopOfferLimitData::Available(1));
    LimitedShopOffersResolver::RegisterNewPurchase("d", 3, 0);
    EXPECT_EQ(state(), ShopOfferLimitData::DailyLimitReached());
    // Brings the clock to 86401 s after the first purchase but only 85801 s after the third. The
    // limit is lifted, so the window runs from its first purchase and later ones do not extend it.
    rt.Step(86401 - 600);
    EXPECT_EQ(state(), ShopOfferLimitData::Available(3));
    LimitedShopOffersResolver::RegisterNewPurchase("d", 3, 0);
    // The purchase opens a new window with a count of 1 instead of raising the old 3 to 4, which
    // leaves 3 - 1 = 2.
    EXPECT_EQ(LimitedShopOffersResolver::Purchases().at("d").Purchases, 1);
    EXPECT_EQ(state(), ShopOfferLimitData::Available(2));

    // Offers without limits are not tracked.
    LimitedShopOffersResolver::RegisterNewPurchase("free", 0, 0);
    EXPECT_EQ(LimitedShopOffersResolver::Purchases().count("free"), 0u);
}

// Three stages: before Initialize, with the query pending, and after the reply. The first answers
// Available(0) and logs an error, so callers get a value rather than an exception.
TEST_F(LimitsTest, BeforeTheLoadEverythingIsAvailableWithNoneLeftAndNothingCounts) {
    EXPECT_FALSE(LimitedShopOffersResolver::DataLoadedPromise().has_value());
    EXPECT_EQ(LimitedShopOffersResolver::GetOfferLimitData("d", 3, 0), ShopOfferLimitData::Available(0));
    EXPECT_TRUE(Engine::Testing::HasLine(*sink, Engine::LogLevel::Error, LimitedShopOffersResolver::NOT_INITIALIZED_ERROR));

    LimitedShopOffersResolver::Initialize();
    LimitedShopOffersResolver::Initialize();  // same account: one query
    EXPECT_EQ(lobby.queries.size(), 1u);
    // This purchase is not counted: after the empty reply all 3 are still left, where a counted
    // one would leave 2.
    LimitedShopOffersResolver::RegisterNewPurchase("d", 3, 0);  // still pending
    lobby.AnswerRows(LimitedShopOffersResolver::QUERY, json::array());
    EXPECT_TRUE(LimitedShopOffersResolver::DataLoadedPromise()->IsResolved());
    EXPECT_EQ(LimitedShopOffersResolver::GetOfferLimitData("d", 3, 0), ShopOfferLimitData::Available(3));
}

// The reply carries a row that would mean DailyLimitReached, 3 of 3 bought 10 s ago. Its error
// field makes the resolver ignore the row, so the offer stays open at 3.
TEST_F(LimitsTest, AnErrorReplyLeavesEveryOfferUncounted) {
    LimitedShopOffersResolver::Initialize();
    lobby.Answer(LimitedShopOffersResolver::QUERY,
                 {{"items", json::array({Row("d", 3, 10)})}, {"count", 1}, {"error", "broken"}});
    EXPECT_TRUE(Engine::Testing::HasLine(*sink, Engine::LogLevel::Error,
                                         "account_shop_purchases GQL returned an invalid response"));
    EXPECT_EQ(LimitedShopOffersResolver::GetOfferLimitData("d", 3, 0), ShopOfferLimitData::Available(3));
}

}  // namespace
