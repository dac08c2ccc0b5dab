/*
 * Runs a team's deposit area: on the authority it reports team players standing in it to the host
 * and turns enemy hits into knocked-out coins. AuthorityInitialize has to come first, as it fills
 * the pool, the safe levels and the host-backed hooks. TakeDamage refreshes the locked amount,
 * lets TeamBaseRules count the coins and announces them through the listeners; it does not change
 * the team currency itself. GetAIWeight values the area for bots from the same hooks and locked
 * amount.
 */
#include "match/arena/bases/TeamBaseDropArea.h"

#include <algorithm>
#include <string>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "contracts/bots/BotContracts.h"
#include "contracts/players/IPlayer.h"
#include "contracts/players/IBotPlayer.h"
#include "engine/core/World.h"
#include "match/arena/ArenaHosts.h"
#include "match/arena/TeamBaseRules.h"
#include "match/arena/bases/TeamBasesHost.h"
#include "match/core/MatchService.h"

namespace Ruvo::Match {

void TeamBaseDropArea::AuthorityInitialize(int hp, const std::vector<int>& safeLevels) {
    if (ITeamBasesHost::Instance()) {
        // The hooks capture this copy and look the host up at each call: a removed host yields 0
        // or an empty list, not a stale pointer, and a later change of _teamId is not followed.
        const int team = _teamId;
        if (!TeamCurrency) TeamCurrency = [team] {
            ITeamBasesHost* h = ITeamBasesHost::Instance();
            return h ? h->TeamCurrency(team) : 0;
        };
        if (!RequiredForVictory) RequiredForVictory = [] {
            ITeamBasesHost* h = ITeamBasesHost::Instance();
            return h ? h->RequiredForVictory() : 0;
        };
        if (!TeamPlayers) TeamPlayers = [team] {
            ITeamBasesHost* h = ITeamBasesHost::Instance();
            return h ? h->TeamPlayers(team) : std::vector<IBotPlayer*>{};
        };
    }
    _hp = _hpMax = hp;
    _safeLevels = safeLevels;
    _authorityInitialized = true;
    // Comes after _safeLevels is set, because the locked amount is computed from those levels.
    AuthorityCurrencyChanged(TeamCurrency ? TeamCurrency() : 0);
}

// The layout gives the area one radius, the one projectiles hit: the floor players stand on to
// deposit is taken as the same disc.
void TeamBaseDropArea::FixedUpdate() {
    if (!_authorityInitialized || !TeamPlayers || !MatchService::EnvironmentHasAuthority()) return;
    ITeamBasesHost* host = ITeamBasesHost::Instance();
    if (!host) return;
    const glm::vec3 center = Position();
    for (IBotPlayer* player : TeamPlayers()) {
        if (!player || !player->IsAlive()) continue;
        const glm::vec3 d = player->Position() - center;
        // Comparing squares avoids a square root, and a player exactly on the rim counts. The host
        // is told again on every step the player stays inside.
        if (d.x * d.x + d.z * d.z <= _hitRadius * _hitRadius) host->PlayerIsOnBaseDropArea(_teamId, *player);
    }
}

void TeamBaseDropArea::SetAuthorityHitListeners(std::function<void(IPlayer* dealer)> hpDepleted,
                                                std::function<void()> damageTaken) {
    // An empty listener is stored as null rather than wrapped, so the check in TakeDamage skips
    // it; calling a wrapped empty function would throw.
    AuthorityHpDepleted = hpDepleted ? std::function<void(IDamageDealer*)>([hpDepleted](IDamageDealer* dealer) {
        hpDepleted(dynamic_cast<IPlayer*>(dealer));
    })
                                     : nullptr;
    AuthorityDamageTaken = std::move(damageTaken);
}

void TeamBaseDropArea::AuthorityCurrencyChanged(int teamCurrency) {
    _safeProtectedCurrency = TeamBaseRules::SafeProtectedCurrency(_safeLevels, teamCurrency);
}

float TeamBaseDropArea::GetUnsafeCurrencyStatusRatio(int teamCurrency, int requiredForVictory) const {
    // Uses the locked amount last stored, not one derived from teamCurrency, so call
    // AuthorityCurrencyChanged first when the two must match.
    return TeamBaseRules::UnsafeCurrencyRatio(teamCurrency, _safeProtectedCurrency, requiredForVictory);
}

void TeamBaseDropArea::TakeDamage(const DamageData& damage) {
    if (!damage.DamageDealer || damage.DamageDealer->TeamId() == _teamId) return;
    const int currency = TeamCurrency ? TeamCurrency() : 0;
    // The locked amount follows the team currency alone (deposits raise it, knock-outs stop
    // at it), so it is brought up to date here rather than on every change of the currency.
    AuthorityCurrencyChanged(currency);
    // Leaves before the pool is touched, so hits on fully locked currency do not wear it down and
    // raise no event.
    if (currency <= _safeProtectedCurrency) return;
    const auto hit = TeamBaseRules::KnockOutCoins(_hp, _hpMax, damage.Damage, currency, _safeProtectedCurrency);
    _hp = hit.hp;
    // One call per coin. The count was fixed from the currency read above, so a listener that
    // lowers the team currency meanwhile does not alter it, and HP() already shows the refilled
    // pool.
    for (int i = 0; i < hit.coins; ++i)
        if (AuthorityHpDepleted) AuthorityHpDepleted(damage.DamageDealer);
    // Also fires when the hit only lowered the pool and freed no coin.
    if (AuthorityDamageTaken) AuthorityDamageTaken();
}

void TeamBaseDropArea::RotateHalfTurn() {
    auto& transform = GetTransform();
    // Multiplying on the right turns the area about its own y axis. The turn adds to the current
    // rotation, so a second call undoes the first.
    transform.SetRotation(transform.Rotation() * glm::angleAxis(glm::pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f)));
}

int TeamBaseDropArea::GetTotalCurrencyInTeamPlayers(const IBotPlayer& except) const {
    int total = 0;
    if (TeamPlayers)
        for (const IBotPlayer* player : TeamPlayers())
            if (player && player != &except && player->IsAlive()) total += player->Currency();
    return total;
}

float TeamBaseDropArea::GetAIWeight(IBotPlayer& searcher, bool isFriendly, bool /*forceSameSurfaceLayer*/) {
    const IBotBrain* brain = searcher.BotBrainActivator() ? searcher.BotBrainActivator()->BotBrain() : nullptr;
    const int required = RequiredForVictory ? RequiredForVictory() : 0;
    if (!brain || required <= 0) return 0.0f;
    const auto& g = brain->Genom().Capture;
    const int carried = searcher.Currency();
    if (isFriendly) {
        if (carried <= 0) return 0.0f;
        const int total = carried + GetTotalCurrencyInTeamPlayers(searcher);
        const int teamCurrency = TeamCurrency ? TeamCurrency() : 0;
        // With 20 required, 5 carried, 3 on living team-mates and 8 in the base, 16 falls short
        // and the weight is 5/20 of the full one. With 12 in the base the team could win by
        // depositing, so the full weight applies.
        if (teamCurrency + total < required)
            return g.WeightForHomeBaseWithFullCurrency * static_cast<float>(carried) / static_cast<float>(required);
        return g.WeightForHomeBaseWithFullCurrency;
    }
    const float c = static_cast<float>(carried) / static_cast<float>(required);
    // Stays 0 when the searcher's team has no area.
    float ownRatio = 0.0f;
    for (TeamBaseDropArea* area : Engine::World::FindObjectsOfType<TeamBaseDropArea>())
        if (area->_teamId == searcher.TeamId()) {
            ownRatio = area->GetUnsafeCurrencyStatusRatio(area->TeamCurrency ? area->TeamCurrency() : 0, required);
            break;
        }
    // The searcher's carried share counts towards its own side. The floor of 0.01 leaves an enemy
    // base with nothing unprotected a small weight before the reduction below.
    const float own = std::max(0.01f, c + ownRatio);
    const float enemy = std::max(0.01f, GetUnsafeCurrencyStatusRatio(TeamCurrency ? TeamCurrency() : 0, required));
    // A side ahead by 0.4 of the goal or more stops raiding: own 0.7 against enemy 0.2 gives 0.
    if (own - enemy >= 0.4f) return 0.0f;
    const float w = std::max(0.0f, enemy * g.WeightForEnemyBaseWithFullCurrency);
    // The more the searcher carries, the less a raid is worth. For example, enemy 0.5 with weight
    // 10 gives 5; carrying 0.1 of the goal with a reduction of 20 takes off 2, leaving 3.
    return std::max(0.0f, w - c * g.EnemyBaseWeightReductionForPlayerWithFullCurrency.ValueFor(
                                         ArenaHosts::MatchTypeId()));
}

}  // namespace Ruvo::Match
