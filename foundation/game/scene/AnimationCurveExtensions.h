#pragma once
namespace Engine {
class AnimationCurve;
}

class AnimationCurveExtensions {
public:
    // The time of the curve's last key; throws std::invalid_argument for a curve without keys.
    static float GetDuration(const Engine::AnimationCurve& curve);
};
