/*
 * Folds values byte by byte into one 64-bit state, so the result depends on the order of the Add
 * calls as well as on the values.
 */
#pragma once
// A running FNV-1a hash over the inputs of a layout.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <glm/glm.hpp>

namespace Engine::UI {

class LayoutHasher {
public:
    void Add(const void* data, size_t size) {
        auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            _hash ^= p[i];
            _hash *= 1099511628211ull;
        }
    }
    void Add(float v) { Add(&v, sizeof v); }
    void Add(int v) { Add(&v, sizeof v); }
    void Add(bool v) { Add(&v, sizeof v); }
    void Add(uint64_t v) { Add(&v, sizeof v); }
    void Add(const glm::vec2& v) { Add(&v, sizeof v); }
    // The length goes in first to mark where a string ends: "ab" then "c" feeds other bytes than
    // "a" then "bc".
    void Add(std::string_view s) {
        Add(uint64_t(s.size()));
        Add(s.data(), s.size());
    }
    uint64_t Value() const { return _hash; }

private:
    uint64_t _hash = 14695981039346656037ull;
};

}  // namespace Engine::UI
