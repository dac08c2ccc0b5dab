/*
 * Rethrows a captured exception to learn its type, because an exception_ptr offers no other
 * access, and logs one error line; `error` must not be null.
 */
#include "engine/core/GuardedCall.h"

#include "engine/core/Log.h"

namespace Engine {

void LogGuardedException(std::string_view context, const std::exception_ptr& error) {
    std::string what;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
        what = "unknown exception";
    }
    Log::Error(std::string(context) + ": " + what);
}

}  // namespace Engine
