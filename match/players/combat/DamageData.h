#pragma once
// One application of damage or healing to one receiver. Decided on the authority only.
#include <cstdint>

namespace Ruvo::Match {

class IDamageDealer;

struct DamageData {
    // The attack group of the trigger pull that caused it; 0 when no attack did.
    int32_t AttackGroupId = 0;
    // Hit points to remove; a negative value heals by its magnitude.
    int32_t Damage = 0;
    // 0: at once; more: damage over time, paid in this many one-second ticks.
    int32_t Duration = 0;
    // Who dealt it; null for the storm, heals and forced kills.
    IDamageDealer* DamageDealer = nullptr;
    bool IsSuperShot = false;
    // Percent of the damage actually taken that heals the dealer.
    uint8_t LifeStealPct = 0;
    // Only the forced kill sets it: applies even to an invincible player.
    bool IgnoreInvincibility = false;
};

}  // namespace Ruvo::Match
