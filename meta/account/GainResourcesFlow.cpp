/*
 * Applies a reward bundle to the account and plays its displays. ModifyAccount turns the bundle
 * into queued transactions, skin unlocks and cached prize codes, while BuildAnimationSequence
 * turns the same bundle into a list of deferred functions, each starting one display. Execute runs
 * these two steps in that order and then plays the list in sequence. The deferred functions
 * capture copies of their data and the displayer pointer, never the flow itself, so a temporary
 * flow may be destroyed while its displays still run.
 */
#include "meta/account/GainResourcesFlow.h"

#include <memory>
#include <utility>

#include "engine/core/Log.h"
#include "meta/account/ClientServices.h"
#include "meta/account/RuvanSkinsManager.h"
#include "meta/account/transactions/CurrencyTransactions.h"
#include "meta/account/transactions/MatchTypeTransactions.h"
#include "meta/account/transactions/RuvanTransactions.h"

using namespace Ruvo::Account;

// The displayer is not owned; one passed in must outlive the displays, since the queued functions
// call it through the raw pointer.
GainResourcesFlow::GainResourcesFlow(Bundle bundle, Origin origin, bool shouldSetSkin,
                                     IProgressionRoadsRewardsDisplayer* displayer)
    : _resourceBundle(std::move(bundle)),
      _origin(origin),
      _shouldSetSkin(shouldSetSkin),
      _progressionRoadsRewardsDisplayer(displayer ? displayer : &RewardDisplays::SharedDisplayer()) {}

Engine::Promise<void> GainResourcesFlow::Execute(bool isModifyAccountRequired) {
    if (isModifyAccountRequired) ModifyAccount();
    if (auto error = BuildAnimationSequence()) return Engine::Promise<void>::Rejected(*error);
    // Moving the list out leaves the member empty, so DisplayCount is 0 afterwards and a later
    // Execute does not replay these displays.
    return Engine::Promise<void>::Sequence(std::exchange(_animationSequenceFunctions, {}));
}

void GainResourcesFlow::ModifyAccount() {
    // Without a manager only the transactions are lost; the skins and prize codes below do not
    // depend on it and are still handled.
    AccountManager* manager = ClientServices::AccountManager();
    if (!manager) {
        Engine::Log::Error("GainResourcesFlow: no account manager; the reward is not applied");
    } else {
        const Bundle& b = _resourceBundle;
        if (b.Gems > 0) manager->ModifyAccount(std::make_shared<AccountAddGemsTransaction>(b.Gems));
        if (b.RuvoCoins > 0) manager->ModifyAccount(std::make_shared<AccountAddRuvoCoinsTransaction>(b.RuvoCoins));
        if (b.Stars > 0) manager->ModifyAccount(std::make_shared<AccountAddStarsTransaction>(b.Stars));
        for (const auto& [ruvan, power] : b.RuvanPower)
            if (power > 0) manager->ModifyAccount(std::make_shared<AddRuvanPowerAccountTransaction>(ruvan, power));
        for (const auto& matchType : b.MatchTypes)
            manager->ModifyAccount(std::make_shared<AccountAddMatchTypeTransaction>(matchType));
        for (const auto& ruvan : b.Ruvans)
            manager->ModifyAccount(std::make_shared<UnlockRuvanAccountTransaction>(ruvan, _origin));
    }
    // Every skin is unlocked before one is selected, so the skin made current is already unlocked.
    for (const auto& skin : _resourceBundle.RuvanSkins) RuvanSkinsManager::SetAccountSkinUnlockedForRuvan(skin);
    if (_shouldSetSkin && !_resourceBundle.RuvanSkins.empty())
        RuvanSkinsManager::SetCurrentSkin(_resourceBundle.RuvanSkins.front());
    if (!_resourceBundle.RealPrizeCodeToPrizeId.empty()) {
        std::vector<AccountPrizeCode> codes;
        for (const auto& [code, prizeId] : _resourceBundle.RealPrizeCodeToPrizeId) codes.push_back({code, prizeId});
        RewardDisplays::CacheClaimedPrizes(codes);
    }
}

std::optional<std::string> GainResourcesFlow::BuildAnimationSequence() {
    const Bundle& b = _resourceBundle;
    auto* displayer = _progressionRoadsRewardsDisplayer;
    // Returns a function rather than starting the ceremony, so nothing is shown until the sequence
    // reaches it.
    auto ceremony = [displayer](int32_t amount, RoadRewardType type, std::optional<std::string> ruvan = std::nullopt) {
        SingleRewardCeremony c;
        c.Amount = amount;
        c.RewardType = type;
        c.RuvanId = std::move(ruvan);
        return [displayer, c] { return displayer->ShowSingleCurrencyRewardCeremony(c); };
    };
    // A box screen receives the whole bundle and takes the place of the single currency
    // ceremonies; the reveals and prizes below are added either way. With 20 gems, 100 coins and
    // one new character, size None gives three displays (gems, coins, reveal), and any other size
    // gives two (box screen, reveal).
    if (b.BoxSizeType != RuvoBoxSizeType::None) {
        // Although b is a reference, capturing it by value copies the bundle, so the screen does
        // not rely on this object.
        _animationSequenceFunctions.push_back([b] { return RewardDisplays::OpenRuvoBoxScreen(b); });
    } else {
        if (b.Gems > 0) _animationSequenceFunctions.push_back(ceremony(b.Gems, RoadRewardType::GemsSmall));
        if (b.RuvoCoins > 0)
            _animationSequenceFunctions.push_back(ceremony(b.RuvoCoins, RoadRewardType::RuvoCoinsLarge));
        for (const auto& [ruvan, power] : b.RuvanPower)
            if (power > 0) _animationSequenceFunctions.push_back(ceremony(power, RoadRewardType::Power, ruvan));
        if (b.Stars > 0) _animationSequenceFunctions.push_back(ceremony(b.Stars, RoadRewardType::Stars));
    }
    for (const auto& matchType : b.MatchTypes)
        _animationSequenceFunctions.push_back([matchType] { return RewardDisplays::ArenaReveal(matchType); });
    for (const auto& ruvan : b.Ruvans)
        _animationSequenceFunctions.push_back([ruvan] { return RewardDisplays::RuvanReveal(ruvan); });
    for (const auto& skin : b.RuvanSkins)
        _animationSequenceFunctions.push_back([skin] { return RewardDisplays::RuvanReveal(skin); });
    for (const auto& [code, prizeId] : b.RealPrizeCodeToPrizeId) {
        // The lookup happens while the list is built, not when the prize's turn comes, so that a
        // missing prize is reported before any display has started.
        RealPrizeLookup lookup = RewardDisplays::GetPrizeData(prizeId);
        if (!lookup.Data) return lookup.Error.empty() ? "No prize data for prize ID '" + prizeId + "'" : lookup.Error;
        _animationSequenceFunctions.push_back([displayer, code, data = *lookup.Data] {
            // The image is fetched only when this prize's turn comes. The ceremony's promise is
            // chained to the download, so the next display waits for both, and a failed download
            // rejects this step without showing the ceremony.
            return RewardDisplays::DownloadImage(data.image_url).Then([displayer, code, data](const std::string& sprite) {
                SingleRewardCeremony c{0, RoadRewardType::RealPrize, std::nullopt, sprite, code, data.display_name};
                return displayer->ShowSingleCurrencyRewardCeremony(c);
            });
        });
    }
    return std::nullopt;
}

// Shows one ceremony at once, outside the queued sequence.
Engine::Promise<void> GainResourcesFlow::ShowSingleCurrencyRewardCeremony(RoadRewardType resourceType, int32_t amount,
                                                                          std::optional<std::string> rewardSprite,
                                                                          std::optional<std::string> realPrizeCode,
                                                                          std::optional<std::string> realPrizeName,
                                                                          std::optional<std::string> ruvanId) {
    // The braces fill SingleRewardCeremony by position, and its order differs from the parameters
    // here: the amount comes first and the character id third.
    return _progressionRoadsRewardsDisplayer->ShowSingleCurrencyRewardCeremony(
        {amount, resourceType, std::move(ruvanId), std::move(rewardSprite), std::move(realPrizeCode),
         std::move(realPrizeName)});
}
