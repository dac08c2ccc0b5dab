/*
 * Grades the ping display by severity and decides each frame whether it shows. Colouring leads
 * into the visibility decision, which in turn starts the scale pop when the display turns visible.
 * The two share the hide time and the last visibility, so the outcome depends on earlier calls as
 * well as on the current severity.
 */
#include "match/net/connection/PingDisplay.h"

#include <string>

#include "contracts/lobby/LobbyMatchHooks.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace Ruvo::Match::Ping {

// Called every frame: the elements go by value, with no allocation (a missing one is null).
std::array<Engine::Component*, 2> PingDisplay::Elements() const { return {LatencyIcon.Get(), PingText.Get()}; }

// Called every frame: the text is formatted again only when the ping or the text changed.
void PingDisplay::SetPing(int milliseconds) {
    auto* text = PingText.Get();
    // The handle is compared too, so a replaced text is filled even at an unchanged ping, and a
    // first ping of 0 is still written although the stored ping starts at 0.
    if (!text || (_shownPing == milliseconds && _shownOn == PingText)) return;
    text->SetText(std::to_string(milliseconds) + " ms");
    _shownPing = milliseconds;
    _shownOn = PingText;
}

void PingDisplay::SetLatencySeverity(float severity01, DisplayType displayType) {
    _lastColor = LatencyGradient.Evaluate(severity01);
    if (auto* icon = LatencyIcon.Get()) icon->SetColor(_lastColor);
    if (auto* text = PingText.Get()) text->SetColor(_lastColor);
    SetDisplayVisibility(severity01, displayType);
}

void PingDisplay::SetDisplayVisibility(float currentThreshold01, DisplayType displayType) {
    const double now = Engine::Time::GameTime();
    // Runs in every display mode, before the switch reads the hide time. With the defaults,
    // severity 0.6 at 10 s keeps the display until 14 s; exactly 0.5 does not extend it.
    if (currentThreshold01 > DisplayVisibilityThreshold01) _hideTime = now + ShowIconDuration;
    bool visible = false;
    switch (displayType) {
        case DisplayType::AlwaysShow: visible = true; break;
        case DisplayType::NeverShow: visible = false; break;
        case DisplayType::ShowIfBad: visible = now < _hideTime; break;
        default:
            Engine::Log::Error("PingDisplay: Unknown displayType: " + std::to_string(static_cast<int>(displayType)));
            visible = now < _hideTime;
            break;
    }
    for (Engine::Component* element : Elements())
        if (element) element->GetGameObject().SetActive(visible);
    // The pop and the warning belong to a change of visibility; without this return the pop would
    // restart on every call while visible.
    if (visible == _isLastDisplayState) return;
    if (visible) ScaleAnimation();
    if (auto* warning = BadConnectionWarningContainer.Get(); warning && LobbyMatchHooks::IsBadConnectionDisplayRequired())
        warning->SetActive(visible);
    _isLastDisplayState = visible;
}

void PingDisplay::ScaleAnimation() {
    for (Engine::Component* element : Elements()) {
        if (!element) continue;
        Engine::Transform& transform = element->GetGameObject().GetTransform();
        // Finishes the earlier pop first, so that two tweens never drive the same scale.
        Engine::Tween::CompleteTweensOf(&transform);
        auto tween = Engine::TransformTweens::Scale(transform, ScaleMultiplier, ScaleDuration);
        if (ScaleCurve) tween.SetEase(ScaleCurve);
    }
}

// Running pops stop where they are.
void PingDisplay::OnDestroy() {
    for (Engine::Component* element : Elements())
        if (element) Engine::Tween::KillTweensOf(&element->GetGameObject().GetTransform(), false);
}

}  // namespace Ruvo::Match::Ping
