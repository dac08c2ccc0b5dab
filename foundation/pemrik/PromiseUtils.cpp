#include "foundation/pemrik/PromiseUtils.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/TimeMark.h"
#include "foundation/game/CoroutineService.h"
#include "foundation/game/UserTouchManagerEvents.h"
#include "foundation/pemrik/CoroutineUtils.h"

namespace Pemrik::Utils {
namespace {

struct StaticState {
    std::optional<Engine::Promise<void>> preRenderedPromise;
    Ruvo::Infrastructure::CallbackId lateUpdateSubscription = 0;
    std::vector<Engine::Promise<void>> touchEndedPromises;
    Ruvo::Infrastructure::CallbackId touchEndedSubscription = 0;
};

StaticState& PromiseUtilsStatics() {
    static StaticState state;
    return state;
}

void ResolveIfPending(Engine::Promise<void>& p) {
    if (p.IsPending()) p.Resolve();
}

}  // namespace

Engine::Promise<void> PromiseUtils::WaitSeconds(float duration, Engine::Component* owner, bool isRealTime,
                                                NamedCondition abortDelegate) {
    Engine::Promise<void> result;
    CoroutineUtils::RunCoroutine(WaitSecondsCoroutine(duration, isRealTime, std::move(abortDelegate), result), owner);
    return result;
}

Engine::Promise<void> PromiseUtils::WaitFrames(int frameCount, Engine::Component* owner) {
    Engine::Promise<void> result;
    CoroutineUtils::RunCoroutine(WaitFramesCoroutine(frameCount, result), owner);
    return result;
}

Engine::Promise<void> PromiseUtils::WaitCondition(std::function<bool()> condition, Engine::Component* owner) {
    Engine::Promise<void> result;
    CoroutineUtils::RunCoroutine(WaitConditionCoroutine(std::move(condition), result), owner);
    return result;
}

Engine::Routine PromiseUtils::WaitSecondsCoroutine(float duration, bool isRealTime, NamedCondition abortDelegate,
                                                   Engine::Promise<void> result) {
    // Real end times are kept in double precision so that long runs lose no accuracy; game
    // time is measured in whole nanoseconds, so that a wait lasts the same frames whatever the
    // absolute time it starts at (held exactly by the double).
    const auto now = [isRealTime] {
        return isRealTime ? Engine::Time::RealtimeSinceStartup()
                          : static_cast<double>(Engine::TimeMark::GameNanoseconds());
    };
    const double endTime =
        now() + (isRealTime ? static_cast<double>(duration)
                            : static_cast<double>(Engine::TimeMark::ToNanoseconds(static_cast<double>(duration))));
    if (!isRealTime && !abortDelegate) {
        // Nothing to check between frames: let the scheduler wait on game time without
        // resuming the routine (it compares the same end time each frame).
        if (now() < endTime) co_await Engine::WaitForSeconds{duration};
        ResolveIfPending(result);
        co_return;
    }
    for (;;) {
        if (now() >= endTime) {
            ResolveIfPending(result);
            co_return;
        }
        if (abortDelegate && abortDelegate.Condition()) {
            if (result.IsPending()) result.Reject(Engine::MakeError("Aborted by delegate " + abortDelegate.Name));
            co_return;
        }
        co_await Engine::NextFrame{};
    }
}

Engine::Routine PromiseUtils::WaitFramesCoroutine(int frameCount, Engine::Promise<void> result) {
    for (int i = 0;; ++i) {
        if (i >= frameCount) {
            ResolveIfPending(result);
            co_return;
        }
        co_await Engine::NextFrame{};
    }
}

Engine::Routine PromiseUtils::WaitConditionCoroutine(std::function<bool()> condition, Engine::Promise<void> result) {
    for (;;) {
        if (condition() || !result.IsPending()) {
            ResolveIfPending(result);
            co_return;
        }
        co_await Engine::NextFrame{};
    }
}

Engine::Promise<void> PromiseUtils::WaitForLateUpdate() {
    auto& s = PromiseUtilsStatics();
    if (!s.preRenderedPromise) {
        s.preRenderedPromise.emplace();
        s.lateUpdateSubscription = CoroutineService::LateUpdateFired.Add(&PromiseUtils::OnLateUpdate);
    }
    return *s.preRenderedPromise;
}

void PromiseUtils::OnLateUpdate() {
    auto& s = PromiseUtilsStatics();
    CoroutineService::LateUpdateFired.Remove(s.lateUpdateSubscription);
    s.lateUpdateSubscription = 0;
    if (!s.preRenderedPromise) return;
    // Kept in place while resolving: a continuation that asks again gets this (resolved)
    // promise, so its own continuation runs at once.
    Engine::Promise<void> promise = *s.preRenderedPromise;
    ResolveIfPending(promise);
    s.preRenderedPromise.reset();
}

Engine::Promise<void> PromiseUtils::OnTouchEndedPromise() {
    auto& s = PromiseUtilsStatics();
    if (s.touchEndedSubscription == 0)
        s.touchEndedSubscription = UserTouchManagerEvents::OnTouchEnded.Add(&PromiseUtils::OnTouchEnded);
    Engine::Promise<void> promise;
    s.touchEndedPromises.push_back(promise);
    return promise;
}

void PromiseUtils::OnTouchEnded() {
    auto& s = PromiseUtilsStatics();
    UserTouchManagerEvents::OnTouchEnded.Remove(s.touchEndedSubscription);
    s.touchEndedSubscription = 0;
    // The list is taken whole: a promise requested by a continuation below starts a new list
    // and a new subscription, so it waits for the next touch end.
    std::vector<Engine::Promise<void>> pending = std::move(s.touchEndedPromises);
    s.touchEndedPromises.clear();
    for (auto& promise : pending) ResolveIfPending(promise);
}

void PromiseUtils::RejectTouchPromise(Engine::Promise<void> promiseToReject) {
    auto& list = PromiseUtilsStatics().touchEndedPromises;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const Engine::Promise<void>& p) { return p.SameAs(promiseToReject); }),
               list.end());
    // The subscription stays until the next touch end, which then resolves what is left.
    if (promiseToReject.IsPending()) promiseToReject.Reject(Engine::MakeError("User canceled"));
}

void PromiseUtils::TimeoutRejectPromise(Engine::Promise<void> promise, float timeout, std::string errorText) {
    WaitSeconds(timeout).OnSettled([promise, text = std::move(errorText)](const Engine::Promise<void>&) mutable {
        if (promise.IsPending()) promise.Reject(Engine::MakeError("Timeout: " + text));
    });
}

namespace {
// Process-wide state that starts again with every runtime.
[[maybe_unused]] const bool g_resetRegisteredPromiseUtils = [] {
    Engine::Runtime::AddResetHandler("PromiseUtils", [] { PromiseUtils::ResetStaticState(); });
    return true;
}();
}  // namespace

void PromiseUtils::ResetStaticState() {
    auto& s = PromiseUtilsStatics();
    if (s.lateUpdateSubscription != 0) CoroutineService::LateUpdateFired.Remove(s.lateUpdateSubscription);
    if (s.touchEndedSubscription != 0) UserTouchManagerEvents::OnTouchEnded.Remove(s.touchEndedSubscription);
    s = StaticState{};
}

}  // namespace Pemrik::Utils
