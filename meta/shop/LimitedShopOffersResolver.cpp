/*
 * Answers how many more times an offer may be bought, from a map of purchase counts keyed by offer
 * id. Initialize fills the map from a query and resolves a promise; until then lookups answer
 * without a limit and new purchases are not counted, so callers wait for that promise first. After
 * that RegisterNewPurchase keeps the map current without another query. Window starts are kept on
 * the runtime clock, which is why a runtime reset drops the whole state.
 */
#include "meta/shop/LimitedShopOffersResolver.h"

#include "backend/query/GQLModelsHelper.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "meta/account/AccountManager.h"

namespace Ruvo::Shop {

namespace {

// The constant exists only so that its initializer runs at start-up and registers the reset
// handler.
[[maybe_unused]] const bool g_resetRegisteredLimitedShopOffersResolver = [] {
    Engine::Runtime::AddResetHandler("LimitedShopOffersResolver", [] { LimitedShopOffersResolver::ResetForNewRuntime(); });
    return true;
}();

}  // namespace

void LimitedShopOffersResolver::ResetForNewRuntime() {
    _dataLoadedPromise.reset();
    _purchases.clear();
    _lastInitializedAccountId.clear();
}

double LimitedShopOffersResolver::Now() { return Engine::Time::RealtimeSinceStartup(); }

bool LimitedShopOffersResolver::IsLoaded() { return _dataLoadedPromise && _dataLoadedPromise->IsResolved(); }

void LimitedShopOffersResolver::Initialize() {
    auto* manager = Account::AccountManager::Current();
    const std::string uid = manager ? manager->Account().Uid : std::string();
    // A second call for the same account returns even while the first query is still running, so
    // one load serves both. With no account manager the uid is empty and is compared like any
    // other.
    if (_dataLoadedPromise && uid == _lastInitializedAccountId) return;
    _lastInitializedAccountId = uid;
    Engine::Promise<void> loaded;
    // Both copies share one state, so resolving `loaded` in the reply resolves what
    // DataLoadedPromise hands out.
    _dataLoadedPromise = loaded;
    using Helper = InMatch::Managers::GQLModelsHelper;
    Helper::GQL<AccountShopPurchases>(QUERY, Helper::FetchType::ClientOnly)
        .Then(
            [loaded](const Helper::Response<AccountShopPurchases>& reply) mutable {
                // A reply for an account that is no longer current still lands here: the
                // promise it resolves is no longer the one anybody reads.
                if (!_dataLoadedPromise || !_dataLoadedPromise->SameAs(loaded)) return;
                _purchases = {};
                if (reply.IsError()) {
                    Engine::Log::Error("account_shop_purchases GQL returned an invalid response");
                } else {
                    const double now = Now();
                    // The row gives an age, turned here into a moment on the runtime clock. An age
                    // of 3600 s read at 100 s is stored as -3500; a negative start is fine because
                    // only differences are used.
                    for (const auto& row : reply.items.value_or(std::vector<AccountShopPurchases>{}))
                        _purchases[row.shop_offer_id] = {row.purchases, now - row.first_daily_purchase_time};
                }
                loaded.Resolve();
            },
            [](const Engine::Error& error) {
                Engine::Log::Error("LimitedShopOffersResolver: " + Engine::ErrorMessage(error));
            });
}

ShopOfferLimitData LimitedShopOffersResolver::GetOfferLimitData(const std::string& id, int32_t dailyLimit,
                                                                int32_t lifetimeLimit) {
    if (!IsLoaded()) {
        Engine::Log::Error(NOT_INITIALIZED_ERROR);
        return ShopOfferLimitData::Available();
    }
    if (dailyLimit == 0 && lifetimeLimit == 0) return ShopOfferLimitData::Available();
    const auto it = _purchases.find(id);
    if (it == _purchases.end()) return ShopOfferLimitData::Available(dailyLimit > 0 ? dailyLimit : lifetimeLimit);
    if (lifetimeLimit > 0) return GetOfferLimitDataForLifetimeLimit(it->second, lifetimeLimit);
    return GetOfferLimitDataForDailyLimit(it->second, dailyLimit);
}

ShopOfferLimitData LimitedShopOffersResolver::GetOfferLimitDataForLifetimeLimit(
    const ShopOfferPurchasesData& purchasesData, int32_t lifetimeLimit) {
    // With a limit of 5 and 2 purchases, 3 remain; at 5 the offer is closed for good.
    if (purchasesData.Purchases < lifetimeLimit)
        return ShopOfferLimitData::Available(lifetimeLimit - purchasesData.Purchases);
    return ShopOfferLimitData::LifetimeLimitReached();
}

ShopOfferLimitData LimitedShopOffersResolver::GetOfferLimitDataForDailyLimit(const ShopOfferPurchasesData& purchasesData,
                                                                             int32_t dailyLimit) {
    // An expired window gives back the full limit without touching the stored count;
    // RegisterNewPurchase restarts it at the next purchase.
    if (Now() - purchasesData.FirstDailyPurchaseTime > DAY_TIME_SEC) return ShopOfferLimitData::Available(dailyLimit);
    if (purchasesData.Purchases < dailyLimit) return ShopOfferLimitData::Available(dailyLimit - purchasesData.Purchases);
    return ShopOfferLimitData::DailyLimitReached();
}

void LimitedShopOffersResolver::RegisterNewPurchase(const std::string& id, int32_t dailyLimit, int32_t lifetimeLimit) {
    if (!IsLoaded()) {
        Engine::Log::Error(NOT_INITIALIZED_ERROR);
        return;
    }
    if (dailyLimit == 0 && lifetimeLimit == 0) return;
    const double now = Now();
    auto it = _purchases.find(id);
    if (it == _purchases.end()) {
        _purchases[id] = {1, now};
    } else if (dailyLimit > 0 && now - it->second.FirstDailyPurchaseTime > DAY_TIME_SEC) {
        // The purchase being registered is the first of the new window, so the count restarts at
        // 1, not 0.
        it->second = {1, now};
    } else {
        // The window's start stays as it was: later purchases do not prolong the day.
        ++it->second.Purchases;
    }
}

}  // namespace Ruvo::Shop
