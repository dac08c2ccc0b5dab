/*
 * Runs a match hosted on the player's own device, from the start request to the return to the
 * lobby. StartLocalPlay takes the single match slot and, after a delay, StartLocalMatchNow builds
 * the configuration, unloads the current scenes and launches a loopback host. When the match is
 * over, GetMatchRewards trades the stored last-match figures for rewards, and
 * HandleMatchEndedTransitionBackToLobby frees the slot, loads the next scene and settles the
 * starter's promise. All of this works on static state, so one start's values stay in place until
 * the next start or a reset.
 */
#include "match/core/LocalPlayManager.h"

#include <algorithm>
#include <stdexcept>

#include "backend/lobby/BaseQuindleLobbyResponse.h"
#include "backend/lobby/QuindleLobbyClient.h"
#include "backend/utils/ListenerUtils.h"
#include "contracts/account/AccountHooks.h"
#include "contracts/account/MatchAccountHooks.h"
#include "contracts/match/IRuvoMatchActionListener.h"
#include "contracts/matchclient/MatchClientHooks.h"
#include "contracts/tournaments/TournamentContext.h"
#include "contracts/tournaments/TournamentMatchHooks.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "foundation/pemrik/TweenUtils.h"
#include "match/core/MatchService.h"
#include "match/core/MatchSettingsStore.h"
#include "match/core/MatchUtils.h"
#include "match/core/data/ClientMatchResults.h"
#include "match/core/data/GameData.h"
#include "match/core/data/MatchContext.h"
#include "match/core/data/MatchTypeData.h"
#include "match/net/connection/MatchNetworkService.h"
#include "shell/bootstrap/Bootstrap.h"
#include "shell/scenes/RuvoScenesManager.h"
#include "shell/ui/GenericLoadingScreen.h"
#include "shell/ui/LoadingScreen.h"

namespace Ruvo::Match {

using Harlo::Quindle::Lobby::BaseQuindleLobbyResponse;
using Harlo::Quindle::Lobby::QuindleLobbyClient;
using Harlo::Quindle::Utils::ListenerUtils;
using Infrastructure::Services::MatchContext;

namespace {

constexpr const char* TrainingMatchType = "training";
constexpr int DefaultLocalPlayServerPort = 9090;

// Initialize copies these counters into the manager's static state, but only from a reply that
// reports success.
struct TutorialDataReply : BaseQuindleLobbyResponse {
    int max_tutorial_matches = 0;
    int tutorial_matches_left = 0;
    int matches_left_to_force_loading_ruvans = 0;
    int tutorial_end_xp_level = 0;
    bool did_complete_all_local_tournaments = false;
    QUINDLE_FIELDS_DERIVED(TutorialDataReply, BaseQuindleLobbyResponse, max_tutorial_matches, tutorial_matches_left,
                           matches_left_to_force_loading_ruvans, tutorial_end_xp_level,
                           did_complete_all_local_tournaments)
};

struct RewardsRequest {
    bool is_tournament = false;
    std::string tournament_id;
    std::string match_type;
    int collected_currency = 0;
    int rank = 0;
    int kills = 0;
    QUINDLE_FIELDS(RewardsRequest, is_tournament, tournament_id, match_type, collected_currency, rank, kills)
};

struct RewardsReply : BaseQuindleLobbyResponse {
    int ruvo_coins = 0;
    int diamonds = 0;
    int diamonds_from_kills = 0;
    int diamonds_from_rank = 0;
    int xp = 0;
    int xp_from_kills = 0;
    int box_tokens = 0;
    int new_tokens_amount = 0;
    int new_boxes_amount = 0;
    // Kept as raw JSON because nothing here reads inside it: GetMatchRewards passes it on as text,
    // and only for tournaments.
    std::optional<nlohmann::json> tournament_members_data;
    QUINDLE_FIELDS_DERIVED(RewardsReply, BaseQuindleLobbyResponse, ruvo_coins, diamonds, diamonds_from_kills,
                           diamonds_from_rank, xp, xp_from_kills, box_tokens, new_tokens_amount, new_boxes_amount,
                           tournament_members_data)
};

// A missing lobby client becomes a rejected promise, so callers handle it on the same path as a
// failed request.
template <class T, class B>
Engine::Promise<T> LobbyCall(const std::string& ep, const B& body) {
    QuindleLobbyClient* lobby = QuindleLobbyClient::Main();
    if (!lobby) return Engine::Promise<T>::Rejected("no lobby client");
    return lobby->Call<T>(ep, body);
}

void ShowAppLoading() {
    if (auto* loading = UI::LoadingScreen::Main()) loading->Show(UI::LoadingScreenDisplaySettings::CreateAppLoading());
}

// The constant exists for its initializer, which registers the reset handler during static
// initialization. Without it the static members below would keep the values of the previous run
// after a runtime reset.
[[maybe_unused]] const bool g_resetRegisteredLocalPlayManager = [] {
    Engine::Runtime::AddResetHandler("LocalPlayManager", [] { LocalPlayManager::ResetForTesting(); });
    return true;
}();

}  // namespace

void LocalPlayManager::ResetForTesting() {
    MaxTutorialMatches = 0;
    IsMatchStartingOrActive = false;
    _initialized = false;
    _matchConfig = AbstractMatchConfig{};
    _tutorialMatchesLeft = 0;
    _matchesLeftToForceLoadingRuvans = 0;
    _tutorialEndXpLevel = 0;
    _pendingRewards.reset();
    _lastMatchCollectedRuvoCoins = _lastMatchRank = _lastMatchKills = 0;
    _nextSceneBundle.reset();
    _skipNextSceneBundle = false;
    _localPlayPromise.reset();
    _lastLocalPlayRuvanId.clear();
    _lastMatchType.clear();
    _didCompleteAllLocalTournaments = false;
}

// The flag is set in the last step of the chain, so a rejected request or a failed follow-up
// leaves the manager uninitialized and the call can be repeated.
Engine::Promise<void> LocalPlayManager::Initialize() {
    if (_initialized) {
        Engine::Log::Info("Local play manager already initialized");
        return Engine::Promise<void>::Resolved();
    }
    return LobbyCall<TutorialDataReply>("get_local_play_tutorial_data", nlohmann::json::object())
        .Then([](const TutorialDataReply& reply) {
            if (!reply.IsSuccess()) return Engine::Promise<void>::Rejected("Failed getting local play tutorial data");
            MaxTutorialMatches = reply.max_tutorial_matches;
            _tutorialMatchesLeft = reply.tutorial_matches_left;
            _matchesLeftToForceLoadingRuvans = reply.matches_left_to_force_loading_ruvans;
            _tutorialEndXpLevel = reply.tutorial_end_xp_level;
            _didCompleteAllLocalTournaments = reply.did_complete_all_local_tournaments;
            // The currency drop setup is skipped only when both the tutorial matches and all local
            // tournaments are done; if either is still open, its promise joins the chain and
            // Initialize waits for it.
            if (DidCompleteTutorialMatches() && _didCompleteAllLocalTournaments)
                return Engine::Promise<void>::Resolved();
            return MatchUtils::AuthoritySetSoloMatchPlayerCurrencyDropWhenKilled();
        })
        .Then([] { _initialized = true; });
}

// The returned promise spans the whole match, not just the start: it stays pending while the match
// runs and is settled by HandleMatchEndedTransitionBackToLobby. It rejects early when a match
// already holds the slot or when the delayed setup throws.
Engine::Promise<void> LocalPlayManager::StartLocalPlay(const std::string& matchTypeId, bool isTournament,
                                                       const std::string& ruvanId, const std::string& skinId,
                                                       float delay, std::optional<Helpers::ScenesBundle> nextScene,
                                                       bool skipNextSceneBundle) {
    // A second start would load its match scene over the first one's while that one's flows
    // still run (a double press on Play did so).
    if (IsMatchStartingOrActive) {
        Engine::Log::Warning("LocalPlayManager: a local match is already starting or running; another start of " +
                             matchTypeId + " is refused");
        return Engine::Promise<void>::Rejected("A local match is already starting or running");
    }
    // Taken before the timer starts, so that a second request during the delay is refused as well.
    IsMatchStartingOrActive = true;
    Engine::Promise<void> promise;
    // Both copies refer to the same promise: the caller waits on one, and the stored one lets the
    // transition back settle it later.
    _localPlayPromise = promise;
    _nextSceneBundle = nextScene;
    _skipNextSceneBundle = skipNextSceneBundle;
    _lastLocalPlayRuvanId = ruvanId;
    _lastMatchType = matchTypeId;

    // A training match tells only the try-out listeners; the account hook and the match start
    // listeners hear of the other match types alone.
    if (matchTypeId == TrainingMatchType) {
        ListenerUtils::ExecuteListener<ITryRuvanStartListener>([&](ITryRuvanStartListener& l) { l.OnTryRuvanStart(ruvanId); });
    } else {
        MatchAccountHooks::UserEnteredMatch();
        ListenerUtils::ExecuteListener<IRuvoMatchActionListener>(
            [&](IRuvoMatchActionListener& l) { l.OnMatchStartApproved(matchTypeId, true, isTournament); });
    }
    // Everything is captured by value because the parameters are references that may no longer
    // exist when the delay has passed.
    Pemrik::TWeener::TweenUtils::Timer(delay).Done([=]() mutable {
        try {
            StartLocalMatchNow(matchTypeId, isTournament, ruvanId, skinId);
        } catch (const std::exception& e) {
            // Nothing has been torn down yet: the player stays where it was and the starter
            // hears why.
            IsMatchStartingOrActive = false;
            Engine::Log::Error(std::string("LocalPlayManager: Cannot start the local match: ") + e.what());
            // Clears the stored promise only if it still belongs to this start; after a reset and
            // a new start during the delay it would be another one's.
            if (_localPlayPromise && _localPlayPromise->SameAs(promise)) _localPlayPromise.reset();
            if (promise.IsPending()) promise.Reject(Engine::MakeError(e.what()));
        }
    });
    return promise;
}

// Order matters here. CreateMatchConfig can throw for a missing settings row, so it runs before
// the loading screen is shown and the scenes are unloaded; a start that fails there leaves the
// player's current scene standing. The environment is switched before the network is launched.
void LocalPlayManager::StartLocalMatchNow(const std::string& matchTypeId, bool isTournament,
                                          const std::string& ruvanId, const std::string& skinId) {
    // Skins left from an earlier match are cleared first, then the local player's skin is
    // registered under match player id 1.
    AccountHooks::ResetMatchPlayerSkinIds();
    AccountHooks::RegisterSkinIdForMatchPlayerId(1, skinId);
    MatchClientHooks::RegisterForPool(ruvanId, skinId, true);
    CreateMatchConfig(matchTypeId, isTournament, ruvanId, skinId);
    MatchContext::SetStartedMatchTypeData(matchTypeId, isTournament, DEFAULT_LOCAL_PLAY_ARENA_SEED);
    if (matchTypeId == TrainingMatchType)
        ShowAppLoading();
    else if (auto* loading = UI::LoadingScreen::Main())
        loading->Show(UI::LoadingScreenDisplaySettings::CreateForMatch(matchTypeId, true));
    MatchService::SetEnvironment(MatchEnvironment::AuthorityAndClient);
    Helpers::RuvoScenesManager::UnloadBundle();

    // An existing network service is reused; a new one is created only when there is none.
    auto* network = Networking::MatchNetworkService::Instance();
    if (!network) network = Networking::MatchNetworkService::CreateNew();
    // The bootstrap value wins when it is above 0; with 0 or a negative value the host uses port
    // 9090.
    const int port = ::Bootstrap::LocalPlayServerPort > 0 ? ::Bootstrap::LocalPlayServerPort
                                                               : DefaultLocalPlayServerPort;
    if (!network->LaunchNetwork(LocalPlayLoopbackHost, port))
        Engine::Log::Error("LocalPlayManager: The local match host did not start on port " + std::to_string(port));
    // There is no server link: the configuration goes to the match service, from where the
    // match scene's manager takes it as on a dedicated server.
    MatchService::SetMatchConfigurationString(_matchConfig.ToJson());
    network->StartQuindleServer();
}

// The configuration is built in a local variable and moved into _matchConfig at the very end, so a
// throw on the way leaves the previous one untouched.
void LocalPlayManager::CreateMatchConfig(const std::string& matchType, bool isTournament, const std::string& ruvanId,
                                         const std::string& skinId) {
    AbstractMatchConfig config;
    // Training needs no settings row, so it cannot fail here and its settings list stays as the
    // type's default.
    if (matchType != TrainingMatchType) {
        const auto& rows = isTournament ? MatchSettingsStore::LocalPlayAuthorityTournamentMatchSettings()
                                        : MatchSettingsStore::LocalPlayAuthorityRegularMatchSettings();
        auto it = rows.find(matchType);
        if (it == rows.end()) {
            IsMatchStartingOrActive = false;
            throw std::runtime_error("No local play " + std::string(isTournament ? "tournament" : "regular") +
                                     " match settings for match type " + matchType);
        }
        // The matching row is the whole list: a local match carries exactly one settings entry.
        config.models.match_settings_v1 = {it->second};
    }
    config.match_type = matchType;
    // Without game data, or for a type it does not know, max_players keeps its default value.
    if (auto* data = ::Ruvo::Data::GameData::Instance())
        if (auto* type = data->GetMatchTypeByID(matchType)) config.max_players = type->MaxParticipants();
    config.match_metadata.is_tournament = isTournament;
    MatchPlayerAssignmentData player;
    player.id = LOCAL_PLAY_ACCOUNT_ID;
    player.secret = LocalPlaySecret;
    player.name = AccountHooks::AccountName();
    player.metadata.ruvan = ruvanId;
    player.metadata.skin_id = skinId;
    // The local account is the only assigned player, with its display name read from the account
    // at this moment.
    config.players = {player};
    _matchConfig = std::move(config);
}

// Has to be called before GetMatchRewards, which sends these three values to the lobby. They are
// overwritten by the next call, not added up.
void LocalPlayManager::SetLocalPlayerLastMatchData(int collectedRuvoCoins, int rank, int kills) {
    _lastMatchCollectedRuvoCoins = collectedRuvoCoins;
    _lastMatchRank = rank;
    _lastMatchKills = kills;
}

// Settles the promise passed in by the caller. On success the rewards wait in _pendingRewards
// until GetPendingRewardsAndEndMatchData takes them.
void LocalPlayManager::GetMatchRewards(Engine::Promise<void> promise) {
    const bool isTournament = TournamentContext::IsTournamentContext();
    RewardsRequest request;
    request.is_tournament = isTournament;
    request.tournament_id = isTournament ? MatchContext::LastSelectedTournamentId() : std::string();
    request.match_type = MatchContext::LastStartedMatchTypeId();
    request.collected_currency = _lastMatchCollectedRuvoCoins;
    request.rank = _lastMatchRank;
    request.kills = _lastMatchKills;
    // A failed reply or request rejects the caller's promise, so the score screen never waits
    // for good.
    auto fail = [promise]() mutable {
        Engine::Log::Error("Failed getting local play tutorial rewards");
        if (promise.IsPending()) promise.Reject("Failed getting local play tutorial rewards");
    };
    LobbyCall<RewardsReply>("get_local_play_tutorial_rewards", request)
        .Done(
            [promise, request, isTournament, fail](const RewardsReply& reply) mutable {
                if (!reply.IsSuccess()) {
                    fail();
                    return;
                }
                LocalPlayTutotrialRewardsAndEndMatchData rewards;
                // The reply does not carry kills and rank, so they come from the captured request,
                // which still holds the values sent even if the static ones have changed since.
                rewards.Kills = request.kills;
                rewards.Rank = request.rank;
                rewards.RuvoCoins = reply.ruvo_coins;
                rewards.Diamonds = reply.diamonds;
                rewards.DiamondsFromKills = reply.diamonds_from_kills;
                rewards.DiamondsFromRank = reply.diamonds_from_rank;
                rewards.Xp = reply.xp;
                rewards.XpFromKills = reply.xp_from_kills;
                rewards.BoxTokens = reply.box_tokens;
                rewards.NewBoxesAmount = reply.new_boxes_amount;
                rewards.NewTokensAmount = reply.new_tokens_amount;
                _pendingRewards = rewards;
                if (!isTournament) {
                    // The coins paid out are taken from the match type's pool, in 64 bits so that
                    // the subtraction cannot overflow, then held at 0 or above. A pool of 500 and
                    // a reward of 120 leave 380; a pool of 100 and the same reward give -20,
                    // stored as 0.
                    const long long pool =
                        static_cast<long long>(MatchAccountHooks::GetMatchTypeCoinPool(request.match_type)) -
                        reply.ruvo_coins;
                    MatchAccountHooks::SetCoinPool(request.match_type,
                                                   static_cast<int>(std::clamp<long long>(pool, 0, INT32_MAX)));
                    // Listeners hear of it only on the step from 1 to 0. From 2 the counter goes
                    // to 1 in silence, and from 0 it goes to -1, also in silence. Tournament
                    // matches do not touch the counter.
                    if (--_tutorialMatchesLeft == 0)
                        ListenerUtils::ExecuteListener<ILocalPlayAllMatchesCompletedListener>(
                            [](ILocalPlayAllMatchesCompletedListener& l) { l.OnLocalPlayAllMatchesCompleted(); });
                } else if (reply.tournament_members_data && !reply.tournament_members_data->is_null()) {
                    TournamentMatchHooks::UpdateLocalTournamentData(MatchContext::LastSelectedTournamentId(),
                                                                    reply.tournament_members_data->dump());
                }
                // Resolved last, so that whoever waits on the promise finds the rewards, the pool
                // and the tournament data already updated.
                if (promise.IsPending()) promise.Resolve();
            },
            [fail](const Engine::Error&) mutable { fail(); });
}

// Hands the rewards out once: the stored copy is cleared, and a second call returns an empty
// optional until new rewards arrive.
std::optional<LocalPlayTutotrialRewardsAndEndMatchData> LocalPlayManager::GetPendingRewardsAndEndMatchData() {
    auto rewards = _pendingRewards;
    _pendingRewards.reset();
    return rewards;
}

void LocalPlayManager::SendMatchEndedEvent(const ClientMatchResultsResponse& matchResults) {
    ListenerUtils::ExecuteListener<IRuvoMatchActionListener>(
        [&](IRuvoMatchActionListener& l) { l.OnMatchEnded(matchResults, true, false); });
}

// Ends in one of four ways: nothing is loaded when the starter asked to skip the next scene,
// training returns through the app loading screen, a regular match that ran to its end returns
// through the generic loading screen, and a regular match quit by hand is an error.
void LocalPlayManager::HandleMatchEndedTransitionBackToLobby(bool didManuallyQuitMatch, ProgressCallback progress) {
    // Freed first, so that the slot is open again on every path below, including the one that
    // throws.
    IsMatchStartingOrActive = false;
    // When no start is stored, a fresh promise that nobody waits on stands in, which lets the code
    // below settle it without a check.
    Engine::Promise<void> promise = _localPlayPromise.value_or(Engine::Promise<void>());
    // Cleared before the promise is settled: a handler that starts another match at once would
    // otherwise have its newly stored promise wiped.
    _localPlayPromise.reset();
    auto resolve = [promise]() mutable {
        if (promise.IsPending()) promise.Resolve();
    };
    if (_skipNextSceneBundle) {
        resolve();
        return;
    }
    if (_lastMatchType == TrainingMatchType) {
        ShowAppLoading();
        Helpers::RuvoScenesManager::LoadSceneBundle(_nextSceneBundle.value_or(DEFAULT_RETURN_SCENE_AFTER_TRAINING), 2,
                                                    progress)
            .Done(resolve, [](const Engine::Error& e) {
                Engine::Log::Error("LocalPlayManager: Loading the lobby failed: " + Engine::ErrorMessage(e));
            });
        // StartLocalMatchNow had recorded training as the started type; this puts the lobby's own
        // selection back. It runs right after the load is requested, without waiting for it to
        // finish.
        MatchContext::SetStartedMatchTypeData(MatchContext::LobbySelectedMatchTypeId(), false,
                                              DEFAULT_LOCAL_PLAY_ARENA_SEED);
        // A copy, because a listener that starts another match would overwrite the static id while
        // the remaining listeners are still being told.
        const std::string ruvanId = _lastLocalPlayRuvanId;
        ListenerUtils::ExecuteListener<ITryRuvanEndListener>([&](ITryRuvanEndListener& l) { l.OnTryRuvanEnd(ruvanId); });
        return;
    }
    if (didManuallyQuitMatch) {
        // The starter is told before the throw, since the stored promise has already been cleared
        // and nothing else could settle it afterwards.
        if (promise.IsPending()) promise.Reject("Unhandled flow");
        throw std::logic_error("Unhandled flow");
    }
    UI::GenericLoadingScreen::Show();
    // The starter's promise resolves only when the scene has loaded, not when the match ends. A
    // scene given at the start takes precedence over the default after-match one.
    Helpers::RuvoScenesManager::LoadSceneBundle(_nextSceneBundle.value_or(DEFAULT_RETURN_SCENE_AFTER_REGULAR_MATCH), 2,
                                                progress)
        .Done(resolve, [](const Engine::Error& e) {
            Engine::Log::Error("LocalPlayManager: Loading the after-match screen failed: " + Engine::ErrorMessage(e));
        });
}

}  // namespace Ruvo::Match
