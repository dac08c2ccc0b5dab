#pragma once
// The reproducible random source: two objects made with the same seed give the same draws on
// every device and in both process roles. Generated arenas and pickup scatter depend on it,
// so the order and number of draws of each operation are fixed. One object per purpose: draws
// change its state, so sharing one interleaves sequences.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

#include "foundation/game/SubtractiveRandom.h"

class SeededRandom {
public:
    explicit SeededRandom(int32_t seed) : _random(seed) {}

    // The integer draw remainder `exclusiveMax` (0 leaves the draw unchanged). One draw.
    int32_t Range(int32_t exclusiveMax);
    // min + (integer draw remainder (exclusiveMax - min)), in wrapping 32-bit arithmetic;
    // the remainder takes the sign of the draw, so a negative span still adds 0..|span|-1.
    // One draw; the arguments are not checked.
    int32_t Range(int32_t min, int32_t exclusiveMax);
    // (max - min) * NextFloat() + min in single precision. Two draws.
    float Range(float min, float max);
    // (2u - 1) * 2^e for a unit draw u and an exponent e from -126 to 127, computed in double
    // and rounded to float at the end. Two draws (u first).
    float NextFloat();

    // For i from 0 to n - 1: swap element i with element Range(i, n). One draw per element.
    template <class T>
    void Shuffle(std::span<T> collection) {
        const int32_t n = static_cast<int32_t>(collection.size());
        for (int32_t i = 0; i < n; ++i) {
            const int32_t j = Range(i, n);
            std::swap(collection[static_cast<size_t>(i)], collection[static_cast<size_t>(j)]);
        }
    }
    template <class T>
    void Shuffle(std::vector<T>& collection) {
        Shuffle(std::span<T>(collection));
    }

    // collection[Range(0, length)]. One draw, taken before the bounds check, so an empty
    // collection fails with std::out_of_range after advancing the sequence.
    template <class T>
    T& Element(std::span<T> collection) {
        const int32_t index = Range(0, static_cast<int32_t>(collection.size()));
        if (index < 0 || static_cast<size_t>(index) >= collection.size())
            throw std::out_of_range("Index was outside the bounds of the array.");
        return collection[static_cast<size_t>(index)];
    }
    template <class T>
    T& Element(std::vector<T>& collection) {
        return Element(std::span<T>(collection));
    }
    template <class T>
    const T& Element(const std::vector<T>& collection) {
        return Element(std::span<const T>(collection));
    }

    // The underlying generator, for code that draws from it directly.
    SubtractiveRandom& Generator() { return _random; }

protected:
    SubtractiveRandom _random;
};
