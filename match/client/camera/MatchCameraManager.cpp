/*
 * Moves the match camera rig: it glides after a target in LateUpdate, jumps, shakes, plays the
 * start and end animations, and picks another player after the followed one dies. Set-up has two
 * stages: Configure applies content settings, then OnClientAssetsLoaded takes the arena's axis
 * locks, transition data and distance for the screen. Start and end animations wait for that
 * second stage through _clientAssetsLoaded. While a start animation runs,
 * _duringMatchStartAnimation keeps LateUpdate from writing the rig's position too. Tween and asset
 * callbacks reach the manager through handles, so they do nothing once it is gone.
 */
#include "match/client/camera/MatchCameraManager.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "contracts/players/IPlayer.h"
#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "match/arena/Arena.h"
#include "match/arena/ArenaCameraTransitionData.h"
#include "match/arena/ArenaInstantiatorUtils.h"
#include "match/client/camera/MatchCameraContainer.h"
#include "match/core/MatchManager.h"
#include "match/core/MatchService.h"
#include "match/core/players/PlayerEntitiesManager.h"
#include "match/core/processors/BaseMatchTypeProcessor.h"

namespace Ruvo::Match {

namespace {

constexpr const char* ContentPath = "MatchClient/MatchCamera";

// Finds the ease by comparing the text with each ease's name, which has to match exactly. A
// missing or non-string value falls back silently; an unknown name also logs a warning.
Engine::Ease EaseNamed(const nlohmann::json& j, const char* key, Engine::Ease fallback) {
    if (!j.contains(key) || !j[key].is_string()) return fallback;
    const std::string name = j[key].get<std::string>();
    for (int i = 0; i < Engine::EaseCount; ++i)
        if (Engine::Easing::Name(static_cast<Engine::Ease>(i)) == name) return static_cast<Engine::Ease>(i);
    Engine::Log::Warning("MatchCameraManager: unknown ease " + name);
    return fallback;
}

glm::vec3 Flat(glm::vec3 v) {
    v.y = 0.0f;
    return v;
}

// A tween eased by an arena curve, or linearly without one.
Engine::Tween& EaseBy(Engine::Tween& tween, const std::shared_ptr<const Engine::AnimationCurve>& curve) {
    if (curve)
        tween.SetEase(curve);
    else
        tween.SetEase(Engine::Ease::Linear);
    return tween;
}

::Arena* CurrentArena() {
    MatchManager* manager = MatchManager::Current();
    // Each link may be absent, for instance before the arena object exists, and any gap gives
    // null.
    BaseMatchTypeProcessor* processor = manager ? manager->Processor() : nullptr;
    Engine::GameObject* object = processor ? processor->ArenaObject() : nullptr;
    return object ? object->GetComponent<::Arena>() : nullptr;
}

}  // namespace

MatchCameraSettings MatchCameraSettings::FromContent() {
    MatchCameraSettings s;
    const auto document = Engine::Resources::Load(ContentPath);
    if (!document || !document->is_object()) {
        Engine::Log::Warning("MatchCameraManager: no content values, using the defaults");
        return s;
    }
    const nlohmann::json& j = *document;
    // One try covers all values, and a value of the wrong type throws. Fields read before it keep
    // their content values and later ones keep their defaults: a bad field_of_view leaves
    // base_angle and base_distance from content and everything after them at default.
    try {
        s.BaseAngle = j.value("base_angle", s.BaseAngle);
        s.BaseDistance = j.value("base_distance", s.BaseDistance);
        s.FieldOfView = j.value("field_of_view", s.FieldOfView);
        s.MaxFollowDistanceFromCenter = j.value("max_follow_distance_from_center", s.MaxFollowDistanceFromCenter);
        s.FollowSmoothingFactor = j.value("follow_smoothing_factor", s.FollowSmoothingFactor);
        s.NewTargetSmoothingFactor = j.value("new_target_smoothing_factor", s.NewTargetSmoothingFactor);
        s.AnimatedJumpToDuration = j.value("animated_jump_to_duration", s.AnimatedJumpToDuration);
        s.AnimatedJumpToEaseDefault = EaseNamed(j, "animated_jump_to_ease_default", s.AnimatedJumpToEaseDefault);
        s.AnimatedJumpToEaseInOut = EaseNamed(j, "animated_jump_to_ease_in_out", s.AnimatedJumpToEaseInOut);
        s.StartAnimAngle = j.value("start_anim_angle", s.StartAnimAngle);
        s.StartAnimDistance = j.value("start_anim_distance", s.StartAnimDistance);
        s.StartAnimDuration = j.value("start_anim_duration", s.StartAnimDuration);
        s.StartAnimEase = EaseNamed(j, "start_anim_ease", s.StartAnimEase);
        s.EndMatchAnimationDuration = j.value("end_match_animation_duration", s.EndMatchAnimationDuration);
        s.CameraDistanceMultiplayer = j.value("camera_distance_multiplier", s.CameraDistanceMultiplayer);
        if (j.contains("shakes")) s.Shakes = CameraShakeData::FromJson(j["shakes"]);
    } catch (const std::exception& e) {
        Engine::Log::Warning(std::string("MatchCameraManager: ignoring a bad content value: ") + e.what());
    }
    return s;
}

void MatchCameraManager::Configure(MatchCameraContainer& rig, const MatchCameraSettings& settings) {
    _cameraContainer = &rig;
    _settings = settings;
    rig.SetAngle(settings.BaseAngle);
    rig.SetDistance(settings.BaseDistance);
    if (rig.Camera()) rig.Camera()->SetFieldOfView(settings.FieldOfView);
    // Read back from the rig, so the base values are what its getters report. SimpleStart later
    // animates towards them.
    _baseAngle = rig.Angle();
    _baseDistance = rig.Distance();
}

MatchCameraManager* MatchCameraManager::Create(Engine::GameObject& parent) {
    Engine::GameObject* object = Engine::GameObject::Create("MatchCameraContainer", &parent);
    // Rig and manager share one object, which lets Awake find the rig with GetComponent.
    MatchCameraContainer* rig = MatchCameraContainer::Build(*object);
    auto* manager = object->AddComponent<MatchCameraManager>();
    manager->Configure(*rig, MatchCameraSettings::FromContent());
    return manager;
}

// ---- set-up ----

void MatchCameraManager::Awake() {
    // A rig already given by Configure is kept.
    if (!_cameraContainer) _cameraContainer = GetComponent<MatchCameraContainer>();
    if (_cameraContainer) _baseAngle = _cameraContainer->Angle();
}

void MatchCameraManager::Start() {
    // The callback may come after this camera is destroyed, so it holds a handle and not a raw
    // pointer.
    Engine::Handle<MatchCameraManager> self(this);
    MatchService::ClientRegisterForBasicAssetsLoaded([self] {
        if (auto* camera = self.Get()) camera->OnClientAssetsLoaded();
    });
}

float MatchCameraManager::FlightDuration(double gameStartServerTime, double serverTime) {
    // The difference is taken in double before narrowing, which keeps fractions of a second for
    // large server times. A start that has already passed, such as start 12 at server time 14, is
    // clamped to 0, and ArenaFlight then goes straight to its final pose.
    return std::max(0.0f, static_cast<float>(gameStartServerTime - serverTime) * FlightShareOfCountdown);
}

float MatchCameraManager::RequiredDistance(const ArenaCameraTransitionData& data, float aspectRatio) {
    // Up to and including the threshold the fixed base distance applies; only wider screens ask
    // the arena data for a distance by aspect ratio.
    if (aspectRatio <= data._aspectRatioToIncreaseCameraDistance) return data._baseRequiredDistanceForWideDevices;
    return data.GetRequiredDistance(aspectRatio);
}

void MatchCameraManager::OnClientAssetsLoaded() {
    // Without an arena the locks and transition data stay as they were, and loading still
    // completes.
    if (::Arena* arena = CurrentArena()) {
        _lockXAxis = arena->LockCameraOnXAxis();
        _lockZAxis = arena->LockCameraOnZAxis();
        _arenaCameraTransitionData = arena->CameraTransitionData;
    }
    if (_arenaCameraTransitionData && _cameraContainer) {
        // The casts keep the fraction, so 1920 by 1080 gives about 1.78 and not 1. A height of 0
        // is raised to 1 to avoid dividing by zero.
        const float aspect = float(Engine::Screen::Width()) / float(std::max(1, Engine::Screen::Height()));
        _cameraContainer->SetDistance(RequiredDistance(*_arenaCameraTransitionData, aspect));
    }
    // Taken after the arena's distance is applied, so SimpleStart ends at that distance; without
    // transition data it is the configured one.
    if (_cameraContainer) _baseDistance = _cameraContainer->Distance();
    // Set last, because it releases the waiting animation routines, which read the values above.
    _clientAssetsLoaded = true;
}

void MatchCameraManager::ApplyArenaAmbientLight() { Utils::ArenaInstantiatorUtils::SetTargetArenaAmbientLight(); }

// ---- questions ----

glm::vec3 MatchCameraManager::CorrectVector(const glm::vec3& position) const {
    // A locked axis is pinned to 0 and height is always 0: with X locked, (4, 1, 7) becomes (0, 0,
    // 7).
    return glm::vec3(_lockXAxis ? 0.0f : position.x, 0.0f, _lockZAxis ? 0.0f : position.z);
}

glm::vec3 MatchCameraManager::ContainerPosition() const {
    return _cameraContainer ? _cameraContainer->Position() : glm::vec3(0.0f);
}

float MatchCameraManager::DistanceToTarget() const {
    Engine::GameObject* target = _currentTarget.Get();
    if (!target) return 0.0f;
    // The target is corrected first, so an offset along a locked axis does not count. With X
    // locked, a target at (30, 0, 0) is 0 away from a rig at the origin. Without this the rig
    // could never count as having reached it, and _isNewTarget would stay set.
    return glm::length(Flat(CorrectVector(target->GetTransform().Position()) - ContainerPosition()));
}

float MatchCameraManager::GetFlatDistance(const glm::vec3& worldPosition) const {
    // Unlike DistanceToTarget, this ignores the axis locks and measures the true ground distance.
    return glm::length(Flat(worldPosition) - Flat(ContainerPosition()));
}

Engine::Transform* MatchCameraManager::CameraTransform() const {
    return _cameraContainer ? _cameraContainer->CameraTransform() : nullptr;
}

glm::vec3 MatchCameraManager::CameraForward() const {
    Engine::Transform* t = CameraTransform();
    // Falls back to the world's z direction, so callers still get a unit vector without a camera.
    return t ? t->Forward() : glm::vec3(0.0f, 0.0f, 1.0f);
}

bool MatchCameraManager::IsPositionInScreenView(const glm::vec3& position) const {
    Engine::Camera* camera = _cameraContainer ? _cameraContainer->Camera() : nullptr;
    if (!camera) return false;
    const glm::vec3 p = camera->WorldToScreenPoint(position);
    const float w = float(Engine::Screen::Width()), h = float(Engine::Screen::Height());
    // Points up to ScreenViewMargin outside the screen's edges still count as in view, on all four
    // sides. Without a camera nothing does.
    return !(p.x < -ScreenViewMargin || p.y < -ScreenViewMargin || p.x > w + ScreenViewMargin || p.y > h + ScreenViewMargin);
}

// ---- targets ----

void MatchCameraManager::FollowObject(Engine::GameObject& target, int playerId) {
    _currentTarget = &target;
    _currentTargetPlayerId = playerId;
    // Selects the new-target smoothing factor until LateUpdate finds the rig close enough.
    // Following the same object again restarts that phase.
    _isNewTarget = true;
}

void MatchCameraManager::FollowPlayer(const IPlayer& player) { FollowObject(player.SceneObject(), player.Id()); }

void MatchCameraManager::Follow(Engine::GameObject& target) {
    // An object that belongs to no player is followed with id 0. Players are matched by the
    // address of their scene object.
    int id = 0;
    if (MatchManager* manager = MatchManager::Current())
        if (auto* players = manager->PlayerEntitiesManager())
            for (IPlayer* p : players->Players())
                if (p && &p->SceneObject() == &target) id = p->Id();
    FollowObject(target, id);
}

void MatchCameraManager::FollowLocalPlayer() {
    MatchManager* manager = MatchManager::Current();
    const IPlayer* local = manager ? manager->LocalPlayer() : nullptr;
    // Without a local player the current target is kept.
    if (local) FollowPlayer(*local);
}

void MatchCameraManager::PlayerWasKilled(const IPlayer& killedPlayer, const IPlayer* /*killer*/) {
    // Deaths of players who are not being followed change nothing.
    if (!_currentTarget || _currentTarget.Get() != &killedPlayer.SceneObject()) return;
    // With no target LateUpdate returns early, so the rig rests where it is until the delay has
    // passed.
    _currentTarget = nullptr;
    _currentTargetPlayerId = 0;
    Engine::Handle<MatchCameraManager> self(this);
    // The handle is passed as a parameter because a coroutine copies its parameters into its own
    // frame. A capture would live in the temporary lambda, which is gone by the time the wait
    // ends.
    StartRoutine([](Engine::Handle<MatchCameraManager> camera) -> Engine::Routine {
        co_await Engine::WaitForSeconds{ReplaceTargetDelay};
        if (auto* c = camera.Get()) c->ReplaceTargetToFollow();
    }(self));
}

void MatchCameraManager::PlayerWasKilled(int killedPlayerId, int killerPlayerId) {
    MatchManager* manager = MatchManager::Current();
    auto* players = manager ? manager->PlayerEntitiesManager() : nullptr;
    if (!players) return;
    const IPlayer* killed = nullptr;
    const IPlayer* killer = nullptr;
    for (IPlayer* p : players->Players()) {
        if (!p) continue;
        if (p->Id() == killedPlayerId) killed = p;
        // Id 0 stands for no killer and is not looked up.
        if (killerPlayerId != 0 && p->Id() == killerPlayerId) killer = p;
    }
    // An unknown killed id is ignored; the object overload then decides whether the camera is
    // affected.
    if (killed) PlayerWasKilled(*killed, killer);
}

void MatchCameraManager::ReplaceTargetToFollow() {
    // Runs after a delay, so the match may have ended and the managers may be gone by now.
    if (!MatchService::IsInMatch()) return;
    MatchManager* manager = MatchManager::Current();
    auto* players = manager ? manager->PlayerEntitiesManager() : nullptr;
    if (!players) return;
    // If nobody is left to follow, the target stays empty and the rig stays put.
    if (IPlayer* next = players->ClientGetPlayerToFollowInSpectateMode()) FollowPlayer(*next);
}

// ---- following ----

void MatchCameraManager::LateUpdate() {
    Engine::GameObject* target = _currentTarget.Get();
    if (_followPaused || !target || _duringMatchStartAnimation || !_cameraContainer) return;
    // Checked before the factor is chosen, so the change takes effect in this frame. It goes one
    // way: a target that runs ahead later is still followed with the normal factor.
    if (DistanceToTarget() < NewTargetReachedDistance) _isNewTarget = false;
    const glm::vec3 targetPosition = target->GetTransform().Position();
    // Measured to the raw target position, including height and locked axes. Beyond the limit the
    // rig holds its place and does not chase the target.
    if (glm::length(targetPosition - ContainerPosition()) > _settings.MaxFollowDistanceFromCenter) return;
    const float factor = _isNewTarget ? _settings.NewTargetSmoothingFactor : _settings.FollowSmoothingFactor;
    // With a factor of 5 and a 0.02 s frame t is 0.1, so a gap of 10 shrinks to 9, then to 8.1.
    // The rig slows down as it gets nearer.
    const float t = factor * static_cast<float>(Engine::Time::DeltaTime());
    _cameraContainer->SetPosition(glm::mix(ContainerPosition(), CorrectVector(targetPosition), t));
}

void MatchCameraManager::JumpTo(const glm::vec3& position, bool animate, bool useInOutAnimation) {
    if (!_cameraContainer) return;
    // A jump still running would go on writing the position and undo this one.
    _jumpTween.Kill();
    if (!animate) {
        _cameraContainer->SetPosition(CorrectVector(position));
        return;
    }
    // The jump itself ignores the axis locks; the following then pulls the rig back.
    _jumpTween = Engine::TransformTweens::Move(_cameraContainer->GetTransform(), position, _settings.AnimatedJumpToDuration)
                     .SetEase(useInOutAnimation ? _settings.AnimatedJumpToEaseInOut : _settings.AnimatedJumpToEaseDefault);
}

void MatchCameraManager::JumpToPlayer(const IPlayer& player) { JumpTo(player.SceneObject().GetTransform().Position(), false, false); }

// ---- flip, shakes ----

void MatchCameraManager::SetIsArenaFlipped(bool flipped) {
    _isArenaFlipped = flipped;
    // The turn is on the rig's root, so the offset, pitch and distance below it turn along and the
    // camera looks from the opposite side.
    if (_cameraContainer) _cameraContainer->SetYRotation(flipped ? 180.0f : 0.0f);
}

void MatchCameraManager::ShakeCamera(CameraShakeType shakeType) {
    if (shakeType == CameraShakeType::None || !_cameraContainer || !_cameraContainer->OffsetTransform()) return;
    const std::optional<CameraShakeParameters> preset = _settings.Shakes.GetShakeParametersByType(shakeType);
    if (!preset) return;  // no preset of that type and no Default one: no shake
    Engine::Transform& offset = *_cameraContainer->OffsetTransform();
    // Finishes a shake that is still running before the new one starts, so the new one does not
    // take a displaced offset as its rest position.
    Engine::Tween::CompleteTweensOf(offset);
    // Shakes sideways and in depth only; the vertical strength is 0.
    Engine::TransformTweens::ShakeLocalPosition(offset, preset->Duration, glm::vec3(preset->Strength, 0.0f, preset->Strength),
                                                preset->Vibrato, 90.0f, false, true);
}

// ---- start and end animations ----

void MatchCameraManager::PlayMatchStartAnimation() {
    // Both wait for the arena's assets, which tell whether the arena has a flight of its own.
    StartRoutine([](MatchCameraManager* self) -> Engine::Routine {
        while (!self->_clientAssetsLoaded) co_await Engine::NextFrame{};
        // The choice is made after the wait, because the transition data is not known before the
        // assets are loaded.
        self->StartRoutine(self->_arenaCameraTransitionData ? self->ArenaFlight() : self->SimpleStart());
    }(this));
}

// Data set here before the assets load is replaced by the arena's own when an arena is found.
void MatchCameraManager::SetArenaCameraTransitionData(ArenaCameraTransitionData* data) { _arenaCameraTransitionData = data; }

// Puts the rig into the arena's start pose, then animates each part to its playing pose with its
// own curve, timed by what is left of the countdown.
Engine::Routine MatchCameraManager::ArenaFlight() {
    while (!_clientAssetsLoaded) co_await Engine::NextFrame{};
    ArenaCameraTransitionData* data = _arenaCameraTransitionData;
    MatchCameraContainer* rig = _cameraContainer;
    if (!data || !rig) co_return;
    // From here LateUpdate leaves the rig alone until done clears the flag, so no path after this
    // line may skip done.
    _duringMatchStartAnimation = true;
    Engine::Camera* camera = rig->Camera();
    // Kept so that done can restore it, since the flight uses its own far plane.
    const float farClip = camera ? camera->FarClipPlane() : 0.0f;
    if (camera) camera->SetFarClipPlane(data->StartFarPlaneClip);
    rig->OffsetTransform()->SetLocalPosition(data->StartPosition);
    rig->AngleTransform()->SetLocalEulerAngles(data->StartAngle);
    rig->SetDistance(data->StartDistance);

    MatchManager* manager = MatchManager::Current();
    // Without game start data the duration is 0, which takes the immediate branch below.
    const float duration = manager && manager->ClientGameStartData
                               ? FlightDuration(manager->ClientGameStartData->GameStartTime, manager->ClientServerTime())
                               : 0.0f;
    const float aspect = float(Engine::Screen::Width()) / float(std::max(1, Engine::Screen::Height()));
    const float distance = RequiredDistance(*data, aspect);
    glm::vec3 target = rig->Position();
    // The target's position is read once. If it moves during the flight, normal following closes
    // the gap afterwards.
    if (Engine::GameObject* followed = _currentTarget.Get()) target = CorrectVector(followed->GetTransform().Position());
    Engine::Handle<MatchCameraManager> self(this);
    // Shared by the immediate and the animated ending. It holds handles because the camera or the
    // manager may be destroyed before the flight ends.
    auto done = [self, camera = Engine::Handle<Engine::Camera>(camera), farClip] {
        if (auto* c = camera.Get()) c->SetFarClipPlane(farClip);
        if (auto* m = self.Get()) m->_duringMatchStartAnimation = false;
    };
    if (duration <= 0.0f) {
        // No time left: the flight ends at once in its final pose.
        rig->SetPosition(target);
        rig->OffsetTransform()->SetLocalPosition(glm::vec3(0.0f));
        rig->AngleTransform()->SetLocalEulerAngles(data->BaseRequiredAngle());
        rig->SetDistance(distance);
        done();
        co_return;
    }
    // Stops an earlier start animation, whose tweens would write to the same transforms.
    KillSequences();
    _matchStartSequnce = Engine::Sequence::Create();
    Engine::Tween move = Engine::TransformTweens::Move(rig->GetTransform(), target, duration);
    _matchStartSequnce.Append(EaseBy(move, data->MainContainerCurve));
    _moveZSequence = Engine::Sequence::Create();
    // Depth and height of the offset are animated apart because each has its own curve.
    Engine::Tween z = Engine::TransformTweens::LocalMoveZ(*rig->OffsetTransform(), 0.0f, duration);
    _moveZSequence.Append(EaseBy(z, data->CurveZ));
    _moveYSequence = Engine::Sequence::Create();
    Engine::Tween y = Engine::TransformTweens::LocalMoveY(*rig->OffsetTransform(), 0.0f, duration);
    _moveYSequence.Append(EaseBy(y, data->CurveY));
    // All five sequences last equally long, so the end of this one stands for the end of the
    // flight.
    _moveYSequence.OnComplete(done);
    _angleSequence = Engine::Sequence::Create();
    Engine::Tween angle = Engine::TransformTweens::LocalRotate(*rig->AngleTransform(), data->BaseRequiredAngle(), duration);
    _angleSequence.Append(EaseBy(angle, data->AngleCurve));
    _distanceSequence = Engine::Sequence::Create();
    // Targets the transform directly, so the distance has to be negated as SetDistance does: 20
    // becomes z = -20.
    Engine::Tween dolly = Engine::TransformTweens::LocalMoveZ(*rig->DistanceTransform(), -distance, duration);
    _distanceSequence.Append(EaseBy(dolly, data->DistanceCurve));
}

Engine::Routine MatchCameraManager::SimpleStart() {
    while (!_clientAssetsLoaded) co_await Engine::NextFrame{};
    MatchCameraContainer* rig = _cameraContainer;
    if (!rig) co_return;
    // Starts at the arena's centre with the configured start angle and distance, then animates to
    // the base values.
    rig->SetPosition(glm::vec3(0.0f));
    rig->SetAngle(_settings.StartAnimAngle);
    rig->SetDistance(_settings.StartAnimDistance);
    _duringMatchStartAnimation = true;
    KillSequences();
    const float d = _settings.StartAnimDuration;
    // The getters and setters below are called on each step of the tween, when the rig may already
    // be gone; the handle then makes them harmless.
    Engine::Handle<MatchCameraContainer> handle(rig);
    _matchStartSequnce = Engine::Sequence::Create();
    _matchStartSequnce.Append(Engine::Tween::To<float>([handle] { return handle ? handle->Angle() : 0.0f; },
                                                       [handle](const float& a) {
                                                           if (handle) handle->SetAngle(a);
                                                       },
                                                       _baseAngle, d));
    _matchStartSequnce.Join(Engine::Tween::To<float>([handle] { return handle ? handle->Distance() : 0.0f; },
                                                     [handle](const float& v) {
                                                         if (handle) handle->SetDistance(v);
                                                     },
                                                     _baseDistance, d)
                                .SetEase(_settings.StartAnimEase));
    // The rig moves only when something is followed; otherwise it stays at the origin and just the
    // angle and distance change.
    if (Engine::GameObject* followed = _currentTarget.Get())
        _matchStartSequnce.Join(Engine::TransformTweens::Move(rig->GetTransform(), CorrectVector(followed->GetTransform().Position()), d)
                                    .SetEase(_settings.StartAnimEase));
    Engine::Handle<MatchCameraManager> self(this);
    _matchStartSequnce.OnComplete([self] {
        // Hands the rig back to LateUpdate.
        if (auto* m = self.Get()) m->_duringMatchStartAnimation = false;
    });
}

void MatchCameraManager::ActivateEndMatchAnimation() { StartRoutine(EndMatchAnimation()); }

Engine::Routine MatchCameraManager::EndMatchAnimation() {
    while (!_clientAssetsLoaded) co_await Engine::NextFrame{};
    if (!_cameraContainer || !_cameraContainer->DistanceTransform()) co_return;
    Engine::Transform& dolly = *_cameraContainer->DistanceTransform();
    // Scales the current local z: from -20 a multiplier of 1.5 ends at -30, further away, and one
    // below 1 moves closer. Since it starts from the current distance, a second call would scale
    // the result again.
    _endTween = Engine::TransformTweens::LocalMoveZ(dolly, dolly.LocalPosition().z * _settings.CameraDistanceMultiplayer,
                                                    _settings.EndMatchAnimationDuration)
                    .SetEase(Engine::Ease::InOutSine);
}

void MatchCameraManager::KillSequences() {
    // Covers the start animations only; the jump and end tweens are handled separately.
    for (Engine::Sequence* s : {&_matchStartSequnce, &_angleSequence, &_distanceSequence, &_moveZSequence, &_moveYSequence})
        s->Kill();
}

void MatchCameraManager::OnDestroy() {
    KillSequences();
    _jumpTween.Kill();
    // Reaches the end-of-match tween through the transform it moves.
    if (_cameraContainer && _cameraContainer->DistanceTransform()) Engine::Tween::KillTweensOf(*_cameraContainer->DistanceTransform());
    // Cleared only if this camera is the installed one, so a successor that has already registered
    // is left in place.
    if (IMatchCameraManager::Instance() == this) IMatchCameraManager::Install(nullptr);
}

}  // namespace Ruvo::Match
