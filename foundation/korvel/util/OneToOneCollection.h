#pragma once
// A set of pairs in which each K and each T occurs at most once, readable from both sides.
// Adding a pair whose key or item is present fails and replaces nothing. The T-side overloads
// exist only when K and T differ (otherwise the two sides cannot be told apart by type).
#include <map>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "foundation/korvel/util/DuplicateItemException.h"

namespace Korvel::Util {

template <class K, class T>
class OneToOneCollection {
    static constexpr bool Distinct = !std::is_same_v<K, T>;

public:
    void Put(const K& k, const T& t) {
        if (_indexKT.count(k) || _indexTK.count(t)) throw DuplicateItemException();
        _indexKT.emplace(k, t);
        _indexTK.emplace(t, k);
    }
    void Put(const T& t, const K& k)
        requires Distinct
    {
        Put(k, t);
    }

    // The indexer: reading an absent key fails; writing is Put, so it never replaces.
    const T& operator[](const K& k) const { return Get(k); }
    void Set(const K& k, const T& t) { Put(k, t); }

    bool Contains(const K& k) const { return _indexKT.count(k) > 0; }
    bool Contains(const T& t) const
        requires Distinct
    {
        return _indexTK.count(t) > 0;
    }

    const T& Get(const K& k) const { return Find(_indexKT, k); }
    const K& Get(const T& t) const
        requires Distinct
    {
        return Find(_indexTK, t);
    }

    T Remove(const K& k) {
        T t = Find(_indexKT, k);
        _indexKT.erase(k);
        _indexTK.erase(t);
        return t;
    }
    K Remove(const T& t)
        requires Distinct
    {
        K k = Find(_indexTK, t);
        _indexTK.erase(t);
        _indexKT.erase(k);
        return k;
    }

    void Clear() {
        _indexTK.clear();
        _indexKT.clear();
    }
    size_t Count() const { return _indexKT.size(); }

    std::vector<K> Keys() const {
        std::vector<K> out;
        out.reserve(_indexKT.size());
        for (const auto& [k, t] : _indexKT) out.push_back(k);
        return out;
    }
    std::vector<T> Items() const {
        std::vector<T> out;
        out.reserve(_indexKT.size());
        for (const auto& [k, t] : _indexKT) out.push_back(t);
        return out;
    }

private:
    template <class Map, class Key>
    static const typename Map::mapped_type& Find(const Map& map, const Key& key) {
        auto it = map.find(key);
        if (it == map.end()) throw std::out_of_range("The given key was not present in the collection");
        return it->second;
    }

    // Ordered maps keep Keys and Items in a stable order (by key).
    std::map<T, K> _indexTK;
    std::map<K, T> _indexKT;
};

}  // namespace Korvel::Util
