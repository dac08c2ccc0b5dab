// MatchUtils: the speed multiplier, the rewards configuration and the rewards rules.
#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>

#include "backend/Quindle.h"
#include "backend/lobby/QuindleLobbyClient.h"
#include "backend/serverlink/QuindleServerLink.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "foundation/game/ProcessRole.h"
#include "foundation/pemrik/TweenUtils.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchService.h"
#include "match/core/MatchUtils.h"
#include "match/core/data/MatchTypeData.h"
#include "match/core/data/MatchTypeIds.h"
#include "match/core/processors/BaseMatchTypeProcessor.h"

namespace Ruvo::Match {

using Engine::Log;

// The stored multiplier counts only where this process has authority; elsewhere the default
// applies whatever was set.
float MatchUtils::MatchSpeedMultiplier() {
    return MatchService::EnvironmentHasAuthority() ? _authorityMatchSpeedMultiplier : DEFAULT_MATCH_SPEED_MULTIPLIER;
}

void MatchUtils::AuthoritySetMatchSpeedMultiplier(float speedMultiplier) {
    // Only exactly 0 is replaced by the default, and the log and the event then carry the replaced
    // value.
    if (speedMultiplier == 0.0f) speedMultiplier = DEFAULT_MATCH_SPEED_MULTIPLIER;
    // Stored before the event, so a listener on the authority that reads MatchSpeedMultiplier gets
    // the new value.
    _authorityMatchSpeedMultiplier = speedMultiplier;
    Log::Info("Setting match speed multiplier to " + std::to_string(speedMultiplier));
    OnAuthorityMatchSpeedMultiplierChanged.Invoke(speedMultiplier);
}

// Tournament and regular configurations are cached apart: having a type loaded for one says
// nothing about the other.
bool MatchUtils::IsMatchConfigurationLoaded(const std::string& matchType, bool isTournament) {
    return Cache(isTournament).count(matchType) > 0;
}

// Returns a reference to the cached entry, not a copy. Throws when there is none, so callers check
// IsMatchConfigurationLoaded first if a missing configuration is acceptable.
const MatchRewardsConfigurationResponse& MatchUtils::GetMatchRewardsConfiguration(const std::string& matchType,
                                                                                 bool isTournament) {
    auto& cache = Cache(isTournament);
    auto it = cache.find(matchType);
    if (it == cache.end())
        throw std::runtime_error("No configuration found for match type " + matchType +
                                 " ( is tournament : " + (isTournament ? "True" : "False") + " )");
    return it->second;
}

void MatchUtils::CacheMatchRewardsConfiguration(const std::string& matchType, bool isTournament,
                                                const MatchRewardsConfigurationResponse& configuration) {
    // emplace leaves an existing entry as it is, so a second configuration is refused with an
    // exception and never replaces the first.
    if (!Cache(isTournament).emplace(matchType, configuration).second)
        throw std::runtime_error("A rewards configuration of match type " + matchType + " is already cached");
}

namespace {

// One rewards configuration being asked for: requests go out until a reply is cached, the
// match it was asked for is over or the results are computed.
struct RewardsAsk {
    std::string matchType;
    bool isTournament = false;
    // Compared with the current match id before each request, which ends the asking once another
    // match is running.
    int matchId = 0;
    // Requests sent so far, and so also the number of the newest one. Timers remember the number
    // they were started for and do nothing once it is out of date.
    int attempts = 0;
    // The first failure is logged as an error and later ones as warnings, so a long outage does
    // not fill the log with errors.
    bool failureLogged = false;
    // The load's promise: settled once the configuration is in or the match goes on without it.
    Engine::Promise<void> window;
};

using AskKey = std::pair<std::string, bool>;

// Holds at most one ask per match type and tournament flag. Being in this map is what keeps an ask
// going: once its entry is removed or replaced, its callbacks find it no longer current and
// return.
std::map<AskKey, std::shared_ptr<RewardsAsk>>& Asks() {
    static std::map<AskKey, std::shared_ptr<RewardsAsk>> asks;
    return asks;
}

// The types and flags whose results were computed without a configuration (logged once each).
std::set<AskKey>& ReportedMissing() {
    static std::set<AskKey> reported;
    return reported;
}

// Initialising this constant registers the reset handler. Emptying the map also silences replies
// and timers still under way, because they check IsCurrent before acting.
[[maybe_unused]] const bool g_rewardsAsksReset = [] {
    Engine::Runtime::AddResetHandler("MatchUtils rewards configuration requests", [] {
        Asks().clear();
        ReportedMissing().clear();
    });
    return true;
}();

std::string Describe(const RewardsAsk& ask) {
    return ask.matchType + (ask.isTournament ? " (tournament)" : "");
}

// Compares the pointer as well as the key: a later ask for the same type and flag makes the
// earlier one out of date.
bool IsCurrent(const std::shared_ptr<RewardsAsk>& ask) {
    auto it = Asks().find({ask->matchType, ask->isTournament});
    return it != Asks().end() && it->second == ask;
}

// By value: the caller may pass the map's own entry, which the erase below destroys.
void StopAsking(std::shared_ptr<RewardsAsk> ask) {
    if (IsCurrent(ask)) Asks().erase({ask->matchType, ask->isTournament});
    // Whoever waits for the load is let go even if no configuration came, so a resolved promise
    // does not prove that one is cached.
    if (ask->window.IsPending()) ask->window.Resolve();
}

// A test route takes precedence. Otherwise a dedicated server asks over its server link and any
// other process over the lobby. A missing connection gives a rejected promise, so it takes the
// same retry path as a failed request.
Engine::Promise<MatchRewardsConfigurationResponse> SendRequest(const MatchRewardsConfigurationRequest& request) {
    using Reply = Engine::Promise<MatchRewardsConfigurationResponse>;
    if (MatchUtils::RewardsRequestRouteForTesting) {
        const char* endpoint =
            ProcessRole::IsDedicatedServer() ? MatchUtils::ServerRewardsEndpoint : MatchUtils::ClientRewardsEndpoint;
        return MatchUtils::RewardsRequestRouteForTesting(endpoint, request);
    }
    if (ProcessRole::IsDedicatedServer()) {
        auto* link = Harlo::Quindle::Quindle::ServerLink();
        return link ? link->Call<MatchRewardsConfigurationResponse>(MatchUtils::ServerRewardsEndpoint, request)
                    : Reply::Rejected("no server link");
    }
    auto* lobby = dynamic_cast<Harlo::Quindle::Lobby::QuindleLobbyClient*>(Harlo::Quindle::Quindle::Lobby());
    return lobby ? lobby->Call<MatchRewardsConfigurationResponse>(MatchUtils::ClientRewardsEndpoint, request)
                 : Reply::Rejected("no lobby connection");
}

void Ask(const std::shared_ptr<RewardsAsk>& ask);

// A request failed or was refused: the match goes on, and the next request follows a pause
// unless a newer one is out already.
void Failed(const std::shared_ptr<RewardsAsk>& ask, int attempt, const std::string& why) {
    if (!IsCurrent(ask)) return;
    const std::string line = "MatchUtils: the rewards configuration of " + Describe(*ask) + " " + why +
                             " (request " + std::to_string(attempt) + "); asking again";
    if (ask->failureLogged) Log::Warning(line);
    else Log::Error(line);
    ask->failureLogged = true;
    // The first failure already releases the waiting caller; it does not have to sit out the
    // deadline.
    if (ask->window.IsPending()) ask->window.Resolve();
    // An older request that fails late is logged but starts no timer, which keeps a single chain
    // of requests going.
    if (attempt != ask->attempts) return;
    Pemrik::TWeener::TweenUtils::Timer(MatchUtils::RewardsConfigurationRetrySeconds).Done([ask, attempt] {
        // Checked again because the deadline timer may have acted during the pause. If request 1
        // fails shortly before its deadline, that deadline sends request 2, and this timer then
        // finds 1 against 2 and stops.
        if (IsCurrent(ask) && attempt == ask->attempts) Ask(ask);
    });
}

// Sends one request and arms its deadline. It is called for the first request, after the pause
// that follows a failure and when a deadline passes, so asking goes on until the ask stops being
// current or its match is over.
void Ask(const std::shared_ptr<RewardsAsk>& ask) {
    if (!IsCurrent(ask)) return;
    if (MatchService::CurrentMatchId() != ask->matchId) {
        Log::Warning("MatchUtils: the match the rewards configuration of " + Describe(*ask) +
                     " was asked for is over; no longer asking");
        StopAsking(ask);
        return;
    }
    const int attempt = ++ask->attempts;
    Engine::Promise<MatchRewardsConfigurationResponse> reply;
    // An exception while sending becomes a rejected promise, so it is logged and retried like any
    // other failure.
    try {
        reply = SendRequest(MatchRewardsConfigurationRequest{ask->matchType, ask->isTournament});
    } catch (const std::exception& e) {
        reply = Engine::Promise<MatchRewardsConfigurationResponse>::Rejected(e.what());
    }
    reply.Done(
        [ask, attempt](const MatchRewardsConfigurationResponse& configuration) {
            // Any request's reply is taken, the newest or an older one that came late.
            if (!IsCurrent(ask) || MatchUtils::IsMatchConfigurationLoaded(ask->matchType, ask->isTournament))
                return;
            if (!configuration.IsSuccess()) {
                Failed(ask, attempt,
                       "was refused (status " + std::to_string(static_cast<int>(configuration.status)) + ")");
                return;
            }
            // Cached before StopAsking resolves the promise, so that whoever waits on it finds the
            // configuration in place. The check above keeps this call from throwing on a second
            // reply.
            MatchUtils::CacheMatchRewardsConfiguration(ask->matchType, ask->isTournament, configuration);
            // An answer to the first request within the deadline is the normal case and is not
            // logged.
            if (!ask->window.IsPending() || ask->attempts > 1)
                Log::Info("MatchUtils: the rewards configuration of " + Describe(*ask) + " arrived after " +
                          std::to_string(ask->attempts) + " request(s)");
            StopAsking(ask);
        },
        [ask, attempt](const Engine::Error& error) {
            Failed(ask, attempt, "failed: " + Engine::ErrorMessage(error));
        });
    // A request that stays unanswered is followed by the next one; whoever waits on the load's
    // promise waits no longer than the first deadline.
    Pemrik::TWeener::TweenUtils::Timer(MatchUtils::RewardsConfigurationDeadlineSeconds).Done([ask, attempt] {
        // A retry may have taken over already: if request 1 failed and request 2 is out, the
        // deadline of request 1 has nothing left to do.
        if (!IsCurrent(ask) || attempt != ask->attempts) return;
        if (ask->window.IsPending()) {
            Log::Error("MatchUtils: the rewards configuration of " + Describe(*ask) + " did not arrive within " +
                       std::to_string(static_cast<int>(MatchUtils::RewardsConfigurationDeadlineSeconds)) +
                       " s; the match goes on and it is asked for again");
            // The error has just been logged, so failures that follow are only warnings.
            ask->failureLogged = true;
            ask->window.Resolve();
        }
        // The new request arms its own deadline, so unanswered requests follow one another at that
        // interval.
        Ask(ask);
    });
}

}  // namespace

// The promise resolves when the caller may go on, with or without a configuration. Training needs
// none and a cached one needs no request, so both resolve at once.
Engine::Promise<void> MatchUtils::LoadMatchRewardsConfiguration(const std::string& matchType, bool isTournament) {
    if (IsMatchConfigurationLoaded(matchType, isTournament) || matchType == ::Ruvo::Data::MatchTypeIds::TRAINING)
        return Engine::Promise<void>::Resolved();
    const AskKey key{matchType, isTournament};
    // A new load lets a missing configuration be reported again for this type and flag.
    ReportedMissing().erase(key);
    auto it = Asks().find(key);
    // Callers in the same match share one ask and its promise. If its wait has ended already, they
    // get a resolved promise while the requests go on.
    if (it != Asks().end() && it->second->matchId == MatchService::CurrentMatchId()) return it->second->window;
    auto ask = std::make_shared<RewardsAsk>();
    ask->matchType = matchType;
    ask->isTournament = isTournament;
    ask->matchId = MatchService::CurrentMatchId();
    // Must be in the map before Ask runs, since Ask returns at once for an ask that is not
    // current. An entry from an earlier match is replaced here.
    Asks()[key] = ask;
    Ask(ask);
    return ask->window;
}

// Looks for the exact number of kills and otherwise pays what the entry with the most kills pays.
// With entries 1 for 5, 2 for 8 and 3 for 12, five kills give 12. Zero kills give 0 even if the
// list has an entry for them.
int MatchUtils::AuthorityGetSoloMatchCurrencyRewardByKills(const MatchRewardsConfigurationResponse& c, int kills) {
    if (kills == 0 || !c.solo_currency_by_kills || c.solo_currency_by_kills->empty()) return 0;
    const auto& list = *c.solo_currency_by_kills;
    for (const auto& e : list)
        if (e.kills == kills) return e.currency;
    const CurrentByKills* most = &list.front();
    for (const auto& e : list)
        if (e.kills > most->kills) most = &e;
    return most->currency;
}

// Unlike the rewards by kills there is no fallback: a rank missing from the list earns 0.
int MatchUtils::AuthorityGetSoloMatchCurrencyRewardByRank(const MatchRewardsConfigurationResponse& c, int rank) {
    if (!c.solo_currency_by_rank) return 0;
    for (const auto& e : *c.solo_currency_by_rank)
        if (e.rank == rank) return e.currency;
    return 0;
}

int MatchUtils::AuthorityGetSoloMatchBoxTokensRewardByRank(const MatchRewardsConfigurationResponse& c, int rank) {
    if (!c.solo_box_token_by_ranks) return 0;
    for (const auto& e : *c.solo_box_token_by_ranks)
        if (e.rank == rank) return e.box_tokens;
    return 0;
}

// Differs from the currency rule in two ways: an entry for zero kills is honoured, and an unlisted
// number of kills earns the highest xp in the list, whichever entry holds it.
int MatchUtils::AuthorityGetSoloXpFromKills(const MatchRewardsConfigurationResponse& c, int kills) {
    if (!c.solo_xp_by_kills || c.solo_xp_by_kills->empty()) return 0;
    for (const auto& e : *c.solo_xp_by_kills)
        if (e.kills == kills) return e.xp;
    if (kills == 0) return 0;
    int most = c.solo_xp_by_kills->front().xp;
    for (const auto& e : *c.solo_xp_by_kills) most = std::max(most, e.xp);
    return most;
}

namespace {

MatchManager& CurrentManager() {
    auto* manager = MatchManager::Current();
    if (!manager) throw std::runtime_error("MatchUtils: no match manager");
    return *manager;
}

// Finds the configuration of the running match without throwing when it is missing, so rewards can
// still be computed from an empty one. It does throw when there is no match manager.
const MatchRewardsConfigurationResponse& CurrentConfiguration() {
    MatchManager& manager = CurrentManager();
    auto* processor = manager.Processor();
    const std::string matchType = processor ? processor->MatchId() : std::string();
    const bool tournament = manager.IsTournament();
    if (MatchUtils::IsMatchConfigurationLoaded(matchType, tournament))
        return MatchUtils::GetMatchRewardsConfiguration(matchType, tournament);
    // The results are computed now: asking longer is of no use. They still go, with the coins
    // collected and without the configured rewards.
    const AskKey key{matchType, tournament};
    auto it = Asks().find(key);
    if (it != Asks().end()) StopAsking(it->second);
    // insert succeeds only the first time, so computing rewards for ten players logs one error,
    // not ten.
    if (ReportedMissing().insert(key).second)
        Log::Error("MatchUtils: No configuration found for match type " + matchType + " ( is tournament : " +
                   (tournament ? "True" : "False") +
                   " ) when the results were computed; they carry no rewards beyond the coins collected");
    // Static because a reference to it is returned and has to outlive the call.
    static const MatchRewardsConfigurationResponse none;
    return none;
}

// The member pointer picks which setting to read. Without a processor or settings the result is 0,
// which as a cap means that no coins count.
int CurrencySetting(int ProcessorCurrencySettings::*field) {
    auto* processor = CurrentManager().Processor();
    if (!processor) return 0;
    auto settings = processor->GetCurrencySettings();
    return settings ? (*settings).*field : 0;
}

}  // namespace

PlayerEconomyRewards MatchUtils::AuthorityGetRoyaleRewards(const MatchPlayerData& player) {
    const MatchRewardsConfigurationResponse& c = CurrentConfiguration();
    PlayerEconomyRewards rewards;
    const int held = player.PlayerInstance ? player.PlayerInstance->AuthorityCurrency() : 0;
    // Coins held count up to the cap: with a cap of 10, holding 14 gives 10 and holding 6 gives 6.
    // A player without an instance holds 0.
    rewards.CurrencyCollected = std::min(CurrencySetting(&ProcessorCurrencySettings::MaxPerPlayer), held);
    rewards.CurrencyFromKills = AuthorityGetSoloMatchCurrencyRewardByKills(c, player.Kills);
    rewards.CurrencyFromRank = AuthorityGetSoloMatchCurrencyRewardByRank(c, player.Rank);
    rewards.XpFromParticipation = c.solo_xp_for_participation;
    rewards.XpFromKills = AuthorityGetSoloXpFromKills(c, player.Kills);
    rewards.BoxTokens = AuthorityGetSoloMatchBoxTokensRewardByRank(c, player.Rank);
    rewards.Stars = 0;
    return rewards;
}

// The coins depend on the outcome alone: the winning side gets the amount required for victory and
// the losing side 0, whatever a player carried.
PlayerEconomyRewards MatchUtils::GetTeamRespawnRewards(bool isWinner) {
    const MatchRewardsConfigurationResponse& c = CurrentConfiguration();
    PlayerEconomyRewards rewards;
    rewards.CurrencyCollected = isWinner ? CurrencySetting(&ProcessorCurrencySettings::RequiredForVictory) : 0;
    rewards.XpFromParticipation = isWinner ? c.team_winner_xp : c.team_loser_xp;
    rewards.BoxTokens = isWinner ? c.team_winner_box_tokens : c.team_loser_box_tokens;
    return rewards;
}

void MatchUtils::ResetForTesting() {
    _soloMatchPlayerCurrencyDropWhenKilledData.reset();
    _authorityMatchSpeedMultiplier = DEFAULT_MATCH_SPEED_MULTIPLIER;
    _regularMatchRewardsConfiguration.clear();
    _tournamentMatchRewardsConfiguration.clear();
    // Also makes callbacks of earlier asks return without effect, so they cannot fill the caches
    // just cleared.
    Asks().clear();
    ReportedMissing().clear();
    RewardsRequestRouteForTesting = nullptr;
    OnAuthorityMatchSpeedMultiplierChanged = {};
}

}  // namespace Ruvo::Match
