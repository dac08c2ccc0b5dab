/*
 * Holds the replaceable hooks through which rewards are presented, and fills them with defaults
 * before any screen is installed. The screen defaults log and return a resolved promise, so a
 * reward flow can continue without a user interface. Image download and the shop ceremony have
 * working defaults instead. ResetToDefaults overwrites every hook, so screens must install theirs
 * after it has run.
 */
#include "meta/account/RewardDisplays.h"

#include "engine/core/Log.h"
#include "meta/account/GainResourcesFlow.h"
#include "meta/utils/ImageDownloadUtils.h"

namespace Ruvo::Account {

namespace {

class LoggingDisplayer final : public IProgressionRoadsRewardsDisplayer {
public:
    Engine::Promise<void> ShowSingleCurrencyRewardCeremony(const SingleRewardCeremony& ceremony) override {
        Engine::Log::Info("Reward ceremony (no displayer installed): type " +
                          std::to_string(static_cast<int>(ceremony.RewardType)) + ", amount " +
                          std::to_string(ceremony.Amount));
        return Engine::Promise<void>::Resolved();
    }
};

Engine::Promise<void> Logged(const std::string& what) {
    Engine::Log::Info(what + " (no screen installed)");
    return Engine::Promise<void>::Resolved();
}

}  // namespace

std::function<Engine::Promise<void>(const RuvoResourceBundle&)> RewardDisplays::OpenRuvoBoxScreen;
std::function<Engine::Promise<void>(const std::string&)> RewardDisplays::ArenaReveal;
std::function<Engine::Promise<void>(const std::string&)> RewardDisplays::RuvanReveal;
std::function<RealPrizeLookup(const std::string&)> RewardDisplays::GetPrizeData;
std::function<void(const std::vector<AccountPrizeCode>&)> RewardDisplays::CacheClaimedPrizes;
std::function<Engine::Promise<std::string>(const std::string&)> RewardDisplays::DownloadImage;
ShopClaimCeremony RewardDisplays::ShowShopClaimCeremony;

namespace {
// Has to stay below the hook definitions: objects in one source file are initialised in order, and
// assigning to a hook before its constructor has run would be undefined behaviour.
struct DefaultsAtStart {
    DefaultsAtStart() { RewardDisplays::ResetToDefaults(); }
} g_defaultsAtStart;
}  // namespace

IProgressionRoadsRewardsDisplayer& RewardDisplays::SharedDisplayer() {
    // Static, because the function hands out a reference that must outlive the call.
    static LoggingDisplayer logging;
    return _displayer ? *_displayer : logging;
}

void RewardDisplays::ResetToDefaults() {
    _displayer = nullptr;
    OpenRuvoBoxScreen = [](const RuvoResourceBundle&) { return Logged("Box opening screen"); };
    ArenaReveal = [](const std::string& matchType) { return Logged("Arena reveal of " + matchType); };
    RuvanReveal = [](const std::string& id) { return Logged("Character reveal of " + id); };
    // Returns no prize together with a reason, so a lookup can report why it failed.
    GetPrizeData = [](const std::string&) { return RealPrizeLookup{std::nullopt, "Prizes are not cached yet"}; };
    CacheClaimedPrizes = [](const std::vector<AccountPrizeCode>& codes) {
        Engine::Log::Info("Claimed prize codes not cached (no prize cache installed): " + std::to_string(codes.size()));
    };
    DownloadImage = [](const std::string& url) { return OutOfMatch::Utils::ImageDownloadUtils::DownloadImage(url); };
    ShowShopClaimCeremony = [](const RuvoResourceBundle& bundle) {
        // The bundle arrives as const, so the box source is changed on a copy and the caller's
        // bundle keeps its own.
        RuvoResourceBundle shown = bundle;
        shown.BoxSource = RuvoBoxSource::Shop;
        return GainResourcesFlow(shown, ReceivedResourcesOrigin::ShopOffer, false).Execute(true);
    };
}

}  // namespace Ruvo::Account
