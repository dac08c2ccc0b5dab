#pragma once
// Scales the object between two sizes by the screen's aspect ratio (read when it wakes): with
// the defaults a 4:3 screen gives about 0.716 and 2.165:1 or wider keeps 1.
#include <glm/vec3.hpp>

#include "engine/core/Object.h"

class AspectRatioScaleHelper : public Engine::Component {
public:
    float aspectRatioMin = 1.333984375f;
    float aspectRatioMax = 2.1653333f;
    float scaleMin = 0.71586f;
    float scaleMax = 1.0f;
    // Disabled after waking: the scale is applied once.
    bool isDisableAfterAwake = false;
    // 0 to 1: how far the scale moves from the initial one toward the computed one.
    float influence = 1.0f;

    float RelativeScale() const { return _relativeScale; }

    void Awake() override;
    void Update() override { ApplyScale(); }

private:
    void ApplyScale();
    glm::vec3 _initialScale{1.0f};
    float _aspectRatio = 1.0f;
    float _relativeRatio = 0.0f;
    float _relativeScale = 1.0f;
};
