#pragma once
// Places copies of template objects along a spline when it wakes: `frequency` rounds of the
// items in order, spread evenly from the spline's start to its end (or around a loop).
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"

class BezierSpline;

class SplineDecorator : public Engine::Component {
public:
    Engine::Handle<BezierSpline> spline;
    int frequency = 0;
    bool lookForward = false;
    // Names of registered templates (SceneManager::RegisterTemplate).
    std::vector<std::string> items;

    void Awake() override;
};
