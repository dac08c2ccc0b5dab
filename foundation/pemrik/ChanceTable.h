#pragma once
// A weighted table: Roll draws r from 0 up to the total weight (exclusive) and returns the
// first entry, in registration order, whose running sum of weights exceeds r, so each entry's
// chance is its weight over the total. Entries are never removed; a value registered twice is
// two entries whose chances add up.
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "foundation/pemrik/GlobalRandom.h"

namespace Pemrik::Utils {

template <class T>
struct Chance {
    int Weight;
    T Object;
    Chance(int weight, T obj) : Weight(weight), Object(std::move(obj)) {}
};

template <class T>
class ChanceTable {
public:
    ChanceTable() = default;
    // Registers every (value, weight) pair in the range's order.
    template <class PairRange>
    explicit ChanceTable(const PairRange& initialChances) {
        for (const auto& [obj, weight] : initialChances) RegisterChance(obj, weight);
    }
    ChanceTable(std::initializer_list<std::pair<T, int>> initialChances) {
        for (const auto& [obj, weight] : initialChances) RegisterChance(obj, weight);
    }

    int TotalWeight() const { return _totalWeight; }
    const std::vector<Chance<T>>& Chances() const { return _chances; }

    // A weight of 0 or less is ignored.
    void RegisterChance(T obj, int weight) {
        if (weight <= 0) return;
        _totalWeight += weight;
        _chances.emplace_back(weight, std::move(obj));
    }

    // Draws from the global random generator. Throws std::runtime_error
    // "No chance registered for: <r>" on an empty table.
    const T& Roll() const {
        const int r = GlobalRandom::Range(0, _totalWeight);
        int sum = 0;
        for (const Chance<T>& chance : _chances) {
            sum += chance.Weight;
            if (sum > r) return chance.Object;
        }
        throw std::runtime_error("No chance registered for: " + std::to_string(r));
    }

    // The weight (not a probability) of the first entry equal to `key`; 0 when there is none.
    float GetChanceByKey(const T& key) const {
        for (const Chance<T>& chance : _chances)
            if (chance.Object == key) return static_cast<float>(chance.Weight);
        return 0.0f;
    }

private:
    int _totalWeight = 0;
    std::vector<Chance<T>> _chances;
};

}  // namespace Pemrik::Utils
