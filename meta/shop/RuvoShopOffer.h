#pragma once
// The shop's records from the backend: one offer of "ruvo_shop_offers", one category place of
// "shop_categories", the account's dynamic offer lists of "get_dynamic_shop_offers" and the
// body of "purchase_with_gems". JSON keys are the field names.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/codec/JsonRecord.h"
#include "backend/lobby/BaseQuindleLobbyResponse.h"
#include "backend/lobby/QuindleLobbyRequest.h"
#include "meta/account/ClaimResponse.h"
#include "meta/shop/ShopOfferLimitData.h"

namespace Ruvo::OutOfMatch::Screens::Shop {

// The width class of an offer's button.
enum class ShopOfferSizeType : int { Half = 0, Single = 1, Double = 2, Triple = 3 };

// The size as JSON gives it, its name or its number; Single for anything else.
ShopOfferSizeType ParseShopOfferSize(const nlohmann::json& value);

struct ShopColor {
    float r = 0, g = 0, b = 0, a = 1;
    QUINDLE_FIELDS(ShopColor, r, g, b, a)
    bool operator==(const ShopColor&) const = default;
};

class RuvoShopOffer {
public:
    std::string id;
    std::string shop_category;
    std::string type;
    int32_t gem_cost = 0;
    ShopColor button_color1;
    std::string custom_image;
    std::string title;
    nlohmann::json size;  // the name or the number of a ShopOfferSizeType
    int32_t order_in_category = 0;
    std::string description;
    std::string skin_to_display;
    std::string ruvan_to_display;
    bool can_expire = false;
    float expiration_date = 0;  // seconds from the expiry to the reply: negative while ahead
    std::string label_text;
    ShopColor label_color;
    int32_t discount_percent = 0;
    std::string required_ruvan_id;
    int32_t max_daily_purchases = 0;
    int32_t max_lifetime_purchases = 0;
    bool is_hidden = false;
    std::vector<std::string> required_ruvans_to_hide;
    std::vector<std::string> required_ruvans_to_show;
    QUINDLE_FIELDS(RuvoShopOffer, id, shop_category, type, gem_cost, button_color1, custom_image, title, size,
                   order_in_category, description, skin_to_display, ruvan_to_display, can_expire, expiration_date,
                   label_text, label_color, discount_percent, required_ruvan_id, max_daily_purchases,
                   max_lifetime_purchases, is_hidden, required_ruvans_to_hide, required_ruvans_to_show)

    ShopOfferSizeType Size() const { return ParseShopOfferSize(size); }
    // The category as shown: each "_" a blank.
    std::string CategoryDisplayName() const;
    // The pop-up text: each "_" a line break.
    std::string DescriptionText() const;
    // The limit state for this offer's id and limits.
    Ruvo::Shop::ShopOfferLimitData GetOfferLimitData() const;
};

struct RuvoShopCategoryOrder {
    std::string shop_category;
    int32_t order = 0;
    QUINDLE_FIELDS(RuvoShopCategoryOrder, shop_category, order)
};

struct AccountDynamicShopOffers {
    std::string offer_category;
    float last_calculation_time = 0;
    std::vector<std::string> available_offers;
    QUINDLE_FIELDS(AccountDynamicShopOffers, offer_category, last_calculation_time, available_offers)
};

struct DynamicShopOffersResponse : Harlo::Quindle::Lobby::BaseQuindleLobbyResponse {
    std::optional<std::vector<AccountDynamicShopOffers>> items;
    QUINDLE_FIELDS_DERIVED(DynamicShopOffersResponse, BaseQuindleLobbyResponse, items)
};

struct GetDynamicShopOffersRequest
    : Harlo::Quindle::Lobby::QuindleLobbyRequestOf<GetDynamicShopOffersRequest, DynamicShopOffersResponse> {
    GetDynamicShopOffersRequest() : QuindleLobbyRequestOf("get_dynamic_shop_offers") {}
    QUINDLE_NO_FIELDS(GetDynamicShopOffersRequest)
};

struct RuvoSoftPurchaseRequest
    : Harlo::Quindle::Lobby::QuindleLobbyRequestOf<RuvoSoftPurchaseRequest, Account::ClaimResponse> {
    RuvoSoftPurchaseRequest() : QuindleLobbyRequestOf("purchase_with_gems") {}
    // Every copy the backend receives is a purchase: sent once, never again after a lost reply.
    int MaxAttempts() const override { return 1; }
    std::string package;
    QUINDLE_FIELDS(RuvoSoftPurchaseRequest, package)
};

}  // namespace Ruvo::OutOfMatch::Screens::Shop
