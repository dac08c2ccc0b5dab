#pragma once
// One value fetched from far away, with the real time at which it was stored. It may be used
// while it is younger than the lifetime and was stored during the current client start-up
// cycle. Time is the engine's real time since start, so pausing the game does not stop the
// ageing.
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "engine/core/Time.h"
#include "foundation/game/ClientStartupCycle.h"

namespace Ruvo::Infrastructure {

namespace Detail {
template <class T>
struct IsSharedPtr : std::false_type {};
template <class U>
struct IsSharedPtr<std::shared_ptr<U>> : std::true_type {};

// A null pointer counts as no value.
template <class T>
bool IsNone(const T& v) {
    if constexpr (std::is_pointer_v<T> || IsSharedPtr<T>::value)
        return v == nullptr;
    else
        return false;
}
}  // namespace Detail

template <class T>
class RuvoTimedDataCache {
public:
    explicit RuvoTimedDataCache(int cacheLifetimeSeconds) : _maxCacheLifetimeInSeconds(cacheLifetimeSeconds) {}

    int MaxCacheLifetimeInSeconds() const { return _maxCacheLifetimeInSeconds; }
    // Seconds of real time since start at which the value was stored; 0 after Reset. Kept in
    // double precision so that ages stay exact however long the process runs.
    double LastCacheTime() const { return _lastCacheTime; }

    bool IsCached() const {
        if (!_hasValue || Detail::IsNone(_cachedValue)) return false;
        const double age = Engine::Time::RealtimeSinceStartup() - _lastCacheTime;
        return age < _maxCacheLifetimeInSeconds &&
               _lastCacheTime >= ClientStartupCycle::LastStartupTimeRealtimeSecondsSinceEngineStartup();
    }

    // The value while IsCached; an expired value is kept (a later SetCache replaces it).
    std::optional<T> TryGetCachedValue() const {
        if (!IsCached()) return std::nullopt;
        return _cachedValue;
    }

    // Stores `data` (nullopt or a null pointer leaves the cache empty) and stamps the time.
    void SetCache(std::optional<T> data) {
        _hasValue = data.has_value();
        _cachedValue = _hasValue ? std::move(*data) : T{};
        _lastCacheTime = Engine::Time::RealtimeSinceStartup();
    }

    void Reset() {
        _hasValue = false;
        _cachedValue = T{};
        _lastCacheTime = 0.0;
    }

private:
    int _maxCacheLifetimeInSeconds;
    double _lastCacheTime = 0.0;
    // A flag and a default-constructed T rather than an optional member, which makes GCC 12
    // report a false maybe-uninitialized warning in sanitizer builds.
    bool _hasValue = false;
    T _cachedValue{};
};

}  // namespace Ruvo::Infrastructure
