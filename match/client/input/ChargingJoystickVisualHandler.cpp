/*
 * Turns a charge ratio and the stick's press and release into one of four looks. SetFillBar()
 * stores the ratio in the fill bar, and ResolveJoystickVisualState() derives the look from that
 * bar, so the bar's fill amount is the only record of the charge. SetJoystickVisualState() clears
 * what the previous look left running and calls the method of the new one. _joystickVisualState is
 * the current state, while _lastJoystickVisualState is the last look whose group fades were
 * started, which lets a repeated state skip them. Start() must run first to prepare the ring
 * groups and subscriptions, and OnDestroy() ends the tweens and subscriptions.
 */
#include "match/client/input/ChargingJoystickVisualHandler.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "match/client/input/RuvoJoystick.h"
#include "shell/ui/effects/CanvasParticlesController.h"

namespace Ruvo::Match {

namespace {
// The handle lets a tween outlive its group: it then reads 0 and writes nothing. The target is
// what Tween::KillTweensOf() finds it by, which FadeGroup() needs because it does not keep the
// returned tween.
Engine::Tween FadeTween(Engine::UI::CanvasGroup& group, float to, float duration) {
    Engine::Handle<Engine::UI::CanvasGroup> handle(&group);
    return Engine::Tween::To<float>([handle] { return handle ? handle->Alpha() : 0.0f; },
                                    [handle](const float& a) {
                                        if (handle) handle->SetAlpha(a);
                                    },
                                    to, duration)
        .SetTarget(group)
        .SetEase(Engine::Ease::Linear);
}

// Changes only the alpha. The colour is read anew at each step, so a change to its other channels
// during the fade is kept.
Engine::Tween GlowTween(Engine::UI::Image& image, float to, float duration) {
    Engine::Handle<Engine::UI::Image> handle(&image);
    return Engine::Tween::To<float>([handle] { return handle ? handle->GetColor().a : 0.0f; },
                                    [handle](const float& a) {
                                        if (!handle) return;
                                        auto c = handle->GetColor();
                                        c.a = a;
                                        handle->SetColor(c);
                                    },
                                    to, duration)
        .SetTarget(image)
        .SetEase(Engine::Ease::Linear);
}
}  // namespace

float ChargingJoystickVisualHandler::FillAmount() const { return _regularFillBar ? _regularFillBar->FillAmount() : 0.0f; }

void ChargingJoystickVisualHandler::Start() {
    _ringAlphaGroups.clear();
    for (Engine::GameObject* ring : _rings) {
        Engine::UI::CanvasGroup* group = ring ? ring->GetComponent<Engine::UI::CanvasGroup>() : nullptr;
        if (ring && !group) group = ring->AddComponent<Engine::UI::CanvasGroup>();
        // A null ring still gets a null entry, so that index i means the same ring in _rings,
        // _ringAlphaGroups and _ringSequences.
        _ringAlphaGroups.push_back(group);
    }
    _ringSequences.assign(_rings.size(), Engine::Sequence());
    // Set before the fill is cleared: with Charging as the last look, a first change to NoCharge
    // runs its fades and does not return early.
    _lastJoystickVisualState = JoystickVisualState::Charging;
    SetFillBar(0.0f);
    if (RuvoJoystick* joystick = GetComponent<RuvoJoystick>()) {
        _ruvoJoystick = joystick;
        _pressedSubscription = joystick->OnPressedEvent.Add([this] { JoystickHandlePressed(); });
        _releasedSubscription = joystick->OnReleaseEvent.Add([this] { JoystickHandleReleased(); });
    }
}

void ChargingJoystickVisualHandler::SetFillBar(float ratio) {
    // The ratio is kept within 0..1 before it is compared, so a value above 1 on a full bar
    // changes nothing (and starts no second ring loop).
    if (ratio < 0.0f || ratio > 1.0f) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(ratio));
        Engine::Log::Error(std::string("Invalid fill ratio ") + text);
        ratio = std::clamp(ratio, 0.0f, 1.0f);
    }
    // An unchanged ratio stops here, so a caller may repeat the same value without restarting
    // flashes or rings.
    if (!_regularFillBar || _regularFillBar->FillAmount() == ratio) return;
    _regularFillBar->SetFillAmount(ratio);
    ResolveJoystickVisualState();
}

void ChargingJoystickVisualHandler::ResolveJoystickVisualState() {
    const float fill = FillAmount();
    // The exact comparison holds because SetFillBar() clamps to exactly 1; 0.99 still counts as
    // charging.
    if (fill == 1.0f)
        SetJoystickVisualState(JoystickVisualState::FullyCharged);
    else if (fill > 0.0f)
        SetJoystickVisualState(JoystickVisualState::Charging);
    else
        SetJoystickVisualState(JoystickVisualState::NoCharge);
}

// A press on a stick that is not full changes nothing.
void ChargingJoystickVisualHandler::JoystickHandlePressed() {
    if (FillAmount() >= 1.0f) SetJoystickVisualState(JoystickVisualState::ChargedAndHold);
}

// Goes back to the look the fill calls for: a stick still full returns to FullyCharged and its
// rings start over, a spent one drops to NoCharge.
void ChargingJoystickVisualHandler::JoystickHandleReleased() { ResolveJoystickVisualState(); }

void ChargingJoystickVisualHandler::SetJoystickVisualState(JoystickVisualState state) {
    // This state leaves early because FullyChargedFlashEffect() stops and resets the rings itself.
    if (state == JoystickVisualState::FullyCharged) {
        _joystickVisualState = state;
        FullyCharged();
        return;
    }
    // The loops are stopped before the rings are shrunk, since a scale tween still running would
    // enlarge them again.
    KillRingSequences();
    for (Engine::GameObject* ring : _rings)
        if (ring) ring->GetTransform().SetLocalScale(glm::vec3(0.0f));
    _joystickVisualState = state;
    switch (state) {
        case JoystickVisualState::NoCharge: NoCharge(); break;
        case JoystickVisualState::Charging: Charging(); break;
        case JoystickVisualState::ChargedAndHold: ChargedAndHold(); break;
        default: break;
    }
}

void ChargingJoystickVisualHandler::StopParticles() {
    if (_canvasParticlesController) _canvasParticlesController->StopEffectSequence();
}

// The old fade is killed first, or two tweens would write the same alpha with different goals.
void ChargingJoystickVisualHandler::FadeGroup(Engine::UI::CanvasGroup* group, float to) {
    if (!group) return;
    Engine::Tween::KillTweensOf(*group);
    FadeTween(*group, to, _transitionSpeed);
}

void ChargingJoystickVisualHandler::FadeGlow(float to) {
    if (!_fillBarGlow) return;
    Engine::Tween::KillTweensOf(*_fillBarGlow);
    GlowTween(*_fillBarGlow, to, _transitionSpeed);
}

void ChargingJoystickVisualHandler::NoCharge() {
    StopParticles();
    // Particles are stopped even when the look is unchanged, because ChargedAndHold() starts them
    // without recording itself as the last look.
    if (_lastJoystickVisualState == JoystickVisualState::NoCharge) return;
    _lastJoystickVisualState = JoystickVisualState::NoCharge;
    FadeGroup(_backgroundGroup, 0.0f);
    FadeGroup(_chargedGroup, 0.0f);
    FadeGroup(_noChargeGroup, 1.0f);
    FadeGlow(0.0f);
}

void ChargingJoystickVisualHandler::Charging() {
    StopParticles();
    // Runs ahead of the early return, so each new partial fill flashes while the group fades start
    // only on entering the look.
    if (IsChargingFlashEffectAllowed) ChargingFlashEffect();
    if (_lastJoystickVisualState == JoystickVisualState::Charging) return;
    _lastJoystickVisualState = JoystickVisualState::Charging;
    FadeGroup(_backgroundGroup, 0.0f);
    FadeGroup(_chargedGroup, 0.0f);
    FadeGroup(_noChargeGroup, 1.0f);
}

void ChargingJoystickVisualHandler::FullyCharged() {
    StopParticles();
    FullyChargedFlashEffect();
    FadeGlow(1.0f);
    if (_lastJoystickVisualState == JoystickVisualState::FullyCharged) return;
    _lastJoystickVisualState = JoystickVisualState::FullyCharged;
    FadeGroup(_backgroundGroup, 1.0f);
    FadeGroup(_chargedGroup, 1.0f);
    FadeGroup(_noChargeGroup, 0.0f);
    // The glow takes the bar's fill amount so that both cover the same arc.
    if (_fillBarGlow) _fillBarGlow->SetFillAmount(FillAmount());
}

// Leaves _lastJoystickVisualState alone: the charged look stays underneath, and a release with a
// full bar has no group fades to repeat.
void ChargingJoystickVisualHandler::ChargedAndHold() {
    if (_canvasParticlesController) _canvasParticlesController->StartEffectSequence();
}

// One pulse up and down within _transitionSpeed: at 0.5 seconds, 0.25 to full and 0.25 back to 0.
// The group and the glow pulse in separate sequences, so either may be missing.
void ChargingJoystickVisualHandler::ChargingFlashEffect() {
    ++_chargingFlashCount;
    if (_fillBarGlow) _fillBarGlow->SetFillAmount(FillAmount());
    const float half = _transitionSpeed * 0.5f;
    // A pulse still running is dropped, so quick changes of the charge restart the flash and do
    // not stack up.
    _myFadeGroupSequence.Kill();
    _myFadeBarGlowSequence.Kill();
    if (_chargingEffectGroup) {
        _myFadeGroupSequence = Engine::Sequence::Create();
        _myFadeGroupSequence.Append(FadeTween(*_chargingEffectGroup, 1.0f, half)).Append(FadeTween(*_chargingEffectGroup, 0.0f, half));
    }
    if (_fillBarGlow) {
        _myFadeBarGlowSequence = Engine::Sequence::Create();
        _myFadeBarGlowSequence.Append(GlowTween(*_fillBarGlow, 1.0f, half)).Append(GlowTween(*_fillBarGlow, 0.0f, half));
    }
}

void ChargingJoystickVisualHandler::KillRingSequences() {
    for (Engine::Sequence& sequence : _ringSequences) sequence.Kill();
}

// Sends the rings out one after another and starts itself again. With three rings and the default
// times they start at 0, 0.5 and 1 second and grow for 0.5 each; the last ends at 1.5, waits 0.5,
// and the next round begins at 2 seconds.
void ChargingJoystickVisualHandler::FullyChargedFlashEffect() {
    if (!UseRings()) return;
    // One ring loop at most: a running one is replaced, never doubled.
    KillRingSequences();
    // Fits the list to the present number of rings, so the store at index i below stays in range.
    _ringSequences.resize(_rings.size());
    for (size_t i = 0; i < _rings.size(); ++i) {
        Engine::GameObject* ring = _rings[i];
        if (!ring) continue;
        Engine::UI::CanvasGroup* group = i < _ringAlphaGroups.size() ? _ringAlphaGroups[i] : nullptr;
        // The round before left the ring full size and transparent, so both values are reset
        // before it grows again.
        if (group) group->SetAlpha(1.0f);
        ring->GetTransform().SetLocalScale(glm::vec3(0.0f));
        Engine::Sequence sequence = Engine::Sequence::Create();
        sequence.SetTarget(*ring);
        sequence.AppendInterval(_delayBetweenRings * static_cast<float>(i));
        sequence.Append(Engine::TransformTweens::Scale(ring->GetTransform(), 1.0f, _ringSpeed).SetEase(Engine::Ease::OutCirc));
        // Joined to the scale step, so the ring fades out while it grows. A ring without a canvas
        // group only grows.
        if (group) sequence.Join(FadeTween(*group, 0.0f, _ringSpeed));
        // Only the last ring's sequence carries the pause and the restart; one on each ring would
        // start several rounds.
        if (i + 1 == _rings.size()) {
            sequence.AppendInterval(_timeBetweenRingSequences);
            sequence.OnComplete([this] { FullyChargedFlashEffect(); });
        }
        // Kept so that KillRingSequences() can reach it, which is how the loop ends.
        _ringSequences[i] = sequence;
    }
}

// The ring loop and both stick callbacks capture this object's raw pointer, so they must be gone
// before it is. The stick is looked up through its handle because it may have been destroyed
// first.
void ChargingJoystickVisualHandler::OnDestroy() {
    KillRingSequences();
    _myFadeGroupSequence.Kill();
    _myFadeBarGlowSequence.Kill();
    for (Engine::UI::CanvasGroup* group : {_backgroundGroup, _chargedGroup, _noChargeGroup})
        if (group) Engine::Tween::KillTweensOf(*group);
    if (_fillBarGlow) Engine::Tween::KillTweensOf(*_fillBarGlow);
    if (RuvoJoystick* joystick = _ruvoJoystick.Get()) {
        joystick->OnPressedEvent.Remove(_pressedSubscription);
        joystick->OnReleaseEvent.Remove(_releasedSubscription);
    }
}

}  // namespace Ruvo::Match
