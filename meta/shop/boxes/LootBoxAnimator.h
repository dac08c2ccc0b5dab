#pragma once
// A box model of the box opening screen: its animator opens, ejects and hides the box on the
// five triggers below, and its animation events end the open and disappear steps ("BoxOpened",
// "BoxDisappeared") and shake it ("LandShake", "OpenShake" fire those triggers on the shake
// animator). Main thread only.
#include <optional>
#include <string>

#include "engine/animation/AnimationEvent.h"
#include "engine/animation/Animator.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Promise.h"

namespace Ruvo::OutOfMatch::Screens::Boxes {

class LootBoxAnimator : public Engine::Component, public Engine::IAnimationEventReceiver {
public:
    static constexpr const char* _OPEN_BOX_TRIGGER_NAME = "OpenBox";
    static constexpr const char* EJECT_TRIGGER_NAME = "Eject";
    static constexpr const char* DISAPPEAR_TRIGGER_NAME = "Disappear";
    static constexpr const char* LANDSHAKE_TRIGGER_NAME = "LandShake";
    static constexpr const char* OPEN_SHAKE_TRIGGER_NAME = "OpenShake";

    Engine::Handle<Engine::Animator> _animator;
    Engine::Handle<Engine::Animator> _shakeAnimator;

    // Restarts the box animator from its default state.
    void ResetAnimator();
    // Resolves at the animation event "BoxOpened".
    Engine::Promise<void> TriggerOpenBoxAnimation();
    void TriggerBoxEjectAnimation();
    // Resolves at the animation event "BoxDisappeared".
    Engine::Promise<void> TriggerBoxDisappearAnimation();

    // Animation events.
    void BoxOpened();
    void BoxDisappeared();
    void LandShake();
    void OpenShake();
    void OnAnimationEvent(Engine::Animator& animator, const Engine::AnimationEvent& event) override;

private:
    void Fire(const Engine::Handle<Engine::Animator>& animator, const char* trigger);

    std::optional<Engine::Promise<void>> _openedPromise;
    std::optional<Engine::Promise<void>> _disappearedPromise;
};

}  // namespace Ruvo::OutOfMatch::Screens::Boxes
