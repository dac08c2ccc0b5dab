/*
 * Tracks a base structure's hit points on both sides and the currency it spills on the authority.
 * There, initialization fills the pool and binds unset hooks to the host; TakeDamage then takes a
 * direct hit through the pool, the coin drop, the bookkeeping and the status, and reports
 * destruction last. On a client, ClientUpdateStatus applies the received hit points, but only once
 * ClientReady has run. Both sides use the same _hp and _hpMax.
 */
#include "match/arena/bases/TeamBaseStructure.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "contracts/bots/BotContracts.h"
#include "contracts/players/IBotPlayer.h"
#include "match/arena/bases/TeamBasesHost.h"

namespace Ruvo::Match {

void TeamBaseStructure::InitAuthority(int hp, int initialCurrency, float currencyRatioToDropFromTakingDamage) {
    _hp = _hpMax = hp;
    // Kept so that AuthorityInitialize can set the structure up again with the same values when
    // there is no host.
    _initialCurrency = initialCurrency;
    _currencyRatioToDrop = currencyRatioToDropFromTakingDamage;
    _currency.Init(initialCurrency, _hpMax, currencyRatioToDropFromTakingDamage);
    _authorityInitialized = true;
}

void TeamBaseStructure::AuthorityInitialize(int hp) {
    // Returning here also skips AuthorityBindHost, so the hooks stay as they were set beforehand.
    if (_authorityInitialized && hp == _hpMax) return;
    ITeamBasesHost* host = ITeamBasesHost::Instance();
    if (!host) {
        InitAuthority(hp, _initialCurrency, _currencyRatioToDrop);
        return;
    }
    AuthorityBindHost();
    InitAuthority(hp, host->StructureInitialCurrency(), host->CurrencyInStructureRatioToDropFromTakingDamage());
}

// The hooks look the host up at each call, so a host installed again later is the one used.
void TeamBaseStructure::AuthorityBindHost() {
    ITeamBasesHost* host = ITeamBasesHost::Instance();
    if (!DropCurrency)
        DropCurrency = [this](int coins, bool destroyed, IDamageDealer* dealer) {
            if (ITeamBasesHost* h = ITeamBasesHost::Instance()) h->DropBaseCurrency(coins, destroyed, Position(), dealer);
        };
    if (!DamageDealtToTarget)
        DamageDealtToTarget = [this](const DamageData& damage) {
            if (ITeamBasesHost* h = ITeamBasesHost::Instance()) h->DamageDealtToTarget(*this, damage);
        };
    // Unlike the other hooks, this one is obtained from the host once and kept, so a host
    // installed later does not replace it.
    if (!TakeDOTDamage && host) TakeDOTDamage = host->StartDamageOverTime(*this);
    if (!SendStatus) SendStatus = [this](const Engine::Net::Connection* connection) { AuthoritySendStatusEvent(connection); };
}

void TeamBaseStructure::AuthoritySendStatusEvent(const Engine::Net::Connection* connection) {
    if (ITeamBasesHost* host = ITeamBasesHost::Instance())
        host->SendStructureStatus(connection, _teamId, _teamStructureId, _hp);
}

uint64_t TeamBaseStructure::AddClientHpChangedListener(std::function<void()> listener) {
    // Drops the hp argument; the listener can read CurrentHp(), which is updated before the event
    // is raised. The returned id is what RemoveClientHpChangedListener takes.
    return _hpChanged.Add([listener = std::move(listener)](int32_t) { listener(); });
}

void TeamBaseStructure::TakeDamage(const DamageData& damage) {
    // A destroyed structure ignores further hits, so coins and BaseDestroyed are not triggered
    // twice for one pool.
    if (_hp <= 0) return;
    // Ticks have to come back without a duration, or they would be handed over again instead of
    // reaching the pool. Without the hook the hit is applied at once as a direct one.
    if (damage.Duration > 0 && TakeDOTDamage) {
        TakeDOTDamage(damage);
        return;
    }
    // Limits the hit to what is left and keeps negative damage from healing: 50 damage on 30 hp
    // deals 30.
    const int dealt = std::min(_hp, std::max(0, damage.Damage));
    _hp -= dealt;
    if (_hp <= 0) {
        const int coins = _currency.DropAll();
        if (coins > 0 && DropCurrency) DropCurrency(coins, true, damage.DamageDealer);
    } else {
        const int coins = _currency.DropByDamage(dealt);
        if (coins > 0 && DropCurrency) DropCurrency(coins, false, damage.DamageDealer);
    }
    // Passes on the hit as received, not the limited amount in dealt.
    if (DamageDealtToTarget) DamageDealtToTarget(damage);
    if (SendStatus) SendStatus(nullptr);
    // Comes last, so the coins are dropped and the final status is sent before the listener reacts
    // to the destruction.
    if (_hp <= 0 && BaseDestroyed) BaseDestroyed(_teamId);
}

void TeamBaseStructure::ClientReady(int hpMax) {
    _clientReady = true;
    _hp = _hpMax = hpMax;
    // Starts from a full pool, then lets the kept status override it. The test is >= 0 because a
    // kept 0 is a real status, a destroyed structure, while -1 means none.
    if (_clientPendingHp >= 0) ClientUpdateStatus(_clientPendingHp);
}

bool TeamBaseStructure::ClientUpdateStatus(int hp) {
    if (!_clientReady) {
        _clientPendingHp = hp;
        return false;
    }
    _hp = hp;
    _hpChanged.Invoke(hp);
    // Read before the flag is set: the first applied status only brings the client up to date and
    // is not a fresh hit.
    const bool shake = _clientHpSet;
    _clientHpSet = true;
    return shake;
}

float TeamBaseStructure::GetAIWeight(IBotPlayer& searcher, bool /*isFriendly*/, bool /*forceSameSurfaceLayer*/) {
    if (searcher.TeamId() == _teamId) return 0.0f;
    const IBotBrain* brain = searcher.BotBrainActivator() ? searcher.BotBrainActivator()->BotBrain() : nullptr;
    if (!brain) return 0.0f;
    const auto& g = brain->Genom().BaseBusters;
    const float w = g.StructureBaseWeight, D = g.StructureLowestWeightDistance, k = g.StructureDistanceImpactRatio;
    if (D <= 0.0f) return w;  // no distance band: the full weight
    const float d = glm::distance(searcher.Position(), Position());
    // Grows linearly from w * (1 - k) at the structure to w at distance D and beyond. With w 10, k
    // 0.5 and D 20, the weight is 5 at distance 0, 7.5 at 10 and 10 from 20 on.
    return w * (1.0f - k + k * std::min(D, d) / D);
}

}  // namespace Ruvo::Match
