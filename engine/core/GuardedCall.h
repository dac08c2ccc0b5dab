#pragma once
// The one way the engine calls code it does not own (game callbacks, listeners, hooks):
// an exception that escapes is logged at error level as "<context>: <what>" and never
// unwinds into the caller. Returns whether the call completed.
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

}  // namespace Engine
