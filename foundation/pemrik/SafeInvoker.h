#pragma once
// Raises an event so that a handler that throws neither stops the others nor reaches the
// raiser. An event is a CallbackList or a vector of std::function handlers; one snapshot of it
// is taken first, so handlers may subscribe and unsubscribe while it runs.
//
//   SafeInvoke(event, args...)  calls each handler with `args`, the handler's further
//                               parameters default-constructed (no sender: null; no event
//                               arguments: EventArgs{} or the type's default)
//   SafeInvoke(fnEvent, retVal) / SafeInvoke(fnEvent, value, retVal)
//                               function events: retVal is the first handler's result (the
//                               default when it throws); the result says whether any handler
//                               was there
//   SafeInvoke(propertyChangedEvent, sender, propertyName)
//                               one PropertyChangedEventArgs shared by all handlers
#include <cstddef>
#include <exception>
#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/game/CallbackList.h"

namespace Pemrik::Extensions {

// The empty event arguments.
struct EventArgs {};

struct PropertyChangedEventArgs {
    std::string PropertyName;
};

using EventHandler = std::function<void(const void* sender, const EventArgs& e)>;
template <class TEventArgs>
using TypedEventHandler = std::function<void(const void* sender, const TEventArgs& e)>;
using PropertyChangedEventHandler = std::function<void(const void* sender, const PropertyChangedEventArgs& e)>;

namespace Detail {

template <class F>
struct Signature;
template <class R, class... P>
struct Signature<std::function<R(P...)>> {
    using Result = R;
    using Params = std::tuple<P...>;
};

template <class Event>
struct EventTraits {
    using Handler = typename Event::value_type;
    template <class Visit>
    static void ForEach(const Event& event, Visit&& visit) {
        const Event snapshot = event;
        for (const auto& handler : snapshot)
            if (handler) visit(handler);
    }
};
template <class... Args>
struct EventTraits<Ruvo::Infrastructure::CallbackList<Args...>> {
    using Handler = typename Ruvo::Infrastructure::CallbackList<Args...>::Callback;
    template <class Visit>
    static void ForEach(const Ruvo::Infrastructure::CallbackList<Args...>& event, Visit&& visit) {
        event.ForEach(std::forward<Visit>(visit));
    }
};

template <class Handler, class... A, size_t... I>
decltype(auto) CallPadded(const Handler& handler, std::index_sequence<I...>, const A&... args) {
    using Params = typename Signature<Handler>::Params;
    return handler(args..., std::remove_cvref_t<std::tuple_element_t<sizeof...(A) + I, Params>>{}...);
}

template <class Handler, class... A>
decltype(auto) CallWithDefaults(const Handler& handler, const A&... args) {
    constexpr size_t arity = std::tuple_size_v<typename Signature<Handler>::Params>;
    static_assert(sizeof...(A) <= arity, "more arguments than the handlers take");
    return CallPadded(handler, std::make_index_sequence<arity - sizeof...(A)>{}, args...);
}

}  // namespace Detail

class SafeInvoker {
public:
    // Events whose handlers return nothing.
    template <class Event, class... A>
        requires(std::is_void_v<typename Detail::Signature<typename Detail::EventTraits<Event>::Handler>::Result> &&
                 !std::is_same_v<Event, std::vector<PropertyChangedEventHandler>>)
    static void SafeInvoke(const Event& event, const A&... args) {
        Detail::EventTraits<Event>::ForEach(event, [&](const auto& handler) {
            try {
                Detail::CallWithDefaults(handler, args...);
            } catch (...) {
                HandleExceptions(std::current_exception());
            }
        });
    }

    static void SafeInvoke(const std::vector<PropertyChangedEventHandler>& event, const void* sender,
                           const std::string& propertyName);

    // Function events without arguments.
    template <class R>
        requires(!std::is_void_v<R>)
    static bool SafeInvoke(const std::vector<std::function<R()>>& event, R& retVal) {
        return InvokeFunctions(event, retVal, [](const auto& handler) { return handler(); });
    }
    // Function events with one argument.
    template <class R, class P, class V>
        requires(!std::is_void_v<R>)
    static bool SafeInvoke(const std::vector<std::function<R(P)>>& event, const V& value, R& retVal) {
        return InvokeFunctions(event, retVal, [&value](const auto& handler) { return handler(value); });
    }

    // What becomes of a handler's exception: it is logged as a warning and swallowed.
    static void HandleExceptions(const std::exception_ptr& ex);

private:
    template <class Event, class R, class Call>
    static bool InvokeFunctions(const Event& event, R& retVal, Call&& call) {
        retVal = R{};
        bool any = false;
        Detail::EventTraits<Event>::ForEach(event, [&](const auto& handler) {
            const bool first = !any;
            any = true;
            try {
                R result = call(handler);
                if (first) retVal = std::move(result);
            } catch (...) {
                HandleExceptions(std::current_exception());
            }
        });
        return any;
    }
};

}  // namespace Pemrik::Extensions
