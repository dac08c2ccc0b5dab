#pragma once
// Behaviours attached to animator states or to a whole layer: told when a state is entered
// and left. Each animator gets its own instances, made from the controller's factories.
#include <string>

namespace Engine {

class Animator;

struct AnimatorStateInfo {
    std::string name;
    // Seconds of one pass of the state's clip.
    float length = 0.0f;
    // Passes played so far: 0.5 is half way through the first; above 1 a non-looping clip has ended.
    float normalizedTime = 0.0f;
    float speed = 1.0f;
    bool loop = false;
    bool IsName(const std::string& n) const { return name == n; }
};

class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;
    virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}
    virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}
};

}  // namespace Engine
