#pragma once
// Trigger callbacks. A component that implements this on a scene object hears about the
// trigger contacts of every collider of that object: `other` is the collider it touches.
// Enter and Stay arrive at the end of each fixed step (Stay on every step a pair touches,
// the step of Enter included); Exit arrives at the end of the fixed step in which the two
// part, or at once when either collider leaves the world (disabled, its object
// deactivated or destroyed). Only active and enabled listeners are called.
namespace Engine::Physics {

class Collider;

class ITriggerListener {
public:
    virtual ~ITriggerListener() = default;
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
};

}  // namespace Engine::Physics
