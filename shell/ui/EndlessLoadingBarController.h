/*
 * Declares a component that serves either as the one shared bar, reached through Instance, or as a
 * bar local to its scene; _isMonoInstance decides in Awake. The short forms of Show and Hide fill
 * in _showHideDuration and pass on to the full ones.
 */
#pragma once
// The endless loading bar: a spinning ring that shows only after a short delay and, once
// shown, stays for a minimum time, so quick waits show nothing and nothing flickers.
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/Color.h"
#include "engine/ui/Image.h"

namespace Ruvo::UI {

class EndlessLoadingBarController : public Engine::Component {
public:
    // In seconds. Show does not apply it by itself; a caller has to pass it as the delay.
    static constexpr float LOADER_PRE_ACTIVATION_DELAY = 0.6f;

    // The backdrop colour at full display; fading changes only its alpha.
    Engine::Color _alphaColor{0.0f, 0.0f, 0.0f, 0.75f};
    float _phaseTime = 2.0f;
    std::vector<Engine::Handle<Engine::UI::Image>> _fillImages;
    // One curve per fill image, matched by index, with input and output from 0 to 1.
    std::vector<Engine::AnimationCurve> _easeCurves{Engine::AnimationCurve::Linear(0, 0, 1, 1),
                                                    Engine::AnimationCurve::Linear(0, 0, 1, 1)};
    float _phaseRotationTime = 5.0f;
    float _showHideDuration = 0.4f;
    float _minimumDeactivationDuration = 0.6f;
    // The part that scales in and out.
    Engine::Handle<Engine::GameObject> _transformToScale;
    Engine::Handle<Engine::UI::Image> _imageTofade;
    bool _isEnabledOnAwake = false;
    bool _isMonoInstance = false;

    static EndlessLoadingBarController* Instance() { return _instance.Get(); }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // The single number is the delay, not the duration: Show(0.6f) waits 0.6 seconds, then grows
    // over _showHideDuration.
    void Show(float preActivationDelay) { Show(_showHideDuration, preActivationDelay); }
    void Show(float duration, float preActivationDelay);
    void Hide(bool isOverrideDeactivationTimer) { Hide(_showHideDuration, isOverrideDeactivationTimer); }
    void Hide(float duration, bool isOverrideDeactivationTimer);

    float NextDeactivationTime() const { return static_cast<float>(_nextDeactivationTime); }
    float ScaleX() const;
    bool BlocksTouches() const;

private:
    void SetScale(float scale);
    void SetFadeColor(const Engine::Color& color);
    void KillAnimations();
    // Game time before which a Hide is put off; 0 means no Show has set it yet.
    double _nextDeactivationTime = 0.0;
    float _halfPhaseTime = 1.0f;
    Engine::Sequence _sequence;
    // Kept apart from _sequence, so a waiting hide does not stop the show animation.
    Engine::Sequence _deferredHide;
    static inline Engine::Handle<EndlessLoadingBarController> _instance;
};

}  // namespace Ruvo::UI
