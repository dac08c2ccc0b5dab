#pragma once
// The component that owns one weapon in a match: its clip and reload timer, its firing
// cooldown and the authority's firing routine that turns one trigger pull into projectiles.
// A client-only process keeps its own clip and cooldown only to predict whether the local
// player may fire and to play sounds.
#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/CallbackList.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace Engine::Net {
class NetEntity;
}

namespace Ruvo::Match {

class WeaponData;
class ProjectileData;
class IDamageReceiver;
class IDamageDealer;
struct AttackEventData;

class WeaponController : public Engine::Component {
public:
    static constexpr float MAX_SERVER_REQUEST_TIME_DIFFERENCE_COMPENSATION = 0.2f;

    struct FireProjectileData {
        glm::vec3 AimPosition{0.0f};
        bool IsSuperShot = false;
        int32_t DamageIncreaseRatio = 100;
        float RequestServerTime = 0.0f;
    };
    struct FireSingleProjectileData {
        int32_t AttackGroupId = 0;
        FireProjectileData FireProjectile;
        const ProjectileData* Projectile = nullptr;
        int32_t Round = 0;
        int32_t RoundCount = 0;
        glm::quat BaseRotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 AimPosition{0.0f};
        glm::vec3 ProjectileBasePosition{0.0f};
        bool InvokeAttackCreated = false;
    };

    // Raised each time one shot is reloaded.
    Engine::CallbackList<> Reloaded;

    virtual void AuthorityAttackPerformed() = 0;
    virtual void ClientAttackPerformed(bool isSuperShot) = 0;
    virtual void AuthoritySetCanFire(bool canFire) = 0;
    virtual bool IsAlive() const = 0;
    virtual Engine::Net::NetEntity* Entity() const = 0;
    virtual void ReloadComplete() = 0;
    virtual int32_t GetDamageIncreaseRatio(bool isSuperShot) const = 0;
    virtual void UpdateExtension() = 0;
    // The dealer on Entity()'s object (the player, or the turret itself).
    virtual IDamageDealer* DamageDealer() const = 0;

    void Initialize(const WeaponData* weaponData, int32_t clipSize, float reloadTime);
    const WeaponData* CurrentWeapon() const { return _weaponData; }
    const WeaponData* GetWeaponData() const { return _weaponData; }
    int32_t ClipSize() const { return _clipSize; }
    int32_t ShotsLeft() const { return _shotsLeft; }
    float TimeLeftToReload() const { return _timeLeftForReload; }
    float ReloadTime() const { return _reloadTime; }
    bool AuthorityAndClientIsFiring() const { return _authorityAndClientIsFiring; }
    bool IsFiringRoutineRunning() const { return _firing.running; }

    // Authority: one trigger pull. `attacker` receives the self-heal.
    void AuthorityAttack(IDamageReceiver* attacker, const glm::vec3& aimPosition, bool isSuperShot,
                         float requestServerTime);
    // The owning client's prediction of a shot it has just requested.
    void ClientSetDataAfterAttacking(bool isSuperShot);
    void AuthorityAndClientFillClipAndResetReloadTime();

    void Update() override;
    void FixedUpdate() override;
    void OnDisable() override;

    // ---- the arithmetic of a pull ----
    // The travel-time credit of a request: its age, never below 0 (a stamp from the future
    // would otherwise stall the reload) and never above 0.2 s.
    static float RequestTimeCredit(double serverTimeNow, float requestServerTime);
    // ceil(value x ratio / 100) in exact integers (a double product gives 111 for 100 at 110).
    static int32_t ScaleByRatio(int32_t value, int32_t ratio);
    // One projectile per pull is announced: the middle one of the first round (1-based).
    static bool ShouldInvokeAttackCreated(int32_t countPerRound, int32_t round, int32_t index);
    // Degrees about the vertical of projectile i of a round: an even fan over the spread.
    static float SpreadAngleOf(float spreadAngle, int32_t countPerRound, int32_t index);
    // +1 (left of the base point) in even rounds, -1 (right) in odd rounds.
    static float DeviationSideOf(int32_t round) { return round % 2 == 0 ? 1.0f : -1.0f; }

protected:
    // The controller's base point toward an aim point: its position plus (0, 1, 0) turned by
    // the yaw that looks at the aim in the horizontal plane.
    glm::vec3 GetProjectileBasePosition(const glm::vec3& aimPosition) const;
    void AuthoritySetCanFireTrueIfPossible();
    void StartFiringCooldown();

private:
    struct FiringRoutine {
        bool running = false;
        FireProjectileData data;
        int32_t group = 0;
        const ProjectileData* projectile = nullptr;
        glm::vec3 origin{0.0f};
        int32_t left = 0;
        int32_t round = 0;
        float cooldown = 0.0f;
        double yieldedAtFixedTime = -1.0;
    };

    Engine::Routine FiringCooldownRoutine();
    void StartFiringRoutine(const FireProjectileData& data);
    // Fires rounds until the routine must wait or ends.
    void RunFiringRoutine();
    void FireRound();
    void CreateProjectile(const FireSingleProjectileData& single);
    void EndFiringRoutine() { _firing.running = false; }

    const WeaponData* _weaponData = nullptr;
    bool _authorityAndClientIsFiring = false;
    int32_t _shotsLeft = 0;
    int32_t _clipSize = 0;
    float _reloadTime = 0.0f;
    float _timeLeftForReload = 0.0f;
    Engine::RoutineHandle _firingCooldownRoutine;
    FiringRoutine _firing;
    float _authorityFiringCooldownTimeCompensation = 0.0f;
};

}  // namespace Ruvo::Match
