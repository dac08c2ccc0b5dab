/*
 * Computes the scale once on waking and reapplies it on each update.
 */
#include "foundation/game/scene/AspectRatioScaleHelper.h"

#include <algorithm>

#include "engine/camera/Screen.h"

void AspectRatioScaleHelper::Awake() {
    _initialScale = GetTransform().LocalScale();
    _aspectRatio = static_cast<float>(Engine::Screen::Width()) / static_cast<float>(Engine::Screen::Height());
    // With the defaults, 16:9 (1.778) gives about 0.534, hence a scale near 0.868.
    _relativeRatio = std::clamp((_aspectRatio - aspectRatioMin) / (aspectRatioMax - aspectRatioMin), 0.0f, 1.0f);
    _relativeScale = scaleMin + (scaleMax - scaleMin) * _relativeRatio;
    ApplyScale();
    if (isDisableAfterAwake) SetEnabled(false);
}

void AspectRatioScaleHelper::ApplyScale() {
    // Blends from the scale stored on waking, so repeated calls do not compound.
    const glm::vec3 goal(_relativeScale);
    GetTransform().SetLocalScale(_initialScale + (goal - _initialScale) * influence);
}
