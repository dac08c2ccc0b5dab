#pragma once
// What the account's claims need of the shop subsystem: package credits granted by a claim
// added to their package group (AccountClaimablePackageCredits.AddCredits), and the shop's stores
// re-armed before an account swap. Installed by the shop; until then the credits are logged and
// dropped (the backend keeps them) and a swap re-arms nothing.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Log.h"

class ShopAccountHooks {
public:
    static inline std::function<void(const std::string& packageGroupId, int32_t credits)> AddCredits =
        [](const std::string& groupId, int32_t credits) {
            Engine::Log::Info("Package credits of " + groupId + " not kept (no shop installed): " +
                              std::to_string(credits));
        };
    // Before an account swap: the shop's once-only stores load again for the next account
    // (DailyBonusManager.AllowReinitialization).
    static inline std::function<void()> AllowReinitialization = [] {};
    // The account's package credits of every group (AccountClaimablePackageCredits.GetTotalCreditsAmount);
    // 0 without a shop.
    static inline std::function<int32_t()> GetTotalCreditsAmount = [] { return int32_t{0}; };
};
