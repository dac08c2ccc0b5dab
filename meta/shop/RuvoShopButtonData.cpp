/*
 * Copies an offer into the flat record a button works from, and answers questions about its
 * expiry, limits and earlier price. The expiry methods compare the stored time with the real clock
 * at each call, so their answers change while the record does not. The price text builds on the
 * numeric price and passes on its empty result.
 */
#include "meta/shop/RuvoShopButtonData.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Time.h"
#include "meta/shop/LimitedShopOffersResolver.h"

namespace Ruvo::OutOfMatch::Screens::Shop {

RuvoShopButtonData RuvoShopButtonData::FromOffer(const RuvoShopOffer& offer) {
    RuvoShopButtonData d;
    d.shop_category = offer.shop_category;
    d.offerId = offer.id;
    d.title = offer.title;
    // A cost of 0 clears the flag, and PriceText then uses its two-decimal form.
    d.is_show_gem = offer.gem_cost > 0;
    d.color1 = offer.button_color1;
    d.customImageUrl = offer.custom_image;
    d.transactionType = TransactionType::WithGems;
    d.size = offer.Size();
    d.label_text = offer.label_text;
    d.label_color = offer.label_color;
    d.order = offer.order_in_category;
    d.discount_percent = offer.discount_percent;
    d.gem_cost = offer.gem_cost;
    d.required_ruvan_id = offer.required_ruvan_id;
    d.skin_to_display = offer.skin_to_display;
    d.max_daily_purchases = offer.max_daily_purchases;
    d.max_lifetime_purchases = offer.max_lifetime_purchases;
    d.can_expire = offer.can_expire;
    d.expiration_date = Engine::Time::RealtimeSinceStartup() - offer.expiration_date;
    d.offer_limit_data = offer.GetOfferLimitData();
    // The price is the gem cost itself, exact as a float up to 16,777,216. PriceBeforeDiscount
    // works from this value.
    d.localized_price = {static_cast<float>(offer.gem_cost), std::string()};
    d.required_ruvans_to_hide = offer.required_ruvans_to_hide;
    d.required_ruvans_to_show = offer.required_ruvans_to_show;
    return d;
}

bool RuvoShopButtonData::IsExpired() const {
    // The comparison is strict: at the exact expiry second the offer still counts as available,
    // though SecondsToExpiry already gives 0.
    return can_expire && Engine::Time::RealtimeSinceStartup() > expiration_date;
}

Ruvo::Shop::ShopOfferLimitData RuvoShopButtonData::GetOfferLimitData() const {
    return Ruvo::Shop::LimitedShopOffersResolver::GetOfferLimitData(offerId, max_daily_purchases,
                                                                    max_lifetime_purchases);
}

std::optional<float> RuvoShopButtonData::PriceBeforeDiscount() const {
    // At 25 percent, a price of 75 is divided by 0.75 and gives 100. A discount above 100 would
    // make the divisor negative.
    if (discount_percent <= 0 || discount_percent >= 100) return std::nullopt;
    return localized_price.Price / (1.0f - static_cast<float>(discount_percent) / 100.0f);
}

std::optional<std::string> RuvoShopButtonData::PriceBeforeDiscountText() const {
    const auto price = PriceBeforeDiscount();
    if (!price) return std::nullopt;
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(*price));
    return std::string(text);
}

std::optional<double> RuvoShopButtonData::SecondsToExpiry() const {
    // Empty means there is no expiry at all, which callers must keep apart from 0, an expiry
    // already reached.
    if (!can_expire) return std::nullopt;
    return std::max(0.0, expiration_date - Engine::Time::RealtimeSinceStartup());
}

}  // namespace Ruvo::OutOfMatch::Screens::Shop
