/*
 * Turns trigger pulls into projectiles and keeps clip, reload and cooldown between them.
 * AuthorityAttack takes the shot from the clip, starts the cooldown and begins a burst, whose
 * first round is fired within that call and whose later rounds come from FixedUpdate. Each
 * projectile leaves as an AttackEventData handed to the attack events manager. Cooldown and burst
 * end independently: one is a hosted coroutine, the other plain state in _firing. Initialize must
 * come first, since without weapon data no attack starts.
 */
#include "match/players/combat/WeaponController.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "match/core/MatchService.h"
#include "match/players/MatchRules.h"
#include "match/players/ProjectileData.h"
#include "match/players/WeaponData.h"
#include "match/players/combat/AttackEventData.h"
#include "match/players/combat/AttackEventsManager.h"
#include "match/players/combat/IDamageDealer.h"
#include "match/players/combat/IDamageReceiver.h"
#include "match/players/combat/NetworkClock.h"

namespace Ruvo::Match {

namespace {
constexpr glm::vec3 BulletLocalSpawnPoint{0.0f, 1.0f, 0.0f};

glm::quat YawTowards(const glm::vec3& from, const glm::vec3& to) {
    glm::vec3 d = to - from;
    d.y = 0.0f;
    // Points directly above each other have no yaw, and normalizing a zero vector would give NaN,
    // so no turn is applied.
    if (glm::length(d) < 1e-6f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    return Engine::Transform::LookRotation(glm::normalize(d), glm::vec3(0.0f, 1.0f, 0.0f));
}
}  // namespace

float WeaponController::RequestTimeCredit(double serverTimeNow, float requestServerTime) {
    const double age = serverTimeNow - static_cast<double>(requestServerTime);
    return static_cast<float>(std::clamp(age, 0.0, static_cast<double>(MAX_SERVER_REQUEST_TIME_DIFFERENCE_COMPENSATION)));
}

int32_t WeaponController::ScaleByRatio(int32_t value, int32_t ratio) {
    // Widened before multiplying, because the product of two 32-bit values can exceed 32 bits.
    const int64_t product = static_cast<int64_t>(value) * ratio;
    // Ceiling division that also holds for negative products.
    int64_t q = product / 100;
    // Integer division drops the fraction toward zero: 15 at 110 is 1650, giving 16 and then 17
    // here. For -1650 the quotient -16 is already the ceiling.
    if (product % 100 != 0 && product > 0) ++q;
    return static_cast<int32_t>(q);
}

// Of 5 projectiles the third is announced, of 4 the second.
bool WeaponController::ShouldInvokeAttackCreated(int32_t countPerRound, int32_t round, int32_t index) {
    if (round > 1) return false;
    if (countPerRound == 1) return index == 1;
    return index == static_cast<int32_t>(std::ceil(static_cast<double>(countPerRound) * 0.5));
}

// The index counts from 0: 30 degrees over 3 projectiles gives -15, 0 and 15. A lone projectile
// flies straight, which also avoids dividing by zero.
float WeaponController::SpreadAngleOf(float spreadAngle, int32_t countPerRound, int32_t index) {
    if (countPerRound < 2) return 0.0f;
    return spreadAngle * (static_cast<float>(index) / static_cast<float>(countPerRound - 1) - 0.5f);
}

void WeaponController::Initialize(const WeaponData* weaponData, int32_t clipSize, float reloadTime) {
    _weaponData = weaponData;
    _shotsLeft = _clipSize = clipSize;
    _reloadTime = _timeLeftForReload = reloadTime;
}

void WeaponController::AuthorityAndClientFillClipAndResetReloadTime() {
    _shotsLeft = _clipSize;
    _timeLeftForReload = _reloadTime;
}

// Shots come back one at a time, and the timer moves only while the clip is not full. The shot is
// added on the update after the timer has dropped below zero.
void WeaponController::Update() {
    if (_shotsLeft < _clipSize) {
        if (_timeLeftForReload >= 0.0f) {
            _timeLeftForReload -= Engine::Time::DeltaTime() * MatchRules::MatchSpeedMultiplier();
        } else {
            ++_shotsLeft;
            // Must follow the increment, since the check reads the new shot count. Listeners of
            // Reloaded then see that count but still the spent timer.
            AuthoritySetCanFireTrueIfPossible();
            Reloaded.InvokeGuarded("WeaponController.Reloaded");
            _timeLeftForReload = _reloadTime;
            ReloadComplete();
        }
    }
    UpdateExtension();
}

// Called both after a reload and at the end of a cooldown, so whichever finishes last enables
// firing.
void WeaponController::AuthoritySetCanFireTrueIfPossible() {
    if (MatchService::EnvironmentIsClientOnly()) return;
    if (_shotsLeft != 0 && !_authorityAndClientIsFiring) AuthoritySetCanFire(true);
}

// Does not test clip, cooldown or CanFire itself, so the caller must have decided that the pull is
// allowed.
void WeaponController::AuthorityAttack(IDamageReceiver* attacker, const glm::vec3& aimPosition, bool isSuperShot,
                                       float requestServerTime) {
    if (MatchService::EnvironmentIsClientOnly()) {
        Engine::Log::Error("AuthorityAttack called by client, but why?");
        return;
    }
    if (!_weaponData) return;
    // Read once and stored with the burst, so all its rounds use the bonus held at the moment of
    // the pull.
    const int32_t ratio = GetDamageIncreaseRatio(isSuperShot);
    if (!isSuperShot) {
        const float credit = RequestTimeCredit(NetworkClock::ServerTime(), requestServerTime);
        _authorityFiringCooldownTimeCompensation = credit;
        // With 1.0 s left and a request 0.15 s old, 0.85 s remain. From a full clip, the reload
        // this shot causes starts that much further along.
        _timeLeftForReload = std::max(0.0f, _timeLeftForReload - credit);
    }
    const ProjectileData& projectile = _weaponData->GetProjectileData(isSuperShot);
    if (projectile.HealSelfOnAttack() != 0 && attacker) {
        DamageData heal;
        // Healing is sent as negative damage.
        heal.Damage = -projectile.HealSelfOnAttack();
        attacker->TakeDamage(heal);
    }
    if (!isSuperShot) _shotsLeft = std::max(0, _shotsLeft - 1);
    AuthorityAttackPerformed();
    // Cuts off a regular burst still in progress, since a running burst would make the check below
    // discard the super shot.
    if (isSuperShot) EndFiringRoutine();
    StartFiringCooldown();

    if (MatchService::EnvironmentIsClientOnly()) {
        Engine::Log::Error("FireProjectiles called by client, nut why?");
        return;
    }
    if (_firing.running) return;  // a regular pull during a burst creates no projectiles
    StartFiringRoutine({aimPosition, isSuperShot, ratio, requestServerTime});
}

void WeaponController::ClientSetDataAfterAttacking(bool isSuperShot) {
    const bool clientOnly = MatchService::EnvironmentIsClientOnly();
    // Where this process is also the authority, AuthorityAttack has already taken the shot and
    // started the cooldown, so doing it here would count twice.
    if (clientOnly && !isSuperShot) _shotsLeft = std::max(0, _shotsLeft - 1);
    ClientAttackPerformed(isSuperShot);
    if (clientOnly) {
        _authorityFiringCooldownTimeCompensation = 0.0f;
        StartFiringCooldown();
    }
}

void WeaponController::StartFiringCooldown() {
    // An older cooldown left running would clear the firing flag before the new one is over.
    if (_firingCooldownRoutine.IsRunning()) StopRoutine(_firingCooldownRoutine);
    _firingCooldownRoutine = StartRoutine(FiringCooldownRoutine());
}

Engine::Routine WeaponController::FiringCooldownRoutine() {
    _authorityAndClientIsFiring = true;
    if (MatchService::EnvironmentHasAuthority()) AuthoritySetCanFire(false);
    const float delay = _weaponData ? _weaponData->GetRegularProjectileData().MinDelayBetweenAttacks : 0.0f;
    float speed = MatchRules::MatchSpeedMultiplier();
    if (speed <= 0.0f) speed = 1.0f;
    // A delay of 0.5 s with 0.15 s credit waits 0.35 s, or 0.175 s at double match speed. The
    // delay is the regular projectile's for super shots too.
    const float wait = std::max(0.01f, delay - _authorityFiringCooldownTimeCompensation) / speed;
    co_await Engine::WaitForSeconds{wait};
    _authorityFiringCooldownTimeCompensation = 0.0f;
    // Cleared before the check below, which enables firing only when this flag is false.
    _authorityAndClientIsFiring = false;
    _firingCooldownRoutine = {};
    AuthoritySetCanFireTrueIfPossible();
}

void WeaponController::OnDisable() {
    // Routines hosted here end with the component; the flags go with them.
    _authorityAndClientIsFiring = false;
    // The burst is stepped by FixedUpdate rather than hosted as a routine, so only this flag keeps
    // it from resuming when the component is enabled again.
    _firing.running = false;
}

glm::vec3 WeaponController::GetProjectileBasePosition(const glm::vec3& aimPosition) const {
    const glm::vec3 position = GetTransform().Position();
    // The local point lies on the yaw axis, so the turn leaves it in place: the base is one unit
    // above the controller.
    return position + YawTowards(position, aimPosition) * BulletLocalSpawnPoint;
}

void WeaponController::StartFiringRoutine(const FireProjectileData& data) {
    _firing = {};
    _firing.running = true;
    _firing.data = data;
    _firing.group = AttackEventsManager::AuthorityAttackGroupStarted();
    _firing.projectile = &_weaponData->GetProjectileData(data.IsSuperShot);
    // Kept so that later rounds can tell how far the shooter has moved since the pull.
    _firing.origin = GetTransform().Position();
    _firing.left = _firing.projectile->Rounds() * _firing.projectile->CountPerRound();
    _firing.round = 0;
    RunFiringRoutine();
}

// Each call fires at most one round, then waits or ends. The shooter's life is checked before
// every round, so death cancels the rest of the burst. After the last round it ends without a
// wait.
void WeaponController::RunFiringRoutine() {
    while (_firing.running) {
        if (_firing.round >= _firing.projectile->Rounds() || !IsAlive()) {
            EndFiringRoutine();
            return;
        }
        FireRound();
        if (!_firing.running) return;
        ++_firing.round;
        if (_firing.left <= 0) {
            EndFiringRoutine();
            return;
        }
        // Wait out the time between rounds in fixed steps (a time of 0 still waits one step).
        _firing.cooldown = _firing.projectile->TimeBetweenRounds() - Engine::Time::FixedDeltaTime();
        _firing.yieldedAtFixedTime = Engine::Time::FixedTime();
        return;
    }
}

void WeaponController::FixedUpdate() {
    // The time stamp keeps a fixed step that has already fired or counted down from doing so
    // again.
    if (!_firing.running || _firing.yieldedAtFixedTime >= Engine::Time::FixedTime()) return;
    if (!MatchService::IsInMatch()) {
        EndFiringRoutine();
        return;
    }
    // With 0.05 s between rounds and steps of 0.02 s, the cooldown starts at 0.03, drops to 0.01
    // and then -0.01, and the third step fires.
    if (_firing.cooldown >= 0.0f) {
        _firing.cooldown -= Engine::Time::FixedDeltaTime();
        _firing.yieldedAtFixedTime = Engine::Time::FixedTime();
        return;
    }
    RunFiringRoutine();
}

void WeaponController::FireRound() {
    const ProjectileData& projectile = *_firing.projectile;
    const glm::vec3 aim = _firing.data.AimPosition;
    const glm::vec3 base = GetProjectileBasePosition(aim);
    // Moves the aim along with the shooter so later rounds fly parallel to the first: aiming at
    // (0, 0, 10) from the origin and stepping to (1, 0, 0) still gives the direction (0, 0, 10).
    // The aim's own height is ignored.
    const glm::vec3 direction = glm::vec3(aim.x, base.y, aim.z) + (GetTransform().Position() - _firing.origin) - base;
    const glm::quat baseRotation = glm::length(direction) > 1e-6f
                                       ? Engine::Transform::LookRotation(glm::normalize(direction))
                                       : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    for (int32_t i = 0; i < projectile.CountPerRound(); ++i) {
        FireSingleProjectileData single;
        single.AttackGroupId = _firing.group;
        single.FireProjectile = _firing.data;
        single.Projectile = &projectile;
        single.Round = _firing.round;
        single.RoundCount = i;
        single.BaseRotation = baseRotation;
        single.AimPosition = aim;
        single.ProjectileBasePosition = base;
        // Round and index count from 0 here but from 1 in the rule, hence the added ones.
        single.InvokeAttackCreated = ShouldInvokeAttackCreated(projectile.CountPerRound(), _firing.round + 1, i + 1);
        CreateProjectile(single);
        --_firing.left;
    }
}

void WeaponController::CreateProjectile(const FireSingleProjectileData& single) {
    const ProjectileData& projectile = *single.Projectile;
    const float spread = SpreadAngleOf(projectile.SpreadAngle(), projectile.CountPerRound(), single.RoundCount);
    const glm::vec3 left = single.BaseRotation * glm::vec3(-1.0f, 0.0f, 0.0f);
    // Shifts the whole round sideways, alternating left and right from round to round, while the
    // spread below only turns the projectile.
    const glm::vec3 deviation = left * (DeviationSideOf(single.Round) * projectile.Deviation());
    const int32_t ratio = single.FireProjectile.DamageIncreaseRatio;

    AttackEventData data;
    data.AttackGroupId = single.AttackGroupId;
    data.InvokeAttackCreated = single.InvokeAttackCreated;
    data.Shooter = Entity();
    data.IsSuperShot = single.FireProjectile.IsSuperShot;
    data.Rotation = single.BaseRotation * glm::angleAxis(glm::radians(spread), glm::vec3(0.0f, 1.0f, 0.0f));
    data.SpawnPosition = single.ProjectileBasePosition + deviation;
    data.DeviationFromMuzzle = deviation;
    data.AimPosition = single.AimPosition;
    auto* dealer = DamageDealer();
    data.AttackTeamId = dealer ? dealer->TeamId() : -1;
    data.MaxDistance = projectile.Distance();
    data.Speed = projectile.SpeedWithMatchMultiplier();
    data.IsArtillery = projectile.IsArtillery();
    data.PassThroughObstacles = projectile.CanPassThroughDestructibleObstacles();
    data.Volume = projectile.Volume();
    data.Damage = ScaleByRatio(projectile.Damage(), ratio);
    data.AOEDamage = projectile.AOEDamage() != 0 ? ScaleByRatio(projectile.AOEDamage(), ratio) : 0;
    data.DOTDamage = projectile.DOTDamage() != 0 ? ScaleByRatio(projectile.DOTDamage(), ratio) : 0;
    // Without a current manager no projectile appears, yet it still counts as fired in the burst.
    if (auto* events = AttackEventsManager::Current()) events->AuthorityAttackCreated(data);
}

}  // namespace Ruvo::Match
