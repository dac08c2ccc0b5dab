#pragma once
// A machine with one current state: SetState exits the current state, enters the new one and
// only then makes it current, so both hooks still see the old state as current.
#include <utility>

#include "foundation/korvel/statemachine/IState.h"

namespace Korvel::StateMachine {

template <class T>
class BasicStateMachine : public virtual IStateMachine<T> {
public:
    void SetState(T state) override {
        if (_currentState) _currentState->OnExit();
        if (state) state->OnEnter();
        _currentState = std::move(state);
    }
    T CurrentState() const override { return _currentState; }

private:
    T _currentState{};
};

}  // namespace Korvel::StateMachine
