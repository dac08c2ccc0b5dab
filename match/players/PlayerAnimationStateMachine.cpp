/*
 * Passes an animator state's entry and exit on to the registered receivers, in the order they were
 * added.
 */
#include "match/players/PlayerAnimationStateMachine.h"

#include <algorithm>

namespace Ruvo::Match {

void PlayerAnimationStateMachine::RemoveReceiver(IAnimationState* receiver) {
    // Removes every occurrence of the pointer, so a receiver added twice is gone after one call;
    // an unknown pointer changes nothing.
    _receiverList.erase(std::remove(_receiverList.begin(), _receiverList.end(), receiver), _receiverList.end());
}

void PlayerAnimationStateMachine::OnStateEnter(Engine::Animator&, const Engine::AnimatorStateInfo&, int) {
    const auto receivers = _receiverList;  // a receiver may register or leave from inside
    for (auto* receiver : receivers) receiver->OnEnter();
}

void PlayerAnimationStateMachine::OnStateExit(Engine::Animator&, const Engine::AnimatorStateInfo&, int) {
    const auto receivers = _receiverList;
    for (auto* receiver : receivers) receiver->OnExit();
}

}  // namespace Ruvo::Match
