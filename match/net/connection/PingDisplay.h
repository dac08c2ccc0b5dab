#pragma once
// The ping element of the match HUD: the ping text, its colour graded by severity, the latency
// icon and the bad-connection warning. In the show-if-bad mode one frame above the visibility
// threshold keeps it visible for a few seconds of game time. Every scene reference may be
// missing (a headless client): the display still decides its visibility. Main thread only.
#include <array>
#include <memory>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Gradient.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace Ruvo::Match::Ping {

class PingDisplay : public Engine::Component {
public:
    enum class DisplayType { AlwaysShow = 0, NeverShow = 1, ShowIfBad = 2 };

    void SetPing(int milliseconds);
    // Colours the icon and the text by the gradient at `severity01`, then decides visibility.
    void SetLatencySeverity(float severity01, DisplayType displayType);
    void SetDisplayVisibility(float currentThreshold01, DisplayType displayType);
    // Completes a running pop and pops the icon and the text to the scale multiplier.
    void ScaleAnimation();

    bool IsVisible() const { return _isLastDisplayState; }
    double HideTime() const { return _hideTime; }
    const Engine::Color& LastColor() const { return _lastColor; }

    void OnDestroy() override;

    // Scene values.
    Engine::Handle<Engine::UI::Text> PingText;
    Engine::Handle<Engine::UI::Graphic> LatencyIcon;
    Engine::Handle<Engine::GameObject> BadConnectionWarningContainer;
    Engine::Gradient LatencyGradient;
    float DisplayVisibilityThreshold01 = 0.5f;
    float ShowIconDuration = 4.0f;
    float ScaleMultiplier = 1.2f;
    float ScaleDuration = 0.3f;
    std::shared_ptr<const Engine::AnimationCurve> ScaleCurve;

private:
    // The icon and the text; null where missing.
    std::array<Engine::Component*, 2> Elements() const;

    double _hideTime = 0.0;
    // The ping the text shows, and the text it was written to (none before the first).
    int _shownPing = 0;
    Engine::Handle<Engine::UI::Text> _shownOn;
    bool _isLastDisplayState = false;
    Engine::Color _lastColor{1, 1, 1, 1};
};

}  // namespace Ruvo::Match::Ping
