#pragma once
// The super shot stick as the gauge of the super charge: a radial fill, an empty, a charging
// and a charged look, a flash whenever the charge grows (when allowed), rings sent outwards in
// a loop while fully charged, and a particle effect while the player holds the charged stick.
// It sits on the super shot stick's object and listens to its press and release.
#include <vector>

#include "contracts/matchclient/IRuvoJoystick.h"
#include "engine/core/CallbackList.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

namespace Engine::UI {
class CanvasGroup;
class Image;
}  // namespace Engine::UI

namespace Ruvo::UI {
class CanvasParticlesController;
}

namespace Ruvo::Match {

class RuvoJoystick;

enum class JoystickVisualState { NoCharge = 0, Charging = 1, FullyCharged = 2, ChargedAndHold = 3 };

class ChargingJoystickVisualHandler : public Engine::Component, public IChargingJoystickVisual {
public:
    // ---- template values
    Engine::UI::CanvasGroup* _backgroundGroup = nullptr;
    Engine::UI::CanvasGroup* _chargedGroup = nullptr;
    Engine::UI::CanvasGroup* _noChargeGroup = nullptr;
    float _transitionSpeed = 0.5f;
    Engine::UI::CanvasGroup* _chargingEffectGroup = nullptr;
    Engine::UI::Image* _regularFillBar = nullptr;
    Engine::UI::Image* _fillBarGlow = nullptr;
    std::vector<Engine::GameObject*> _rings;
    float _delayBetweenRings = 0.5f;
    float _ringSpeed = 0.5f;
    float _timeBetweenRingSequences = 0.5f;
    Ruvo::UI::CanvasParticlesController* _canvasParticlesController = nullptr;
    bool IsChargingFlashEffectAllowed = true;

    // ---- IChargingJoystickVisual
    void SetFillBar(float ratio) override;
    void SetChargingFlashEffectAllowed(bool allowed) override { IsChargingFlashEffectAllowed = allowed; }

    void JoystickHandlePressed();
    void JoystickHandleReleased();
    void SetJoystickVisualState(JoystickVisualState state);
    void ResolveJoystickVisualState();

    JoystickVisualState State() const { return _joystickVisualState; }
    JoystickVisualState LastLook() const { return _lastJoystickVisualState; }
    float FillAmount() const;
    bool UseRings() const { return !_rings.empty(); }
    // How many charge flashes have started (each rise of the charge while allowed).
    int ChargingFlashCount() const { return _chargingFlashCount; }

    void Start() override;
    void OnDestroy() override;

private:
    void NoCharge();
    void Charging();
    void FullyCharged();
    void ChargedAndHold();
    void ChargingFlashEffect();
    void FullyChargedFlashEffect();
    void KillRingSequences();
    void FadeGroup(Engine::UI::CanvasGroup* group, float to);
    void FadeGlow(float to);
    void StopParticles();

    JoystickVisualState _joystickVisualState = JoystickVisualState::NoCharge;
    JoystickVisualState _lastJoystickVisualState = JoystickVisualState::Charging;
    std::vector<Engine::UI::CanvasGroup*> _ringAlphaGroups;
    std::vector<Engine::Sequence> _ringSequences;
    Engine::Sequence _myFadeGroupSequence;
    Engine::Sequence _myFadeBarGlowSequence;
    Engine::Handle<RuvoJoystick> _ruvoJoystick;
    Engine::CallbackId _pressedSubscription = 0;
    Engine::CallbackId _releasedSubscription = 0;
    int _chargingFlashCount = 0;
};

}  // namespace Ruvo::Match
