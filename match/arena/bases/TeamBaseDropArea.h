#pragma once
// A team's currency drop area in coin capture: the fields an arena layout sets. Its behaviour
// (damage, safe levels, team currency) is added next to these fields.
#include <glm/vec3.hpp>

#include <functional>
#include <vector>

#include "engine/core/Object.h"
#include "contracts/arena/ArenaForBots.h"
#include "match/players/combat/IDamageReceiver.h"
#include "match/players/combat/IDamageDealer.h"

namespace Ruvo::Match {

class TeamBaseDropArea : public Engine::Component, public IDamageReceiver, public ITeamBaseDropArea {
public:
    int _teamId = 0;
    // Radius of the collider projectiles hit.
    float _hitRadius = 1.0f;

    int TeamId() const override { return _teamId; }
    float HitRadius() const override { return _hitRadius; }
    // ---- bots: friendly searchers weigh bringing their currency home, enemies the share of
    // this base's currency that is not protected (genome Capture values).
    float GetAIWeight(IBotPlayer& searcher, bool isFriendly, bool forceSameSurfaceLayer) override;
    Engine::Component& WeightComponent() override { return *this; }
    glm::vec3 WeightPosition() const override { return Position(); }
    // The currency carried by the alive players of the team other than `except`.
    int GetTotalCurrencyInTeamPlayers(const IBotPlayer& except) const;
    glm::vec3 Position() const override { return GetTransform().Position(); }

    // ---- authority: the hit-point pool and the safe levels of the team's currency
    void AuthorityInitialize(int hp, std::vector<int> safeLevels);
    // Every change of the team's currency.
    void AuthorityCurrencyChanged(int teamCurrency);
    int SafeProtectedCurrency() const { return _safeProtectedCurrency; }
    float GetUnsafeCurrencyStatusRatio(int teamCurrency, int requiredForVictory) const;

    bool IsAlive() const override { return true; }
    bool IsProjectileObstacle() const override { return true; }
    // No hit from the own team or without a dealer, nor while all currency is protected;
    // otherwise every time the pool runs out one coin is knocked out (AuthorityHpDepleted),
    // never more than the unprotected currency; then AuthorityDamageTaken.
    void TakeDamage(const DamageData& damage) override;
    bool CanLifeBeStolen() const override { return false; }
    int32_t HP() const override { return _hp; }
    int32_t HPMax() const override { return _hpMax; }
    HpChangedEvent& OnDamageReceiverHpChanged() override { return _hpChanged; }

    std::function<int()> TeamCurrency;
    // The match's currency to win and the team's players (installed with the base; none: the
    // bots' weight is 0).
    std::function<int()> RequiredForVictory;
    std::function<std::vector<IBotPlayer*>()> TeamPlayers;
    std::function<void()> AuthorityDamageTaken;
    std::function<void(IDamageDealer*)> AuthorityHpDepleted;

private:
    HpChangedEvent _hpChanged;
    int _hp = 0;
    int _hpMax = 0;
    std::vector<int> _safeLevels;
    int _safeProtectedCurrency = 0;
};

}  // namespace Ruvo::Match
