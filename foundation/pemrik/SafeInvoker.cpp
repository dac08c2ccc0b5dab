#include "foundation/pemrik/SafeInvoker.h"

#include "engine/core/Log.h"
#include "engine/core/Promise.h"

namespace Pemrik::Extensions {

void SafeInvoker::SafeInvoke(const std::vector<PropertyChangedEventHandler>& event, const void* sender,
                             const std::string& propertyName) {
    const PropertyChangedEventArgs args{propertyName};
    Detail::EventTraits<std::vector<PropertyChangedEventHandler>>::ForEach(event, [&](const auto& handler) {
        try {
            handler(sender, args);
        } catch (...) {
            HandleExceptions(std::current_exception());
        }
    });
}

void SafeInvoker::HandleExceptions(const std::exception_ptr& ex) {
    // Swallowed so that the raiser and the other handlers go on, but never silently: a
    // throwing handler is a bug someone should see.
    Engine::Log::Warning("SafeInvoker: a handler threw: " + Engine::ErrorMessage(ex));
}

}  // namespace Pemrik::Extensions
