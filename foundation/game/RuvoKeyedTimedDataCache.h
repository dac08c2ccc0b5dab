/*
 * Gives each key its own timed cache, created by the first store, and leaves the age and start-up
 * checks to that cache.
 */
#pragma once
// One RuvoTimedDataCache per key, each with the same lifetime.
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>

#include "foundation/game/RuvoTimedDataCache.h"

namespace Ruvo::Infrastructure {

template <class TKey, class TValue, class Hash = std::hash<TKey>>
class RuvoKeyedTimedDataCache {
public:
    explicit RuvoKeyedTimedDataCache(int cacheLifetimeSeconds) : _maxCacheLifetimeInSeconds(cacheLifetimeSeconds) {}

    int MaxCacheLifetimeInSeconds() const { return _maxCacheLifetimeInSeconds; }

    // False for a key without an entry (no entry is created).
    bool IsCached(const TKey& key) const {
        auto it = _cachedValues.find(key);
        return it != _cachedValues.end() && it->second.IsCached();
    }

    std::optional<TValue> TryGetCachedValue(const TKey& key) const {
        auto it = _cachedValues.find(key);
        return it == _cachedValues.end() ? std::nullopt : it->second.TryGetCachedValue();
    }

    void SetCache(const TKey& key, std::optional<TValue> data) {
        // try_emplace builds a cache only for a new key; for a known key it finds the existing
        // one, whose value and time are then overwritten.
        auto it = _cachedValues.try_emplace(key, _maxCacheLifetimeInSeconds).first;
        // Storing nullopt keeps the key's entry, but the entry then reports not cached.
        it->second.SetCache(std::move(data));
    }

    // The only place entries are erased: expired ones stay in the map, so it grows with the number
    // of distinct keys stored.
    void Reset() { _cachedValues.clear(); }

private:
    int _maxCacheLifetimeInSeconds;
    std::unordered_map<TKey, RuvoTimedDataCache<TValue>, Hash> _cachedValues;
};

}  // namespace Ruvo::Infrastructure
