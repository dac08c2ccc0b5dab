#pragma once
// A team's currency drop area in coin capture: the fields an arena layout sets. Its behaviour
// (damage, safe levels, team currency) is added next to these fields.
#include <glm/vec3.hpp>

#include <functional>
#include <vector>

#include "engine/core/Object.h"
#include "contracts/arena/ArenaForBots.h"
#include "contracts/arena/ITeamBaseViews.h"
#include "match/players/combat/IDamageReceiver.h"
#include "match/players/combat/IDamageDealer.h"

namespace Ruvo::Match {

class TeamBaseDropArea : public Engine::Component, public IDamageReceiver, public ITeamBaseDropArea, public ITeamBaseDropAreaView {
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

    // ---- authority: the hit-point pool and the safe levels of the team's currency. The
    // team's currency, goal and players come from the match's team-bases host when one is
    // installed (hooks set beforehand are kept).
    void AuthorityInitialize(int hp, const std::vector<int>& safeLevels) override;
    glm::vec3 AreaPosition() const override { return Position(); }
    // The pool's events as the team hears them (the dealer as a player, or null).
    void SetAuthorityHitListeners(std::function<void(IPlayer* dealer)> hpDepleted,
                                  std::function<void()> damageTaken) override;
    // Every change of the team's currency.
    void AuthorityCurrencyChanged(int teamCurrency);
    int SafeProtectedCurrency() const { return _safeProtectedCurrency; }
    float GetUnsafeCurrencyStatusRatio(int teamCurrency, int requiredForVictory) const;

    // Every physics step on the authority: the team's living players within the area's radius
    // (on the XZ plane) stand on it and deposit what they carry.
    void FixedUpdate() override;

    bool IsAlive() const override { return true; }
    bool IsProjectileObstacle() const override { return true; }
    // No hit from the own team or without a dealer, nor while all currency is protected;
    // otherwise every time the pool runs out one coin is knocked out (AuthorityHpDepleted),
    // never more than the unprotected currency; then AuthorityDamageTaken. The protected
    // amount is taken from the team currency of the moment.
    void TakeDamage(const DamageData& damage) override;
    bool CanLifeBeStolen() const override { return false; }
    int32_t HP() const override { return _hp; }
    int32_t HPMax() const override { return _hpMax; }
    HpChangedEvent& OnDamageReceiverHpChanged() override { return _hpChanged; }

    // ---- client view
    // The hit shake is drawn by the presentation; a headless client has nothing to move.
    void Shake() override {}
    void RotateHalfTurn() override;
    void SetColoredAsLocalBase(bool isLocalBase) override { _coloredAsLocalBase = isLocalBase; }
    bool IsColoredAsLocalBase() const { return _coloredAsLocalBase; }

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
    bool _coloredAsLocalBase = false;
    bool _authorityInitialized = false;
};

}  // namespace Ruvo::Match
