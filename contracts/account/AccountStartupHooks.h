#pragma once
// What the client start-up asks of the account's later parts. Installed by their owner; until
// then each passes (logged once).
#include <functional>

#include "contracts/shell/UnbuiltStartupStep.h"

class AccountStartupHooks {
public:
    // RuvanRoadClaimedRewardsManager.LoadData.
    static inline std::function<Engine::Promise<void>()> LoadClaimedRoadRewards = [] {
        return Contracts::UnbuiltStartupStep("claimed road rewards");
    };
};
