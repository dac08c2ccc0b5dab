#pragma once
// Animation events: named markers on a state's clip. When the animator's playhead passes one,
// every component on the animator's game object that implements IAnimationEventReceiver
// receives it, in component order.
#include <string>

namespace Engine {

class Animator;

struct AnimationEvent {
    // Seconds into the clip.
    float time = 0.0f;
    // The handler name the receivers match on.
    std::string functionName;
    std::string stringParameter;
    float floatParameter = 0.0f;
    int intParameter = 0;
};

class IAnimationEventReceiver {
public:
    virtual ~IAnimationEventReceiver() = default;
    virtual void OnAnimationEvent(Animator& animator, const AnimationEvent& event) = 0;
};

}  // namespace Engine
