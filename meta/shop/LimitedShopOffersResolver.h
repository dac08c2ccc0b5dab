#pragma once
// The account's purchases of offers with a daily or a lifetime limit, loaded once per account
// from "from account_shop_purchases" and counted locally after each successful purchase. A
// daily window lasts DAY_TIME_SEC from the first purchase made in it; one counter serves both
// limits, and when a lifetime limit is set it alone decides. Client only, main thread.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "backend/codec/JsonRecord.h"
#include "engine/core/Promise.h"
#include "meta/shop/ShopOfferLimitData.h"

namespace Ruvo::Shop {

class LimitedShopOffersResolver {
public:
    static constexpr double DAY_TIME_SEC = 86400.0;
    static constexpr const char* QUERY = "from account_shop_purchases";
    static constexpr const char* NOT_INITIALIZED_ERROR =
        "Initialization did not start or did not complete. Must initialize and wait for _dataLoadedPromise to "
        "resolve.";

    struct AccountShopPurchases {
        std::string account_id;
        std::string shop_offer_id;
        int32_t purchases = 0;
        float first_daily_purchase_time = 0;  // seconds since the window's first purchase
        QUINDLE_FIELDS(AccountShopPurchases, account_id, shop_offer_id, purchases, first_daily_purchase_time)
    };
    struct ShopOfferPurchasesData {
        int32_t Purchases = 0;
        double FirstDailyPurchaseTime = 0;  // seconds on the runtime clock
    };

    // Loads the counts for the current account's Uid; nothing for the account already loaded.
    static void Initialize();
    // Absent before the first Initialize; resolves once the counts are in (a failed query
    // leaves it pending).
    static std::optional<Engine::Promise<void>> DataLoadedPromise() { return _dataLoadedPromise; }

    static ShopOfferLimitData GetOfferLimitData(const std::string& id, int32_t dailyLimit, int32_t lifetimeLimit);
    static void RegisterNewPurchase(const std::string& id, int32_t dailyLimit, int32_t lifetimeLimit);

    static ShopOfferLimitData GetOfferLimitDataForLifetimeLimit(const ShopOfferPurchasesData& purchasesData,
                                                                int32_t lifetimeLimit);
    static ShopOfferLimitData GetOfferLimitDataForDailyLimit(const ShopOfferPurchasesData& purchasesData,
                                                             int32_t dailyLimit);

    static const std::map<std::string, ShopOfferPurchasesData>& Purchases() { return _purchases; }
    static void ResetForNewRuntime();

private:
    static bool IsLoaded();
    static double Now();

    static inline std::optional<Engine::Promise<void>> _dataLoadedPromise;
    static inline std::map<std::string, ShopOfferPurchasesData> _purchases;
    static inline std::string _lastInitializedAccountId;
};

}  // namespace Ruvo::Shop
