#pragma once
// The match camera (client only): it looks down at the arena from a fixed pitch and distance
// and slides over the ground after one player, with the arena's camera locks; it plays the
// opening flight (or the simple start), the end-of-match pull-back, animated jumps and shakes,
// turns 180 degrees for a flipped arena, and after the followed player's death takes the
// player to spectate 0.5 s later. Following runs in the late update, on game time.
#include <memory>
#include <string>

#include "contracts/matchclient/IMatchCameraManager.h"
#include "contracts/matchclient/IMatchFlowCamera.h"
#include "contracts/matchclient/IMatchSpectateCamera.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"
#include "match/client/camera/CameraShakeData.h"

namespace Ruvo::Match {

class ArenaCameraTransitionData;
class IPlayer;
class MatchCameraContainer;

// The scene values of the camera (content "MatchClient/MatchCamera").
struct MatchCameraSettings {
    float BaseAngle = 49.0f;
    float BaseDistance = 71.82f;
    float FieldOfView = 30.0f;
    float MaxFollowDistanceFromCenter = 500.0f;
    float FollowSmoothingFactor = 6.0f;
    float NewTargetSmoothingFactor = 3.0f;
    float AnimatedJumpToDuration = 0.3f;
    Engine::Ease AnimatedJumpToEaseDefault = Engine::Ease::OutQuad;
    Engine::Ease AnimatedJumpToEaseInOut = Engine::Ease::InOutSine;
    float StartAnimAngle = 70.0f;
    float StartAnimDistance = 110.0f;
    float StartAnimDuration = 2.5f;
    Engine::Ease StartAnimEase = Engine::Ease::InOutSine;
    float EndMatchAnimationDuration = 1.0f;
    float CameraDistanceMultiplayer = 1.1f;
    CameraShakeData Shakes;

    static MatchCameraSettings FromContent();
};

class MatchCameraManager : public Engine::Component,
                           public IMatchCameraManager,
                           public IMatchFlowCamera,
                           public IMatchSpectateCamera {
public:
    static constexpr float NewTargetReachedDistance = 0.1f;
    static constexpr float ReplaceTargetDelay = 0.5f;
    static constexpr float ScreenViewMargin = 100.0f;
    static constexpr float FlightShareOfCountdown = 0.8f;

    // Builds the rig under the object and sets the scene values (before the component wakes).
    void Configure(MatchCameraContainer& rig, const MatchCameraSettings& settings);
    // The match scene's camera: a rig and its manager under `parent`, with the content values.
    static MatchCameraManager* Create(Engine::GameObject& parent);

    // ---- operations
    void JumpTo(const glm::vec3& position, bool animate, bool useInOutAnimation);
    void JumpToPlayer(const IPlayer& player);
    void FollowPlayer(const IPlayer& player);
    void FollowObject(Engine::GameObject& target, int playerId);
    void PlayerWasKilled(const IPlayer& killedPlayer, const IPlayer* killer);
    void ShakeCamera(CameraShakeType shakeType);
    void ShakeHard() { ShakeCamera(CameraShakeType::Hard); }
    void ShakeMedium() { ShakeCamera(CameraShakeType::Medium); }
    void ShakeSoft() { ShakeCamera(CameraShakeType::Soft); }
    void ActivateEndMatchAnimation();
    void SetIsArenaFlipped(bool flipped);
    void FlipArena() { SetIsArenaFlipped(!_isArenaFlipped); }
    float GetFlatDistance(const glm::vec3& worldPosition) const;
    // The locked position of a point (a locked axis is 0).
    glm::vec3 CorrectVector(const glm::vec3& position) const;
    float DistanceToTarget() const;
    glm::vec3 ContainerPosition() const override;
    Engine::Transform* CameraTransform() const;
    Engine::GameObject* CurrentFollowTarget() const { return _currentTarget.Get(); }
    // The opening flight's length: 80 % of the countdown left (none left: 0).
    static float FlightDuration(double gameStartServerTime, double serverTime);
    // The aspect ratio's distance (the wide-device one at or below its ratio).
    static float RequiredDistance(const ArenaCameraTransitionData& data, float aspectRatio);

    // ---- state for the match and tests
    MatchCameraContainer* Rig() const { return _cameraContainer; }
    const MatchCameraSettings& Settings() const { return _settings; }
    bool FollowPaused() const { return _followPaused; }
    bool IsNewTarget() const { return _isNewTarget; }
    bool DuringMatchStartAnimation() const { return _duringMatchStartAnimation; }
    bool ClientAssetsLoaded() const { return _clientAssetsLoaded; }
    float BaseDistance() const { return _baseDistance; }
    // Sets up the match's locks and distance from the current arena (the assets-loaded step).
    void OnClientAssetsLoaded();
    // The arena's flight data and locks as an arena gives them (tests; the assets step reads the arena).
    void SetArenaCameraTransitionData(ArenaCameraTransitionData* data);
    void SetAxisLocks(bool lockX, bool lockZ) {
        _lockXAxis = lockX;
        _lockZAxis = lockZ;
    }

    // ---- IMatchCameraManager
    bool IsPositionInScreenView(const glm::vec3& position) const override;
    void ShakeCamera(int shakeType) override { ShakeCamera(static_cast<CameraShakeType>(shakeType)); }
    bool IsArenaFlipped() const override { return _isArenaFlipped; }
    glm::vec3 CameraForward() const override;
    int CurrentTargetPlayerId() const override { return _currentTarget ? _currentTargetPlayerId : 0; }
    void PlayerWasKilled(int killedPlayerId, int killerPlayerId) override;
    // ---- IMatchFlowCamera
    void JumpTo(const glm::vec3& position) override { JumpTo(position, false, false); }
    void FollowLocalPlayer() override;
    void PlayMatchStartAnimation() override;
    void StartEndMatchAnimation() override { ActivateEndMatchAnimation(); }
    void ApplyArenaAmbientLight() override;
    // ---- IMatchSpectateCamera
    void PauseFollowing() override { _followPaused = true; }
    void ResumeFollowing() override { _followPaused = false; }
    void Follow(Engine::GameObject& target) override;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    Engine::Routine ArenaFlight();
    Engine::Routine SimpleStart();
    Engine::Routine EndMatchAnimation();
    void ReplaceTargetToFollow();
    void KillSequences();

    MatchCameraSettings _settings;
    MatchCameraContainer* _cameraContainer = nullptr;
    ArenaCameraTransitionData* _arenaCameraTransitionData = nullptr;
    Engine::Handle<Engine::GameObject> _currentTarget;
    int _currentTargetPlayerId = 0;
    bool _followPaused = false;
    bool _isNewTarget = false;
    bool _duringMatchStartAnimation = false;
    bool _isArenaFlipped = false;
    bool _clientAssetsLoaded = false;
    float _baseAngle = 0.0f;
    float _baseDistance = 0.0f;
    bool _lockXAxis = false;
    bool _lockZAxis = false;
    Engine::Sequence _matchStartSequnce, _angleSequence, _distanceSequence, _moveZSequence, _moveYSequence;
    Engine::Tween _jumpTween, _endTween;
};

}  // namespace Ruvo::Match
