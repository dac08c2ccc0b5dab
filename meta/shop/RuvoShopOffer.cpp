/*
 * Turns the raw fields of a shop offer into what the screens use: a size class, display texts and
 * a limit state. Each is worked out anew per call, and the stored fields stay as received.
 */
#include "meta/shop/RuvoShopOffer.h"

#include <algorithm>

#include "meta/shop/LimitedShopOffersResolver.h"

namespace Ruvo::OutOfMatch::Screens::Shop {

ShopOfferSizeType ParseShopOfferSize(const nlohmann::json& value) {
    if (value.is_number_integer()) {
        // Read as 64 bits so the range test comes before any narrowing: 2 gives Double, while 5 or
        // -1 falls through to Single. Names match by exact case.
        const auto n = value.get<int64_t>();
        if (n >= 0 && n <= 3) return static_cast<ShopOfferSizeType>(n);
    } else if (value.is_string()) {
        const auto& name = value.get_ref<const std::string&>();
        if (name == "Half") return ShopOfferSizeType::Half;
        if (name == "Single") return ShopOfferSizeType::Single;
        if (name == "Double") return ShopOfferSizeType::Double;
        if (name == "Triple") return ShopOfferSizeType::Triple;
    }
    return ShopOfferSizeType::Single;
}

std::string RuvoShopOffer::CategoryDisplayName() const {
    std::string out = shop_category;
    std::replace(out.begin(), out.end(), '_', ' ');
    return out;
}

std::string RuvoShopOffer::DescriptionText() const {
    std::string out = description;
    std::replace(out.begin(), out.end(), '_', '\n');
    return out;
}

Ruvo::Shop::ShopOfferLimitData RuvoShopOffer::GetOfferLimitData() const {
    return Ruvo::Shop::LimitedShopOffersResolver::GetOfferLimitData(id, max_daily_purchases, max_lifetime_purchases);
}

}  // namespace Ruvo::OutOfMatch::Screens::Shop
