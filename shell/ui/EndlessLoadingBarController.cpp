/*
 * Animates a loading ring and the backdrop behind it. Show and Hide build tween sequences for
 * scale and colour, while Update drives the fill and rotation from game time alone. They share
 * _nextDeactivationTime: Show sets it, and a Hide that comes earlier is parked in _deferredHide,
 * which calls Hide again once the time is reached. A new Show cancels both sequences.
 */
#include "shell/ui/EndlessLoadingBarController.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "shell/scenes/RuvoScenesManager.h"

namespace Ruvo::UI {

void EndlessLoadingBarController::Awake() {
    if (_isMonoInstance) {
        // A second shared bar stops here, before it can replace the handle or register itself with
        // the scenes manager.
        if (Instance() && Instance() != this) {
            Engine::Destroy(&GetGameObject());
            Engine::Log::Info("Cannot create more than one mini instance of this class!");
            return;
        }
        _instance = Engine::Handle<EndlessLoadingBarController>(this);
        Engine::SceneManager::DontDestroyOnLoad(&GetGameObject());
        Ruvo::Helpers::RuvoScenesManager::SetEndlessLoadingBarController(this);
    }
    // The starting look matches the active state set below. The raycast flag follows it too, so an
    // invisible backdrop does not catch touches.
    SetScale(_isEnabledOnAwake ? 1.0f : 0.0f);
    if (auto* image = _imageTofade.Get()) {
        image->SetColor(_isEnabledOnAwake ? _alphaColor : Engine::Color(_alphaColor.r, _alphaColor.g, _alphaColor.b, 0));
        image->SetRaycastTarget(_isEnabledOnAwake);
    }
    GetGameObject().SetActive(_isEnabledOnAwake);
    // Worked out once, so _phaseTime has to be set before Awake: 2.0 gives 1.0.
    _halfPhaseTime = _phaseTime * 0.5f;
}

void EndlessLoadingBarController::OnDestroy() { KillAnimations(); }

void EndlessLoadingBarController::KillAnimations() {
    _sequence.Kill();
    _deferredHide.Kill();
}

float EndlessLoadingBarController::ScaleX() const {
    auto* target = _transformToScale.Get();
    return target ? target->GetTransform().LocalScale().x : 0.0f;
}

bool EndlessLoadingBarController::BlocksTouches() const {
    auto* image = _imageTofade.Get();
    return image && image->RaycastTarget();
}

void EndlessLoadingBarController::SetScale(float scale) {
    if (auto* target = _transformToScale.Get()) target->GetTransform().SetLocalScale(glm::vec3(scale));
}

void EndlessLoadingBarController::SetFadeColor(const Engine::Color& color) {
    if (auto* image = _imageTofade.Get()) image->SetColor(color);
}

void EndlessLoadingBarController::Show(float duration, float preActivationDelay) {
    SetScale(0.0f);
    const Engine::Color transparent(_alphaColor.r, _alphaColor.g, _alphaColor.b, 0.0f);
    if (auto* image = _imageTofade.Get()) {
        image->SetColor(transparent);
        image->SetRaycastTarget(true);  // touches are blocked from the call on, the ring shows later
    }
    // The minimum runs from this call and includes the pre-activation delay: a Show at game time
    // 10.0 with a minimum of 0.6 gives 10.6.
    _nextDeactivationTime = Engine::Time::GameTime() + _minimumDeactivationDuration;
    // A new show also replaces a hide still waiting for the minimum display time.
    KillAnimations();
    Engine::Handle<EndlessLoadingBarController> self(this);
    Engine::Handle<Engine::GameObject> object(&GetGameObject());
    _sequence = Engine::Sequence::Create();
    _sequence.AppendInterval(preActivationDelay);
    // Until the delay is over the object keeps the active state it had.
    _sequence.AppendCallback([object] {
        if (auto* o = object.Get()) o->SetActive(true);
    });
    _sequence.Append(Engine::Tween::Value<float>(0.0f, 1.0f, duration, [self](const float& s) {
                         if (auto* bar = self.Get()) bar->SetScale(s);
                     }).SetEase(Engine::Ease::OutCirc));
    if (_imageTofade.Get()) {
        const Engine::Color target = _alphaColor;
        // Joined, so the fade runs beside the scaling and not after it. Only alpha changes: with
        // the default colour, t = 0.5 gives 0.375.
        _sequence.Join(Engine::Tween::Value<float>(0.0f, 1.0f, duration, [self, transparent, target](const float& t) {
            if (auto* bar = self.Get()) bar->SetFadeColor(transparent + (target - transparent) * t);
        }));
    }
}

void EndlessLoadingBarController::Hide(float duration, bool isOverrideDeactivationTimer) {
    // A partly grown ring needs less time to shrink: at scale 0.5, a duration of 0.4 becomes 0.2.
    // Without a scale target the result is 0.
    const float hideDuration = duration * ScaleX();
    // Touches pass again from the call on, even when the visible hide has to wait.
    if (auto* image = _imageTofade.Get()) image->SetRaycastTarget(false);
    const double remaining = _nextDeactivationTime - Engine::Time::GameTime();
    // Too early: with the limit at 10.6, a Hide at 10.2 waits 0.4 seconds. A repeated early call
    // replaces the waiting one, so at most one is queued.
    if (remaining > 0 && !isOverrideDeactivationTimer) {
        Engine::Handle<EndlessLoadingBarController> self(this);
        _deferredHide.Kill();
        _deferredHide = Engine::Sequence::Create();
        _deferredHide.AppendInterval(static_cast<float>(remaining));
        _deferredHide.AppendCallback([self, hideDuration] {
            if (auto* bar = self.Get()) bar->Hide(hideDuration, false);
        });
        return;
    }
    // An unfinished show stops here, and the shrink starts from the scale and colour it had
    // reached, which avoids a jump.
    _sequence.Kill();
    Engine::Handle<EndlessLoadingBarController> self(this);
    const float startScale = ScaleX();
    const Engine::Color startColor = _imageTofade.Get() ? _imageTofade.Get()->GetColor() : _alphaColor;
    const Engine::Color transparent(startColor.r, startColor.g, startColor.b, 0.0f);
    _sequence = Engine::Sequence::Create();
    _sequence.Append(Engine::Tween::Value<float>(startScale, 0.0f, hideDuration, [self](const float& s) {
                         if (auto* bar = self.Get()) bar->SetScale(s);
                     })
                         .SetEase(Engine::Ease::InCirc)
                         .OnComplete([self] {
                             // Switched off only when the shrink has ended, or the animation would
                             // not be seen.
                             if (auto* bar = self.Get()) bar->GetGameObject().SetActive(false);
                         }));
    if (_imageTofade.Get())
        _sequence.Join(Engine::Tween::Value<float>(0.0f, 1.0f, hideDuration, [self, startColor, transparent](const float& t) {
            if (auto* bar = self.Get()) bar->SetFadeColor(startColor + (transparent - startColor) * t);
        }));
}

void EndlessLoadingBarController::Update() {
    // Both times are divisors below, so zero or less leaves the ring still.
    if (_phaseTime <= 0 || _phaseRotationTime <= 0) return;
    const double now = Engine::Time::GameTime();
    // The remainder is taken in double before narrowing, which keeps the motion smooth when game
    // time has grown large.
    const float t = static_cast<float>(std::fmod(now, static_cast<double>(_phaseTime)));
    const float a = std::fmod(t, _halfPhaseTime);
    if (!_fillImages.empty())
        if (auto* first = _fillImages.front().Get()) {
            // Only the first image is turned here. At time 12.5 with a rotation time of 5, the
            // remainder 2.5 gives 180 degrees.
            const float degrees =
                static_cast<float>(std::fmod(now, static_cast<double>(_phaseRotationTime)) / _phaseRotationTime * 360.0);
            first->GetGameObject().GetTransform().SetLocalEulerAngles(glm::vec3(0, 0, degrees));
        }
    const bool firstHalf = t < _phaseTime * 0.5f;
    for (size_t i = 0; i < _fillImages.size(); ++i) {
        auto* image = _fillImages[i].Get();
        // Images and curves pair by index; an image without a curve is left as it is.
        if (!image || i >= _easeCurves.size()) continue;
        image->SetFillClockwise(firstHalf);
        // The ring fills in the first half and empties in the second, with the fill direction
        // flipped. For a phase of 2.0, time 0.5 gives x = 0.5 and time 1.25 gives x = 0.75.
        const float x = firstHalf ? a / _halfPhaseTime : 1.0f - a / _halfPhaseTime;
        image->SetFillAmount(_easeCurves[i].Evaluate(x));
    }
}

}  // namespace Ruvo::UI
