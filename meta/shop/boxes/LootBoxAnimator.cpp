/*
 * Turns the box animator's triggers and animation events into promises that the box screen can
 * chain. A Trigger call stores a promise and sets a trigger; the matching event later resolves it,
 * while the shake events are passed on to the second animator.
 */
#include "meta/shop/boxes/LootBoxAnimator.h"

#include <utility>

namespace Ruvo::OutOfMatch::Screens::Boxes {

namespace {

// Empties the slot before resolving, so a continuation that starts a new step can store its
// promise there without it being wiped. An event with nobody waiting does nothing.
void ResolveOnce(std::optional<Engine::Promise<void>>& pending) {
    if (!pending) return;
    Engine::Promise<void> promise = std::move(*pending);
    pending.reset();
    promise.Resolve();
}

}  // namespace

void LootBoxAnimator::Fire(const Engine::Handle<Engine::Animator>& animator, const char* trigger) {
    if (auto* a = animator.Get()) a->SetTrigger(trigger);
}

void LootBoxAnimator::ResetAnimator() {
    if (auto* a = _animator.Get()) {
        a->SetEnabled(false);
        a->SetEnabled(true);
    }
}

Engine::Promise<void> LootBoxAnimator::TriggerOpenBoxAnimation() {
    Engine::Promise<void> opened;
    // Stored before the trigger is set, so the BoxOpened event finds a promise to resolve.
    _openedPromise = opened;
    Fire(_animator, _OPEN_BOX_TRIGGER_NAME);
    return opened;
}

void LootBoxAnimator::TriggerBoxEjectAnimation() { Fire(_animator, EJECT_TRIGGER_NAME); }

Engine::Promise<void> LootBoxAnimator::TriggerBoxDisappearAnimation() {
    Engine::Promise<void> disappeared;
    _disappearedPromise = disappeared;
    Fire(_animator, DISAPPEAR_TRIGGER_NAME);
    return disappeared;
}

void LootBoxAnimator::BoxOpened() { ResolveOnce(_openedPromise); }
void LootBoxAnimator::BoxDisappeared() { ResolveOnce(_disappearedPromise); }
void LootBoxAnimator::LandShake() { Fire(_shakeAnimator, LANDSHAKE_TRIGGER_NAME); }
void LootBoxAnimator::OpenShake() { Fire(_shakeAnimator, OPEN_SHAKE_TRIGGER_NAME); }

void LootBoxAnimator::OnAnimationEvent(Engine::Animator&, const Engine::AnimationEvent& event) {
    if (event.functionName == "BoxOpened") BoxOpened();
    else if (event.functionName == "BoxDisappeared") BoxDisappeared();
    else if (event.functionName == "LandShake") LandShake();
    else if (event.functionName == "OpenShake") OpenShake();
}

}  // namespace Ruvo::OutOfMatch::Screens::Boxes
