#pragma once
// The local player's feedback effects in a match: small camera shakes, the red hit flash of the
// match overlay, the looping low-health sound, the healing sound, the flashes at both ends of a
// teleport, and effects that are destroyed after a given time. One per match, on the client's
// match objects; all times are game time.
#include <string>
#include <vector>

#include "contracts/matchclient/IMatchEffectsManager.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "foundation/harlo/audiorig/IAudioPlayControlPromise.h"

namespace Ruvo::Utils {
class ShakeEffect;
}

namespace Ruvo::Match {
class MatchBubbleShieldsManager;
class MatchUI;
class IMatchPlayer;
}  // namespace Ruvo::Match

namespace Ruvo::Effects {

struct GenericTimedEffectData {
    double DestroyTime = 0.0;
    Engine::Handle<Engine::GameObject> Effect;
};

class MatchEffectsManager : public Engine::Component, public Match::IMatchEffectsManager {
public:
    // The camera jump after a teleport comes after this share of the time to appear.
    static constexpr float CAMERA_JUMP_TIME_RATIO = 0.5f;
    static constexpr float SMALL_SHAKE_POWER = 0.2f;

    // Scene values.
    Engine::Handle<Utils::ShakeEffect> _cameraShaker;
    Match::MatchBubbleShieldsManager* _bubbleShieldsManager = nullptr;
    float _cameraShakeCooldown = 0.5f;
    float _getHitEffectCooldown = 0.5f;
    std::string _teleportOriginEffectTemplate;
    float _teleportOriginFlashPoint = 0.0f;
    std::string _teleportDestinationEffectTemplate;
    float _teleportDestinationFlashPoint = 0.0f;

    // Reads the scene values of the content's "MatchEffectsManager" entry.
    void LoadSettings(const std::string& contentPath);

    // ---- IMatchEffectsManager
    void LocalPlayerDestroyedCrate() override;
    void LocalPlayerHitAnotherPlayer() override;
    void ShakeCamera(float shakePower, bool ignoreCooldown) override;
    void PlayerGotHit(Match::Player& player) override;
    void PlayerDied(Match::Player& player) override;
    void PlayerHealed(Match::Player& player) override;
    void PlayerHasLowHP(Match::Player& player, bool isCritical) override;
    void PlayerHasEnoughHP(Match::Player& player) override;
    void ShowPlayerTeleportEffects(const glm::vec3& from, const glm::vec3& to, float timeToHidePlayerInOrigin,
                                   float timeToShowPlayerInDestination, bool repositionCamera) override;
    void AddGenericTimedEffect(Engine::GameObject& effect, float timeToDestroy) override;

    void ActivateTeleportOriginEffect(const glm::vec3& position, float timeToHidePlayer);
    void ActivateTeleportDestinationEffect(const glm::vec3& position, float timeToShowPlayer);

    Match::MatchBubbleShieldsManager* BubbleShieldsManager() const { return _bubbleShieldsManager; }
    const Match::IMatchPlayer* LocalPlayer() const;
    Match::MatchUI* MatchUI() const;
    // The playing low-health sound (null when silent).
    const Harlo::AudioRig::AudioControl& LowHPSound() const { return _lowHPAudioPlayControl; }
    size_t PendingTimedEffects() const { return _genericTimedEffects.size(); }

    void Update() override;
    void OnDestroy() override;

private:
    // False (with the error "<name> called by server, but why?") on an authority-only process.
    static bool CalledOnClient(const char* name);
    bool IsLocal(const Match::Player& player) const;
    void StopLowHPSound();
    Engine::Routine ShowEffectLater(std::string templateName, glm::vec3 position, float delay);
    Engine::Routine JumpCameraLater(glm::vec3 position, float delay);

    double _lastCameraShakeTime = -1e9;
    double _lastGetHitEffectTime = -1e9;
    Harlo::AudioRig::AudioControl _lowHPAudioPlayControl;
    std::vector<GenericTimedEffectData> _genericTimedEffects;
    Engine::RoutineHandle _cameraJump;
};

}  // namespace Ruvo::Effects
