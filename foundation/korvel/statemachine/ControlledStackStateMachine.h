#pragma once
// A stack state machine whose states receive the controlled object in every hook and are
// updated every frame and every fixed step by the machine's owner. The current state is the
// top of the stack. Popping calls no hook, neither on the popped state nor on the state it
// uncovers; SetState empties the stack without calling any hook.
#include <stdexcept>
#include <vector>

template <class T>
class IState {
public:
    virtual ~IState() = default;
    virtual void OnEnter(T obj) = 0;
    virtual void OnExit(T obj) = 0;
    virtual void Update(T obj) = 0;
    virtual void FixedUpdate(T obj) = 0;
};

template <class T>
class State : public IState<T> {
public:
    void OnEnter(T) override {}
    void OnExit(T) override {}
    void Update(T) override {}
    void FixedUpdate(T) override {}
};

template <class T>
class IStateMachine {
public:
    virtual ~IStateMachine() = default;
    virtual void SetState(IState<T>* initialState) = 0;
    virtual void Update() = 0;
    virtual void FixedUpdate() = 0;
};

template <class T>
class StackStateMachine : public IStateMachine<T> {
public:
    explicit StackStateMachine(T obj) : _controlledObject(obj) {}

    IState<T>* CurrentState() const { return _stateStack.empty() ? nullptr : _stateStack.back(); }

    void PushState(IState<T>* nextState) {
        if (IState<T>* current = CurrentState()) current->OnExit(_controlledObject);
        _stateStack.push_back(nextState);
        if (nextState) nextState->OnEnter(_controlledObject);
    }

    IState<T>* PopState() {
        if (_stateStack.empty()) throw std::logic_error("Cannot pop state, stack is empty");
        IState<T>* top = _stateStack.back();
        _stateStack.pop_back();
        return top;
    }

    // Pops the current state (no hook), then pushes the replacement, which exits the state
    // that the pop uncovered. Returns the replaced state, or null.
    IState<T>* ReplaceState(IState<T>* replacementState) {
        IState<T>* replaced = CurrentState();
        if (!_stateStack.empty()) PopState();
        PushState(replacementState);
        return replaced;
    }

    void SetState(IState<T>* initialState) override {
        _stateStack.clear();
        PushState(initialState);
    }

    void Update() override {
        if (IState<T>* current = CurrentState()) current->Update(_controlledObject);
    }
    void FixedUpdate() override {
        if (IState<T>* current = CurrentState()) current->FixedUpdate(_controlledObject);
    }

private:
    std::vector<IState<T>*> _stateStack;
    T _controlledObject;
};
