#pragma once
// The state and machine interfaces of the state-machine kit. Machines hold their states
// through a pointer-like type S (a raw or shared pointer), which is empty for "no state".
namespace Korvel::StateMachine {

class IState {
public:
    virtual ~IState() = default;
    virtual void OnEnter() = 0;
    virtual void OnExit() = 0;
};

template <class T>
class ITriggeredState : public virtual IState {
public:
    virtual void OnTrigger(const T& trigger) = 0;
};

class IUpdatedState : public virtual IState {
public:
    virtual void Update() = 0;
};

template <class S>
class IStateMachine {
public:
    virtual ~IStateMachine() = default;
    virtual void SetState(S state) = 0;
    virtual S CurrentState() const = 0;
};

template <class S, class T>
class ITriggeredStateMachine : public virtual IStateMachine<S> {
public:
    // Returns whether the current state took the trigger.
    virtual bool SendTrigger(const T& trigger) = 0;
};

template <class S>
class IUpdatedStateMachine : public virtual IStateMachine<S> {
public:
    virtual void Update() = 0;
};

// A state whose hooks do nothing unless overridden.
class State : public virtual IState {
public:
    void OnEnter() override {}
    void OnExit() override {}
};

}  // namespace Korvel::StateMachine
