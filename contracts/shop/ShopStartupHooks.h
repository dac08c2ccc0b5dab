#pragma once
// What the client start-up asks of the shop and its daily bonus and package credits. Installed
// by the shop; until then each passes (logged once).
#include <functional>

#include "contracts/shell/UnbuiltStartupStep.h"

class ShopStartupHooks {
public:
    // RuvoShopUtils.ResetSoftCurrencyOfferCache.
    static inline std::function<void()> ResetSoftCurrencyOfferCache = [] {
        Contracts::NoteUnbuiltStartupStep("shop cache clean-up");
    };
    // RuvoShopUtils.GetAccountDynamicShopOffers (not waited for by the start-up).
    static inline std::function<Engine::Promise<void>()> GetAccountDynamicShopOffers = [] {
        return Contracts::UnbuiltStartupStep("dynamic shop offers");
    };
    static inline std::function<Engine::Promise<void>()> GetShopCategoriesOrder = [] {
        return Contracts::UnbuiltStartupStep("shop category order");
    };
    static inline std::function<Engine::Promise<void>()> GetSoftCurrencyOffers = [] {
        return Contracts::UnbuiltStartupStep("soft currency offers");
    };
    // DailyBonusManager.Initialize.
    static inline std::function<Engine::Promise<void>()> InitializeDailyBonus = [] {
        return Contracts::UnbuiltStartupStep("daily bonus");
    };
    // PromoPopupManager.SetPromoPopupBackendData (not waited for: the lobby waits for the
    // promotions itself).
    static inline std::function<void()> SetPromoPopupBackendData = [] {
        Contracts::NoteUnbuiltStartupStep("promotion pop-ups");
    };
    // AccountClaimablePackageCredits.LoadData.
    static inline std::function<Engine::Promise<void>()> LoadClaimablePackageCredits = [] {
        return Contracts::UnbuiltStartupStep("claimable package credits");
    };
};
