#pragma once
// The fire half of a player's controller. The owning client turns the release of an attack
// joystick into a fire request (a tap asks the authority to auto-aim, a longer pull aims in
// the pulled direction or, for artillery, at the point the pull marks), plays its own firing
// feedback at once and shows the targeters while aiming. The authority checks that the weapon
// can fire, limits the aim to the attack's range and fires. Bots call the authority step
// directly.
#include <glm/vec3.hpp>

#include "engine/core/Object.h"

namespace Ruvo::Match {

class Player;
class PlayerWeaponController;
class ProjectileData;
class IRuvoJoystick;
class IJoystickAimingHelper;
class TargeterModel;
class ICharacterModel;

// How a bot misses on purpose (aiming/AimingPredictionUtils.h).
enum class MissAimDeviationType;

class PlayerFireController : public Engine::Component {
public:
    static constexpr float REGULAR_ATTACK_MIN_PULL_MAGNITUDE = 0.5f;
    static constexpr float ARTILLERY_REGULAR_ATTACK_MIN_PULL_MAGNITUDE = 0.25f;
    static constexpr float SUPER_SHOT_MIN_PULL_MAGNITUDE = 0.5f;
    static constexpr float ARTILLERY_SUPER_SHOT_MIN_PULL_MAGNITUDE = 0.25f;
    static constexpr float ARTILLERY_INTERACTION_ADDON_RATIO = 0.5f;
    static constexpr float SHOOTING_DIRECTION_TO_AIM_POSITION_MULTIPLIER = 10.0f;
    static constexpr float SUPERSHOT_JOYSTICK_LOCK_AFTER_USE_DURATION = 0.1f;
    // The forward offset of the bullet spawn point (0, 1, 0) in the player's frame.
    static constexpr float BULLET_SPAWN_FORWARD_OFFSET = 0.0f;

    void Bind(Player& player, PlayerWeaponController& weapon);
    // The owning client's joysticks and their aiming helpers (regular first).
    void BindJoysticks(IRuvoJoystick* regular, IJoystickAimingHelper* regularAiming, IRuvoJoystick* super,
                       IJoystickAimingHelper* superAiming);
    // The match overlay's two attack sticks, each with an aiming helper added to it (the owning
    // client, when it gains control of its entity; nothing without an overlay).
    void BindUserJoysticks();
    // The owning client's super stick each late update: enabled, and fully opaque, only while
    // the super bar is full; its gauge shows the bar.
    void UpdateSuperShotJoystick();
    void SetTargeterModel(TargeterModel* model) { _targeterModel = model; }
    void SetCharacterModel(ICharacterModel* model) { _characterModel = model; }

    float GetJoystickMinPullMagnitude(bool isSuperShot) const;
    void ClientRequestFireRegularShot() { ClientRequestFireSub(false); }
    void ClientRequestFireSuperShot() { ClientRequestFireSub(true); }
    void ClientRequestFireSub(bool isSuperShot);
    bool IsClientRequestFireBlocked(bool isSuperShot);

    void AuthorityTryToAttackAndNotify(const glm::vec3& aimPosition, bool isSuperShot, float requestServerTime);
    glm::vec3 ApplyMaxDistanceToAimPosition(const glm::vec3& aimPosition, bool isSuperShot) const;
    glm::vec3 GetShootingAimPosition(const glm::vec3& targetPosition, const glm::vec3& targetVelocity, bool isSuperShot,
                                     MissAimDeviationType missDeviationType, float missDeviationValue) const;
    void ClientAdjustFiringAnimationIfNeeded(bool isSuperShot, const glm::vec3& aimPosition);

    // The owning client's aiming display, each late update.
    void UpdateAimingDisplay();
    void LateUpdate() override;

    bool FiringAnimationAdjustmentPending() const { return _firingAnimationAdjustmentPending; }
    double SuperShotLockEnd() const { return _superShotLockEnd; }

private:
    const ProjectileData& Data(bool isSuperShot) const;
    void ClientApprovedLocalPlayerFireRequest(bool tap, bool isSuperShot, const glm::vec3& aimPosition);
    void ActivateLocalPlayerShootingAnimationSub(bool isSuperShot, const glm::vec3& aimPosition, bool showMuzzleFlash);

    Player* _player = nullptr;
    PlayerWeaponController* _weapon = nullptr;
    IRuvoJoystick* _regularJoystick = nullptr;
    IRuvoJoystick* _superJoystick = nullptr;
    IJoystickAimingHelper* _regularAiming = nullptr;
    IJoystickAimingHelper* _superAiming = nullptr;
    TargeterModel* _targeterModel = nullptr;
    ICharacterModel* _characterModel = nullptr;
    double _superShotLockEnd = -1.0;
    bool _firingAnimationAdjustmentPending = false;
    bool _targeterWasVisible = false;
    int32_t _lastSuperShotChargeBar = 0;  // the bar at the last late update, for the charging cues
};

}  // namespace Ruvo::Match
