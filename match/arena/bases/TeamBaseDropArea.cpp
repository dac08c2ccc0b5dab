#include "match/arena/bases/TeamBaseDropArea.h"

#include <algorithm>
#include <string>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "contracts/bots/BotContracts.h"
#include "contracts/players/IBotPlayer.h"
#include "engine/core/World.h"
#include "match/arena/ArenaHosts.h"
#include "match/arena/TeamBaseRules.h"

namespace Ruvo::Match {

void TeamBaseDropArea::AuthorityInitialize(int hp, std::vector<int> safeLevels) {
    _hp = _hpMax = hp;
    _safeLevels = std::move(safeLevels);
    AuthorityCurrencyChanged(TeamCurrency ? TeamCurrency() : 0);
}

void TeamBaseDropArea::AuthorityCurrencyChanged(int teamCurrency) {
    _safeProtectedCurrency = TeamBaseRules::SafeProtectedCurrency(_safeLevels, teamCurrency);
}

float TeamBaseDropArea::GetUnsafeCurrencyStatusRatio(int teamCurrency, int requiredForVictory) const {
    return TeamBaseRules::UnsafeCurrencyRatio(teamCurrency, _safeProtectedCurrency, requiredForVictory);
}

void TeamBaseDropArea::TakeDamage(const DamageData& damage) {
    if (!damage.DamageDealer || damage.DamageDealer->TeamId() == _teamId) return;
    const int currency = TeamCurrency ? TeamCurrency() : 0;
    if (currency <= _safeProtectedCurrency) return;
    const auto hit = TeamBaseRules::KnockOutCoins(_hp, _hpMax, damage.Damage, currency, _safeProtectedCurrency);
    _hp = hit.hp;
    for (int i = 0; i < hit.coins; ++i)
        if (AuthorityHpDepleted) AuthorityHpDepleted(damage.DamageDealer);
    if (AuthorityDamageTaken) AuthorityDamageTaken();
}

void TeamBaseDropArea::RotateHalfTurn() {
    auto& transform = GetTransform();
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
        if (teamCurrency + total < required)
            return g.WeightForHomeBaseWithFullCurrency * static_cast<float>(carried) / static_cast<float>(required);
        return g.WeightForHomeBaseWithFullCurrency;
    }
    const float c = static_cast<float>(carried) / static_cast<float>(required);
    float ownRatio = 0.0f;
    for (TeamBaseDropArea* area : Engine::World::FindObjectsOfType<TeamBaseDropArea>())
        if (area->_teamId == searcher.TeamId()) {
            ownRatio = area->GetUnsafeCurrencyStatusRatio(area->TeamCurrency ? area->TeamCurrency() : 0, required);
            break;
        }
    const float own = std::max(0.01f, c + ownRatio);
    const float enemy = std::max(0.01f, GetUnsafeCurrencyStatusRatio(TeamCurrency ? TeamCurrency() : 0, required));
    if (own - enemy >= 0.4f) return 0.0f;
    const float w = std::max(0.0f, enemy * g.WeightForEnemyBaseWithFullCurrency);
    return std::max(0.0f, w - c * g.EnemyBaseWeightReductionForPlayerWithFullCurrency.ValueFor(
                                         ArenaHosts::MatchTypeId()));
}

}  // namespace Ruvo::Match
