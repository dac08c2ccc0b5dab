#pragma once
// Whether an offer with purchase limits may still be bought, and how many times.
#include <cstdint>

namespace Ruvo::Shop {

enum class ShopOfferLimitStatus : int { Available = 0, DailyLimitReached = 1, LifetimeLimitReached = 2 };

struct ShopOfferLimitData {
    ShopOfferLimitStatus LimitStatus = ShopOfferLimitStatus::Available;
    int32_t PurchasesLeft = 0;  // meaningful only while Available

    static constexpr ShopOfferLimitData Available(int32_t left = 0) {
        return {ShopOfferLimitStatus::Available, left};
    }
    static constexpr ShopOfferLimitData DailyLimitReached() { return {ShopOfferLimitStatus::DailyLimitReached, 0}; }
    static constexpr ShopOfferLimitData LifetimeLimitReached() {
        return {ShopOfferLimitStatus::LifetimeLimitReached, 0};
    }

    bool operator==(const ShopOfferLimitData&) const = default;
};

}  // namespace Ruvo::Shop
