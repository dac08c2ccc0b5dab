#pragma once
// What one shop button shows and buys, taken from one offer when the shop screen is filled. The
// expiry is a time on the runtime's real clock; `offer_limit_data` is the limit state when the
// record was built (the screen may lower it locally), GetOfferLimitData asks afresh.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "meta/shop/RuvoShopOffer.h"
#include "meta/shop/ShopOfferLimitData.h"

namespace Ruvo::OutOfMatch::Screens::Shop {

enum class TransactionType : int { None = 0, WithGems = 1 };

struct LocalizedPrice {
    float Price = 0;
    std::string CurrencySymbol;
};

struct RuvoShopButtonData {
    std::string shop_category;
    std::string offerId;
    std::string title;
    bool is_show_gem = false;
    ShopColor color1;
    std::string customImageUrl;
    TransactionType transactionType = TransactionType::WithGems;
    ShopOfferSizeType size = ShopOfferSizeType::Single;
    std::string label_text;
    ShopColor label_color;
    int32_t order = 0;
    int32_t discount_percent = 0;
    int32_t gem_cost = 0;
    std::string required_ruvan_id;
    std::string skin_to_display;
    int32_t max_daily_purchases = 0;
    int32_t max_lifetime_purchases = 0;
    bool can_expire = false;
    double expiration_date = 0;  // runtime real-clock seconds
    Ruvo::Shop::ShopOfferLimitData offer_limit_data;
    LocalizedPrice localized_price;
    std::vector<std::string> required_ruvans_to_hide;
    std::vector<std::string> required_ruvans_to_show;

    // Built now from the offer.
    static RuvoShopButtonData FromOffer(const RuvoShopOffer& offer);

    bool IsExpired() const;
    bool IsAvailable() const { return !IsExpired(); }
    bool IsDiscounted() const { return discount_percent > 0; }
    bool HasSkinRequirement() const { return !skin_to_display.empty(); }
    Ruvo::Shop::ShopOfferLimitData GetOfferLimitData() const;

    // The price before the discount, gem_cost / (1 - d/100): only for 0 < d < 100 (0 has no
    // discount, 100 or more no meaningful price before it).
    std::optional<float> PriceBeforeDiscount() const;
    // That price as the button shows it, with two decimals ("100.00"); nothing without one.
    std::optional<std::string> PriceBeforeDiscountText() const;
    // Seconds left to the expiry (0 when past); nothing for an offer that cannot expire.
    std::optional<double> SecondsToExpiry() const;
};

}  // namespace Ruvo::OutOfMatch::Screens::Shop
