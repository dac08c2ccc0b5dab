/*
 * Connects hooks that other modules declare to the account's own services, so those modules can
 * call them without including them. Most hooks are small lambdas that forward to a static manager;
 * the match reaches the skins through an adapter object instead. The services are looked up when a
 * hook runs, not when it is installed, so installing needs no account manager yet. The one hook
 * with logic of its own pays for skipping a Stars level and commits the stars.
 */
#include "meta/account/AccountServicesInstall.h"

#include "contracts/account/AccountHooks.h"
#include "contracts/account/AccountStartupHooks.h"
#include "contracts/account/IRuvanSkinsManager.h"
#include "contracts/account/MatchAccountHooks.h"
#include "meta/account/RuvanRoadClaimedRewardsManager.h"
#include "contracts/lobby/AccountGainAnnouncements.h"
#include "contracts/match/IMatchManagerForBots.h"
#include "match/core/LocalPlayManager.h"
#include "meta/account/AccountManagerHooks.h"
#include "meta/account/ClientServices.h"
#include "meta/account/PlayerData.h"
#include "meta/account/ProgressionRoadsManager.h"
#include "meta/account/RuvanLevelEconomyStore.h"
#include "meta/account/RuvanSkinAssetsContent.h"
#include "meta/account/RuvanSkinsManager.h"
#include "meta/account/transactions/CurrencyTransactions.h"

namespace Ruvo::Account {

namespace {

// The match's view of the skins.
class MatchSkins final : public Ruvo::Match::IRuvanSkinsManager {
public:
    // The player's skin comes from the ids stored through the RegisterSkinIdForMatchPlayerId hook,
    // which ResetMatchPlayerSkinIds clears; both are installed below.
    std::string GetMatchSkinIdByPlayerId(int playerId) const override {
        return RuvanSkinsManager::GetMatchSkinIdByPlayerId(playerId);
    }
    std::string GetRuvanCurrentSkinId(const std::string& ruvanId) const override {
        return RuvanSkinsManager::GetRuvanCurrentSkinId(ruvanId);
    }
    std::string GetMatchRuvan(const std::string& skinId) const override { return RuvanSkinsManager::GetMatchRuvan(skinId); }
    std::string GetMatchWeapon(const std::string& skinId) const override {
        return RuvanSkinsManager::GetMatchWeapon(skinId);
    }
    std::string GetAvatarImage(const std::string& skinId) const override {
        // The match asks just for the avatar, so the image type is fixed here and the match's
        // interface needs no image enum.
        return RuvanSkinsManager::GetCharacterImage(skinId, RuvanSkinsManager::ImageType::Avatar);
    }
    std::string GetSound(const std::string& skinId, SoundType soundType) const override {
        // The cast goes by number, so the match's SoundType and the manager's must keep equal
        // values for the same sound. A reordered entry in one of them would still compile and pick
        // another sound. The Alignment casts below rely on the same rule.
        return RuvanSkinsManager::GetSound(skinId, static_cast<RuvanSkinsManager::SoundType>(soundType));
    }
    std::string GetAttackEffect(const std::string& skinId, Alignment alignment, bool isSuperShot) const override {
        return RuvanSkinsManager::GetAttackEffect(
            skinId, static_cast<RuvanSkinsManager::Alignment>(alignment),
            isSuperShot ? RuvanSkinsManager::AttackEffectType::SuperShot : RuvanSkinsManager::AttackEffectType::RegularShot);
    }
    std::string GetBounceEffect(const std::string& skinId, Alignment alignment, bool isSuperShot) const override {
        // Bounces share the attack effect lookup and differ just in the effect type: a super shot
        // asks for SuperBounce where GetAttackEffect asks for SuperShot.
        return RuvanSkinsManager::GetAttackEffect(
            skinId, static_cast<RuvanSkinsManager::Alignment>(alignment),
            isSuperShot ? RuvanSkinsManager::AttackEffectType::SuperBounce : RuvanSkinsManager::AttackEffectType::RegularBounce);
    }
};

// Skipping a Stars level: the gems go at once, the stars through a committed transaction.
bool PayAndCommitStarsSkip(int starsDelta, int gemsCost) {
    auto* accounts = ClientServices::AccountManager();
    // Leaves before anything changes, so false means that no gems were taken and no stars were
    // queued.
    if (!accounts || !accounts->IsInitialized()) return false;
    // SetGems takes the new balance, not the difference: 80 gems with a cost of 30 sets 50. The
    // balance isn't compared with the cost here, so the caller has to do that first.
    accounts->SetGems(accounts->Account().Gems - gemsCost);
    // This only queues the stars; the commit at the end of the function sends them on.
    accounts->ModifyAccount(std::make_shared<AccountAddStarsTransaction>(starsDelta));
    AccountGainAnnouncement stars;
    stars.Kind = AccountGainAnnouncementKind::StarsGained;
    stars.Delta = starsDelta;
    stars.Origin = ReceivedResourcesOrigin::RuvoRoad;
    // The announcement is queued for the menu scene before the commit, which names the same scene
    // and the same RuvoRoad origin. Keep the three in step when changing one.
    LobbyAnnouncementHooks::EnqueuePendingAnnouncement(stars, AccountManager::MENU_SCENE);
    accounts->CommitTransactions(ReceivedResourcesOrigin::RuvoRoad, {}, false, AccountManager::MENU_SCENE);
    return true;
}

}  // namespace

void InstallAccountServices() {
    // Install receives a bare pointer, so the adapter has to outlive this call. As a static it
    // lasts until the program ends, and a second call installs the same object again.
    static MatchSkins skins;
    Ruvo::Match::IRuvanSkinsManager::Install(&skins);
    RegisterRuvanSkinAssetsComponent();

    // From here on each hook is a plain assignment, so a repeated call replaces it with an equal
    // one and nothing piles up.
    AccountHooks::ResetProgressionRoads = [] { ProgressionRoadsManager::ResetData(); };
    AccountStartupHooks::LoadClaimedRoadRewards = [] { return RuvanRoadClaimedRewardsManager::LoadData(); };
    AccountHooks::ResetMatchPlayerSkinIds = [] { RuvanSkinsManager::ResetMatchPlayerSkinIds(); };
    AccountHooks::RegisterSkinIdForMatchPlayerId = [](int playerId, const std::string& skinId) {
        RuvanSkinsManager::RegisterSkinIdForMatchPlayerId(playerId, skinId);
    };
    AccountHooks::CurrentRuvanId = [] { return PlayerData::CurrentRuvanId(); };
    AccountHooks::GetRuvanCurrentSkinId = [](const std::string& ruvanId) {
        return RuvanSkinsManager::GetRuvanCurrentSkinId(ruvanId);
    };

    MatchAccountHooks::LoadRuvanLevelEconomy = [] { return RuvanLevelEconomyStore::LoadData(); };
    // The flag is a static of ClientServices, so it can be set whether or not an account manager
    // exists.
    MatchAccountHooks::SetIsPlayAgain = [](bool playAgain) { ClientServices::IsPlayAgain = playAgain; };
    Ruvo::Match::MatchForBotsHooks::TutorialMatchesCompleted = [] {
        return Ruvo::Match::LocalPlayManager::TutorialMatchesCompleted();
    };

    // The account manager drives the roads and skins through these hooks, which keeps it free of a
    // direct dependency on either manager.
    AccountManagerHooks::ConvertRoadsAccountData = [](bool hasGoldPass) {
        ProgressionRoadsManager::ConvertAccountData(hasGoldPass);
    };
    AccountManagerHooks::UpdateRoadsStatus = [] { ProgressionRoadsManager::UpdateRoadsStatus(); };
    AccountManagerHooks::InitializeSkins = [](const std::vector<RuvanSkinBackendData>& catalogue) {
        RuvanSkinsManager::Initialize(catalogue);
    };
    AccountManagerHooks::IsSkinUnlockedForRuvan = [](const std::string& skinId) {
        return RuvanSkinsManager::IsSkinUnlockedForRuvan(skinId);
    };
    AccountManagerHooks::SetDefaultRuvanId = [](const std::string& ruvanId) { PlayerData::SetDefaultRuvanId(ruvanId); };

    // Gives a road the number it advances by. With Xp 120 and Stars 45, RoadType::Xp reads 120 and
    // any other road type reads 45, so a new road type counts stars until it gets its own case.
    ProgressionRoadsManager::AccountProgress = [](RoadType type) {
        auto* accounts = ClientServices::AccountManager();
        // Without an account manager a road reads as not started.
        if (!accounts) return 0;
        const RuvoAccount account = accounts->Account();
        // The cast also keeps both returns of the lambda an int, which its deduced return type
        // requires.
        return static_cast<int>(type == RoadType::Xp ? account.Xp : account.Stars);
    };
    ProgressionRoadsManager::PayAndCommitStarsSkip = &PayAndCommitStarsSkip;
}

}  // namespace Ruvo::Account
