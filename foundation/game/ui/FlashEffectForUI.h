#pragma once
// Canvas flashes: an out-flash (shown at once, faded to 0), an in-and-out flash, and a curved
// colour flash of an image. All fades are linear tweens of the canvas group's alpha.
#include <optional>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace Ruvo::Utils {

struct FlashEffectData {
    float InAlpha = 0.0f;
    float InDuration = 0.0f;
    float WaitBetweenTweens = 0.0f;
    float OutDuration = 0.0f;
};

class FlashEffectForUI : public Engine::Component {
public:
    Engine::Handle<Engine::UI::CanvasGroup> canvasToFlash;
    float initialAlpha = 0.3f;
    float firstTweenDuration = 0.25f;
    float inAlpha = 0.3f;
    float inDuration = 1.0f;
    float waitBetweenfade = 2.0f;
    float outDuration = 1.0f;
    Engine::AnimationCurve flashAnimationCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
    float flashDuration = 0.3f;
    Engine::Handle<Engine::UI::Image> flashImage;

    void ActivateOutFlash(std::optional<float> initialAlphaOverride = std::nullopt,
                          std::optional<float> fadeDuration = std::nullopt);
    void ActivateInAndOutFlash(std::optional<FlashEffectData> data = std::nullopt);
    void ActivateCurvedFlash();

    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Engine::Tween FadeTo(float alpha, float seconds);
    Engine::Sequence _outFlashSequence;
    Engine::Sequence _inAndOutFlash;
};

}  // namespace Ruvo::Utils
