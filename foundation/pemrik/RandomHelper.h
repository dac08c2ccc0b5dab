#pragma once
// Picks random members of collections and enumerations and shuffles lists. Not reproducible:
// RandomHelper draws from a clock-seeded generator of its own, the in-place shuffles from the
// global random generator. Reproducible draws use SeededRandom.
#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <memory>
#include <numeric>
#include <ranges>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

#include "foundation/pemrik/GlobalRandom.h"
#include "foundation/pemrik/RandomSource.h"

namespace Pemrik::Utils {

// The declared values of an enumeration, for RandomEnumMember: specialise it next to the enum
// with `static constexpr std::array<E, N> Values{...};`.
template <class E>
struct EnumMembers;

// A sequence that is shuffled anew each time it is walked: every begin() draws fresh sort keys.
template <class T>
class RandomlyShuffledSequence {
public:
    class Iterator {
    public:
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        Iterator() = default;
        Iterator(std::shared_ptr<const std::vector<T>> items, size_t index) : _items(std::move(items)), _index(index) {}
        const T& operator*() const { return (*_items)[_index]; }
        Iterator& operator++() {
            ++_index;
            return *this;
        }
        Iterator operator++(int) {
            Iterator old = *this;
            ++_index;
            return old;
        }
        bool operator==(std::default_sentinel_t) const { return !_items || _index >= _items->size(); }

    private:
        std::shared_ptr<const std::vector<T>> _items;
        size_t _index = 0;
    };

    RandomlyShuffledSequence(std::vector<T> items, RandomSource* random) : _items(std::move(items)), _random(random) {}
    Iterator begin() const;
    std::default_sentinel_t end() const { return {}; }

private:
    std::vector<T> _items;
    RandomSource* _random;
};

class RandomHelper {
public:
    // A uniformly chosen element. The collection must not be empty.
    template <std::ranges::input_range R>
    static auto RandomCollectionMember(const R& collection) {
        using V = std::ranges::range_value_t<R>;
        if constexpr (std::ranges::random_access_range<R> && std::ranges::sized_range<R>) {
            const auto size = static_cast<int>(std::ranges::size(collection));
            if (size == 0) throw std::out_of_range("RandomCollectionMember of an empty collection");
            return V(std::ranges::begin(collection)[Random().Range(0, size)]);
        } else {
            std::vector<V> copy(std::ranges::begin(collection), std::ranges::end(collection));
            return RandomCollectionMember(copy);
        }
    }

    // A uniformly chosen declared value of E (see EnumMembers).
    template <class E>
    static E RandomEnumMember() {
        return RandomCollectionMember(EnumMembers<E>::Values);
    }

    // The collection ordered by a random non-negative 32-bit key per element (equal keys keep
    // their order), drawn lazily: nothing is drawn until the result is walked, and each walk
    // draws new keys.
    template <std::ranges::input_range R>
    static RandomlyShuffledSequence<std::ranges::range_value_t<R>> GetRandomlyShuffledCollection(const R& collection) {
        using V = std::ranges::range_value_t<R>;
        return RandomlyShuffledSequence<V>(std::vector<V>(std::ranges::begin(collection), std::ranges::end(collection)),
                                           &Random());
    }

    // For i from 0 to count - 1: swap element i with a uniform j in [i, count) drawn from the
    // global random generator.
    template <class T>
    static void ShuffleListInPlace(std::span<T> collection) {
        const int count = static_cast<int>(collection.size());
        for (int i = 0; i < count; ++i) {
            const int j = GlobalRandom::Range(i, count);
            std::swap(collection[static_cast<size_t>(i)], collection[static_cast<size_t>(j)]);
        }
    }
    template <class T>
    static void ShuffleListInPlace(std::vector<T>& collection) {
        ShuffleListInPlace(std::span<T>(collection));
    }

    // The helper's own generator.
    static RandomSource& Random();
};

template <class T>
typename RandomlyShuffledSequence<T>::Iterator RandomlyShuffledSequence<T>::begin() const {
    std::vector<std::pair<uint32_t, size_t>> keys(_items.size());
    for (size_t i = 0; i < keys.size(); ++i) keys[i] = {_random->NextUInt32() >> 1, i};
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    auto ordered = std::make_shared<std::vector<T>>();
    ordered->reserve(keys.size());
    for (const auto& key : keys) ordered->push_back(_items[key.second]);
    return Iterator(std::move(ordered), 0);
}

}  // namespace Pemrik::Utils
