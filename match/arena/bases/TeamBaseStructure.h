#pragma once
// A team's base structure in base busters: the fields an arena layout sets. Its behaviour (hit
// points, currency spill, status events) is added next to these fields.
#include <glm/vec3.hpp>

#include <functional>

#include "engine/core/Object.h"
#include "match/arena/TeamBaseRules.h"
#include "contracts/arena/ArenaForBots.h"
#include "contracts/arena/ITeamBaseViews.h"
#include "match/players/combat/IDamageReceiver.h"
#include "match/players/combat/ReceiverKinds.h"

namespace Engine::Net {
class Connection;
}

namespace Ruvo::Match {

// A structure the hit rules tell apart (ITeamBaseStructureReceiver): its own team's shots miss it.
class TeamBaseStructure : public Engine::Component,
                          public IDamageReceiver,
                          public ITeamBaseStructureReceiver,
                          public ITeamBaseStructure,
                          public ITeamBaseStructureView {
public:
    int _teamId = 0;
    // Index within the team, 0..n-1 without gaps.
    int _teamStructureId = 0;
    // Half the x size of the structure's box collider.
    float _hitRadius = 1.0f;

    int TeamId() const override { return _teamId; }
    int TeamStructureId() const { return _teamStructureId; }
    float HitRadius() const override { return _hitRadius; }
    int Hp() const override { return _hp; }
    // ---- bots: 0 for its own team; else the genome's base weight, lower when nearer.
    float GetAIWeight(IBotPlayer& searcher, bool isFriendly, bool forceSameSurfaceLayer) override;
    Engine::Component& WeightComponent() override { return *this; }
    glm::vec3 WeightPosition() const override { return Position(); }
    glm::vec3 Position() const override { return GetTransform().Position(); }

    // ---- authority: hit points and the currency it holds
    void InitAuthority(int hp, int initialCurrency, float currencyRatioToDropFromTakingDamage);
    bool IsAlive() const override { return _hp > 0; }
    bool IsProjectileObstacle() const override { return true; }
    // A hit with a duration goes to DOT (which calls back with its ticks); otherwise coins drop
    // by damage, or all that is left on the destroying hit; then the status goes to every client.
    void TakeDamage(const DamageData& damage) override;
    bool CanLifeBeStolen() const override { return false; }
    int32_t HP() const override { return _hp; }
    int32_t HPMax() const override { return _hpMax; }
    HpChangedEvent& OnDamageReceiverHpChanged() override { return _hpChanged; }
    int AuthorityCurrency() const { return _currency.Currency(); }

    // ---- the teams' view
    int CurrentHp() const override { return _hp; }
    float PositionX() const override { return Position().x; }
    // The teams start the pool with the structure settings' hp. With the match's team-bases
    // host installed the structure takes its currency from the host's settings and its drops,
    // bookkeeping, damage over time and status go through the host (hooks set beforehand are
    // kept); without one the currency keeps what InitAuthority was given. An earlier
    // InitAuthority with the same hp is kept as it is, so the pool is never set up twice.
    void AuthorityInitialize(int hp) override;
    // The status to a connection, or to every client when none.
    void AuthoritySendStatusEvent(const Engine::Net::Connection* connection);
    // The client has no hp max of its own: the statuses bring the hp.
    void ClientInitialize() override { ClientReady(_hpMax); }
    void ClientApplyHp(int hp) override { ClientUpdateStatus(hp); }
    uint64_t AddClientHpChangedListener(std::function<void()> listener) override;
    void RemoveClientHpChangedListener(uint64_t id) override { _hpChanged.Remove(id); }

    // Drops (coins: default currency by damage, or the whole split on destruction, source Base,
    // the dealer collecting when it is a player), the bookkeeping, DOT and the status.
    std::function<void(int coins, bool destroyed, IDamageDealer* dealer)> DropCurrency;
    std::function<void(const DamageData&)> DamageDealtToTarget;
    std::function<void(const DamageData&)> TakeDOTDamage;
    std::function<void(const Engine::Net::Connection* connection)> SendStatus;
    std::function<void(int teamId)> BaseDestroyed;

    // ---- client
    // Before the client is ready a status is kept (the latest wins) and applied without a shake.
    void ClientReady(int hpMax);
    // Returns whether this status shakes (every applied status after the first).
    bool ClientUpdateStatus(int hp);

private:
    void AuthorityBindHost();

    HpChangedEvent _hpChanged;
    int _hp = 0;
    int _hpMax = 0;
    StructureCurrency _currency;
    bool _authorityInitialized = false;
    int _initialCurrency = 0;
    float _currencyRatioToDrop = 0.0f;
    bool _clientReady = false;
    bool _clientHpSet = false;
    int _clientPendingHp = -1;
};

}  // namespace Ruvo::Match
