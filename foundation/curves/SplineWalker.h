#pragma once
// Moves its object along a spline, one pass every `duration` seconds: once, looping, or back
// and forth.
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

class BezierSpline;

enum class SplineWalkerMode { Once = 0, Loop = 1, PingPong = 2 };

class SplineWalker : public Engine::Component {
public:
    Engine::Handle<BezierSpline> spline;
    float duration = 1.0f;
    bool lookForward = false;
    SplineWalkerMode mode = SplineWalkerMode::Once;
    float progress = 0.0f;
    bool goingForward = true;

    void Update() override;
};
