#pragma once
// Turns one reward into account transactions and then plays its displays one after another:
// the box opening screen (or the single ceremonies of gems, coins, power and stars), the arena
// reveal of each new match type, the character reveal of each character and skin, and the
// ceremony of each real prize. The queued transactions are committed later by the screen that
// shows the gains. Amounts of 0 or less are neither queued nor shown. Main thread only.
//
//   GainResourcesFlow(bundle, ReceivedResourcesOrigin::RuvoBox, false).Execute(true).Then(...);
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Promise.h"
#include "meta/account/IManageRuvanListener.h"
#include "meta/account/RewardDisplays.h"
#include "meta/account/RuvoResourceBundle.h"

class GainResourcesFlow {
public:
    using Bundle = Ruvo::Account::RuvoResourceBundle;
    using Origin = Ruvo::Account::ReceivedResourcesOrigin;

    // Without a displayer the shared one is used.
    GainResourcesFlow(Bundle bundle, Origin origin, bool shouldSetSkin,
                      Ruvo::Account::IProgressionRoadsRewardsDisplayer* displayer = nullptr);

    // With `isModifyAccountRequired` the account changes first; then the displays run in order.
    // Resolves after the last display (at once when there is none); rejects at the first display
    // that rejects, and, before any display, when a prize's data cannot be found (the
    // transactions stay queued).
    Engine::Promise<void> Execute(bool isModifyAccountRequired);

    // Queues the transactions on the current account manager, unlocks the skins (selecting the
    // first with `shouldSetSkin`) and caches the prize codes.
    void ModifyAccount();
    // Appends the displays; an error text when a prize lookup failed.
    std::optional<std::string> BuildAnimationSequence();

    Engine::Promise<void> ShowSingleCurrencyRewardCeremony(Ruvo::Account::RoadRewardType resourceType, int32_t amount,
                                                           std::optional<std::string> rewardSprite,
                                                           std::optional<std::string> realPrizeCode,
                                                           std::optional<std::string> realPrizeName,
                                                           std::optional<std::string> ruvanId);

    size_t DisplayCount() const { return _animationSequenceFunctions.size(); }

private:
    Bundle _resourceBundle;
    Origin _origin;
    std::vector<std::function<Engine::Promise<void>()>> _animationSequenceFunctions;
    bool _shouldSetSkin;
    Ruvo::Account::IProgressionRoadsRewardsDisplayer* _progressionRoadsRewardsDisplayer;
};
