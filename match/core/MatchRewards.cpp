// MatchUtils: the speed multiplier, the rewards configuration and the rewards rules.
#include <algorithm>
#include <memory>
#include <stdexcept>

#include "backend/Quindle.h"
#include "backend/lobby/QuindleLobbyClient.h"
#include "backend/serverlink/QuindleServerLink.h"
#include "engine/core/Log.h"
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

float MatchUtils::MatchSpeedMultiplier() {
    return MatchService::EnvironmentHasAuthority() ? _authorityMatchSpeedMultiplier : DEFAULT_MATCH_SPEED_MULTIPLIER;
}

void MatchUtils::AuthoritySetMatchSpeedMultiplier(float speedMultiplier) {
    if (speedMultiplier == 0.0f) speedMultiplier = DEFAULT_MATCH_SPEED_MULTIPLIER;
    _authorityMatchSpeedMultiplier = speedMultiplier;
    Log::Info("Setting match speed multiplier to " + std::to_string(speedMultiplier));
    OnAuthorityMatchSpeedMultiplierChanged.Invoke(speedMultiplier);
}

bool MatchUtils::IsMatchConfigurationLoaded(const std::string& matchType, bool isTournament) {
    return Cache(isTournament).count(matchType) > 0;
}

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
    if (!Cache(isTournament).emplace(matchType, configuration).second)
        throw std::runtime_error("A rewards configuration of match type " + matchType + " is already cached");
}

Engine::Promise<void> MatchUtils::LoadMatchRewardsConfiguration(const std::string& matchType, bool isTournament) {
    if (IsMatchConfigurationLoaded(matchType, isTournament) || matchType == ::Ruvo::Data::MatchTypeIds::TRAINING)
        return Engine::Promise<void>::Resolved();
    MatchRewardsConfigurationRequest request{matchType, isTournament};
    Engine::Promise<MatchRewardsConfigurationResponse> reply;
    if (ProcessRole::IsDedicatedServer()) {
        auto* link = Harlo::Quindle::Quindle::ServerLink();
        reply = link ? link->Call<MatchRewardsConfigurationResponse>(ServerRewardsEndpoint, request)
                     : Engine::Promise<MatchRewardsConfigurationResponse>::Rejected("no server link");
    } else {
        auto* lobby = dynamic_cast<Harlo::Quindle::Lobby::QuindleLobbyClient*>(Harlo::Quindle::Quindle::Lobby());
        reply = lobby ? lobby->Call<MatchRewardsConfigurationResponse>(ClientRewardsEndpoint, request)
                      : Engine::Promise<MatchRewardsConfigurationResponse>::Rejected("no lobby connection");
    }
    Engine::Promise<void> done;
    // The first of the reply and the deadline settles the load; the fallback is an empty
    // configuration, so the end of the match still ranks and submits (with rewards of 0).
    auto fallback = [done, matchType, isTournament](const std::string& why) mutable {
        if (!done.IsPending()) return;
        Log::Error("MatchUtils: the rewards configuration of " + matchType + " " + why +
                   "; the match goes on with rewards of 0");
        if (!IsMatchConfigurationLoaded(matchType, isTournament))
            CacheMatchRewardsConfiguration(matchType, isTournament, MatchRewardsConfigurationResponse{});
        done.Resolve();
    };
    reply.Done(
        [done, matchType, isTournament, fallback](const MatchRewardsConfigurationResponse& configuration) mutable {
            if (!done.IsPending()) return;
            if (!configuration.IsSuccess()) {
                fallback("was refused (status " + std::to_string(static_cast<int>(configuration.status)) + ")");
                return;
            }
            try {
                CacheMatchRewardsConfiguration(matchType, isTournament, configuration);
            } catch (const std::exception& e) {
                done.Reject(e.what());
                return;
            }
            done.Resolve();
        },
        [fallback](const Engine::Error& error) mutable { fallback("failed: " + Engine::ErrorMessage(error)); });
    Pemrik::TWeener::TweenUtils::Timer(RewardsConfigurationDeadlineSeconds).Done([fallback]() mutable {
        fallback("did not arrive within " + std::to_string(static_cast<int>(RewardsConfigurationDeadlineSeconds)) +
                 " s");
    });
    return done;
}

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

const MatchRewardsConfigurationResponse& CurrentConfiguration() {
    MatchManager& manager = CurrentManager();
    auto* processor = manager.Processor();
    const std::string matchType = processor ? processor->MatchId() : std::string();
    return MatchUtils::GetMatchRewardsConfiguration(matchType, manager.IsTournament());
}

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
    rewards.CurrencyCollected = std::min(CurrencySetting(&ProcessorCurrencySettings::MaxPerPlayer), held);
    rewards.CurrencyFromKills = AuthorityGetSoloMatchCurrencyRewardByKills(c, player.Kills);
    rewards.CurrencyFromRank = AuthorityGetSoloMatchCurrencyRewardByRank(c, player.Rank);
    rewards.XpFromParticipation = c.solo_xp_for_participation;
    rewards.XpFromKills = AuthorityGetSoloXpFromKills(c, player.Kills);
    rewards.BoxTokens = AuthorityGetSoloMatchBoxTokensRewardByRank(c, player.Rank);
    rewards.Stars = 0;
    return rewards;
}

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
    OnAuthorityMatchSpeedMultiplierChanged = {};
}

}  // namespace Ruvo::Match
