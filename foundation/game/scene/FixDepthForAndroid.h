#pragma once
// At creation, makes the camera on the same object also render its depth texture (effects on
// some devices read it). Without a camera there it does nothing.
#include "engine/core/Object.h"

class FixDepthForAndroid : public Engine::Component {
public:
    void Awake() override;
};
