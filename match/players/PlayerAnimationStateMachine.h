#pragma once
// An animator state behaviour that forwards every state entry and exit to the receivers
// registered with it (the character model's animator helper).
#include <vector>

#include "engine/animation/StateMachineBehaviour.h"

namespace Ruvo::Match {

enum class AnimationType { Default = 0, Ability = 1 };

class IAnimationState {
public:
    virtual ~IAnimationState() = default;
    virtual AnimationType GetAnimationType() const = 0;
    virtual void OnEnter() = 0;
    virtual void OnExit() = 0;
};

class PlayerAnimationStateMachine : public Engine::StateMachineBehaviour {
public:
    void AddReceiver(IAnimationState* receiver) { _receiverList.push_back(receiver); }
    // Receivers that go away before the animator take themselves off.
    void RemoveReceiver(IAnimationState* receiver);
    void OnStateEnter(Engine::Animator& animator, const Engine::AnimatorStateInfo& state, int layer) override;
    void OnStateExit(Engine::Animator& animator, const Engine::AnimatorStateInfo& state, int layer) override;

private:
    std::vector<IAnimationState*> _receiverList;
};

}  // namespace Ruvo::Match
