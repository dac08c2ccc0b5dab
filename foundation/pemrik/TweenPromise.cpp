#include "foundation/pemrik/TweenPromise.h"

#include <iterator>

namespace Pemrik::TWeener {
namespace {

// Calls each listener of `list` on a snapshot; listeners added meanwhile are kept after it.
// Returns false as soon as `keepGoing(result)` says so.
template <class List, class Call>
bool CallSnapshot(List& list, Call&& call) {
    if (list.empty()) return true;
    List current = std::move(list);
    list.clear();
    bool completed = true;
    try {
        for (auto& listener : current) {
            if (!call(listener)) {
                completed = false;
                break;
            }
        }
    } catch (...) {
        current.insert(current.end(), std::make_move_iterator(list.begin()), std::make_move_iterator(list.end()));
        list = std::move(current);
        throw;
    }
    current.insert(current.end(), std::make_move_iterator(list.begin()), std::make_move_iterator(list.end()));
    list = std::move(current);
    return completed;
}

}  // namespace

TweenPromise::TweenPromise() : _tween(std::make_shared<State>()) {
    // Whoever settles the promise (the tween, Stop, or any holder of it), the listeners and
    // what they capture are released then, not at a report that may never come. The watcher
    // holds the state weakly, so it keeps nothing alive itself.
    Observe([weak = std::weak_ptr<State>(_tween)](const Engine::Promise<void>&) {
        if (auto state = weak.lock()) {
            state->onUpdateGenericActions.clear();
            state->onUpdateGenericValidators.clear();
        }
    });
}

TweenPromise::TweenPromise(const Resolver& resolver) : TweenPromise() {
    Engine::Promise<void> self = *this;
    resolver([self]() mutable { self.Resolve(); }, [self](Engine::Error error) mutable { self.Reject(std::move(error)); });
}

TweenPromise& TweenPromise::Update(ProgressAction onUpdate) {
    if (IsPending()) _tween->onUpdateGenericActions.push_back(std::move(onUpdate));
    return *this;
}

TweenPromise& TweenPromise::Update(ProgressValidator onUpdate) {
    if (IsPending()) _tween->onUpdateGenericValidators.push_back(std::move(onUpdate));
    return *this;
}

void TweenPromise::Stop() { _tween->stopRequested = true; }

bool TweenPromise::StopRequested() const { return _tween->stopRequested; }

void TweenPromise::ClearListeners() {
    _tween->onUpdateGenericActions.clear();
    _tween->onUpdateGenericValidators.clear();
}

void TweenPromise::Complete() {
    ClearListeners();
    if (IsPending()) Resolve();
}

void TweenPromise::ReportUpdate(float progress01) {
    try {
        ReportToListeners(progress01);
    } catch (...) {
        // A listener that settled the promise and then threw: its snapshot was put back.
        if (!IsPending()) ClearListeners();
        throw;
    }
}

void TweenPromise::ReportToListeners(float progress01) {
    // Listeners are dropped at settlement (see the constructor); a settlement made by a
    // listener during this report lands while the lists are out for the report, so it is
    // checked here again.
    if (!IsPending()) {
        ClearListeners();
        return;
    }
    bool validatorEnded = false;
    const bool validatorsDone = CallSnapshot(_tween->onUpdateGenericValidators, [&](ProgressValidator& v) {
        if (!v(progress01)) {
            validatorEnded = true;
            return false;
        }
        return IsPending();
    });
    if (!validatorsDone) {
        if (validatorEnded) Complete();
        else ClearListeners();
        return;
    }
    const bool actionsDone = CallSnapshot(_tween->onUpdateGenericActions, [&](ProgressAction& a) {
        a(progress01);
        return IsPending();
    });
    if (!actionsDone) ClearListeners();
}

}  // namespace Pemrik::TWeener
