/*
 * Weighs the resolver's own player as a target for a searching bot, and works out how much nearby
 * enemies lower a crate's weight. The player's weight starts from the searcher's genome, is scaled
 * by storm, health and distance, then gains addons for base defence and remembered damage. That
 * damage memory fades in whole time steps, which are caught up before it is read or written. Crate
 * reductions are cached per object and team, so teammates share one result for a while.
 */
#include "match/bots/PlayerAIWeightResolver.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "contracts/players/PlayerSearchHooks.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "match/bots/AIGeneralSettings.h"
#include "match/bots/AIWeightHelper.h"
#include "match/bots/BotMatch.h"
#include "match/bots/BotRandom.h"
#include "match/core/MatchClock.h"

namespace Ruvo::Match::Bots {

// The damage addon is chosen by match type here and kept, so the match should already be current;
// without one the default value applies.
void PlayerAIWeightResolver::Initialize(IBotPlayer& player) {
    _player = &player;
    const auto* match = CurrentMatch();
    _fullHpDamageWeightAddon = match && match->IsBaseBustersMatch()
                                   ? AIWeightHelper::DAMAGE_DEALT_TO_TARGET_WEIGHT_FOR_FULL_HP_BASE_BUSTERS
                                   : AIWeightHelper::DAMAGE_DEALT_TO_TARGET_WEIGHT_FOR_FULL_HP_DEFAULT;
    ResetDamageData();
    // Origin and step count are reset together, since ApplyDecay compares the steps due since the
    // origin with those already applied.
    _decayOrigin = MatchClock::Now();
    _decaysApplied = 0;
    _initialized = true;
}

void PlayerAIWeightResolver::ResetDamageData() {
    _damageDealtToOtherPlayers.clear();
    _damageToStructures = 0;
}

void PlayerAIWeightResolver::ApplyDecay() {
    if (!_initialized) return;
    const long long due = static_cast<long long>(
        std::floor((MatchClock::Now() - _decayOrigin) / AIWeightHelper::DAMAGE_DEALT_TO_TARGET_REDUCTION_TIME));
    // With HPMax 1000 and a ratio of 0.2 the cut is 200, so a remembered 500 becomes 300 after one
    // step and 100 after two. The ceil below keeps a fraction as a whole point.
    const float cut = AIWeightHelper::DAMAGE_DEALT_TO_TARGET_REDUCTION_RATIO * static_cast<float>(_player->HPMax());
    for (; _decaysApplied < due; ++_decaysApplied) {
        bool any = false;
        for (auto& [id, damage] : _damageDealtToOtherPlayers) {
            damage = static_cast<int>(std::ceil(std::max(0.0f, static_cast<float>(damage) - cut)));
            any = any || damage > 0;
        }
        if (!any) _decaysApplied = due;  // nothing left to decay
    }
}

void PlayerAIWeightResolver::DamageDealtToPlayer(IBotPlayer& targetPlayer, int damage) {
    // Old damage decays first; otherwise the new hit would be cut for seconds that passed before
    // it was dealt.
    ApplyDecay();
    _damageDealtToOtherPlayers[targetPlayer.Id()] += damage;
}

void PlayerAIWeightResolver::PlayerDied() { ResetDamageData(); }

int PlayerAIWeightResolver::DamageDealtTo(const IBotPlayer& target) {
    ApplyDecay();
    // find instead of operator[], so that asking about a player adds no entry for them.
    const auto it = _damageDealtToOtherPlayers.find(target.Id());
    return it == _damageDealtToOtherPlayers.end() ? 0 : it->second;
}

// 0 means "not a target now"; a player who passes the checks gets at least MIN_WEIGHT. The genome
// is the searcher's, while health, buffs and currency are those of the weighed player.
float PlayerAIWeightResolver::GetAIWeight(IBotPlayer& searcher, bool isFriendly, bool forceSameSurfaceLayer) {
    if (!_initialized) {
        Engine::Log::Error("Must initialize to use");
        return 0.0f;
    }
    IBotPlayer& p = *_player;
    if (p.IsInvincible() || !p.IsAlive() || p.IsTeleporting()) return 0.0f;
    if (forceSameSurfaceLayer && searcher.AuthorityCurrentSurfaceArea() != p.AuthorityCurrentSurfaceArea()) return 0.0f;
    if (p.AmIInvisibleAndSearcherDidntSeeMeBecomeInvisible(searcher)) return 0.0f;

    const auto* match = CurrentMatch();
    const BotGenom& genom = AIWeightHelper::GenomOf(searcher);
    float base = MatchTypeValue(genom.Player.BaseWeight);
    if (!isFriendly) base -= genom.Player.BuffBonus * static_cast<float>(p.BuffPickups());
    // Outside a match the requirement is 0, which also skips the division below. Holding 5 of 10
    // required adds half of the maximum addon.
    const int required = match ? match->CurrencyRequiredForVictory() : 0;
    if (!searcher.IsNPC() && !p.IsNPC() && required > 0)
        base += MatchTypeValue(genom.Player.CollectedCurrencyMaxWeightAddon) * static_cast<float>(p.Currency(true)) /
                static_cast<float>(required);
    const float stormRatio = AIWeightHelper::GetWeightReductionRatio01ForEntityInStorm(p.Position());
    // The floor is applied before the factors, which can still push the product below it; hence
    // the second floor at the end.
    const float a = std::max(base - base * stormRatio, MIN_WEIGHT);
    const float h = MatchTypeValue(genom.Player.HPImpactRatio);
    const float hpRatio = p.HPMax() > 0 ? static_cast<float>(p.HP()) / static_cast<float>(p.HPMax()) : 1.0f;
    // With h = 0.4, full health gives 0.6, half health 0.8 and almost none nearly 1, so wounded
    // players weigh more. An HPMax of 0 counts as full health.
    const float hpFactor = (1.0f - h) + h * (1.0f - hpRatio);
    const float d = MatchTypeValue(genom.Player.DistanceImpactRatio);
    // Distance goes to where the searcher's team last saw the player, while the storm ratio above
    // uses the real position.
    const float dist = Distance(searcher.Position(), p.AuthorityGetLastSeenPosition(searcher.TeamId()));
    const float lowest = genom.Player.DistanceForLowestWeight;
    // Falls from 1 at the player to 0 at `lowest` and beyond. With lowest 20, dist 5 and d 0.5,
    // near is 0.75 and the factor 0.875.
    const float near = 1.0f - std::min(1.0f, lowest > 0.0f ? dist / lowest : 1.0f);
    const float distFactor = (1.0f - d) + near * d;

    const float baseBustersAddon =
        match && match->IsBaseBustersMatch() ? BaseBustersAddon(searcher, *match, MatchTypeValue(genom.Player.BaseWeight)) : 0.0f;
    float damageAddon = 0.0f;
    // This is the damage the weighed player dealt to the searcher, so a bot leans toward whoever
    // hurt it. 300 remembered at HPMax 1000 adds 0.3 of the full addon.
    if (const int dealt = DamageDealtTo(searcher); dealt > 0 && p.HPMax() > 0)
        damageAddon = std::min(1.0f, static_cast<float>(dealt) / static_cast<float>(p.HPMax())) * _fullHpDamageWeightAddon;
    // The addons come after the factors, so distance and health do not shrink them.
    float w = a * hpFactor * distFactor + baseBustersAddon + damageAddon;

    if (genom.Player.WeightReductionForTeammateTargets != 0.0f && match) {
        static thread_local std::vector<int> ids;
        match->AuthorityGetPlayerIdsByTeamId(searcher.TeamId(), ids);
        for (const int id : ids) {
            if (id == searcher.Id()) continue;
            auto* mate = match->AuthorityGetPlayerById(id);
            if (!mate || !mate->IsAlive() || !mate->TargetsManager()) continue;
            // One living teammate aiming at this player is enough; the break keeps the factor from
            // being applied once per teammate.
            if (mate->TargetsManager()->BestEnemyTarget() == &p) {
                w *= genom.Player.WeightReductionForTeammateTargets;
                break;
            }
        }
    }
    return std::max(MIN_WEIGHT, w);
}

float PlayerAIWeightResolver::BaseBustersAddon(IBotPlayer& searcher, const IMatchManagerForBots& match,
                                               float searcherBaseWeight) {
    const auto& bb = AIWeightHelper::GenomOf(searcher).BaseBusters;
    const float inv = searcher.IsInvulnerable() ? bb.EnemyWeightAddonWhenIAmInvulnerable : 0.0f;
    IBotPlayer& p = *_player;
    // Cached once it is positive; a 0 is asked for again on the next call.
    if (_baseBustersStructuresHpMax <= 0) _baseBustersStructuresHpMax = match.TeamBaseStructuresHpMax(p.TeamId());
    const float max = static_cast<float>(std::max(1, _baseBustersStructuresHpMax));
    // Defending takes the team's appointed defender, no humans on that team, and a lead in
    // structure health within the limit. With a limit of 0.3, own 0.9 against 0.5 is too far ahead
    // and the bot stops defending.
    const bool defends =
        match.AuthorityBaseStructuresDefender(searcher.TeamId()) == &searcher &&
        static_cast<float>(match.TeamBaseStructuresHp(searcher.TeamId())) / max <=
            bb.BasesHpLeadRatioToIgnoreBaseDefence + static_cast<float>(match.TeamBaseStructuresHp(p.TeamId())) / max &&
        match.HumanPlayersCount(searcher.TeamId()) == 0;
    if (!defends) return inv;
    const float maxDistance = bb.StructureEnemyProximityMaxDistance;
    // Measured along the axis the teams' bases face each other on.
    const glm::vec3 bases = match.AuthorityBaseStructuresPosition(searcher.TeamId());
    // Capped at maxDistance so the proximity share cannot go negative: 4 away with a maximum of 10
    // gives 0.6, and 10 or more gives 0.
    const float prox =
        std::min(maxDistance, std::abs(AlongBasesAxis(bases, bases) - AlongBasesAxis(bases, p.Position())));
    return inv + bb.PlayerWeightAddonForDamageToBaseStructure * static_cast<float>(_damageToStructures) +
           bb.StructureEnemyProximityWeightAddonImpact * searcherBaseWeight *
               (maxDistance > 0.0f ? 1.0f - prox / maxDistance : 0.0f);
}

float CrateWeightReductionBySurroundingEnemiesResolver::GetWeightReduction(IBotPlayer& searcher,
                                                                            IAIWeightEntity& weightEntity) {
    // operator[] creates a zeroed entry on first use, and a NextCalculationTime of 0 marks it as
    // not yet calculated. The stored value comes from the genome of the bot that triggered the
    // calculation, and its teammates reuse it.
    auto& entry = _cache[weightEntity.WeightComponent().InstanceId()][searcher.TeamId()];
    const float now = Now();
    if (entry.NextCalculationTime > 0.0f && now <= entry.NextCalculationTime) return entry.LastWeightReduction;
    const BotGenom& genom = AIWeightHelper::GenomOf(searcher);
    const float maxDistance = genom.Crate.EnemyProximityMaxDistance;
    const float maxReduction = MatchTypeValue(genom.Crate.EnemyProximityMaxWeightReduction);
    BotRangeSearchProperties search;
    search.SearchingPlayer = &searcher;
    // The search is centred on the object, not on the bot that asks.
    search.SearchPosition = weightEntity.WeightPosition();
    search.MaxSearchDistance = maxDistance;
    search.IncludeInvulnerable = true;
    search.IgnoreInvisible = true;
    search.TeamId = searcher.TeamId();
    static thread_local std::vector<IBotPlayer*> enemies;
    PlayerSearchHooks::GetEnemiesInRange(search, enemies);
    float sum = 0.0f;
    const auto& curves = AIGeneralSettings::Instance();
    for (auto* enemy : enemies) {
        if (!enemy) continue;
        const float distance = Distance(enemy->Position(), weightEntity.WeightPosition());
        // Enemies add up, so the sum can exceed maxReduction, which applies per enemy.
        sum += curves.ApplyCurveBasedPropertyOnWeight(AIGeneralSettings::CurveType::WeightReductionByEnemyProximity,
                                                      maxReduction, distance, maxDistance);
    }
    entry.LastWeightReduction = sum;
    // The random part spreads out recalculations of objects cached at the same moment. It draws
    // from the match stream, so changing when this runs shifts later shared draws.
    entry.NextCalculationTime = now + CALCULATION_DELAY_MIN +
                                BotRandom::Range(BotRandom::MatchStream(), 0.0f, CALCULATION_DELAY_ADDON);
    return sum;
}

}  // namespace Ruvo::Match::Bots
