#pragma once
// A machine whose earlier states wait on a stack under the current one. Pushing keeps the
// current state underneath (an empty entry when there is none); popping returns to it.
#include <stdexcept>
#include <vector>

#include "foundation/korvel/statemachine/BasicStateMachine.h"

namespace Korvel::StateMachine {

template <class T>
class StackStateMachine : public BasicStateMachine<T> {
public:
    void PushState(T nextState) {
        _stateStack.push_back(this->CurrentState());
        this->SetState(std::move(nextState));
    }

    // Returns the state that was current; the one uncovered becomes current.
    T PopState() {
        T popped = this->CurrentState();
        if (!popped) throw std::logic_error("Cannot pop state, stack is empty");
        T uncovered{};
        if (!_stateStack.empty()) {
            uncovered = std::move(_stateStack.back());
            _stateStack.pop_back();
        }
        this->SetState(std::move(uncovered));
        return popped;
    }

    // Entries under the current state, empty entries included.
    size_t StackSize() const { return _stateStack.size(); }

private:
    std::vector<T> _stateStack;
};

// A stack machine that hands triggers to its current state.
template <class S, class T>
class TriggeredStackStateMachine : public StackStateMachine<S>, public ITriggeredStateMachine<S, T> {
public:
    // A trigger with no current state, or a current state that takes no triggers of this type,
    // is dropped: SendTrigger then returns false.
    bool SendTrigger(const T& trigger) override {
        auto current = this->CurrentState();
        if (!current) return false;
        auto* triggered = dynamic_cast<ITriggeredState<T>*>(&*current);
        if (!triggered) return false;
        triggered->OnTrigger(trigger);
        return true;
    }
};

}  // namespace Korvel::StateMachine
