#pragma once
// The one way the engine calls code it does not own (game callbacks, listeners, hooks):
// an exception that escapes is logged at error level as "<context>: <what>" and never
// unwinds into the caller. Returns whether the call completed.
//
// The context is a string, or a callable returning one: the callable form builds the text
// only when something was thrown, for calls made every frame (component hooks).
#include <concepts>
#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace Engine {

// Logs "<context>: <what>" for the exception in `error` at error level.
void LogGuardedException(std::string_view context, const std::exception_ptr& error);

template <class F>
inline bool GuardedCall(std::string_view context, F&& f) {
    try {
        std::forward<F>(f)();
        return true;
    } catch (...) {
        LogGuardedException(context, std::current_exception());
        return false;
    }
}

template <class Context, class F>
    requires(std::invocable<Context&> && !std::convertible_to<Context, std::string_view>)
inline bool GuardedCall(Context&& context, F&& f) {
    try {
        std::forward<F>(f)();
        return true;
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        std::string text;
        try {
            text = context();
        } catch (...) {
            text.assign(1, '?');  // the context itself failed: the error is still logged
        }
        LogGuardedException(text, error);
        return false;
    }
}

}  // namespace Engine
