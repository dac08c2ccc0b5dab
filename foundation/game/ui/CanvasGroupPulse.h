#pragma once
// While enabled, fades its canvas group from 0 to 1 and back (yo-yo), `loopCycles` times.
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"

class CanvasGroupPulse : public Engine::Component {
public:
    Engine::Handle<Engine::UI::CanvasGroup> canvasGroup;
    float singleFadeDuration = 0.5f;
    int loopCycles = -1;

    void OnEnable() override;
    void OnDisable() override { Kill(); }
    void OnDestroy() override { Kill(); }

private:
    void Kill();
};
