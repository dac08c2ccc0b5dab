// Once the program's composition is installed, every hook and interface that match core, the
// players, the arena and the bots query on the dedicated server has its real implementation: a
// hook still holding the value it started the process with is a missing piece, and the test
// names it. The client's own seams, which the client's issues fill, are listed apart with the
// work that fills each.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "backend/Quindle.h"
#include "backend/lobby/QuindleLobbyClient.h"
#include "backend/query/GQLModelsHelper.h"
#include "backend/simple/QuindleCanvas.h"
#include "contracts/account/AccountHooks.h"
#include "contracts/account/MatchAccountHooks.h"
#include "contracts/arena/ArenaMatchHooks.h"
#include "contracts/arena/IArena.h"
#include "contracts/backend/BackendConnectionHooks.h"
#include "contracts/bots/BotContracts.h"
#include "contracts/bots/BotHooks.h"
#include "contracts/lobby/LobbyMatchHooks.h"
#include "contracts/lobby/PartyHooks.h"
#include "contracts/match/IMatchManagerArenaQueries.h"
#include "contracts/match/IMatchManagerForBots.h"
#include "contracts/match/IMatchManagerPlayers.h"
#include "contracts/match/MatchNetworkQueries.h"
#include "contracts/match/MatchServiceHooks.h"
#include "contracts/matchclient/MatchClientHooks.h"
#include "contracts/matchnet/MatchNetworkServiceHooks.h"
#include "contracts/players/IBotPlayer.h"
#include "contracts/players/IMatchPlayer.h"
#include "contracts/players/PlayerMatchHooks.h"
#include "contracts/players/PlayerSearchHooks.h"
#include "contracts/shell/ClientStartupHooks.h"
#include "contracts/shell/ContentDownloadOverlayHooks.h"
#include "contracts/tournaments/TournamentMatchHooks.h"
#include "contracts/tournaments/TournamentStartupHooks.h"
#include "contracts/account/AccountStartupHooks.h"
#include "contracts/lobby/LobbyStartupHooks.h"
#include "contracts/services/PlatformServicesHooks.h"
#include "contracts/shop/ShopStartupHooks.h"
#include "match/arena/Arena.h"
#include "match/arena/ArenaDoor.h"
#include "match/arena/ArenaHosts.h"
#include "match/arena/MatchArenaSkinUtils.h"
#include "match/arena/Storm.h"
#include "match/composition/MatchComposition.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchScene.h"
#include "match/core/MatchService.h"
#include "match/core/players/PlayerEntitiesManager.h"
#include "match/net/connection/MatchNetworkService.h"
#include "match/core/PingTracker.h"
#include "match/players/Player.h"
#include "tests/match/composition/ComposedServerFixture.h"

namespace Ruvo::Testing {
namespace {

using Ruvo::Match::MatchManager;

// One hook: its name and the type of the callable it held when the process started.
struct Seam {
    // The hook exactly as written at its RUVO_SEAM line, qualifiers included. It is the key looked
    // up in ClientSeams() and UnsetMeansReal(), and the text printed when the check fails.
    std::string name;
    // Points at the type_info of the callable the hook held when it was recorded. A type_info
    // object lives until the program ends, so the pointer stays good after the hook is given
    // another callable and the old one is destroyed.
    const std::type_info* initial;
    // Asks the hook itself at each call, so it gives the type held at that moment and not the one
    // held at recording time.
    std::function<const std::type_info&()> current;
};

// The list is a static inside the function, so it is built on the first call. Recording runs while
// globals are still being initialised, and a plain global vector would have to be placed so that
// it is constructed before g_seamsRecorded.
std::vector<Seam>& Seams() {
    static std::vector<Seam> seams;
    return seams;
}

// Works for any std::function, whatever its signature, because only target_type() is used. An
// empty function reports typeid(void). What is compared later is the type of the callable, not its
// value or behaviour: each lambda expression has a type of its own, so replacing a default lambda
// with another one shows, while two plain function pointers of the same signature would look
// alike.
template <class Hook>
bool Record(const char* name, Hook& hook) {
    // The lambda holds a reference to the hook, so the hook must outlive the list; the ones
    // recorded here are variables with static storage. The return type is spelled out because a
    // lambda would otherwise return by value, and a type_info cannot be copied.
    Seams().push_back({name, &hook.target_type(), [&hook]() -> const std::type_info& { return hook.target_type(); }});
    return true;
}
// The # operator turns the argument into text without expanding it, so
// RUVO_SEAM(Storm::ServerTime) records "Storm::ServerTime" and not the name with its full
// namespace. Changing how a hook is spelled here changes its key, and the matching entry in the
// tables below has to change with it.
#define RUVO_SEAM(hook) Record(#hook, hook)

// Taken before main(): the hooks are inline variables of the headers above, so they are
// initialised before this one, and nothing has installed anything yet.
[[maybe_unused]] const bool g_seamsRecorded = [] {
    using namespace Ruvo::Match;
    // The backend client and the query carrier.
    RUVO_SEAM(Harlo::Quindle::Quindle::LobbyClientFactory);
    // Nothing marks a hook as the server's at the point where it is recorded. A name that is in
    // neither table below counts as one the server must fill, so a new hook added anywhere in this
    // function is checked strictly by default.
    RUVO_SEAM(Ruvo::InMatch::Managers::GQLModelsHelper::IsDedicatedServer);
    // Match core's hooks into the shell, game data and arena templates.
    RUVO_SEAM(MatchServiceHooks::Initialize);
    RUVO_SEAM(MatchServiceHooks::LayerMaskSettingsAsset);
    RUVO_SEAM(MatchServiceHooks::SetEnvironment);
    RUVO_SEAM(MatchServiceHooks::IsInMatch);
    RUVO_SEAM(MatchServiceHooks::EnvironmentIsAuthorityOnly);
    RUVO_SEAM(MatchServiceHooks::ProcessorReady);
    RUVO_SEAM(MatchServiceHooks::RemoveMatchAndLoadNextSceneBundle);
    RUVO_SEAM(GameDataHooks::GetMatchTypeByID);
    RUVO_SEAM(GameDataHooks::GetRuvanByIndex);
    RUVO_SEAM(GameDataHooks::GetRuvanById);
    RUVO_SEAM(MatchTypeArenaHooks::GameDataObject);
    RUVO_SEAM(MatchTypeArenaHooks::SetArenaTemplate);
    RUVO_SEAM(MatchTypeArenaHooks::SetArenaRevealTemplate);
    // From here some hooks are static members of the working classes themselves, such as
    // MatchScene or PlayerEntitiesManager, and not of a separate holder of hooks. They are
    // recorded the same way, since no object is needed to reach them.
    RUVO_SEAM(MatchScene::AddSceneComponents);
    RUVO_SEAM(PlayerEntitiesManager::PlayerOfEntity);
    RUVO_SEAM(Networking::MatchNetworkService::OnLayerMade);
    RUVO_SEAM(Networking::MatchNetworkService::OnLayerGoing);
    // What the network service asks of the match it serves.
    RUVO_SEAM(MatchNetworkQueries::Environment);
    RUVO_SEAM(MatchNetworkQueries::HasManager);
    RUVO_SEAM(MatchNetworkQueries::IsInMatch);
    RUVO_SEAM(MatchNetworkQueries::ManagerActive);
    RUVO_SEAM(MatchNetworkQueries::HasMatchConfiguration);
    RUVO_SEAM(MatchNetworkQueries::ConnectTimeout);
    // The arena's.
    RUVO_SEAM(ArenaMatchHooks::GetSeedDataAndCacheIfNeeded);
    RUVO_SEAM(ArenaMatchHooks::AddArena);
    RUVO_SEAM(ArenaMatchHooks::LoadGoldenCrateSettings);
    RUVO_SEAM(ArenaMatchHooks::AuthorityTeleportersFightingStarted);
    RUVO_SEAM(ArenaMatchHooks::AuthorityUpdateClientsWithTeleportersStatus);
    RUVO_SEAM(ArenaMatchHooks::AuthorityUpdateTeleportersStatus);
    RUVO_SEAM(ArenaMatchHooks::AuthoritySendAllEntitiesToPlayer);
    RUVO_SEAM(ArenaMatchHooks::InitializeDestructibles);
    // These names are found through the using directive at the top of the lambda, so their keys
    // carry no "Ruvo::Match::" in front, unlike the bots' hooks further down, which are written
    // out in full.
    RUVO_SEAM(Arena::LivingPlayerSurfaces);
    RUVO_SEAM(Arena::CreateTerritoryController);
    RUVO_SEAM(Arena::CurrentMatchTypeName);
    RUVO_SEAM(ArenaDoor::TryTakeKeyFromPlayer);
    RUVO_SEAM(ArenaHosts::NetworkLayer);
    RUVO_SEAM(ArenaHosts::MatchSeed);
    RUVO_SEAM(ArenaHosts::ArenaPlayer);
    RUVO_SEAM(ArenaHosts::ArenaPlayerOfMatchPlayer);
    RUVO_SEAM(ArenaHosts::CurrentMatchTypeId);
    // This one must be filled on the server, though the next two members of the same class must
    // stay empty. The tables work on single hooks, not on whole classes.
    RUVO_SEAM(Ruvo::Infrastructure::Utils::MatchArenaSkinUtils::SendQuery);
    // This clock and the date below it are listed in UnsetMeansReal(), so the test expects them to
    // hold no callable at all instead of expecting a change.
    RUVO_SEAM(Ruvo::Infrastructure::Utils::MatchArenaSkinUtils::RealTimeSinceStartup);
    RUVO_SEAM(Ruvo::Infrastructure::Utils::MatchArenaSkinUtils::TodayUtc);
    RUVO_SEAM(Storm::CurrentStormSettings);
    RUVO_SEAM(Storm::MatchDamageReceivers);
    RUVO_SEAM(Storm::ServerTime);
    // The players'.
    RUVO_SEAM(PlayerMatchHooks::SetPlayerInvincibility);
    RUVO_SEAM(PlayerMatchHooks::AuthorityCreateBubbleShieldEventsOnReconnect);
    RUVO_SEAM(PlayerMatchHooks::AuthorityCreateInstantBubbleShieldEvent);
    RUVO_SEAM(PlayerMatchHooks::AuthorityCreateBubbleShieldEventBeforeRespawn);
    RUVO_SEAM(PlayerSearchHooks::GetEnemiesInRange);
    RUVO_SEAM(PlayerSearchHooks::CheckIfHasLineOfSightFromPosition);
    RUVO_SEAM(PlayerSearchHooks::GetPlayersInSurfaceArea);
    RUVO_SEAM(PlayerSearchHooks::CanPlayerFireAtPosition);
    RUVO_SEAM(PlayerSearchHooks::GetAttackOptions);
    RUVO_SEAM(PlayerSearchHooks::IsLOSToTargetBlocked);
    RUVO_SEAM(PlayerSearchHooks::WillAttackHitMovingTarget);
    RUVO_SEAM(PlayerSearchHooks::ActiveAreaAttacks);
    RUVO_SEAM(Player::LevelEconomyOfLevel);
    // Checked twice: the loop in the test sees that the hook was replaced, and the end of the test
    // calls it and wants an object back.
    RUVO_SEAM(MatchPlayersHooks::Current);
    // The bots'.
    RUVO_SEAM(::BotHooks::GetRandomBotNames);
    // The leading :: is needed. There is a BotHooks in the global scope and another in
    // Ruvo::Match, and the using directive makes the second visible from Ruvo, so a bare BotHooks
    // would be found there before the global scope is searched. The :: also becomes part of the
    // key.
    RUVO_SEAM(::BotHooks::GenerateBotName);
    RUVO_SEAM(::BotHooks::CalcDifficulty);
    RUVO_SEAM(::BotHooks::ResetMapper);
    // Written out in full so that it can't be confused with the global BotHooks above, either by a
    // reader or in the failure message, where both sets may appear together.
    RUVO_SEAM(Ruvo::Match::BotHooks::AddBotBrainActivator);
    RUVO_SEAM(Ruvo::Match::BotHooks::AddPlayerNavigator);
    RUVO_SEAM(Ruvo::Match::BotHooks::AddPlayerTargetsManager);
    RUVO_SEAM(Ruvo::Match::BotHooks::CreatePlayerAIWeightResolver);
    RUVO_SEAM(Ruvo::Match::BotHooks::ResetAdjacencyMapper);
    RUVO_SEAM(Ruvo::Match::BotHooks::RegisterAdjacentEntity);
    RUVO_SEAM(Ruvo::Match::BotHooks::UnregisterAdjacentEntity);
    RUVO_SEAM(Ruvo::Match::BotHooks::AuthorityAttackCreated);
    RUVO_SEAM(Ruvo::Match::BotHooks::AuthorityPickupsCreatedAtPosition);
    RUVO_SEAM(Ruvo::Match::BotHooks::AuthorityPickupCollected);
    RUVO_SEAM(Ruvo::Match::BotHooks::AuthorityLootDestroyed);
    RUVO_SEAM(Ruvo::Match::BotHooks::AuthorityOnPlayerDied);
    RUVO_SEAM(Ruvo::Match::BotHooks::GetWeightOfArenaCrateOrBuffWall);
    RUVO_SEAM(Ruvo::Match::BotHooks::GetAdjacentEntitiesWeightBonus);
    RUVO_SEAM(Ruvo::Match::BotHooks::GetWeightReductionRatio01ForEntityInStorm);
    RUVO_SEAM(MatchForBotsHooks::Current);
    RUVO_SEAM(MatchForBotsHooks::MaxRuvanLevel);
    // The last hook that the test wants changed. Each one recorded after it has an entry in
    // ClientSeams() with the same spelling; without that entry it would be judged as a server hook
    // and reported if still at its starting value.
    RUVO_SEAM(MatchComposition::NPCLevelEconomy);

    // The client's seams (listed below with the work that fills each).
    RUVO_SEAM(Harlo::Quindle::Simple::QuindleCanvas::DontWaitForPlayers);
    RUVO_SEAM(Harlo::Quindle::Simple::QuindleCanvas::ActivateScene);
    RUVO_SEAM(AccountHooks::ResetProgressionRoads);
    RUVO_SEAM(AccountHooks::ResetMatchPlayerSkinIds);
    RUVO_SEAM(AccountHooks::RegisterSkinIdForMatchPlayerId);
    RUVO_SEAM(AccountHooks::CurrentRuvanId);
    RUVO_SEAM(AccountHooks::GetRuvanCurrentSkinId);
    RUVO_SEAM(AccountHooks::AccountName);
    RUVO_SEAM(MatchAccountHooks::UserEnteredMatch);
    RUVO_SEAM(MatchAccountHooks::GetMatchTypeCoinPool);
    RUVO_SEAM(MatchAccountHooks::SetCoinPool);
    RUVO_SEAM(MatchAccountHooks::LoadRuvanLevelEconomy);
    RUVO_SEAM(MatchAccountHooks::SetIsPlayAgain);
    RUVO_SEAM(MatchAccountHooks::GetRuvanLevel);
    RUVO_SEAM(BackendConnectionHooks::Disconnect);
    RUVO_SEAM(LobbyMatchHooks::PartyLeaderId);
    RUVO_SEAM(LobbyMatchHooks::AreAllOtherMembersReady);
    RUVO_SEAM(LobbyMatchHooks::ClearPartyReadyState);
    RUVO_SEAM(LobbyMatchHooks::IsMatchTypeAllowedForSelection);
    RUVO_SEAM(LobbyMatchHooks::GetAnyMatchTypeIdEnabledForSelection);
    RUVO_SEAM(LobbyMatchHooks::IsBadConnectionDisplayRequired);
    RUVO_SEAM(PartyHooks::IsInParty);
    RUVO_SEAM(PartyHooks::PartySize);
    RUVO_SEAM(PartyHooks::GetPartyMemberDatas);
    RUVO_SEAM(PartyHooks::TryGetMemberRuvanId);
    RUVO_SEAM(PartyHooks::TryGetMemberSkinId);
    RUVO_SEAM(PartyHooks::OwnPublicId);
    // Belongs to the client although Current and MaxRuvanLevel of the same holder are required on
    // the server.
    RUVO_SEAM(MatchForBotsHooks::TutorialMatchesCompleted);
    RUVO_SEAM(MatchClientHooks::ReturnAllEffects);
    RUVO_SEAM(MatchClientHooks::ResetTouches);
    RUVO_SEAM(MatchClientHooks::RegisterForPool);
    RUVO_SEAM(MatchClientHooks::PlayerDied);
    RUVO_SEAM(MatchClientHooks::LocalPlayKillSeen);
    RUVO_SEAM(MatchClientHooks::FlipLocalPlayerView);
    RUVO_SEAM(MatchNetworkServiceHooks::CancelConnectTimeout);
    RUVO_SEAM(MatchNetworkServiceHooks::ShutdownImmediateAndDestroyEntities);
    // The same split inside one class: OnLayerMade and OnLayerGoing of MatchNetworkService are
    // required on the server, while the two connect token hooks are left to the client.
    RUVO_SEAM(Networking::MatchNetworkService::ConnectTokenRuvanIndex);
    RUVO_SEAM(Networking::MatchNetworkService::ConnectTokenPlayerName);
    RUVO_SEAM(Ping::PingTracker::OfferReconnect);
    RUVO_SEAM(Ping::PingTracker::IsConnected);
    RUVO_SEAM(Ping::PingTracker::ElapsedTimeInMatch);
    RUVO_SEAM(MatchManager::OnLocalPlayMatchEnded);
    RUVO_SEAM(MatchManager::OnLocalPlayerLastMatchData);
    RUVO_SEAM(MatchManager::LastStartedMatchTypeId);
    RUVO_SEAM(MatchManager::LastArenaLayoutSeed);
    RUVO_SEAM(ClientStartupHooks::IsConnectingToMatchAllowedPromise);
    RUVO_SEAM(ClientStartupHooks::IsRuvanAndWeaponContentLoaded);
    RUVO_SEAM(ClientStartupHooks::LoadContent);
    RUVO_SEAM(ContentDownloadOverlayHooks::MoveToTopRight);
    RUVO_SEAM(ContentDownloadOverlayHooks::MoveToBottomCenter);
    RUVO_SEAM(TournamentMatchHooks::IncrementPlayedMatchType);
    RUVO_SEAM(TournamentMatchHooks::UpdateLocalTournamentData);
    // The client start-up's steps whose subsystems come later.
    RUVO_SEAM(PlatformServicesHooks::SetAttributionCustomerUserId);
    // This second group is treated just like the client hooks above it. The division is for the
    // reader, as the test only looks names up in ClientSeams().
    RUVO_SEAM(PlatformServicesHooks::CreateAnalyticsHandler);
    RUVO_SEAM(PlatformServicesHooks::InitializeFacebookManager);
    RUVO_SEAM(PlatformServicesHooks::InitializeLocalNotifications);
    RUVO_SEAM(PlatformServicesHooks::StartDebugConsole);
    RUVO_SEAM(ShopStartupHooks::ResetSoftCurrencyOfferCache);
    RUVO_SEAM(ShopStartupHooks::GetAccountDynamicShopOffers);
    RUVO_SEAM(ShopStartupHooks::GetShopCategoriesOrder);
    RUVO_SEAM(ShopStartupHooks::GetSoftCurrencyOffers);
    RUVO_SEAM(ShopStartupHooks::InitializeDailyBonus);
    RUVO_SEAM(ShopStartupHooks::LoadClaimablePackageCredits);
    RUVO_SEAM(TournamentStartupHooks::ClearMailboxCache);
    RUVO_SEAM(TournamentStartupHooks::InitializeMailboxStatus);
    RUVO_SEAM(TournamentStartupHooks::CachePrizeInformation);
    RUVO_SEAM(TournamentStartupHooks::CacheGlobalFreeMatchTypes);
    RUVO_SEAM(TournamentStartupHooks::GetOrCachePrizeDatas);
    RUVO_SEAM(TournamentStartupHooks::LoadTournamentsData);
    RUVO_SEAM(TournamentStartupHooks::LoadLocalTournaments);
    RUVO_SEAM(TournamentStartupHooks::RegisterLobbyMessages);
    RUVO_SEAM(LobbyStartupHooks::ClearLobbyFirstTimeFlag);
    RUVO_SEAM(LobbyStartupHooks::ResetPendingLoginMessages);
    RUVO_SEAM(LobbyStartupHooks::RegisterPartyMessages);
    RUVO_SEAM(LobbyStartupHooks::LoadAvailablePortraits);
    RUVO_SEAM(AccountStartupHooks::LoadClaimedRoadRewards);
    // The value itself means nothing. Returning something lets the lambda initialise a
    // namespace-scope constant, which is what makes the recording run during start-up without a
    // call from main() or from a test.
    return true;
}();

// Seams only the client queries, each with the work that fills it; the dedicated server leaves
// them as they started.
const std::map<std::string, std::string>& ClientSeams() {
    // Only the keys matter to the test, which uses count() and size(); the text beside each key is
    // never read and serves the reader. Keys must repeat the RUVO_SEAM spelling letter for letter.
    // To make a hook the server's duty, remove its entry here and leave its RUVO_SEAM line in
    // place.
    static const std::map<std::string, std::string> seams = {
        {"Harlo::Quindle::Simple::QuindleCanvas::DontWaitForPlayers", "Lobby and social, part 2"},
        {"Harlo::Quindle::Simple::QuindleCanvas::ActivateScene", "Lobby and social, part 2"},
        {"AccountHooks::ResetProgressionRoads", "Account, economy and characters, part 2"},
        {"AccountHooks::ResetMatchPlayerSkinIds", "Account, economy and characters, part 1"},
        {"AccountHooks::RegisterSkinIdForMatchPlayerId", "Account, economy and characters, part 1"},
        {"AccountHooks::CurrentRuvanId", "Account, economy and characters, part 1"},
        {"AccountHooks::GetRuvanCurrentSkinId", "Account, economy and characters, part 1"},
        {"AccountHooks::AccountName", "Account, economy and characters, part 1"},
        {"MatchAccountHooks::UserEnteredMatch", "Account, economy and characters, part 1"},
        {"MatchAccountHooks::GetMatchTypeCoinPool", "Account, economy and characters, part 2"},
        {"MatchAccountHooks::SetCoinPool", "Account, economy and characters, part 2"},
        {"MatchAccountHooks::LoadRuvanLevelEconomy", "Account, economy and characters, part 1"},
        {"MatchAccountHooks::SetIsPlayAgain", "Match presentation and controls, part 3"},
        {"MatchAccountHooks::GetRuvanLevel", "Account, economy and characters, part 1"},
        {"BackendConnectionHooks::Disconnect", "The client's start-up chain, part 1"},
        {"LobbyMatchHooks::PartyLeaderId", "Lobby and social, part 1"},
        {"LobbyMatchHooks::AreAllOtherMembersReady", "Lobby and social, part 1"},
        {"LobbyMatchHooks::ClearPartyReadyState", "Lobby and social, part 1"},
        {"LobbyMatchHooks::IsMatchTypeAllowedForSelection", "Lobby and social, part 2"},
        {"LobbyMatchHooks::GetAnyMatchTypeIdEnabledForSelection", "Lobby and social, part 2"},
        {"LobbyMatchHooks::IsBadConnectionDisplayRequired", "Lobby and social, part 2"},
        {"PartyHooks::IsInParty", "Lobby and social, part 1"},
        {"PartyHooks::PartySize", "Lobby and social, part 1"},
        {"PartyHooks::GetPartyMemberDatas", "Lobby and social, part 1"},
        {"PartyHooks::TryGetMemberRuvanId", "Lobby and social, part 1"},
        {"PartyHooks::TryGetMemberSkinId", "Lobby and social, part 1"},
        {"PartyHooks::OwnPublicId", "Lobby and social, part 1"},
        {"MatchForBotsHooks::TutorialMatchesCompleted", "Account, economy and characters, part 1"},
        {"MatchClientHooks::ReturnAllEffects", "Match presentation and controls, part 2"},
        {"MatchClientHooks::ResetTouches", "Match presentation and controls, part 1"},
        {"MatchClientHooks::RegisterForPool", "Match presentation and controls, part 2"},
        {"MatchClientHooks::PlayerDied", "Match presentation and controls, part 1"},
        {"MatchClientHooks::LocalPlayKillSeen", "Match presentation and controls, part 1"},
        {"MatchClientHooks::FlipLocalPlayerView", "Match presentation and controls, part 1"},
        {"MatchNetworkServiceHooks::CancelConnectTimeout", "Match presentation and controls, part 3"},
        {"MatchNetworkServiceHooks::ShutdownImmediateAndDestroyEntities", "The client's start-up chain, part 1"},
        {"Networking::MatchNetworkService::ConnectTokenRuvanIndex", "The client's start-up chain, part 1"},
        {"Networking::MatchNetworkService::ConnectTokenPlayerName", "The client's start-up chain, part 1"},
        {"Ping::PingTracker::OfferReconnect", "Match presentation and controls, part 3"},
        {"Ping::PingTracker::IsConnected", "Match presentation and controls, part 3"},
        {"Ping::PingTracker::ElapsedTimeInMatch", "Match presentation and controls, part 3"},
        {"MatchManager::OnLocalPlayMatchEnded", "Match presentation and controls, part 3"},
        {"MatchManager::OnLocalPlayerLastMatchData", "Match presentation and controls, part 3"},
        {"MatchManager::LastStartedMatchTypeId", "Match presentation and controls, part 3"},
        {"MatchManager::LastArenaLayoutSeed", "Match presentation and controls, part 3"},
        {"ClientStartupHooks::IsConnectingToMatchAllowedPromise", "The client's start-up chain, part 1"},
        {"ClientStartupHooks::IsRuvanAndWeaponContentLoaded", "The client's start-up chain, part 2"},
        {"ClientStartupHooks::LoadContent", "The client's start-up chain, part 2"},
        {"ContentDownloadOverlayHooks::MoveToTopRight", "The client's start-up chain, part 2"},
        {"ContentDownloadOverlayHooks::MoveToBottomCenter", "The client's start-up chain, part 2"},
        {"TournamentMatchHooks::IncrementPlayedMatchType", "Tournaments, mailbox and prizes"},
        {"TournamentMatchHooks::UpdateLocalTournamentData", "Tournaments, mailbox and prizes"},
        {"PlatformServicesHooks::SetAttributionCustomerUserId", "Platform services"},
        {"PlatformServicesHooks::CreateAnalyticsHandler", "Platform services"},
        {"PlatformServicesHooks::InitializeFacebookManager", "Platform services"},
        {"PlatformServicesHooks::InitializeLocalNotifications", "Platform services"},
        {"PlatformServicesHooks::StartDebugConsole", "Platform services"},
        {"ShopStartupHooks::ResetSoftCurrencyOfferCache", "Shop and progression screens"},
        {"ShopStartupHooks::GetAccountDynamicShopOffers", "Shop and progression screens"},
        {"ShopStartupHooks::GetShopCategoriesOrder", "Shop and progression screens"},
        {"ShopStartupHooks::GetSoftCurrencyOffers", "Shop and progression screens"},
        {"ShopStartupHooks::InitializeDailyBonus", "Shop and progression screens"},
        {"ShopStartupHooks::LoadClaimablePackageCredits", "Shop and progression screens"},
        {"TournamentStartupHooks::ClearMailboxCache", "Tournaments, mailbox and prizes"},
        {"TournamentStartupHooks::InitializeMailboxStatus", "Tournaments, mailbox and prizes"},
        {"TournamentStartupHooks::CachePrizeInformation", "Tournaments, mailbox and prizes"},
        {"TournamentStartupHooks::CacheGlobalFreeMatchTypes", "Tournaments, mailbox and prizes"},
        {"TournamentStartupHooks::GetOrCachePrizeDatas", "Tournaments, mailbox and prizes"},
        {"TournamentStartupHooks::LoadTournamentsData", "Tournaments, mailbox and prizes"},
        {"TournamentStartupHooks::LoadLocalTournaments", "Tournaments, mailbox and prizes"},
        {"TournamentStartupHooks::RegisterLobbyMessages", "Tournaments, mailbox and prizes"},
        {"LobbyStartupHooks::ClearLobbyFirstTimeFlag", "Lobby and social, part 2"},
        {"LobbyStartupHooks::ResetPendingLoginMessages", "Lobby and social, part 2"},
        {"LobbyStartupHooks::RegisterPartyMessages", "Lobby and social, part 1"},
        {"LobbyStartupHooks::LoadAvailablePortraits", "Lobby and social, part 2"},
        {"AccountStartupHooks::LoadClaimedRoadRewards", "Account, economy and characters, part 2"},
    };
    return seams;
}

// Overrides for tests whose unset value is the real thing (the real clocks, the real quit).
const std::set<std::string>& UnsetMeansReal() {
    // A hook listed here has to be empty while the server runs. It is held to that fixed state and
    // not compared with its starting type, so a callable left behind by another test in the same
    // process would be noticed.
    static const std::set<std::string> seams = {
        "Ruvo::Infrastructure::Utils::MatchArenaSkinUtils::RealTimeSinceStartup",
        "Ruvo::Infrastructure::Utils::MatchArenaSkinUtils::TodayUtc",
    };
    return seams;
}

// Adds nothing to the composed server; it only gives the test below a suite name of its own.
class ServerSeamsTest : public ComposedServerFixture {};

// Brings a composed server to the middle of a fight, then compares each recorded hook with its
// starting type, and last checks the live match objects for the interfaces other modules cast them
// to. The starting types date from before main(), so tests run earlier in the same process do not
// move the baseline.
TEST_F(ServerSeamsTest, EveryHookAndInterfaceTheServerQueriesHasItsRealImplementation) {
    // What main() installs besides the fixture's shell hooks and server composition.
    Harlo::Quindle::Lobby::QuindleLobbyClient::InstallAsFacadeLobby();
    // A fatal assertion inside a helper only returns from that helper. The wrapper ends this test
    // as well, so nothing below runs against a server that failed to start.
    ASSERT_NO_FATAL_FAILURE(StartServer("seams-test"));
    backend->Post("/__test/link/initialize_game", {{"config", BotsOnlyConfig("battle_royale", 3, 4)}});
    // The hooks are read only once fighting is enabled, so whatever is installed while the match
    // is being set up counts too. The wait is fatal on failure because the checks below need a
    // running match.
    ASSERT_TRUE(StepUntil(
        [] {
            // There may be no manager yet in the first steps after the request, so the pointer is
            // tested before its flag is read.
            auto* manager = MatchManager::Current();
            return manager && manager->MatchFightingEnabled;
        },
        30.0));

    // Names are collected instead of failing at the first one, so a single run lists every hook
    // still to be filled.
    std::vector<std::string> missing;
    std::set<std::string> clientSeamsSeen;
    for (const Seam& seam : Seams()) {
        // Looked up first, so a client hook is skipped whatever it holds: the server is neither
        // required to leave it alone nor reported for filling it. The name is kept to prove
        // afterwards that the table matches what was recorded.
        if (ClientSeams().count(seam.name)) {
            clientSeamsSeen.insert(seam.name);
            continue;
        }
        if (UnsetMeansReal().count(seam.name)) {
            // typeid(void) is what target_type() gives for an empty std::function, so this passes
            // only while no override is set.
            EXPECT_EQ(seam.current(), typeid(void)) << seam.name << " is a test's override, set outside a test";
            continue;
        }
        // A hook that began empty has typeid(void) as its initial type. Once a lambda is installed
        // the current type is that lambda's, the two differ and the hook passes; if it is still
        // empty they are equal and its name goes on the list. A hook that began with a default
        // lambda is judged the same way.
        if (seam.current() == *seam.initial) missing.push_back(seam.name);
    }
    // The lambda is called on the spot to build the message, and GoogleTest evaluates the streamed
    // part only when the check fails. Each name goes on a line of its own, indented by two spaces.
    EXPECT_TRUE(missing.empty()) << "left as the process started them on the dedicated server: " << [&] {
        std::string list;
        for (const auto& name : missing) list += "\n  " + name;
        return list;
    }();
    // The set holds only names that are keys of the table, so equal sizes mean that each key was
    // met. The table has 76 entries; if one is misspelled or its RUVO_SEAM line is removed, only
    // 75 are seen and this fails.
    EXPECT_EQ(clientSeamsSeen.size(), ClientSeams().size()) << "a listed client seam is not recorded";

    // The interfaces the match's modules look for on each other's objects.
    auto* manager = MatchManager::Current();
    // Fatal, because the manager is dereferenced a few lines below.
    ASSERT_NE(manager, nullptr);
    // The cast is made at run time on the object MatchService hands out, the same way a module
    // would ask for the interface. It gives null both when the object does not implement the
    // interface and when there is no object, so either case fails here.
    EXPECT_NE(dynamic_cast<const Ruvo::Match::IMatchManagerArenaQueries*>(Ruvo::Match::MatchService::Manager()), nullptr)
        << "the storm, the pickups and the arena read the fight's start through IMatchManagerArenaQueries";
    // The loop above only showed that a callable was installed. Calling it shows that it also
    // returns an object while a match is running; the next line does the same for the bots' side.
    EXPECT_NE(Ruvo::Match::MatchPlayersHooks::Current(), nullptr);
    EXPECT_NE(Ruvo::Match::MatchForBotsHooks::Current(), nullptr);
    auto* entities = manager->PlayerEntitiesManager();
    ASSERT_NE(entities, nullptr);
    // Without players the loop below would run zero times and pass without having checked
    // anything.
    ASSERT_FALSE(entities->Players().empty());
    for (auto* player : entities->Players()) {
        // These are non-fatal, so one player lacking an interface does not hide the others, and
        // the id in the message tells which player it was.
        EXPECT_NE(dynamic_cast<Ruvo::Match::IBotPlayer*>(player), nullptr) << player->Id();
        // A separate cast, since being a bot player does not by itself show that the object can be
        // found as a damage receiver.
        EXPECT_NE(dynamic_cast<Ruvo::Match::IDamageReceiver*>(player), nullptr) << player->Id();
    }
}

}  // namespace
}  // namespace Ruvo::Testing
