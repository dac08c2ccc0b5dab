#pragma once
// Promise waits of the whole game: seconds (game or real time, optionally abortable), frames, a
// condition, the next late update and the next end of a touch; a time-out for pending
// promises; and a few combinators. Every wait is a routine started through
// CoroutineUtils::RunCoroutine, whose first step runs inside the call: a wait whose end already
// holds settles before the call returns. A wait hosted on an owner whose object is deactivated
// or destroyed stays pending for good. Nothing here logs; a promise's owner reports its
// rejection.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/Object.h"
#include "engine/core/Promise.h"
#include "engine/core/Routine.h"
#include "foundation/korvel/NumberText.h"
#include "foundation/pemrik/NamedCondition.h"

namespace Pemrik::Utils {

class PromiseUtils {
public:
    // Resolves once `duration` seconds of game time (scaled, so a time scale of 0 holds it) or
    // of real time have passed. While the time is not up, `abortDelegate` is checked every
    // frame (the first check inside the call); when it holds the promise rejects with
    // "Aborted by delegate " and the condition's name.
    static Engine::Promise<void> WaitSeconds(float duration, Engine::Component* owner = nullptr,
                                             bool isRealTime = false, NamedCondition abortDelegate = {});
    // Resolves `frameCount` frames later; at once for 0 or less.
    static Engine::Promise<void> WaitFrames(int frameCount, Engine::Component* owner = nullptr);
    // Resolves at the first check (inside the call, then once per frame) at which `condition`
    // holds.
    static Engine::Promise<void> WaitCondition(std::function<bool()> condition, Engine::Component* owner = nullptr);
    // The one promise shared by every caller until the next LateUpdateFired of the
    // CoroutineService; it never resolves without one.
    static Engine::Promise<void> WaitForLateUpdate();
    // Resolves at the next touch end (all pending ones together, in request order). One
    // requested while those are being resolved waits for the following touch end.
    static Engine::Promise<void> OnTouchEndedPromise();
    // Withdraws a touch-end promise and rejects it with "User canceled".
    static void RejectTouchPromise(Engine::Promise<void> promiseToReject);

    // Rejects `promise` with "Timeout: " + errorText if it is still pending after `timeout`
    // seconds of game time. Never cancelled: a settled promise is left as it is.
    static void TimeoutRejectPromise(Engine::Promise<void> promise, float timeout, std::string errorText);
    // The same for a value promise, with "Timeout after {timeout} seconds: {errorText}".
    template <class T>
        requires(!std::is_void_v<T>)
    static void TimeoutRejectPromise(Engine::Promise<T> promise, float timeout, std::string errorText) {
        std::string message =
            "Timeout after " + Korvel::FormatGeneral(static_cast<double>(timeout), 7) + " seconds: " + errorText;
        WaitSeconds(timeout).OnSettled([promise, message = std::move(message)](const Engine::Promise<void>&) mutable {
            if (promise.IsPending()) promise.Reject(Engine::MakeError(message));
        });
    }

    // Runs `action` once `promise` has settled either way; the rejection does not reach the
    // result, which follows the action (or the promise it returns).
    template <class F>
    static auto Finally(const Engine::Promise<void>& promise, F&& action) {
        Engine::Promise<void> settled;
        promise.OnSettled([settled](const Engine::Promise<void>&) mutable { settled.Resolve(); });
        return settled.Then(std::forward<F>(action));
    }
    // Value form: `action` gets the value, or T{} after a rejection. A plain action's result
    // passes that value on; an action returning a value or a promise is followed.
    template <class T, class F>
        requires(!std::is_void_v<T>)
    static auto Finally(const Engine::Promise<T>& promise, F&& action) {
        Engine::Promise<T> settled;
        promise.OnSettled([settled](const Engine::Promise<T>& p) mutable {
            if (p.IsRejected())
                settled.Resolve(T{});
            else
                settled.Resolve(p.Value());
        });
        using R = std::invoke_result_t<F&, const T&>;
        if constexpr (std::is_void_v<R>)
            return settled.Then([fn = std::forward<F>(action)](const T& value) mutable {
                fn(value);
                return value;
            });
        else
            return settled.Then(std::forward<F>(action));
    }

    // Calls `action` (no arguments) when `promise` resolves and returns `promise` itself: steps
    // chained on the result neither wait for the action nor see its failure (which is logged as
    // an unhandled rejection, as is the rejection of a promise the action returns).
    template <class T, class F>
    static Engine::Promise<T> Then(const Engine::Promise<T>& promise, F&& action) {
        using R = std::remove_cvref_t<std::invoke_result_t<F&>>;
        auto call = [fn = std::forward<F>(action)]() mutable {
            if constexpr (Engine::IsPromise<R>::value)
                fn().Done();
            else
                fn();
        };
        if constexpr (std::is_void_v<T>)
            promise.Then(std::move(call), [](const Engine::Error&) {}).Done();
        else
            promise.Then([call = std::move(call)](const T&) mutable { call(); }, [](const Engine::Error&) {}).Done();
        return promise;
    }

    // Resolves when `promise` resolves and rejects with its error, dropping the value.
    template <class T>
    static Engine::Promise<void> IgnoreValue(const Engine::Promise<T>& promise) {
        return promise.Then([](const T&) {});
    }

    // A routine (to be awaited inside the caller's own) that ends once `promise` has settled.
    // A rejection ends it as well, so it never waits for good; the rejection stays the
    // promise owner's to report.
    template <class T>
    static Engine::Routine WaitForPromise(Engine::Promise<T> promise) {
        auto isComplete = std::make_shared<bool>(false);
        promise.OnSettled([isComplete](const Engine::Promise<T>&) { *isComplete = true; });
        while (!*isComplete) co_await Engine::NextFrame{};
    }

    // The routines behind the waits; each settles `result` (only while it is pending).
    static Engine::Routine WaitSecondsCoroutine(float duration, bool isRealTime, NamedCondition abortDelegate,
                                                Engine::Promise<void> result);
    static Engine::Routine WaitFramesCoroutine(int frameCount, Engine::Promise<void> result);
    static Engine::Routine WaitConditionCoroutine(std::function<bool()> condition, Engine::Promise<void> result);

    // Drops the shared late-update promise, the pending touch-end promises (left pending) and
    // their subscriptions: for a fresh engine runtime (tests make one per case).
    static void ResetStaticState();

private:
    static void OnLateUpdate();
    static void OnTouchEnded();
};

}  // namespace Pemrik::Utils
