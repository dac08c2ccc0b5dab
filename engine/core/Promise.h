#pragma once
// Promises settled on the main thread.
//
// Promise<T> carries a value, Promise<void> (the plain form) none. A promise is pending,
// resolved or rejected; a rejection carries an exception (Engine::Error). Continuations run
// in attachment order inside the call that settles the promise, and a continuation attached
// to an already settled promise runs at once. An exception thrown by a continuation rejects
// the promise it returned. A rejected promise that nobody handled is logged at error level
// when its last reference goes ("Unhandled promise rejection: ...").
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Engine {

using Error = std::exception_ptr;

// An error with a message (what most rejections carry).
Error MakeError(const std::string& message);
// The message of the exception behind `error` ("" when none; "unknown error" for non-std).
std::string ErrorMessage(const Error& error);
// The exception behind `error` as E, or null.
template <class E>
const E* ErrorAs(const Error& error) {
    if (!error) return nullptr;
    try {
        std::rethrow_exception(error);
    } catch (const E& e) {
        return &e;
    } catch (...) {
    }
    return nullptr;
}

enum class PromiseState { Pending, Resolved, Rejected };

template <class T = void>
class Promise;

namespace Detail {
void ReportUnhandledRejection(const Error& error);
void ThrowAlreadySettled(PromiseState state);
Promise<void> RunSequence(std::vector<std::function<Promise<void>()>> steps);
}  // namespace Detail

template <class T>
struct IsPromise : std::false_type {};
template <class T>
struct IsPromise<Promise<T>> : std::true_type {};

namespace Detail {

template <class T>
struct Storage {
    std::optional<T> value;
    const T& Get() const { return *value; }
};
template <>
struct Storage<void> {};

template <class T>
struct SharedState {
    PromiseState state = PromiseState::Pending;
    Storage<T> storage;
    Error error;
    bool handled = false;
    // Handlers receive the settled promise, so they never need to capture it (a capture
    // would make a reference cycle that outlives a promise that never settles).
    std::vector<std::function<void(const Promise<T>&)>> handlers;

    ~SharedState() {
        if (state == PromiseState::Rejected && !handled) ReportUnhandledRejection(error);
    }
};

// The promise type that a continuation's result maps to.
template <class R>
struct ChainResult {
    using Type = Promise<R>;
};
template <class U>
struct ChainResult<Promise<U>> {
    using Type = Promise<U>;
};

}  // namespace Detail

template <class T>
class Promise {
    using State = Detail::SharedState<T>;

public:
    using ValueType = T;

    // A new pending promise.
    Promise() : _state(std::make_shared<State>()) {}

    static Promise Resolved()
        requires std::is_void_v<T>
    {
        Promise p;
        p.Resolve();
        return p;
    }
    template <class V>
    static Promise Resolved(V&& value)
        requires(!std::is_void_v<T>)
    {
        Promise p;
        p.Resolve(std::forward<V>(value));
        return p;
    }
    static Promise Rejected(Error error) {
        Promise p;
        p.Reject(std::move(error));
        return p;
    }
    static Promise Rejected(const std::string& message) { return Rejected(MakeError(message)); }

    // Runs each step after the previous one resolved; rejects at the first failure and skips
    // the rest.
    static Promise Sequence(std::vector<std::function<Promise<void>()>> steps)
        requires std::is_void_v<T>
    {
        return Detail::RunSequence(std::move(steps));
    }

    PromiseState CurState() const { return _state->state; }
    bool IsPending() const { return _state->state == PromiseState::Pending; }
    bool IsResolved() const { return _state->state == PromiseState::Resolved; }
    bool IsRejected() const { return _state->state == PromiseState::Rejected; }
    // The value of a resolved value promise.
    const auto& Value() const
        requires(!std::is_void_v<T>)
    {
        return _state->storage.Get();
    }
    const Error& GetError() const { return _state->error; }
    // Identity: two promise objects that share one state.
    bool SameAs(const Promise& other) const { return _state == other._state; }

    // Settling a promise that is not pending is a programming error and throws.
    void Resolve()
        requires std::is_void_v<T>
    {
        if (!IsPending()) Detail::ThrowAlreadySettled(_state->state);
        _state->state = PromiseState::Resolved;
        RunHandlers();
    }
    template <class V>
    void Resolve(V&& value)
        requires(!std::is_void_v<T>)
    {
        if (!IsPending()) Detail::ThrowAlreadySettled(_state->state);
        _state->storage.value.emplace(std::forward<V>(value));
        _state->state = PromiseState::Resolved;
        RunHandlers();
    }
    void Reject(Error error) {
        if (!IsPending()) Detail::ThrowAlreadySettled(_state->state);
        if (!error) error = MakeError("rejected");
        _state->error = std::move(error);
        _state->state = PromiseState::Rejected;
        RunHandlers();
    }
    void Reject(const std::string& message) { Reject(MakeError(message)); }

    // Runs `onSettled(promise)` when this promise settles (at once if it has). Marks a
    // rejection handled.
    void OnSettled(std::function<void(const Promise&)> onSettled) const {
        _state->handled = true;
        if (IsPending())
            _state->handlers.push_back(std::move(onSettled));
        else
            onSettled(*this);
    }

    // Like OnSettled, but leaves a rejection unhandled (a watcher is not a handler: a rejection
    // nobody else handles is still reported).
    void Observe(std::function<void(const Promise&)> onSettled) const {
        if (IsPending())
            _state->handlers.push_back(std::move(onSettled));
        else
            onSettled(*this);
    }

    // Then(f): f takes the value (nothing for the plain form) and returns a value, nothing, or
    // a promise to follow. Rejections pass through to the returned promise.
    template <class F>
    auto Then(F&& f) const {
        using R = std::remove_cvref_t<decltype(InvokeOnValue(f))>;
        using Out = typename Detail::ChainResult<R>::Type;
        Out out;
        OnSettled([out, fn = std::forward<F>(f)](const Promise& self) mutable {
            if (self.IsRejected()) {
                out.Reject(self.GetError());
                return;
            }
            Settle<R>(out, [&]() -> R { return self.InvokeOnValue(fn); });
        });
        return out;
    }

    // Then(onResolved, onRejected): onRejected(Error) handles the rejection; the returned
    // promise follows whichever ran.
    template <class F, class G>
    auto Then(F&& f, G&& onRejected) const {
        using R = std::remove_cvref_t<decltype(InvokeOnValue(f))>;
        using Out = typename Detail::ChainResult<R>::Type;
        Out out;
        OnSettled([out, fn = std::forward<F>(f), rj = std::forward<G>(onRejected)](const Promise& self) mutable {
            if (self.IsRejected())
                Settle<R>(out, [&]() -> R { return rj(self.GetError()); });
            else
                Settle<R>(out, [&]() -> R { return self.InvokeOnValue(fn); });
        });
        return out;
    }

    // Catch(f): f(Error) handles a rejection. The returned plain promise resolves when this one
    // resolves or once f has run, and rejects if f throws.
    template <class F>
    Promise<void> Catch(F&& f) const {
        Promise<void> out;
        OnSettled([out, fn = std::forward<F>(f)](const Promise& self) mutable {
            if (!self.IsRejected()) {
                out.Resolve();
                return;
            }
            try {
                fn(self.GetError());
            } catch (...) {
                out.Reject(std::current_exception());
                return;
            }
            out.Resolve();
        });
        return out;
    }

    // Finally(f): f runs after either outcome; the returned promise resolves after it (or
    // follows the promise f returns), and rejects if f throws.
    template <class F>
    auto Finally(F&& f) const {
        using R = std::remove_cvref_t<std::invoke_result_t<F&>>;
        using Out = typename Detail::ChainResult<R>::Type;
        Out out;
        OnSettled([out, fn = std::forward<F>(f)](const Promise&) mutable { Settle<R>(out, [&]() -> R { return fn(); }); });
        return out;
    }

    // Terminal forms: a rejection nobody handles is logged.
    void Done() const {
        OnSettled([](const Promise& self) {
            if (self.IsRejected()) Detail::ReportUnhandledRejection(self.GetError());
        });
    }
    template <class F>
    void Done(F&& onResolved) const {
        Then(std::forward<F>(onResolved)).Done();
    }
    template <class F, class G>
    void Done(F&& onResolved, G&& onRejected) const {
        Then(std::forward<F>(onResolved), std::forward<G>(onRejected)).Done();
    }

private:
    template <class U>
    friend class Promise;

    void RunHandlers() {
        auto pending = std::move(_state->handlers);
        _state->handlers.clear();
        for (auto& h : pending) h(*this);
    }

    template <class F>
    decltype(auto) InvokeOnValue(F& f) const {
        if constexpr (std::is_void_v<T>)
            return f();
        else
            return f(_state->storage.Get());
    }

    // Settles `out` with the result of `produce`, following it when it is a promise.
    template <class R, class Out, class P>
    static void Settle(Out& out, P&& produce) {
        if constexpr (IsPromise<R>::value) {
            std::optional<R> next;
            try {
                next.emplace(produce());
            } catch (...) {
                out.Reject(std::current_exception());
                return;
            }
            next->Forward(out);
        } else if constexpr (std::is_void_v<R>) {
            try {
                produce();
            } catch (...) {
                out.Reject(std::current_exception());
                return;
            }
            out.Resolve();
        } else {
            std::optional<R> value;
            try {
                value.emplace(produce());
            } catch (...) {
                out.Reject(std::current_exception());
                return;
            }
            out.Resolve(std::move(*value));
        }
    }

public:
    // Settles `target` the same way this promise settles.
    void Forward(Promise target) const {
        OnSettled([target](const Promise& self) mutable {
            if (self.IsRejected())
                target.Reject(self.GetError());
            else if constexpr (std::is_void_v<T>)
                target.Resolve();
            else
                target.Resolve(self.Value());
        });
    }

private:
    std::shared_ptr<State> _state;
};

// ---- combinators ----

// Resolves when every promise has resolved (values in input order); rejects with the first
// rejection.
template <class T>
Promise<std::vector<T>> All(const std::vector<Promise<T>>& promises) {
    Promise<std::vector<T>> out;
    if (promises.empty()) {
        out.Resolve(std::vector<T>{});
        return out;
    }
    auto values = std::make_shared<std::vector<std::optional<T>>>(promises.size());
    auto remaining = std::make_shared<size_t>(promises.size());
    for (size_t i = 0; i < promises.size(); ++i) {
        promises[i].OnSettled([out, values, remaining, i](const Promise<T>& p) mutable {
            if (!out.IsPending()) return;
            if (p.IsRejected()) {
                out.Reject(p.GetError());
                return;
            }
            (*values)[i].emplace(p.Value());
            if (--*remaining == 0) {
                std::vector<T> result;
                result.reserve(values->size());
                for (auto& v : *values) result.push_back(std::move(*v));
                out.Resolve(std::move(result));
            }
        });
    }
    return out;
}

Promise<void> All(const std::vector<Promise<void>>& promises);

// Settles as the first of `promises` to settle. An empty list rejects.
template <class T>
Promise<T> Race(const std::vector<Promise<T>>& promises) {
    Promise<T> out;
    if (promises.empty()) {
        out.Reject(MakeError("Race needs at least one promise"));
        return out;
    }
    for (const auto& p : promises) {
        p.OnSettled([out](const Promise<T>& self) mutable {
            if (!out.IsPending()) return;
            if (self.IsRejected())
                out.Reject(self.GetError());
            else if constexpr (std::is_void_v<T>)
                out.Resolve();
            else
                out.Resolve(self.Value());
        });
    }
    return out;
}

}  // namespace Engine
