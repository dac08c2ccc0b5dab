#pragma once
// The shop's offers and their purchase: the offer records, the category order and the account's
// dynamic offer lists, cached for the run; which offers the player may see; the purchase of an
// offer with gems ("purchase_with_gems") with its replies by status; and the one claim
// ceremony of the out-of-match screens, which shows what a claim gave and then claims, one
// after another, every package the account holds credits for. The backend decides every grant:
// gems drop locally only on status 0, and the gains are queued through the gain flow. Client
// only, main thread.
//
//   RuvoShopUtils::PerformSoftPurchase("gems_pack", "Shop").Then(...);
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Promise.h"
#include "meta/account/ClaimResponse.h"
#include "meta/shop/IShopScreen.h"
#include "meta/shop/RuvoShopButtonData.h"
#include "meta/shop/RuvoShopOffer.h"

namespace Ruvo::OutOfMatch::Screens::Shop {

class RuvoShopUtils {
public:
    static constexpr const char* SKINS_SHOP_CATEGORY = "Skins";
    static constexpr const char* OFFERS_QUERY = "ruvo_shop_offers";
    static constexpr const char* CATEGORIES_QUERY = "shop_categories";
    static constexpr const char* PURCHASE_STATUS = "PURCHASED";
    static constexpr const char* SHOP_SCENE = "Shop";
    static constexpr const char* CHARACTER_INFO_SCENE = "CharacterInfoScreen";

    // Told of each successful purchase ("PURCHASED") and of each offer pop-up ("OPENED").
    class IShopGemPurchaseListener {
    public:
        virtual ~IShopGemPurchaseListener() = default;
        virtual void OnShopGemPurchase(const std::string& offerId, const std::string& title, int gemCost,
                                       const std::string& status) = 0;
    };

    // ---- records ----
    static Engine::Promise<std::vector<RuvoShopOffer>> GetSoftCurrencyOffers();
    static bool DidCacheOffers() { return _cachedOffers.has_value(); }
    static void ResetSoftCurrencyOfferCache() { _cachedOffers.reset(); }
    // Resolves with nothing when the backend refuses (and asks again next time).
    static Engine::Promise<std::optional<std::vector<AccountDynamicShopOffers>>> GetAccountDynamicShopOffers();
    // Rejects with the query's error when the query fails.
    static Engine::Promise<std::vector<std::string>> GetShopCategoriesOrder();
    static Engine::Promise<std::vector<RuvoShopOffer>> GetAllSkinOffers();
    static std::optional<RuvoShopOffer> GetOffer(const std::string& packageId);

    // ---- what the player may see ----
    // Shown on the shop screen: not hidden, not at its lifetime limit, allowed by its
    // category's dynamic list (an entry with an empty list shows none) and its requirements met.
    static bool IsOfferShown(const RuvoShopOffer& offer);
    // After a purchase: allowed by the dynamic list (an empty list does not restrict), not at
    // its lifetime limit now, requirements met.
    static bool IsShopOfferValid(const RuvoShopButtonData& buttonData);
    static bool IsShopOfferInDynamicOffers(const RuvoShopButtonData& buttonData);
    static bool IsOfferRequirementsMet(const RuvoShopButtonData& buttonData);
    static bool IsOfferLimitDataDepleted(Ruvo::Shop::ShopOfferLimitStatus limitStatus) {
        return limitStatus == Ruvo::Shop::ShopOfferLimitStatus::LifetimeLimitReached;
    }

    // ---- purchase ----
    // The whole purchase, ending after the claim ceremony on `sceneToLoad`.
    static Engine::Promise<void> PerformSoftPurchase(const std::string& packageId, const std::string& sceneToLoad);
    static Engine::Promise<void> ProcessSoftPurchaseResponse(const Account::ClaimResponse& response,
                                                             const std::string& packageId);
    static Engine::Promise<void> DisplaySoftPurchaseClaimCeremony(const Account::ClaimResponse& response,
                                                                  const std::string& sceneToLoad);
    // Resolves when the ceremony has ended on `sceneToLoad`; a ceremony stopped by a failed
    // package claim resolves there once its "ERROR" pop-up is closed.
    static Engine::Promise<void> ShowClaimCeremony(const std::string& sceneToLoad,
                                                   const Account::ClaimResponse& response);
    // The same for gains already made a bundle (another screen's claim).
    static Engine::Promise<void> ShowClaimCeremony(const std::string& sceneToLoad,
                                                   const Account::RuvoResourceBundle& bundle);
    static void HandleResourceFlowEnded(Engine::Promise<void> promise, const std::string& sceneToLoad);
    static Engine::Promise<void> GenericPopupErrorWhilePurchasing(const std::string& reason);

    // The shop screen while it exists (it sets and clears itself).
    static inline IShopScreen* LiveShopScreen = nullptr;

    static const std::vector<AccountDynamicShopOffers>& DynamicOffers() { return _accountDynamicShopOffers; }
    static void ResetForNewRuntime();

private:
    static const AccountDynamicShopOffers* DynamicEntry(const std::string& category);
    static Engine::Promise<void> EndOnScene(const std::string& sceneToLoad);

    static inline std::vector<AccountDynamicShopOffers> _accountDynamicShopOffers;
    static inline std::optional<std::vector<RuvoShopOffer>> _cachedOffers;
    static inline std::optional<std::vector<RuvoShopOffer>> _cachedSkinOffers;
    static inline std::vector<std::string> _categoriesOrder;
    static inline bool _didCacheDynamicOffers = false;
};

}  // namespace Ruvo::OutOfMatch::Screens::Shop
