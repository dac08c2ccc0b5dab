// What the client's installs leave unfilled: every hook that the match, the start-up chain and
// the out-of-match code ask of a subsystem on the client holds its subsystem's implementation
// after InstallClientComposition, unless it is listed below with the work that fills it.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/ClientInstall.h"
#include "contracts/account/AccountStartupHooks.h"
#include "contracts/account/MailClaims.h"
#include "contracts/lobby/AccountScreenHooks.h"
#include "contracts/lobby/LobbyMatchHooks.h"
#include "contracts/lobby/LobbyMenuHooks.h"
#include "contracts/lobby/LobbySocialHooks.h"
#include "contracts/lobby/LobbyStartupHooks.h"
#include "contracts/lobby/PartyHooks.h"
#include "contracts/lobby/RewardedVideoRoadBadgeHooks.h"
#include "contracts/matchnet/MatchNetworkServiceHooks.h"
#include "contracts/lobby/SettingsSignInHooks.h"
#include "contracts/matchclient/ScoreScreenHooks.h"
#include "contracts/matchclient/MatchClientHooks.h"
#include "contracts/services/AnalyticsSources.h"
#include "contracts/services/PlatformServicesHooks.h"
#include "contracts/shell/ClientStartupHooks.h"
#include "contracts/shell/ContentDownloadOverlayHooks.h"
#include "contracts/shell/ContentLoaderHooks.h"
#include "contracts/shop/CharacterScreenHooks.h"
#include "contracts/shop/ShopAccountHooks.h"
#include "contracts/shop/ShopStartupHooks.h"
#include "contracts/tournaments/TournamentEnrolmentHooks.h"
#include "contracts/tournaments/TournamentMatchHooks.h"
#include "contracts/tournaments/MailboxHooks.h"
#include "contracts/tournaments/TournamentScreenPartsHooks.h"
#include "contracts/tournaments/TournamentStartupHooks.h"
#include "contracts/tournaments/TournamentsScreenHooks.h"
#include "match/core/ShellHooks.h"
#include "match/net/connection/MatchNetworkService.h"
#include "meta/account/RewardDisplays.h"
#include "shell/bootstrap/EnterNamePanel.h"
#include "startup/ServerComposition.h"
#include "engine/core/Scene.h"
#include "engine/ui/EventSystem.h"
#include "tests/support/HookSeam.h"
#include "tests/support/TestRuntime.h"

namespace {

using Ruvo::Testing::HookSeam;

// Recorded before main(): the hooks are inline variables of the headers above.
const std::vector<HookSeam> g_seams = {
    RUVO_HOOK_SEAM(PartyHooks::IsInParty),
    RUVO_HOOK_SEAM(PartyHooks::PartySize),
    RUVO_HOOK_SEAM(PartyHooks::GetPartyMemberDatas),
    RUVO_HOOK_SEAM(MatchClientHooks::ResetTouches),
    RUVO_HOOK_SEAM(MatchClientHooks::FlipLocalPlayerView),
    RUVO_HOOK_SEAM(MatchClientHooks::LocalPlayKillSeen),
    RUVO_HOOK_SEAM(MatchClientHooks::PlayerDied),
    RUVO_HOOK_SEAM(MatchClientHooks::RegisterForPool),
    RUVO_HOOK_SEAM(MatchClientHooks::ReturnAllEffects),
    RUVO_HOOK_SEAM(MatchNetworkServiceHooks::ShutdownImmediateAndDestroyEntities),
    RUVO_HOOK_SEAM(Ruvo::Match::Networking::MatchNetworkService::ConnectTokenRuvanIndex),
    RUVO_HOOK_SEAM(Ruvo::Match::Networking::MatchNetworkService::ConnectTokenPlayerName),
    RUVO_HOOK_SEAM(ClientStartupHooks::IsConnectingToMatchAllowedPromise),
    RUVO_HOOK_SEAM(ClientStartupHooks::LoadContent),
    RUVO_HOOK_SEAM(ClientStartupHooks::IsRuvanAndWeaponContentLoaded),
    RUVO_HOOK_SEAM(ClientStartupHooks::GetContentDownloadSize),
    RUVO_HOOK_SEAM(ContentDownloadOverlayHooks::MoveToTopRight),
    RUVO_HOOK_SEAM(ContentDownloadOverlayHooks::MoveToBottomCenter),
    RUVO_HOOK_SEAM(ContentLoaderHooks::IsLocalMatchStartingOrActive),
    RUVO_HOOK_SEAM(TournamentMatchHooks::IncrementPlayedMatchType),
    RUVO_HOOK_SEAM(ScoreScreenHooks::TournamentInfoSelectedMatchType),
    RUVO_HOOK_SEAM(ScoreScreenHooks::OnTournamentMatchComplete),
    RUVO_HOOK_SEAM(ScoreScreenHooks::LastSelectedTournament),
    RUVO_HOOK_SEAM(ScoreScreenHooks::TournamentMatchesLeft),
    RUVO_HOOK_SEAM(TournamentMatchHooks::UpdateLocalTournamentData),
    RUVO_HOOK_SEAM(PlatformServicesHooks::SetAttributionCustomerUserId),
    RUVO_HOOK_SEAM(PlatformServicesHooks::CreateAnalyticsHandler),
    RUVO_HOOK_SEAM(PlatformServicesHooks::InitializeFacebookManager),
    RUVO_HOOK_SEAM(PlatformServicesHooks::InitializeLocalNotifications),
    RUVO_HOOK_SEAM(PlatformServicesHooks::StartDebugConsole),
    RUVO_HOOK_SEAM(ShopStartupHooks::ResetSoftCurrencyOfferCache),
    RUVO_HOOK_SEAM(ShopStartupHooks::GetAccountDynamicShopOffers),
    RUVO_HOOK_SEAM(ShopStartupHooks::GetShopCategoriesOrder),
    RUVO_HOOK_SEAM(ShopStartupHooks::GetSoftCurrencyOffers),
    RUVO_HOOK_SEAM(ShopStartupHooks::InitializeDailyBonus),
    RUVO_HOOK_SEAM(ShopStartupHooks::LoadClaimablePackageCredits),
    RUVO_HOOK_SEAM(ShopStartupHooks::SetPromoPopupBackendData),
    RUVO_HOOK_SEAM(EnterNamePanel::Account.IsLocalSignIn),
    RUVO_HOOK_SEAM(EnterNamePanel::Account.GamesServiceUserId),
    RUVO_HOOK_SEAM(EnterNamePanel::Account.GamesServiceUserName),
    RUVO_HOOK_SEAM(EnterNamePanel::Account.UpdateAccountName),
    RUVO_HOOK_SEAM(ShopAccountHooks::AllowReinitialization),
    RUVO_HOOK_SEAM(ShopAccountHooks::GetTotalCreditsAmount),
    RUVO_HOOK_SEAM(LobbyMenuHooks::PromoPopupsQueried),
    RUVO_HOOK_SEAM(LobbyMenuHooks::OpenCharacterSelection),
    RUVO_HOOK_SEAM(CharacterScreenHooks::OpenCharacterInfo),
    RUVO_HOOK_SEAM(LobbyMenuHooks::UpdateLobbyRoadsPanel),
    RUVO_HOOK_SEAM(LobbyMenuHooks::UpdateXpRoadRewardsCounter),
    RUVO_HOOK_SEAM(LobbyMenuHooks::UpdateStarRoadRewardsCounter),
    RUVO_HOOK_SEAM(LobbyMenuHooks::TryActivateNextPromoPopup),
    RUVO_HOOK_SEAM(TournamentsScreenHooks::OpenEnrolmentPopup),
    RUVO_HOOK_SEAM(TournamentEnrolmentHooks::GoToTournamentInfoScreen),
    RUVO_HOOK_SEAM(TournamentEnrolmentHooks::RegisterTournamentStartedNotification),
    RUVO_HOOK_SEAM(TournamentScreenPartsHooks::HideEnrolmentPopup),
    RUVO_HOOK_SEAM(TournamentScreenPartsHooks::ShowBanners),
    RUVO_HOOK_SEAM(TournamentScreenPartsHooks::ShowPrizes),
    RUVO_HOOK_SEAM(TournamentScreenPartsHooks::InitializeMissions),
    RUVO_HOOK_SEAM(TournamentStartupHooks::ClearMailboxCache),
    RUVO_HOOK_SEAM(TournamentStartupHooks::InitializeMailboxStatus),
    RUVO_HOOK_SEAM(TournamentStartupHooks::CachePrizeInformation),
    RUVO_HOOK_SEAM(TournamentStartupHooks::CacheGlobalFreeMatchTypes),
    RUVO_HOOK_SEAM(TournamentStartupHooks::GetOrCachePrizeDatas),
    RUVO_HOOK_SEAM(TournamentStartupHooks::LoadTournamentsData),
    RUVO_HOOK_SEAM(TournamentStartupHooks::LoadLocalTournaments),
    RUVO_HOOK_SEAM(TournamentStartupHooks::RegisterLobbyMessages),
    RUVO_HOOK_SEAM(LobbyStartupHooks::ClearLobbyFirstTimeFlag),
    RUVO_HOOK_SEAM(LobbyStartupHooks::ResetPendingLoginMessages),
    RUVO_HOOK_SEAM(LobbyStartupHooks::RegisterPartyMessages),
    RUVO_HOOK_SEAM(LobbyStartupHooks::LoadAvailablePortraits),
    RUVO_HOOK_SEAM(LobbySocialHooks::PartyPanelMemberJoined),
    RUVO_HOOK_SEAM(LobbyMenuHooks::TryShowPendingLoginMessages),
    RUVO_HOOK_SEAM(LobbyMenuHooks::UnseenPortraitCount),
    RUVO_HOOK_SEAM(LobbyMenuHooks::ShowOwnSideBarPortrait),
    RUVO_HOOK_SEAM(LobbyMenuHooks::OpenFriendsScreen),
    RUVO_HOOK_SEAM(AccountScreenHooks::OpenEnterNamePanel),
    RUVO_HOOK_SEAM(SettingsSignInHooks::SignOut),
    RUVO_HOOK_SEAM(SettingsSignInHooks::OpenSignInDialog),
    RUVO_HOOK_SEAM(AccountStartupHooks::LoadClaimedRoadRewards),
    RUVO_HOOK_SEAM(AnalyticsSources::LastSelectedTournamentId),
    RUVO_HOOK_SEAM(AnalyticsSources::RuvanNotificationCount),
    RUVO_HOOK_SEAM(AnalyticsSources::HasDailyBoxReward),
    RUVO_HOOK_SEAM(AnalyticsSources::LobbyRuvanNotificationCount),
    RUVO_HOOK_SEAM(AnalyticsSources::CurrentRoadType),
    RUVO_HOOK_SEAM(LobbyMenuHooks::OpenRewardedVideoRoadPopup),
    RUVO_HOOK_SEAM(LobbyMenuHooks::RewardedVideoRoadNotificationCount),
    RUVO_HOOK_SEAM(RewardedVideoRoadBadgeHooks::UpdateRewardedVideoRoadNotifications),
    RUVO_HOOK_SEAM(Ruvo::Account::MailClaims::ClaimPrizePackage),
    RUVO_HOOK_SEAM(Ruvo::Account::MailClaims::ClaimTournamentStars),
    RUVO_HOOK_SEAM(MailboxHooks::CachedMessageTournamentId),
};

// The client seams no install fills yet, with the work that fills them.
const std::map<std::string, std::string>& StillUnfilled() {
    // Maps a seam's name to the work that will fill it; the key has to equal HookSeam's name
    // exactly, and the text appears in the failure message. The map is empty now, so every entry
    // of g_seams has to be filled.
    static const std::map<std::string, std::string> seams = {
    };
    // Returned by reference to one static map, which the test relies on: it compares an iterator
    // from one call with end() from another, and that is valid only within the same container.
    return seams;
}

}  // namespace

// Runs the installs and then asks each recorded seam whether it has moved away from its starting
// value. The list is checked in both directions, so an entry cannot stay on it after its hook has
// been filled.
TEST(ClientSeams, TheClientsInstallsFillEveryClientSeamButTheListedOnes) {
    Engine::Testing::TestRuntime rt;
    Ruvo::Match::InstallShellHooks();
    Ruvo::Startup::ServerComposition::Install();
    // Comes after the shell hooks and the server composition, so a hook that more than one of them
    // sets is judged by the last value it was given.
    Ruvo::App::InstallClientComposition();
    // Called before the check, so hooks that are filled while the persistent services are being
    // created count as well.
    Ruvo::App::CreateClientPersistentServices();
    // The checks in this loop are EXPECT and not ASSERT, so one run names all the seams that are
    // wrong instead of stopping at the first.
    for (const HookSeam& seam : g_seams) {
        const bool filled = seam.Filled();
        const auto listed = StillUnfilled().find(seam.name);
        // Two of the four cases fail: not listed and unfilled, or listed and filled. With the
        // empty list find returns end() for each name, so the first branch is the one that runs.
        if (listed == StillUnfilled().end())
            EXPECT_TRUE(filled) << seam.name << " still holds its starting value on the client";
        else
            EXPECT_FALSE(filled) << seam.name << " is filled now: take it off the list (" << listed->second << ")";
    }
}

// The gain flow's displays start as logging stand-ins (set again by ResetToDefaults, so they are
// compared with those rather than with what they held before main()).
TEST(ClientSeams, TheClientsInstallsFillTheGainFlowsDisplaysButTheListedOnes) {
    using Ruvo::Account::RewardDisplays;
    Engine::Testing::TestRuntime rt;
    // Has to come before the seams are recorded. If an earlier test had left the client's displays
    // installed, they would be recorded as the starting values, and installing them again would
    // look like no change.
    RewardDisplays::ResetToDefaults();
    // Recorded inside the test, between the reset and the install. Moved below the install, the
    // seams would take the client's own displays for starting values and Filled would have nothing
    // to tell apart.
    const std::vector<HookSeam> displays = {
        RUVO_HOOK_SEAM(RewardDisplays::OpenRuvoBoxScreen),   RUVO_HOOK_SEAM(RewardDisplays::ArenaReveal),
        RUVO_HOOK_SEAM(RewardDisplays::RuvanReveal),         RUVO_HOOK_SEAM(RewardDisplays::ShowShopClaimCeremony),
        RUVO_HOOK_SEAM(RewardDisplays::GetPrizeData),        RUVO_HOOK_SEAM(RewardDisplays::CacheClaimedPrizes),
    };
    // Looked up by name alone; unlike the list above, the text of an entry is not printed here.
    // Being empty, it requires all six displays to be filled.
    const std::map<std::string, std::string> stillUnfilled = {};
    // The one install this test runs, so the displays have to be filled by the client composition
    // itself, without help from the shell hooks, the server composition or the persistent
    // services.
    Ruvo::App::InstallClientComposition();
    for (const HookSeam& seam : displays) {
        // The same two-way rule as for the client seams: a display that is listed but filled fails
        // too, which forces the entry to be removed.
        if (stillUnfilled.count(seam.name))
            EXPECT_FALSE(seam.Filled()) << seam.name << " is filled now: take it off the list";
        else
            EXPECT_TRUE(seam.Filled()) << seam.name << " still logs instead of showing on the client";
    }
    RewardDisplays::ResetToDefaults();
}

// The window hands its mouse and touches to the current UI event system: the client's persistent
// services hold one that outlives every scene load, so buttons on every screen take clicks.
TEST(ClientSeams, TheClientsPersistentServicesHoldTheUIEventSystem) {
    // Declared first and therefore destroyed last, so the runtime is still there whenever the raw
    // event system pointer below is used.
    Engine::Testing::TestRuntime rt;
    Ruvo::Match::InstallShellHooks();
    Ruvo::Startup::ServerComposition::Install();
    // The installs run in the same order as in the first test, but here the creation of the
    // services is held back until the check below has been made.
    Ruvo::App::InstallClientComposition();
    // Shows that the installs alone make no event system and that none is left from an earlier
    // test. Without this check, the one found further down could have come from somewhere other
    // than the persistent services.
    EXPECT_EQ(Engine::UI::EventSystem::Current(), nullptr);
    Ruvo::App::CreateClientPersistentServices();
    Engine::UI::EventSystem* events = Engine::UI::EventSystem::Current();
    // ASSERT, because the next lines dereference the pointer: a missing event system ends the test
    // here with a failure instead of a crash.
    ASSERT_NE(events, nullptr);
    // The scene is tested for null separately, since the last check calls Name() on it and an
    // object that belongs to no scene would give it nothing to call.
    ASSERT_NE(events->GetGameObject().GetScene(), nullptr);
    // Being current right after creation does not prove that the event system lasts. Its scene
    // does: an object in an ordinary scene would go when that scene is unloaded, so the name is
    // compared with the persistent scene's.
    EXPECT_EQ(events->GetGameObject().GetScene()->Name(), Engine::SceneManager::PersistentSceneName);
}
