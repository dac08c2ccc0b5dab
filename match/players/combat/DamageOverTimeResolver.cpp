/*
 * Splits a damage record into ticks held in a list sorted by due time. Activate has to run first,
 * as it supplies the owner; TakeDOTDamage then queues ticks, and each fixed step pays the due
 * ones. If the owner is a Player, its damage-over-time state is switched on when ticks are queued
 * and off when paying empties the list.
 */
#include "match/players/combat/DamageOverTimeResolver.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "match/players/Player.h"
#include "match/players/combat/IDamageReceiver.h"
#include "match/core/MatchClock.h"

namespace Ruvo::Match {

void DamageOverTimeResolver::Activate(IDamageReceiver& owner) {
    _owner = &owner;
    _player = dynamic_cast<Player*>(&owner);
    _activated = true;
    _lastHp = owner.HP();
}

void DamageOverTimeResolver::TakeDOTDamage(const DamageData& data) {
    if (!_activated) {
        Engine::Log::Error("Must activate first");
        return;
    }
    if (data.Duration < 1) return;
    const int32_t share = static_cast<int32_t>(std::floor(static_cast<float>(data.Damage) / static_cast<float>(data.Duration)));
    const double now = MatchClock::Now();
    for (int32_t i = 1; i <= data.Duration; ++i) {
        DamageData tick = data;
        // A duration of 0 marks the tick as immediate damage, so it is not spread over time again.
        tick.Duration = 0;
        tick.LifeStealPct = 0;
        tick.IgnoreInvincibility = false;
        // The last tick absorbs the rounding: 10 over 3 gives 3, 3, 4, and a heal of -10 gives -4,
        // -4, -2.
        tick.Damage = i < data.Duration ? share : data.Damage - share * (data.Duration - 1);
        _authorityDOTData.push_back(DOTData{now + i, tick});
    }
    // Merges the new ticks with those of earlier records. Tick stops at the first entry not yet
    // due, so it relies on this order.
    std::stable_sort(_authorityDOTData.begin(), _authorityDOTData.end(),
                     [](const DOTData& a, const DOTData& b) { return a.Time < b.Time; });
    if (_player) _player->AuthoritySetDamageOverTime(true);
}

void DamageOverTimeResolver::FixedUpdate() {
    if (_activated) Tick(MatchClock::Now());
}

void DamageOverTimeResolver::Tick(double now) {
    if (!_owner) return;
    if (!_authorityDOTData.empty()) {
        size_t due = 0;
        while (due < _authorityDOTData.size() && _authorityDOTData[due].Time <= now) ++due;
        if (due > 0) {
            // Due ticks leave the list before they are paid, so a TakeDamage that queues new ticks
            // cannot disturb this loop.
            std::vector<DOTData> paying(_authorityDOTData.begin(), _authorityDOTData.begin() + static_cast<std::ptrdiff_t>(due));
            _authorityDOTData.erase(_authorityDOTData.begin(), _authorityDOTData.begin() + static_cast<std::ptrdiff_t>(due));
            for (const DOTData& tick : paying) _owner->TakeDamage(tick.Data);
            if (_authorityDOTData.empty() && _player) _player->AuthoritySetDamageOverTime(false);
        }
    }
    const int32_t hp = _owner->HP();
    if (hp <= 0 && _lastHp > 0) _authorityDOTData.clear();
    _lastHp = hp;
}

}  // namespace Ruvo::Match
