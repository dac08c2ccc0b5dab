/*
 * Turns joystick input into fire requests, carries out the attack on the authority and draws the
 * aiming display. On the client a stick release runs through ClientRequestFireSub, which tells a
 * tap from an aimed shot, to ClientApprovedLocalPlayerFireRequest, which sends the request and
 * presents the shot without waiting for an answer. The request comes back in on the authority side
 * at AuthorityTryToAttackAndNotify, which checks, limits and makes the shot. Bind must come before
 * the joysticks are bound, because their set-up depends on the player's weapon. LateUpdate
 * refreshes the super shot stick and the targeter each frame for the controlling player.
 */
#include "match/players/PlayerFireController.h"

#include "match/players/PlayerSounds.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "contracts/account/ICharacterModel.h"
#include "contracts/matchclient/IJoystickAimingHelper.h"
#include "contracts/matchclient/IMatchCameraManager.h"
#include "contracts/matchclient/IMatchUI.h"
#include "contracts/matchclient/IRuvoJoystick.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "match/core/MatchService.h"
#include "match/core/data/RuvanData.h"
#include "match/players/Player.h"
#include "match/players/PlayerController.h"
#include "match/players/PlayerEventsManager.h"
#include "match/players/PlayerSuperShotChargeManager.h"
#include "match/players/PlayerVisibilityManager.h"
#include "match/players/ProjectileData.h"
#include "match/players/WeaponData.h"
#include "match/players/aiming/AimingPredictionUtils.h"
#include "match/players/aiming/PlayerAutoAimResolver.h"
#include "match/players/aiming/TargeterModel.h"
#include "match/players/aiming/TargeterParams.h"
#include "match/players/combat/NetworkClock.h"
#include "match/players/combat/PlayerWeaponController.h"

namespace Ruvo::Match {

namespace {
// The turn in degrees about the vertical axis from one direction to the other, ignoring height;
// from +Z to +X is 90. The difference is wrapped to the short way round: from yaw 170 to yaw -170
// the raw value is -340, which becomes 20.
float SignedYawBetween(const glm::vec3& from, const glm::vec3& to) {
    float d = glm::degrees(std::atan2(to.x, to.z) - std::atan2(from.x, from.z));
    while (d > 180.0f) d -= 360.0f;
    while (d < -180.0f) d += 360.0f;
    return d;
}
}  // namespace

void PlayerFireController::Bind(Player& player, PlayerWeaponController& weapon) {
    _player = &player;
    _weapon = &weapon;
}

// Each argument may be null. The pointers are stored in any case, but a stick is only activated
// and given its release callback when the player and the weapon are already there.
void PlayerFireController::BindJoysticks(IRuvoJoystick* regular, IJoystickAimingHelper* regularAiming,
                                         IRuvoJoystick* super, IJoystickAimingHelper* superAiming) {
    _regularJoystick = regular;
    _regularAiming = regularAiming;
    _superJoystick = super;
    _superAiming = superAiming;
    for (const bool isSuper : {false, true}) {
        IRuvoJoystick* joystick = isSuper ? super : regular;
        IJoystickAimingHelper* aiming = isSuper ? superAiming : regularAiming;
        if (!joystick || !_player || !_player->Weapon()) continue;
        const ProjectileData& data = Data(isSuper);
        joystick->Activate(data.IsArtillery(), data.IsArtillery() ? ARTILLERY_INTERACTION_ADDON_RATIO : 0.0f);
        // The sticks belong to the match UI and outlive the player: a release after the player
        // is gone (the match left over a lost server) fires nothing.
        const Engine::Handle<PlayerFireController> self(this);
        if (aiming)
            aiming->Initialize(GetJoystickMinPullMagnitude(isSuper),
                               [self, isSuper] {
                                   if (PlayerFireController* c = self.Get()) c->ClientRequestFireSub(isSuper);
                               },
                               data.IsArtillery(), data.IsArtillery() ? data.Distance() : 0.0f);
    }
}

// Takes the sticks from the match UI and does nothing when there is no UI. The super gauge may
// flash only for a character with no charge over time.
void PlayerFireController::BindUserJoysticks() {
    IMatchUI* ui = IMatchUI::Instance();
    if (!ui) return;
    IRuvoJoystick* regular = ui->RegularAttackJoystick();
    IRuvoJoystick* super = ui->SuperShotJoystick();
    BindJoysticks(regular, regular ? regular->AddAimingHelper() : nullptr, super, super ? super->AddAimingHelper() : nullptr);
    if (IChargingJoystickVisual* gauge = super ? super->ChargingVisual() : nullptr)
        gauge->SetChargingFlashEffectAllowed(_player && _player->RuvanData() && _player->RuvanData()->SuperChargeAddonPerSec() == 0.0f);
}

// Shows the charge on the super shot stick and enables the stick only while the bar is full. The
// bar is compared with its value at the previous call to decide on a sound.
void PlayerFireController::UpdateSuperShotJoystick() {
    if (!_superJoystick || !_player) return;
    auto* charge = _player->SupershotChargeManager();
    const bool full = charge && charge->IsSuperChargebarFull();
    const int32_t bar = _player->State().GetSuperShotChargeBar();
    _superJoystick->SetEnabled(full);
    if (IChargingJoystickVisual* gauge = _superJoystick->ChargingVisual())
        gauge->SetFillBar(static_cast<float>(bar) / static_cast<float>(PlayerSuperShotChargeManager::FULL_CHARGE_BAR_VALUE));
    // The charging cues follow the flash: a character that charges by itself over time has neither.
    const bool flashAllowed = _player->RuvanData() && _player->RuvanData()->SuperChargeAddonPerSec() == 0.0f;
    if (full) _superJoystick->SetAlpha(1.0f);
    if (full || flashAllowed) {
        // Sounds only when the bar has risen, so the reset after a super shot is silent. When the
        // flash is not allowed, partial gains are silent too, and only a rise that leaves the bar
        // full is heard.
        if (bar > _lastSuperShotChargeBar)
            PlayerSounds::PlayInterface(PlayerSounds::Cue(full ? PlayerSounds::CueType::SuperShotFull
                                                               : PlayerSounds::CueType::ChargingSuperShot),
                                        "UpdateSuperShotJoystick");
    }
    _lastSuperShotChargeBar = bar;
}

// Dereferences the player and the weapon unchecked, so each caller has to make sure of both first.
const ProjectileData& PlayerFireController::Data(bool isSuperShot) const {
    return _player->Weapon()->GetProjectileData(isSuperShot);
}

// The pull at or below which a release counts as a tap. Without a weapon the values for
// non-artillery shots apply.
float PlayerFireController::GetJoystickMinPullMagnitude(bool isSuperShot) const {
    const bool artillery = _player && _player->Weapon() && Data(isSuperShot).IsArtillery();
    if (isSuperShot) return artillery ? ARTILLERY_SUPER_SHOT_MIN_PULL_MAGNITUDE : SUPER_SHOT_MIN_PULL_MAGNITUDE;
    return artillery ? ARTILLERY_REGULAR_ATTACK_MIN_PULL_MAGNITUDE : REGULAR_ATTACK_MIN_PULL_MAGNITUDE;
}

// True means the request must not go on. This is more than a query: a regular shot the weapon
// cannot fire is also reported to it through ClientAttackFailed.
bool PlayerFireController::IsClientRequestFireBlocked(bool isSuperShot) {
    if (!_player || !_weapon || !_player->Weapon()) return true;
    if (_player->IsBot()) {
        Engine::Log::Error("method is for user only");
        return true;
    }
    if (auto* controller = _player->GetPlayerController(); controller && !controller->ControlsEnabled()) return true;
    // For a super shot only the short lock after the last one is tested here; whether it can be
    // fired is decided in AuthorityTryToAttackAndNotify.
    if (isSuperShot) return Engine::Time::RealtimeSinceStartup() < _superShotLockEnd;
    if (_weapon->CanFireRegularShot()) return false;
    _weapon->ClientAttackFailed(false);
    return true;
}

// Works out where a released stick aims. A tap leaves the choice to auto-aim, an artillery shot
// takes the point picked by the aiming helper, and other shots turn the stick's direction into a
// distant point.
void PlayerFireController::ClientRequestFireSub(bool isSuperShot) {
    if (IsClientRequestFireBlocked(isSuperShot)) return;
    const ProjectileData& data = Data(isSuperShot);
    IRuvoJoystick* joystick = isSuperShot ? _superJoystick : _regularJoystick;
    IJoystickAimingHelper* aiming = isSuperShot ? _superAiming : _regularAiming;
    // A missing joystick counts as no pull.
    const float pull = joystick ? joystick->PullMagnitude() : 0.0f;
    const bool tap = pull <= GetJoystickMinPullMagnitude(isSuperShot);
    glm::vec3 aim = _player->Position();
    if (!tap) {
        if (data.IsArtillery() && aiming) {
            aim = aiming->ArtilleryTargetPosition();
        } else {
            glm::vec3 d(joystick ? joystick->Horizontal() : 0.0f, 0.0f, joystick ? joystick->Vertical() : 0.0f);
            // A regular shot with a centred stick goes where the player faces. A super shot has no
            // such fallback and keeps the player's own position as its aim.
            if (!isSuperShot && glm::length(d) < 1e-6f) d = _player->GetTransform().Forward();
            d.y = 0.0f;
            // Only the direction of the stick matters, not its strength: (0.3, 0.4) and (0.6, 0.8)
            // both give (0.6, 0, 0.8) before scaling. The length test keeps normalize away from a
            // zero vector. The authority later cuts the far point down to the weapon's range.
            if (glm::length(d) > 1e-6f) aim = _player->Position() + glm::normalize(d) * SHOOTING_DIRECTION_TO_AIM_POSITION_MULTIPLIER;
        }
    }
    ClientApprovedLocalPlayerFireRequest(tap, isSuperShot, aim);
}

// Sends the request and then presents the shot locally: animation, weapon state, camera shake and
// super shot lock. On a combined process the send makes the attack at once, so it is already done
// when the lines after it run.
void PlayerFireController::ClientApprovedLocalPlayerFireRequest(bool tap, bool isSuperShot, const glm::vec3& aimPosition) {
    const ProjectileData& data = Data(isSuperShot);
    glm::vec3 aim = aimPosition;
    auto* events = PlayerEventsManager::Current();
    if (tap) {
        auto* resolver = _player->GetGameObject().GetComponent<PlayerAutoAimResolver>();
        const auto target = resolver ? resolver->GetUserAttackAutoAimTarget(data.RequiresLOS(), isSuperShot, _player->TeamId())
                                     : PlayerAutoAimResolver::UserAttackTargetData{aimPosition, glm::vec3(0.0f)};
        // The aim found here serves the local animation only, since the auto-aim request carries
        // no position.
        aim = GetShootingAimPosition(target.Position, target.Velocity, isSuperShot, MissAimDeviationType::None, 0.0f);
        if (events) events->ClientSendLocalPlayerAutoAimFireRequestEvent(*_player, isSuperShot);
    } else {
        aim.y = 0.0f;
        if (events) events->ClientSendLocalPlayerAimedFireRequestEvent(*_player, aim, isSuperShot);
    }
    if (MatchService::IsLocalPlayer(_player)) {
        // Leaves one correction open for ClientAdjustFiringAnimationIfNeeded, because the aim used
        // now is only the client's own estimate.
        _firingAnimationAdjustmentPending = true;
        ActivateLocalPlayerShootingAnimationSub(isSuperShot, aim, true);
    }
    _weapon->ClientSetDataAfterAttacking(isSuperShot);
    if (auto* camera = IMatchCameraManager::Instance()) camera->ShakeCamera(static_cast<int>(data.AttackCameraShakeType()));
    // Measured in real time, the same clock IsClientRequestFireBlocked compares it with.
    if (isSuperShot) _superShotLockEnd = Engine::Time::RealtimeSinceStartup() + SUPERSHOT_JOYSTICK_LOCK_AFTER_USE_DURATION;
}

void PlayerFireController::ActivateLocalPlayerShootingAnimationSub(bool isSuperShot, const glm::vec3& aimPosition,
                                                                   bool showMuzzleFlash) {
    if (!_characterModel) return;
    glm::vec3 to = aimPosition - _player->Position();
    to.y = 0.0f;
    // An aim on top of the player has no direction to turn to, and normalizing it would give
    // invalid numbers.
    if (glm::length(to) < 1e-6f) return;
    const float angle = SignedYawBetween(_player->GetTransform().Forward(), glm::normalize(to));
    _characterModel->ActivateShootingAnimation(angle, Data(isSuperShot).ShootingDuration(), isSuperShot, showMuzzleFlash);
}

// Replays the shooting animation towards a corrected aim, once per local request: the flag is
// cleared first, so further calls do nothing. The muzzle flash is off because the first run has
// already shown it.
void PlayerFireController::ClientAdjustFiringAnimationIfNeeded(bool isSuperShot, const glm::vec3& aimPosition) {
    if (!_firingAnimationAdjustmentPending) return;
    _firingAnimationAdjustmentPending = false;
    ActivateLocalPlayerShootingAnimationSub(isSuperShot, aimPosition, false);
}

// The one path by which a request, aimed or auto-aimed, becomes an attack. It repeats the weapon
// check whatever the client decided, limits the aim to the range, attacks, notifies the clients
// and finally reveals the shooter.
void PlayerFireController::AuthorityTryToAttackAndNotify(const glm::vec3& aimPosition, bool isSuperShot,
                                                         float requestServerTime) {
    if (MatchService::EnvironmentIsClientOnly()) {
        Engine::Log::Error("AuthorityTryToAttackAndNotify called by client, but why?");
        return;
    }
    if (!_player || !_weapon || !_player->Weapon()) return;
    // Must precede the reset of the charge bar, so that a refused super shot costs no charge.
    if (isSuperShot ? !_weapon->CanFireSuperShot() : !_weapon->CanFireRegularShot()) return;
    const glm::vec3 aim = ApplyMaxDistanceToAimPosition(aimPosition, isSuperShot);
    if (isSuperShot)
        if (auto* charge = _player->SupershotChargeManager()) charge->AuthorityResetSuperShotChargeBar();
    _weapon->AuthorityAttack(_player, aim, isSuperShot, requestServerTime);
    if (auto* events = PlayerEventsManager::Current()) events->AuthoritySendPlayerFiredEvent(*_player, aim, isSuperShot);
    auto* visibility = _player->VisibilityManager();
    // A shot reveals the player unless they stand in grass and their character data lets them stay
    // hidden there; both are needed.
    const bool staysHidden = visibility && visibility->IsInsideGrass() && _player->RuvanData() &&
                             _player->RuvanData()->StayHiddenWhenAttackingInGrass();
    if (visibility && !staysHidden) visibility->SetVisibleByAction();
}

// Pulls an aim beyond the weapon's reach back along the same line, and leaves a nearer one
// untouched. With a reach of 10 and the player at the origin, (30, 0, 40) is 50 away and becomes
// (6, 0, 8).
glm::vec3 PlayerFireController::ApplyMaxDistanceToAimPosition(const glm::vec3& aimPosition, bool isSuperShot) const {
    const float max = Data(isSuperShot).Distance() + BULLET_SPAWN_FORWARD_OFFSET;
    const glm::vec3 position = _player->Position();
    const glm::vec3 offset = aimPosition - position;
    const float length = glm::length(offset);
    // Has to come before the comparison: a NaN length fails it and would flow into the result.
    if (!std::isfinite(length)) return position;  // a non-finite aim fires at the player's feet
    if (length <= max) return aimPosition;
    return position + offset / length * max;
}

// Predicts where the projectile meets the moving target, from the target's velocity and the
// projectile's speed, and limits that point to the range. The client uses it for its animation and
// the authority for the real shot.
glm::vec3 PlayerFireController::GetShootingAimPosition(const glm::vec3& targetPosition, const glm::vec3& targetVelocity,
                                                       bool isSuperShot, MissAimDeviationType missDeviationType,
                                                       float missDeviationValue) const {
    const glm::vec3 predicted = AimingPredictionUtils::GetPredictedHitPositionOnTarget(
        missDeviationType, AimingPredictionUtils::PREDICTION_LOOP_LIMIT, _player->Position(), targetPosition,
        targetVelocity, Data(isSuperShot).SpeedWithMatchMultiplier(), missDeviationValue);
    return ApplyMaxDistanceToAimPosition(predicted, isSuperShot);
}

void PlayerFireController::LateUpdate() {
    // The stick and the targeter belong to the controlling player, so other players' controllers
    // do nothing here.
    if (!_player || !_player->HasControl()) return;
    UpdateSuperShotJoystick();
    UpdateAimingDisplay();
}

// Picks a targeter shape from the projectile data: grenade for artillery, then bounce, then a
// rectangle for shots without spread, and a circle for the rest. Nothing is shown unless a stick
// is aiming, and the super stick counts only with a full charge bar.
void PlayerFireController::UpdateAimingDisplay() {
    if (!_targeterModel || !_player || !_player->Weapon() || !_weapon) return;
    auto* charge = _player->SupershotChargeManager();
    const bool superFull = charge && charge->IsSuperChargebarFull();
    const bool regular = _regularAiming && _regularAiming->AimingActive();
    const bool super = _superAiming && _superAiming->AimingActive() && superFull;
    if (!regular && !super) {
        _targeterModel->DisableTargeters();
        // Forgotten on hiding, so the next aim plays the appear sound again.
        _targeterWasVisible = false;
        return;
    }
    // The regular stick wins when both are aiming.
    const bool isSuper = !regular;
    const ProjectileData& data = Data(isSuper);
    IRuvoJoystick* joystick = isSuper ? _superJoystick : _regularJoystick;
    glm::vec3 direction(joystick ? joystick->Horizontal() : 0.0f, 0.0f, joystick ? joystick->Vertical() : 0.0f);
    // A centred stick points along +Z, which gives the targeter a valid unit direction.
    direction = glm::length(direction) > 1e-6f ? glm::normalize(direction) : glm::vec3(0.0f, 0.0f, 1.0f);
    // The same sum as in ApplyMaxDistanceToAimPosition, so the drawn reach agrees with the limit
    // on the real shot.
    const float reach = data.Distance() + BULLET_SPAWN_FORWARD_OFFSET;
    const bool ready = (regular && _weapon->CanFireRegularShot()) || (_weapon->CanFireSuperShot() && super);
    const bool passthrough = data.CanPassThroughDestructibleObstacles();
    if (data.IsArtillery()) {
        GrenadeTargeterParams p;
        p.Direction = direction;
        // The helper chosen here cannot be null, because its AimingActive has just returned true.
        p.Distance = (isSuper ? _superAiming : _regularAiming)->ArtilleryDistance();
        p.IsReadyToFireAny = ready;
        p.IsSuper = super;
        p.IsPassthrough = passthrough;
        p.AOERadius = data.AOERadius();
        _targeterModel->SetGrenadeTargeter(p);
    } else {
        // Deviation and volume both count on either side of the centre line: 0.5 and 0.25 give a
        // width of 1.5.
        const float width = 2.0f * data.Deviation() + 2.0f * data.Volume();
        if (data.CanBounce()) {
            BounceTargeterParams p;
            p.Direction = direction;
            p.Distance = reach;
            p.IsReadyToFireAny = ready;
            p.IsSuper = super;
            p.IsPassthrough = passthrough;
            p.Width = width;
            // The shot's volume lengthens the drawn bounce: an addon of 3 with a volume of 0.5
            // gives 3.6.
            p.BounceDistanceAddon = data.BounceDistanceAddon() + data.Volume() * 1.2f;
            p.Volume = data.Volume();
            _targeterModel->SetBounceTargeter(p);
        } else if (data.SpreadAngle() == 0.0f) {
            RectangleTargeterParams p;
            p.Direction = direction;
            p.Distance = reach;
            p.IsReadyToFireAny = ready;
            p.IsSuper = super;
            p.IsPassthrough = passthrough;
            p.Width = width;
            _targeterModel->SetRectangleTargeter(p);
        } else {
            CircleTargeterParams p;
            p.Direction = direction;
            p.Distance = reach;
            p.IsReadyToFireAny = ready;
            p.IsSuper = super;
            p.IsPassthrough = passthrough;
            p.SpreadAngle = data.SpreadAngle();
            // The distance at which half the spread angle opens to twice the deviation: a
            // deviation of 1 with a spread of 90 degrees gives 2 / tan(45) = 2. Without deviation
            // a fixed 2 is used. The spread is not zero in this branch, so the tangent does not
            // come from a zero angle.
            p.DeviationUnits = data.Deviation() == 0.0f
                                   ? 2.0f
                                   : 2.0f * data.Deviation() / std::tan(glm::radians(data.SpreadAngle() / 2.0f));
            _targeterModel->SetCircleTargeter(p);
        }
    }
    const bool visible = _targeterModel->IsVisible();
    // Only the change from hidden to visible makes a sound, not each frame of aiming.
    if (visible && !_targeterWasVisible)
        PlayerSounds::PlayInterface(PlayerSounds::Cue(PlayerSounds::CueType::TargeterAppear), "UpdateAimingDisplay");
    _targeterWasVisible = visible;
}

}  // namespace Ruvo::Match
