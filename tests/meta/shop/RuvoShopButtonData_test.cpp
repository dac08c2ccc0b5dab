// What a shop button shows of its offer: the price before a discount, the expiry countdown and
// the size as the backend writes it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "backend/codec/JsonRecord.h"
#include "meta/shop/RuvoShopButtonData.h"
#include "tests/support/TestRuntime.h"

namespace {

using namespace Ruvo::OutOfMatch::Screens::Shop;

// gtest builds a new fixture for each test, so every test here starts on its own runtime; its
// clock is what the expiry is measured against.
class ButtonDataTest : public ::testing::Test {
protected:
    Engine::Testing::TestRuntime rt;
};

TEST_F(ButtonDataTest, PriceBeforeTheDiscountOnlyForAPercentBetweenZeroAndAHundred) {
    struct Case {
        int gems, percent;
        std::optional<std::string> shown;
    };
    // The earlier price is the cost divided by the share still paid: 80 / (1 - 0.20) = 100, and 99
    // / 0.99 = 100. At 100 percent that would divide by zero and at 150 it would turn negative, so
    // those rows expect no text.
    const Case cases[] = {
        {80, 20, "100.00"}, {75, 25, "100.00"}, {10, 0, std::nullopt}, {10, -5, std::nullopt},
        {10, 100, std::nullopt}, {10, 150, std::nullopt}, {99, 1, "100.00"},
    };
    for (const Case& c : cases) {
        RuvoShopOffer offer;
        offer.gem_cost = c.gems;
        offer.discount_percent = c.percent;
        const auto data = RuvoShopButtonData::FromOffer(offer);
        EXPECT_EQ(data.PriceBeforeDiscountText(), c.shown) << c.gems << " at " << c.percent;
        // This follows the percent's sign alone: at 100 and 150 the offer still counts as
        // discounted although it has no earlier price to show.
        EXPECT_EQ(data.IsDiscounted(), c.percent > 0);
    }
}

TEST_F(ButtonDataTest, AnOfferExpiringInTwoHoursCountsDownThenExpires) {
    RuvoShopOffer offer;
    offer.can_expire = true;
    offer.expiration_date = -7200;  // the expiry lies two hours after the reply
    const auto data = RuvoShopButtonData::FromOffer(offer);
    EXPECT_DOUBLE_EQ(*data.SecondsToExpiry(), 7200);
    EXPECT_TRUE(data.IsAvailable());
    rt.Step(7199);
    EXPECT_FALSE(data.IsExpired());
    // The clock is now at 7201 s, one past the expiry, yet the remaining time stays at 0 and does
    // not go to -1.
    rt.Step(2);
    EXPECT_TRUE(data.IsExpired());
    EXPECT_DOUBLE_EQ(*data.SecondsToExpiry(), 0);

    // The date is left as it was, so the flag alone decides; without it there is no countdown,
    // which differs from the 0 of an expired offer.
    offer.can_expire = false;
    EXPECT_FALSE(RuvoShopButtonData::FromOffer(offer).IsExpired());
    EXPECT_EQ(RuvoShopButtonData::FromOffer(offer).SecondsToExpiry(), std::nullopt);
}

TEST_F(ButtonDataTest, SizeByNameOrNumberAndTheRestOfTheRowDecodes) {
    // The row leaves out many fields and carries a key the record does not know; neither may stop
    // the decoding.
    const auto row = nlohmann::json::parse(R"({"id": "o", "shop_category": "Free_Gifts", "gem_cost": 3,
        "button_color1": {"r": 0.5, "g": 0.25, "b": 1, "a": 1}, "size": "Triple", "description": "one_two",
        "required_ruvans_to_show": ["blaze"], "unknown_key": 1})");
    const auto offer = Harlo::Quindle::Utils::JsonRecord::FromJson<RuvoShopOffer>(row, Harlo::Quindle::Utils::JsonMode::Socket);
    EXPECT_EQ(offer.Size(), ShopOfferSizeType::Triple);
    EXPECT_EQ(offer.CategoryDisplayName(), "Free Gifts");
    // The underscore becomes a line break in a description but a space in a category name.
    EXPECT_EQ(offer.DescriptionText(), "one\ntwo");
    EXPECT_EQ(offer.button_color1, (ShopColor{0.5f, 0.25f, 1, 1}));
    const auto data = RuvoShopButtonData::FromOffer(offer);
    EXPECT_TRUE(data.is_show_gem);
    EXPECT_EQ(data.transactionType, TransactionType::WithGems);
    EXPECT_EQ(data.required_ruvans_to_show, (std::vector<std::string>{"blaze"}));

    // A name or a number selects the size; an unknown number, an unknown name and null all fall
    // back to Single.
    const std::pair<nlohmann::json, ShopOfferSizeType> sizes[] = {
        {"Half", ShopOfferSizeType::Half}, {0, ShopOfferSizeType::Half},   {2, ShopOfferSizeType::Double},
        {3, ShopOfferSizeType::Triple},    {7, ShopOfferSizeType::Single}, {"wide", ShopOfferSizeType::Single},
        {nullptr, ShopOfferSizeType::Single},
    };
    for (const auto& [json, size] : sizes) EXPECT_EQ(ParseShopOfferSize(json), size) << json.dump();
}

}  // namespace
