#include "match/arena/bases/TeamBaseDropArea.h"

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

}  // namespace Ruvo::Match
