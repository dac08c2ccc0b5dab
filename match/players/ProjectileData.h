#pragma once
// The parameters of one attack (a regular shot or a super shot), copied from one row of the
// backend's attacks table, with the client assets of its visuals.
#include <cstdint>
#include <string>

#include "contracts/players/IWeaponData.h"
#include "match/core/data/BackendAttacksData.h"

namespace Ruvo::Match {

enum class CameraShakeType { None = 0, Default = 1, Hard = 2, Medium = 3, Soft = 4, Burst = 5, StrongBurst = 6, LongBurst = 7 };

#define RUVO_PROJECTILE_FIELD(Type, Name)              \
public:                                                \
    Type Name() const { return _##Name; }              \
    void Set##Name(Type value) { _##Name = value; }    \
                                                       \
private:                                               \
    Type _##Name{};

class ProjectileData {
    RUVO_PROJECTILE_FIELD(int, Rounds)
    RUVO_PROJECTILE_FIELD(int, CountPerRound)
    RUVO_PROJECTILE_FIELD(float, SpreadAngle)
    RUVO_PROJECTILE_FIELD(float, Deviation)
    RUVO_PROJECTILE_FIELD(float, Speed)
    RUVO_PROJECTILE_FIELD(float, Distance)
    RUVO_PROJECTILE_FIELD(float, TimeBetweenRounds)
    RUVO_PROJECTILE_FIELD(int, Damage)
    RUVO_PROJECTILE_FIELD(int, AOEDamage)
    RUVO_PROJECTILE_FIELD(float, AOERadius)
    RUVO_PROJECTILE_FIELD(float, AOEDuration)
    RUVO_PROJECTILE_FIELD(bool, IsAOEOverArea)
    RUVO_PROJECTILE_FIELD(int, DOTDamage)
    RUVO_PROJECTILE_FIELD(int, DOTDuration)
    RUVO_PROJECTILE_FIELD(bool, IsLinearDamageByDistance)
    RUVO_PROJECTILE_FIELD(float, LinearDamageRatioOnZeroDistance)
    RUVO_PROJECTILE_FIELD(float, Volume)
    RUVO_PROJECTILE_FIELD(int, LifeStealPercent)
    RUVO_PROJECTILE_FIELD(int, HealSelfOnAttack)
    RUVO_PROJECTILE_FIELD(int, HealFriendliesOnHit)
    RUVO_PROJECTILE_FIELD(bool, CanPassThroughTargets)
    RUVO_PROJECTILE_FIELD(bool, CanPassThroughDestructibleObstacles)
    RUVO_PROJECTILE_FIELD(bool, DealsDamageToDestructibleObstacles)
    RUVO_PROJECTILE_FIELD(bool, DealsDamageToDestructibleNoneObstacles)
    RUVO_PROJECTILE_FIELD(bool, CanBounce)
    RUVO_PROJECTILE_FIELD(int, MaxBounces)
    RUVO_PROJECTILE_FIELD(float, BounceDistanceAddon)
    RUVO_PROJECTILE_FIELD(bool, IsArtillery)
    RUVO_PROJECTILE_FIELD(float, ArtilleryAttackMinimalTime)
    RUVO_PROJECTILE_FIELD(float, SuperChargeRate)
    RUVO_PROJECTILE_FIELD(CameraShakeType, AttackCameraShakeType)
    RUVO_PROJECTILE_FIELD(bool, DetachEffectFromLogic)

public:
    // Client assets: content names of the projectile and bounce visuals per alignment.
    const std::string& FriendlyTemplate() const { return _friendlyTemplate; }
    const std::string& HostileTemplate() const { return _hostileTemplate; }
    const std::string& FriendlyBounceEffect() const { return _friendlyBounceEffect; }
    const std::string& HostileBounceEffect() const { return _hostileBounceEffect; }

    // Firing cooldown in seconds.
    float MinDelayBetweenAttacks = 0.0f;

    // Copies every backend field; the client assets stay as they are.
    void SetBackendData(const Data::BackendAttacksData& record);
    void SetClientAssets(const AttackClientAssets& assets);

    // Speed times the match speed multiplier (1 on a process without an authority).
    float SpeedWithMatchMultiplier() const;
    // Seconds the firing animation lasts: 0 below two rounds.
    float ShootingDuration() const { return Rounds() < 2 ? 0.0f : TimeBetweenRounds() * static_cast<float>(Rounds()); }
    int DamagePerShot() const { return Damage() * Rounds() * CountPerRound(); }
    // Auto-aim and bots need a free line of sight.
    bool RequiresLOS() const { return !IsArtillery() && !CanPassThroughDestructibleObstacles(); }
    bool IsGroundArrack() const { return !IsArtillery(); }

private:
    std::string _friendlyTemplate, _hostileTemplate, _friendlyBounceEffect, _hostileBounceEffect;
};

#undef RUVO_PROJECTILE_FIELD

}  // namespace Ruvo::Match
