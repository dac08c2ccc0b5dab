#pragma once
// The screens that show a reward, as the account's reward paths reach them: the road rewards
// displayer's single-reward ceremony, the box opening screen, the arena and character reveals,
// the real-prize cache and the shop's claim ceremony. The shop and prize screens install their
// own; until then each display logs what it would show and resolves at once, and the prize
// lookup fails with "Prizes are not cached yet" (the shop's claim ceremony runs the gain
// flow, so a claim's gains are queued all the same). Main thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Promise.h"
#include "meta/account/AccountPrizeCode.h"
#include "meta/account/IManageRuvanListener.h"
#include "meta/account/ProgressionRoadsManager.h"
#include "meta/account/RuvoResourceBundle.h"

namespace Ruvo::Account {

// One ceremony of a single reward. The prize code is a secret and is never logged.
struct SingleRewardCeremony {
    int32_t Amount = 0;
    RoadRewardType RewardType = RoadRewardType::None;
    std::optional<std::string> RuvanId;
    std::optional<std::string> Image;  // a sprite id
    std::optional<std::string> RealPrizeCode;
    std::optional<std::string> RealPrizeName;
};

// The road rewards displayer: resolves when the ceremony ends.
class IProgressionRoadsRewardsDisplayer {
public:
    virtual ~IProgressionRoadsRewardsDisplayer() = default;
    virtual Engine::Promise<void> ShowSingleCurrencyRewardCeremony(const SingleRewardCeremony& ceremony) = 0;
};

// A real prize's display data as the prize cache holds it.
struct RealPrizeData {
    std::string image_url;
    std::string display_name;
};

// A prize lookup: the data, or the error text when the prize is not in the cache.
struct RealPrizeLookup {
    std::optional<RealPrizeData> Data;
    std::string Error;
};

// The shop's claim ceremony of a claim reply's bundle (box source Shop): the gains are queued
// and shown with origin ShopOffer; resolves when the ceremony is over and the screen is back.
using ShopClaimCeremony = std::function<Engine::Promise<void>(const RuvoResourceBundle& bundle)>;

class RewardDisplays {
public:
    // The shared displayer: the installed one, else one that logs and resolves.
    static IProgressionRoadsRewardsDisplayer& SharedDisplayer();
    static void SetSharedDisplayer(IProgressionRoadsRewardsDisplayer* displayer) { _displayer = displayer; }

    // The box opening screen with the whole bundle (scene "OpenRuvoBox"): resolves when its
    // sequence ends.
    static std::function<Engine::Promise<void>(const RuvoResourceBundle&)> OpenRuvoBoxScreen;
    // The arena reveal of a newly enabled match type (scene "Arena Reveal").
    static std::function<Engine::Promise<void>(const std::string& matchTypeId)> ArenaReveal;
    // The character reveal of a character or a skin (scene "Ruvan Reveal").
    static std::function<Engine::Promise<void>(const std::string& ruvanOrSkinId)> RuvanReveal;
    // The prize cache's lookup.
    static std::function<RealPrizeLookup(const std::string& prizeId)> GetPrizeData;
    // Adds claimed codes to the account's cache of prize codes.
    static std::function<void(const std::vector<AccountPrizeCode>&)> CacheClaimedPrizes;
    // A picture by address as a sprite id.
    static std::function<Engine::Promise<std::string>(const std::string& url)> DownloadImage;
    // The shop's claim ceremony; until the shop installs its own, the gain flow with the shared
    // displayer (the gains queued all the same).
    static ShopClaimCeremony ShowShopClaimCeremony;

    // Back to the logging defaults (the picture download stays the real one).
    static void ResetToDefaults();

private:
    static inline IProgressionRoadsRewardsDisplayer* _displayer = nullptr;
};

}  // namespace Ruvo::Account
